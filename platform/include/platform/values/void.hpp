#pragma once
// The type without values.

namespace platform {

// No value of this type can be made, so a function taking one is never called.
struct Void {
  Void() = delete;
};

// Anything follows from a value that cannot exist.
template <class T>
[[noreturn]] T absurd(const Void&) {
  __builtin_unreachable();
}

}  // namespace platform
