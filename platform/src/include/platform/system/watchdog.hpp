#pragma once
// Running a task under a time limit with cooperative stopping.
//
// `runWithin(us, task)` runs the task on a worker thread and waits at most
// `us` microseconds. When the limit passes first, the task is asked to stop
// (`stopRequested()` turns true inside it) and abandoned: the caller goes on
// at once, and the task's eventual outcome is dropped. Workers are pooled
// and detached, so an abandoned task that never stops holds one worker but
// never keeps the process from exiting. A limit of 0 times out without
// running the task; a negative limit runs it on the caller's thread without
// a limit. Compiled into platform_impl and used behind the libraries' own
// functions: no library exports it, so this header is the compiled layer's
// own and is not installed.

#include <functional>

namespace platform::watchdog {

// Whether the task finished in time; its exception is raised again here.
bool runWithin(long long us, std::function<void()> task);

// Inside a task of runWithin: whether its caller has given up on it.
// False on any other thread.
bool stopRequested() noexcept;

}  // namespace platform::watchdog
