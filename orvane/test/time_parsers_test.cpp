/*
 * Runs the date, clock and zone parsers over tables of inputs and compares each outcome as one
 * line of text. describe turns a result into that line through the describeValue overload for its
 * type, and check compares it for the whole input and for split feeds. Random inputs have no table
 * of answers, so there the one-piece run is the reference for the byte-by-byte run. The last test
 * uses very long digit runs and compares selected fields directly. An empty feed marks the end of
 * input throughout.
 */
#include <Data/Microlex/Time.hpp>

#include <platform/time/calendar.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/text/parser.hpp>
#include <platform/forms/show.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ml = orvane::microlex;
namespace P = platform::parser;
using platform::Integer;

namespace {

// Values are described in a form that shows every field a parser sets.
std::string describeValue(const platform::TimeOfDay& t) { return platform::show(t); }
std::string describeValue(const platform::Day& d) { return platform::show(d); }
std::string describeValue(const platform::Month& m) { return platform::show(m); }
std::string describeValue(const platform::Quarter& q) { return platform::show(q); }
std::string describeValue(const Integer& y) { return y.toString(); }
std::string describeValue(const platform::LocalTime& t) { return platform::show(t); }
// The summer flag and the name appear just when set, so an expectation such as "= 300" also states
// that the flag is false and the name empty.
std::string describeZone(const platform::TimeZone& z) {
  std::string out = std::to_string(z.timeZoneMinutes);
  if (z.timeZoneSummerOnly) out += " summer";
  if (!z.timeZoneName.empty()) out += " [" + z.timeZoneName + "]";
  return out;
}
// A zone parser result without a value stands for UTC and prints as "UTC", which keeps it apart
// from a zone of 0 minutes, printed as "0".
std::string describeValue(const std::optional<platform::TimeZone>& z) { return z ? describeZone(*z) : "UTC"; }
// A UTC time as its date and the exact time since midnight.
std::string describeValue(const platform::UTCTime& t) {
  // The time is printed as seconds since midnight, so a leap second shows as 86400s on its own
  // date instead of turning into 0s of the next.
  return platform::show(t.utctDay) + " " + platform::show(t.utctDayTime);
}
std::string describeValue(const platform::ZonedTime& t) {
  return platform::show(t.zonedTimeToLocalTime) + " " + describeZone(t.zonedTimeZone);
}

// "= value[ rest=...]", "! failure text @position" or "partial".
template <class T>
std::string describe(const P::Result<T>& r) {
  // The rest is printed when it isn't empty, so an expectation without "rest=" also demands that
  // the whole input was consumed. The position appears for failures alone.
  if (r.isDone()) {
    std::string out = "= " + describeValue(r.value());
    if (!r.restText().empty()) out += " rest=" + std::string(r.restText());
    return out;
  }
  if (r.isFail()) return "! " + r.failureText() + " @" + std::to_string(r.position());
  return "partial";
}

struct Case {
  std::string input;
  std::string want;
};

// Every outcome is checked on the whole input, cut in two at every byte, and
// fed one byte at a time: the facility restarts on more input, so each way
// of feeding must give the same value, rest, labels, message and position.
template <class T>
void check(const P::Parser<T>& p, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(describe(P::parseOnly(p, c.input)), c.want) << "input: " << c.input;
    // k runs from 0 to the size inclusive. At 0 the parser starts with nothing; at the size the
    // middle feed is empty and already ends the input, so the last feed reaches a finished result
    // and must change nothing.
    for (std::size_t k = 0; k <= c.input.size(); ++k) {
      auto r = P::parse(p, c.input.substr(0, k)).feed(c.input.substr(k)).feed("");
      EXPECT_EQ(describe(r), c.want) << "input: " << c.input << " cut at " << k;
    }
    auto r = P::parse(p, std::string_view());
    // Bytes fed after the parser has finished must land in the rest: "Z+01:00" is done at Z, and
    // the six later bytes have to show up as rest=+01:00.
    for (char ch : c.input) r = std::move(r).feed(std::string(1, ch));
    EXPECT_EQ(describe(std::move(r).feed("")), c.want) << "input: " << c.input << " byte by byte";
  }
}

// These digits of other scripts take two and three bytes each in UTF-8. The tables use them to
// show that the parsers take ASCII digits alone.
const std::string arabic12 = "\xD9\xA1\xD9\xA2";  // Arabic-Indic one, two
const std::string fullwidth56 = "\xEF\xBC\x95\xEF\xBC\x96";

// The seconds group is optional and taken whole or not at all: "12:34:56." lacks a fraction digit,
// so the parser goes back to the minute and leaves ":56." as the rest. Fractions are cut to twelve
// digits, never rounded, so a run of nines can't carry into the next second. Second 60 is accepted
// at any minute, with a fraction too, and 61 is refused. Range failures report the end of what was
// read, such as @10 for "24:00:00.5".
TEST(TimeParsers, TimeOfDay) {
  check(ml::timeOfDay(), {
      {"00:00", "= 00:00:00"},
      {"23:59", "= 23:59:00"},
      {"12:34:56", "= 12:34:56"},
      {"12:34:56.7", "= 12:34:56.7"},
      {"12:34:56.000001", "= 12:34:56.000001"},
      {"12:34:56.123456789012345", "= 12:34:56.123456789012"},
      {"12:34:56.999999999999999", "= 12:34:56.999999999999"},
      {"23:59:60", "= 23:59:60"},
      {"23:59:60.999999999999", "= 23:59:60.999999999999"},
      {"00:00:60", "= 00:00:60"},
      {"23:59:61", "! Failed reading: invalid time @8"},
      {"00:00:99", "! Failed reading: invalid time @8"},
      {"12:34:75", "! Failed reading: invalid time @8"},
      {"24:00", "! Failed reading: invalid time @5"},
      {"12:60", "! Failed reading: invalid time @5"},
      {"24:00:00", "! Failed reading: invalid time @8"},
      {"24:00:00.5", "! Failed reading: invalid time @10"},
      // The checks come after an abandoned seconds group, at the minute's end.
      {"24:00:5x", "! Failed reading: invalid time @5"},
      {"1:23", "! digit: Failed reading: satisfy @1"},
      {"12-34", "! ':': Failed reading: satisfy @2"},
      {"12", "! ':': not enough input @2"},
      {"", "! digit: not enough input @0"},
      {"12:3", "! digit: not enough input @4"},
      {"12:3x", "! digit: Failed reading: satisfy @4"},
      {"12:34Z", "= 12:34:00 rest=Z"},
      {"12:34:56Z", "= 12:34:56 rest=Z"},
      {"12:34:56,5", "= 12:34:56 rest=,5"},
      {"12:34:", "= 12:34:00 rest=:"},
      {"12:34:5", "= 12:34:00 rest=:5"},
      {"12:34:5x", "= 12:34:00 rest=:5x"},
      {"12:34:56.", "= 12:34:00 rest=:56."},
      {"12:34:56.x", "= 12:34:00 rest=:56.x"},
      {"12:34:" + fullwidth56, "= 12:34:00 rest=:" + fullwidth56},
      {arabic12 + ":34", "! digit: Failed reading: satisfy @0"},
  });
}

// One leading space is allowed, and a zero offset in any spelling gives UTC. The range is uneven,
// from -12:00 to +14:00 with both ends included, and minutes must be below 60. It is checked after
// the digits are read, so "+99" fails at 3. Once a colon or a first minute digit is seen there is
// no way back: "+05:" fails at 4, while "+05x" ends at +05 and leaves the x. The sign covers hours
// and minutes alike, so -05:30 is -(300 + 30) = -330.
TEST(TimeParsers, TimeZone) {
  check(ml::timeZone(), {
      {"Z", "= UTC"},
      {" Z", "= UTC"},
      {"  Z", "! Failed reading: satisfy @1"},
      {"z", "! Failed reading: satisfy @0"},
      {"\t+05", "! Failed reading: satisfy @0"},
      {"+05", "= 300"},
      {"+0530", "= 330"},
      {"+05:30", "= 330"},
      {" +05:30", "= 330"},
      {"-05:30", "= -330"},
      {"-00:30", "= -30"},
      {"+00", "= UTC"},
      {"-00", "= UTC"},
      {"+0000", "= UTC"},
      {"+00:00", "= UTC"},
      {"-00:00", "= UTC"},
      {"+14:00", "= 840"},
      {"-12:00", "= -720"},
      {"+14:01", "! Failed reading: invalid time zone offset @6"},
      {"-12:01", "! Failed reading: invalid time zone offset @6"},
      {"-14:00", "! Failed reading: invalid time zone offset @6"},
      {"+24:00", "! Failed reading: invalid time zone offset @6"},
      {"+99", "! Failed reading: invalid time zone offset @3"},
      {"+05:60", "! Failed reading: invalid time zone offset @6"},
      {"+0560", "! Failed reading: invalid time zone offset @5"},
      {"+00:60", "! Failed reading: invalid time zone offset @6"},
      {"+5:00", "! digit: Failed reading: satisfy @2"},
      {"+5", "! digit: not enough input @2"},
      {"+05:3", "! digit: not enough input @5"},
      {"+053", "! digit: not enough input @4"},
      {"+05:", "! digit: not enough input @4"},
      {"+05:3x", "! digit: Failed reading: satisfy @5"},
      {"+05x", "= 300 rest=x"},
      {"+05301", "= 330 rest=1"},
      {"+05:30:00", "= 330 rest=:00"},
      {"Z+01:00", "= UTC rest=+01:00"},
      {"", "! not enough input @0"},
      {" ", "! not enough input @1"},
      {"+" + arabic12, "! digit: Failed reading: satisfy @1"},
  });
}

// The whole run of digits is taken first and its length checked afterwards, so "999" fails at 3,
// not at 0. Leading zeros count toward the four digits: "0999" passes as 999. A sign is refused
// here; the date parsers take it themselves. 2^64 must come out exactly, not wrapped to 0.
TEST(TimeParsers, Year) {
  check(ml::year(), {
      {"2020", "= 2020"},
      {"0000", "= 0"},
      {"00012", "= 12"},
      {"12345", "= 12345"},
      {"2020-01", "= 2020 rest=-01"},
      {"0999", "= 999"},
      {"9999999999999999999", "= 9999999999999999999"},
      {"18446744073709551616", "= 18446744073709551616"},
      {"999", "! Failed reading: expected year with at least 4 digits @3"},
      {"20", "! Failed reading: expected year with at least 4 digits @2"},
      {"1", "! Failed reading: expected year with at least 4 digits @1"},
      {"-2020", "! Failed reading: takeWhile1 @0"},
      {"+2020", "! Failed reading: takeWhile1 @0"},
      {"x2020", "! Failed reading: takeWhile1 @0"},
      {arabic12 + "20", "! Failed reading: takeWhile1 @0"},
      {fullwidth56 + "20", "! Failed reading: takeWhile1 @0"},
      {"", "! not enough input @0"},
  });
}

// The value of a digit string by plain multiply-and-add, independent of the
// parser's conversion.
Integer foldDigits(const std::string& digits) {
  // v starts at zero, so an empty string would give 0. The cost grows with the square of the
  // length, which is fine for the 1000 digits used here.
  Integer v;
  for (char c : digits) v = v * Integer(10) + Integer(c - '0');
  return v;
}

TEST(TimeParsers, YearsOfAnySizeAreExact) {
  // The steps 7, 3 and 13 share no factor with 10, so each string cycles through the ten digits.
  // They start with 3, 1 and 5, so that leadingZero41 is the one input with a zero in front.
  std::string d40, d41, d100, d1000;
  for (int i = 0; i < 40; ++i) d40.push_back(static_cast<char>('0' + (i * 7 + 3) % 10));
  d41 = "9" + d40;
  for (int i = 0; i < 100; ++i) d100.push_back(static_cast<char>('0' + (i * 3 + 1) % 10));
  for (int i = 0; i < 1000; ++i) d1000.push_back(static_cast<char>('0' + (i * 13 + 5) % 10));
  const std::string leadingZero41 = "0" + d40;
  for (const std::string& digits : {d40, d41, d100, d1000, leadingZero41}) {
    auto r = P::parseOnly(ml::year(), digits);
    ASSERT_TRUE(r.isDone()) << digits;
    EXPECT_EQ(r.value(), foldDigits(digits)) << digits;
  }
  // Here 41 digits hold a 40-digit value, so the conversion must not take the size of the number
  // from the length of the text.
  EXPECT_EQ(P::parseOnly(ml::year(), leadingZero41).value(), foldDigits(d40));
  EXPECT_EQ(P::parseOnly(ml::year(), "1" + std::string(999, '0')).value(), Integer::pow10(999));
}

// A form failure is reported at the start of the group that didn't match: 0 for the year, 1 after
// a sign, 5 for the month, 8 for the day. The dash belongs to the group before it, which is why
// "2020-01" fails at 5. A date of the right form that doesn't exist fails at its end. Leap years
// follow the Gregorian rule at any size and below zero: 0 and -400 have a 29 February, -100
// doesn't, nor does 10^23 + 100, which leaves 100 when divided by 400.
TEST(TimeParsers, Day) {
  const std::string form = "! Failed reading: date must be of form [+,-]YYYY-MM-DD @";
  check(ml::day(), {
      {"2020-02-29", "= 2020-02-29"},
      {"2000-02-29", "= 2000-02-29"},
      {"2019-02-29", "! Failed reading: invalid date @10"},
      {"1900-02-29", "! Failed reading: invalid date @10"},
      {"2021-04-31", "! Failed reading: invalid date @10"},
      {"2020-00-10", "! Failed reading: invalid date @10"},
      {"2020-13-01", "! Failed reading: invalid date @10"},
      {"2020-01-00", "! Failed reading: invalid date @10"},
      {"0000-02-29", "= 0000-02-29"},
      {"-0004-02-29", "= -0004-02-29"},
      {"-0100-02-29", "! Failed reading: invalid date @11"},
      {"-0400-02-29", "= -0400-02-29"},
      {"+2020-01-02", "= 2020-01-02"},
      {"-0001-12-31", "= -0001-12-31"},
      {"-0000-01-01", "= 0000-01-01"},
      {"12345-06-07", "= 12345-06-07"},
      {"9223372036854775807-12-31", "= 9223372036854775807-12-31"},
      {"-9223372036854775809-01-01", "= -9223372036854775809-01-01"},
      {"-100000000000000000000000-02-29", "= -100000000000000000000000-02-29"},
      {"100000000000000000000100-02-29", "! Failed reading: invalid date @30"},
      {"999-01-01", form + "0"},
      {"20-01-01", form + "0"},
      {"-20-01-01", form + "1"},
      {"2020/01/01", form + "0"},
      {"2020", form + "0"},
      {"2020-1-01", form + "5"},
      {"2020-01", form + "5"},
      {"2020-01x01", form + "5"},
      {"2020-01-1", form + "8"},
      {"2020-01-", form + "8"},
      {"", form + "0"},
      {"+", form + "1"},
      {"-x", form + "1"},
      {arabic12 + "20-01-01", form + "0"},
      {"2020-" + arabic12 + "-01", form + "5"},
      {"2020-01-01T12:00", "= 2020-01-01 rest=T12:00"},
      {"2020-01-015", "= 2020-01-01 rest=5"},
  });
}

// Unlike in a full date, no dash is needed after the month, so "2020-07-01" yields the month and
// leaves "-01". A month out of range fails at the end of its two digits, while a missing digit is
// a form failure at 5.
TEST(TimeParsers, Month) {
  const std::string form = "! Failed reading: month must be of form [+,-]YYYY-MM @";
  check(ml::month(), {
      {"2020-12", "= 2020-12"},
      {"2020-01", "= 2020-01"},
      {"-2020-07", "= -2020-07"},
      {"2020-00", "! Failed reading: invalid month @7"},
      {"2020-13", "! Failed reading: invalid month @7"},
      {"2020-99", "! Failed reading: invalid month @7"},
      {"2020-1", form + "5"},
      {"20-01", form + "0"},
      {"2020", form + "0"},
      {"", form + "0"},
      {"2020-07-01", "= 2020-07 rest=-01"},
  });
}

// Either case of the letter is read and the lower case is shown. Once the year and its dash have
// matched, failures no longer use the form message: a wrong letter is labelled 'Q' and a wrong
// digit '4', at the offending character. "2020Q1" lacks the dash, so it still fails as a whole at
// 0.
TEST(TimeParsers, Quarter) {
  const std::string form = "! Failed reading: quarter must be of form [+,-]YYYY-QN @";
  check(ml::quarter(), {
      {"2020-q1", "= 2020-q1"},
      {"2020-Q4", "= 2020-q4"},
      {"-0001-q2", "= -0001-q2"},
      {"+2020-Q3", "= 2020-q3"},
      {"2020-q5", "! '4': Failed reading: satisfy @6"},
      {"2020-Q0", "! '4': Failed reading: satisfy @6"},
      {"2020-x1", "! 'Q': Failed reading: satisfy @5"},
      {"2020-q", "! '4': not enough input @6"},
      {"2020-", "! 'Q': not enough input @5"},
      {"2020Q1", form + "0"},
      {"202-q1", form + "0"},
      {"", form + "0"},
      {"2020-q1x", "= 2020-q1 rest=x"},
  });
}

// The separator is a capital T or one space. The date is validated before the separator is looked
// at, so 30 February fails at 10 even though a time follows, and a bad time fails at its own end.
TEST(TimeParsers, LocalTime) {
  check(ml::localTime(), {
      {"2020-01-02T03:04:05", "= 2020-01-02 03:04:05"},
      {"2020-01-02 03:04:05", "= 2020-01-02 03:04:05"},
      {"2020-01-02t03:04:05", "! Failed reading: satisfy @10"},
      {"2020-01-02_03:04:05", "! Failed reading: satisfy @10"},
      {"2020-01-02", "! not enough input @10"},
      {"2020-02-30T10:00", "! Failed reading: invalid date @10"},
      {"2020-01-02T03:04:05Z", "= 2020-01-02 03:04:05 rest=Z"},
      {"2020-01-02T25:00", "! Failed reading: invalid time @16"},
      {"2020-01-02T3:00", "! digit: Failed reading: satisfy @12"},
  });
}

// The offset is subtracted from the local time and the date moves when midnight is crossed: 00:30
// at +01:00 is -1800 s, which becomes 86400 - 1800 = 84600 s of the day before. 23:59:60 stays
// 86400 s of its day under Z, but with another offset it is carried like any time: 86400.5 + 1800
// is 1800.5 s of the next day. In "03:04:5Z" the seconds are abandoned, so the zone is looked for
// at the colon, at 16.
TEST(TimeParsers, UTCTime) {
  check(ml::utcTime(), {
      {"2020-01-02T03:04:05Z", "= 2020-01-02 11045s"},
      {"2020-01-02T03:04:05+00:00", "= 2020-01-02 11045s"},
      {"2020-01-02T03:04:05 Z", "= 2020-01-02 11045s"},
      {"2020-01-02T03:04:05+01:00", "= 2020-01-02 7445s"},
      {"2020-01-01T00:30:00+01:00", "= 2019-12-31 84600s"},
      {"2020-12-31T23:30:00-01:00", "= 2021-01-01 1800s"},
      {"2020-01-01T00:00:00.5+05:30", "= 2019-12-31 66600.5s"},
      {"2020-03-01T09:00:00+14:00", "= 2020-02-29 68400s"},
      {"2016-12-31T23:59:60Z", "= 2016-12-31 86400s"},
      {"2016-12-31T23:59:60.5-00:30", "= 2017-01-01 1800.5s"},
      {"2020-01-02T03:04:05", "! not enough input @19"},
      {"2020-01-02T03:04:5Z", "! Failed reading: satisfy @16"},
      {"2020-01-02T03:04:05+15:00", "! Failed reading: invalid time zone offset @25"},
      {"2020-01-02T03:04:05Zx", "= 2020-01-02 11045s rest=x"},
  });
}

// The local time is kept as written and the offset stored beside it, with no shift to UTC. Z and
// -00:00 both become a zone of 0 minutes. A zone is required, so input that ends after the seconds
// fails.
TEST(TimeParsers, ZonedTime) {
  check(ml::zonedTime(), {
      {"2020-01-02T03:04:05-08:00", "= 2020-01-02 03:04:05 -480"},
      {"2020-01-02T03:04:05Z", "= 2020-01-02 03:04:05 0"},
      {"2020-01-02T03:04:05-00:00", "= 2020-01-02 03:04:05 0"},
      {"2020-01-02 03:04 +0100", "= 2020-01-02 03:04:00 60"},
      {"2020-01-02T23:59:60.25+14:00", "= 2020-01-02 23:59:60.25 840"},
      {"2020-01-02T03:04:05", "! not enough input @19"},
  });
}

// Inputs drawn from the characters the grammars care about, plus a stray
// UTF-8 lead byte, an ill-formed byte and a two-byte digit of another
// script: no input crashes, and feeding byte by byte gives the outcome of
// the one-piece run.
template <class T>
void checkRandomSplits(const P::Parser<T>& p, std::uint32_t seed) {
  static const std::vector<std::string> atoms = {"0", "1", "2", "5", "9", "00", "12", "2020", "-", "+", ":",
                                                 ".", "T", "Z", "q", "Q", " ", "x", "\xC3", "\xFF", arabic12,
                                                 "2020-01-02", "12:34", ":56", ".789", "+05:30", "-q"};
  std::uint32_t state = seed;
  // A linear congruential generator whose uint32_t state wraps modulo 2^32. The shift drops the
  // low eight bits, which repeat with short periods and would make the choice of atoms too
  // regular. A fixed seed gives the same inputs on each run.
  const auto next = [&state] {
    state = state * 1664525U + 1013904223U;
    return state >> 8;
  };
  for (int i = 0; i < 300; ++i) {
    std::string input;
    // Between 0 and 11 atoms are joined, so the empty input comes up as well.
    const std::uint32_t n = next() % 12;
    for (std::uint32_t k = 0; k < n; ++k) input += atoms[next() % atoms.size()];
    // No expected value is known for a random input; the outcome of the one-piece run, failure
    // text and position included, serves as the reference.
    const std::string whole = describe(P::parseOnly(p, input));
    auto r = P::parse(p, std::string_view());
    for (char ch : input) r = std::move(r).feed(std::string(1, ch));
    EXPECT_EQ(describe(std::move(r).feed("")), whole) << "input: " << input;
  }
}

TEST(TimeParsers, AnyInputAnyCutSameOutcome) {
  // Each parser gets its own seed, so the nine runs go through different inputs.
  checkRandomSplits(ml::timeOfDay(), 1);
  checkRandomSplits(ml::timeZone(), 2);
  checkRandomSplits(ml::year(), 3);
  checkRandomSplits(ml::day(), 4);
  checkRandomSplits(ml::month(), 5);
  checkRandomSplits(ml::quarter(), 6);
  checkRandomSplits(ml::localTime(), 7);
  checkRandomSplits(ml::utcTime(), 8);
  checkRandomSplits(ml::zonedTime(), 9);
}

// Long hostile runs finish in quasi-linear time: the year goes through one
// subquadratic conversion, and a fraction takes twelve digits into the
// arithmetic however many follow.
TEST(TimeParsers, LongRunsStayCheap) {
  const std::size_t yearDigits = 300000;
  // A 1 followed by 300,000 zeros is 10^300000, so the result can be compared with pow10 without a
  // second conversion of the text.
  const std::string bigYear = "1" + std::string(yearDigits, '0');
  auto d = P::parseOnly(ml::day(), "-" + bigYear + "-02-29");  // divisible by 400: a leap year
  ASSERT_TRUE(d.isDone()) << d.failureText();
  const platform::Gregorian g = platform::toGregorian(d.value());
  EXPECT_EQ(g.year, -Integer::pow10(yearDigits));
  EXPECT_EQ(g.month, 2);
  EXPECT_EQ(g.day, 29);

  // The x ends the run of digits and must be left as the rest, so the long run is consumed up to
  // that byte and no further.
  auto y = P::parseOnly(ml::year(), bigYear + "x");
  ASSERT_TRUE(y.isDone());
  EXPECT_EQ(y.value(), Integer::pow10(yearDigits));
  EXPECT_EQ(y.restText(), "x");

  // A million nines would become 57 seconds if rounded; twelve of them are kept, and the rest are
  // still consumed, as the remaining "Z" shows.
  const std::string fraction(1000000, '9');
  auto t = P::parseOnly(ml::timeOfDay(), "12:34:56." + fraction + "Z");
  ASSERT_TRUE(t.isDone());
  EXPECT_EQ(platform::show(t.value()), "12:34:56.999999999999");
  EXPECT_EQ(t.restText(), "Z");

  // At -01:00, 23:30 becomes 00:30 of the next day, so 31 December moves to 1 January and the
  // carry reaches the year: 10^300000 + 1. The dash of the zone is what ends the long fraction.
  auto u = P::parseOnly(ml::utcTime(), bigYear + "-12-31T23:30:00." + fraction + "-01:00");
  ASSERT_TRUE(u.isDone()) << u.failureText();
  EXPECT_EQ(platform::toGregorian(u.value().utctDay).year, Integer::pow10(yearDigits) + Integer(1));
}

}  // namespace
