/*
 * Checks calendar, time-of-day, duration, UTC, time zone and clock arithmetic against fixed
 * expected values. Small helpers turn literals into days and picosecond counts, and the tests pass
 * these through conversions and compare the results, the printed text or the hashes. The central
 * route is a day plus a picosecond offset into it, forming a UTC time that converts to seconds
 * since 1970, to system time or to local time. The tests share no mutable state, so their order
 * does not matter, and only the checks on systemClock() read the real machine.
 */
#include <platform/time/calendar.hpp>
#include <platform/time/clock.hpp>
#include <platform/time/timeofday.hpp>
#include <platform/time/utctime.hpp>
#include <platform/time/zone.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid integer literal.
Integer big(const char* s) { return *Integer::fromString(s); }
// Only for dates that exist: the validated result is dereferenced without a check, so something
// like 2019-02-29 must go through fromGregorianValid directly, as the validation test does.
Day ymd(long long y, int m, int d) { return *fromGregorianValid(Integer(y), m, d); }
Pico secs(std::int64_t ps) { return Pico::fromPicoseconds(Integer(ps)); }
DiffTime dt(std::int64_t ps) { return DiffTime::fromPicoseconds(Integer(ps)); }
// One second in picoseconds, so S / 2 is half a second and 60 * S - 1 is the last picosecond
// before second 60.
constexpr std::int64_t S = picosPerSecond;

// Day zero is 1858-11-17, and the count between 1970 and 2000 is 51544 - 40587 = 10957, which is
// 30 * 365 plus 7 leap days. Year 0 exists, so the day before 0000-01-01 falls in year -1.
// diffDays subtracts its second argument from its first.
TEST(Calendar, KnownDays) {
  EXPECT_EQ(ymd(1858, 11, 17).toModifiedJulianDay(), Integer(0));
  EXPECT_EQ(ymd(1970, 1, 1).toModifiedJulianDay(), Integer(40587));
  EXPECT_EQ(ymd(2000, 1, 1).toModifiedJulianDay(), Integer(51544));
  EXPECT_EQ(addDays(Integer(1), ymd(1999, 12, 31)), ymd(2000, 1, 1));
  EXPECT_EQ(addDays(Integer(1), ymd(2000, 2, 28)), ymd(2000, 2, 29));
  EXPECT_EQ(addDays(Integer(1), ymd(1900, 2, 28)), ymd(1900, 3, 1));
  EXPECT_EQ(addDays(Integer(-1), ymd(0, 1, 1)), ymd(-1, 12, 31));
  EXPECT_EQ(diffDays(ymd(2001, 1, 1), ymd(2000, 1, 1)), Integer(366));
  EXPECT_EQ(dayOfWeek(ymd(1858, 11, 17)), DayOfWeek::Wednesday);
  EXPECT_EQ(dayOfWeek(ymd(2024, 3, 5)), DayOfWeek::Tuesday);
  EXPECT_EQ(dayOfWeek(ymd(2000, 1, 2)), DayOfWeek::Sunday);
  // Seven days back must give the same weekday on a negative day count too, where a truncating
  // remainder would go wrong.
  EXPECT_EQ(dayOfWeek(ymd(-1, 12, 31)), dayOfWeek(addDays(Integer(-7), ymd(-1, 12, 31))));
}

// The leap rule carries on unchanged through year 0 and below: 0, -4 and -400 have a 29 February,
// -100 does not.
TEST(Calendar, Validation) {
  struct Case {
    long long y;
    int m, d;
    bool ok;
  } cases[] = {{2020, 2, 29, true},  {2019, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
               {2021, 4, 31, false}, {2020, 0, 10, false}, {2020, 13, 1, false}, {2020, 1, 0, false},
               {0, 2, 29, true},     {-4, 2, 29, true},    {-100, 2, 29, false}, {-400, 2, 29, true},
               {2020, 12, 31, true}, {2020, 1, 32, false}};
  for (const auto& c : cases)
    EXPECT_EQ(fromGregorianValid(Integer(c.y), c.m, c.d).has_value(), c.ok) << c.y << "-" << c.m << "-" << c.d;
  // The unchecked constructor clips the day to the month's length instead of refusing it, so 31
  // February 2019 becomes the 28th.
  EXPECT_EQ(fromGregorian(Integer(2019), 2, 31), ymd(2019, 2, 28));
}

TEST(Calendar, RoundTripsAcrossEras) {
  // Every day of a few 400-year boundaries and around year 0.
  for (long long start : {-801LL, -1LL, 1599LL, 1999LL}) {
    Day d = ymd(start, 1, 1);
    // Each start is the year before a multiple of 400, so 800 days cover 365 + 366 days and run on
    // into the third year, crossing the leap day and two year ends.
    for (int i = 0; i < 800; ++i) {
      Gregorian g = toGregorian(d);
      EXPECT_EQ(fromGregorianValid(g.year, g.month, g.day), d);
      Day next = addDays(Integer(1), d);
      EXPECT_EQ(diffDays(next, d), Integer(1));
      d = next;
    }
  }
}

TEST(Calendar, HugeYears) {
  const Integer y = Integer::pow10(999);
  auto d = fromGregorianValid(y, 2, 29);  // 10^999 is divisible by 400
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(toGregorian(*d), (Gregorian{y, 2, 29}));
  // 10^999 + 100 divides by 100 but leaves 100 when divided by 400, so it is a common year and 29
  // February is refused.
  EXPECT_FALSE(fromGregorianValid(y + Integer(100), 2, 29).has_value());
  auto n = fromGregorianValid(-y - Integer(1), 12, 31);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(addDays(Integer(1), *n), *fromGregorianValid(-y, 1, 1));
  EXPECT_EQ(show(*fromGregorianValid(big("123456789012345678901234567890"), 6, 7)), "123456789012345678901234567890-06-07");
}

TEST(Calendar, PrintedForms) {
  EXPECT_EQ(show(ymd(2024, 3, 5)), "2024-03-05");
  // Padding to four counts digits only, with the sign put in front: -45 would take the same zeros
  // as 45. Years of more than four digits are written in full.
  const std::pair<long long, const char*> years[] = {{999, "0999"},     {45, "0045"},    {0, "0000"},
                                                     {-1, "-0001"},     {-999, "-0999"}, {-1000, "-1000"},
                                                     {-12345, "-12345"}, {12345, "12345"}};
  for (auto [y, s] : years) {
    std::string out;
    appendYear(Integer(y), out);
    EXPECT_EQ(out, s);
  }
  EXPECT_EQ(show(*fromYearMonthValid(Integer(-5), 3)), "-0005-03");
  EXPECT_FALSE(fromYearMonthValid(Integer(2020), 13).has_value());
  EXPECT_EQ(show(fromYearQuarter(Integer(2024), QuarterOfYear::Q3)), "2024-q3");
  EXPECT_EQ(toYearQuarter(fromYearQuarter(Integer(-5), QuarterOfYear::Q4)).second, QuarterOfYear::Q4);
  EXPECT_EQ(toYearMonth(*fromYearMonthValid(Integer(-1), 1)).first, Integer(-1));
  EXPECT_EQ(show(DayOfWeek::Sunday), "Sunday");
}

TEST(TimeOfDay, ConversionsAndLeapSecond) {
  EXPECT_EQ(timeOfDayToTime(TimeOfDay{3, 4, secs(5 * S)}), dt(11045 * S));
  EXPECT_EQ(timeToTimeOfDay(dt(45296789000000000LL)), (TimeOfDay{12, 34, secs(56789000000000LL)}));
  EXPECT_EQ(timeToTimeOfDay(dt(86400 * S - 1)), (TimeOfDay{23, 59, secs(60 * S - 1)}));
  // Anything from 86400 seconds on stays in minute 23:59 instead of wrapping to the next day, so
  // 86400.5 - 86340 gives second 60.5.
  EXPECT_EQ(timeToTimeOfDay(dt(86400 * S + S / 2)), (TimeOfDay{23, 59, secs(60 * S + S / 2)}));
  EXPECT_EQ(timeOfDayToTime(TimeOfDay{23, 59, secs(60 * S)}), dt(86400 * S));
  // Seconds run up to but not including 61, which leaves room for a leap second. The hour stops at
  // 23.
  EXPECT_TRUE(makeTimeOfDayValid(23, 59, secs(61 * S - 1)).has_value());
  EXPECT_FALSE(makeTimeOfDayValid(23, 59, secs(61 * S)).has_value());
  EXPECT_FALSE(makeTimeOfDayValid(24, 0, secs(0)).has_value());
  // Printed fractions drop trailing zeros and can reach twelve digits, the full picosecond
  // resolution.
  EXPECT_EQ(show(TimeOfDay{7, 0, secs(5 * S + S / 2)}), "07:00:05.5");
  EXPECT_EQ(show(TimeOfDay{0, 0, secs(1)}), "00:00:00.000000000001");
  EXPECT_EQ(show(TimeOfDay{12, 30, secs(45 * S + 120000000000LL)}), "12:30:45.12");
  EXPECT_EQ(show(TimeOfDay{23, 59, secs(60 * S + S / 4)}), "23:59:60.25");
  EXPECT_EQ(fromPico(toPico(big("-123456789012345678901234567890"))), big("-123456789012345678901234567890"));
}

TEST(Spans, ExactArithmeticAndRounding) {
  auto nd = [](std::int64_t ps) { return NominalDiffTime::fromPicoseconds(Integer(ps)); };
  // Fixed-point operations cut toward negative infinity.
  EXPECT_EQ(nd(10 * S) * nd(S / 4), nd(10 * S / 4));
  const NominalDiffTime third = nd(1 * S) / nd(3 * S);
  EXPECT_EQ(third, nd(333333333333LL));
  // The stored third is slightly too small, so its reciprocal is slightly above 3: 10^24 /
  // 333333333333, cut down, is 3 * 10^12 + 3 picoseconds.
  EXPECT_EQ(recip(third), nd(3 * S + 3));
  // Minus a third of a picosecond goes down to -1, not to 0 as truncation would give.
  EXPECT_EQ(nd(-1) / nd(3 * S), nd(-1));
  EXPECT_EQ(recip(nd(3 * S / 2)), nd(666666666666LL));
  EXPECT_THROW((void)recip(nd(0)), Error);
  // Rounding to whole seconds: ties to even, floor for negatives.
  const std::pair<std::int64_t, long long> rounds[] = {{2 * S + S / 2, 2}, {3 * S + S / 2, 4}, {4 * S + S / 2, 4},
                                                       {5 * S + S / 2, 6}, {-S / 2, 0},        {-3 * S / 2, -2},
                                                       {S / 2 - 1, 0},     {S / 2 + 1, 1}};
  for (auto [ps, s] : rounds) EXPECT_EQ(nd(ps).roundSeconds(), Integer(s)) << ps;
  EXPECT_EQ(nd(-1).floorSeconds(), Integer(-1));
  EXPECT_DOUBLE_EQ(nd(3 * S / 2).toDouble(), 1.5);
  // Counts far beyond 64 bits stay exact.
  const auto huge = NominalDiffTime::fromSeconds(Integer::pow10(30));
  EXPECT_EQ((huge + huge - huge), huge);
  EXPECT_EQ(show(nd(-S / 4)), "-0.25s");
  EXPECT_EQ(show(nd(90 * S)), "90s");
}

TEST(UTCTime, PrintedFormAndReadBack) {
  const UTCTime epoch{ymd(1970, 1, 1), dt(0)};
  EXPECT_EQ(show(epoch), "1970-01-01 00:00:00 UTC");
  EXPECT_EQ(show(UTCTime{ymd(1970, 1, 1), dt(S / 2)}), "1970-01-01 00:00:00.5 UTC");
  EXPECT_EQ(show(UTCTime{ymd(2016, 12, 31), dt(86400 * S + S / 2)}), "2016-12-31 23:59:60.5 UTC");
  const UTCTime samples[] = {epoch,
                             {ymd(2024, 3, 5), dt(50829 * S + 123456789012LL)},
                             {ymd(-12345, 1, 1), dt(1)},
                             {ymd(2016, 12, 31), dt(86400 * S + S / 2)},
                             {*fromGregorianValid(Integer::pow10(40), 7, 1), dt(S)}};
  // The reader returns the value and the number of characters used. The added brace shows that it
  // stops right after the time and leaves the rest to the caller, so the count must equal the
  // length of the printed text.
  for (const UTCTime& t : samples) {
    const std::string s = show(t);
    auto r = readUTCTime(s + "}");
    ASSERT_TRUE(r.has_value()) << s;
    EXPECT_EQ(r->first, t) << s;
    EXPECT_EQ(r->second, s.size());
  }
  EXPECT_TRUE(readUTCTime("  1970-01-01 00:00:00 UTC").has_value());
  // Besides impossible dates and clock values, a missing zone, a two-digit year and a letter
  // joined to "UTC" are refused, though a brace in that place is accepted above.
  for (const char* bad : {"1970-02-30 00:00:00 UTC", "1970-01-01 24:00:00 UTC", "1970-01-01 00:00:00", "70-01-01 00:00:00 UTC",
                          "1970-01-01 00:00:00 UTCx", "1970-01-01 00:00:61 UTC", ""})
    EXPECT_FALSE(readUTCTime(bad).has_value()) << bad;
}

TEST(UTCTime, PosixAndSystemTime) {
  auto nd = [](std::int64_t ps) { return NominalDiffTime::fromPicoseconds(Integer(ps)); };
  EXPECT_EQ(show(posixSecondsToUTCTime(nd(1500000000000LL))), "1970-01-01 00:00:01.5 UTC");
  // Minus 1.5 seconds floors to day -1 and leaves 86398.5 seconds of that day, which is
  // 23:59:58.5.
  EXPECT_EQ(show(posixSecondsToUTCTime(nd(-1500000000000LL))), "1969-12-31 23:59:58.5 UTC");
  const UTCTime t{ymd(1969, 12, 31), dt(86399 * S + S / 10)};  // 0.9 s before the epoch
  // Floor and fraction belong together: -1 + 0.1 gives -0.9, so the fraction stays non-negative
  // before the epoch.
  EXPECT_EQ(utcPosixSecondsFloor(t), Integer(-1));
  EXPECT_EQ(utcPicoFraction(t), S / 10);
  // A leap second maps to the end of its day.
  EXPECT_EQ(utcTimeToPOSIXSeconds(UTCTime{ymd(1970, 1, 1), dt(86400 * S + 5)}), nd(86400 * S));
  EXPECT_EQ(diffUTCTime(UTCTime{ymd(1970, 1, 2), dt(0)}, UTCTime{ymd(1970, 1, 1), dt(0)}), nd(86400 * S));
  // System time: floor to the nanosecond, normalised nanoseconds.
  EXPECT_EQ(utcToSystemTime(posixSecondsToUTCTime(nd(-1500000000000LL))), (SystemTime{-2, 500000000}));
  // Minus 100 picoseconds floors to -1 nanosecond, stored as second -1 plus 999999999 nanoseconds.
  EXPECT_EQ(utcToSystemTime(posixSecondsToUTCTime(nd(-100))), (SystemTime{-1, 999999999}));
  // On the way in, a nanosecond field of a second or more is accepted and carried: 1500000000
  // counts as 1.5 seconds.
  EXPECT_EQ(systemToPOSIXSeconds(SystemTime{0, 1500000000}), nd(3 * S / 2));
  EXPECT_EQ(systemToUTCTime(SystemTime{86400, 0}), (UTCTime{ymd(1970, 1, 2), dt(0)}));
  EXPECT_EQ(show(SystemTime{1, 5}), "MkSystemTime {systemSeconds = 1, systemNanoseconds = 5}");
}

// UTC is local time minus the zone's offset in minutes. At offset 60, 00:30 becomes minute -30,
// which floors to the day before at 23:30; here that also changes the year.
TEST(Zone, LocalToUTCShiftsWithFloorCarries) {
  auto lt = [](long long y, int mo, int d, long long h, long long mi, std::int64_t ps) {
    return LocalTime{ymd(y, mo, d), TimeOfDay{h, mi, secs(ps)}};
  };
  auto utcAt = [](long long y, int mo, int d, long long h, long long mi, std::int64_t ps) {
    return UTCTime{ymd(y, mo, d), timeOfDayToTime(TimeOfDay{h, mi, secs(ps)})};
  };
  EXPECT_EQ(localTimeToUTC(minutesToTimeZone(60), lt(2020, 1, 2, 3, 4, 5 * S)), utcAt(2020, 1, 2, 2, 4, 5 * S));
  EXPECT_EQ(localTimeToUTC(minutesToTimeZone(60), lt(2020, 1, 1, 0, 30, 0)), utcAt(2019, 12, 31, 23, 30, 0));
  EXPECT_EQ(localTimeToUTC(minutesToTimeZone(-60), lt(2020, 12, 31, 23, 30, 0)), utcAt(2021, 1, 1, 0, 30, 0));
  EXPECT_EQ(localTimeToUTC(minutesToTimeZone(330), lt(2020, 1, 1, 0, 0, S / 2)), utcAt(2019, 12, 31, 18, 30, S / 2));
  // A leap second stays in the seconds.
  EXPECT_EQ(localTimeToUTC(minutesToTimeZone(0), lt(2016, 12, 31, 23, 59, 60 * S)).utctDayTime, dt(86400 * S));
  const LocalTime l = lt(2024, 3, 5, 7, 8, S + S / 2);
  EXPECT_EQ(utcToLocalTime(minutesToTimeZone(-480), localTimeToUTC(minutesToTimeZone(-480), l)), l);
  EXPECT_EQ(show(ZonedTime{l, minutesToTimeZone(330)}), "2024-03-05 07:08:01.5 +0530");
  // The sign covers the whole offset, so -30 minutes prints as -0030 even though its hour part is
  // zero.
  EXPECT_EQ(show(ZonedTime{l, minutesToTimeZone(-30)}), "2024-03-05 07:08:01.5 -0030");
  EXPECT_EQ(show(utcToZonedTime(utc(), UTCTime{ymd(1970, 1, 1), dt(0)})), "1970-01-01 00:00:00 UTC");
}

TEST(Clock, ManualClockIsReplaceable) {
  ManualClock c(SystemTime{100, 900000000});
  Clock& clock = c;
  // The clock is moved through one name and read through the base reference. 100.9 + 0.6 carries
  // to 101.5, and stepping back 0.7 borrows a second to give 100.8. The monotonic reading counts
  // from zero, not from the wall time.
  c.advance(std::chrono::milliseconds(600));
  EXPECT_EQ(clock.wallClock(), (SystemTime{101, 500000000}));
  EXPECT_EQ(clock.monotonic().nanoseconds, 600000000);
  c.advance(std::chrono::milliseconds(-700));
  EXPECT_EQ(clock.wallClock(), (SystemTime{100, 800000000}));
  EXPECT_EQ(show(getCurrentTime(clock)), "1970-01-01 00:01:40.8 UTC");
  const MonotonicTime a = systemClock().monotonic();
  // Two successive readings may be equal, so the check allows equality.
  EXPECT_LE(a, systemClock().monotonic());
  EXPECT_LT(systemClock().wallClock().systemNanoseconds, 1000000000u);
}

}  // namespace

namespace {
// A value must hash the same whichever way it was computed. The unequal pair tests those two
// months only, since different values may in general share a hash.
TEST(Calendar, HashesFollowEquality) {
  EXPECT_EQ(hash(ymd(2000, 1, 1)), hash(addDays(Integer(1), ymd(1999, 12, 31))));
  EXPECT_EQ(hash(UTCTime{ymd(1970, 1, 2), dt(0)}), hash(posixSecondsToUTCTime(NominalDiffTime::fromSeconds(Integer(86400)))));
  EXPECT_NE(hash(*fromYearMonthValid(Integer(2020), 1)), hash(*fromYearMonthValid(Integer(2020), 2)));
}
}  // namespace

namespace {
TEST(Calendar, DifferencePrintedForms) {
  // Months are not folded into years, and each part keeps its own sign; below, a zero month count
  // is still written.
  EXPECT_EQ(show(CalendarDiffDays{Integer(14), Integer(-3)}), "P14M-3D");
  EXPECT_EQ(show(CalendarDiffTime{Integer(0), NominalDiffTime::fromPicoseconds(Integer(2500000000000LL))}), "P0MT2.5S");
}
}  // namespace
