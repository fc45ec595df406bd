// An allocation that fails during a consuming or kept update or delete of
// either map form throws std::bad_alloc and leaves the map handed in, and a
// map sharing its nodes, whole: the same pairs in the same order. The
// program's operator new fails on the n-th call once armed, for every n up
// to the first that lets the operation through; the node cache's own
// allocations fail alike.

#include <Data/BraidMap/IntMap.hpp>
#include <Data/BraidMap/Seq.hpp>

#include <platform/detail/nodecache.hpp>

#include <failing_new.hpp>
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

using suite_test::failIn;

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string key(long long i) { return "a key too long for the string's own room " + std::to_string(i); }
std::string value(long long i) { return "a value too long for the string's own room " + std::to_string(i); }

// The map of keys 0..n-1 by consuming inserts, then every third deleted
// (holes in the sequence form, gaps in the positions of the other).
template <class M>
M build(long long n) {
  M m;
  for (long long i = 0; i < n; ++i) m = std::move(m).insert(key(i), value(i));
  for (long long i = 0; i < n; i += 3) m = std::move(m).delete_(key(i));
  return m;
}

// How the map an operation takes is held: kept beside a copy (the kept
// form runs), consumed alone, or consumed after a copy was taken and one
// consuming delete made its root and one path its own (the other nodes
// still shared with the copy: the in-place walks meet a shared node part
// way down).
enum class Hold { kept, consumed, consumedPartShared };

// The map op runs on, and the copy beside it (empty when consumed alone).
template <class M>
std::pair<M, M> prepare(long long size, Hold hold) {
  M m = build<M>(size);
  if (hold == Hold::consumed) return {std::move(m), M()};
  M other = m;
  if (hold == Hold::consumedPartShared) m = std::move(m).delete_(key(1));
  return {std::move(m), std::move(other)};
}

// Runs op on a map of `size` keys held as `hold` says with the n-th
// allocation failing, n = 1, 2, ... until it succeeds; after each failure
// the map handed in and its copy hold what they held, and the result is
// what the same operation gives without failures.
template <class M, class Op>
void failEachAllocation(long long size, Hold hold, Op op) {
  const bool consume = hold != Hold::kept;
  const M reference = prepare<M>(size, hold).first;
  const Pairs before = reference.toList();
  const Pairs otherBefore = prepare<M>(size, hold).second.toList();
  const Pairs after = op(M(reference)).toList();
  for (long long n = 1;; ++n) {
    auto [m, other] = prepare<M>(size, hold);
    M out;
    bool threw = false;
    platform::detail::releaseNodeCache();
    failIn = n;
    try {
      out = consume ? op(std::move(m)) : op(m);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    failIn = 0;
    if (!threw) {
      EXPECT_EQ(out.toList(), after);
      EXPECT_EQ(other.toList(), otherBefore);
      return;
    }
    ASSERT_EQ(m.toList(), before) << "failure " << n;
    ASSERT_EQ(m.size(), static_cast<long long>(before.size()));
    for (const auto& [k, v] : before) {
      ASSERT_EQ(m.lookup(k), v);
    }
    ASSERT_EQ(other.toList(), otherBefore) << "failure " << n;
    // The key table holds the same keys as the order (no key left in one
    // of them alone).
    ASSERT_EQ(m.keyTable().size(), m.size()) << "failure " << n;
  }
}

template <class M>
void everyOperation() {
  // 2 and 5 keys: the sequence form rebuilds on the delete; 40 and 2000
  // keys: it leaves a hole.
  for (long long size : {2LL, 5LL, 40LL, 2000LL}) {
    const std::string present = key(size / 2 + 1), absent = key(size + 3);
    for (Hold consume : {Hold::kept, Hold::consumed, Hold::consumedPartShared}) {
      SCOPED_TRACE(testing::Message() << "size " << size << " hold " << static_cast<int>(consume));
      const auto append = [](const std::string& a, const std::string& b) { return a + b; };
      failEachAllocation<M>(size, consume, [&](auto&& m) { return std::forward<decltype(m)>(m).insert(present, value(-1)); });
      failEachAllocation<M>(size, consume, [&](auto&& m) { return std::forward<decltype(m)>(m).insert(absent, value(-2)); });
      failEachAllocation<M>(size, consume,
                            [&](auto&& m) { return std::forward<decltype(m)>(m).insertWith(append, present, value(-3)); });
      failEachAllocation<M>(
          size, consume, [&](auto&& m) { return std::forward<decltype(m)>(m).adjust([](const std::string& v) { return v + "!"; }, present); });
      failEachAllocation<M>(size, consume, [&](auto&& m) { return std::forward<decltype(m)>(m).delete_(present); });
    }
  }
}

}  // namespace

TEST(BraidMapAllocation, FailureLeavesSequenceFormWhole) { everyOperation<braidmap::seq::BraidMap<std::string, std::string>>(); }
TEST(BraidMapAllocation, FailureLeavesIntegerMapFormWhole) {
  everyOperation<braidmap::intmap::BraidMap<std::string, std::string>>();
}
