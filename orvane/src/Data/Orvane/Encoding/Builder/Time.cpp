// The fixed forms of dates and times, bare texts without quotes: years of
// at least four digits, two-digit months, days, hours, minutes and seconds,
// a fraction of the seconds without its trailing zeros (none when zero), a
// zone as Z or +hh:mm. A field outside its two-digit range is written with
// its sign and all its digits instead of a garbled pair.
#include <Data/Orvane/Encoding/Builder.hpp>

#include <Data/Microlex/Time/Internal.hpp>

#include <platform/time/calendar.hpp>
#include <platform/time/timeofday.hpp>
#include <platform/time/utctime.hpp>
#include <platform/time/zone.hpp>

#include <cstdint>

namespace orvane::builder {

using platform::Sink;

namespace {

inline bool twoDigit(long long v) noexcept { return v >= 0 && v <= 99; }

inline std::uint8_t* two(std::uint8_t* p, long long v) noexcept {
  p[0] = static_cast<std::uint8_t>('0' + v / 10);
  p[1] = static_cast<std::uint8_t>('0' + v % 10);
  return p + 2;
}

// A field outside 0..99: its sign and all its digits (at least two).
void wideField(Sink& s, long long v) {
  if (v >= 0 && v < 10) s.put('0');
  int64Dec(s, v);
}

void field(Sink& s, long long v) {
  if (twoDigit(v)) {
    two(s.ensure(2), v);
    s.advance(2);
  } else {
    wideField(s, v);
  }
}

// Three digits of z (1..999), trailing zeros dropped.
inline std::uint8_t* trim3(std::uint8_t* p, std::int64_t z) noexcept {
  *p++ = static_cast<std::uint8_t>('0' + z / 100);
  if (z % 100 != 0) {
    *p++ = static_cast<std::uint8_t>('0' + z / 10 % 10);
    if (z % 10 != 0) *p++ = static_cast<std::uint8_t>('0' + z % 10);
  }
  return p;
}
inline std::uint8_t* fixed3(std::uint8_t* p, std::int64_t z) noexcept {
  p[0] = static_cast<std::uint8_t>('0' + z / 100);
  p[1] = static_cast<std::uint8_t>('0' + z / 10 % 10);
  p[2] = static_cast<std::uint8_t>('0' + z % 10);
  return p + 3;
}
// Six digits of x (0..999999), trailing zeros dropped (nothing for 0).
inline std::uint8_t* trim6(std::uint8_t* p, std::int64_t x) noexcept {
  const std::int64_t a = x / 1000, b = x % 1000;
  if (b != 0) return trim3(fixed3(p, a), b);
  return a == 0 ? p : trim3(p, a);
}
// ".f" for a fraction 1..10^12-1 in picoseconds: twelve digits with the
// trailing zeros removed. At most 13 bytes.
inline std::uint8_t* fraction(std::uint8_t* p, std::int64_t f) noexcept {
  *p++ = '.';
  const std::int64_t hi = f / 1000000, lo = f % 1000000;
  if (lo != 0) return trim6(fixed3(fixed3(p, hi / 1000), hi % 1000), lo);
  return trim6(p, hi);
}

constexpr std::int64_t picosPerSecond = 1000000000000LL;

}  // namespace

void year(Sink& s, const platform::Integer& y) {
  if (y.isSmall()) {
    const auto v = y.wrapTo<std::int64_t>();
    if (v >= -999 && v <= 999) {
      std::uint8_t* const p0 = s.ensure(5);
      std::uint8_t* p = p0;
      const std::int64_t a = v < 0 ? -v : v;
      if (v < 0) *p++ = '-';
      *p++ = '0';
      p = fixed3(p, a);
      s.advance(static_cast<std::size_t>(p - p0));
      return;
    }
  }
  integerDec(s, y);
}

namespace {
void monthDay(Sink& s, int m, int d) {
  if (twoDigit(m) && twoDigit(d)) {
    std::uint8_t* p = s.ensure(6);
    p[0] = '-';
    two(p + 1, m);
    p[3] = '-';
    two(p + 4, d);
    s.advance(6);
    return;
  }
  s.put('-');
  field(s, m);
  s.put('-');
  field(s, d);
}
}  // namespace

void day(Sink& s, const platform::Day& d) {
  const platform::Gregorian g = platform::toGregorian(d);
  year(s, g.year);
  monthDay(s, g.month, g.day);
}

void month(Sink& s, const platform::Month& m) {
  const auto [y, mm] = platform::toYearMonth(m);
  year(s, y);
  s.put('-');
  field(s, mm);
}

void quarter(Sink& s, const platform::Quarter& q) {
  const auto [y, qq] = platform::toYearQuarter(q);
  year(s, y);
  std::uint8_t* p = s.ensure(3);
  p[0] = '-';
  p[1] = 'q';
  p[2] = static_cast<std::uint8_t>('0' + static_cast<int>(qq));
  s.advance(3);
}

void timeOfDay64(Sink& s, const internal::TimeOfDay64& t) {
  const std::int64_t secs = t.picoseconds / picosPerSecond;
  const std::int64_t frac = t.picoseconds % picosPerSecond;
  if (twoDigit(t.hours) && twoDigit(t.minutes) && twoDigit(secs) && frac >= 0) {
    std::uint8_t* const p0 = s.ensure(21);
    std::uint8_t* p = two(p0, t.hours);
    *p++ = ':';
    p = two(p, t.minutes);
    *p++ = ':';
    p = two(p, secs);
    if (frac != 0) p = fraction(p, frac);
    s.advance(static_cast<std::size_t>(p - p0));
    return;
  }
  // Out of range: each field with all its digits, the fraction's magnitude.
  field(s, t.hours);
  s.put(':');
  field(s, t.minutes);
  s.put(':');
  field(s, secs);
  if (frac != 0) {
    std::uint8_t* const p0 = s.ensure(13);
    s.advance(static_cast<std::size_t>(fraction(p0, frac < 0 ? -frac : frac) - p0));
  }
}

void timeOfDay(Sink& s, const platform::TimeOfDay& t) { timeOfDay64(s, internal::toTimeOfDay64(t)); }

void timeZone(Sink& s, const platform::TimeZone& z) {
  const long long o = z.timeZoneMinutes;
  if (o == 0) {
    s.put('Z');
    return;
  }
  const unsigned long long a = o < 0 ? 0ULL - static_cast<unsigned long long>(o) : static_cast<unsigned long long>(o);
  const unsigned long long h = a / 60, m = a % 60;
  if (h <= 99) {
    std::uint8_t* p = s.ensure(6);
    p[0] = o < 0 ? '-' : '+';
    two(p + 1, static_cast<long long>(h));
    p[3] = ':';
    two(p + 4, static_cast<long long>(m));
    s.advance(6);
    return;
  }
  s.put(o < 0 ? '-' : '+');
  word64Dec(s, h);
  s.put(':');
  field(s, static_cast<long long>(m));
}

void utcTime(Sink& s, const platform::UTCTime& t) {
  day(s, t.utctDay);
  s.put('T');
  timeOfDay64(s, internal::diffTimeOfDay64(t.utctDayTime));
  s.put('Z');
}

void localTime(Sink& s, const platform::LocalTime& t) {
  day(s, t.localDay);
  s.put('T');
  timeOfDay(s, t.localTimeOfDay);
}

void zonedTime(Sink& s, const platform::ZonedTime& t) {
  localTime(s, t.zonedTimeToLocalTime);
  timeZone(s, t.zonedTimeZone);
}

Builder day(const platform::Day& d) {
  return Builder::writer([d](Sink& s) { day(s, d); });
}
Builder month(const platform::Month& m) {
  return Builder::writer([m](Sink& s) { month(s, m); });
}
Builder quarter(const platform::Quarter& q) {
  return Builder::writer([q](Sink& s) { quarter(s, q); });
}
Builder timeOfDay64(const internal::TimeOfDay64& t) {
  return Builder::writer([t](Sink& s) { timeOfDay64(s, t); });
}
Builder timeOfDay(const platform::TimeOfDay& t) {
  return Builder::writer([t](Sink& s) { timeOfDay(s, t); });
}
Builder timeZone(const platform::TimeZone& z) {
  return Builder::writer([z](Sink& s) { timeZone(s, z); });
}
Builder utcTime(const platform::UTCTime& t) {
  return Builder::writer([t](Sink& s) { utcTime(s, t); });
}
Builder localTime(const platform::LocalTime& t) {
  return Builder::writer([t](Sink& s) { localTime(s, t); });
}
Builder zonedTime(const platform::ZonedTime& t) {
  return Builder::writer([t](Sink& s) { zonedTime(s, t); });
}

}  // namespace orvane::builder
