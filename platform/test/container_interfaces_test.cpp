// The interfaces of HashMap, HashSet and Seq, written against their public
// operations: walks in the map's iteration order.

#include <platform/hashmap_interfaces.hpp>
#include <platform/seq_interfaces.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;

TEST(HashMapInterfaces, MapFoldTraverseInIterationOrder) {
  HashMap<std::string, int> m;
  for (int i = 0; i < 50; ++i) m = m.insert(std::string("k").append(std::to_string(i)), i);
  std::vector<int> order;
  for (const auto& kv : m) order.push_back(kv.second);
  EXPECT_EQ(toList(m), order);
  std::vector<int> seen;
  foldr([&](int v, Deferred<int> rest) { seen.push_back(v); return rest(); }, 0, m);
  EXPECT_EQ(seen, order);
  seen.clear();
  foldr_([&](int v, int acc) { seen.push_back(v); return acc; }, 0, m);
  EXPECT_EQ(seen, std::vector<int>(order.rbegin(), order.rend()));
  const auto doubled = fmap([](int v) { return v * 2; }, m);
  EXPECT_EQ(*doubled.lookup("k7"), 14);
  seen.clear();
  const auto t = traverse([&](int v) { seen.push_back(v); return std::optional<int>(v + 1); }, m);
  EXPECT_EQ(seen, order);
  ASSERT_TRUE(t);
  EXPECT_EQ(*t->lookup("k3"), 4);
  EXPECT_EQ(traverse([](int v) { return v == 9 ? std::nullopt : std::optional<int>(v); }, m), std::nullopt);
  EXPECT_EQ(length(m), 50);
}

TEST(HashMapInterfaces, AlignAndZipByKey) {
  const HashMap<int, int> a{{1, 10}, {2, 20}};
  const HashMap<int, char> b{{2, 'x'}, {3, 'y'}};
  const auto al = alignWith([](const These<int, char>& t) { return (t.hasThis() ? 1 : 0) + (t.hasThat() ? 2 : 0); }, a, b);
  EXPECT_EQ(al, (HashMap<int, int>{{1, 1}, {2, 3}, {3, 2}}));
  const auto z = zipWith([](int x, char c) { return std::to_string(x) + c; }, a, b);
  EXPECT_EQ(z, (HashMap<int, std::string>{{2, "20x"}}));
}

TEST(HashSetInterfaces, FoldsInIterationOrder) {
  const HashSet<int> s{5, 1, 9};
  std::vector<int> order(s.begin(), s.end());
  EXPECT_EQ(toList(s), order);
  EXPECT_EQ(length(s), 3);
  EXPECT_EQ(foldMap_([](int x) { return Sum<int>{x}; }, s), Sum<int>{15});
}

TEST(SeqInterfaces, EveryInterface) {
  const Seq<int> s{1, 2, 3};
  EXPECT_EQ(toList(fmap([](int x) { return x * 10; }, s)), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(ifoldr([](long long i, int x, Deferred<long long> rest) { return i * x + rest(); }, 0LL, s), 8);
  const auto t = itraverse([](long long i, int x) { return std::optional<long long>(i + x); }, s);
  ASSERT_TRUE(t);
  EXPECT_EQ(toList(*t), (std::vector<long long>{1, 3, 5}));
  EXPECT_EQ(toList(zip(s, Seq<char>{'a', 'b'})), (std::vector<std::pair<int, char>>{{1, 'a'}, {2, 'b'}}));
  EXPECT_TRUE((nil<SeqTag, int>().empty()));
}
