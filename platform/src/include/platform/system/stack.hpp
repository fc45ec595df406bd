#pragma once
// How much of the running thread's native stack is left: the guard of the
// codecs that recurse one native level per level of the value they walk.
// Compiled into platform_impl and used behind the libraries' own functions:
// no library exports it, so this header is the compiled layer's own and is
// not installed.

namespace platform::stack {

// True when the running thread's native stack has less than a safety margin
// left (a quarter of the stack, at most 1 MiB: room for a failure's own
// work, and sanitizer frames are large). A walk that recurses natively
// stops here and fails instead of exhausting the stack. False always where
// the stack's extent cannot be learnt.
bool nearlyExhausted() noexcept;

}  // namespace platform::stack
