#pragma once
// The decoders of scalars: bounded and unbounded integers, floating and
// decimal numbers, texts, keys, characters, values, unit, booleans,
// orderings, UUIDs, versions, Void, calendar and clock types, durations,
// calendar differences, .NET dates, ratios of Integer, pairs and lists.
//
// C++ types and the names in their messages: long long "Int",
// std::int64_t "Int64", int "Int32", short "Int16", signed char "Int8",
// and the unsigned ones "Word", "Word64", ... "Word8"; CTime decodes as
// "Int64". std::string and platform::Text are "Text", char32_t is "Char"
// and std::u32string a list of characters (one JSON string).
// std::nullptr_t and std::monostate are the unit type: any value decodes.
// std::strong_ordering is "Ordering" ("LT", "EQ", "GT"). std::complex of
// float or double is the pair [real, imaginary].
// std::chrono::sys_time of an integral count (system_clock::time_point
// among them) reads UTCTime's form, cut down to its tick.
//
//   orvane::fromJSON<std::int8_t>(v);   // "parsing Int8 failed, value is either floating ..."
//   orvane::fromJSON<std::vector<double>>(v);
//   orvane::fromJSON<std::pair<long long, std::string>>(v);

#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/Internal/CTime.hpp>

#include <platform/detail/stdcomplexfwd.hpp>
#include <platform/time/chronofwd.hpp>
#include <platform/numeric/decimal.hpp>
#include <platform/numeric/fixed.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/numeric/natural.hpp>
#include <platform/numeric/ratio.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/text/text.hpp>
#include <platform/time/timefwd.hpp>
#include <platform/values/void.hpp>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Declared only: their instances are compiled into the library (or are
// templates over them), and a unit that makes or reads one includes its
// header; the calendar and clock types are declared by
// <platform/time/timefwd.hpp>, DotNetTime is complete in <Data/Orvane/Time.hpp>.
namespace platform {
class UUID;     // only declared here: include <platform/uuid.hpp>
struct Version;  // only declared here: include <platform/version.hpp>
}  // namespace platform
namespace orvane {
struct DotNetTime;  // only declared here: include <Data/Orvane/Time.hpp>
}  // namespace orvane

namespace orvane {

// ---- numbers from key texts -----------------------------------------------------------

// A key text as one decimal number: optional sign, digits (leading zeros
// allowed), optional fraction, optional exponent, nothing else. Left: the
// reader's failure text.
ORVANE_API platform::Either<std::string, platform::Decimal> numberFromKeyText(std::string_view text);
// The same into `out`, or false with the failure text in `failure` (for the
// templates: no outcome type of the library's is built in the including unit).
ORVANE_API bool numberFromKeyText(std::string_view text, platform::Decimal& out, std::string& failure);

namespace internal {

// "value is either floating or will cause over or underflow " + printed d.
ORVANE_API std::string boundedFailureMessage(const platform::Decimal& d);

template <class T>
inline constexpr std::string_view boundedName = "";
template <>
inline constexpr std::string_view boundedName<long long> = intTypeName;
template <>
inline constexpr std::string_view boundedName<long> = "Int64";
template <>
inline constexpr std::string_view boundedName<int> = "Int32";
template <>
inline constexpr std::string_view boundedName<short> = "Int16";
template <>
inline constexpr std::string_view boundedName<signed char> = "Int8";
template <>
inline constexpr std::string_view boundedName<unsigned long long> = "Word";
template <>
inline constexpr std::string_view boundedName<unsigned long> = "Word64";
template <>
inline constexpr std::string_view boundedName<unsigned int> = "Word32";
template <>
inline constexpr std::string_view boundedName<unsigned short> = "Word16";
template <>
inline constexpr std::string_view boundedName<unsigned char> = "Word8";

static_assert(std::is_same_v<std::int64_t, long> && std::is_same_v<std::uint64_t, unsigned long>,
              "Int64 and Word64 are long and unsigned long on the suite's targets");

template <class T>
concept BoundedIntegral = !boundedName<T>.empty();

// The bounded conversion: a whole number in T's range, never expanding the
// exponent.
template <BoundedIntegral T>
std::optional<T> toBoundedIntegral(const platform::Decimal& d) {
  if (d.base10Exponent() == 0) return d.coefficient().template to<T>();
  return d.toBounded<T>();
}

template <BoundedIntegral T>
IResult<T> boundedFromScientific(std::string_view name, const platform::Decimal& d, const ParseContext& c) {
  if (std::optional<T> x = toBoundedIntegral<T>(d)) return IResult<T>::pure(*x);
  return failAt<T>(c, contextMessage(name, boundedFailureMessage(d)));
}

template <BoundedIntegral T>
IResult<T> decodeBounded(std::string_view name, const Value& v, const ParseContext& c) {
  const auto d = v.asNumber();
  if (!d) return failAt<T>(c, contextMessage(name, typeMismatchMessage("Number", v)));
  return boundedFromScientific<T>(name, *d, c);
}

// A key decoder's outcome, known before it runs, as a computation.
template <class T>
Parser<T> keyOutcome(platform::Either<std::string, T> r) {
  if (r.isLeft()) return parseFail<T>(r.left());
  return Parser<T>::pure(std::move(r).right());
}

template <BoundedIntegral T>
platform::Either<std::string, T> boundedFromKeyText(std::string_view name, std::string_view text) {
  platform::Decimal n;
  std::string failure;
  if (!numberFromKeyText(text, n, failure)) return platform::Left(contextMessage(name, failure));
  if (std::optional<T> x = toBoundedIntegral<T>(n)) return platform::Right(*x);
  return platform::Left(contextMessage(name, boundedFailureMessage(n)));
}

}  // namespace internal

// `parseBoundedIntegralFromScientific`.
template <internal::BoundedIntegral T>
Parser<T> parseBoundedIntegralFromScientific(const platform::Decimal& d) {
  if (std::optional<T> x = internal::toBoundedIntegral<T>(d)) return Parser<T>::pure(*x);
  return parseFail<T>(internal::boundedFailureMessage(d));
}

template <internal::BoundedIntegral T>
struct FromJSON<T> {
  static IResult<T> decode(const Value& v, const ParseContext& c) {
    return internal::decodeBounded<T>(internal::boundedName<T>, v, c);
  }
};
template <internal::BoundedIntegral T>
struct FromJSONKey<T> {
  static FromJSONKeyFunction<T> fromJSONKey() {
    return fromJSONKeyTextParser<T>([](const platform::Text& t) {
      return internal::keyOutcome(internal::boundedFromKeyText<T>(internal::boundedName<T>, t.view()));
    });
  }
};

template <>
struct ORVANE_API FromJSON<CTime> {
  static IResult<CTime> decode(const Value& v, const ParseContext& c);
};

// ---- floating and decimal numbers ----------------------------------------------------------

namespace internal {
template <class F>
inline constexpr std::string_view floatingName = std::is_same_v<F, double> ? "Double" : "Float";

// `parseFloating`: a Number (nearest, saturating), null (NaN), "+inf"/"-inf".
template <class F>
IResult<F> decodeFloating(const Value& v, const ParseContext& c) {
  using L = std::numeric_limits<F>;
  if (const auto d = v.asNumber()) {
    if constexpr (std::is_same_v<F, double>)
      return IResult<F>::pure(d->toDouble());
    else
      return IResult<F>::pure(d->toFloat());
  }
  if (v.isNull()) return IResult<F>::pure(L::quiet_NaN());
  if (const platform::Text* s = v.asString()) {
    if (s->view() == "-inf") return IResult<F>::pure(-L::infinity());
    if (s->view() == "+inf") return IResult<F>::pure(L::infinity());
  }
  return failAt<F>(c, contextMessage(floatingName<F>, unexpectedMessage(v)));
}

// `floatingFromKeyText`: "NaN", "+inf", "-inf" or a number; failures carry
// the reader's text alone.
template <class F>
platform::Either<std::string, F> floatingFromKeyText(std::string_view t) {
  using L = std::numeric_limits<F>;
  if (t == "NaN") return platform::Right(L::quiet_NaN());
  if (t == "+inf") return platform::Right(L::infinity());
  if (t == "-inf") return platform::Right(-L::infinity());
  platform::Decimal n;
  std::string failure;
  if (!numberFromKeyText(t, n, failure)) return platform::Left(std::move(failure));
  if constexpr (std::is_same_v<F, double>)
    return platform::Right(n.toDouble());
  else
    return platform::Right(n.toFloat());
}
}  // namespace internal

template <class F>
  requires std::is_same_v<F, double> || std::is_same_v<F, float>
struct FromJSON<F> {
  static IResult<F> decode(const Value& v, const ParseContext& c) { return internal::decodeFloating<F>(v, c); }
};
template <class F>
  requires std::is_same_v<F, double> || std::is_same_v<F, float>
struct FromJSONKey<F> {
  static FromJSONKeyFunction<F> fromJSONKey() {
    return fromJSONKeyTextParser<F>(
        [](const platform::Text& t) { return internal::keyOutcome(internal::floatingFromKeyText<F>(t.view())); });
  }
};

// The decimal number, unchanged ("Scientific").
template <>
struct ORVANE_API FromJSON<platform::Decimal> {
  static IResult<platform::Decimal> decode(const Value& v, const ParseContext& c);
};

// ---- unbounded integers, naturals, ratios of Integer ---------------------------------------

namespace internal {
// "unexpected floating number " + printed d.
ORVANE_API std::string floatingNumberMessage(const platform::Decimal& d);
ORVANE_API IResult<platform::Integer> decodeInteger(std::string_view name, const Value& v, const ParseContext& c);
ORVANE_API IResult<platform::Natural> decodeNatural(const Value& v, const ParseContext& c);
ORVANE_API platform::Either<std::string, platform::Integer> integralFromKeyText(std::string_view name,
                                                                                std::string_view text);
ORVANE_API platform::Either<std::string, platform::Natural> naturalFromKeyText(std::string_view text);
ORVANE_API IResult<platform::Rational> decodeRational(const Value& v, const ParseContext& c);
// "Ratio denominator was 0" and the exponent bounds of the number form.
ORVANE_API std::string ratioExponentMessage(std::int64_t e);
}  // namespace internal

// `parseIntegralFromScientific`: no exponent bound of its own.
ORVANE_API Parser<platform::Integer> parseIntegralFromScientific(const platform::Decimal& d);
// `parseIntegralText`.
ORVANE_API Parser<platform::Integer> parseIntegralText(std::string_view name, const platform::Text& t);
// `naturalFromInteger`.
ORVANE_API Parser<platform::Natural> naturalFromInteger(const platform::Integer& i);

template <>
struct ORVANE_API FromJSON<platform::Integer> {
  static IResult<platform::Integer> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<platform::Integer> {
  static FromJSONKeyFunction<platform::Integer> fromJSONKey();
};
template <>
struct ORVANE_API FromJSON<platform::Natural> {
  static IResult<platform::Natural> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<platform::Natural> {
  static FromJSONKeyFunction<platform::Natural> fromJSONKey();
};
// Ratio of Integer: {"numerator":n,"denominator":d} or a Number.
template <>
struct ORVANE_API FromJSON<platform::Rational> {
  static IResult<platform::Rational> decode(const Value& v, const ParseContext& c);
};

// Fixed-point numbers: floor(d × resolution) units.
template <class Res>
struct FromJSON<platform::Fixed<Res>> {
  static IResult<platform::Fixed<Res>> decode(const Value& v, const ParseContext& c) {
    using R = platform::Fixed<Res>;
    return withBoundedScientific("Fixed", v, c, [](const platform::Decimal& d, const ParseContext&) {
      return IResult<R>::pure(R::fromUnits(*d.floorTimes(R::resolution(), maxBoundedExponent)));
    });
  }
};

namespace internal {
// "parsing Ratio failed, numerator or denominator out of range"
ORVANE_API std::string ratioRangeMessage();
}  // namespace internal

// Ratios of a bounded integral type: the object form with the element's
// decoder, or a Number. A numerator or denominator the element type cannot
// hold fails with a message instead of wrapping.
template <class T>
struct FromJSON<platform::Ratio<T>> {
  static IResult<platform::Ratio<T>> decode(const Value& v, const ParseContext& c) {
    using R = platform::Ratio<T>;
    if (const ValueMap* o = v.asObject()) {
      static const Key numerator("numerator"), denominator("denominator");
      IResult<T> n = fieldAt<T>(*o, numerator, c);
      if (n.isFailure()) return passFailure<R>(n);
      IResult<T> d = fieldAt<T>(*o, denominator, c);
      if (d.isFailure()) return passFailure<R>(d);
      if (*d.success() == T(0)) return failAt<R>(c, "Ratio denominator was 0");
      return make(*n.success(), *d.success(), c);
    }
    if (const auto d = v.asNumber()) {
      const std::int64_t e = d->base10Exponent();
      if (e > maxBoundedExponent || e < -maxBoundedExponent) return failAt<R>(c, internal::ratioExponentMessage(e));
      const platform::Rational q = *d->toRational(maxBoundedExponent);
      std::optional<T> n = q.numerator().template to<T>(), m = q.denominator().template to<T>();
      if (!n || !m) return failAt<R>(c, internal::ratioRangeMessage());
      return make(*n, *m, c);
    }
    return failAt<R>(c, contextMessage("Rational", typeMismatchMessage("Object", v)));
  }

 private:
  // The reduced ratio; its sign change can leave the type (min / -1).
  static IResult<platform::Ratio<T>> make(T n, T d, const ParseContext& c) {
    try {
      return IResult<platform::Ratio<T>>::pure(platform::Ratio<T>(n, d));
    } catch (const platform::Error&) {
      return failAt<platform::Ratio<T>>(c, internal::ratioRangeMessage());
    }
  }
};

// ---- texts, keys, characters, values, unit ---------------------------------------------------

template <>
struct ORVANE_API FromJSON<platform::Text> {
  static IResult<platform::Text> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<platform::Text> {
  static FromJSONKeyFunction<platform::Text> fromJSONKey();
};
// UTF-8 text.
template <>
struct ORVANE_API FromJSON<std::string> {
  static IResult<std::string> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<std::string> {
  static FromJSONKeyFunction<std::string> fromJSONKey();
};
template <>
struct ORVANE_API FromJSON<platform::LazyText> {
  static IResult<platform::LazyText> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<platform::LazyText> {
  static FromJSONKeyFunction<platform::LazyText> fromJSONKey();
};
template <>
struct ORVANE_API FromJSON<Key> {
  static IResult<Key> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<Key> {
  static FromJSONKeyFunction<Key> fromJSONKey();
};
template <>
struct ORVANE_API FromJSON<Value> {
  static IResult<Value> decode(const Value& v, const ParseContext&);
};

// `parseChar`: exactly one code point.
ORVANE_API Parser<char32_t> parseChar(const platform::Text& t);
namespace internal {
ORVANE_API IResult<char32_t> charFromText(const platform::Text& t, const ParseContext& c);
}
template <>
struct ORVANE_API FromJSON<char32_t> {
  static IResult<char32_t> decode(const Value& v, const ParseContext& c);
  // One String; any other value: "expected String, but encountered ...".
  static IResult<std::vector<char32_t>> decodeList(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<char32_t> {
  static FromJSONKeyFunction<char32_t> fromJSONKey();
  static FromJSONKeyFunction<std::vector<char32_t>> fromJSONKeyList();
};
// A list of characters as a standard string.
template <>
struct ORVANE_API FromJSON<std::u32string> {
  static IResult<std::u32string> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<std::u32string> {
  static FromJSONKeyFunction<std::u32string> fromJSONKey();
};

// The unit type: any value.
template <class U>
  requires std::is_same_v<U, std::nullptr_t> || std::is_same_v<U, std::monostate>
struct FromJSON<U> {
  static IResult<U> decode(const Value&, const ParseContext&) { return IResult<U>::pure(U{}); }
};

// ---- booleans, orderings, UUIDs, versions, Void ----------------------------------------------

template <>
struct ORVANE_API FromJSON<bool> {
  // A bare mismatch naming "Bool".
  static IResult<bool> decode(const Value& v, const ParseContext& c);
};
namespace internal {
ORVANE_API platform::Either<std::string, bool> boolFromKeyText(std::string_view t);
ORVANE_API platform::Either<std::string, std::strong_ordering> orderingFromText(std::string_view t);
ORVANE_API platform::Either<std::string, platform::UUID> uuidFromText(std::string_view t);
ORVANE_API platform::Either<std::string, platform::Version> versionFromText(std::string_view t);

// withText name over a reader of the text that fails with its own message.
template <class T, class R>
IResult<T> textWith(std::string_view name, const Value& v, const ParseContext& c, R reader) {
  const platform::Text* t = v.asString();
  if (!t) return failAt<T>(c, contextMessage(name, typeMismatchMessage("String", v)));
  platform::Either<std::string, T> r = reader(t->view());
  if (r.isLeft()) return failAt<T>(c, r.left());
  return IResult<T>::pure(std::move(r).right());
}
template <class T, class R>
FromJSONKeyFunction<T> keyWith(R reader) {
  return fromJSONKeyTextParser<T>([reader](const platform::Text& t) { return keyOutcome(reader(t.view())); });
}
}  // namespace internal

template <>
struct ORVANE_API FromJSONKey<bool> {
  static FromJSONKeyFunction<bool> fromJSONKey();
};
template <>
struct ORVANE_API FromJSON<std::strong_ordering> {
  static IResult<std::strong_ordering> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSON<platform::UUID> {
  static IResult<platform::UUID> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<platform::UUID> {
  static FromJSONKeyFunction<platform::UUID> fromJSONKey();
};
template <>
struct ORVANE_API FromJSON<platform::Version> {
  static IResult<platform::Version> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<platform::Version> {
  static FromJSONKeyFunction<platform::Version> fromJSONKey();
};
inline constexpr std::string_view cannotParseVoid = "Cannot parse Void";
template <>
struct ORVANE_API FromJSON<platform::Void> {
  static IResult<platform::Void> decode(const Value&, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSONKey<platform::Void> {
  static FromJSONKeyFunction<platform::Void> fromJSONKey();
};

// ---- calendar and clock types -------------------------------------------------------------

namespace internal {
// The whole text through the time parsers; "could not parse date: ..." otherwise.
ORVANE_API platform::Either<std::string, platform::Day> dayFromText(std::string_view t);
ORVANE_API platform::Either<std::string, platform::TimeOfDay> timeOfDayFromText(std::string_view t);
ORVANE_API platform::Either<std::string, platform::LocalTime> localTimeFromText(std::string_view t);
ORVANE_API platform::Either<std::string, platform::UTCTime> utcTimeFromText(std::string_view t);
ORVANE_API platform::Either<std::string, platform::ZonedTime> zonedTimeFromText(std::string_view t);
ORVANE_API platform::Either<std::string, platform::Month> monthFromText(std::string_view t);
ORVANE_API platform::Either<std::string, platform::Quarter> quarterFromText(std::string_view t);
ORVANE_API platform::Either<std::string, platform::DayOfWeek> dayOfWeekFromText(std::string_view t);
ORVANE_API platform::Either<std::string, platform::QuarterOfYear> quarterOfYearFromText(std::string_view t);

template <class T>
struct TimeText;
#define ORVANE_TIME_TEXT_(T, NAME, READER) \
  template <>                              \
  struct TimeText<T> {                     \
    static constexpr std::string_view name = NAME; \
    static constexpr auto reader = READER; \
  };
ORVANE_TIME_TEXT_(platform::Day, "Day", dayFromText)
ORVANE_TIME_TEXT_(platform::TimeOfDay, "TimeOfDay", timeOfDayFromText)
ORVANE_TIME_TEXT_(platform::LocalTime, "LocalTime", localTimeFromText)
ORVANE_TIME_TEXT_(platform::UTCTime, "UTCTime", utcTimeFromText)
ORVANE_TIME_TEXT_(platform::ZonedTime, "ZonedTime", zonedTimeFromText)
ORVANE_TIME_TEXT_(platform::Month, "Month", monthFromText)
ORVANE_TIME_TEXT_(platform::Quarter, "Quarter", quarterFromText)
ORVANE_TIME_TEXT_(platform::DayOfWeek, "DaysOfWeek", dayOfWeekFromText)
ORVANE_TIME_TEXT_(platform::QuarterOfYear, "QuarterOfYear", quarterOfYearFromText)
#undef ORVANE_TIME_TEXT_

template <class T>
concept TimeTextType = requires { TimeText<T>::name; };
}  // namespace internal

template <internal::TimeTextType T>
struct FromJSON<T> {
  static IResult<T> decode(const Value& v, const ParseContext& c) {
    return internal::textWith<T>(internal::TimeText<T>::name, v, c, internal::TimeText<T>::reader);
  }
};
template <internal::TimeTextType T>
struct FromJSONKey<T> {
  static FromJSONKeyFunction<T> fromJSONKey() { return internal::keyWith<T>(internal::TimeText<T>::reader); }
};

// System clock times of an integral count of ticks (std::chrono::sys_time,
// system_clock::time_point among them): UTCTime's text, both as a value
// and as a map key, rounded down to the tick (a leap second is the end of
// its day, as for POSIX seconds); a time past the count's range fails with
// "time " + printed text + " is out of the range of std::chrono::sys_time".
namespace internal {
template <class R>
concept ClockCount = platform::detail::IntegerLike<R>;
// The whole ticks of num/den seconds since 1970-01-01 00:00:00 UTC of the
// text, rounded toward negative infinity; UTCTime's failure texts.
ORVANE_API platform::Either<std::string, platform::Integer> sysTicksFromText(std::string_view t, std::intmax_t num,
                                                                            std::intmax_t den);
// The same into `ticks`, or false with the failure text in `failure`.
ORVANE_API bool sysTicksFromText(std::string_view t, std::intmax_t num, std::intmax_t den, platform::Integer& ticks,
                                 std::string& failure);
ORVANE_API std::string sysTimeRangeMessage(std::string_view t);

template <class Rep, class Period>
platform::Either<std::string, std::chrono::sys_time<std::chrono::duration<Rep, Period>>> sysTimeFromText(
    std::string_view t) {
  using D = std::chrono::duration<Rep, Period>;
  using T = std::chrono::sys_time<D>;
  platform::Integer n;
  std::string failure;
  if (!sysTicksFromText(t, Period::num, Period::den, n, failure)) return platform::Left(std::move(failure));
  const std::optional<Rep> ticks = n.template to<Rep>();
  if (!ticks) return platform::Left(sysTimeRangeMessage(t));
  return platform::Right(T(D(*ticks)));
}
}  // namespace internal

template <internal::ClockCount Rep, class Period>
struct FromJSON<std::chrono::sys_time<std::chrono::duration<Rep, Period>>> {
  using T = std::chrono::sys_time<std::chrono::duration<Rep, Period>>;
  static IResult<T> decode(const Value& v, const ParseContext& c) {
    return internal::textWith<T>("UTCTime", v, c, internal::sysTimeFromText<Rep, Period>);
  }
};
template <internal::ClockCount Rep, class Period>
struct FromJSONKey<std::chrono::sys_time<std::chrono::duration<Rep, Period>>> {
  using T = std::chrono::sys_time<std::chrono::duration<Rep, Period>>;
  static FromJSONKeyFunction<T> fromJSONKey() { return internal::keyWith<T>(internal::sysTimeFromText<Rep, Period>); }
};

// `parseDayOfWeek`, `parseQuarterOfYear`.
ORVANE_API Parser<platform::DayOfWeek> parseDayOfWeek(const platform::Text& t);
ORVANE_API Parser<platform::QuarterOfYear> parseQuarterOfYear(const platform::Text& t);

// ---- durations, calendar differences, .NET dates --------------------------------------------

namespace internal {
ORVANE_API IResult<platform::DiffTime> decodeDiffTime(const Value& v, const ParseContext& c);
ORVANE_API IResult<platform::NominalDiffTime> decodeNominalDiffTime(const Value& v, const ParseContext& c);
ORVANE_API IResult<platform::SystemTime> decodeSystemTime(const Value& v, const ParseContext& c);
ORVANE_API IResult<platform::CalendarDiffDays> decodeCalendarDiffDays(const Value& v, const ParseContext& c);
ORVANE_API IResult<platform::CalendarDiffTime> decodeCalendarDiffTime(const Value& v, const ParseContext& c);
ORVANE_API platform::Either<std::string, DotNetTime> dotNetTimeFromText(std::string_view t);
}  // namespace internal

template <>
struct ORVANE_API FromJSON<platform::DiffTime> {
  static IResult<platform::DiffTime> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSON<platform::NominalDiffTime> {
  static IResult<platform::NominalDiffTime> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSON<platform::SystemTime> {
  static IResult<platform::SystemTime> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSON<platform::CalendarDiffDays> {
  static IResult<platform::CalendarDiffDays> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSON<platform::CalendarDiffTime> {
  static IResult<platform::CalendarDiffTime> decode(const Value& v, const ParseContext& c);
};
template <>
struct ORVANE_API FromJSON<DotNetTime> {
  static IResult<DotNetTime> decode(const Value& v, const ParseContext& c);
};

// ---- pairs and lists ---------------------------------------------------------------------

namespace internal {
// "cannot unpack array of length " + n + " into a tuple of length 2"
ORVANE_API std::string pairLengthMessage(long long n);

template <class A, class B, class DA, class DB>
IResult<std::pair<A, B>> decodePairWith(const Value& v, const ParseContext& c, DA&& da, DB&& db) {
  using R = std::pair<A, B>;
  const ValueVector* a = v.asArray();
  if (!a) return failAt<R>(c, contextMessage("(a, b)", typeMismatchMessage("Array", v)));
  if (a->size() != 2) return failAt<R>(c, pairLengthMessage(a->size()));
  static const JSONPathElement first = JSONPathElement::Index(0), second = JSONPathElement::Index(1);
  IResult<A> x = entering(c, first, [&](const ParseContext& ci) { return da((*a)[0], ci); });
  if (x.isFailure()) return passFailure<R>(x);
  IResult<B> y = entering(c, second, [&](const ParseContext& ci) { return db((*a)[1], ci); });
  if (y.isFailure()) return passFailure<R>(y);
  return IResult<R>::pure(R(std::move(x).value(), std::move(y).value()));
}
}  // namespace internal

// `parsePairWith`.
template <class A, class B>
Parser<std::pair<A, B>> parsePairWith(Decoder<A> pa, Decoder<B> pb, const Value& v) {
  return Parser<std::pair<A, B>>::make([pa = std::move(pa), pb = std::move(pb), v](const ParseContext& c) {
    return internal::decodePairWith<A, B>(
        v, c, [&](const Value& x, const ParseContext& ci) { return pa(x).run(ci); },
        [&](const Value& x, const ParseContext& ci) { return pb(x).run(ci); });
  });
}

template <class A, class B>
struct FromJSON<std::pair<A, B>> {
  static IResult<std::pair<A, B>> decode(const Value& v, const ParseContext& c) {
    return internal::decodePairWith<A, B>(v, c, decodeAt<A>, decodeAt<B>);
  }
};
// `parsePairList` is the default list operation of pairs.
template <class A, class B>
Parser<std::vector<std::pair<A, B>>> parsePairList(const Value& v) {
  return parseJSONList<std::pair<A, B>>(v);
}
template <class A, class B>
struct FromJSONKey<std::pair<A, B>> {};

// A complex number is the pair of its parts, [real, imaginary], read with
// the pair's messages (std::complex is declared only: a unit that makes
// one includes <complex>).
template <class F>
  requires std::is_same_v<F, double> || std::is_same_v<F, float>
struct FromJSON<std::complex<F>> {
  static IResult<std::complex<F>> decode(const Value& v, const ParseContext& c) {
    IResult<std::pair<F, F>> p = internal::decodePairWith<F, F>(v, c, decodeAt<F>, decodeAt<F>);
    if (p.isFailure()) return passFailure<std::complex<F>>(p);
    const std::pair<F, F>& z = p.value();
    return IResult<std::complex<F>>::pure(std::complex<F>(z.first, z.second));
  }
};

// The pair as a container of its second component, and of both.
template <class A>
struct FromJSON1<platform::StdPairTag::With<A>> {
  template <class B>
  static Parser<std::pair<A, B>> liftParseJSON(const Decoder<B>& p, const ListDecoder<B>&, const Value& v) {
    return parsePairWith<A, B>(decoder<A>(), p, v);
  }
};
template <>
struct FromJSON2<platform::StdPairTag> {
  template <class A, class B>
  static Parser<std::pair<A, B>> liftParseJSON2(const Decoder<A>& p1, const ListDecoder<A>&, const Decoder<B>& p2,
                                                const ListDecoder<B>&, const Value& v) {
    return parsePairWith<A, B>(p1, p2, v);
  }
};

// Lists: the element type's list operation.
template <class A>
struct FromJSON<std::vector<A>> {
  // The library's own (a record field of this type is decoded by the
  // engine's list loop straight into the field).
  static constexpr bool libraryList = true;
  static IResult<std::vector<A>> decode(const Value& v, const ParseContext& c) { return decodeListAt<A>(v, c); }
  static IResult<std::vector<std::vector<A>>> decodeList(const Value& v, const ParseContext& c) {
    return decodeIndexedList<std::vector<A>>(v, c, decodeListAt<A>);
  }
};
template <>
struct FromJSON1<platform::StdVectorTag> {
  template <class A>
  static Parser<std::vector<A>> liftParseJSON(const Decoder<A>&, const ListDecoder<A>& pl, const Value& v) {
    return pl(v);
  }
  template <class A>
  static Parser<std::vector<std::vector<A>>> liftParseJSONList(const Decoder<A>&, const ListDecoder<A>& pl,
                                                               const Value& v) {
    return listParser<std::vector<A>>(pl, v);
  }
};
template <class A>
  requires HasFromJSONKey<A>
struct FromJSONKey<std::vector<A>> {
  static FromJSONKeyFunction<std::vector<A>> fromJSONKey() { return orvane::fromJSONKeyList<A>(); }
};

}  // namespace orvane
