#pragma once
// Time-zone offsets, local times and zoned times.
//
// `TimeZone` is minutes east of UTC, a summer-only flag and a name (UTF-8).
// `LocalTime` is a day and a time of day with no zone; `ZonedTime` a local
// time with its zone. Converting a local time at an offset of m minutes to
// UTC subtracts m from the minutes, carries into the hours and then the day
// with floor division, and keeps the seconds as they are (a leap second
// stays a leap second).
//
//   platform::TimeZone z = platform::minutesToTimeZone(330);
//   platform::show(platform::ZonedTime{lt, z}) == "2024-01-02 03:04:05 +0530"

#include <platform/time/calendar.hpp>
#include <platform/forms/show.hpp>
#include <platform/time/timeofday.hpp>
#include <platform/time/utctime.hpp>

#include <compare>
#include <limits>
#include <string>
#include <utility>

namespace platform {

struct TimeZone {
  long long timeZoneMinutes = 0;
  bool timeZoneSummerOnly = false;
  std::string timeZoneName;
  friend bool operator==(const TimeZone&, const TimeZone&) = default;
  friend auto operator<=>(const TimeZone&, const TimeZone&) = default;
};

inline TimeZone minutesToTimeZone(long long m) { return TimeZone{m, false, std::string()}; }
inline TimeZone utc() { return TimeZone{0, false, "UTC"}; }

// "+HHMM" / "-HHMM".
inline void appendTimeZoneOffset(const TimeZone& z, std::string& out) {
  const long long m = z.timeZoneMinutes;
  out.push_back(m < 0 ? '-' : '+');
  // Magnitudes of offsets of any size without overflow.
  const unsigned long long a = m < 0 ? 0ULL - static_cast<unsigned long long>(m) : static_cast<unsigned long long>(m);
  const unsigned long long h = a / 60, mm = a % 60;
  if (h < 10) out.push_back('0');
  out += std::to_string(h);
  detail::appendTwo(static_cast<long long>(mm), out);
}

struct LocalTime {
  Day localDay;
  TimeOfDay localTimeOfDay;
  friend bool operator==(const LocalTime&, const LocalTime&) = default;
  friend std::strong_ordering operator<=>(const LocalTime& a, const LocalTime& b) {
    if (auto c = a.localDay <=> b.localDay; c != 0) return c;
    return a.localTimeOfDay <=> b.localTimeOfDay;
  }
};

struct ZonedTime {
  LocalTime zonedTimeToLocalTime;
  TimeZone zonedTimeZone;
  friend bool operator==(const ZonedTime&, const ZonedTime&) = default;
};

namespace detail {
// The time of day `minutes` later (negative: earlier), with the day shift.
inline std::pair<Integer, TimeOfDay> shiftTimeOfDay(long long minutes, const TimeOfDay& t) {
  const Integer total = Integer(t.minute) + Integer(minutes);
  auto [carryH, m] = divMod(total, Integer(60));
  auto [carryD, h] = divMod(Integer(t.hour) + carryH, Integer(24));
  return {std::move(carryD), TimeOfDay{*h.toLongLong(), *m.toLongLong(), t.seconds}};
}
}  // namespace detail

// The UTC time of a local time at zone z.
inline UTCTime localTimeToUTC(const TimeZone& z, const LocalTime& lt) {
  // Offsets are far below the range where negation overflows; saturate anyway.
  const long long neg = z.timeZoneMinutes == std::numeric_limits<long long>::min() ? std::numeric_limits<long long>::max()
                                                                                  : -z.timeZoneMinutes;
  auto [dd, tod] = detail::shiftTimeOfDay(neg, lt.localTimeOfDay);
  return UTCTime{addDays(dd, lt.localDay), timeOfDayToTime(tod)};
}

// The local time at zone z of a UTC time.
inline LocalTime utcToLocalTime(const TimeZone& z, const UTCTime& t) {
  auto [dd, tod] = detail::shiftTimeOfDay(z.timeZoneMinutes, timeToTimeOfDay(t.utctDayTime));
  return LocalTime{addDays(dd, t.utctDay), std::move(tod)};
}

inline UTCTime zonedTimeToUTC(const ZonedTime& z) { return localTimeToUTC(z.zonedTimeZone, z.zonedTimeToLocalTime); }
inline ZonedTime utcToZonedTime(const TimeZone& z, const UTCTime& t) { return ZonedTime{utcToLocalTime(z, t), z}; }

template <>
struct Show<TimeZone> {
  // The name when there is one, else the offset "+HHMM".
  static void showsPrec(int, const TimeZone& z, std::string& out) {
    if (z.timeZoneName.empty())
      appendTimeZoneOffset(z, out);
    else
      out += z.timeZoneName;
  }
};
template <>
struct Show<LocalTime> {
  static void showsPrec(int, const LocalTime& t, std::string& out) {
    appendDay(t.localDay, out);
    out.push_back(' ');
    appendTimeOfDay(t.localTimeOfDay, out);
  }
};
template <>
struct Show<ZonedTime> {
  static void showsPrec(int p, const ZonedTime& t, std::string& out) {
    Show<LocalTime>::showsPrec(p, t.zonedTimeToLocalTime, out);
    out.push_back(' ');
    Show<TimeZone>::showsPrec(p, t.zonedTimeZone, out);
  }
};

}  // namespace platform
