/*
 * Checks that DotNetTime, a wrapper around a UTC time in its fromDotNetTime field, prints, reads,
 * orders, hashes and formats consistently with that time. Each test builds its values through one
 * helper from a date and a picosecond count. Printing and parsing are checked as inverses, with
 * precedence deciding when parentheses appear, and formatting is compared with that of the bare
 * inner time.
 */
#include <Data/Orvane/Types/Internal.hpp>
#include <Data/Orvane/Time.hpp>

#include <platform/time/formattime.hpp>
#include <platform/forms/read.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvane;
using platform::DiffTime;
using platform::Integer;

namespace {

// ps counts picoseconds since midnight, so 500000000000 is half a second. Values from 86400
// seconds up fall in a leap second: 86400500000000000 prints as 23:59:60.5.
DotNetTime at(long long y, int m, int d, long long ps) {
  return DotNetTime{platform::UTCTime{platform::fromGregorian(Integer(y), m, d), DiffTime::fromPicoseconds(Integer(ps))}};
}

TEST(DotNetTime, PrintedAndReadForms) {
  struct Case {
    DotNetTime t;
    std::string shown;
  } cases[] = {
      {at(1970, 1, 1, 0), "DotNetTime {fromDotNetTime = 1970-01-01 00:00:00 UTC}"},
      {at(1970, 1, 1, 500000000000), "DotNetTime {fromDotNetTime = 1970-01-01 00:00:00.5 UTC}"},
      {at(2024, 2, 29, 86399000000000000), "DotNetTime {fromDotNetTime = 2024-02-29 23:59:59 UTC}"},
      {at(12345, 6, 7, 1), "DotNetTime {fromDotNetTime = 12345-06-07 00:00:00.000000000001 UTC}"},
      {at(-44, 3, 15, 0), "DotNetTime {fromDotNetTime = -0044-03-15 00:00:00 UTC}"},
      {at(2016, 12, 31, 86400500000000000), "DotNetTime {fromDotNetTime = 2016-12-31 23:59:60.5 UTC}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::show(c.t), c.shown);
    std::string at11;
    // Printing at precedence 11 adds parentheses, though reading at 11 still accepts the bare
    // form; only 12 demands them.
    platform::showsPrec(11, c.t, at11);
    EXPECT_EQ(at11, "(" + c.shown + ")");
    EXPECT_EQ(platform::read<DotNetTime>(c.shown), c.t) << c.shown;
    EXPECT_EQ(platform::read<DotNetTime>(" ((" + c.shown + ") ) "), c.t);
  }
  const std::string form = cases[0].shown;
  EXPECT_TRUE(platform::readsPrec<DotNetTime>(12, form).empty());
  EXPECT_EQ(platform::readsPrec<DotNetTime>(12, "(" + form + ")").size(), 1u);
  EXPECT_EQ(platform::readsPrec<DotNetTime>(11, form).size(), 1u);
  EXPECT_EQ(platform::read<DotNetTime>("DotNetTime { fromDotNetTime = 1970-01-01 00:00:00 UTC }"), cases[0].t);
  for (const char* bad : {"DotNetTime {fromDotNetTime = 1970-13-01 00:00:00 UTC}",
                          "DotNetTime {fromDotNetTime = 1970-01-01 00:00:00}", "DotNetTime {}", "DotNetTime",
                          "DotNetTime {fromDotNetTime = 1970-01-01 00:00:00 UTC", ""})
    EXPECT_FALSE(platform::read<DotNetTime>(bad).has_value()) << bad;
  std::vector<DotNetTime> two{cases[0].t, cases[1].t};
  EXPECT_EQ(platform::read<std::vector<DotNetTime>>(platform::show(two)), two);
}

TEST(DotNetTime, OrderFollowsTheTime) {
  // The time of day in a is larger than in b, so a sorts first only if the day is compared before
  // it.
  const DotNetTime a = at(1969, 12, 31, 86399999999999), b = at(1970, 1, 1, 0), c = at(1970, 1, 1, 1);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(b, at(1970, 1, 1, 0));
  // An equal but separate object lets the addresses show which argument a tie returns: max gives
  // the second, min the first.
  const DotNetTime b2 = b;
  EXPECT_EQ(&orvane::max(b, b2), &b2);
  EXPECT_EQ(&orvane::min(b, b2), &b);
  EXPECT_EQ(platform::hash(b), platform::hash(b.fromDotNetTime));
}

TEST(DotNetTime, FormatsAsItsUTCTime) {
  const DotNetTime ts[] = {at(1970, 1, 1, 0), at(1969, 12, 31, 86399500000000000), at(2016, 12, 31, 86400250000000000),
                           at(-44, 3, 15, 1)};
  const char* specs[] = {"/Date(%s", "%q", "%c", "%F %T%Q %z %Ez %Z", "%-j %^A %#B %U %W %V %G %%% %K"};
  for (const auto& t : ts)
    for (const char* spec : specs)
      EXPECT_EQ(platform::formatTime(platform::defaultTimeLocale(), spec, t),
                platform::formatTime(platform::defaultTimeLocale(), spec, t.fromDotNetTime))
          << spec;
  // Half a second before the epoch is -0.5 s. %s rounds down to -1 and %q gives the remaining
  // 500000000000 picoseconds, so the two add up to the instant.
  EXPECT_EQ(platform::formatTime(platform::defaultTimeLocale(), "/Date(%s|%q|%c", ts[1]),
            "/Date(-1|500000000000|Wed Dec 31 23:59:59 UTC 1969");
}

}  // namespace
