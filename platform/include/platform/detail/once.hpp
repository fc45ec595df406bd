#pragma once
// A value made once and then read by any thread: the one way the suite
// publishes what it makes on first use (a type's tables, a record's names,
// an encoding plan).
//
// The cell is an atomic pointer that starts null and, once set, never
// changes. A reader loads it with acquire order: a non-null pointer is the
// value, fully made (its maker's writes happen before the load). A reader
// that finds it null makes a value itself, outside any lock, and publishes
// it by one compare-and-swap (release on success, acquire on failure); if
// another thread published first, that value is kept and this one freed.
// So a maker may run more than once at the same time on several threads:
// it must have no effect but the value it returns, and it may itself read
// other cells (no lock is held, so nested makings cannot deadlock).
// Published values are never freed (the cells are static: a static
// destructor of the user's that still reads one finds it).

#include <platform/detail/atomic.hpp>

#include <memory>

namespace platform::detail {

// The value published in cell, made by make() if there is none yet: make
// returns a std::unique_ptr<const T> (or one convertible to it), or null
// when nothing can be made for now (nothing is published then, and the
// next reader tries again).
template <class T, class Make>
const T* publishOnce(Atomic<const T*>& cell, Make&& make) {
  if (const T* p = cell.load(Order::acquire)) return p;
  std::unique_ptr<const T> made(make());
  if (!made) return nullptr;
  const T* expected = nullptr;
  if (cell.compare_exchange_strong(expected, made.get(), Order::release, Order::acquire)) return made.release();
  return expected;
}

}  // namespace platform::detail
