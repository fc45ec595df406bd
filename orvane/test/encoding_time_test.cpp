/*
 * Checks the text written for dates, times of day, zones and timestamps, both as bare builder
 * output and as encodings in double quotes. The builder calls go through render, which repeats
 * them at several chunk sizes and expects equal bytes; the encoding calls are each run once.
 * Inputs are made from plain numbers by small helpers, with seconds counted in whole picoseconds
 * so that fractions are exact.
 */
#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Time.hpp>
#include <Data/Microlex/Time/Internal.hpp>

#include <gtest/gtest.h>

#include "encoding_support.hpp"

#include <cstdint>
#include <functional>
#include <string>

using namespace orvane;
namespace b = orvane::builder;
namespace e = orvane::encoding;
using platform::Integer;
using platform::Sink;

namespace {

using encoding_support::render;

// Each date passed in here exists in the calendar, so no case depends on how a bad month or day is
// treated.
platform::Day ymd(long long y, int m, int d) { return platform::fromGregorianUnchecked(Integer(y), m, d); }

// In picoseconds, so ps / 2 is 500000000000 and the halves and quarters used below divide without
// remainder.
constexpr std::int64_t ps = 1000000000000LL;  // one second

platform::TimeOfDay tod(long long h, long long m, std::int64_t picos) {
  return platform::TimeOfDay{h, m, platform::toPico(Integer(picos))};
}

}  // namespace

TEST(EncodingTime, DaysMonthsQuarters) {
  struct Case {
    long long y;
    std::string out;
  };
  // Years are padded with zeros to four digits and the sign stands outside the padding: 45 gives
  // 0045 and -1 gives -0001. Longer years keep all their digits.
  const Case years[] = {{2024, "2024"},   {999, "0999"},   {45, "0045"},      {0, "0000"},         {-1, "-0001"},
                        {-999, "-0999"}, {-1000, "-1000"}, {-12345, "-12345"}, {10000, "10000"}, {123456, "123456"}};
  for (const auto& c : years) {
    EXPECT_EQ(render([&](Sink& s) { b::day(s, ymd(c.y, 3, 5)); }), c.out + "-03-05") << c.y;
  }
  // This year has 26 digits, more than a 64-bit integer can hold.
  EXPECT_EQ(render([](Sink& s) { b::year(s, Integer::pow10(25)); }), std::string("1").append(25, '0'));
  // The result is dereferenced unchecked, which holds only because the month numbers given in this
  // test are between 1 and 12.
  EXPECT_EQ(render([](Sink& s) { b::month(s, *platform::fromYearMonthValid(Integer(-5), 3)); }), "-0005-03");
  EXPECT_EQ(render([](Sink& s) { b::month(s, *platform::fromYearMonthValid(Integer(2024), 12)); }), "2024-12");
  const platform::QuarterOfYear qs[] = {platform::QuarterOfYear::Q1, platform::QuarterOfYear::Q2,
                                        platform::QuarterOfYear::Q3, platform::QuarterOfYear::Q4};
  // qs is in calendar order, so index i stands for quarter i + 1.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(render([&](Sink& s) { b::quarter(s, platform::fromYearQuarter(Integer(2024), qs[i])); }),
              std::string("2024-q").append(std::to_string(i + 1)));
  }
  // The Encoding wrapper puts the text between double quotes.
  EXPECT_EQ(e::day(ymd(2024, 3, 5)).toBytes().toString(), "\"2024-03-05\"");
  EXPECT_EQ(e::month<Key>(*platform::fromYearMonthValid(Integer(7), 1)).toBytes().toString(), "\"0007-01\"");
  EXPECT_EQ(e::quarter(platform::fromYearQuarter(Integer(-3), qs[1])).toBytes().toString(), "\"-0003-q2\"");
}

TEST(EncodingTime, TimesOfDayAndFractions) {
  struct Case {
    long long h, m;
    std::int64_t picos;
    std::string out;
  };
  // A fraction loses its trailing zeros and a zero fraction its point: 120000000000 picoseconds is
  // .12, and 1001000 is .000001001. Second 60 is written as it is, not carried into the minute.
  const Case cases[] = {
      {7, 0, 0, "07:00:00"},
      {12, 0, 0, "12:00:00"},
      {7, 0, 5 * ps + ps / 2, "07:00:05.5"},
      {7, 0, 5 * ps + 1000000, "07:00:05.000001"},
      {0, 0, 120000000000LL, "00:00:00.12"},
      {0, 0, 1, "00:00:00.000000000001"},
      {0, 0, 999999999999LL, "00:00:00.999999999999"},
      {0, 0, 1001000, "00:00:00.000001001"},
      {0, 0, 100000000000LL + 1000, "00:00:00.100000001"},
      {23, 59, 60 * ps + ps / 4, "23:59:60.25"},
      {23, 59, 59 * ps, "23:59:59"},
      // Out of the two-digit range: all digits and the sign.
      {24, 0, 0, "24:00:00"},
      {100, -1, -ps / 2, "100:-1:00.5"},
  };
  // Both time-of-day types, built from the same three numbers, must give the same text.
  for (const auto& c : cases) {
    EXPECT_EQ(render([&](Sink& s) { b::timeOfDay64(s, internal::TOD(c.h, c.m, c.picos)); }), c.out);
    EXPECT_EQ(render([&](Sink& s) { b::timeOfDay(s, tod(c.h, c.m, c.picos)); }), c.out);
  }
  EXPECT_EQ(e::timeOfDay(tod(1, 2, 3 * ps)).toBytes().toString(), "\"01:02:03\"");
}

TEST(EncodingTime, ZonesAndStamps) {
  struct Case {
    long long minutes;
    std::string out;
  };
  // Offsets are in minutes: 330 is 5 * 60 + 30, giving +05:30. Offset -30 keeps its minus although
  // the hour is zero, and 6000 needs three hour digits.
  const Case zones[] = {{0, "Z"},         {330, "+05:30"}, {-480, "-08:00"},
                        {-30, "-00:30"},  {1, "+00:01"},   {6000, "+100:00"}};
  for (const auto& c : zones) {
    EXPECT_EQ(render([&](Sink& s) { b::timeZone(s, platform::minutesToTimeZone(c.minutes)); }), c.out);
  }

  const platform::LocalTime lt{ymd(2024, 1, 2), tod(3, 4, 5 * ps)};
  EXPECT_EQ(render([&](Sink& s) { b::localTime(s, lt); }), "2024-01-02T03:04:05");
  // The local time is written unshifted and the offset is only appended; a zero offset appends Z.
  EXPECT_EQ(render([&](Sink& s) { b::zonedTime(s, platform::ZonedTime{lt, platform::minutesToTimeZone(330)}); }),
            "2024-01-02T03:04:05+05:30");
  EXPECT_EQ(render([&](Sink& s) { b::zonedTime(s, platform::ZonedTime{lt, platform::utc()}); }),
            "2024-01-02T03:04:05Z");

  // This is 86400.5 seconds into the day, half a second past its usual end. It must show as second
  // 60 of the same day and not roll over to the next.
  const platform::UTCTime leap{ymd(2016, 12, 31), platform::DiffTime::fromPicoseconds(Integer(86400 * ps + ps / 2))};
  EXPECT_EQ(render([&](Sink& s) { b::utcTime(s, leap); }), "2016-12-31T23:59:60.5Z");
  // 45296 is 12 * 3600 + 34 * 60 + 56, hence 12:34:56.
  const platform::UTCTime noon{ymd(-1, 6, 30), platform::DiffTime::fromSeconds(Integer(45296))};
  EXPECT_EQ(render([&](Sink& s) { b::utcTime(s, noon); }), "-0001-06-30T12:34:56Z");

  EXPECT_EQ(e::utcTime(noon).toBytes().toString(), "\"-0001-06-30T12:34:56Z\"");
  EXPECT_EQ(e::localTime(lt).toBytes().toString(), "\"2024-01-02T03:04:05\"");
  EXPECT_EQ(e::zonedTime<Key>(platform::ZonedTime{lt, platform::minutesToTimeZone(-480)}).toBytes().toString(),
            "\"2024-01-02T03:04:05-08:00\"");
}
