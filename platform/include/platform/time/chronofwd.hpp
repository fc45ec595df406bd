#pragma once
// The clocks, durations and time points of <chrono> declared, for a header
// whose templates only name them (std::chrono::duration, time_point,
// system_clock, sys_time: a partial specialisation on sys_time<duration<R,
// P>>, a template whose members are instantiated by the unit that uses
// them). With libstdc++ the class templates and the alias are declared as
// the library declares them, so <chrono> is not parsed; otherwise its
// header is included. A unit that makes, reads or prints a duration or a
// time point includes <chrono>. The default template arguments come with
// the definitions, so a name written here spells them.

#include <cstddef>

#if defined(__GLIBCXX__)
namespace std _GLIBCXX_VISIBILITY(default) {
_GLIBCXX_BEGIN_NAMESPACE_VERSION
namespace chrono {
template <typename _Rep, typename _Period>
struct duration;
template <typename _Clock, typename _Dur>
struct time_point;
inline namespace _V2 {
struct system_clock;
}  // namespace _V2
template <typename _Duration>
using sys_time = time_point<system_clock, _Duration>;
}  // namespace chrono
_GLIBCXX_END_NAMESPACE_VERSION
}  // namespace std
#else
#include <chrono>
#endif
