/*
 * Checks formatTime by exact output strings, running format strings over dates, times, zones, UTC
 * and zoned instants, spans and calendar differences. Many tests loop over a table of Case rows
 * and stream the format string on failure, since the rows of a loop share one assertion. The
 * helpers build the values, and fmt sends them through the default locale; tests of other locales
 * call formatTime directly. The zoned-time tables share the instant from fixed(), so changing it
 * changes their expected strings.
 */
#include <platform/time/formattime.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace formattime_test {

using namespace platform;

namespace {

constexpr std::int64_t S = picosPerSecond;

// Dereferences the parse result unchecked, so the string must be a valid integer.
Integer big(const char* s) { return *Integer::fromString(s); }
// Also unchecked: the date must exist in the calendar.
Day ymd(const Integer& y, int m, int d) { return *fromGregorianValid(y, m, d); }
// The last argument is picoseconds, not seconds. Nothing is range-checked here, which lets tests
// pass hour -1 or minute 99.
TimeOfDay hms(long long h, long long m, std::int64_t ps) { return TimeOfDay{h, m, Pico::fromPicoseconds(Integer(ps))}; }
// Picoseconds count from the start of the UTC day and may reach past 86400 seconds to name a leap
// second.
UTCTime utcAt(const Day& d, std::int64_t ps) { return UTCTime{d, DiffTime::fromPicoseconds(Integer(ps))}; }

template <class T>
std::string fmt(std::string_view spec, const T& x) {
  return formatTime(defaultTimeLocale(), spec, x);
}

struct Case {
  const char* spec;
  const char* out;
};

// 2024-03-05 (a Tuesday) 07:08:01.5 at +05:30 named IST; 01:38:01.5 UTC.
ZonedTime fixed() {
  return ZonedTime{LocalTime{ymd(2024, 3, 5), hms(7, 8, S + S / 2)}, TimeZone{330, false, "IST"}};
}

TEST(FormatTime, EveryDirectiveOnAZonedTime) {
  // %s is 19787 days * 86400 + 5881 seconds, taken from the UTC time 01:38:01 and not the local
  // one. %j is 31 + 29 + 5 = 65. %q prints twelve fraction digits, while %Q adds the point and
  // drops trailing zeros.
  const Case cases[] = {
      {"%%", "%"},
      {"a%tb%nc", "a\tb\nc"},
      {"%z", "+0530"},
      {"%Ez", "+05:30"},
      {"%Z", "IST"},
      {"%c", "Tue Mar  5 07:08:01 IST 2024"},
      {"%R", "07:08"},
      {"%T", "07:08:01"},
      {"%X", "07:08:01"},
      {"%r", "07:08:01 AM"},
      {"%P %p", "am AM"},
      {"%H %k %I %l", "07  7 07  7"},
      {"%M %S", "08 01"},
      {"%q", "500000000000"},
      {"%Q", ".5"},
      {"%s", "1709602681"},
      {"%D", "03/05/24"},
      {"%F", "2024-03-05"},
      {"%x", "03/05/24"},
      {"%Y %y %C", "2024 24 20"},
      {"%B %b %h", "March Mar Mar"},
      {"%m %d %e", "03 05  5"},
      {"%j", "065"},
      {"%f %V %G %g", "20 10 2024 24"},
      {"%U %W", "09 10"},
      {"%u %w", "2 2"},
      {"%a %A", "Tue Tuesday"},
      {"at %H:%M on %A.", "at 07:08 on Tuesday."},
  };
  const ZonedTime t = fixed();
  for (const auto& c : cases) EXPECT_EQ(fmt(c.spec, t), c.out) << c.spec;
}

TEST(FormatTime, Modifiers) {
  // Padding goes between the sign and the digits, and the width leaves out the sign, so %6z gives
  // +000530. Fractions work from the other end: %3q cuts to 500 and %14q adds zeros on the right.
  // A dash cancels the width too, as %-8B shows.
  const Case cases[] = {
      {"%-d %-m %-H %-j", "5 3 7 65"},
      {"%_d %_m %_H %_j", " 5  3  7  65"},
      {"%0e %0k %0l", "05 07 07"},
      {"%-e %-k", "5 7"},
      {"%3d %5Y %_5Y %-5Y", "005 02024  2024 2024"},
      {"%1d %1Y", "5 2024"},  // a width below the digits cuts nothing
      {"%^a %^A %^B %^b %^p %^P", "TUE TUESDAY MARCH MAR AM AM"},
      {"%#a %#B %#p %#Z", "tue march am ist"},
      {"%8B|%-8B|%08b", "   March|March|00000Mar"},
      {"%^12c", "TUE MAR  5 07:08:01 IST 2024"},
      {"%10T|%^10D", "  07:08:01|  03/05/24"},
      {"%-z %_z %6z %-Ez %7Ez", "+530 + 530 +000530 +5:30 +0005:30"},
      {"%EZ %5Z", "IST   IST"},
      {"%3q %14q %-q", "500 50000000000000 500000000000"},
      {"%3Q %0Q %_Q", ".500 .500000000000 .5"},
      {"%12s %_12s %-s", "001709602681   1709602681 1709602681"},
      {"%-_^3d", "  5"},  // the last padding modifier holds
  };
  const ZonedTime t = fixed();
  for (const auto& c : cases) EXPECT_EQ(fmt(c.spec, t), c.out) << c.spec;
}

TEST(FormatTime, BadAndUnknownDirectivesAreCopied) {
  // An unknown directive is copied with its modifiers. In %%% the first two signs make one and the
  // lone last one is copied. The two-byte UTF-8 character after a percent sign must come through
  // whole.
  const Case cases[] = {
      {"%", "%"},         {"abc%", "abc%"},  {"%5", "%5"},     {"%-^", "%-^"},  {"%E", "%E"},
      {"%K", "%K"},       {"%-5EK", "%-5EK"}, {"%%%", "%%"},   {"100%!", "100%!"}, {"%\xC3\xA9", "%\xC3\xA9"},
      {"%H%", "07%"},     {"", ""},
  };
  const ZonedTime t = fixed();
  for (const auto& c : cases) EXPECT_EQ(fmt(c.spec, t), c.out) << c.spec;
  // A width beyond the cap is cut to it.
  EXPECT_EQ(fmt("%99999999999999999999999999Y", t), std::string(maxFormatWidth - 4, '0') + "2024");
  // The cap holds for names as well as for numbers.
  EXPECT_EQ(fmt("%99999999999999999999999999a", t).size(), maxFormatWidth);
}

TEST(FormatTime, EachTypeFormatsTheFieldsItHas) {
  const Day d = ymd(2024, 3, 5);
  EXPECT_EQ(fmt("%F %a %H %z %s %c %T", d), "2024-03-05 Tue %H %z %s %c %T");
  EXPECT_EQ(fmt("%T %p %Q %F %Z %s", hms(13, 4, 5 * S + 25 * S / 100)), "13:04:05 PM .25 %F %Z %s");
  // With an empty name, %Z falls back to the offset.
  EXPECT_EQ(fmt("%z %Ez %Z %H", TimeZone{-30, true, ""}), "-0030 -00:30 -0030 %H");
  const LocalTime lt{d, hms(0, 0, 0)};
  // A zero fraction makes %Q print nothing, so the bar follows the space directly.
  EXPECT_EQ(fmt("%F %T %I %p %Q|%Z %z %s %c", lt), "2024-03-05 00:00:00 12 AM |%Z %z %s %c");
  // A UTC time formats as the zoned time in UTC.
  const UTCTime u = zonedTimeToUTC(fixed());
  EXPECT_EQ(fmt("%c|%z|%Ez|%s|%q", u), "Tue Mar  5 01:38:01 UTC 2024|+0000|+00:00|1709602681|500000000000");
  EXPECT_EQ(fmt("%c %s", u), fmt("%c %s", utcToZonedTime(utc(), u)));
}

TEST(FormatTime, TwelveHourClock) {
  const Case cases[] = {{"00", "12 AM"}, {"11", "11 AM"}, {"12", "12 PM"}, {"13", "01 PM"}, {"23", "11 PM"}};
  for (const auto& c : cases) {
    // In this table spec holds the hour, not a format string.
    const long long h = std::stoll(c.spec);
    EXPECT_EQ(fmt("%I %p", hms(h, 0, 0)), c.out) << h;
  }
}

TEST(FormatTime, WeekNumbersAtYearEnds) {
  // 2021-01-01 is a Friday that still belongs to ISO week 53 of 2020, so %G and %Y differ there.
  // 2023-01-01 is a Sunday: it opens week 1 under %U, stays in week 0 under %W, and is day 7 for
  // %u but 0 for %w.
  struct WeekCase {
    int y, m, d;
    const char* out;  // %j %U %W %V %G %g %u %w
  } cases[] = {
      {2021, 1, 1, "001 00 00 53 2020 20 5 5"},   {2024, 12, 30, "365 52 53 01 2025 25 1 1"},
      {2020, 12, 31, "366 52 52 53 2020 20 4 4"}, {2023, 1, 1, "001 01 00 52 2022 22 7 0"},
      {2018, 12, 31, "365 52 53 01 2019 19 1 1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fmt("%j %U %W %V %G %g %u %w", ymd(c.y, c.m, c.d)), c.out) << c.y << '-' << c.m << '-' << c.d;
}

TEST(FormatTime, YearsOfAnySize) {
  const Integer huge = big("1000000000000000000000000000000");
  // Century and two-digit year come from floor division, so the latter is never negative: -44 = -1
  // * 100 + 56 gives -01 and 56.
  const Case cases[] = {
      {"5", "0005 05 00 0005"},
      {"-44", "-0044 56 -01 -0044"},
      {"0", "0000 00 00 0000"},
      {"12345", "12345 45 123 12345"},
      {"-1000000000000000000000000000001", "-1000000000000000000000000000001 99 -10000000000000000000000000001 "
                                           "-1000000000000000000000000000001"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fmt("%Y %y %C %G", ymd(big(c.spec), 6, 15)), c.out) << c.spec;
  EXPECT_EQ(fmt("%F", ymd(huge, 1, 1)), "1000000000000000000000000000000-01-01");
  EXPECT_EQ(fmt("%-Y %_6Y %^Y", ymd(Integer(-5), 1, 1)), "-5 -     5 -0005");
}

TEST(FormatTime, SecondsSinceEpochAndLeapSeconds) {
  // The instant is half a second before the epoch. %s rounds down to -1 and %Q adds the fraction
  // .5 counted up from there, so the text is two fields side by side, not the number -1.5.
  EXPECT_EQ(fmt("%s%Q", utcAt(ymd(1969, 12, 31), 86399 * S + S / 2)), "-1.5");
  EXPECT_EQ(fmt("%s %q", utcAt(ymd(1970, 1, 1), 0)), "0 000000000000");
  EXPECT_EQ(fmt("%s %q", utcAt(ymd(1970, 1, 1), 1)), "0 000000000001");
  // A leap second shows 60 seconds; its POSIX seconds are the end of its day.
  EXPECT_EQ(fmt("%T%Q %s", utcAt(ymd(2016, 12, 31), 86400 * S + S / 2)), "23:59:60.5 1483228800");
  // Zoned times count from their UTC instant.
  const ZonedTime z{LocalTime{ymd(1970, 1, 1), hms(0, 0, 0)}, minutesToTimeZone(-60)};
  // Local midnight at -01:00 is 01:00 UTC, hence 3600.
  EXPECT_EQ(fmt("%s %z %Z", z), "3600 -0100 -0100");
}

// Seconds of -0.5 split downward into -1 and a fraction of .5, hence -01 and 500000000000.
TEST(FormatTime, OutOfRangeFieldsAndCustomLocales) {
  // Fields out of their ranges format as numbers and never fail.
  EXPECT_EQ(fmt("%H %I %p %M %S %q", hms(-1, 99, -S / 2)), "-01 11 AM 99 -01 500000000000");
  // Only the leading digits are compared; the other two directives just have to cope with the
  // extreme values.
  EXPECT_EQ(fmt("%H %l %Ez", TimeOfDay{LLONG_MIN, LLONG_MAX, Pico()}).substr(0, 5), "-9223");
  // The magnitude of LLONG_MIN does not fit in a long long, so plain negation would overflow.
  // Divided by 60 it gives 153722867280912930 hours and 8 minutes.
  EXPECT_EQ(fmt("%z|%Ez", TimeZone{LLONG_MIN, false, ""}),
            "-15372286728091293008|-153722867280912930:08");
  // A locale with no names and self-referring formats.
  TimeLocale odd;
  // A locale form that names itself must not recurse: the directive is copied as it stands,
  // without even the brackets around %x.
  odd.dateTimeFmt = "%c";
  odd.dateFmt = "[%x]";
  odd.timeFmt = "%H!";
  EXPECT_EQ(formatTime(odd, "%a|%B|%p|%c|%x|%X", fixed()), "|||%c|%x|07!");
  EXPECT_EQ(formatTime(odd, "%r.", fixed()), ".");  // an empty 12-hour format
  // Locale forms may name each other and the fixed composites.
  TimeLocale nested = defaultTimeLocale();
  nested.dateTimeFmt = "%x %X";
  nested.dateFmt = "%F";
  EXPECT_EQ(formatTime(nested, "%c", fixed()), "2024-03-05 07:08:01");
}

TEST(FormatTime, Spans) {
  // 9 days 01:30:05.25 = 9 * 86400 + 5405.25 seconds.
  const std::int64_t ps = (9 * 86400 + 5405) * S + S / 4;
  // Lower-case letters mostly give totals and upper-case ones the remainder within the next larger
  // unit: 9 days are 1 week and 2 days, and 9 * 24 + 1 = 217 hours. A span without months copies
  // %y.
  const Case cases[] = {
      {"%w %d %D %h %H %m %M %s %S", "1 9 2 217 01 13050 30 783005 05"},
      {"%Es|%ES|%0Es|%0ES", "783005.25|05.25|783005.250000000000|05.250000000000"},
      {"%h:%0M:%ES", "217:30:05.25"},
      {"%-H %_3M %%%t%K %y %", "1  30 %\t%K %y %"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fmt(c.spec, DiffTime::fromPicoseconds(Integer(ps))), c.out) << c.spec;
    EXPECT_EQ(fmt(c.spec, NominalDiffTime::fromPicoseconds(Integer(ps))), c.out) << c.spec;
  }
  // Negative spans: totals and parts cut toward zero, the sign leads %Es.
  const NominalDiffTime neg = NominalDiffTime::fromPicoseconds(Integer(-90 * S - S / 2));
  EXPECT_EQ(fmt("%m %M %s %S %Es %ES", neg), "-1 -01 -90 -30 -90.5 -30.5");
  // %S cuts to zero and loses the sign, while %ES keeps it.
  EXPECT_EQ(fmt("%S %ES %Es", NominalDiffTime::fromPicoseconds(Integer(-S / 2))), "00 -00.5 -0.5");
  EXPECT_EQ(fmt("%s %Es %ES", DiffTime()), "0 0 00");
  // Calendar differences.
  EXPECT_EQ(fmt("%y %b %B %w %d %D %H", CalendarDiffDays{Integer(-27), Integer(17)}), "-2 -27 -03 2 17 3 %H");
  const CalendarDiffTime ct{Integer(14), NominalDiffTime::fromPicoseconds(Integer(ps))};
  EXPECT_EQ(fmt("%y-%B %d %H:%M:%ES", ct), "1-02 9 01:30:05.25");
  const Integer hugePs = big("1000000000000000000000000000000000000");
  // The total exceeds 64 bits, so spans must be divided as big integers.
  EXPECT_EQ(fmt("%s %d", DiffTime::fromPicoseconds(hugePs)), "1000000000000000000000000 11574074074074074074");
}

}  // namespace

}  // namespace formattime_test
