// The interfaces of HashMap, HashSet, Seq and IntMap, written against their
// public operations: walks in the map's iteration order (IntMap's in
// ascending signed key order).

#include <platform/functional/hashmap_interfaces.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/functional/seq_interfaces.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;

// Compares the folds and traversals with a plain range-for over the same map, so the test fixes no
// particular hash order, only that they agree with the iterators.
TEST(HashMapInterfaces, MapFoldTraverseInIterationOrder) {
  HashMap<std::string, int> m;
  for (int i = 0; i < 50; ++i) m = m.insert(std::string("k").append(std::to_string(i)), i);
  std::vector<int> order;
  for (const auto& kv : m) order.push_back(kv.second);
  EXPECT_EQ(toList(m), order);
  std::vector<int> seen;
  // The callback records v before it calls rest(), so the values are seen from first to last even
  // though the fold associates to the right.
  foldr([&](int v, Deferred<int> rest) { seen.push_back(v); return rest(); }, 0, m);
  EXPECT_EQ(seen, order);
  seen.clear();
  // Here the callback receives a finished accumulator, so the last element must be handled first
  // and the recorded order is reversed.
  foldr_([&](int v, int acc) { seen.push_back(v); return acc; }, 0, m);
  EXPECT_EQ(seen, std::vector<int>(order.rbegin(), order.rend()));
  const auto doubled = fmap([](int v) { return v * 2; }, m);
  EXPECT_EQ(*doubled.lookup("k7"), 14);
  seen.clear();
  const auto t = traverse([&](int v) { seen.push_back(v); return std::optional<int>(v + 1); }, m);
  EXPECT_EQ(seen, order);
  ASSERT_TRUE(t);
  EXPECT_EQ(*t->lookup("k3"), 4);
  // The value 9 is in the map, and a single nullopt makes the whole result nullopt instead of a
  // map without that key.
  EXPECT_EQ(traverse([](int v) { return v == 9 ? std::nullopt : std::optional<int>(v); }, m), std::nullopt);
  EXPECT_EQ(length(m), 50);
}

TEST(HashMapInterfaces, AlignAndZipByKey) {
  const HashMap<int, int> a{{1, 10}, {2, 20}};
  const HashMap<int, char> b{{2, 'x'}, {3, 'y'}};
  // The number tells which sides held the key: key 1 is only in a and gives 1, key 2 is in both
  // and gives 1 + 2 = 3, key 3 is only in b and gives 2.
  const auto al = alignWith([](const These<int, char>& t) { return (t.hasThis() ? 1 : 0) + (t.hasThat() ? 2 : 0); }, a, b);
  EXPECT_EQ(al, (HashMap<int, int>{{1, 1}, {2, 3}, {3, 2}}));
  // Only keys present in both maps survive, so keys 1 and 3 drop out.
  const auto z = zipWith([](int x, char c) { return std::to_string(x) + c; }, a, b);
  EXPECT_EQ(z, (HashMap<int, std::string>{{2, "20x"}}));
}

TEST(HashSetInterfaces, FoldsInIterationOrder) {
  const HashSet<int> s{5, 1, 9};
  std::vector<int> order(s.begin(), s.end());
  EXPECT_EQ(toList(s), order);
  EXPECT_EQ(length(s), 3);
  // A sum does not depend on the order, so it can be written out as 5 + 1 + 9 = 15.
  EXPECT_EQ(foldMap_([](int x) { return Sum<int>{x}; }, s), Sum<int>{15});
}

TEST(SeqInterfaces, EveryInterface) {
  const Seq<int> s{1, 2, 3};
  EXPECT_EQ(toList(fmap([](int x) { return x * 10; }, s)), (std::vector<int>{10, 20, 30}));
  // Positions count from 0: 0*1 + 1*2 + 2*3 = 8.
  EXPECT_EQ(ifoldr([](long long i, int x, Deferred<long long> rest) { return i * x + rest(); }, 0LL, s), 8);
  const auto t = itraverse([](long long i, int x) { return std::optional<long long>(i + x); }, s);
  ASSERT_TRUE(t);
  EXPECT_EQ(toList(*t), (std::vector<long long>{1, 3, 5}));
  // The zip ends with the shorter sequence, so the 3 has no partner and is dropped.
  EXPECT_EQ(toList(zip(s, Seq<char>{'a', 'b'})), (std::vector<std::pair<int, char>>{{1, 'a'}, {2, 'b'}}));
  EXPECT_TRUE((nil<SeqTag, int>().empty()));
}

TEST(IntMapInterfaces, EveryInterfaceWithKeysAsPositions) {
  // The keys are given out of order and two are negative, so the results below show signed order:
  // -7, -2, 3.
  const IntMap<int> m{{3, 30}, {-2, 20}, {-7, 70}};
  using Keyed = std::vector<IntMap<int>::value_type>;
  EXPECT_EQ(toList(m), (std::vector<int>{70, 20, 30}));
  EXPECT_EQ(length(m), 3);
  EXPECT_EQ(foldr([](int v, Deferred<std::string> rest) { return std::to_string(v) + "," + rest(); }, std::string(), m),
            "70,20,30,");
  // Starts at the largest key: 30, then 30*100 + 20 = 3020, then 3020*100 + 70 = 302070.
  EXPECT_EQ(foldr_([](int v, int acc) { return acc * 100 + v; }, 0, m), 302070);
  EXPECT_EQ(foldl_([](int acc, int v) { return acc * 100 + v; }, 0, m), 702030);
  // The index is the key itself, not a position: -7*70 + -2*20 + 3*30 = -440.
  EXPECT_EQ(ifoldr([](long long k, int v, Deferred<long long> rest) { return k * v + rest(); }, 0LL, m), -440);
  EXPECT_EQ(ifoldl_([](long long k, std::string acc, int) { return acc + std::to_string(k); }, std::string(), m),
            "-7-23");
  EXPECT_EQ(fmap([](int v) { return v + 1; }, m).toList(), (Keyed{{-7, 71}, {-2, 21}, {3, 31}}));
  EXPECT_EQ(imap([](long long k, int v) { return static_cast<int>(k) + v; }, m).toList(), (Keyed{{-7, 63}, {-2, 18}, {3, 33}}));
  // Effects run in key order, once each; a failure ends the traversal.
  std::vector<long long> seen;
  const auto t = itraverse([&](long long k, int v) { seen.push_back(k); return std::optional<long long>(k * v); }, m);
  EXPECT_EQ(seen, (std::vector<long long>{-7, -2, 3}));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->toList(), (std::vector<IntMap<long long>::value_type>{{-7, -490}, {-2, -40}, {3, 90}}));
  const auto u = traverse([](int v) { return std::optional<std::string>(std::to_string(v)); }, m);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->toList(), (std::vector<IntMap<std::string>::value_type>{{-7, "70"}, {-2, "20"}, {3, "30"}}));
  EXPECT_EQ(traverse([](int v) { return v == 20 ? std::nullopt : std::optional<int>(v); }, m), std::nullopt);
  // With no element to fail, the traversal succeeds with an empty map, which differs from nullopt.
  EXPECT_EQ(traverse([](int v) { return std::optional<int>(v); }, IntMap<int>()), std::optional<IntMap<int>>(IntMap<int>()));
}
