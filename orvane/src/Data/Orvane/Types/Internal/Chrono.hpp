#pragma once
// The types of <chrono> that have no codec, and the message that says
// which have: std::chrono::sys_time of an integral count (system_clock's
// time_point, sys_seconds and sys_days among them) is written and read as
// a UTC time (Types/ToJSON/Instances.hpp, Types/FromJSON/Scalars.hpp); a
// duration, a time point of another clock or of a floating count has none.
// The codecs' own refusals name it before their general text.

#include <platform/time/chronofwd.hpp>

namespace orvane::internal {

template <class T>
inline constexpr bool chronoWithoutCodec = false;
template <class Rep, class Period>
inline constexpr bool chronoWithoutCodec<std::chrono::duration<Rep, Period>> = true;
template <class Clock, class Duration>
inline constexpr bool chronoWithoutCodec<std::chrono::time_point<Clock, Duration>> = true;

// Stops the compile of a codec of such a T.
template <class T>
constexpr void refuseChrono() {
  static_assert(sizeof(T*) == 0,
                "orvane: of the types of <chrono>, only std::chrono::sys_time of an integral count has a codec"
                " (system_clock::time_point, sys_seconds and sys_days among them, as a UTC time): a duration"
                " such as std::chrono::milliseconds, a time point of another clock such as utc_seconds, or one"
                " of a floating count has none; specialise orvane::ToJSON and orvane::FromJSON for it, or hold"
                " a platform::DiffTime or platform::UTCTime (<Data/Orvane/Time.hpp>)");
}

}  // namespace orvane::internal
