/*
 * Pins down, character by character, the text that show and showsPrec produce for numbers,
 * strings, containers, times, records and trees. Most checks compare a complete result with a
 * literal, so a change in spacing, escaping or bracketing fails here. The precedence passed in
 * stands for the surrounding context: 0 is the top level, 11 is the position of a constructor
 * argument, and compound forms bracket themselves according to it. The builders and the tree
 * printer are driven through small local helpers that collect their output in a fresh string.
 */
#include <platform/forms/show.hpp>
#include <platform/forms/showcomplex.hpp>
#include <platform/forms/showstd.hpp>
#include <platform/forms/showtree.hpp>
#include <platform/numeric/floatfmt.hpp>
#include <platform/time/utctime.hpp>
#include <platform/values/tagged.hpp>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <climits>
#include <compare>
#include <complex>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using platform::show;
using platform::showsPrec;

namespace {

// Gives showsPrec an empty string to write into, so that a test can choose the precedence
// directly. Testing on both sides of a threshold (6 and 7, 10 and 11) fixes exactly where brackets
// begin.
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
  // A negative number is bare up to precedence 6 and bracketed from 7 on; a non-negative one stays
  // bare even at 11.
  EXPECT_EQ(showAt(6, -3), "-3");
  EXPECT_EQ(showAt(7, -3), "(-3)");
  EXPECT_EQ(showAt(11, 3), "3");
  // The magnitude of LLONG_MIN does not fit in a long long, so a conversion that simply negates
  // the value would overflow here.
  EXPECT_EQ(show(LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(show(ULLONG_MAX), "18446744073709551615");
  // The 8-bit types are usually character types underneath, yet they must print as numbers.
  EXPECT_EQ(show(std::int8_t{-128}), "-128");
  EXPECT_EQ(show(std::uint8_t{255}), "255");
}

TEST(Show, StringEscapes) {
  struct Case {
    std::u32string in;
    std::string out;
  };
  // A numeric escape is decimal (0xe9 gives 233) and runs on over following digits, so \&
  // separates it from a literal 1 but is not needed before a letter a. Likewise \SO followed by H
  // needs \&, or it would read as \SOH. The zero character is built with a count because a string
  // made from a literal pointer stops at the first zero. A value above 0x10FFFF appears as 65533,
  // the replacement character.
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
  // The literal is split because a hex escape in C++ takes in every hex digit after it, and would
  // swallow the 1.
  EXPECT_EQ(show(std::string("a\xc3\xa9" "1")), "\"a\\233\\&1\"");
  EXPECT_EQ(show(std::string("\xff")), "\"\\65533\"");  // ill-formed byte
  EXPECT_EQ(show(U'x'), "'x'");
  // Only the quote that delimits the form is escaped: the single one in characters, the double one
  // in strings.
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
  // Just shows its content as an argument, hence the brackets around -1, while list and tuple
  // elements such as -2 stay bare.
  EXPECT_EQ(show(std::optional<int>{-1}), "Just (-1)");
  EXPECT_EQ(showAt(11, std::optional<int>{1}), "(Just 1)");
  EXPECT_EQ(showAt(11, std::optional<int>{}), "Nothing");
  EXPECT_EQ(show(std::optional<std::optional<int>>{std::optional<int>{2}}), "Just (Just 2)");
  EXPECT_EQ(show(std::make_pair(1, std::string("x"))), "(1,\"x\")");
  EXPECT_EQ(show(std::make_tuple(1, -2, true)), "(1,-2,True)");
  EXPECT_EQ(show(std::tuple<>{}), "()");
  EXPECT_EQ(show(std::vector<std::pair<int, int>>{{1, 2}, {3, 4}}), "[(1,2),(3,4)]");
}

// The standard types in the forms of the platform's own: sequences and
// arrays as lists, maps and sets as "fromList" (parenthesised as an
// argument), system clock times as UTC times.
TEST(Show, StandardTypes) {
  struct Case {
    const char* what;
    std::string got;
    const char* want;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, std::string got, const char* want) { cases.push_back({what, std::move(got), want}); };
  using Map = std::map<std::string, long long>;
  add("array", show(std::array<int, 3>{1, -2, 3}), "[1,-2,3]");
  add("empty array", show(std::array<int, 0>{}), "[]");
  add("array as an argument", showAt(11, std::array<int, 1>{-1}), "[-1]");
  add("deque", show(std::deque<long long>{4, 5}), "[4,5]");
  add("list", show(std::list<std::string>{"a", "b"}), "[\"a\",\"b\"]");
  add("empty list", show(std::list<int>{}), "[]");
  add("map", show(Map{{"b", 2}, {"a", -1}}), "fromList [(\"a\",-1),(\"b\",2)]");
  add("empty map", show(Map{}), "fromList []");
  add("map as an argument", showAt(11, Map{{"k", 1}}), "(fromList [(\"k\",1)])");
  add("map in Just", show(std::optional<Map>(Map{})), "Just (fromList [])");
  add("map of lists", show(std::map<int, std::deque<int>>{{1, {2}}}), "fromList [(1,[2])]");
  // Entries follow the map's own iteration order, so std::greater puts key 2 first.
  add("map with a comparison of its own",
      show(std::map<int, bool, std::greater<int>>{{1, true}, {2, false}}), "fromList [(2,False),(1,True)]");
  // The unordered cases hold at most one element, because the iteration order of more would be
  // unspecified.
  add("unordered map", show(std::unordered_map<long long, std::string>{{7, "x"}}), "fromList [(7,\"x\")]");
  add("unordered map as an argument", showAt(11, std::unordered_map<int, int>{}), "(fromList [])");
  add("set", show(std::set<int>{3, -1, 2}), "fromList [-1,2,3]");
  add("set as an argument", showAt(11, std::set<int>{1}), "(fromList [1])");
  add("unordered set", show(std::unordered_set<std::string>{"z"}), "fromList [\"z\"]");
  add("empty unordered set", show(std::unordered_set<int>{}), "fromList []");
  add("set in a vector", show(std::vector<std::set<int>>{{1}, {}}), "[fromList [1],fromList []]");
  add("ordering", show(std::vector<std::strong_ordering>{std::strong_ordering::less, std::strong_ordering::equal,
                                                         std::strong_ordering::greater}),
      "[LT,EQ,GT]");
  // The infix form brackets itself from precedence 7 on, and a negative part is bracketed on
  // either side.
  add("complex", show(std::complex<double>(1.5, -2.0)), "1.5 :+ (-2.0)");
  add("complex, negative real part", show(std::complex<double>(-1.0, 0.25)), "(-1.0) :+ 0.25");
  add("complex at 6", showAt(6, std::complex<double>(1.0, 2.0)), "1.0 :+ 2.0");
  add("complex at 7", showAt(7, std::complex<double>(1.0, 2.0)), "(1.0 :+ 2.0)");
  add("complex in Just", show(std::optional<std::complex<float>>(std::complex<float>(0.5f, 1.0f))),
      "Just (0.5 :+ 1.0)");
  using namespace std::chrono;
  add("sys_seconds", show(sys_seconds(seconds(1500000000))), "2017-07-14 02:40:00 UTC");
  add("sys_days", show(sys_days(days(-1))), "1969-12-31 00:00:00 UTC");
  // -1500 ms lies between two whole seconds before the epoch: it counts as second -2 (23:59:58)
  // plus 500 ms, printed as .5 without trailing zeros.
  add("system_clock time, a fraction", show(sys_time<milliseconds>(milliseconds(-1500))),
      "1969-12-31 23:59:58.5 UTC");
  add("sys_time in a third of a second, rounded down",
      show(sys_time<duration<long long, std::ratio<1, 3>>>(duration<long long, std::ratio<1, 3>>(1))),
      "1970-01-01 00:00:00.333333333333 UTC");
  add("sys_time in Just", show(std::optional<sys_seconds>(sys_seconds(seconds(0)))),
      "Just 1970-01-01 00:00:00 UTC");
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(Show, ConstructorForms) {
  // Record fields are shown without brackets (x = -1), unlike constructor arguments below, which
  // give (-1).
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
  // With no arguments or fields there is nothing to group, so the bare name stands even at 11.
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
  // Children are held by value, so the implicit destructor recurses once per level of the tree.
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
      // The callback only hands the child over with its precedence and does not call itself. The
      // text added next must still land after that child's whole output.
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

  // Built from the leaf outwards by moves, since copying the growing chain at each step would be
  // quadratic and recursive.
  ShowNode chain{0, {}};
  const int depth = 200000;
  for (int k = 0; k < depth; ++k) {
    ShowNode next{1, {}};
    next.kids.push_back(std::move(chain));
    chain = std::move(next);
  }
  std::string expected = "N ";
  // The outermost node is shown at 0 and has no brackets, so only depth - 1 pairs appear; a depth
  // of 2 would give "N (N 0:1 end):1 end".
  for (int k = 1; k < depth; ++k) expected += "(N ";
  expected += '0';
  for (int k = 1; k < depth; ++k) expected += ":1 end)";
  expected += ":1 end";
  // A non-fatal check, so that the loop below still takes the chain apart after a mismatch.
  EXPECT_EQ(showNode(0, chain), expected);
  std::vector<ShowNode> work;  // frees the chain in a loop
  work.push_back(std::move(chain));
  while (!work.empty()) {
    ShowNode n = std::move(work.back());
    work.pop_back();
    // Moving the children out before n dies leaves each destroyed node without descendants, which
    // keeps destruction shallow.
    for (auto& k : n.kids) work.push_back(std::move(k));
    n.kids.clear();
  }
}

}  // namespace
