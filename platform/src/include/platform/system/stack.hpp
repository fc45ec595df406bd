#pragma once
// How much of the running thread's native stack is left: the guard of the
// codecs that recurse one native level per level of the value they walk.
// Compiled into platform_impl and used behind the libraries' own functions:
// no library exports it, so this header is the compiled layer's own and is
// not installed.

#include <cstdint>

namespace platform::stack {

// The lowest frame address the running thread's walks may reach: the
// stack's low end plus a safety margin (a quarter of the stack, at most
// 1 MiB: room for a failure's own work, and sanitizer frames are large).
// Zero until looked up, one when the stack's extent cannot be learnt (no
// guard). It is read at every level of a walk: in the initial-exec model,
// an offset from the thread pointer, not a call (the libraries are loaded
// with their program).
[[gnu::visibility("hidden"), gnu::tls_model("initial-exec")]] extern constinit thread_local std::uintptr_t
    floorAddress;
// Learns the running thread's floor (once a thread) and keeps it in
// floorAddress.
[[gnu::cold]] std::uintptr_t lookUpFloor() noexcept;

// The running thread's floor: a walk compares a frame's address with it.
inline std::uintptr_t floor() noexcept {
  const std::uintptr_t f = floorAddress;
  return f != 0 ? f : lookUpFloor();
}

// True when the running thread's native stack has less than the margin
// left. A walk that recurses natively stops here and fails instead of
// exhausting the stack. False always where the stack's extent cannot be
// learnt.
bool nearlyExhausted() noexcept;

}  // namespace platform::stack
