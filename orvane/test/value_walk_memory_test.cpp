// Walks of deep values (equality, comparison, hashing, printing) take little
// transient memory per nesting level: the heap in use while a walk runs is
// measured through the replaced global allocation functions.

#include <Data/Orvane/Types/Internal.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

void* take(std::size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = n;
  const long long now = inUse.fetch_add(static_cast<long long>(n)) + static_cast<long long>(n);
  long long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(p) + 16;
}
void give(void* p) noexcept {
  if (!p) return;
  char* q = static_cast<char*>(p) - 16;
  inUse.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(q)));
  std::free(q);
}

}  // namespace

void* operator new(std::size_t n) { return take(n); }
void* operator new[](std::size_t n) { return take(n); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }

namespace {

using namespace orvane;

Value deepArray(int depth) {
  Value v = Null();
  for (int i = 0; i < depth; ++i) v = Array(ValueVector{v});
  return v;
}
Value deepObject(int depth) {
  Value v = Null();
  for (int i = 0; i < depth; ++i) v = object({{"k", v}});
  return v;
}

// The most heap that f takes beyond what is in use when it starts.
template <class F>
long long transient(F&& f) {
  const long long base = inUse.load();
  peak.store(base);
  f();
  return peak.load() - base;
}

TEST(ValueWalks, AtMost64BytesPerLevel) {
  constexpr int depth = 200'000;
  for (bool objects : {false, true}) {
    const Value a = objects ? deepObject(depth) : deepArray(depth);
    const Value b = objects ? deepObject(depth) : deepArray(depth);
    const long long limit = 64LL * depth;
    EXPECT_LE(transient([&] { EXPECT_TRUE(a == b); }), limit) << objects;
    EXPECT_LE(transient([&] { EXPECT_EQ(compare(a, b), 0); }), limit) << objects;
    EXPECT_LE(transient([&] { EXPECT_EQ(platform::hash(a), platform::hash(b)); }), limit) << objects;
    std::string out;
    out.reserve(40u * depth);
    EXPECT_LE(transient([&] { showsPrecValue(0, a, out); }), limit) << objects;
  }
}

}  // namespace
