#include <platform/text/bytes.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using platform::Bytes;
using platform::LazyBytes;

// Several threads walking one lazy string at once make each chunk once and
// all see the same chunks.
TEST(LazyBytesConcurrent, ChunksAreMadeOnceAndShared) {
  constexpr int chunks = 2000;
  std::atomic<int> calls{0};
  int next = 0;  // touched only by the generator, which never runs concurrently
  const LazyBytes l = LazyBytes::generate([&]() -> std::optional<Bytes> {
    calls.fetch_add(1, std::memory_order_relaxed);
    if (next == chunks) return std::nullopt;
    const int k = next++;
    return Bytes{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8)};
  });
  std::vector<std::thread> threads;
  std::vector<std::vector<const std::uint8_t*>> seen(6);
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&, t] {
      l.forEachChunk([&](const Bytes& c) { seen[t].push_back(c.data()); });
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(calls.load(), chunks + 1);
  for (int t = 1; t < 6; ++t) EXPECT_EQ(seen[t], seen[0]);  // the very same storage
  EXPECT_EQ(l.size(), 2u * chunks);
}

TEST(LazyBytesConcurrent, ConcatenationForcedFromSeveralThreads) {
  LazyBytes l;
  for (int i = 0; i < 5000; ++i) {
    l = l + LazyBytes(Bytes{static_cast<std::uint8_t>(i)});
    if (i % 7 == 0) l = LazyBytes(Bytes{0xEE}) + l;
  }
  const std::uint64_t expected = 5000 + (5000 + 6) / 7;
  std::vector<std::thread> threads;
  std::vector<std::uint64_t> sizes(6);
  for (int t = 0; t < 6; ++t) threads.emplace_back([&, t] { sizes[t] = l.size(); });
  for (auto& th : threads) th.join();
  for (auto s : sizes) EXPECT_EQ(s, expected);
}

// A copied chunk's block has two holders, its node and the chunk's bytes:
// let go from two threads at once, in either order, it is freed once.
TEST(LazyBytesConcurrent, CopiedChunkAndItsNodeLetGoFromTwoThreads) {
  for (int round = 0; round < 2000; ++round) {
    const std::uint8_t raw[] = {1, 2, 3, static_cast<std::uint8_t>(round)};
    LazyBytes l = LazyBytes::copyOf(raw);
    Bytes chunk = l.chunks().at(0);
    ASSERT_EQ(chunk.size(), 4u);
    std::thread bytes([c = std::move(chunk), round]() mutable {
      const Bytes gone = std::move(c);
      EXPECT_EQ(gone[3], static_cast<std::uint8_t>(round));
    });
    std::thread node([n = std::move(l)]() mutable { const LazyBytes gone = std::move(n); });
    bytes.join();
    node.join();
  }
}
