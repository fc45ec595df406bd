// The decoders of single types compiled once: numbers from key texts,
// characters, booleans, UUIDs, versions, calendar and clock types, durations.
#include <Data/Orvane/Types/FromJSON/Scalars.hpp>

#include <Data/Orvane/Time.hpp>

#include <Data/Orvane/Parser/Time.hpp>

#include <platform/text/parser.hpp>
#include <platform/values/uuid.hpp>
#include <platform/values/version.hpp>

#include <limits>

namespace orvane {

namespace P = platform::parser;

namespace {

// Turns JSON values and object key texts into single C++ values such as numbers, characters,
// texts, identifiers, dates and durations. The FromJSON members near the end are mostly thin entry
// points: they hand the value to a decoder in internal, which returns an IResult carrying either
// the value or a failure. Readers that need just the text return an Either instead, so one reader
// can serve both a JSON string and a map key. Numeric keys go through numberFromKeyText first and
// are narrowed to the wanted type afterwards. Nothing mutable is shared between calls; the
// function-local statics are constants built on first use.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The explicit T lets a failure be returned where the success type cannot be deduced from the
// message.
template <class T>
platform::Either<std::string, T> left(std::string m) {
  return platform::Left(std::move(m));
}

// A computation of a known outcome from a reader's result.
template <class T>
Parser<T> outcome(platform::Either<std::string, T> r) {
  // The result is already computed when the Parser is built, so running it later merely reports
  // that stored value or failure.
  return internal::keyOutcome(std::move(r));
}

// The outcome of a computation run on its own, as a reader's result.
template <class T>
platform::Either<std::string, T> runAlone(const Parser<T>& p) {
  // There is no enclosing document here, so the computation runs in a context of its own. Just the
  // message of a failure is kept; its path is dropped, and the caller attaches its own.
  IResult<T> r = p.run(ParseContext(nullptr, false));
  if (r.isFailure()) return platform::Left(r.message());
  return platform::Right(std::move(r).value());
}

// Nanoseconds in a second, used to split a SystemTime. Being a function-local static, it is built
// once, at first use, and does not depend on the initialization order of other globals.
const platform::Integer& tenTo9() {
  static const platform::Integer x = platform::Integer::pow10(9);
  return x;
}
// Picoseconds in a second, the scale shared by the spans, the clock ticks and the .NET dates.
const platform::Integer& tenTo12() {
  static const platform::Integer x = platform::Integer::pow10(12);
  return x;
}

}  // namespace

// ---- numbers from key texts --------------------------------------------------------------

// The facility's messages: "not enough input" where a digit is needed at the
// end of the text, "Failed reading: takeWhile1" where another byte stands
// there, "endOfInput" for bytes after the number.
platform::Either<std::string, platform::Decimal> numberFromKeyText(std::string_view s) {
  // Reads left to right, with i at the first unread byte. For "-12.50e3" the sign is noted, the
  // digits gather as "1250", the fraction sets the exponent to -2, and e3 raises it to 1, giving
  // -1250 * 10^1 = -12500.
  std::size_t i = 0;
  const std::size_t n = s.size();
  // Gives nullopt when the text has ended and an empty string when a non-digit stands at the
  // position. Callers reject both, and fail tells them apart again from the position alone.
  auto digitsAt = [&](std::size_t at) -> std::optional<std::string> {
    if (at >= n) return std::nullopt;
    std::size_t j = at;
    while (j < n && isDigit(s[j])) ++j;
    if (j == at) return std::string();
    return std::string(s.substr(at, j - at));
  };
  // Must be given the position where a digit was expected, not the start of the number, because
  // the choice of message depends on whether that position is past the end.
  auto fail = [&](std::size_t at) -> platform::Either<std::string, platform::Decimal> {
    return left<platform::Decimal>(at >= n ? std::string(P::notEnoughInputMessage)
                                           : std::string(P::failedReadingPrefix) + "takeWhile1");
  };
  bool negative = false;
  // The increment consumes either sign, while the comparison records a minus only, so "+5" and "5"
  // read alike.
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::optional<std::string> whole = digitsAt(i);
  if (!whole || whole->empty()) return fail(i);
  i += whole->size();
  std::string digits = std::move(*whole);
  std::int64_t exponent = 0;
  if (i < n && s[i] == '.') {
    std::optional<std::string> frac = digitsAt(i + 1);
    // A point must be followed by a digit: "1." fails with the end-of-input message and "1.x" with
    // the takeWhile1 one, rather than reading 1 and leaving the rest.
    if (!frac || frac->empty()) return fail(i + 1);
    i += 1 + frac->size();
    // The length is about to be cast to a signed 64-bit value and negated, so it has to be known
    // to fit first.
    if (frac->size() > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max() / 2))
      return left<platform::Decimal>(std::string(P::failedReadingPrefix) + "number too long");
    // Each fraction digit moves the point one place: "12.50" becomes the digits 1250 with exponent
    // -2.
    exponent = -static_cast<std::int64_t>(frac->size());
    digits += *frac;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool eneg = false;
    // Uses a separate index j, so i moves past the exponent only after it has been read in full.
    if (j < n && (s[j] == '+' || s[j] == '-')) eneg = s[j++] == '-';
    std::optional<std::string> ed = digitsAt(j);
    if (!ed || ed->empty()) return fail(j);
    // The exponent's magnitude, saturated; the sum must fit 64 bits.
    std::int64_t e = 0;
    bool over = false;
    for (char ch : *ed) {
      // Tests before multiplying, since signed overflow would be undefined. With e at
      // 922337203685477580 a next digit 7 still fits, reaching the 64-bit maximum, while an 8 does
      // not. Leading zeros leave e at 0 and so never trigger it.
      if (e > (std::numeric_limits<std::int64_t>::max() - (ch - '0')) / 10) {
        over = true;
        break;
      }
      e = e * 10 + (ch - '0');
    }
    if (eneg) e = -e;
    // When over is set, e holds just a partial value, so it is tested first and the addition is
    // skipped. The addition can overflow by itself: two fraction digits with e-9223372036854775807
    // would need an exponent one below the 64-bit minimum.
    if (over || __builtin_add_overflow(exponent, e, &exponent))
      return left<platform::Decimal>(std::string(P::failedReadingPrefix) + "exponent out of range");
    i = j + ed->size();
  }
  // The number has to fill the whole key, so "12x" and "12 " are refused here.
  if (i != n) return left<platform::Decimal>(std::string(P::endOfInputMessage));
  // The digits hold at least one character by now, and leading zeros carry no weight: "007" is 7.
  platform::Integer c = platform::Integer::fromDigits(digits);
  if (negative) c = -c;
  return platform::Right(platform::Decimal(std::move(c), exponent));
}
// Exactly one of the two outputs is assigned: out on true, failure on false. The other keeps what
// the caller had in it.
bool numberFromKeyText(std::string_view text, platform::Decimal& out, std::string& failure) {
  platform::Either<std::string, platform::Decimal> n = numberFromKeyText(text);
  if (n.isLeft()) {
    failure = std::move(n).left();
    return false;
  }
  out = std::move(n).right();
  return true;
}

namespace internal {

std::string boundedFailureMessage(const platform::Decimal& d) {
  return "value is either floating or will cause over or underflow " + d.toString();
}

std::string floatingNumberMessage(const platform::Decimal& d) { return "unexpected floating number " + d.toString(); }

namespace {
// parseIntegralFromScientific: whole numbers only (exponent already bounded
// or deliberately unbounded by the caller).
platform::Either<std::string, platform::Integer> integralOf(const platform::Decimal& d) {
  // Passing the largest 64-bit value as the limit in effect leaves the exponent unchecked, so the
  // result may have as many digits as the exponent asks for. A caller handling outside input has
  // to bound it beforehand.
  if (std::optional<platform::Integer> i = d.toInteger(std::numeric_limits<std::int64_t>::max()))
    return platform::Right(std::move(*i));
  return left<platform::Integer>(floatingNumberMessage(d));
}
// Already carries the "parsing Natural failed" prefix, so callers must not wrap it in
// contextMessage again.
std::string negativeMessage(const platform::Integer& i) {
  return "parsing Natural failed, unexpected negative number " + i.toString();
}
}  // namespace

// The name affects messages only. withBoundedScientific deals with the value's kind and the size
// of its exponent before integralOf writes the digits out, so the body has just fractions left to
// refuse.
IResult<platform::Integer> decodeInteger(std::string_view name, const Value& v, const ParseContext& c) {
  return withBoundedScientific(name, v, c, [&](const platform::Decimal& d, const ParseContext& ci) {
    platform::Either<std::string, platform::Integer> r = integralOf(d);
    if (r.isLeft()) return failAt<platform::Integer>(ci, contextMessage(name, r.left()));
    return IResult<platform::Integer>::pure(std::move(r).right());
  });
}

// Decodes as an Integer under the name "Natural", so kind, exponent and fraction failures already
// name the right type. The sign is checked last: -3 gives "unexpected negative number -3", and 0
// is accepted.
IResult<platform::Natural> decodeNatural(const Value& v, const ParseContext& c) {
  IResult<platform::Integer> i = decodeInteger("Natural", v, c);
  if (i.isFailure()) return passFailure<platform::Natural>(i);
  std::optional<platform::Natural> n = platform::Natural::fromInteger(*i.success());
  if (!n) return failAt<platform::Natural>(c, negativeMessage(*i.success()));
  return IResult<platform::Natural>::pure(std::move(*n));
}

platform::Either<std::string, platform::Integer> integralFromKeyText(std::string_view name, std::string_view text) {
  platform::Either<std::string, platform::Decimal> n = numberFromKeyText(text);
  if (n.isLeft()) return left<platform::Integer>(contextMessage(name, n.left()));
  const platform::Decimal& d = n.right();
  // Checked before integralOf, which would otherwise expand a short key such as "1e1000000000"
  // into a billion digits. Just the upper side needs a test: a negative exponent such as in "5e-1"
  // adds no digits and ends as a floating number failure.
  if (d.base10Exponent() > maxBoundedExponent)
    return left<platform::Integer>(contextMessage(name, exponentTooLargeMessage(d.base10Exponent())));
  platform::Either<std::string, platform::Integer> r = integralOf(d);
  if (r.isLeft()) return left<platform::Integer>(contextMessage(name, r.left()));
  return r;
}

platform::Either<std::string, platform::Natural> naturalFromKeyText(std::string_view text) {
  platform::Either<std::string, platform::Integer> i = integralFromKeyText("Natural", text);
  // The message was given its "Natural" context by integralFromKeyText, so it is passed on
  // unchanged.
  if (i.isLeft()) return left<platform::Natural>(i.left());
  std::optional<platform::Natural> n = platform::Natural::fromInteger(i.right());
  if (!n) return left<platform::Natural>(negativeMessage(i.right()));
  return platform::Right(std::move(*n));
}

std::string ratioExponentMessage(std::int64_t e) {
  return "parsing Ratio failed, found a number with exponent " + std::to_string(e) +
         ", but it must not be greater than 1024 or less than -1024";
}

std::string ratioRangeMessage() { return "parsing Ratio failed, numerator or denominator out of range"; }

// Accepts an object with two integer fields or a plain number. The numerator is read first, so
// when both fields are bad its failure is the one reported.
IResult<platform::Rational> decodeRational(const Value& v, const ParseContext& c) {
  using R = platform::Rational;
  if (const ValueMap* o = v.asObject()) {
    static const Key numerator("numerator"), denominator("denominator");
    IResult<platform::Integer> n = fieldAt<platform::Integer>(*o, numerator, c);
    if (n.isFailure()) return passFailure<R>(n);
    IResult<platform::Integer> d = fieldAt<platform::Integer>(*o, denominator, c);
    if (d.isFailure()) return passFailure<R>(d);
    // Has to come before the Rational is constructed, as a ratio with a zero denominator has no
    // value.
    if (d.success()->isZero()) return failAt<R>(c, "Ratio denominator was 0");
    return IResult<R>::pure(R(*n.success(), *d.success()));
  }
  if (const auto d = v.asNumber()) {
    const std::int64_t e = d->base10Exponent();
    // Both signs are bounded because either one grows the ratio: 1e5 has the numerator 100000, and
    // 1e-5 the denominator 100000. Passing this test is also what allows the unchecked dereference
    // of toRational below.
    if (e > maxBoundedExponent || e < -maxBoundedExponent) return failAt<R>(c, ratioExponentMessage(e));
    return IResult<R>::pure(*d->toRational(maxBoundedExponent));
  }
  // The mismatch names Object as the expected kind, although a Number is accepted as well.
  return failAt<R>(c, contextMessage("Rational", typeMismatchMessage("Object", v)));
}

// ---- characters, booleans, orderings, UUIDs, versions -------------------------------------

IResult<char32_t> charFromText(const platform::Text& t, const ParseContext& c) {
  // Looks at two positions at most, so a long text costs no more than a short one. Length is
  // counted in code points: a letter followed by a separate combining accent is two and fails, as
  // does the empty text.
  auto it = t.begin();
  if (it != t.end()) {
    const char32_t ch = *it;
    if (++it == t.end()) return IResult<char32_t>::pure(ch);
  }
  return failAt<char32_t>(c, "parsing Char failed, expected a string of length 1");
}

platform::Either<std::string, bool> boolFromKeyText(std::string_view t) {
  // The comparison is exact, so "True" or " true" as a key fails.
  if (t == "true") return platform::Right(true);
  if (t == "false") return platform::Right(false);
  return left<bool>("cannot parse key " + printedText(t) + " into Bool");
}

platform::Either<std::string, std::strong_ordering> orderingFromText(std::string_view t) {
  if (t == "LT") return platform::Right(std::strong_ordering::less);
  if (t == "EQ") return platform::Right(std::strong_ordering::equal);
  if (t == "GT") return platform::Right(std::strong_ordering::greater);
  return left<std::strong_ordering>("parsing Ordering failed, unexpected " + printedText(t) +
                                    " (expected \"LT\", \"EQ\", or \"GT\")");
}

platform::Either<std::string, platform::UUID> uuidFromText(std::string_view t) {
  if (std::optional<platform::UUID> u = platform::UUID::fromString(t)) return platform::Right(*u);
  return left<platform::UUID>("invalid UUID");
}

platform::Either<std::string, platform::Version> versionFromText(std::string_view t) {
  if (std::optional<platform::Version> v = platform::parseVersion(t)) return platform::Right(std::move(*v));
  return left<platform::Version>("parsing Version failed");
}

// ---- calendar and clock types ---------------------------------------------------------------

namespace tp = timeparser;

// This and the other readers built on tp::run differ just in the grammar they pass; runAlone turns
// the computation into an Either.
platform::Either<std::string, platform::Day> dayFromText(std::string_view t) { return runAlone(tp::run(tp::day(), t)); }
platform::Either<std::string, platform::TimeOfDay> timeOfDayFromText(std::string_view t) {
  return runAlone(tp::run(tp::timeOfDay(), t));
}
platform::Either<std::string, platform::LocalTime> localTimeFromText(std::string_view t) {
  return runAlone(tp::run(tp::localTime(), t));
}
platform::Either<std::string, platform::UTCTime> utcTimeFromText(std::string_view t) {
  return runAlone(tp::run(tp::utcTime(), t));
}
platform::Either<std::string, platform::Integer> sysTicksFromText(std::string_view t, std::intmax_t num,
                                                                 std::intmax_t den) {
  platform::Either<std::string, platform::UTCTime> u = utcTimeFromText(t);
  if (u.isLeft()) return platform::Left(std::move(u).left());
  // ps picoseconds are ps * den / (num * 10^12) ticks.
  const platform::Integer ps = platform::utcTimeToPOSIXSeconds(u.right()).picoseconds();
  // Multiplying before dividing keeps the sub-second part, and Integer cannot overflow on the way.
  // For milliseconds (1/1000), 1.5 s is 1500000000000 ps * 1000 / 10^12 = 1500 ticks; for minutes
  // (60/1), 90 s gives 1. One picosecond before 1970 rounds down to tick -1.
  return platform::Right(div(ps * platform::Integer(den), platform::Integer(num) * tenTo12()));
}
// The count is still unbounded when it leaves here. sysTimeFromText narrows it to the clock's own
// type and uses sysTimeRangeMessage when it does not fit.
bool sysTicksFromText(std::string_view t, std::intmax_t num, std::intmax_t den, platform::Integer& ticks,
                      std::string& failure) {
  platform::Either<std::string, platform::Integer> n = sysTicksFromText(t, num, den);
  if (n.isLeft()) {
    failure = std::move(n).left();
    return false;
  }
  ticks = std::move(n).right();
  return true;
}
std::string sysTimeRangeMessage(std::string_view t) {
  return "time " + printedText(t) + " is out of the range of std::chrono::sys_time";
}
platform::Either<std::string, platform::ZonedTime> zonedTimeFromText(std::string_view t) {
  return runAlone(tp::run(tp::zonedTime(), t));
}
platform::Either<std::string, platform::Month> monthFromText(std::string_view t) {
  return runAlone(tp::run(tp::month(), t));
}
platform::Either<std::string, platform::Quarter> quarterFromText(std::string_view t) {
  return runAlone(tp::run(tp::quarter(), t));
}

namespace {
// ASCII lower case: no non-ASCII character lower-cases into a name of the
// tables below (the Kelvin sign becomes 'k', which no name holds).
std::string lowerAscii(std::string_view t) {
  std::string out(t);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}
}  // namespace

// The table order carries the numbering, Monday 1 to Sunday 7: "Friday" is found at index 4 and
// becomes 5. The whole name must match, in whatever letter case, so "fri" fails.
platform::Either<std::string, platform::DayOfWeek> dayOfWeekFromText(std::string_view t) {
  static constexpr std::string_view names[] = {"monday", "tuesday", "wednesday", "thursday",
                                               "friday", "saturday", "sunday"};
  const std::string l = lowerAscii(t);
  for (int i = 0; i < 7; ++i)
    if (l == names[i]) return platform::Right(static_cast<platform::DayOfWeek>(i + 1));
  return left<platform::DayOfWeek>("Invalid week day");
}

// Works like the week days: "Q3" is lowered to "q3", found at index 2 and becomes 3.
platform::Either<std::string, platform::QuarterOfYear> quarterOfYearFromText(std::string_view t) {
  static constexpr std::string_view names[] = {"q1", "q2", "q3", "q4"};
  const std::string l = lowerAscii(t);
  for (int i = 0; i < 4; ++i)
    if (l == names[i]) return platform::Right(static_cast<platform::QuarterOfYear>(i + 1));
  return left<platform::QuarterOfYear>("Invalid quarter of year");
}

// ---- durations, calendar differences, .NET dates --------------------------------------------

namespace {
// Both spans are kept as whole picoseconds, and the JSON number is in seconds. 1.5 becomes
// 1500000000000, and anything finer is rounded down, so -1e-13 becomes -1 ps rather than 0.
template <class Span>
IResult<Span> decodeSpan(std::string_view name, const Value& v, const ParseContext& c) {
  return withBoundedScientific(name, v, c, [](const platform::Decimal& d, const ParseContext&) {
    // floorTimes is dereferenced without a check, which relies on withBoundedScientific having
    // screened the exponent against the same bound.
    return IResult<Span>::pure(Span::fromPicoseconds(*d.floorTimes(tenTo12(), maxBoundedExponent)));
  });
}
}  // namespace

IResult<platform::DiffTime> decodeDiffTime(const Value& v, const ParseContext& c) {
  return decodeSpan<platform::DiffTime>("DiffTime", v, c);
}
IResult<platform::NominalDiffTime> decodeNominalDiffTime(const Value& v, const ParseContext& c) {
  return decodeSpan<platform::NominalDiffTime>("NominalDiffTime", v, c);
}

IResult<platform::SystemTime> decodeSystemTime(const Value& v, const ParseContext& c) {
  using R = platform::SystemTime;
  static constexpr std::string_view prefix = "parsing SystemTime failed, parsing Fixed failed, ";
  // The name is left empty because the fixed prefix, added to the failure below, already names the
  // type.
  IResult<R> r = withBoundedScientific("", v, c, [](const platform::Decimal& d, const ParseContext& ci) {
    const platform::Integer ns = *d.floorTimes(tenTo9(), maxBoundedExponent);
    // The remainder goes into an unsigned field, so it must lie in 0 to 999999999. -1.5 s is
    // -1500000000 ns, held as -2 seconds plus 500000000 ns.
    auto [secs, rest] = divMod(ns, tenTo9());
    std::optional<std::int64_t> s = secs.to<std::int64_t>();
    // Seconds beyond the 64-bit field fail rather than wrap.
    if (!s) return failAt<R>(ci, "seconds out of the 64-bit range");
    // Below 10^9, the remainder fits the 32-bit field, so neither the dereference nor the cast can
    // lose anything.
    return IResult<R>::pure(R{*s, static_cast<std::uint32_t>(*rest.to<std::int64_t>())});
  });
  // Rebuilds the error with the prefix but the same path, so the reported place in the document
  // does not change. It covers each failure above, the seconds range included.
  if (const IError* e = r.failure()) return IResult<R>(IError{e->path, std::string(prefix) + e->message});
  return r;
}

IResult<platform::CalendarDiffDays> decodeCalendarDiffDays(const Value& v, const ParseContext& c) {
  using R = platform::CalendarDiffDays;
  // Both fields are required, and months is decoded first, so its failure wins when both are
  // wrong. The keys are static so that they are built once, not on each call.
  return withObject("CalendarDiffDays", v, c, [](const ValueMap& o, const ParseContext& ci) -> IResult<R> {
    static const Key months("months"), days("days");
    IResult<platform::Integer> m = fieldAt<platform::Integer>(o, months, ci);
    if (m.isFailure()) return passFailure<R>(m);
    IResult<platform::Integer> d = fieldAt<platform::Integer>(o, days, ci);
    if (d.isFailure()) return passFailure<R>(d);
    return IResult<R>::pure(R{std::move(m).value(), std::move(d).value()});
  });
}

IResult<platform::CalendarDiffTime> decodeCalendarDiffTime(const Value& v, const ParseContext& c) {
  using R = platform::CalendarDiffTime;
  return withObject("CalendarDiffTime", v, c, [](const ValueMap& o, const ParseContext& ci) -> IResult<R> {
    static const Key months("months"), time("time");
    IResult<platform::Integer> m = fieldAt<platform::Integer>(o, months, ci);
    if (m.isFailure()) return passFailure<R>(m);
    // The time field is a number of seconds decoded as a NominalDiffTime, so it may have a
    // fraction while months must be whole: {"months":1,"time":0.5} is valid.
    IResult<platform::NominalDiffTime> t = fieldAt<platform::NominalDiffTime>(o, time, ci);
    if (t.isFailure()) return passFailure<R>(t);
    return IResult<R>::pure(R{std::move(m).value(), std::move(t).value()});
  });
}

// The surrounding white space is trimmed, a point goes in before the last
// five characters of what remains; then "/Date(", signed whole seconds, an
// optional fraction (a point and digits), ")/". Trimming first keeps a
// trailing space from shifting the point one digit to the left.
platform::Either<std::string, DotNetTime> dotNetTimeFromText(std::string_view t) {
  auto failure = [] { return left<DotNetTime>("could not parse .NET time"); };
  // ASCII white space only: the blank and the range from tab to carriage return.
  auto isSpace = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
  while (!t.empty() && isSpace(t.front())) t.remove_prefix(1);
  while (!t.empty() && isSpace(t.back())) t.remove_suffix(1);
  // The byte offset after the first n - 5 code points.
  std::size_t count = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others counts
  // characters.
  for (unsigned char ch : t)
    if ((ch & 0xC0) != 0x80) ++count;
  std::size_t split = 0;
  // With five characters or fewer the split stays at 0, the point lands in front, and the prefix
  // test below rejects the text.
  if (count > 5) {
    std::size_t seen = 0;
    while (split < t.size()) {
      if ((static_cast<unsigned char>(t[split]) & 0xC0) != 0x80) {
        // Stops at the first byte of a character, so the point never falls inside a multi-byte
        // one.
        if (seen == count - 5) break;
        ++seen;
      }
      ++split;
    }
  }
  std::string s(t.substr(0, split));
  // The number in the text counts milliseconds, and the last five characters are normally three
  // digits and ")/". "/Date(1500000000123)/" becomes "/Date(1500000000.123)/", that is
  // 1500000000.123 seconds.
  s += '.';
  s += t.substr(split);
  std::size_t i = 0;
  if (s.compare(i, 6, "/Date(") != 0) return failure();
  i += 6;
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  const std::size_t d0 = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  // A digit is required before the point. "/Date(123)/" has become "/Date(.123)/" by now and fails
  // here.
  if (i == d0) return failure();
  platform::Integer secs = platform::Integer::fromDigits(std::string_view(s).substr(d0, i - d0));
  if (negative) secs = -secs;
  platform::Integer picos = secs * tenTo12();
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::string frac;
    while (i < s.size() && isDigit(s[i])) {
      // Twelve digits are picosecond precision. Further digits are still consumed, so that the
      // closing test sees ")/", but they are dropped.
      if (frac.size() < 12) frac.push_back(s[i]);
      ++i;
    }
    // Padding on the right gives each digit its place value: "123" becomes 123000000000 ps, or
    // 0.123 s.
    frac.resize(12, '0');
    picos = picos + platform::Integer::fromDigits(frac);
  }
  // i is at most the size of s, so compare cannot throw, and a text that ends too early simply
  // compares unequal.
  if (s.compare(i, 2, ")/") != 0) return failure();
  i += 2;
  if (i != s.size()) return failure();
  return platform::Right(DotNetTime{platform::posixSecondsToUTCTime(platform::NominalDiffTime::fromPicoseconds(picos))});
}

// ---- pairs ------------------------------------------------------------------------------

std::string pairLengthMessage(long long n) {
  return "cannot unpack array of length " + std::to_string(n) + " into a tuple of length 2";
}

}  // namespace internal

// The conversion runs at the call, not when the returned Parser is run, so the cost of a large
// exponent is paid here.
Parser<platform::Integer> parseIntegralFromScientific(const platform::Decimal& d) {
  return outcome(internal::integralOf(d));
}
Parser<platform::Integer> parseIntegralText(std::string_view name, const platform::Text& t) {
  return outcome(internal::integralFromKeyText(name, t.view()));
}
// Zero and positive values pass; a negative one gives the same message as the value and key
// decoders.
Parser<platform::Natural> naturalFromInteger(const platform::Integer& i) {
  std::optional<platform::Natural> n = platform::Natural::fromInteger(i);
  if (!n) return parseFail<platform::Natural>(internal::negativeMessage(i));
  return Parser<platform::Natural>::pure(std::move(*n));
}
Parser<char32_t> parseChar(const platform::Text& t) {
  // The text is captured by value because the computation may run after the argument is gone.
  // Unlike its neighbours it waits for the context, which charFromText needs to place a failure.
  return Parser<char32_t>::make([t](const ParseContext& c) { return internal::charFromText(t, c); });
}
Parser<platform::DayOfWeek> parseDayOfWeek(const platform::Text& t) {
  return outcome(internal::dayOfWeekFromText(t.view()));
}
Parser<platform::QuarterOfYear> parseQuarterOfYear(const platform::Text& t) {
  return outcome(internal::quarterOfYearFromText(t.view()));
}

// ---- the instances of single types -------------------------------------------------------
IResult<CTime> FromJSON<CTime>::decode(const Value& v, const ParseContext& c) {
  // Read as a 64-bit integer, so fractions and out-of-range numbers fail with messages that name
  // "Int64".
  IResult<std::int64_t> r = internal::decodeBounded<std::int64_t>("Int64", v, c);
  if (r.isFailure()) return passFailure<CTime>(r);
  return IResult<CTime>::pure(CTime{*r.success()});
}

IResult<platform::Decimal> FromJSON<platform::Decimal>::decode(const Value& v, const ParseContext& c) {
  // No bound is put on the exponent here. Code that later expands the number into digits has to
  // check it first.
  if (const auto d = v.asNumber()) return IResult<platform::Decimal>::pure(*d);
  return failAt<platform::Decimal>(c, contextMessage("Scientific", typeMismatchMessage("Number", v)));
}

IResult<platform::Integer> FromJSON<platform::Integer>::decode(const Value& v, const ParseContext& c) {
  return internal::decodeInteger("Integer", v, c);
}

FromJSONKeyFunction<platform::Integer> FromJSONKey<platform::Integer>::fromJSONKey() {
  return fromJSONKeyTextParser<platform::Integer>(
      [](const platform::Text& t) { return parseIntegralText("Integer", t); });
}

IResult<platform::Natural> FromJSON<platform::Natural>::decode(const Value& v, const ParseContext& c) {
  return internal::decodeNatural(v, c);
}

FromJSONKeyFunction<platform::Natural> FromJSONKey<platform::Natural>::fromJSONKey() {
  return fromJSONKeyTextParser<platform::Natural>(
      [](const platform::Text& t) { return internal::keyOutcome(internal::naturalFromKeyText(t.view())); });
}

IResult<platform::Rational> FromJSON<platform::Rational>::decode(const Value& v, const ParseContext& c) {
  return internal::decodeRational(v, c);
}

IResult<platform::Text> FromJSON<platform::Text>::decode(const Value& v, const ParseContext& c) {
  if (const platform::Text* t = v.asString()) return IResult<platform::Text>::pure(*t);
  return failAt<platform::Text>(c, contextMessage("Text", typeMismatchMessage("String", v)));
}

FromJSONKeyFunction<platform::Text> FromJSONKey<platform::Text>::fromJSONKey() {
  return fromJSONKeyCoerce<platform::Text>();
}

IResult<std::string> FromJSON<std::string>::decode(const Value& v, const ParseContext& c) {
  // Copies the bytes out of the view, so the string does not depend on the lifetime of the JSON
  // value.
  if (const platform::Text* t = v.asString()) return IResult<std::string>::pure(std::string(t->view()));
  return failAt<std::string>(c, contextMessage("Text", typeMismatchMessage("String", v)));
}

FromJSONKeyFunction<std::string> FromJSONKey<std::string>::fromJSONKey() { return fromJSONKeyCoerce<std::string>(); }

IResult<platform::LazyText> FromJSON<platform::LazyText>::decode(const Value& v, const ParseContext& c) {
  if (const platform::Text* t = v.asString()) return IResult<platform::LazyText>::pure(platform::LazyText(*t));
  return failAt<platform::LazyText>(c, contextMessage("Lazy Text", typeMismatchMessage("String", v)));
}

FromJSONKeyFunction<platform::LazyText> FromJSONKey<platform::LazyText>::fromJSONKey() {
  // Converts the key through a function, where Text, std::string and Key use the coerce form.
  return fromJSONKeyText<platform::LazyText>([](const platform::Text& t) { return platform::LazyText(t); });
}

IResult<Key> FromJSON<Key>::decode(const Value& v, const ParseContext& c) {
  if (const platform::Text* t = v.asString()) return IResult<Key>::pure(Key(*t));
  return failAt<Key>(c, contextMessage("Key", typeMismatchMessage("String", v)));
}

FromJSONKeyFunction<Key> FromJSONKey<Key>::fromJSONKey() { return fromJSONKeyCoerce<Key>(); }

// Accepts whatever is there and cannot fail, so the context is not used.
IResult<Value> FromJSON<Value>::decode(const Value& v, const ParseContext&) { return IResult<Value>::pure(v); }

IResult<char32_t> FromJSON<char32_t>::decode(const Value& v, const ParseContext& c) {
  return withText("Char", v, c, internal::charFromText);
}

// The list hook for characters: a vector of char32_t is read from one JSON string, one element per
// code point, and not from an array of one-character strings. The empty string gives an empty
// vector.
IResult<std::vector<char32_t>> FromJSON<char32_t>::decodeList(const Value& v, const ParseContext& c) {
  const platform::Text* t = v.asString();
  if (!t) return typeMismatchAt<std::vector<char32_t>>("String", v, c);
  return IResult<std::vector<char32_t>>::pure(std::vector<char32_t>(t->begin(), t->end()));
}

FromJSONKeyFunction<char32_t> FromJSONKey<char32_t>::fromJSONKey() {
  return fromJSONKeyTextParser<char32_t>(parseChar);
}

// Unlike the single-character key this accepts every text, the empty one included.
FromJSONKeyFunction<std::vector<char32_t>> FromJSONKey<char32_t>::fromJSONKeyList() {
  return fromJSONKeyText<std::vector<char32_t>>(
      [](const platform::Text& t) { return std::vector<char32_t>(t.begin(), t.end()); });
}

IResult<std::u32string> FromJSON<std::u32string>::decode(const Value& v, const ParseContext& c) {
  const platform::Text* t = v.asString();
  if (!t) return typeMismatchAt<std::u32string>("String", v, c);
  return IResult<std::u32string>::pure(t->unpack());
}

FromJSONKeyFunction<std::u32string> FromJSONKey<std::u32string>::fromJSONKey() {
  return fromJSONKeyText<std::u32string>([](const platform::Text& t) { return t.unpack(); });
}

IResult<bool> FromJSON<bool>::decode(const Value& v, const ParseContext& c) {
  if (const bool* b = v.asBool()) return IResult<bool>::pure(*b);
  return typeMismatchAt<bool>("Bool", v, c);
}

// A key is always text, so it goes through the words "true" and "false", while the value decoder
// takes a JSON boolean and rejects the string "true".
FromJSONKeyFunction<bool> FromJSONKey<bool>::fromJSONKey() {
  return internal::keyWith<bool>(internal::boolFromKeyText);
}

IResult<std::strong_ordering> FromJSON<std::strong_ordering>::decode(const Value& v, const ParseContext& c) {
  return internal::textWith<std::strong_ordering>("Ordering", v, c, internal::orderingFromText);
}

IResult<platform::UUID> FromJSON<platform::UUID>::decode(const Value& v, const ParseContext& c) {
  return internal::textWith<platform::UUID>("UUID", v, c, internal::uuidFromText);
}

// Shares uuidFromText with the value decoder, so keys and values accept the same spellings and
// fail with the same message.
FromJSONKeyFunction<platform::UUID> FromJSONKey<platform::UUID>::fromJSONKey() {
  return internal::keyWith<platform::UUID>(internal::uuidFromText);
}

IResult<platform::Version> FromJSON<platform::Version>::decode(const Value& v, const ParseContext& c) {
  return internal::textWith<platform::Version>("Version", v, c, internal::versionFromText);
}

FromJSONKeyFunction<platform::Version> FromJSONKey<platform::Version>::fromJSONKey() {
  return internal::keyWith<platform::Version>(internal::versionFromText);
}

// The type has no value to return, so the input is not looked at and decoding fails at the current
// path.
IResult<platform::Void> FromJSON<platform::Void>::decode(const Value&, const ParseContext& c) {
  return failAt<platform::Void>(c, std::string(cannotParseVoid));
}

FromJSONKeyFunction<platform::Void> FromJSONKey<platform::Void>::fromJSONKey() {
  return fromJSONKeyTextParser<platform::Void>(
      [](const platform::Text&) { return parseFail<platform::Void>(std::string(cannotParseVoid)); });
}

IResult<platform::DiffTime> FromJSON<platform::DiffTime>::decode(const Value& v, const ParseContext& c) {
  return internal::decodeDiffTime(v, c);
}

IResult<platform::NominalDiffTime> FromJSON<platform::NominalDiffTime>::decode(const Value& v, const ParseContext& c) {
  return internal::decodeNominalDiffTime(v, c);
}

IResult<platform::SystemTime> FromJSON<platform::SystemTime>::decode(const Value& v, const ParseContext& c) {
  return internal::decodeSystemTime(v, c);
}

IResult<platform::CalendarDiffDays> FromJSON<platform::CalendarDiffDays>::decode(const Value& v,
                                                                                 const ParseContext& c) {
  return internal::decodeCalendarDiffDays(v, c);
}

IResult<platform::CalendarDiffTime> FromJSON<platform::CalendarDiffTime>::decode(const Value& v,
                                                                                 const ParseContext& c) {
  return internal::decodeCalendarDiffTime(v, c);
}

// A value that is not a string is reported under the name "DotNetTime", while a malformed string
// gives the reader's own message without that context.
IResult<DotNetTime> FromJSON<DotNetTime>::decode(const Value& v, const ParseContext& c) {
  return internal::textWith<DotNetTime>("DotNetTime", v, c, internal::dotNetTimeFromText);
}

}  // namespace orvane
