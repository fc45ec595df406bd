// Tables built from plain functions, for texts, characters, reals, tuples,
// optional values and the polymorphic stand-in: lookups answer the function
// (a unit of its own beside function_builders_test.cpp).
#include <Test/Assayon/Function.hpp>
#include <Test/Assayon/Poly.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

using namespace assayon;
using platform::Integer;

TEST(FunctionTables, BuiltFromFunctionsOfTextsAndTuples) {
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
}
