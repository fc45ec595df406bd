#include <platform/forms/show.hpp>
#include <platform/forms/showtree.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using platform::show;
using platform::showsPrec;

namespace {

template <class T>
std::string showAt(int prec, const T& x) {
  std::string out;
  showsPrec(prec, x, out);
  return out;
}

TEST(Show, BoolAndIntegers) {
  EXPECT_EQ(show(true), "True");
  EXPECT_EQ(show(false), "False");
  EXPECT_EQ(show(0), "0");
  EXPECT_EQ(show(42LL), "42");
  EXPECT_EQ(show(-3), "-3");
  EXPECT_EQ(showAt(6, -3), "-3");
  EXPECT_EQ(showAt(7, -3), "(-3)");
  EXPECT_EQ(showAt(11, 3), "3");
  EXPECT_EQ(show(LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(show(ULLONG_MAX), "18446744073709551615");
  EXPECT_EQ(show(std::int8_t{-128}), "-128");
  EXPECT_EQ(show(std::uint8_t{255}), "255");
}

TEST(Show, StringEscapes) {
  struct Case {
    std::u32string in;
    std::string out;
  };
  const Case cases[] = {
      {U"", "\"\""},
      {U"abc", "\"abc\""},
      {U"a\"b", "\"a\\\"b\""},
      {U"a\\b", "\"a\\\\b\""},
      {U"'", "\"'\""},
      {U"\n\t", "\"\\n\\t\""},
      {U"\a\b\v\f\r", "\"\\a\\b\\v\\f\\r\""},
      {U"\x7f", "\"\\DEL\""},
      {U"\u00e9", "\"\\233\""},
      {U"\u00e91", "\"\\233\\&1\""},
      {U"\u00e9a", "\"\\233a\""},
      {U"\u00e9\u00e9", "\"\\233\\233\""},
      {U"\x01", "\"\\SOH\""},
      {U"\x0eH", "\"\\SO\\&H\""},
      {U"\x0e" U"h", "\"\\SOh\""},
      {U"\x0e", "\"\\SO\""},
      {std::u32string(1, U'\0') + U"1", "\"\\NUL1\""},
      {U"\x1f\x1b", "\"\\US\\ESC\""},
      {U"\U0001F600", "\"\\128512\""},
      {std::u32string(1, char32_t{0x110000}), "\"\\65533\""},
  };
  for (const auto& c : cases) EXPECT_EQ(show(c.in), c.out);
}

TEST(Show, Utf8StringAndChars) {
  EXPECT_EQ(show(std::string("a\xc3\xa9" "1")), "\"a\\233\\&1\"");
  EXPECT_EQ(show(std::string("\xff")), "\"\\65533\"");  // ill-formed byte
  EXPECT_EQ(show(U'x'), "'x'");
  EXPECT_EQ(show(U'\''), "'\\''");
  EXPECT_EQ(show(U'"'), "'\"'");
  EXPECT_EQ(show(U'\\'), "'\\\\'");
  EXPECT_EQ(show(U'\x0e'), "'\\SO'");
  EXPECT_EQ(show(char32_t{0xe9}), "'\\233'");
  EXPECT_EQ(showAt(11, std::string("x")), "\"x\"");
}

TEST(Show, Containers) {
  EXPECT_EQ(show(std::vector<int>{}), "[]");
  EXPECT_EQ(show(std::vector<int>{1, -2, 3}), "[1,-2,3]");
  EXPECT_EQ(show(std::vector<std::string>{"a", "b"}), "[\"a\",\"b\"]");
  EXPECT_EQ(show(std::optional<int>{}), "Nothing");
  EXPECT_EQ(show(std::optional<int>{-1}), "Just (-1)");
  EXPECT_EQ(showAt(11, std::optional<int>{1}), "(Just 1)");
  EXPECT_EQ(showAt(11, std::optional<int>{}), "Nothing");
  EXPECT_EQ(show(std::optional<std::optional<int>>{std::optional<int>{2}}), "Just (Just 2)");
  EXPECT_EQ(show(std::make_pair(1, std::string("x"))), "(1,\"x\")");
  EXPECT_EQ(show(std::make_tuple(1, -2, true)), "(1,-2,True)");
  EXPECT_EQ(show(std::tuple<>{}), "()");
  EXPECT_EQ(show(std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}), "[(1,2),(3,4)]");
}

TEST(Show, ConstructorForms) {
  auto rec = [](int prec) {
    std::string out;
    platform::ShowRecord("Point", prec, out).field("x", -1).field("y", std::optional<int>{2}).done();
    return out;
  };
  EXPECT_EQ(rec(0), "Point {x = -1, y = Just 2}");
  EXPECT_EQ(rec(10), "Point {x = -1, y = Just 2}");
  EXPECT_EQ(rec(11), "(Point {x = -1, y = Just 2})");

  auto con = [](int prec) {
    std::string out;
    platform::ShowCon("Pair", prec, out).arg(-1).arg(std::optional<int>{2}).done();
    return out;
  };
  EXPECT_EQ(con(0), "Pair (-1) (Just 2)");
  EXPECT_EQ(con(11), "(Pair (-1) (Just 2))");

  std::string out;
  platform::ShowCon("Nil", 11, out).done();
  EXPECT_EQ(out, "Nil");
  out.clear();
  platform::ShowRecord("Empty", 11, out).done();
  EXPECT_EQ(out, "Empty");
}

// A binary tree printed with showTree: texts written before the first
// subtree and between subtrees come out in order, parentheses close after
// the node's last part, and a chain deeper than any native stack prints.
struct ShowNode {
  int label;
  std::vector<ShowNode> kids;
};
std::string showNode(int prec, const ShowNode& root) {
  std::string out;
  platform::showTree(prec, root, out, [](const ShowNode& n, int p, platform::ShowTreeParts<ShowNode>& parts) {
    if (n.kids.empty()) {
      showsPrec(11, n.label, parts.text());
      return;
    }
    parts.parenIf(p >= 11);
    parts.lit("N ");
    for (const ShowNode& k : n.kids) {
      parts.sub(k, 11);
      parts.text() += ':' + std::to_string(n.label) + ' ';
    }
    parts.lit("end");
  });
  return out;
}

TEST(Show, TreesInOrderAndDeep) {
  const ShowNode t{1, {{-2, {}}, {3, {{4, {}}}}}};
  EXPECT_EQ(showNode(0, t), "N (-2):1 (N 4:3 end):1 end");
  EXPECT_EQ(showNode(11, t), "(N (-2):1 (N 4:3 end):1 end)");
  EXPECT_EQ(showNode(11, ShowNode{5, {}}), "5");

  ShowNode chain{0, {}};
  const int depth = 200000;
  for (int k = 0; k < depth; ++k) {
    ShowNode next{1, {}};
    next.kids.push_back(std::move(chain));
    chain = std::move(next);
  }
  std::string expected = "N ";
  for (int k = 1; k < depth; ++k) expected += "(N ";
  expected += '0';
  for (int k = 1; k < depth; ++k) expected += ":1 end)";
  expected += ":1 end";
  EXPECT_EQ(showNode(0, chain), expected);
  std::vector<ShowNode> work;  // frees the chain in a loop
  work.push_back(std::move(chain));
  while (!work.empty()) {
    ShowNode n = std::move(work.back());
    work.pop_back();
    for (auto& k : n.kids) work.push_back(std::move(k));
    n.kids.clear();
  }
}

}  // namespace
