#pragma once
// ToJSON and ToJSONKey of the standard and platform types: booleans,
// integers of every width, floating and decimal numbers, texts, characters,
// keys, times and dates (std::chrono::sys_time as UTCTime), durations,
// UUIDs, versions, pairs, complex numbers (the pair [real, imaginary]),
// optional values, std::variant (the held alternative's own form,
// std::monostate there null), the two-way choice (platform::Either,
// "Left"/"Right"), the one-or-both value (platform::These, "This"/"That"),
// vectors and spans, and Value.

#include <Data/Orvane/Types/Internal/CTime.hpp>
#include <Data/Orvane/Types/ToJSON/Class.hpp>

#include <platform/detail/stdcomplexfwd.hpp>
#include <platform/time/chronofwd.hpp>
#include <platform/numeric/decimal.hpp>
#include <platform/values/either.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/numeric/natural.hpp>
#include <platform/numeric/ratio.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/time/timefwd.hpp>
#include <platform/core/tags.hpp>
#include <platform/text/utf8.hpp>

#include <iterator>

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Declared only: <platform/numeric/fixed.hpp> names a Pico of its own, which clashes
// with the clock types' Pico of <platform/time/timeofday.hpp>. UUID, Version,
// the calendar and clock types (<platform/time/timefwd.hpp>) and DotNetTime
// are declared only too: their instances are compiled into the library or
// are templates over them, and a unit that makes or reads one includes its
// header (<Data/Orvane/Time.hpp> for DotNetTime with the time types).
namespace platform {
template <class Res>
class Fixed;
class UUID;     // only declared here: include <platform/uuid.hpp>
struct Version;  // only declared here: include <platform/version.hpp>
}  // namespace platform
namespace orvane {
struct DotNetTime;  // only declared here: include <Data/Orvane/Time.hpp>
}  // namespace orvane

namespace orvane {

namespace internal {

// Value forms shared by the instances (compiled into the library).
ORVANE_API Value realFloatToJSON(double x);
ORVANE_API Value realFloatToJSON(float x);
ORVANE_API const Value& orderingValue(std::strong_ordering o);
ORVANE_API void writeOrdering(platform::Sink& s, std::strong_ordering o);
ORVANE_API const Value& dayOfWeekValue(platform::DayOfWeek d);
ORVANE_API void writeDayOfWeek(platform::Sink& s, platform::DayOfWeek d);
ORVANE_API const Value& quarterOfYearValue(platform::QuarterOfYear q);
ORVANE_API void writeQuarterOfYear(platform::Sink& s, platform::QuarterOfYear q);
// "/Date(" whole seconds since 1970 (rounded down), the first three digits
// of the fraction, ")/".
ORVANE_API std::string dotNetTime(const platform::UTCTime& t);
// Exact decimals: picoseconds / 10^12 and seconds + nanoseconds / 10^9.
ORVANE_API platform::Decimal picosecondsDecimal(const platform::Integer& ps);
ORVANE_API platform::Decimal systemTimeDecimal(const platform::SystemTime& t);
// The exact decimal of a ratio; throws CallError when it does not end.
ORVANE_API platform::Decimal exactDecimal(const platform::Rational& r);
// The keys "Left", "Right", "This", "That", "numerator", "denominator",
// "months", "days", "time", "InL", "InR", each made once.
ORVANE_API const Key& fixedKey(std::string_view name);
// The key writer of the boolean ("true" / "false").
ORVANE_API const ToJSONKeyFunction<bool>& boolKey();
// Writes `"key":` (the key escaped).
inline void memberName(platform::Sink& s, const Key& k) {
  builder::text(s, k.toText());
  s.put(':');
}

template <class T>
concept CharacterType = std::same_as<T, char> || std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
                        std::same_as<T, char16_t> || std::same_as<T, char32_t>;
template <class T>
concept IntegerType = std::integral<T> && !std::same_as<T, bool> && !CharacterType<T>;

template <IntegerType T>
void writeInteger(platform::Sink& s, const T& x) {
  if constexpr (std::is_signed_v<T>)
    builder::int64Dec(s, static_cast<std::int64_t>(x));
  else
    builder::word64Dec(s, static_cast<std::uint64_t>(x));
}

// Writes W's form of x between double quotes: a JSON string of characters
// that need no escape (the digits of a number, a date or a time).
template <class A, void (*W)(platform::Sink&, const A&)>
void quoted(platform::Sink& s, const A& x) {
  s.put('"');
  W(s, x);
  s.put('"');
}

// A type written as a quoted W form, as a value and as a key.
template <class A, void (*W)(platform::Sink&, const A&)>
struct QuotedText {
  static Value toJSON(const A& x) { return writerToStringValue(quoted<A, W>, x); }
  static void toEncoding(platform::Sink& s, const A& x) { quoted<A, W>(s, x); }
};
template <class A, void (*W)(platform::Sink&, const A&)>
struct QuotedTextKey {
  static ToJSONKeyFunction<A> toJSONKey() { return toJSONKeyTextEnc<A>(quoted<A, W>); }
};

}  // namespace internal

// ---- literals and numbers ----------------------------------------------------------

template <>
struct ToJSON<bool> {
  static Value toJSON(bool b) { return Bool(b); }
  static void toEncoding(platform::Sink& s, bool b) { builder::bool_(s, b); }
};
template <>
struct ORVANE_API ToJSONKey<bool> {
  static ToJSONKeyFunction<bool> toJSONKey();
};

template <class T>
  requires internal::IntegerType<T>
struct ToJSON<T> {
  static Value toJSON(T x) { return Number(platform::Decimal(x)); }
  static void toEncoding(platform::Sink& s, T x) { internal::writeInteger(s, x); }
};
template <class T>
  requires internal::IntegerType<T>
struct ToJSONKey<T> {
  static ToJSONKeyFunction<T> toJSONKey() {
    return toJSONKeyTextEnc<T>(internal::quoted<T, internal::writeInteger<T>>);
  }
};

// The C calendar-time count: a 64-bit number; it has no map-key form.
template <>
struct ToJSON<CTime> {
  static Value toJSON(const CTime& x) { return Number(platform::Decimal(x.value)); }
  static void toEncoding(platform::Sink& s, const CTime& x) { builder::int64Dec(s, x.value); }
};
template <>
struct ToJSONKey<CTime> {
  using NoKeyForm = void;
};

template <>
struct ToJSON<platform::Integer> {
  static Value toJSON(const platform::Integer& x) { return Number(platform::Decimal(x)); }
  static void toEncoding(platform::Sink& s, const platform::Integer& x) { builder::integerDec(s, x); }
};
template <>
struct ORVANE_API ToJSONKey<platform::Integer> {
  static ToJSONKeyFunction<platform::Integer> toJSONKey();
};
template <>
struct ToJSON<platform::Natural> {
  static Value toJSON(const platform::Natural& x) { return Number(platform::Decimal(x.toInteger())); }
  static void toEncoding(platform::Sink& s, const platform::Natural& x) { builder::integerDec(s, x.toInteger()); }
};
template <>
struct ORVANE_API ToJSONKey<platform::Natural> {
  static ToJSONKeyFunction<platform::Natural> toJSONKey();
};

template <>
struct ToJSON<platform::Decimal> {
  static Value toJSON(const platform::Decimal& x) { return Number(x); }
  static void toEncoding(platform::Sink& s, const platform::Decimal& x) { builder::scientific(s, x); }
};
template <>
struct ORVANE_API ToJSONKey<platform::Decimal> {
  static ToJSONKeyFunction<platform::Decimal> toJSONKey();
};

// A ratio: {"numerator":n,"denominator":d} (the numerator first in bytes).
template <>
struct ORVANE_API ToJSON<platform::Rational> {
  static Value toJSON(const platform::Rational& r);
  static void toEncoding(platform::Sink& s, const platform::Rational& r);
};

// A ratio of a bounded integer type: its two components by their own
// implementation.
template <class T>
struct ToJSON<platform::Ratio<T>> {
  static Value toJSON(const platform::Ratio<T>& r) {
    return object({{internal::fixedKey("numerator"), orvane::toJSON(r.numerator())},
                   {internal::fixedKey("denominator"), orvane::toJSON(r.denominator())}});
  }
  static void toEncoding(platform::Sink& s, const platform::Ratio<T>& r) {
    s.put('{');
    internal::memberName(s, internal::fixedKey("numerator"));
    orvane::toEncoding(s, r.numerator());
    s.put(',');
    internal::memberName(s, internal::fixedKey("denominator"));
    orvane::toEncoding(s, r.denominator());
    s.put('}');
  }
};

// A fixed-point number: its exact decimal (CallError when the decimal does
// not end, which needs a resolution with a prime factor other than 2 and 5).
template <class Res>
struct ToJSON<platform::Fixed<Res>> {
  static platform::Decimal decimal(const platform::Fixed<Res>& x) {
    return internal::exactDecimal(platform::Rational(x.units(), platform::Integer(Res::value)));
  }
  static Value toJSON(const platform::Fixed<Res>& x) { return Number(decimal(x)); }
  static void toEncoding(platform::Sink& s, const platform::Fixed<Res>& x) { builder::scientific(s, decimal(x)); }
};
template <class Res>
struct ToJSONKey<platform::Fixed<Res>> {
  static ToJSONKeyFunction<platform::Fixed<Res>> toJSONKey() {
    return toJSONKeyTextEnc<platform::Fixed<Res>>([](platform::Sink& s, const platform::Fixed<Res>& x) {
      internal::quoted<platform::Decimal, builder::scientific>(s, ToJSON<platform::Fixed<Res>>::decimal(x));
    });
  }
};

template <class F>
  requires(std::same_as<F, double> || std::same_as<F, float>)
struct ToJSON<F> {
  static Value toJSON(F x) { return internal::realFloatToJSON(x); }
  static void toEncoding(platform::Sink& s, F x) {
    if constexpr (std::is_same_v<F, double>)
      encoding::writeDouble(s, x);
    else
      encoding::writeFloat(s, x);
  }
  // A contiguous list (std::vector, std::array, a span) in one call of the
  // run writer, which writes the elements and their commas in one
  // reservation per 64; any other range element by element. The bytes
  // are the same.
  template <class Range>
  static void toEncodingList(platform::Sink& s, const Range& xs) {
    if constexpr (requires {
                    { std::ranges::data(xs) } -> std::same_as<const F*>;
                    { std::ranges::size(xs) } -> std::convertible_to<std::size_t>;
                  }) {
      if constexpr (std::is_same_v<F, double>)
        encoding::writeDoubles(s, std::ranges::data(xs), static_cast<std::size_t>(std::ranges::size(xs)));
      else
        encoding::writeFloats(s, std::ranges::data(xs), static_cast<std::size_t>(std::ranges::size(xs)));
    } else {
      listEncoding(s, ToEncodingFn<F>{}, xs);
    }
  }
};
template <class F>
  requires(std::same_as<F, double> || std::same_as<F, float>)
struct ToJSONKey<F> {
  static ToJSONKeyFunction<F> toJSONKey() {
    return toJSONKeyTextEnc<F>([](platform::Sink& s, F x) {
      if constexpr (std::is_same_v<F, double>)
        encoding::doubleText(x).run(s);
      else
        encoding::floatText(x).run(s);
    });
  }
};

// The null pointer is JSON null; the unit (std::monostate, platform::Unit,
// and the empty tuple) the empty array.
template <>
struct ToJSON<std::nullptr_t> {
  static Value toJSON(std::nullptr_t) { return Null(); }
  static void toEncoding(platform::Sink& s, std::nullptr_t) { builder::null_(s); }
};
namespace internal {
template <class U>
struct UnitJSON {
  static Value toJSON(const U&) { return emptyArray(); }
  static void toEncoding(platform::Sink& s, const U&) { builder::emptyArray_(s); }
};
}  // namespace internal
template <>
struct ToJSON<std::tuple<>> : internal::UnitJSON<std::tuple<>> {};
template <>
struct ToJSON<std::monostate> : internal::UnitJSON<std::monostate> {};

// An ordering is "LT", "EQ" or "GT".
template <>
struct ToJSON<std::strong_ordering> {
  static Value toJSON(std::strong_ordering o) { return internal::orderingValue(o); }
  static void toEncoding(platform::Sink& s, std::strong_ordering o) { internal::writeOrdering(s, o); }
};

template <>
struct ToJSON<platform::DayOfWeek> {
  static Value toJSON(platform::DayOfWeek d) { return internal::dayOfWeekValue(d); }
  static void toEncoding(platform::Sink& s, platform::DayOfWeek d) { internal::writeDayOfWeek(s, d); }
};
template <>
struct ORVANE_API ToJSONKey<platform::DayOfWeek> {
  static ToJSONKeyFunction<platform::DayOfWeek> toJSONKey();
};
template <>
struct ToJSON<platform::QuarterOfYear> {
  static Value toJSON(platform::QuarterOfYear q) { return internal::quarterOfYearValue(q); }
  static void toEncoding(platform::Sink& s, platform::QuarterOfYear q) { internal::writeQuarterOfYear(s, q); }
};
template <>
struct ORVANE_API ToJSONKey<platform::QuarterOfYear> {
  static ToJSONKeyFunction<platform::QuarterOfYear> toJSONKey();
};

// ---- texts and characters --------------------------------------------------------------

// Texts of every kind are JSON strings and object keys. Bytes of a
// std::string that are not UTF-8 become U+FFFD, so the output is always
// valid UTF-8.
template <>
struct ToJSON<platform::Text> {
  static Value toJSON(const platform::Text& t) { return String(t); }
  static void toEncoding(platform::Sink& s, const platform::Text& t) { builder::text(s, t); }
};
template <>
struct ORVANE_API ToJSONKey<platform::Text> {
  static ToJSONKeyFunction<platform::Text> toJSONKey();
};
template <>
struct ToJSON<platform::LazyText> {
  static Value toJSON(const platform::LazyText& t) { return String(t.toStrict()); }
  static void toEncoding(platform::Sink& s, const platform::LazyText& t) { encoding::lazyText(t).run(s); }
};
template <>
struct ORVANE_API ToJSONKey<platform::LazyText> {
  static ToJSONKeyFunction<platform::LazyText> toJSONKey();
};
template <>
struct ToJSON<Key> {
  static Value toJSON(const Key& k) { return String(k.toText()); }
  static void toEncoding(platform::Sink& s, const Key& k) { builder::text(s, k.toText()); }
};
template <>
struct ORVANE_API ToJSONKey<Key> {
  static ToJSONKeyFunction<Key> toJSONKey();
};

namespace internal {
template <class S>
struct StringLike {
  static Value toJSON(const S& x) { return String(platform::Text(std::string_view(x))); }
  static void toEncoding(platform::Sink& s, const S& x) {
    const std::string_view v(x);
    builder::textBytesLenient(s, {reinterpret_cast<const std::uint8_t*>(v.data()), v.size()});
  }
};
template <class S>
struct StringLikeKey {
  static ToJSONKeyFunction<S> toJSONKey() {
    return ToJSONKeyFunction<S>::ToJSONKeyText(
        [](const S& x) { return Key(platform::Text(std::string_view(x))); },
        [](platform::Sink& s, const S& x) { StringLike<S>::toEncoding(s, x); });
  }
};
}  // namespace internal

template <>
struct ToJSON<std::string> : internal::StringLike<std::string> {};
template <>
struct ToJSON<std::string_view> : internal::StringLike<std::string_view> {};
template <>
struct ToJSON<const char*> : internal::StringLike<const char*> {};
// A character array (a string literal) is the text before its first NUL.
template <std::size_t N>
struct ToJSON<char[N]> {
  static std::string_view view(const char (&x)[N]) {
    std::size_t n = 0;
    while (n < N && x[n] != '\0') ++n;
    return {x, n};
  }
  static Value toJSON(const char (&x)[N]) { return ToJSON<std::string_view>::toJSON(view(x)); }
  static void toEncoding(platform::Sink& s, const char (&x)[N]) { ToJSON<std::string_view>::toEncoding(s, view(x)); }
};
template <>
struct ToJSONKey<std::string> : internal::StringLikeKey<std::string> {};
template <>
struct ToJSONKey<std::string_view> : internal::StringLikeKey<std::string_view> {};

// A character is a one-character string, a list of characters one string.
template <>
struct ToJSON<char32_t> {
  ORVANE_API static Value toJSON(char32_t c);
  ORVANE_API static void toEncoding(platform::Sink& s, char32_t c);
  template <class Range>
  static Value toJSONList(const Range& cs) {
    return String(platform::Text::packRange(cs));
  }
  template <class Range>
  static void toEncodingList(platform::Sink& s, const Range& cs) {
    builder::string(s, cs);
  }
};
template <>
struct ORVANE_API ToJSONKey<char32_t> {
  static ToJSONKeyFunction<char32_t> toJSONKey();
  static ToJSONKeyFunction<std::vector<char32_t>> toJSONKeyList();
};
template <>
struct ORVANE_API ToJSON<std::u32string> {
  static Value toJSON(const std::u32string& cs);
  static void toEncoding(platform::Sink& s, const std::u32string& cs);
};
template <>
struct ORVANE_API ToJSONKey<std::u32string> {
  static ToJSONKeyFunction<std::u32string> toJSONKey();
};
template <>
struct ORVANE_API ToJSON<std::u32string_view> {
  static Value toJSON(std::u32string_view cs);
  static void toEncoding(platform::Sink& s, std::u32string_view cs);
};

template <>
struct ORVANE_API ToJSON<platform::UUID> {
  static Value toJSON(const platform::UUID& u);
  static void toEncoding(platform::Sink& s, const platform::UUID& u);
};
template <>
struct ORVANE_API ToJSONKey<platform::UUID> {
  static ToJSONKeyFunction<platform::UUID> toJSONKey();
};
template <>
struct ORVANE_API ToJSON<platform::Version> {
  static Value toJSON(const platform::Version& v);
  static void toEncoding(platform::Sink& s, const platform::Version& v);
};
template <>
struct ORVANE_API ToJSONKey<platform::Version> {
  static ToJSONKeyFunction<platform::Version> toJSONKey();
};

// ---- dates and times -------------------------------------------------------------------------

template <>
struct ToJSON<platform::Day> : internal::QuotedText<platform::Day, builder::day> {};
template <>
struct ToJSONKey<platform::Day> : internal::QuotedTextKey<platform::Day, builder::day> {};
template <>
struct ToJSON<platform::Month> : internal::QuotedText<platform::Month, builder::month> {};
template <>
struct ToJSONKey<platform::Month> : internal::QuotedTextKey<platform::Month, builder::month> {};
template <>
struct ToJSON<platform::Quarter> : internal::QuotedText<platform::Quarter, builder::quarter> {};
template <>
struct ToJSONKey<platform::Quarter> : internal::QuotedTextKey<platform::Quarter, builder::quarter> {};
template <>
struct ToJSON<platform::TimeOfDay> : internal::QuotedText<platform::TimeOfDay, builder::timeOfDay> {};
template <>
struct ToJSONKey<platform::TimeOfDay> : internal::QuotedTextKey<platform::TimeOfDay, builder::timeOfDay> {};
template <>
struct ToJSON<platform::LocalTime> : internal::QuotedText<platform::LocalTime, builder::localTime> {};
template <>
struct ToJSONKey<platform::LocalTime> : internal::QuotedTextKey<platform::LocalTime, builder::localTime> {};
template <>
struct ToJSON<platform::ZonedTime> : internal::QuotedText<platform::ZonedTime, builder::zonedTime> {};
template <>
struct ToJSONKey<platform::ZonedTime> : internal::QuotedTextKey<platform::ZonedTime, builder::zonedTime> {};
template <>
struct ToJSON<platform::UTCTime> : internal::QuotedText<platform::UTCTime, builder::utcTime> {};
template <>
struct ToJSONKey<platform::UTCTime> : internal::QuotedTextKey<platform::UTCTime, builder::utcTime> {};

// System clock times of an integral count (std::chrono::sys_time,
// system_clock::time_point among them): the UTC time they stand for, in
// UTCTime's form, as a value and as a map key.
namespace internal {
// Writes ticks of num/den seconds since 1970-01-01 00:00:00 UTC as a UTC
// time (a fraction of a picosecond rounded down).
ORVANE_API void sysTicks(platform::Sink& s, const platform::Integer& ticks, std::intmax_t num, std::intmax_t den);
template <class Rep, class Period>
void sysTime(platform::Sink& s, const std::chrono::sys_time<std::chrono::duration<Rep, Period>>& t) {
  sysTicks(s, platform::Integer(t.time_since_epoch().count()), Period::num, Period::den);
}
}  // namespace internal
template <class Rep, class Period>
  requires platform::detail::IntegerLike<Rep>
struct ToJSON<std::chrono::sys_time<std::chrono::duration<Rep, Period>>>
    : internal::QuotedText<std::chrono::sys_time<std::chrono::duration<Rep, Period>>,
                           internal::sysTime<Rep, Period>> {};
template <class Rep, class Period>
  requires platform::detail::IntegerLike<Rep>
struct ToJSONKey<std::chrono::sys_time<std::chrono::duration<Rep, Period>>>
    : internal::QuotedTextKey<std::chrono::sys_time<std::chrono::duration<Rep, Period>>,
                              internal::sysTime<Rep, Period>> {};

template <>
struct ORVANE_API ToJSON<DotNetTime> {
  static Value toJSON(const DotNetTime& d);
  static void toEncoding(platform::Sink& s, const DotNetTime& d);
};

template <class Tag>
struct ToJSON<platform::detail::PicoSpan<Tag>> {
  static Value toJSON(const platform::detail::PicoSpan<Tag>& d) {
    return Number(internal::picosecondsDecimal(d.picoseconds()));
  }
  static void toEncoding(platform::Sink& s, const platform::detail::PicoSpan<Tag>& d) {
    builder::scientific(s, internal::picosecondsDecimal(d.picoseconds()));
  }
};
template <>
struct ToJSON<platform::SystemTime> {
  static Value toJSON(const platform::SystemTime& t) { return Number(internal::systemTimeDecimal(t)); }
  static void toEncoding(platform::Sink& s, const platform::SystemTime& t) {
    builder::scientific(s, internal::systemTimeDecimal(t));
  }
};
// Calendar differences: {"months":m,"days":d} and {"months":m,"time":t},
// months first in bytes.
template <>
struct ORVANE_API ToJSON<platform::CalendarDiffDays> {
  static Value toJSON(const platform::CalendarDiffDays& c);
  static void toEncoding(platform::Sink& s, const platform::CalendarDiffDays& c);
};
template <>
struct ORVANE_API ToJSON<platform::CalendarDiffTime> {
  static Value toJSON(const platform::CalendarDiffTime& c);
  static void toEncoding(platform::Sink& s, const platform::CalendarDiffTime& c);
};

// ---- Value -----------------------------------------------------------------------------------

template <>
struct ToJSON<Value> {
  static Value toJSON(const Value& v) { return v; }
  static void toEncoding(platform::Sink& s, const Value& v) { builder::encodeToBuilder(s, v); }
};

// ---- lists ------------------------------------------------------------------------------------

// A vector or a span is a list: written by the element type's list form.
template <class T>
struct ToJSON<std::vector<T>> {
  // The element type whose entry writes each element (the engine's lists,
  // ToJSON/Generic.hpp).
  using EngineElements = T;
  static Value toJSON(const std::vector<T>& xs) { return toJSONList<T>(xs); }
  static void toEncoding(platform::Sink& s, const std::vector<T>& xs) { toEncodingList<T>(s, xs); }
};
template <class T>
struct ToJSONKey<std::vector<T>> {
  static ToJSONKeyFunction<std::vector<T>> toJSONKey() { return toJSONKeyList<T>(); }
};
template <class T, std::size_t N>
struct ToJSON<std::span<T, N>> {
  using E = std::remove_cv_t<T>;
  static Value toJSON(std::span<T, N> xs) { return toJSONList<E>(xs); }
  static void toEncoding(platform::Sink& s, std::span<T, N> xs) { toEncodingList<E>(s, xs); }
};
template <>
struct ToJSON1<platform::StdVectorTag> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E&, const EL& fl, const std::vector<A>& xs) {
    return fl(xs);
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E&, const EL& fl, const std::vector<A>& xs) {
    fl(s, xs);
  }
};

// ---- pairs: two-element arrays ----------------------------------------------------------------

// "[", f(a), ",", g(b), "]".
template <class FA, class FB, class A, class B>
void encodePairWith(platform::Sink& s, const FA& f, const FB& g, const A& a, const B& b) {
  s.put('[');
  f(s, a);
  s.put(',');
  g(s, b);
  s.put(']');
}
namespace internal {
// The Array [a, b].
ORVANE_API Value pairValue(Value a, Value b);
}  // namespace internal

template <>
struct ToJSON2<platform::StdPairTag> {
  template <class E1, class L1, class E2, class L2, class A, class B>
  static Value liftToJSON2(const E1& f, const L1&, const E2& g, const L2&, const std::pair<A, B>& p) {
    return internal::pairValue(f(p.first), g(p.second));
  }
  template <class E1, class L1, class E2, class L2, class A, class B>
  static void liftToEncoding2(platform::Sink& s, const E1& f, const L1&, const E2& g, const L2&,
                              const std::pair<A, B>& p) {
    encodePairWith(s, f, g, p.first, p.second);
  }
};
template <class A0>
struct ToJSON1<platform::StdPairTag::With<A0>> {
  template <class E, class EL, class B>
  static Value liftToJSON(const E& g, const EL&, const std::pair<A0, B>& p) {
    return internal::pairValue(orvane::toJSON(p.first), g(p.second));
  }
  template <class E, class EL, class B>
  static void liftToEncoding(platform::Sink& s, const E& g, const EL&, const std::pair<A0, B>& p) {
    encodePairWith(s, ToEncodingFn<A0>{}, g, p.first, p.second);
  }
};
template <class A, class B>
struct ToJSON<std::pair<A, B>> {
  static Value toJSON(const std::pair<A, B>& p) { return toJSON2(p); }
  static void toEncoding(platform::Sink& s, const std::pair<A, B>& p) { toEncoding2(s, p); }
};
template <class X, class Y>
struct Lifted2<std::pair<X, Y>> {
  using F = platform::StdPairTag;
  using A = X;
  using B = Y;
};

// A complex number as the pair of its parts: [real, imaginary]
// (std::complex is declared only: a unit that makes one includes <complex>).
template <class F>
  requires(std::same_as<F, double> || std::same_as<F, float>)
struct ToJSON<std::complex<F>> {
  static Value toJSON(const std::complex<F>& z) {
    return internal::pairValue(orvane::toJSON(z.real()), orvane::toJSON(z.imag()));
  }
  static void toEncoding(platform::Sink& s, const std::complex<F>& z) {
    encodePairWith(s, ToEncodingFn<F>{}, ToEncodingFn<F>{}, z.real(), z.imag());
  }
};

// ---- optional values: null or the content -----------------------------------------------------

template <>
struct ToJSON1<platform::StdOptionalTag> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL&, const std::optional<A>& x) {
    return x ? Value(f(*x)) : Null();
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const std::optional<A>& x) {
    if (x)
      f(s, *x);
    else
      builder::null_(s);
  }
};
template <class A>
struct ToJSON<std::optional<A>> {
  static Value toJSON(const std::optional<A>& x) { return x ? orvane::toJSON(*x) : Null(); }
  static void toEncoding(platform::Sink& s, const std::optional<A>& x) {
    if (x)
      orvane::toEncoding(s, *x);
    else
      builder::null_(s);
  }
};

// ---- std::variant: the held alternative as it is written alone -----------------------------------

// A std::monostate alternative (the variant holding nothing) is null. A
// described sum (PLATFORM_SUM over a std::variant) keeps its generic form.
namespace internal {
// CallError: a variant left without a value by an exception.
[[noreturn]] ORVANE_API void valuelessVariant();
struct AlternativeJSON {
  Value operator()(const std::monostate&) const { return Null(); }
  template <class A>
  Value operator()(const A& x) const {
    return orvane::toJSON(x);
  }
};
struct AlternativeEncoding {
  platform::Sink& s;
  void operator()(const std::monostate&) const { builder::null_(s); }
  template <class A>
  void operator()(const A& x) const {
    orvane::toEncoding(s, x);
  }
};
}  // namespace internal
template <class... Ts>
  requires(!platform::Described<std::variant<Ts...>>)
struct ToJSON<std::variant<Ts...>> {
  static Value toJSON(const std::variant<Ts...>& v) {
    if (v.valueless_by_exception()) internal::valuelessVariant();
    return std::visit(internal::AlternativeJSON{}, v);
  }
  static void toEncoding(platform::Sink& s, const std::variant<Ts...>& v) {
    if (v.valueless_by_exception()) internal::valuelessVariant();
    std::visit(internal::AlternativeEncoding{s}, v);
  }
};

// The first-present and last-present wrappers are written as the optional
// value they hold.
template <class A>
struct ToJSON<platform::First<A>> {
  static Value toJSON(const platform::First<A>& x) { return orvane::toJSON(x.getFirst); }
  static void toEncoding(platform::Sink& s, const platform::First<A>& x) { orvane::toEncoding(s, x.getFirst); }
};
template <class A>
struct ToJSON<platform::Last<A>> {
  static Value toJSON(const platform::Last<A>& x) { return orvane::toJSON(x.getLast); }
  static void toEncoding(platform::Sink& s, const platform::Last<A>& x) { orvane::toEncoding(s, x.getLast); }
};

// ---- two-way choice: {"Left":a} or {"Right":b} -------------------------------------------------

namespace internal {
template <class W, class X>
void oneMember(platform::Sink& s, std::string_view key, const W& w, const X& x) {
  s.put('{');
  memberName(s, fixedKey(key));
  w(s, x);
  s.put('}');
}
ORVANE_API Value oneMemberValue(std::string_view key, Value v);
}  // namespace internal

template <>
struct ToJSON2<platform::EitherTag> {
  template <class E1, class L1, class E2, class L2, class A, class B>
  static Value liftToJSON2(const E1& f, const L1&, const E2& g, const L2&, const platform::Either<A, B>& x) {
    if (x.isLeft()) return internal::oneMemberValue("Left", f(x.left()));
    return internal::oneMemberValue("Right", g(x.right()));
  }
  template <class E1, class L1, class E2, class L2, class A, class B>
  static void liftToEncoding2(platform::Sink& s, const E1& f, const L1&, const E2& g, const L2&,
                              const platform::Either<A, B>& x) {
    if (x.isLeft())
      internal::oneMember(s, "Left", f, x.left());
    else
      internal::oneMember(s, "Right", g, x.right());
  }
};
template <class A0>
struct ToJSON1<platform::EitherTag::With<A0>> {
  template <class E, class EL, class B>
  static Value liftToJSON(const E& g, const EL& gl, const platform::Either<A0, B>& x) {
    return ToJSON2<platform::EitherTag>::liftToJSON2(ToJSONFn<A0>{}, ToJSONListFn<A0>{}, g, gl, x);
  }
  template <class E, class EL, class B>
  static void liftToEncoding(platform::Sink& s, const E& g, const EL& gl, const platform::Either<A0, B>& x) {
    ToJSON2<platform::EitherTag>::liftToEncoding2(s, ToEncodingFn<A0>{}, ToEncodingListFn<A0>{}, g, gl, x);
  }
};
template <class A, class B>
struct ToJSON<platform::Either<A, B>> {
  static Value toJSON(const platform::Either<A, B>& x) { return toJSON2(x); }
  static void toEncoding(platform::Sink& s, const platform::Either<A, B>& x) { toEncoding2(s, x); }
};
template <class X, class Y>
struct Lifted2<platform::Either<X, Y>> {
  using F = platform::EitherTag;
  using A = X;
  using B = Y;
};

// ---- one or both: {"This":a}, {"That":b} or {"This":a,"That":b} -----------------------------------

namespace internal {
// The one-or-both form of x (anything with hasThis, hasThat, thisValue and
// thatValue): the first side by p under "This", the second by q under
// "That"; the bytes of both write "This" first.
template <class T, class P, class Q>
Value oneOrBothValue(const T& x, const P& p, const Q& q) {
  if (!x.hasThat()) return oneMemberValue("This", p(x.thisValue()));
  if (!x.hasThis()) return oneMemberValue("That", q(x.thatValue()));
  return object({{fixedKey("This"), p(x.thisValue())}, {fixedKey("That"), q(x.thatValue())}});
}
template <class T, class P, class Q>
void oneOrBothEncoding(platform::Sink& s, const T& x, const P& p, const Q& q) {
  if (!x.hasThat()) {
    oneMember(s, "This", p, x.thisValue());
  } else if (!x.hasThis()) {
    oneMember(s, "That", q, x.thatValue());
  } else {
    s.put('{');
    memberName(s, fixedKey("This"));
    p(s, x.thisValue());
    s.put(',');
    memberName(s, fixedKey("That"));
    q(s, x.thatValue());
    s.put('}');
  }
}
}  // namespace internal

// The tag of the one-or-both value of two parameters; over its second
// parameter it is TemplateTag<These, A> (its TagOf).
struct TheseTag {
  template <class A, class B>
  using apply2 = platform::These<A, B>;
  template <class A>
  using With = platform::TemplateTag<platform::These, A>;
};
template <>
struct ToJSON2<TheseTag> {
  template <class E1, class L1, class E2, class L2, class A, class B>
  static Value liftToJSON2(const E1& f, const L1&, const E2& g, const L2&, const platform::These<A, B>& x) {
    return internal::oneOrBothValue(x, f, g);
  }
  template <class E1, class L1, class E2, class L2, class A, class B>
  static void liftToEncoding2(platform::Sink& s, const E1& f, const L1&, const E2& g, const L2&,
                              const platform::These<A, B>& x) {
    internal::oneOrBothEncoding(s, x, f, g);
  }
};
template <class A0>
struct ToJSON1<platform::TemplateTag<platform::These, A0>> {
  template <class E, class EL, class B>
  static Value liftToJSON(const E& g, const EL& gl, const platform::These<A0, B>& x) {
    return ToJSON2<TheseTag>::liftToJSON2(ToJSONFn<A0>{}, ToJSONListFn<A0>{}, g, gl, x);
  }
  template <class E, class EL, class B>
  static void liftToEncoding(platform::Sink& s, const E& g, const EL& gl, const platform::These<A0, B>& x) {
    ToJSON2<TheseTag>::liftToEncoding2(s, ToEncodingFn<A0>{}, ToEncodingListFn<A0>{}, g, gl, x);
  }
};
template <class A, class B>
struct ToJSON<platform::These<A, B>> {
  static Value toJSON(const platform::These<A, B>& x) { return toJSON2(x); }
  static void toEncoding(platform::Sink& s, const platform::These<A, B>& x) { toEncoding2(s, x); }
};
template <class X, class Y>
struct Lifted2<platform::These<X, Y>> {
  using F = TheseTag;
  using A = X;
  using B = Y;
};

}  // namespace orvane
