// The text parsers of dates and times (time of day, time zone, days, months,
// quarters, local, zoned and UTC timestamps) over the platform's parser.
#include "Time.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace orvane::microlex {

namespace {

namespace P = platform::parser;
using P::State;
using platform::Integer;

constexpr bool isDigitByte(std::uint8_t b) { return b >= '0' && b <= '9'; }

// One ASCII digit, labelled "digit".
const P::Parser<char32_t>& digit() {
  static const P::Parser<char32_t> p = P::label(P::text::satisfy(P::text::isDigit), "digit");
  return p;
}

// The two-digit reader: exactly two ASCII digits, 0 to 99.
std::optional<long long> twoDigits(State& s) {
  const P::Parser<char32_t>& d = digit();
  const std::optional<char32_t> a = d(s);
  if (!a) return std::nullopt;
  const std::optional<char32_t> b = d(s);
  if (!b) return std::nullopt;
  return static_cast<long long>((*a & 15U) * 10U + (*b & 15U));
}

// The byte length of the run of ASCII digits at the position (all ASCII, so
// bytes are characters). When the run reaches the end of the bytes received
// and more may come, the run suspends: the parser runs again over the longer
// input and the run is scanned whole, however the input was cut.
std::optional<std::size_t> digitRun(State& s) {
  const std::uint8_t* p = s.cursor();
  const std::size_t avail = s.available();
  std::size_t n = 0;
  while (n < avail && isDigitByte(p[n])) ++n;
  if (n == avail && !s.complete()) {
    s.demand(avail + 1);  // suspends
    return std::nullopt;
  }
  return n;
}

// The next byte when there is one, nothing at the end of complete input;
// false when the run suspended at the end of the bytes received. Every
// character these parsers compare with is ASCII, so the lead byte of any
// other character simply never matches.
bool peekByte(State& s, std::optional<std::uint8_t>& out) {
  const std::optional<bool> end = s.atEnd();
  if (!end) return false;
  out.reset();
  if (!*end) out = *s.cursor();
  return true;
}

// ---------------------------------------------------------------- timeOfDay

enum class Group { read, abandoned, suspended };

// The seconds group ":SS[.fraction]" after the minute. Any failure inside
// abandons the group (the caller goes back to the position after the
// minute); only a suspension passes out.
Group secondsGroup(State& s, std::int64_t& picos) {
  std::optional<std::uint8_t> b;
  if (!peekByte(s, b)) return Group::suspended;
  if (b != std::uint8_t{':'}) return Group::abandoned;
  s.advance(1);
  const std::optional<long long> ss = twoDigits(s);
  if (!ss) {
    if (s.suspended()) return Group::suspended;
    s.recover();
    return Group::abandoned;
  }
  if (!peekByte(s, b)) return Group::suspended;
  if (b != std::uint8_t{'.'}) {
    picos = *ss * platform::picosPerSecond;
    return Group::read;
  }
  s.advance(1);
  const std::optional<std::size_t> n = digitRun(s);
  if (!n) return Group::suspended;
  if (*n == 0) return Group::abandoned;
  // At most twelve digits enter the arithmetic; the rest are consumed and
  // dropped, so the fraction is cut, never rounded. acc stays below 10^14.
  std::int64_t acc = *ss;
  long long wanted = 12;
  const std::uint8_t* p = s.cursor();
  for (std::size_t i = 0; i < *n && wanted > 0; ++i, --wanted) acc = acc * 10 + (p[i] & 15);
  for (; wanted > 0; --wanted) acc *= 10;
  s.advance(*n);
  picos = acc;
  return Group::read;
}

std::optional<platform::TimeOfDay> parseTimeOfDay(State& s) {
  static const P::Parser<char32_t> colon = P::text::character(U':');
  const std::optional<long long> h = twoDigits(s);
  if (!h) return std::nullopt;
  if (!colon(s)) return std::nullopt;
  const std::optional<long long> m = twoDigits(s);
  if (!m) return std::nullopt;
  const std::size_t afterMinute = s.pos();
  std::int64_t picos = 0;
  switch (secondsGroup(s, picos)) {
    case Group::suspended:
      return std::nullopt;
    case Group::abandoned:
      s.setPos(afterMinute);
      picos = 0;
      break;
    case Group::read:
      break;
  }
  if (*h >= 24 || *m >= 60 || picos >= 61 * platform::picosPerSecond) return s.fail("invalid time");
  return platform::TimeOfDay{*h, *m, platform::Pico::fromPicoseconds(Integer(picos))};
}

// ---------------------------------------------------------------- timeZone

std::optional<std::optional<platform::TimeZone>> utcZone() {
  std::optional<std::optional<platform::TimeZone>> r(std::in_place);
  return r;
}

std::optional<std::optional<platform::TimeZone>> parseTimeZone(State& s) {
  static const P::Parser<char32_t> designator =
      P::text::satisfy([](char32_t c) { return c == U'+' || c == U'-' || c == U'Z'; });
  if (!s.demand(1)) return std::nullopt;
  if (*s.cursor() == ' ') s.advance(1);
  const std::optional<char32_t> sign = designator(s);
  if (!sign) return std::nullopt;
  if (*sign == U'Z') return utcZone();
  const std::optional<long long> h = twoDigits(s);
  if (!h) return std::nullopt;
  long long m = 0;
  std::optional<std::uint8_t> b;
  if (!peekByte(s, b)) return std::nullopt;
  if (b && (*b == ':' || isDigitByte(*b))) {
    if (*b == ':') s.advance(1);
    const std::optional<long long> mm = twoDigits(s);
    if (!mm) return std::nullopt;
    m = *mm;
  }
  long long total = *h * 60 + m;
  if (*sign == U'-') total = -total;
  if (total == 0) return utcZone();
  if (total < -720 || total > 840 || m > 59) return s.fail("invalid time zone offset");
  return std::optional<platform::TimeZone>(platform::minutesToTimeZone(total));
}

// ---------------------------------------------------------------- dates

std::optional<Integer> parseYear(State& s) {
  if (!s.demand(1)) return std::nullopt;
  const std::optional<std::size_t> n = digitRun(s);
  if (!n) return std::nullopt;
  if (*n == 0) return s.fail("takeWhile1");
  const std::string_view digits(reinterpret_cast<const char*>(s.cursor()), *n);
  s.advance(*n);
  if (*n < 4) return s.fail("expected year with at least 4 digits");
  // GMP's conversion is subquadratic, so a year of a million digits is cheap.
  return Integer::fromDigits(digits);
}

// Replaces a failure (not a suspension) by the form message at `at`.
std::nullopt_t formFailure(State& s, std::size_t at, const char* form) {
  if (s.suspended()) return std::nullopt;
  s.recover();
  s.setPos(at);
  return s.fail(form);
}

// Consumes one '-' or fails with the form message at `at`.
bool dash(State& s, std::size_t at, const char* form) {
  if (!s.demand(1)) {
    formFailure(s, at, form);
    return false;
  }
  if (*s.cursor() != '-') {
    formFailure(s, at, form);
    return false;
  }
  s.advance(1);
  return true;
}

// The prefix shared by day, month and quarter: an optional sign, the year
// and a '-'. Every failure is the form message at the start of the year.
std::optional<Integer> datePrefix(State& s, const char* form) {
  std::optional<std::uint8_t> b;
  if (!peekByte(s, b)) return std::nullopt;
  const bool negative = b == std::uint8_t{'-'};
  if (negative || b == std::uint8_t{'+'}) s.advance(1);
  const std::size_t yearStart = s.pos();
  std::optional<Integer> y = parseYear(s);
  if (!y) return formFailure(s, yearStart, form);
  if (!dash(s, yearStart, form)) return std::nullopt;
  if (negative) return -*y;
  return y;
}

std::optional<platform::Day> parseDay(State& s) {
  std::optional<Integer> y = datePrefix(s, dayFormMessage);
  if (!y) return std::nullopt;
  const std::size_t monthStart = s.pos();
  const std::optional<long long> m = twoDigits(s);
  if (!m) return formFailure(s, monthStart, dayFormMessage);
  if (!dash(s, monthStart, dayFormMessage)) return std::nullopt;
  const std::size_t dayStart = s.pos();
  const std::optional<long long> d = twoDigits(s);
  if (!d) return formFailure(s, dayStart, dayFormMessage);
  std::optional<platform::Day> day = platform::fromGregorianValid(*y, static_cast<int>(*m), static_cast<int>(*d));
  if (!day) return s.fail("invalid date");
  return day;
}

std::optional<platform::Month> parseMonth(State& s) {
  std::optional<Integer> y = datePrefix(s, monthFormMessage);
  if (!y) return std::nullopt;
  const std::size_t monthStart = s.pos();
  const std::optional<long long> m = twoDigits(s);
  if (!m) return formFailure(s, monthStart, monthFormMessage);
  std::optional<platform::Month> r = platform::fromYearMonthValid(*y, static_cast<int>(*m));
  if (!r) return s.fail("invalid month");
  return r;
}

std::optional<platform::Quarter> parseQuarter(State& s) {
  static const P::Parser<char32_t> letter = P::text::character(U'q') | P::text::character(U'Q');
  static const P::Parser<char32_t> number = P::text::character(U'1') | P::text::character(U'2') |
                                            P::text::character(U'3') | P::text::character(U'4');
  std::optional<Integer> y = datePrefix(s, quarterFormMessage);
  if (!y) return std::nullopt;
  if (!letter(s)) return std::nullopt;
  const std::optional<char32_t> q = number(s);
  if (!q) return std::nullopt;
  return platform::fromYearQuarter(*y, static_cast<platform::QuarterOfYear>(*q - U'0'));
}

// ---------------------------------------------------------------- timestamps

std::optional<platform::LocalTime> parseLocalTime(State& s) {
  static const P::Parser<char32_t> separator = P::text::satisfy([](char32_t c) { return c == U' ' || c == U'T'; });
  std::optional<platform::Day> d = day()(s);
  if (!d) return std::nullopt;
  if (!separator(s)) return std::nullopt;
  std::optional<platform::TimeOfDay> t = timeOfDay()(s);
  if (!t) return std::nullopt;
  return platform::LocalTime{std::move(*d), std::move(*t)};
}

std::optional<platform::UTCTime> parseUTCTime(State& s) {
  std::optional<platform::LocalTime> lt = localTime()(s);
  if (!lt) return std::nullopt;
  std::optional<std::optional<platform::TimeZone>> z = timeZone()(s);
  if (!z) return std::nullopt;
  if (!*z) return platform::UTCTime{std::move(lt->localDay), platform::timeOfDayToTime(lt->localTimeOfDay)};
  return platform::localTimeToUTC(**z, *lt);
}

std::optional<platform::ZonedTime> parseZonedTime(State& s) {
  std::optional<platform::LocalTime> lt = localTime()(s);
  if (!lt) return std::nullopt;
  std::optional<std::optional<platform::TimeZone>> z = timeZone()(s);
  if (!z) return std::nullopt;
  platform::TimeZone zone = *z ? std::move(**z) : platform::minutesToTimeZone(0);
  return platform::ZonedTime{std::move(*lt), std::move(zone)};
}

}  // namespace

const TextParser<platform::TimeOfDay>& timeOfDay() {
  static const TextParser<platform::TimeOfDay> p(&parseTimeOfDay);
  return p;
}
const TextParser<std::optional<platform::TimeZone>>& timeZone() {
  static const TextParser<std::optional<platform::TimeZone>> p(&parseTimeZone);
  return p;
}
const TextParser<Integer>& year() {
  static const TextParser<Integer> p(&parseYear);
  return p;
}
const TextParser<platform::Day>& day() {
  static const TextParser<platform::Day> p(&parseDay);
  return p;
}
const TextParser<platform::Month>& month() {
  static const TextParser<platform::Month> p(&parseMonth);
  return p;
}
const TextParser<platform::Quarter>& quarter() {
  static const TextParser<platform::Quarter> p(&parseQuarter);
  return p;
}
const TextParser<platform::LocalTime>& localTime() {
  static const TextParser<platform::LocalTime> p(&parseLocalTime);
  return p;
}
const TextParser<platform::UTCTime>& utcTime() {
  static const TextParser<platform::UTCTime> p(&parseUTCTime);
  return p;
}
const TextParser<platform::ZonedTime>& zonedTime() {
  static const TextParser<platform::ZonedTime> p(&parseZonedTime);
  return p;
}

}  // namespace orvane::microlex
