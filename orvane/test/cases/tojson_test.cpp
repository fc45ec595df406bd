/*
 * Checks how C++ and platform values turn into JSON along two roads: written straight into a Sink
 * as bytes, or built as a Value first. Most checks pair an input with its exact text, using bytes
 * for the direct road, valueBytes for the road through a Value and both where the two must agree.
 * The local helpers keyBytes and keyText do the same for map keys, whose form can differ from that
 * of the same value elsewhere. Three small types specialise ToJSON with one operation each, to
 * show how the remaining ones are derived. The last two tests turn to output size and look at how
 * the bytes are cut into chunks.
 */
#include <Data/Orvane/Types/ToJSON.hpp>
#include <Data/Orvane/Time.hpp>

#include <platform/values/uuid.hpp>
#include <platform/values/version.hpp>

#include <gtest/gtest.h>

#include "../tojson_support.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace orvane;
using platform::Decimal;
using platform::Integer;
using platform::Sink;
using platform::Text;

namespace {

using tojson_support::both;
using tojson_support::bytes;
using tojson_support::valueBytes;

// A is named by the caller and picks the key writer, while X is only deduced from the argument.
// The result is the key as it stands in a document, quotes and escapes included: the text a" comes
// back as "a\"".
template <class A, class X>
std::string keyBytes(const X& x) {
  Sink s;
  toJSONKey<A>().write(s, x);
  return s.finishStrict().toString();
}
// Takes the key through toKey instead of a Sink, so the result has neither quotes nor escapes: the
// text a" comes back unchanged. Only keys with a text form can be asked for this way.
template <class A, class X>
std::string keyText(const X& x) {
  return std::string(toJSONKey<A>().toKey(x).toText().view());
}

// A variant with std::monostate, nested in another.
using V2 = std::variant<std::monostate, std::optional<int>>;

// A record whose construction from -1 throws (a variant's alternative
// left without a value).
struct Fragile {
  // The throw comes from inside construction, which is what leaves a variant valueless when
  // emplace has already destroyed the old alternative. Zero and positive numbers construct
  // normally.
  explicit Fragile(int x) : n(x) {
    if (x < 0) throw 1;
  }
  // Not trivially copyable, so the variant is not rebuilt from a copy.
  Fragile(const Fragile& o) : n(o.n) {}
  int n;
};
// Describing the field gives Fragile a JSON form, so that a variant holding it can be passed to
// toJSON and bytes at all.
PLATFORM_RECORD(Fragile, "ToJSONTest", n)

platform::Day ymd(long long y, int m, int d) { return platform::fromGregorianUnchecked(Integer(y), m, d); }
// Fills the fields without a range check, so tests can build hour 24, hour -1 or second 60.
// Seconds are given in picoseconds: 1500000000000 is 1.5 seconds.
platform::TimeOfDay tod(long long h, long long m, long long picos) {
  return platform::TimeOfDay{h, m, platform::Pico::fromPicoseconds(Integer(picos))};
}

}  // namespace

// The extremes of each width matter most here, since a conversion through a narrower or a signed
// type would change them.
TEST(ToJSONScalars, NumbersOnBothRoads) {
  EXPECT_EQ(bytes(true), "true");
  EXPECT_EQ(toJSON(false), Bool(false));
  EXPECT_EQ(bytes(std::int8_t{-128}), "-128");
  EXPECT_EQ(bytes(std::uint8_t{255}), "255");
  EXPECT_EQ(bytes(std::numeric_limits<long long>::min()), "-9223372036854775808");
  // This number is 2^64 - 1, which does not fit a signed 64-bit integer; a detour through long
  // long would print -1.
  EXPECT_EQ(bytes(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(*toJSON(std::numeric_limits<std::uint64_t>::max()).asNumber(),
            Decimal(Integer::fromString("18446744073709551615").value()));
  EXPECT_EQ(toJSON(1000), Number(Decimal(1000)));
  // Ten to the 30th is past any 64-bit type, so the digits must come from the big integer itself
  // and without an exponent.
  EXPECT_EQ(bytes(Integer::pow10(30)), "1" + std::string(30, '0'));
  EXPECT_EQ(bytes(platform::Natural(0)), "0");
  // A Decimal is a coefficient and a power of ten: 15 times 10^-1 is 1.5.
  EXPECT_EQ(bytes(Decimal(Integer(15), -1)), "1.5");
  // The coefficient is compared, not the number, because 1 times 10^2 would be equal in value.
  // Encoding must leave the 100 as it was given.
  EXPECT_EQ(*toJSON(Decimal(Integer(100), 0)).asNumber()->coefficient().toLongLong(), 100);
  // The C time count: a 64-bit number whose extreme takes all its digits,
  // and no map-key form.
  EXPECT_EQ(bytes(CTime{std::numeric_limits<std::int64_t>::min()}), "-9223372036854775808");
  EXPECT_EQ(toJSON(CTime{1000}), Number(Decimal(1000)));
  EXPECT_EQ(bytes(std::vector<CTime>{{-1}, {0}, {std::numeric_limits<std::int64_t>::max()}}),
            "[-1,0,9223372036854775807]");
  EXPECT_EQ(valueBytes(std::vector<CTime>{{7}}), "[7]");
  // Checked by the compiler, so giving CTime a key form later stops the build here instead of
  // failing a test at run time.
  static_assert(NoKeyForm<CTime>);
}

// The sign stays with the numerator, and the elements of the list keep the order numerator,
// denominator when written directly.
TEST(ToJSONScalars, BoundedRatios) {
  EXPECT_EQ(bytes(std::vector<platform::Ratio<int>>{platform::Ratio<int>(1, 2), platform::Ratio<int>(-3, 4)}),
            R"([{"numerator":1,"denominator":2},{"numerator":-3,"denominator":4}])");
}

// JSON has no literal for NaN or the infinities, so each needs a substitute: null for NaN and a
// signed string for an infinity.
TEST(ToJSONScalars, FloatsNaNInfinitiesAndZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(bytes(nan), "null");
  EXPECT_TRUE(toJSON(nan).isNull());
  EXPECT_EQ(bytes(inf), "\"+inf\"");
  EXPECT_EQ(toJSON(-inf), String("-inf"));
  EXPECT_EQ(bytes(-std::numeric_limits<float>::infinity()), "\"-inf\"");
  // Negative zero loses its sign on the way through a Value.
  EXPECT_EQ(valueBytes(-0.0), "0");
  EXPECT_EQ(bytes(std::vector<double>{1.5, nan}), "[1.5,null]");
  // The float's own digits, not those of its widening.
  EXPECT_EQ(*toJSON(0.1f).asNumber(), Decimal(Integer(1), -1));
  // A whole double is written as an integer, with no fraction and no exponent.
  EXPECT_EQ(valueBytes(100.0), "100");
  // A map key has to be text, so NaN gets a name here, although the same number as a value is
  // null.
  EXPECT_EQ(keyText<double>(nan), "NaN");
  EXPECT_EQ(keyText<double>(inf), "+inf");
  EXPECT_EQ(keyText<float>(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(keyText<double>(1.5), "1.5");
}

TEST(ToJSONScalars, RatiosAndDurations) {
  const platform::Rational half(Integer(1), Integer(2));
  EXPECT_EQ(bytes(half), R"({"numerator":1,"denominator":2})");
  // The two roads differ in member order. The direct writer puts the numerator first, while a
  // Value yields its members in key order, and "denominator" sorts before "numerator".
  EXPECT_EQ(valueBytes(half), R"({"denominator":2,"numerator":1})");
  // Picoseconds are scaled to seconds and trailing zeros dropped: 1500000000000 / 10^12 is 1.5.
  EXPECT_EQ(bytes(platform::NominalDiffTime::fromPicoseconds(Integer(1500000000000LL))), "1.5");
  EXPECT_EQ(bytes(platform::NominalDiffTime::fromSeconds(Integer(90))), "90");
  EXPECT_EQ(bytes(platform::DiffTime::fromPicoseconds(Integer(-250000000000LL))), "-0.25");
  // A single picosecond must survive exactly, as 1 times 10^-12. Going through a double could not
  // promise that for every duration.
  EXPECT_EQ(*toJSON(platform::DiffTime::fromPicoseconds(Integer(1))).asNumber(), Decimal(Integer(1), -12));
  EXPECT_EQ(bytes(platform::SystemTime{1, 500000000}), "1.5");
  // The nanosecond part may exceed one second and then carries over: 0 s + 1500000000 ns is 1.5.
  EXPECT_EQ(bytes(platform::SystemTime{0, 1500000000}), "1.5");
  // The two parts are added, not printed side by side: -1 s + 0.5 s is -0.5, not -1.5.
  EXPECT_EQ(bytes(platform::SystemTime{-1, 500000000}), "-0.5");
  EXPECT_EQ(bytes(platform::SystemTime{60, 0}), "60");
  const platform::CalendarDiffDays cd{Integer(14), Integer(-3)};
  EXPECT_EQ(bytes(cd), R"({"months":14,"days":-3})");
  EXPECT_EQ(valueBytes(cd), R"({"days":-3,"months":14})");
  const platform::CalendarDiffTime ct{Integer(0), platform::NominalDiffTime::fromPicoseconds(Integer(2500000000000LL))};
  EXPECT_EQ(bytes(ct), R"({"months":0,"time":2.5})");
  // Both roads give the same text here only because "months" also sorts before "time".
  EXPECT_EQ(valueBytes(ct), R"({"months":0,"time":2.5})");
}

TEST(ToJSONScalars, LiteralsOrderingsAndNames) {
  EXPECT_EQ(bytes(nullptr), "null");
  EXPECT_EQ(bytes(std::tuple<>()), "[]");
  // On its own std::monostate is an empty array, like the empty tuple. As an alternative of a
  // variant it is null instead, which the test of choices below checks.
  EXPECT_EQ(toJSON(std::monostate()), emptyArray());
  EXPECT_EQ(bytes(std::vector<std::tuple<>>(2)), "[[],[]]");
  EXPECT_EQ(bytes(std::strong_ordering::greater), "\"GT\"");
  EXPECT_EQ(toJSON(std::strong_ordering::less), String("LT"));
  EXPECT_EQ(bytes(platform::DayOfWeek::Wednesday), "\"wednesday\"");
  EXPECT_EQ(toJSON(platform::QuarterOfYear::Q4), String("q4"));
  EXPECT_EQ(bytes(std::vector<platform::QuarterOfYear>{platform::QuarterOfYear::Q1, platform::QuarterOfYear::Q2}),
            R"(["q1","q2"])");
  EXPECT_EQ(keyText<platform::DayOfWeek>(platform::DayOfWeek::Friday), "friday");
  EXPECT_EQ(keyBytes<bool>(true), "\"true\"");
  EXPECT_EQ(keyText<bool>(false), "false");
  // A list of bool has no text form as a key, although a single bool has one, so a map keyed by
  // such lists falls back to the value form.
  EXPECT_TRUE(toJSONKeyList<bool>().isValue());
  // Elements of std::vector<bool> are proxy objects rather than bool references, so this list
  // needs its elements read as bool before they are encoded.
  EXPECT_EQ(bytes(std::vector<bool>{true, false}), "[true,false]");
}

TEST(ToJSONScalars, TextsAndCharacters) {
  EXPECT_EQ(bytes(Text("a\"b\\\n")), R"("a\"b\\\n")");
  EXPECT_EQ(toJSON(std::string("x")), String("x"));
  EXPECT_EQ(bytes(std::string_view("")), "\"\"");
  // The cast keeps the argument a pointer. A bare literal would be deduced as a character array,
  // which is the separate case below.
  EXPECT_EQ(bytes(static_cast<const char*>("hi")), "\"hi\"");
  // A character array is its text up to the first NUL, or all of it.
  EXPECT_EQ(both("lit"), "\"lit\"");
  // With no NUL to stop at, reading has to end at the array's bound of 2; going on would read past
  // the object.
  const char unterminated[2] = {'a', 'b'};
  EXPECT_EQ(both(unterminated), "\"ab\"");
  EXPECT_EQ(both(std::u32string_view(U"h\u00e9")), "\"h\xc3\xa9\"");
  // Bytes that are not UTF-8 never reach the output unchanged.
  EXPECT_EQ(bytes(std::string("a\xff")), "\"a\xef\xbf\xbd\"");
  // The chunk boundary must leave no trace: one pair of quotes around the joined text.
  EXPECT_EQ(bytes(platform::LazyText::fromChunks({Text("ab"), Text("cd")})), "\"abcd\"");
  EXPECT_EQ(toJSON(platform::LazyText::fromChunks({Text("ab"), Text("cd")})), String("abcd"));
  EXPECT_EQ(bytes(Key("k")), "\"k\"");
  EXPECT_EQ(bytes(U'"'), R"("\"")");
  // 0xD800 is a surrogate and not a character that UTF-8 can hold, so U+FFFD (bytes EF BF BD)
  // takes its place.
  EXPECT_EQ(toJSON(char32_t(0xD800)), String(Text("\xef\xbf\xbd")));
  // A list of characters is a string and not an array of one-character strings, because the
  // element type decides the form of its lists. The empty list follows the same rule and is ""
  // instead of [].
  EXPECT_EQ(bytes(std::vector<char32_t>{U'a', U'b', U'c'}), "\"abc\"");
  EXPECT_EQ(toJSON(std::vector<char32_t>{}), String(""));
  EXPECT_EQ(bytes(std::u32string(U"h\u00e9")), "\"h\xc3\xa9\"");
  // Since a list of characters is a string, it can serve as a text key, unlike the list of bool
  // above.
  EXPECT_TRUE(toJSONKeyList<char32_t>().isText());
  EXPECT_EQ(std::string(toJSONKeyList<char32_t>().toKey({U'a', U'b'}).toText().view()), "ab");
  const auto u = *platform::UUID::fromString("123e4567-e89b-12d3-a456-426614174000");
  EXPECT_EQ(bytes(u), "\"123e4567-e89b-12d3-a456-426614174000\"");
  EXPECT_EQ(keyText<platform::UUID>(u), "123e4567-e89b-12d3-a456-426614174000");
  EXPECT_EQ(bytes(platform::Version{{1, 2, 3}, {"beta"}}), "\"1.2.3-beta\"");
  EXPECT_EQ(keyText<Text>(Text("a\"")), "a\"");
  // Same key on the two paths: toKey above leaves the quote raw, and writing to the Sink adds the
  // escape and the outer quotes.
  EXPECT_EQ(keyBytes<Text>(Text("a\"")), R"("a\"")");
}

TEST(ToJSONTime, DatesAndClockTimes) {
  EXPECT_EQ(bytes(ymd(2024, 5, 17)), "\"2024-05-17\"");
  // Years are padded to four digits. The sign goes before the padding (-5 gives -0005), and a
  // longer year such as 12345 keeps all its digits.
  EXPECT_EQ(toJSON(ymd(5, 1, 1)), String("0005-01-01"));
  EXPECT_EQ(keyText<platform::Day>(ymd(-5, 1, 1)), "-0005-01-01");
  EXPECT_EQ(keyText<platform::Day>(ymd(12345, 1, 1)), "12345-01-01");
  EXPECT_EQ(bytes(*platform::fromYearMonthValid(Integer(2024), 5)), "\"2024-05\"");
  EXPECT_EQ(bytes(tod(7, 8, 1500000000000LL)), "\"07:08:01.5\"");
  // 60000000000000 picoseconds are 60 seconds, the leap second. It is written as 60 and does not
  // roll over to the next minute.
  EXPECT_EQ(toJSON(tod(23, 59, 60000000000000LL)), String("23:59:60"));
  // The smallest step needs all twelve decimals, while 1.5 above shows that trailing zeros are
  // left out.
  EXPECT_EQ(bytes(tod(0, 0, 1)), "\"00:00:00.000000000001\"");
  EXPECT_EQ(bytes(tod(24, 0, 0)), "\"24:00:00\"");
  const platform::LocalTime lt{ymd(2024, 3, 5), tod(7, 8, 1500000000000LL)};
  EXPECT_EQ(bytes(lt), "\"2024-03-05T07:08:01.5\"");
  // The offset is in minutes: 330 is 5 hours 30 minutes, hence +05:30. An offset of 0 is written
  // as Z, and neither the zone's name nor its flag reaches the output.
  const platform::ZonedTime z1{lt, platform::TimeZone{330, false, "IST"}};
  const platform::ZonedTime z2{platform::LocalTime{ymd(2024, 3, 5), tod(8, 0, 0)}, platform::TimeZone{0, true, "x"}};
  EXPECT_EQ(bytes(std::vector<platform::ZonedTime>{z1, z2}),
            R"(["2024-03-05T07:08:01.5+05:30","2024-03-05T08:00:00Z"])");
  EXPECT_EQ(keyText<platform::ZonedTime>(z1), "2024-03-05T07:08:01.5+05:30");
  // The time of day is a plain count of seconds from midnight: 50400 + 420 + 9 is 50829, which
  // must split back into 14:07:09.
  const platform::UTCTime t{ymd(2024, 3, 5), platform::DiffTime::fromSeconds(Integer(14 * 3600 + 7 * 60 + 9))};
  EXPECT_EQ(toJSON(t), String("2024-03-05T14:07:09Z"));
  EXPECT_EQ(valueBytes(t), bytes(t));
  // A list of times has no text form as a key, even though a single time has one.
  EXPECT_TRUE(toJSONKeyList<platform::UTCTime>().isValue());
}

TEST(ToJSONTime, SystemClockTimesAreTheirUTCTimes) {
  using namespace std::chrono;
  // Results are collected as text first, so clocks of different duration types, a key and a map
  // can share one table.
  struct Row {
    std::string got;
    const char* want;
  };
  // Instants before 1970 must round toward the earlier day: -1 ms is 23:59:59.999 on 31 December
  // 1969. The row with ~0ULL holds 2^64 - 1 seconds, which a signed 64-bit count would turn into
  // -1. The map row comes out in time order, since std::map sorts its keys, and its keys are the
  // same text as the times themselves.
  const std::vector<Row> rows{
      {both(system_clock::time_point(nanoseconds(1700000000123456789LL))), "\"2023-11-14T22:13:20.123456789Z\""},
      {both(sys_seconds(seconds(0))), "\"1970-01-01T00:00:00Z\""},
      {both(sys_seconds(seconds(-1))), "\"1969-12-31T23:59:59Z\""},
      {both(sys_time<milliseconds>(milliseconds(-1))), "\"1969-12-31T23:59:59.999Z\""},
      {both(sys_days(days(19723))), "\"2024-01-01T00:00:00Z\""},
      // Ticks of a third of a second: the picoseconds rounded down.
      {both(sys_time<duration<long long, std::ratio<1, 3>>>(duration<long long, std::ratio<1, 3>>(1))),
       "\"1970-01-01T00:00:00.333333333333Z\""},
      {both(sys_time<duration<unsigned long long>>(duration<unsigned long long>(~0ULL))),
       "\"584554051223-11-09T07:00:15Z\""},
      {both(std::vector<sys_seconds>{sys_seconds(seconds(60))}), "[\"1970-01-01T00:01:00Z\"]"},
      {keyText<sys_seconds>(sys_seconds(seconds(86399))), "1970-01-01T23:59:59Z"},
      {both(std::map<sys_seconds, int>{{sys_seconds(seconds(60)), 1}, {sys_seconds(seconds(0)), 2}}),
       R"({"1970-01-01T00:00:00Z":2,"1970-01-01T00:01:00Z":1})"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST(ToJSONTime, OutOfRangeFieldsStayInsideTheString) {
  // Negative and three-digit fields are written with their sign and digits,
  // never as bytes that end or break the JSON string.
  for (const platform::TimeOfDay& t : {tod(-1, 0, 0), tod(100, -5, 0), tod(0, 0, -1000000000000LL)}) {
    const std::string b = bytes(t);
    // An assertion that ends the test, because front, back and the length b.size() - 2 below all
    // need at least the two quotes.
    ASSERT_GE(b.size(), 2u);
    EXPECT_EQ(b.front(), '"');
    EXPECT_EQ(b.back(), '"');
    // A list of allowed characters is stricter than looking for quotes: a digit computed from a
    // negative or too large field would land on some other byte and show up here.
    for (char c : b.substr(1, b.size() - 2)) EXPECT_TRUE((c >= '0' && c <= '9') || c == ':' || c == '-' || c == '.') << b;
  }
  // An offset of -100000 minutes is 1666 hours 40 minutes behind, far more than two digits of
  // hours can hold.
  const platform::ZonedTime z{platform::LocalTime{ymd(2024, 1, 1), tod(0, 0, 0)}, platform::TimeZone{-100000, false, ""}};
  // The search starts after the opening quote, so the next quote it finds must be the closing one
  // at the very end.
  EXPECT_EQ(bytes(z).find('"', 1), bytes(z).size() - 1);
}

TEST(ToJSONTime, DotNetDates) {
  const platform::Day epoch = ymd(1970, 1, 1);
  // Counts whole days from 1970-01-01 and adds a time within that day, so an instant before the
  // epoch is a negative day with a positive time.
  auto at = [&](long long days, long long picos) {
    return DotNetTime{platform::UTCTime{platform::addDays(Integer(days), epoch),
                                        platform::DiffTime::fromPicoseconds(Integer(picos))}};
  };
  EXPECT_EQ(bytes(at(0, 1000000000000LL)), "\"/Date(1000)/\"");
  // 999.9 ms is cut to 999, not rounded up to 1000. The text is the whole seconds followed by
  // three digits of milliseconds, here 0 and 999.
  EXPECT_EQ(bytes(at(0, 999900000000LL)), "\"/Date(0999)/\"");
  // The instant lies 0.9 s before the epoch. Its seconds rounded down are -1, with 100 ms left
  // over, and the two are written one after the other.
  EXPECT_EQ(toJSON(at(-1, 86400LL * 1000000000000LL - 900000000000LL)), String("/Date(-1100)/"));
}

TEST(ToJSONStructures, PairsOptionalsChoices) {
  EXPECT_EQ(bytes(std::pair<int, bool>(1, true)), "[1,true]");
  EXPECT_EQ(toJSON(std::pair<int, std::string>(1, "x")), Array({Number(1), String("x")}));
  EXPECT_EQ(bytes(std::vector<std::pair<int, bool>>{{1, true}, {2, false}}), "[[1,true],[2,false]]");
  EXPECT_EQ(bytes(std::pair<std::pair<int, int>, std::pair<int, int>>({1, 2}, {3, 4})), "[[1,2],[3,4]]");
  // A pair as a map key uses the value form, so a map keyed by pairs is an array of pairs.
  EXPECT_TRUE((toJSONKey<std::pair<int, int>>().isValue()));

  EXPECT_EQ(bytes(std::optional<int>(5)), "5");
  EXPECT_EQ(bytes(std::optional<int>()), "null");
  // The outer optional holds a value here, and that value is an empty optional. The output is the
  // same null as for an empty outer one, so the two cannot be told apart afterwards.
  EXPECT_EQ(bytes(std::optional<std::optional<int>>(std::optional<int>())), "null");
  EXPECT_EQ(bytes(std::vector<std::optional<int>>{1, std::nullopt, 2}), "[1,null,2]");
  // Wrapping the characters in optionals takes away their string form: the list is an array again,
  // with a place for the null.
  EXPECT_EQ(bytes(std::vector<std::optional<char32_t>>{U'a', std::nullopt}), R"(["a",null])");
  EXPECT_EQ(bytes(platform::First<Text>{Text("t")}), "\"t\"");
  EXPECT_EQ(toJSON(platform::Last<int>{}), Null());

  using E = platform::Either<int, std::string>;
  EXPECT_EQ(bytes(E::makeLeft(1)), R"({"Left":1})");
  EXPECT_EQ(bytes(E::makeRight("x")), R"({"Right":"x"})");
  EXPECT_EQ(toJSON(E::makeRight("x")), object({{"Right", String("x")}}));
  using EE = platform::Either<platform::Either<int, int>, int>;
  EXPECT_EQ(bytes(EE::makeLeft(platform::Either<int, int>::makeRight(2))), R"({"Left":{"Right":2}})");

  using T = platform::These<int, bool>;
  EXPECT_EQ(bytes(T::makeThis(1)), R"({"This":1})");
  EXPECT_EQ(bytes(T::makeThese(1, true)), R"({"This":1,"That":true})");
  // "That" sorts before "This", so the road through a Value reverses the order of the direct one.
  EXPECT_EQ(valueBytes(T::makeThese(1, true)), R"({"That":true,"This":1})");
  EXPECT_EQ(bytes(std::vector<T>{T::makeThis(1), T::makeThat(false)}), R"([{"This":1},{"That":false}])");
  EXPECT_EQ(bytes(std::vector<T>{}), "[]");
  EXPECT_EQ(toJSON(std::vector<T>{}), emptyArray());

  // A variant is its alternative's own form; std::monostate there is null.
  using V = std::variant<long long, std::string, std::vector<V2>>;
  EXPECT_EQ(both(V(5LL)), "5");
  EXPECT_EQ(both(V("x")), "\"x\"");
  EXPECT_EQ(both(V(std::vector<V2>{V2(), V2(std::optional<int>(2)), V2(std::optional<int>())})), "[null,2,null]");
  EXPECT_EQ(both(std::vector<std::variant<bool, E>>{true, E::makeLeft(1)}), R"([true,{"Left":1}])");
  // A variant key takes the value form even when it holds a string, so the map becomes an array of
  // pairs. std::variant orders by alternative index first, which puts 1 before "a".
  EXPECT_EQ(both(std::map<V, int>{{V(1LL), 2}, {V("a"), 3}}), R"([[1,2],["a",3]])");
  // A variant left without a value by an exception cannot be written.
  std::variant<long long, Fragile> empty;
  try {
    // emplace destroys the held number before it constructs Fragile, so the exception leaves
    // nothing to go back to.
    empty.emplace<1>(-1);
  } catch (int) {
  }
  // The checks below mean something only in this state, so the test stops here if the variant
  // still holds a value.
  ASSERT_TRUE(empty.valueless_by_exception());
  EXPECT_THROW(toJSON(empty), CallError);
  EXPECT_THROW(bytes(empty), CallError);
}

// Lifting replaces the encoder of the type parameter alone. The given encoders answer null, so
// each result shows which parts went through them and which used their own.
TEST(ToJSONStructures, LiftedOperationsUseTheGivenEncoders) {
  auto nullV = [](const int&) { return Null(); };
  auto nullE = [](Sink& s, const int&) { builder::null_(s); };
  // Throwing makes any call to the list encoder fail the test, since none of these forms has a
  // list of the parameter to write.
  auto neverV = [](const auto&) -> Value { throw std::logic_error("list encoder called"); };
  auto neverE = [](Sink&, const auto&) { throw std::logic_error("list encoder called"); };
  using T = platform::These<int, int>;
  using TheseOver = platform::Tag<T>;
  // The 1 belongs to the fixed first parameter and keeps its own encoder, so it stays a number. On
  // the other side, That(1) below, it comes out as null.
  EXPECT_EQ(liftToJSON<TheseOver>(nullV, neverV, T::makeThis(1)), object({{"This", Number(1)}}));
  Sink s;
  liftToEncoding<TheseOver>(s, nullE, neverE, T::makeThat(1));
  EXPECT_EQ(s.finishStrict().toString(), R"({"That":null})");
  EXPECT_EQ(liftToJSON<platform::StdPairTag::With<int>>(nullV, neverV, std::pair<int, int>(1, 2)), Array({Number(1), Null()}));
  EXPECT_EQ(liftToJSON<platform::StdOptionalTag>(nullV, neverV, std::optional<int>(3)), Null());
  EXPECT_EQ(toJSON2(std::pair<int, std::string>(1, "a")), Array({Number(1), String("a")}));
  // The list of optionals is encoded element by element, so the list encoder for int stays unused.
  // The {} is an empty optional and becomes null.
  EXPECT_EQ(liftToJSONList<platform::StdOptionalTag>(ToJSONFn<int>{}, neverV, std::vector<std::optional<int>>{1, {}}),
            Array({Number(1), Null()}));
}

TEST(ToJSONStructures, ListsAndValues) {
  EXPECT_EQ(bytes(std::vector<int>{}), "[]");
  EXPECT_EQ(bytes(std::vector<int>{7}), "[7]");
  EXPECT_EQ(bytes(std::vector<int>{1, -2, 3}), "[1,-2,3]");
  EXPECT_EQ(toJSON(std::vector<int>{}), emptyArray());
  const int xs[] = {4, 5};
  EXPECT_EQ(bytes(std::span<const int>(xs)), "[4,5]");
  const Value v = object({{"b", Number(1)}, {"a", Array({Null()})}});
  // Inserted as b, a and written as a, b: an object keeps its members in key order.
  EXPECT_EQ(bytes(v), R"({"a":[null],"b":1})");
  EXPECT_EQ(toJSON(v), v);
  // std::int8_t is a character type in C++, yet the list must be one of numbers and not a string.
  EXPECT_EQ(bytes(std::vector<std::int8_t>{-128, 127}), "[-128,127]");
  // Even with no elements to look at, the element type decides: a run of characters is an empty
  // string, a run of numbers an empty array.
  EXPECT_EQ(foldable(std::vector<char32_t>{}).toBytes().toString(), "\"\"");
  EXPECT_EQ(foldable(std::vector<int>{}).toBytes().toString(), "[]");
}

namespace {
// A type that gives only toJSON, one that gives only the direct writer and
// one that gives only an Encoding.
struct OnlyValue {};
struct OnlySink {};
struct OnlyEncoding {};
}  // namespace
// These specialisations must stand before the first use of each type's encoder; C++ does not allow
// one to follow an instantiation it would have replaced.
template <>
struct orvane::ToJSON<OnlyValue> {
  static Value toJSON(const OnlyValue&) { return Null(); }
};
template <>
struct orvane::ToJSON<OnlySink> {
  // Appends finished JSON text and not numbers, so any Value made from this type has to be derived
  // from those bytes.
  static void toEncoding(Sink& s, const OnlySink&) { s.append(std::string_view("[1,2]")); }
};
template <>
struct orvane::ToJSON<OnlyEncoding> {
  static Encoding toEncoding(const OnlyEncoding&) { return encoding::int_(3); }
};

TEST(ToJSONClass, EachOperationDefaultsFromTheOthers) {
  EXPECT_EQ(bytes(OnlyValue{}), "null");
  EXPECT_EQ(bytes(OnlySink{}), "[1,2]");
  EXPECT_EQ(toEncoding(OnlySink{}).toBytes().toString(), "[1,2]");
  // With only a writer given, the Value has to come from what it writes: the text [1,2] turns into
  // an array of two numbers.
  EXPECT_EQ(toJSON(OnlySink{}), Array({Number(1), Number(2)}));
  EXPECT_EQ(bytes(OnlyEncoding{}), "3");
  EXPECT_EQ(toJSON(OnlyEncoding{}), Number(3));
  EXPECT_EQ(bytes(std::vector<OnlyValue>(2)), "[null,null]");
  // The default key writer is the JSON value: maps keyed by it are arrays of pairs.
  EXPECT_TRUE(toJSONKey<OnlyEncoding>().isValue());
  EXPECT_EQ(toJSONKey<OnlyEncoding>().toValue(OnlyEncoding{}), Number(3));
}

TEST(ToJSONClass, FromStringOnBothRoads) {
  // The template argument alone picks the road: the same empty text becomes a Value here and an
  // Encoding below.
  EXPECT_EQ(fromString<Value>(U""), String(""));
  EXPECT_EQ(fromString<Encoding>(U"").toBytes().toString(), "\"\"");
  EXPECT_EQ(fromString<Value>(std::u32string(1, char32_t(0xD800))), String(Text("\xef\xbf\xbd")));
}

TEST(ToJSONKeys, KeyWriters) {
  // Builds a text key out of a writer of encoded bytes: toKey runs the writer and takes off the
  // quotes around its output.
  auto w = [](Sink& s, const int&) { s.append(std::string_view("\"2024-05-17\"")); };
  EXPECT_EQ(std::string(toJSONKeyTextEnc<int>(w).toKey(0).toText().view()), "2024-05-17");
  // The writer puts out four quotes and the key is empty, so every quote at either end goes, not
  // just one pair.
  auto quotes = [](Sink& s, const int&) { s.append(std::string_view("\"\"\"\"")); };
  EXPECT_EQ(std::string(toJSONKeyTextEnc<int>(quotes).toKey(0).toText().view()), "");
  // The written bytes are "a\"" with its quotes. Both quotes at the end are dropped and the
  // backslash stays, which shows that escapes are not decoded.
  auto esc = [](Sink& s, const int&) { s.append(std::string_view("\"a\\\"\"")); };
  EXPECT_EQ(std::string(toJSONKeyTextEnc<int>(esc).toKey(0).toText().view()), "a\\");
  auto digits = [](Sink& s, const int&) { s.append(std::string_view("12")); };
  EXPECT_EQ(std::string(toJSONKeyTextEnc<int>(digits).toKey(0).toText().view()), "12");
  // Each byte becomes one character: C3 A9 gives U+00C3 and U+00A9, not the single character those
  // bytes spell in UTF-8. Such a writer should therefore keep to ASCII.
  auto latin = [](Sink& s, const int&) { s.append(std::string_view("\xc3\xa9")); };
  EXPECT_EQ(toJSONKeyTextEnc<int>(latin).toKey(0).toText(), Text::pack(U"\u00c3\u00a9"));

  const auto& k = toJSONKey<int>();
  EXPECT_TRUE(k.isText());
  EXPECT_EQ(keyText<std::int64_t>(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  // Adapts the int key writer to strings by mapping each string to its length first. The text form
  // carries over, so "abc" becomes the key 3.
  auto viaLen = contramapToJSONKeyFunction<std::string>([](const std::string& s) { return int(s.size()); }, k);
  EXPECT_TRUE(viaLen.isText());
  EXPECT_EQ(std::string(viaLen.toKey("abc").toText().view()), "3");
  // Pair keys use the value form, so the condition holds and the value writer for int is chosen.
  // Contramapping must keep that form too, not turn it into text.
  auto asValue = contramapToJSONKeyFunction<std::string>([](const std::string& s) { return int(s.size()); },
                                                         toJSONKey<std::pair<int, int>>().isValue()
                                                             ? ToJSONKeyFunction<int>::ToJSONKeyValue(
                                                                   ToJSONFn<int>{}, ToEncodingFn<int>{})
                                                             : k);
  EXPECT_TRUE(asValue.isValue());
  EXPECT_EQ(asValue.toValue("ab"), Number(2));
  // The argument is ignored: whatever string comes in, the key is 7.
  EXPECT_EQ(std::string(replaceToJSONKeyFunction<std::string>(7, k).toKey("x").toText().view()), "7");
  EXPECT_EQ(keyBytes<platform::Integer>(Integer::pow10(20) * Integer(-1)), "\"-1" + std::string(20, '0') + "\"");
}

TEST(ToJSONMembers, KeyValueIntoEachCollection) {
  // The argument type picks the result: a Series becomes an Encoding and a PairSeq a Value. With
  // no members both are an empty object.
  EXPECT_EQ(fromPairs(Series()).toBytes().toString(), "{}");
  EXPECT_EQ(fromPairs(PairSeq{}), Object(ValueMap()));
  EXPECT_EQ(fromPairs(kv("a", 1) + kv("b", std::vector<bool>{true})).toBytes().toString(), R"({"a":1,"b":[true]})");
  EXPECT_EQ(fromPairs(Series(kv("q\"", 1))).toBytes().toString(), R"({"q\"":1})");
  // A repeated key: both members in bytes, the last one in a value.
  EXPECT_EQ(fromPairs(kv("a", 1) + kv("a", 2)).toBytes().toString(), R"({"a":1,"a":2})");
  EXPECT_EQ(fromPairs(pair("a", Number(1)) + pair("a", Number(2))), object({{"a", Number(2)}}));
  EXPECT_EQ(object({kv("x", "s"), kv("y", 2.5)}), object({{"x", String("s")}, {"y", Number(Decimal(Integer(25), -1))}}));
  // kv takes its form from the target type, so the same call that made a Series above fills a
  // ValueMap here.
  ValueMap m = kv("k", true);
  EXPECT_EQ(Object(m), object({{"k", Bool(true)}}));
  EXPECT_EQ(fromPairs(pair("a", encoding::int_(1))).toBytes().toString(), R"({"a":1})");
}

// Outputs of one type small and large, growing and shrinking from one call
// to the next (each call starts from the size the last one left): the same
// bytes on both roads, a lazy output up to 64 KiB in one chunk.
TEST(ToJSONStructures, OutputsOfEverySizeOnBothRoads) {
  // The order of the sizes matters, since a call may depend on what the previous one left behind:
  // large after small must grow, and 3 after 30000 must not carry anything over.
  for (const int n : {0, 1, 300, 900, 2000, 30000, 3, 12000, 800, 30000}) {
    std::vector<int> xs(static_cast<std::size_t>(n));
    std::string expect = "[";
    for (int i = 0; i < n; ++i) {
      xs[static_cast<std::size_t>(i)] = i * 7;
      if (i > 0) expect += ',';
      expect += std::to_string(i * 7);
    }
    expect += "]";
    const platform::Bytes strict = encodeStrict(xs);
    const platform::LazyBytes lazy = encode(xs);
    EXPECT_EQ(strict.charView(), expect) << n;
    EXPECT_EQ(lazy.toStrict().charView(), expect) << n;
    // Division rounded up. "[]" has 2 bytes and needs 1 chunk; 30000 numbers take 194126 bytes and
    // need 3.
    EXPECT_EQ(lazy.chunks().size(), (expect.size() + 65535) / 65536) << n;
  }
}

// A large value reaches a consumer chunk by chunk while it is written: the
// first chunk arrives when a small part of the output exists, and every
// chunk is a bounded piece. encode and encodeStrict give the same bytes, the
// lazy ones in chunks of at most 64 KiB cut from one buffer.
TEST(ToJSONStructures, LargeOutputStreamsToAConsumer) {
  std::vector<std::map<std::string, double>> xs;
  for (int i = 0; i < 100000; ++i) xs.push_back({{"a", i / 8.0}, {"bb", -i * 1.5}});
  std::uint64_t writtenAtFirst = 0;
  std::size_t chunks = 0, largest = 0;
  // The callback has to ask the Sink for its size, but it is created before the Sink is complete.
  // The pointer bridges that gap and must be set before the first write.
  Sink* sink = nullptr;
  Sink s(Sink::Options{4080, 65536, 8160}, [&](const platform::Bytes& b) {
    // The post-increment makes the condition true for the first chunk only, so this records how
    // much had been written when output first reached the consumer.
    if (chunks++ == 0) writtenAtFirst = sink->size();
    largest = std::max(largest, b.size());
  });
  sink = &s;
  toEncoding(s, xs);
  s.finishChunks();
  const platform::Bytes whole = encodeStrict(xs);
  EXPECT_GT(whole.size(), 2000000u);
  // Under 70000 of more than 2000000 bytes: the consumer is served while most of the output does
  // not exist yet.
  EXPECT_LT(writtenAtFirst, 70000u);
  // Follows from the two bounds around it: more than 2000000 bytes in pieces of at most 65536 need
  // at least 31 of them.
  EXPECT_GT(chunks, 30u);
  EXPECT_LE(largest, 65536u);
  const platform::LazyBytes lazy = encode(xs);
  std::size_t lazyLargest = 0, lazyChunks = 0;
  lazy.forEachChunk([&](const platform::Bytes& c) {
    lazyLargest = std::max(lazyLargest, c.size());
    ++lazyChunks;
  });
  EXPECT_EQ(lazy.toStrict(), whole);
  EXPECT_LE(lazyLargest, 65536u);
  // The fewest chunks that can hold the output, so all but the last must be full.
  EXPECT_EQ(lazyChunks, (whole.size() + 65535) / 65536);
}
