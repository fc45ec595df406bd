// The per-thread cache of free region slabs: memory of a dropped structure
// is reused by the next one, the bound holds, the release call empties the
// cache, and a cached slab stays poisoned under AddressSanitizer.

#include <platform/detail/region.hpp>
#include <platform/containers/vector.hpp>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define REGION_CACHE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REGION_CACHE_TEST_ASAN 1
#endif
#endif
#ifdef REGION_CACHE_TEST_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using platform::Vector;
using Cache = platform::detail::RegionCache;
using platform::detail::Region;
using Longs = Vector<long long>;

// A structure built in a region as a parse builds one: small blocks placed
// together, and one large block (above Region::maxPlaced) placed alone.
struct Document {
  std::vector<Longs> parts;
  const long long* large = nullptr;
};
Document build(const std::vector<long long>& xs, std::size_t largeCount) {
  Document d;
  Region r;
  for (int i = 0; i < 200; ++i) d.parts.push_back(Longs::fromRangeIn(r, xs.begin(), 16));
  d.parts.push_back(Longs::fromRangeIn(r, xs.begin(), largeCount));
  d.large = d.parts.back().data();
  return d;
}

class RegionCache : public ::testing::Test {
 protected:
  void SetUp() override { platform::releaseRegionCache(); }
  void TearDown() override {
    platform::setRegionCacheBound(Cache::defaultBound);
    platform::releaseRegionCache();
  }
  std::vector<long long> xs = std::vector<long long>(100000);
  RegionCache() { std::iota(xs.begin(), xs.end(), 0); }
};

TEST_F(RegionCache, ClassSizes) {
  // Powers of two (every region slab) are classes of their own; other
  // sizes round up by at most an eighth.
  for (std::size_t p = 512; p <= Cache::maxCached; p *= 2) EXPECT_EQ(Cache::classBytes(p), p);
  const std::pair<std::size_t, std::size_t> cases[] = {
      {1, 512}, {512, 512}, {513, 576}, {1000, 1024}, {65537, 73728}, {80016, 81920}, {131073, 147456}};
  for (const auto& [n, c] : cases) EXPECT_EQ(Cache::classBytes(n), c) << n;
}

TEST_F(RegionCache, DroppedStructureIsReusedByTheNext) {
  const void* large1;
  {
    Document d = build(xs, 20000);
    large1 = d.large;
    EXPECT_EQ(platform::regionCacheHeld(), 0u);
    EXPECT_EQ(d.parts[150][3], 3);
  }
  const std::size_t held = platform::regionCacheHeld();
  // Every slab came back: 200 blocks of 16 need more than 512 bytes of
  // slabs, and the large block's slab is at least its 160,000 bytes.
  EXPECT_GT(held, 160000u + 512u);
  for (int round = 0; round < 3; ++round) {
    Document d = build(xs, 20000);
    EXPECT_EQ(d.large, large1);  // the same memory, not a fresh allocation
    EXPECT_EQ(platform::regionCacheHeld(), 0u);
    EXPECT_EQ(d.parts.back()[19999], 19999);
    EXPECT_EQ(d.parts[7][15], 15);
  }
  EXPECT_EQ(platform::regionCacheHeld(), held);
}

TEST_F(RegionCache, KeptPartKeepsOnlyItsSlab) {
  Longs kept;
  {
    Document d = build(xs, 20000);
    kept = d.parts[0];
  }
  const std::size_t held = platform::regionCacheHeld();
  EXPECT_GT(held, 160000u);
  EXPECT_EQ(kept[5], 5);
  kept = Longs();
  EXPECT_EQ(platform::regionCacheHeld(), held + 512);  // the first slab, 512 bytes
}

TEST_F(RegionCache, BoundAndRelease) {
  platform::setRegionCacheBound(100000);
  { Document d = build(xs, 20000); }
  // The large slab (above 100,000 bytes) went back to the allocator; the
  // small ones stayed.
  const std::size_t held = platform::regionCacheHeld();
  EXPECT_GT(held, 0u);
  EXPECT_LE(held, 100000u);
  { Document d = build(xs, 20000); }
  EXPECT_EQ(platform::regionCacheHeld(), held);
  // Lowering the bound trims at once; raising it lets the large slab in.
  platform::setRegionCacheBound(600);
  EXPECT_LE(platform::regionCacheHeld(), 600u);
  platform::setRegionCacheBound(Cache::defaultBound);
  { Document d = build(xs, 20000); }
  EXPECT_GT(platform::regionCacheHeld(), 160000u);
  platform::releaseRegionCache();
  EXPECT_EQ(platform::regionCacheHeld(), 0u);
}

#ifdef REGION_CACHE_TEST_ASAN
TEST_F(RegionCache, CachedSlabsArePoisoned) {
  const long long* small;
  const long long* large;
  {
    Document d = build(xs, 20000);
    small = d.parts[1].data();
    large = d.large;
  }
  EXPECT_TRUE(__asan_address_is_poisoned(small));
  EXPECT_TRUE(__asan_address_is_poisoned(large + 19999));
  EXPECT_DEATH({ [[maybe_unused]] volatile long long x = *large; }, "use-after-poison");
  // Taken again, the memory is usable.
  Document d = build(xs, 20000);
  EXPECT_FALSE(__asan_address_is_poisoned(d.large + 19999));
}

// Cached blocks are still reachable for the leak checker while they sit in
// the cache, however many blocks of one size it holds.
TEST_F(RegionCache, CachedSlabsAreNotLeaks) {
  for (int i = 0; i < 3; ++i) { Document d = build(xs, 20000); }
  { Document a = build(xs, 20000), b = build(xs, 20000), c = build(xs, 20000); }
  EXPECT_GT(platform::regionCacheHeld(), 0u);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
#endif

}  // namespace
