// Region slabs freed on other threads than the one that built them: they
// join the freeing thread's cache without a race, and a thread's cache is
// freed when the thread ends.

#include <platform/detail/region.hpp>
#include <platform/containers/vector.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <mutex>
#include <new>
#include <numeric>
#include <thread>
#include <vector>

// The bytes of live allocations of at least 512 bytes (the sizes of region
// slabs), counted by the program's operator new and delete.
namespace {
std::atomic<long long> liveLarge{0};
long long largeSize(void* p) {
  const std::size_t n = malloc_usable_size(p);
  return n >= 512 ? static_cast<long long>(n) : 0;
}
}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (!p) throw std::bad_alloc();
  liveLarge.fetch_add(largeSize(p), std::memory_order_relaxed);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  liveLarge.fetch_sub(largeSize(p), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using platform::detail::Region;
using Longs = platform::Vector<long long>;

// Small blocks placed together and one large block placed alone.
std::vector<Longs> build(const std::vector<long long>& xs) {
  std::vector<Longs> parts;
  Region r;
  for (int i = 0; i < 300; ++i) parts.push_back(Longs::fromRangeIn(r, xs.begin() + i, 16));
  parts.push_back(Longs::fromRangeIn(r, xs.begin(), 20000));
  return parts;
}
long long sum(const std::vector<Longs>& parts) {
  long long s = 0;
  for (const Longs& p : parts)
    for (long long x : p) s += x;
  return s;
}

TEST(RegionCacheConcurrent, SlabsJoinTheCacheOfTheThreadThatFreesThem) {
  std::vector<long long> xs(20000);
  std::iota(xs.begin(), xs.end(), 0);
  const long long expected = sum(build(xs));
  platform::releaseRegionCache();
  // Four threads, each building structures and dropping those another
  // built, while the builder's slabs are reused by the dropper.
  constexpr int threads = 4, rounds = 40;
  std::vector<std::vector<Longs>> mailbox(threads);
  std::vector<std::mutex> locks(threads);
  std::vector<std::thread> ts;
  std::atomic<int> failures{0};
  for (int t = 0; t < threads; ++t) {
    ts.emplace_back([&, t] {
      for (int round = 0; round < rounds; ++round) {
        std::vector<Longs> mine = build(xs);
        std::vector<Longs> theirs;
        {
          std::lock_guard<std::mutex> g(locks[static_cast<std::size_t>((t + 1) % threads)]);
          theirs.swap(mailbox[static_cast<std::size_t>((t + 1) % threads)]);
        }
        if (!theirs.empty() && sum(theirs) != expected) ++failures;
        theirs.clear();
        if (sum(mine) != expected) ++failures;
        std::lock_guard<std::mutex> g(locks[static_cast<std::size_t>(t)]);
        mailbox[static_cast<std::size_t>(t)].swap(mine);
      }
      // Dropped here: another thread's structure joins this one's cache.
      std::lock_guard<std::mutex> g(locks[static_cast<std::size_t>((t + 1) % threads)]);
      mailbox[static_cast<std::size_t>((t + 1) % threads)].clear();
    });
  }
  for (auto& t : ts) t.join();
  EXPECT_EQ(failures.load(), 0);
  // A structure built here and dropped on another thread: this thread's
  // cache stays empty, the other's takes the slabs.
  std::vector<Longs> parts = build(xs);
  std::size_t heldThere = 0;
  std::thread([&] {
    parts.clear();
    heldThere = platform::regionCacheHeld();
  }).join();
  EXPECT_GT(heldThere, 160000u);
  EXPECT_EQ(platform::regionCacheHeld(), 0u);
}

TEST(RegionCacheConcurrent, ThreadCacheIsFreedAtThreadEnd) {
  std::vector<long long> xs(20000);
  platform::releaseRegionCache();
  const long long before = liveLarge.load();
  std::size_t held = 0;
  std::thread([&] {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(build(xs).size(), 301u);
    held = platform::regionCacheHeld();
  }).join();
  EXPECT_GT(held, 160000u);
  EXPECT_EQ(liveLarge.load(), before);
}

}  // namespace
