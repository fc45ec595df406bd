// Tables built from plain functions, for integers, bytes, booleans and
// lists: lookups answer the function, each result computed on first use
// (function_builders_texts_test.cpp has texts, reals, tuples and optional
// values).
#include <Test/Assayon/Function.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace assayon;
using platform::Integer;

namespace {
template <class T>
std::vector<T> all(const Shrinks<T>& xs) {
  return platform::lazylist::toVector(xs);
}
}  // namespace

TEST(FunctionTables, BuiltFromFunctions) {
  int calls = 0;
  // Counts its calls, so the test can tell building the table from using it.
  std::function<long long(const Integer&)> f = [&calls](const Integer& n) {
    ++calls;
    return static_cast<long long>(*n.to<long long>()) * 2;
  };
  auto t = function<Integer, long long>(f);
  EXPECT_EQ(calls, 0);
  // The keys sit on both sides of zero and of the step from one byte to two, 255 and 256.
  for (long long n : {0LL, -1LL, 255LL, 256LL, -257LL, 100000LL}) EXPECT_EQ(*t.lookup(Integer(n)), 2 * n);
  // Six distinct keys allow at most one call each.
  EXPECT_LE(calls, 6);
  // The least significant byte comes first: 256 is 0 + 1 * 256. An empty list and a lone zero byte
  // both read back as 0.
  EXPECT_EQ(gNatural(Integer(256)), (std::vector<std::uint8_t>{0, 1}));
  EXPECT_EQ(hNatural({}), Integer(0));
  EXPECT_EQ(hNatural({0}), Integer(0));
  auto bytes = function<std::uint8_t, int>([](const std::uint8_t& b) { return int(b); });
  std::vector<std::uint8_t> ks;
  for (const auto& e : table(bytes)) ks.push_back(e.first);
  ASSERT_EQ(ks.size(), 256U);
  EXPECT_EQ(ks.front(), 0);
  EXPECT_EQ(ks.back(), 255);
  auto sb = function<std::int8_t, int>([](const std::int8_t& b) { return int(b); });
  // Signed bytes are listed in numeric order, so the least value leads.
  EXPECT_EQ(table(sb).head().first, -128);
  auto bt = function<bool, int>([](const bool& b) { return b ? 1 : 0; });
  auto be = all(table(bt));
  ASSERT_EQ(be.size(), 2U);
  EXPECT_EQ(be[0].first, false);
  auto lt = function<std::vector<int>, std::size_t>([](const std::vector<int>& v) { return v.size(); });
  EXPECT_EQ(*lt.lookup({1, 2, 3}), 3U);
  EXPECT_EQ(*lt.lookup({}), 0U);
  auto mapped = fmap([](long long x) { return x + 1; }, t);
  // The mapping applies after the table's own function: 3 doubles to 6, and adding 1 gives 7.
  EXPECT_EQ(*mapped.lookup(Integer(3)), 7);
}
