// The node cache's large classes, whose nodes are carved from blocks, over
// threads: nodes taken on one thread and freed on others, blocks that
// outlive the cache that carved them.
#include <platform/detail/nodecache.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using platform::detail::NodeCache;

// Nodes of the large classes (carved from blocks) taken on one thread and
// freed on another after the first has ended, and the other way round:
// each node stays whole while its block's other nodes come and go, and a
// block outlives the cache that carved it.
TEST(NodeCache, LargeNodesFreedOnAnotherThread) {
  constexpr unsigned classes[] = {NodeCache::blockFrom, NodeCache::blockFrom + 7, NodeCache::classes};
  constexpr std::size_t perClass = 300;  // several blocks of each class
  struct Made {
    unsigned char* node;
    unsigned cls;
    unsigned char fill;
  };
  std::vector<Made> made;
  std::thread maker([&] {
    for (unsigned c : classes)
      for (std::size_t i = 0; i < perClass; ++i) {
        auto* p = static_cast<unsigned char*>(platform::detail::takeNode(c));
        const auto fill = static_cast<unsigned char>((i * 7 + c) & 0xff);
        std::memset(p, fill, NodeCache::classBytes(c));
        made.push_back({p, c, fill});
      }
    // Every other node back on this thread: its blocks stay, held by the rest.
    for (std::size_t i = 0; i < made.size(); i += 2) platform::detail::giveNode(made[i].node, made[i].cls);
  });
  maker.join();
  std::vector<unsigned char> want(NodeCache::maxBytes);
  std::vector<Made> kept;
  for (std::size_t i = 1; i < made.size(); i += 2) {
    const Made& m = made[i];
    std::memset(want.data(), m.fill, NodeCache::classBytes(m.cls));
    ASSERT_EQ(std::memcmp(m.node, want.data(), NodeCache::classBytes(m.cls)), 0) << "class " << m.cls << ", node " << i;
    kept.push_back(m);
  }
  // The rest freed by a thread of their own while this one makes nodes of
  // the same classes from its own blocks.
  std::thread freer([&] {
    for (const Made& m : kept) platform::detail::giveNode(m.node, m.cls);
  });
  std::vector<Made> mine;
  for (unsigned c : classes)
    for (std::size_t i = 0; i < perClass; ++i) {
      auto* p = static_cast<unsigned char*>(platform::detail::takeNode(c));
      std::memset(p, 0x5a, NodeCache::classBytes(c));
      mine.push_back({p, c, 0x5a});
    }
  freer.join();
  for (const Made& m : mine) {
    std::memset(want.data(), m.fill, NodeCache::classBytes(m.cls));
    ASSERT_EQ(std::memcmp(m.node, want.data(), NodeCache::classBytes(m.cls)), 0) << "class " << m.cls;
    platform::detail::giveNode(m.node, m.cls);
  }
  platform::detail::releaseNodeCache();
  EXPECT_EQ(platform::detail::nodeCacheHeld(), 0U);
}

}  // namespace
