// An allocation that fails during an insert or a delete, from a kept map or
// a consumed one, throws std::bad_alloc and leaves every map whole; so does
// one during an update of the integer map and of the sequence, whose nodes
// come from the same node cache. The
// program's operator new fails on the n-th call once armed, for every n up
// to the first that lets the update through; the node cache's own
// allocations fail alike.

#include <platform/containers/hashmap.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/seq.hpp>

#include <failing_new.hpp>
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <string>
#include <type_traits>

namespace {

using suite_test::failIn;

// A key whose hash keeps two bits: collision nodes at every fragment.
struct Few {
  long long v;
  friend bool operator==(const Few& a, const Few& b) { return a.v == b.v; }
};

}  // namespace

template <>
struct platform::Hash<Few> {
  static std::uint64_t hashWithSalt(std::uint64_t, const Few& k) { return static_cast<std::uint64_t>(k.v & 3); }
};

namespace {

template <class K>
K key(long long i) {
  if constexpr (std::is_same_v<K, Few>)
    return Few{i};
  else if constexpr (std::is_same_v<K, std::string>)
    return "a key too long for the string's own room " + std::to_string(i);
  else
    return static_cast<long long>(static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL);
}

template <class K>
using M = platform::HashMap<K, std::string>;

template <class K>
std::string value(long long i) {
  return "a value too long for the string's own room " + std::to_string(i);
}

template <class K>
M<K> build(long long n) {
  M<K> m;
  for (long long i = 0; i < n; ++i) m = std::move(m).insert(key<K>(i), value<K>(i));
  return m;
}

// m holds exactly the keys 0..n-1 with their values.
template <class K>
void expectWhole(const M<K>& m, long long n) {
  ASSERT_EQ(m.size(), n);
  long long seen = 0;
  for (const auto& kv : m) {
    ++seen;
    (void)kv;
  }
  ASSERT_EQ(seen, n);
  for (long long i = 0; i < n; ++i) {
    const std::string* v = m.find(key<K>(i));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(*v, value<K>(i));
  }
}

// The loop of every container's case: build(n) makes a container of n
// entries, whole(c, n) checks one, update(c) is the operation under test
// (each run takes every node from the allocator, not the node cache).
template <class C, class Build, class Whole, class U>
int failEachAllocationOf(long long size, bool consume, Build build, Whole whole, U update, long long sizeAfter) {
  int failures = 0;
  for (long long n = 1;; ++n) {
    C m = build(size);
    C other = consume ? C() : m;
    C out;
    bool threw = false;
    platform::detail::releaseNodeCache();
    failIn = n;
    try {
      out = consume ? update(std::move(m)) : update(m);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    failIn = 0;
    if (!threw) {
      EXPECT_EQ(out.size(), sizeAfter);
      return failures;
    }
    ++failures;
    whole(m, size);
    if (!consume) whole(other, size);
  }
}

// Runs update(m) with the n-th allocation failing, n = 1, 2, ... until it
// succeeds (with sizeAfter entries); after each failure the map handed in,
// and a version sharing it, are whole. Returns the number of failures seen.
template <class K, class U>
int failEachAllocation(long long size, bool consume, U update, long long sizeAfter) {
  return failEachAllocationOf<M<K>>(
      size, consume, [](long long n) { return build<K>(n); }, [](const M<K>& m, long long n) { expectWhole<K>(m, n); },
      update, sizeAfter);
}

template <class K>
void everyUpdate() {
  for (long long size : {1LL, 2LL, 5LL, 40LL, 2000LL}) {
    if (std::is_same_v<K, Few> && size > 40) continue;  // nodes of hundreds of entries: slow, and no new case
    for (bool consume : {false, true}) {
      SCOPED_TRACE(testing::Message() << "size " << size << (consume ? " consumed" : " kept"));
      auto fresh = [&](auto&& m) { return std::forward<decltype(m)>(m).insert(key<K>(size + 3), value<K>(7)); };
      auto again = [&](auto&& m) { return std::forward<decltype(m)>(m).insert(key<K>(size / 2), value<K>(8)); };
      auto erase = [&](auto&& m) { return std::forward<decltype(m)>(m).delete_(key<K>(size / 3)); };
      {
        SCOPED_TRACE("a new key");
        EXPECT_GT(failEachAllocation<K>(size, consume, fresh, size + 1), 0);
      }
      {
        SCOPED_TRACE("a present key");
        failEachAllocation<K>(size, consume, again, size);  // in place when consumed: may allocate nothing
      }
      if (size > 1) {
        SCOPED_TRACE("a delete");
        // Consumed: in place when the key's node keeps other entries, so it
        // may allocate nothing.
        const int failures = failEachAllocation<K>(size, consume, erase, size - 1);
        if (!consume) {
          EXPECT_GT(failures, 0);
        }
      }
    }
  }
}

}  // namespace

TEST(HashMapAllocation, FailureLeavesIntegerKeyedMapsWhole) { everyUpdate<long long>(); }
TEST(HashMapAllocation, FailureLeavesStringKeyedMapsWhole) { everyUpdate<std::string>(); }
TEST(HashMapAllocation, FailureLeavesCollidingMapsWhole) { everyUpdate<Few>(); }

namespace {


// Integer keys spread over the whole range, two of them differing in the
// top bit alone, so the trie has branches at every depth.
long long intKey(long long i) {
  if (i == 1) return static_cast<long long>(0x8000000000000000ULL);
  return static_cast<long long>(static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL >> 1);
}

using IM = platform::IntMap<std::string>;
IM buildIntMap(long long n) {
  IM m;
  for (long long i = 0; i < n; ++i) m = std::move(m).insert(intKey(i), value<long long>(i));
  return m;
}
void intMapWhole(const IM& m, long long n) {
  ASSERT_EQ(m.size(), n);
  for (long long i = 0; i < n; ++i) {
    const std::string* v = m.find(intKey(i));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(*v, value<long long>(i));
  }
}

using S = platform::Seq<std::string>;
S buildSeq(long long n) {
  S s;
  for (long long i = 0; i < n; ++i) s = std::move(s).pushBack(value<long long>(i));
  return s;
}
void seqWhole(const S& s, long long n) {
  ASSERT_EQ(s.size(), n);
  long long i = 0;
  for (const std::string& x : s) ASSERT_EQ(x, value<long long>(i++));
  ASSERT_EQ(i, n);
}

}  // namespace

TEST(HashMapAllocation, FailureLeavesIntMapsWhole) {
  for (long long size : {1LL, 2LL, 5LL, 40LL, 2000LL}) {
    for (bool consume : {false, true}) {
      SCOPED_TRACE(testing::Message() << "size " << size << (consume ? " consumed" : " kept"));
      auto fresh = [&](auto&& m) { return std::forward<decltype(m)>(m).insert(intKey(size + 3), value<long long>(7)); };
      auto again = [&](auto&& m) { return std::forward<decltype(m)>(m).insert(intKey(size / 2), value<long long>(8)); };
      auto erase = [&](auto&& m) { return std::forward<decltype(m)>(m).delete_(intKey(size / 3)); };
      {
        SCOPED_TRACE("a new key");
        EXPECT_GT((failEachAllocationOf<IM>(size, consume, buildIntMap, intMapWhole, fresh, size + 1)), 0);
      }
      {
        SCOPED_TRACE("a present key");
        failEachAllocationOf<IM>(size, consume, buildIntMap, intMapWhole, again, size);
      }
      {
        SCOPED_TRACE("a delete");  // a branch that collapses allocates nothing
        failEachAllocationOf<IM>(size, consume, buildIntMap, intMapWhole, erase, size - 1);
      }
    }
  }
}

TEST(HashMapAllocation, FailureLeavesSequencesWhole) {
  // Past a few thousand elements the tree holds many pieces: a kept update
  // copies a path of nodes and a window of elements.
  for (long long size : {1LL, 40LL, 2000LL, 20000LL}) {
    for (bool consume : {false, true}) {
      SCOPED_TRACE(testing::Message() << "size " << size << (consume ? " consumed" : " kept"));
      for (long long at : {0LL, size / 2, size - 1}) {
        auto update = [&](auto&& s) { return std::forward<decltype(s)>(s).update(at, value<long long>(at)); };
        const int failures = failEachAllocationOf<S>(size, consume, buildSeq, seqWhole, update, size);
        if (!consume) {
          EXPECT_GT(failures, 0);
        }
      }
      auto push = [&](auto&& s) { return std::forward<decltype(s)>(s).pushBack(value<long long>(size)); };
      failEachAllocationOf<S>(size, consume, buildSeq, seqWhole, push, size + 1);
    }
  }
}
