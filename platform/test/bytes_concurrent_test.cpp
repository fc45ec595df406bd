#include <platform/text/bytes.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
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

// A byte string owner counted by plain adds while the process has one
// thread, then by threads copying and dropping references at once: the
// counts add up, and the owner goes with the last reference, once. Each test
// runs in a process of its own, so the first copies here come before any
// thread is made.
TEST(BytesConcurrent, CountsTakenAloneThenByThreadsAddUp) {
  using platform::detail::BytesOwner;
  using platform::detail::OwnerRef;
  struct Counted : BytesOwner {
    std::atomic<int>* freed;
    explicit Counted(std::atomic<int>* f) : freed(f) { free = &release; }
    static void release(BytesOwner* o) noexcept {
      auto* c = static_cast<Counted*>(o);
      c->freed->fetch_add(1);
      delete c;
    }
  };
  static const std::uint8_t text[3] = {'a', 'b', 'c'};
  std::atomic<int> freed{0};
  auto* owner = new Counted(&freed);
  std::optional<Bytes> b(std::in_place, OwnerRef::adopt(owner), text, 3);
  std::vector<Bytes> early(64, *b);  // counted before the first thread
  EXPECT_EQ(owner->rc.load(), 65u);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      std::vector<Bytes> kept;
      for (int i = 0; i < 2000; ++i) {
        const Bytes c = *b;
        if (i % 100 == t) kept.push_back(c.slice(1));
      }
      EXPECT_EQ(kept.size(), 20u);
    });
  early.clear();  // dropped while the threads copy
  for (auto& th : threads) th.join();
  EXPECT_EQ(owner->rc.load(), 1u);
  EXPECT_EQ(freed.load(), 0);
  std::vector<Bytes> late(8, *b);  // counted after the threads
  b.reset();
  late.pop_back();
  EXPECT_EQ(freed.load(), 0);
  late.clear();
  EXPECT_EQ(freed.load(), 1);
}
