#pragma once
// An atomic cell for the reference counts, flags and once-set pointers the
// headers keep: the load, store and fetch-add/sub of std::atomic (all that
// those headers use) over the compilers' __atomic builtins, which
// is what libstdc++'s std::atomic compiles to, so the generated code and
// the memory orders are the same (ThreadSanitizer knows the builtins too).
// A header that only counts or publishes does not parse <atomic> (its
// per-type specialisations, waits and notifications). A unit that waits on
// a cell, or needs more of <atomic>, uses std::atomic.
//
// T is an integer or a pointer; fetch_add and fetch_sub are for integers,
// and so are the plain read and add of a count while the process has one
// thread (loadAlone, addAlone, addCounted).
// Values made once and published through such a cell: <platform/detail/once.hpp>.

#include <platform/core/inline.hpp>

#include <type_traits>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define PLATFORM_DETAIL_SINGLE_THREADED_FLAG 1
#endif

namespace platform::detail {

enum class Order : int {
  relaxed = __ATOMIC_RELAXED,
  acquire = __ATOMIC_ACQUIRE,
  release = __ATOMIC_RELEASE,
  acqRel = __ATOMIC_ACQ_REL,
  seqCst = __ATOMIC_SEQ_CST,
};

template <class T>
class Atomic {
  static_assert(std::is_integral_v<T> || std::is_pointer_v<T>, "an atomic cell holds an integer or a pointer");

 public:
  constexpr Atomic() noexcept = default;
  constexpr Atomic(T v) noexcept : v_(v) {}
  Atomic(const Atomic&) = delete;
  Atomic& operator=(const Atomic&) = delete;

  T load(Order o = Order::seqCst) const noexcept { return __atomic_load_n(&v_, static_cast<int>(o)); }
  void store(T v, Order o = Order::seqCst) noexcept { __atomic_store_n(&v_, v, static_cast<int>(o)); }
  T fetch_add(T d, Order o = Order::seqCst) noexcept
    requires std::is_integral_v<T>
  {
    return __atomic_fetch_add(&v_, d, static_cast<int>(o));
  }
  T fetch_sub(T d, Order o = Order::seqCst) noexcept
    requires std::is_integral_v<T>
  {
    return __atomic_fetch_sub(&v_, d, static_cast<int>(o));
  }
  // Sets the cell to v; what it held before.
  T exchange(T v, Order o = Order::seqCst) noexcept { return __atomic_exchange_n(&v_, v, static_cast<int>(o)); }
  // While the process has one thread (singleThreaded), nothing else can
  // touch the cell: these read it and add to it by plain accesses, with no
  // locked instruction (whose latency a loop of copies pays on each).
  // addAlone gives the value after the add. The add reads the cell again
  // rather than reuse a value loaded before it, so that on x86 a test of
  // loadAlone() and the add each use the cell as a memory operand: one
  // compare and one add, where a value kept in a register costs a load, an
  // add and a store.
  T loadAlone() const noexcept
    requires std::is_integral_v<T>
  {
    return v_;
  }
  T addAlone(T d) noexcept
    requires std::is_integral_v<T>
  {
    SUITE_OPAQUE_MEMORY(v_);
    return v_ += d;
  }
  // Adds d to a count, as fetch_add with relaxed order; by addAlone while
  // the process has one thread.
  T addCounted(T d) noexcept
    requires std::is_integral_v<T>;
  // Sets the cell to `desired` if it holds `expected`; else loads what it
  // holds into `expected`. Whether it was set.
  bool compare_exchange_strong(T& expected, T desired, Order success, Order failure) noexcept {
    return __atomic_compare_exchange_n(&v_, &expected, desired, false, static_cast<int>(success),
                                       static_cast<int>(failure));
  }

 private:
  alignas(sizeof(T)) T v_{};
};

// Whether the process has had one thread only so far: the C library's flag
// (cleared when a second thread is made, before it runs, and never set
// again), as the standard library's shared_ptr reads it to count its
// references without locked instructions. Plain accesses made while it
// holds come before everything a later thread does (making a thread
// synchronises with its start), so a count's plain and atomic updates never
// overlap. Where the C library has no such flag: false.
inline bool singleThreaded() noexcept {
#ifdef PLATFORM_DETAIL_SINGLE_THREADED_FLAG
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

template <class T>
T Atomic<T>::addCounted(T d) noexcept
  requires std::is_integral_v<T>
{
  if (singleThreaded()) return static_cast<T>(addAlone(d) - d);
  return fetch_add(d, Order::relaxed);
}

}  // namespace platform::detail
