/*
 * Checks the conversions from durations and clock times to a record of 64-bit hours, minutes and
 * picoseconds, and the pair that turns a picosecond count into a fixed-point value and back. Each
 * table row is converted and handed to expectFields, which compares the three fields one by one.
 * The inputs are big integers, so counts beyond 64 bits can be given and the wrapped results
 * pinned down exactly.
 */
#include <Data/Microlex/Time/Internal.hpp>

#include <platform/numeric/integer.hpp>
#include <platform/time/timeofday.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace orvane::internal;
using platform::Integer;

namespace {

constexpr std::int64_t kSec = 1'000'000'000'000LL;  // picoseconds per second

// The parsed number is dereferenced directly, so digits must be a well-formed decimal integer.
Integer big(const char* digits) { return *Integer::fromString(digits); }

struct Fields {
  long long h, m;
  std::int64_t ps;
};

void expectFields(const TimeOfDay64& t, const Fields& f, const std::string& what) {
  EXPECT_EQ(t.hours, f.h) << what;
  EXPECT_EQ(t.minutes, f.m) << what;
  EXPECT_EQ(t.picoseconds, f.ps) << what;
}

// Below one day the count is split by division that truncates toward zero, so -3661 s gives -1 h,
// -1 min and -1 s. From one day on, hours and minutes stay at 23:59 and the excess joins the
// seconds: 90000 s is 3600 s over a day, hence 60 + 3600 = 3660 s.
TEST(TimeOfDay64, DiffTimeOfDay64) {
  struct Case {
    Integer ps;
    Fields want;
  } cases[] = {
      {0, {0, 0, 0}},
      {Integer(45296789) * Integer(1'000'000'000), {12, 34, 56'789'000'000'000}},  // 12:34:56.789
      {Integer(picosPerDay - 1), {23, 59, 59'999'999'999'999}},
      {Integer(picosPerDay), {23, 59, 60 * kSec}},
      {Integer(picosPerDay + kSec / 2), {23, 59, 60 * kSec + kSec / 2}},
      {Integer(90000 * kSec), {23, 59, 3660 * kSec}},  // 25 hours
      {-1, {0, 0, -1}},
      {Integer(-3661 * kSec), {-1, -1, -kSec}},
      {Integer(INT64_MIN), {INT64_MIN / picosPerHour, INT64_MIN % picosPerHour / picosPerMinute,
                            INT64_MIN % picosPerHour % picosPerMinute}},
  };
  for (const auto& c : cases) {
    expectFields(diffTimeOfDay64(platform::DiffTime::fromPicoseconds(c.ps)), c.want, c.ps.toString());
  }
}

TEST(TimeOfDay64, DiffTimeOfDay64ReducesBeyond64BitsToTheLowBits) {
  // One day plus 2^64 + 5 ps: the excess over a day wraps to 5.
  const Integer excess = Integer::pow2(64) + Integer(5);
  expectFields(diffTimeOfDay64(platform::DiffTime::fromPicoseconds(Integer(picosPerDay) + excess)),
               {23, 59, 60 * kSec + 5}, "day + 2^64 + 5");
  // An excess of 2^63 - 1 overflows when the minute is added: it wraps.
  const Integer maxExcess = Integer(INT64_MAX);
  // The expected sum is formed in uint64_t, since adding 60 s to INT64_MAX in signed arithmetic
  // would be undefined behaviour.
  expectFields(diffTimeOfDay64(platform::DiffTime::fromPicoseconds(Integer(picosPerDay) + maxExcess)),
               {23, 59, static_cast<std::int64_t>(static_cast<std::uint64_t>(INT64_MAX) + 60 * kSec)},
               "day + 2^63 - 1");
  // Below -2^63 the count's low 64 bits are divided: -2^64 - 1 reads as -1 ps.
  expectFields(diffTimeOfDay64(platform::DiffTime::fromPicoseconds(-Integer::pow2(64) - Integer(1))),
               {0, 0, -1}, "-2^64 - 1");
}

// Fields outside a clock's range must come through as they are, such as 99 hours, -3 minutes or
// 125 seconds. Just the picoseconds are cut to 64 bits: 2^64 + 7 reads as 7.
TEST(TimeOfDay64, ToTimeOfDay64CopiesWithoutNormalising) {
  struct Case {
    platform::TimeOfDay tod;
    Fields want;
  } cases[] = {
      {{23, 59, platform::Pico::fromPicoseconds(60 * kSec + kSec / 2)}, {23, 59, 60 * kSec + kSec / 2}},
      {{7, 5, platform::Pico()}, {7, 5, 0}},
      {{99, -3, platform::Pico::fromPicoseconds(Integer(125 * kSec))}, {99, -3, 125 * kSec}},
      {{1, 2, platform::Pico::fromPicoseconds(Integer::pow2(64) + Integer(7))}, {1, 2, 7}},
      {{0, 0, platform::Pico::fromPicoseconds(Integer(-2))}, {0, 0, -2}},
  };
  for (const auto& c : cases) expectFields(toTimeOfDay64(c.tod), c.want, platform::show(c.tod));
}

// The round trip must be exact for counts far outside 64 bits, so neither direction may pass
// through a machine integer.
TEST(TimeOfDay64, PicoRoundTrip) {
  for (const Integer& n : {Integer(0), Integer(1), Integer(-1), Integer(INT64_MIN), big("123456789012345678901234567890"),
                           big("-98765432109876543210987654321")}) {
    EXPECT_EQ(fromPico(toPico(n)), n) << n.toString();
  }
  EXPECT_EQ(toPico(Integer(1)).toRational().toDouble(), 1e-12);
}

}  // namespace
