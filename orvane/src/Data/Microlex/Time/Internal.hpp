#pragma once
// A time of day as hours, minutes and a 64-bit picosecond count, so that
// the time writers format with machine-word arithmetic.
//
//   using namespace orvane::internal;
//   TimeOfDay64 t = diffTimeOfDay64(platform::DiffTime::fromSeconds(45296));
//   // t.hours == 12, t.minutes == 34, t.picoseconds == 56'000'000'000'000
//
// Nothing here checks a range: a picosecond count beyond 64 bits is reduced
// to its low 64 bits (two's complement), and values from a day on read as
// 23:59 with the excess in the seconds.

#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/time/timeofday.hpp>

#include <cstdint>
#include <optional>

namespace orvane::internal {

// TOD hours minutes picoseconds. Plain value fields; no comparison or
// printed form of its own.
struct TimeOfDay64 {
  long long hours = 0;
  long long minutes = 0;
  std::int64_t picoseconds = 0;
};

constexpr TimeOfDay64 TOD(long long hours, long long minutes, std::int64_t picoseconds) noexcept {
  return TimeOfDay64{hours, minutes, picoseconds};
}

inline constexpr std::int64_t picosPerMinute = 60'000'000'000'000LL;
inline constexpr std::int64_t picosPerHour = 3'600'000'000'000'000LL;
inline constexpr std::int64_t picosPerDay = 86'400'000'000'000'000LL;

// Seconds with picosecond precision from their exact picosecond count, and
// back: the count passes through unchanged.
using platform::fromPico;
using platform::toPico;

// The time difference from midnight as a time of day: below one day, hours,
// minutes and picoseconds by truncating division (each zero or negative for
// a negative difference); from one day on, 23:59 and the picoseconds beyond
// 23:59:00 (a leap second gives 60 s and more).
ORVANE_API TimeOfDay64 diffTimeOfDay64(const platform::DiffTime& t);

// Hours and minutes copied, the seconds as their picosecond count reduced
// to 64 bits. Nothing is normalised.
ORVANE_API TimeOfDay64 toTimeOfDay64(const platform::TimeOfDay& t) noexcept;

}  // namespace orvane::internal
