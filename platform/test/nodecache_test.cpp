// The per-thread node cache over every size it serves and the sizes just
// past its largest: each size's class holds it, and a node taken from the
// cache (fresh, and again once given back) can be written whole. Under
// AddressSanitizer a write past a node's end or a list past the cache's
// last class is reported.
#include <platform/detail/nodecache.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using platform::detail::NodeCache;

TEST(NodeCache, EverySizeHasTheTightestClass) {
  for (std::size_t n = 1; n <= NodeCache::maxBytes + 2 * NodeCache::unit; ++n) {
    const unsigned c = NodeCache::classOf(n);
    if (n > NodeCache::maxBytes) {
      EXPECT_EQ(c, 0U) << n << " bytes";
      continue;
    }
    ASSERT_GE(c, 1U) << n << " bytes";
    ASSERT_LE(c, NodeCache::classes) << n << " bytes";
    EXPECT_GE(NodeCache::classBytes(c), n) << n << " bytes";
    if (c > 1) {
      EXPECT_LT(NodeCache::classBytes(c - 1), n) << n << " bytes";
    }
  }
  EXPECT_EQ(NodeCache::classOf(NodeCache::maxBytes), NodeCache::classes);
}

// Takes more nodes of n bytes than the cache keeps of their class, writes
// each whole with its own byte, gives them back and takes them again (now
// from the cache), checking that no two share memory; as the callers do,
// a size without a class goes to the allocator.
void takeAndGiveEverySize(bool release) {
  std::vector<unsigned char> want(NodeCache::maxBytes);
  for (std::size_t n = 1; n <= NodeCache::maxBytes + 2 * NodeCache::unit; ++n) {
    const unsigned c = NodeCache::classOf(n);
    if (c == 0) continue;
    const std::size_t count = NodeCache::keepOf(c) + 2;
    std::vector<unsigned char*> nodes(count);
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < count; ++i) {
        nodes[i] = static_cast<unsigned char*>(platform::detail::takeNode(c));
        std::memset(nodes[i], static_cast<int>(i & 0xff), n);
      }
      for (std::size_t i = 0; i < count; ++i) {
        std::memset(want.data(), static_cast<int>(i & 0xff), n);
        ASSERT_EQ(std::memcmp(nodes[i], want.data(), n), 0) << n << " bytes, node " << i;
      }
      for (unsigned char* p : nodes) platform::detail::giveNode(p, c);
      ASSERT_LE(platform::detail::nodeCacheHeld(), NodeCache::bound) << n << " bytes";
    }
  }
  if (!release) return;
  platform::detail::releaseNodeCache();
  EXPECT_EQ(platform::detail::nodeCacheHeld(), 0U);
}

TEST(NodeCache, TakesAndGivesEverySize) { takeAndGiveEverySize(true); }

// The same on a thread of its own, whose cache is left to be freed when it
// ends.
TEST(NodeCache, TakesAndGivesEverySizeOnAThread) {
  std::thread t([] { takeAndGiveEverySize(false); });
  t.join();
}

}  // namespace
