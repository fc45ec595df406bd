// Tables built from plain functions, for the standard and the platform's
// scalar types, texts, tuples and optional values: lookups answer the
// function, each result computed on first use.
#include <Test/Assayon/Function.hpp>
#include <Test/Assayon/Poly.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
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
  std::function<long long(const Integer&)> f = [&calls](const Integer& n) {
    ++calls;
    return static_cast<long long>(*n.to<long long>()) * 2;
  };
  auto t = function<Integer, long long>(f);
  EXPECT_EQ(calls, 0);
  for (long long n : {0LL, -1LL, 255LL, 256LL, -257LL, 100000LL}) EXPECT_EQ(*t.lookup(Integer(n)), 2 * n);
  EXPECT_LE(calls, 6);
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
  EXPECT_EQ(table(sb).head().first, -128);
  auto bt = function<bool, int>([](const bool& b) { return b ? 1 : 0; });
  auto be = all(table(bt));
  ASSERT_EQ(be.size(), 2U);
  EXPECT_EQ(be[0].first, false);
  auto lt = function<std::vector<int>, std::size_t>([](const std::vector<int>& v) { return v.size(); });
  EXPECT_EQ(*lt.lookup({1, 2, 3}), 3U);
  EXPECT_EQ(*lt.lookup({}), 0U);
  auto st = function<std::string, std::string>([](const std::string& s) { return s + "!"; });
  EXPECT_EQ(*st.lookup("hé"), "hé!");
  auto ct = function<char32_t, char32_t>([](const char32_t& c) { return c; });
  EXPECT_EQ(*ct.lookup(U'A'), U'A');
  auto dt = function<double, double>([](const double& x) { return x * 2; });
  EXPECT_EQ(*dt.lookup(0.75), 1.5);
  auto tt = function<std::tuple<int, bool, char32_t>, int>([](const std::tuple<int, bool, char32_t>& t) { return std::get<0>(t); });
  EXPECT_EQ(*tt.lookup({7, true, U'x'}), 7);
  auto ot = function<std::optional<int>, int>([](const std::optional<int>& o) { return o.value_or(-1); });
  EXPECT_EQ(*ot.lookup(std::nullopt), -1);
  EXPECT_EQ(*ot.lookup(4), 4);
  auto at = function<A, Integer>([](const A& a) { return a.unA; });
  EXPECT_EQ(*at.lookup(A{Integer(12)}), Integer(12));
  auto mapped = fmap([](long long x) { return x + 1; }, t);
  EXPECT_EQ(*mapped.lookup(Integer(3)), 7);
}
