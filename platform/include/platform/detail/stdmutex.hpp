#pragma once
// std::mutex and std::lock_guard for a header that only holds a mutex:
// libstdc++ keeps them in <bits/std_mutex.h> (which its <memory> and
// <atomic> reach already), so the rest of <mutex> (unique_lock, the timed
// and recursive mutexes, call_once and <bits/chrono.h> with them) is not
// parsed; with another library this is all of <mutex>. A unit that locks
// with more than a lock_guard includes <mutex>.

#include <cstddef>

#if defined(__GLIBCXX__) && __has_include(<bits/std_mutex.h>)
#include <bits/std_mutex.h>
#else
#include <mutex>
#endif
