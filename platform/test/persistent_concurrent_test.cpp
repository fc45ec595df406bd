/*
 * Builds one map, sequence, tree and vector on the main thread, then has four threads derive
 * private versions from them at the same time. Each thread checks its own results and the shared
 * originals against known values and counts mismatches in an atomic. The totals are asserted after
 * the joins, when no worker is running.
 */
#include <platform/containers/array.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/intset.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/containers/seq.hpp>
#include <platform/containers/tree.hpp>
#include <platform/containers/uvector.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Several threads read, copy, derive from and drop versions of shared
// integer maps, sequences and trees; the shared values must stay intact and
// every count must balance (checked under ThreadSanitizer and ASan).
TEST(PersistentConcurrent, SharedVersionsUnderConcurrentReaders) {
  platform::IntMap<int> m;
  for (int i = -500; i < 500; ++i) m = m.insert(i * 37, i);
  platform::Seq<int> s;
  for (int i = 0; i < 1000; ++i) s = s.pushBack(i);
  using T = platform::Tree<int>;
  T t(0);
  // The previous tree becomes the first child beside a new leaf, so the final root is 1999 with 1
  // + 2 * 1999 = 3999 nodes.
  for (int i = 1; i < 2000; ++i) t = T(i, {t, T(-i)});
  platform::UVector<int> u = platform::UVector<int>::generate(100, [](long long i) { return static_cast<int>(i); });

  std::atomic<int> bad{0};
  std::vector<std::thread> ts;
  for (int w = 0; w < 4; ++w) {
    ts.emplace_back([&, w] {
      for (int round = 0; round < 50; ++round) {
        auto m2 = m.delete_((round - 25) * 37).insert(w, round);
        auto s2 = s.update(round, -1).pushFront(w);
        auto [l, r] = s2.splitAt(500);
        T t2(w, {t});
        auto u2 = u.drop(round);
        // For w = 0 the insert usually replaces the existing key 0, leaving 999 entries; otherwise
        // it restores 1000. Round 26 deletes key 37 from the copy, yet m must still hold it.
        if (m.size() != 1000 || m.at(37) != 1 || m2.size() < 999) ++bad;
        if (s.index(round) != round || s2.size() != 1001 || l.append(r) != s2) ++bad;
        if (t2.subForest()[0].rootLabel() != 1999) ++bad;
        if (u2.size() != 100 - round || u2.at(0) != round) ++bad;
      }
    });
  }
  for (auto& th : ts) th.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(m.size(), 1000);
  EXPECT_EQ(s.toList().back(), 999);
  EXPECT_EQ(t.size(), 3999);
}

}  // namespace
