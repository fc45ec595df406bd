// An object each thread makes on its first use and frees when it ends
// (the node and region caches, a search's scratch records).
//
// Its user keeps the thread's state in a thread-local variable of its own
// (`PerThreadState<T>`): trivially destroyed, so it stays readable while
// the thread's other objects are destroyed (a use then finds no object and
// does without; the parser's caches, which a parse needs whenever it runs,
// keep a form of their own for that reason). The object itself is on the heap: a thread-local object is
// room in every thread's static TLS, which each library that carries the
// code would reserve for it (and a thread's stack pays for), whether the
// thread ever uses it or not.

#pragma once

#include <platform/core/inline.hpp>

namespace platform::detail {

// A thread's object once made, and whether it has been freed (the thread
// is ending).
template <class T>
struct PerThreadState {
  T* object = nullptr;
  bool gone = false;
};

// The calling thread's object of the state `state()` names.
template <class T, PerThreadState<T>& (*state)() noexcept>
class PerThread {
 public:
  // The thread's object; nullptr once it has been freed (while the thread
  // ends), or when there was no memory to make it (the next call tries
  // again).
  SUITE_INLINE static T* get() noexcept {
    PerThreadState<T>& s = state();
    if (s.object || s.gone) [[likely]]
      return s.object;
    return make();
  }

 private:
  // Frees the thread's object when the thread ends; made by the thread's
  // first use of it (an empty object: its room in TLS is a byte and
  // a guard).
  struct Reaper {
    ~Reaper() {
      PerThreadState<T>& s = state();
      T* c = s.object;
      s.gone = true;
      s.object = nullptr;
      delete c;
    }
  };

  SUITE_NOINLINE static T* make() noexcept {
    static thread_local Reaper reaper;
    (void)reaper;
    PerThreadState<T>& s = state();
    // (The plain form, not the nothrow one: a program that replaces the
    // allocation functions pairs each with its own; a sanitizer's runtime
    // gives its own nothrow form, which the program's delete would not
    // pair.)
    try {
      s.object = new T;
    } catch (...) {
      s.object = nullptr;
    }
    return s.object;
  }
};

}  // namespace platform::detail
