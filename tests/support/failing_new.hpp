#pragma once
// The program's allocation functions replaced by ones that fail on the
// n-th call once armed: a test sets suite_test::failIn to n (0: never
// fail) and every operator new, the node cache's own included, counts
// down and throws std::bad_alloc on reaching zero. Replacing the
// allocation functions is a program-wide act: include this header in one
// unit of a test program of its own (suite_tests' ALONE), and in no other.

#include <platform/core/inline.hpp>

#include <cstdlib>
#include <new>

namespace suite_test {
inline long long failIn = 0;  // 0: never; else the calls left until one fails
}  // namespace suite_test

// Out of line, so that the compiler pairs no inlined malloc or free with a
// new or delete expression of its own.
SUITE_NOINLINE void* operator new(std::size_t n) {
  if (suite_test::failIn > 0 && --suite_test::failIn == 0) throw std::bad_alloc();
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) throw std::bad_alloc();
  return p;
}
SUITE_NOINLINE void operator delete(void* p) noexcept {
  if (p) std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
