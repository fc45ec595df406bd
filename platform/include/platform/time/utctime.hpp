#pragma once
// UTC times and system clock readings.
//
// `UTCTime` is a day and the time since midnight of that day (a DiffTime
// from 0; from 86,400 s on it lies in a leap second). Its printed form is
// "YYYY-MM-DD HH:MM:SS[.fraction] UTC", the fraction only when non-zero;
// `readUTCTime` reads that form back.
//
// `SystemTime` is a clock reading: seconds since 1970-01-01 00:00:00 UTC
// (signed 64-bit) and nanoseconds (0 to 10^9 - 1 when normalised).
//
// POSIX seconds (NominalDiffTime since the epoch) ignore leap seconds: a
// time inside a leap second maps to the end of its day.
//
//   platform::UTCTime t = platform::posixSecondsToUTCTime(
//       platform::NominalDiffTime::fromPicoseconds(1500000000000));
//   platform::show(t) == "1970-01-01 00:00:01.5 UTC"
//
// A std::chrono::sys_time of an integral count prints as the UTCTime it
// stands for.

#include <platform/time/calendar.hpp>
#include <platform/time/chronofwd.hpp>
#include <platform/core/hash.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/forms/show.hpp>
#include <platform/time/timeofday.hpp>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

struct UTCTime {
  Day utctDay;
  DiffTime utctDayTime;
  friend bool operator==(const UTCTime&, const UTCTime&) = default;
  friend std::strong_ordering operator<=>(const UTCTime& a, const UTCTime& b) {
    if (auto c = a.utctDay <=> b.utctDay; c != 0) return c;
    return a.utctDayTime <=> b.utctDayTime;
  }
};

// 1970-01-01 is Modified Julian Day 40587.
inline Day unixEpochDay() { return Day::fromModifiedJulianDay(Integer(40587)); }

inline NominalDiffTime utcTimeToPOSIXSeconds(const UTCTime& t) {
  static const Integer dayPs(86400 * picosPerSecond);
  const Integer& dt = t.utctDayTime.picoseconds();
  return NominalDiffTime::fromPicoseconds(diffDays(t.utctDay, unixEpochDay()) * dayPs + (dt < dayPs ? dt : dayPs));
}

inline UTCTime posixSecondsToUTCTime(const NominalDiffTime& s) {
  static const Integer dayPs(86400 * picosPerSecond);
  auto [days, rest] = divMod(s.picoseconds(), dayPs);
  return UTCTime{addDays(days, unixEpochDay()), DiffTime::fromPicoseconds(std::move(rest))};
}

inline NominalDiffTime diffUTCTime(const UTCTime& a, const UTCTime& b) {
  return utcTimeToPOSIXSeconds(a) - utcTimeToPOSIXSeconds(b);
}
inline UTCTime addUTCTime(const NominalDiffTime& d, const UTCTime& t) {
  return posixSecondsToUTCTime(d + utcTimeToPOSIXSeconds(t));
}

// The whole seconds since the epoch rounded toward negative infinity (the
// "%s" directive) and the fraction of the second in picoseconds, 0 to
// 10^12 - 1 (the "%q" directive's twelve digits).
inline Integer utcPosixSecondsFloor(const UTCTime& t) { return utcTimeToPOSIXSeconds(t).floorSeconds(); }
inline std::int64_t utcPicoFraction(const UTCTime& t) {
  return *mod(t.utctDayTime.picoseconds(), detail::picosPerSecondI()).to<std::int64_t>();
}

struct SystemTime {
  std::int64_t systemSeconds = 0;
  std::uint32_t systemNanoseconds = 0;
  friend bool operator==(const SystemTime&, const SystemTime&) = default;
  friend auto operator<=>(const SystemTime&, const SystemTime&) = default;
};

// The exact value in picoseconds (nanoseconds of 10^9 or more add seconds).
inline NominalDiffTime systemToPOSIXSeconds(const SystemTime& s) {
  return NominalDiffTime::fromPicoseconds(Integer(s.systemSeconds) * detail::picosPerSecondI() +
                                          Integer(s.systemNanoseconds) * Integer(1000));
}
inline UTCTime systemToUTCTime(const SystemTime& s) { return posixSecondsToUTCTime(systemToPOSIXSeconds(s)); }

// The clock reading of a UTC time, cut down to a nanosecond (floor); seconds
// beyond the 64-bit range keep their low 64 bits.
inline SystemTime utcToSystemTime(const UTCTime& t) {
  const Integer ns = div(utcTimeToPOSIXSeconds(t).picoseconds(), Integer(1000));
  auto [s, n] = divMod(ns, Integer(1000000000));
  return SystemTime{s.wrapTo<std::int64_t>(), static_cast<std::uint32_t>(*n.to<std::int64_t>())};
}

// Appends "YYYY-MM-DD HH:MM:SS[.fraction]" (no zone).
inline void appendUTCTimeBare(const UTCTime& t, std::string& out) {
  appendDay(t.utctDay, out);
  out.push_back(' ');
  appendTimeOfDay(timeToTimeOfDay(t.utctDayTime), out);
}

template <>
struct Show<UTCTime> {
  static void showsPrec(int, const UTCTime& t, std::string& out) {
    appendUTCTimeBare(t, out);
    out += " UTC";
  }
};
template <>
struct Show<SystemTime> {
  static void showsPrec(int prec, const SystemTime& s, std::string& out) {
    showParen(prec >= appPrec1, out, [&] {
      out += "MkSystemTime {systemSeconds = ";
      out += std::to_string(s.systemSeconds);
      out += ", systemNanoseconds = ";
      out += std::to_string(s.systemNanoseconds);
      out += "}";
    });
  }
};

// A system clock time of an integral count (std::chrono::sys_time:
// system_clock::time_point, sys_seconds and sys_days among them) prints as
// the UTC time it stands for (the one orvane writes for it), a fraction of
// a picosecond rounded down: sys_seconds{1500000000s} is
// 2017-07-14 02:40:00 UTC.
// <chrono> is only declared here; the unit that makes such a time has it.
namespace detail {
inline UTCTime utcTimeOfTicks(const Integer& ticks, std::intmax_t num, std::intmax_t den) {
  const Integer ps = div(ticks * Integer(num) * picosPerSecondI(), Integer(den));
  return posixSecondsToUTCTime(NominalDiffTime::fromPicoseconds(ps));
}
}  // namespace detail
template <class Rep, class Period>
  requires detail::IntegerLike<Rep>
struct Show<std::chrono::sys_time<std::chrono::duration<Rep, Period>>> {
  static void showsPrec(int prec, const std::chrono::sys_time<std::chrono::duration<Rep, Period>>& t,
                        std::string& out) {
    platform::showsPrec(prec, detail::utcTimeOfTicks(Integer(t.time_since_epoch().count()), Period::num, Period::den),
                        out);
  }
};

template <>
struct Hash<UTCTime> {
  static std::uint64_t hashWithSalt(std::uint64_t s, const UTCTime& t) {
    return t.utctDayTime.picoseconds().hashWithSalt(t.utctDay.toModifiedJulianDay().hashWithSalt(s));
  }
};

namespace detail {

struct TextCursor {
  std::string_view s;
  std::size_t i = 0;
  bool eof() const { return i >= s.size(); }
  bool digit() const { return !eof() && s[i] >= '0' && s[i] <= '9'; }
  bool lit(char c) {
    if (eof() || s[i] != c) return false;
    ++i;
    return true;
  }
  std::size_t digits() {
    std::size_t start = i;
    while (digit()) ++i;
    return i - start;
  }
  std::optional<int> two() {
    if (i + 2 > s.size() || !digit() || s[i + 1] < '0' || s[i + 1] > '9') return std::nullopt;
    int v = (s[i] - '0') * 10 + (s[i + 1] - '0');
    i += 2;
    return v;
  }
};

// [-]YYYY-MM-DD with a year of at least four digits, validated.
inline std::optional<Day> readDayAt(TextCursor& c) {
  const bool neg = c.lit('-');
  const std::size_t start = c.i;
  if (c.digits() < 4) return std::nullopt;
  Integer y = Integer::fromDigits(c.s.substr(start, c.i - start));
  if (neg) y = -y;
  if (!c.lit('-')) return std::nullopt;
  auto m = c.two();
  if (!m || !c.lit('-')) return std::nullopt;
  auto d = c.two();
  if (!d) return std::nullopt;
  return fromGregorianValid(y, *m, *d);
}

// HH:MM:SS[.digits] with hour < 24, minute < 60, seconds < 61; fraction
// digits beyond the twelfth are read and cut.
inline std::optional<TimeOfDay> readTimeOfDayAt(TextCursor& c) {
  auto h = c.two();
  if (!h || !c.lit(':')) return std::nullopt;
  auto m = c.two();
  if (!m || !c.lit(':')) return std::nullopt;
  auto s = c.two();
  if (!s) return std::nullopt;
  std::int64_t ps = std::int64_t{*s} * picosPerSecond;
  if (!c.eof() && c.s[c.i] == '.' && c.i + 1 < c.s.size() && c.s[c.i + 1] >= '0' && c.s[c.i + 1] <= '9') {
    ++c.i;
    std::int64_t scale = picosPerSecond / 10;
    while (c.digit()) {
      ps += (c.s[c.i] - '0') * scale;
      scale /= 10;
      ++c.i;
    }
  }
  return makeTimeOfDayValid(*h, *m, Pico::fromPicoseconds(Integer(ps)));
}

}  // namespace detail

// Reads the printed form "YYYY-MM-DD HH:MM:SS[.fraction] UTC" at the start
// of `s` (white space before it, and one or more spaces between its parts,
// are accepted). Gives the time and the count of characters read.
inline std::optional<std::pair<UTCTime, std::size_t>> readUTCTime(std::string_view s) {
  detail::TextCursor c{s};
  while (!c.eof() && (s[c.i] == ' ' || s[c.i] == '\t' || s[c.i] == '\n' || s[c.i] == '\r')) ++c.i;
  auto d = detail::readDayAt(c);
  if (!d || !c.lit(' ')) return std::nullopt;
  while (c.lit(' ')) {
  }
  auto t = detail::readTimeOfDayAt(c);
  if (!t || !c.lit(' ')) return std::nullopt;
  while (c.lit(' ')) {
  }
  if (!c.lit('U') || !c.lit('T') || !c.lit('C')) return std::nullopt;
  if (!c.eof()) {  // "UTC" must be a whole word
    const char n = s[c.i];
    if ((n >= '0' && n <= '9') || (n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z') || n == '_' || n == '\'') return std::nullopt;
  }
  return std::pair<UTCTime, std::size_t>{UTCTime{std::move(*d), timeOfDayToTime(*t)}, c.i};
}

}  // namespace platform
