#include <Data/Orvane/Internal/Functions.hpp>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using platform::HashMap;
using platform::OrdMap;
namespace in = orvane::internal;

namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

OrdMap<int, std::string> ordered(Pairs xs) { return OrdMap<int, std::string>::fromVector(std::move(xs)); }

TEST(Functions, EmptySourceCallsNothing) {
  int calls = 0;
  auto key = [&calls](int k) {
    ++calls;
    return k;
  };
  auto val = [&calls](const std::string& v) {
    ++calls;
    return v;
  };
  EXPECT_TRUE(in::mapKeyVal(key, val, HashMap<int, std::string>()).null());
  EXPECT_TRUE(in::mapKey(key, HashMap<int, std::string>()).null());
  EXPECT_TRUE(in::mapKeyValO(key, val, OrdMap<int, std::string>()).null());
  EXPECT_TRUE(in::mapKeyO(key, OrdMap<int, std::string>()).null());
  EXPECT_EQ(calls, 0);
}

TEST(Functions, OrderedVariants) {
  const auto src = ordered({{1, "one"}, {2, "two"}, {3, "three"}});
  auto id = [](int k) { return k; };
  EXPECT_EQ(in::mapKeyO(id, src), src);

  // Every key to 0: the smallest source key wins.
  EXPECT_EQ(in::mapKeyO([](int) { return 0; }, src).toAscList(), (Pairs{{0, "one"}}));

  // Negation reverses the order; each entry keeps its own value.
  EXPECT_EQ(in::mapKeyO([](int k) { return -k; }, src).toAscList(), (Pairs{{-3, "three"}, {-2, "two"}, {-1, "one"}}));

  // The value function runs only for the entries kept; the key function once each.
  std::vector<int> keysSeen;
  std::vector<std::string> valuesSeen;
  auto parity = [&keysSeen](int k) {
    keysSeen.push_back(k);
    return std::to_string(k % 2);
  };
  auto size = [&valuesSeen](const std::string& v) {
    valuesSeen.push_back(v);
    return v.size();
  };
  const auto r = in::mapKeyValO(parity, size, src);
  EXPECT_EQ(r.toAscList(), (std::vector<std::pair<std::string, std::size_t>>{{"0", 3}, {"1", 3}}));
  EXPECT_EQ(keysSeen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(valuesSeen, (std::vector<std::string>{"one", "two"}));

  // Another order for the new keys.
  EXPECT_EQ((in::mapKeyO<std::greater<int>>(id, src).toAscList()), (Pairs{{3, "three"}, {2, "two"}, {1, "one"}}));
}

TEST(Functions, HashVariants) {
  HashMap<int, std::string> src;
  for (int i = 0; i < 50; ++i) src = src.insert(i, std::to_string(i));
  auto id = [](int k) { return k; };
  EXPECT_EQ(in::mapKey(id, src), src);

  // Collisions: the entry the source lists first wins; the value function
  // still runs for every entry.
  std::vector<std::pair<int, std::string>> listing(src.begin(), src.end());
  int valueCalls = 0;
  auto tenth = [](int k) { return k / 10; };
  auto tag = [&valueCalls](const std::string& v) {
    ++valueCalls;
    return "v" + v;
  };
  const auto r = in::mapKeyVal(tenth, tag, src);
  EXPECT_EQ(valueCalls, 50);
  EXPECT_EQ(r.size(), 5);
  for (int g = 0; g < 5; ++g) {
    std::string first;
    for (const auto& kv : listing)
      if (kv.first / 10 == g) {
        first = kv.second;
        break;
      }
    ASSERT_NE(r.find(g), nullptr);
    EXPECT_EQ(*r.find(g), "v" + first);
  }
  const auto k = in::mapKey(tenth, src);
  for (int g = 0; g < 5; ++g) EXPECT_EQ(*k.find(g), r.find(g)->substr(1));

  // A key type of its own, hashed through platform::Hash.
  const auto s = in::mapKey([](int k) { return std::to_string(k); }, src);
  EXPECT_EQ(s.size(), 50);
  EXPECT_EQ(*s.find("42"), "42");
}

}  // namespace
