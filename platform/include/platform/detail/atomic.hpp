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
// T is an integer or a pointer; fetch_add and fetch_sub are for integers.
// Values made once and published through such a cell: <platform/detail/once.hpp>.

#include <type_traits>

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
  // Sets the cell to `desired` if it holds `expected`; else loads what it
  // holds into `expected`. Whether it was set.
  bool compare_exchange_strong(T& expected, T desired, Order success, Order failure) noexcept {
    return __atomic_compare_exchange_n(&v_, &expected, desired, false, static_cast<int>(success),
                                       static_cast<int>(failure));
  }

 private:
  alignas(sizeof(T)) T v_{};
};

}  // namespace platform::detail
