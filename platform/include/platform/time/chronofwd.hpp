#pragma once
// The clocks, durations and time points of <chrono> (std::chrono::duration,
// time_point, system_clock, sys_time) without its calendar, time zones and
// stream formatting, which bring the stream headers along: enough for a
// header whose templates only name those types. libstdc++ keeps them in
// <bits/chrono.h>; with another library this is all of <chrono>. A unit
// that prints a duration or uses the calendar types includes <chrono>.

#if __has_include(<bits/chrono.h>)
#include <bits/chrono.h>
#else
#include <chrono>
#endif
