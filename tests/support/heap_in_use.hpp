// The heap in use, counted by replacing the global allocation functions:
// for the tests that measure the memory an operation takes. Included by one
// unit of an executable of its own (the replacements are definitions).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace heap_in_use {

inline std::atomic<long long> inUse{0};
inline std::atomic<long long> peak{0};

inline void* take(std::size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = n;
  const long long now = inUse.fetch_add(static_cast<long long>(n)) + static_cast<long long>(n);
  long long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(p) + 16;
}
inline void give(void* p) noexcept {
  if (!p) return;
  char* q = static_cast<char*>(p) - 16;
  inUse.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(q)));
  std::free(q);
}

// The most heap that f takes beyond what is in use when it starts.
template <class F>
long long transient(F&& f) {
  const long long base = inUse.load();
  peak.store(base);
  f();
  return peak.load() - base;
}

}  // namespace heap_in_use

void* operator new(std::size_t n) { return heap_in_use::take(n); }
void* operator new[](std::size_t n) { return heap_in_use::take(n); }
void operator delete(void* p) noexcept { heap_in_use::give(p); }
void operator delete[](void* p) noexcept { heap_in_use::give(p); }
void operator delete(void* p, std::size_t) noexcept { heap_in_use::give(p); }
void operator delete[](void* p, std::size_t) noexcept { heap_in_use::give(p); }
