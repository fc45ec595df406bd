/*
 * Checks order, algebra, mapping, holes and printing of the insertion-ordered set. Results are
 * mostly compared as toList() vectors, so the right elements in the wrong order still fail.
 */
#include <Data/BraidSet.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using braidmap::BraidSet;
using S = BraidSet<std::string>;
using V = std::vector<std::string>;

TEST(BraidSet, OrderRules) {
  S s = S::fromList({"b", "a", "b", "c"});
  EXPECT_EQ(s.toList(), (V{"b", "a", "c"}));
  EXPECT_EQ(s.insert("b").toList(), (V{"b", "a", "c"}));
  // Unlike the plain insert above, deleting first gives up the old place, so b comes back last.
  EXPECT_EQ(s.delete_("b").insert("b").toList(), (V{"a", "c", "b"}));
  EXPECT_EQ(s.filter([](const std::string& x) { return x != "a"; }).toList(), (V{"b", "c"}));
  EXPECT_EQ(s.foldl_([](std::string acc, const std::string& x) { return acc + x; }, std::string()), "bac");
  // Prepending from the right gives the same text as appending from the left; a fold walking the
  // wrong way would give "cab".
  EXPECT_EQ(s.foldr([](const std::string& x, std::string acc) { return x + acc; }, std::string()), "bac");
}

TEST(BraidSet, Algebra) {
  struct Case {
    V a, b, unionAB, diffAB, interAB;
  };
  // The third row has the operands in opposite orders: the intersection is c, a, following the
  // left set.
  const std::vector<Case> cases = {
      {{"a", "b"}, {"b", "c"}, {"a", "b", "c"}, {"a"}, {"b"}},
      {{"a", "b", "c"}, {"b"}, {"a", "b", "c"}, {"a", "c"}, {"b"}},
      {{"c", "b", "a"}, {"a", "c"}, {"c", "b", "a"}, {"b"}, {"c", "a"}},
      {{}, {"x"}, {"x"}, {}, {}},
  };
  for (const auto& c : cases) {
    S a = S::fromList(c.a), b = S::fromList(c.b);
    EXPECT_EQ(a.union_(b).toList(), c.unionAB);
    EXPECT_EQ(a.difference(b).toList(), c.diffAB);
    EXPECT_EQ(a.intersection(b).toList(), c.interAB);
  }
  EXPECT_TRUE(S::unions(std::vector<S>{}).null());
  EXPECT_EQ(S::unions({S::fromList({"a", "b"}), S::fromList({"c", "a"})}).toList(), (V{"a", "b", "c"}));
}

TEST(BraidSet, MapCollapsesAtFirstPlace) {
  S s = S::fromList({"apple", "kiwi", "avocado", "banana"});
  auto firsts = s.map([](const std::string& x) { return x.substr(0, 1); });
  // The first letters are a, k, a, b; the second a falls away and the first keeps its place.
  EXPECT_EQ(firsts.toList(), (V{"a", "k", "b"}));
}

TEST(BraidSet, DeletingOnlyElementLeavesHole) {
  S s = S::singleton("a").delete_("a");
  EXPECT_EQ(s.size(), 0);
  EXPECT_TRUE(s.null());
  // The slot count still includes the hole that size() leaves out.
  EXPECT_EQ(s.asMap().slotCount(), 1);
}

TEST(BraidSet, Printing) {
  BraidSet<long long> ints = BraidSet<long long>::fromList({1, 2});
  EXPECT_EQ(platform::show(ints), "fromList [1,2]");
  std::string out;
  platform::showsPrec(11, ints, out);
  EXPECT_EQ(out, "(fromList [1,2])");
  EXPECT_EQ(platform::show(BraidSet<char32_t>::fromList({U'h', U'i', U'h'})), "fromList \"hi\"");
  // The {} element is a default-built set, and sets inside a list print without parentheses.
  EXPECT_EQ(platform::show(std::vector<BraidSet<long long>>{ints, {}}), "[fromList [1,2],fromList []]");
}
