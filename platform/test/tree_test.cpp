/*
 * Checks an immutable-style labelled tree through its walks, folds, ordering, printing, hashing
 * and sharing. Most tests start from one six-node sample whose pre-order is 1, 2, 4, 3, 5, 6, and
 * compare each operation with results worked out by hand. A chain builder supplies very deep
 * trees, on which any operation that used one call frame per level could exhaust the stack.
 */
#include <platform/containers/tree.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Tree;
using T = Tree<int>;

T sample() {
  // 1 ─┬─ 2 ─── 4
  //    └─ 3 ─┬─ 5
  //          └─ 6
  return T(1, {T(2, {T(4)}), T(3, {T(5), T(6)})});
}

// Wraps the tree from the leaf upwards in a loop, so building needs no recursion. chain(3) is 2
// over 1 over 0: depth nodes in all, with root label depth - 1 and the chosen label at the bottom.
T chain(int depth, int leaf = 0) {
  T t(leaf);
  for (int i = 1; i < depth; ++i) t = T(i, {std::move(t)});
  return t;
}

TEST(Tree, WalksAndFolds) {
  T t = sample();
  EXPECT_EQ(t.rootLabel(), 1);
  ASSERT_EQ(t.subForest().size(), 2u);
  EXPECT_EQ(t.subForest()[1].rootLabel(), 3);
  EXPECT_EQ(t.flatten(), (std::vector<int>{1, 2, 4, 3, 5, 6}));
  EXPECT_EQ(t.levels(), (std::vector<std::vector<int>>{{1}, {2, 3}, {4, 5, 6}}));
  EXPECT_EQ(t.size(), 6);
  EXPECT_EQ(t.depth(), 3u);
  // Both folds append to the text, so the string records visiting order: foldl runs through
  // pre-order, foldr from its last label back to the first.
  EXPECT_EQ(t.foldl([](std::string a, int x) { return a + std::to_string(x); }, std::string()), "124356");
  EXPECT_EQ(t.foldr([](int x, std::string a) { return a + std::to_string(x); }, std::string()), "653421");
  // Sum of labels times depth-weighted child counts: checks post-order results reach their parents.
  int height = t.foldTree<int>([](int, std::vector<int>&& hs) {
    // A leaf gets no child results and gives 1; nodes 2 and 3 then give 2, and the root gives 3.
    int m = 0;
    for (int h : hs) m = std::max(m, h);
    return m + 1;
  });
  EXPECT_EQ(height, 3);
  Tree<std::string> s = t.map([](int x) { return std::to_string(x * 10); });
  EXPECT_EQ(s.flatten(), (std::vector<std::string>{"10", "20", "40", "30", "50", "60"}));
  EXPECT_EQ(s.levels().back(), (std::vector<std::string>{"40", "50", "60"}));

  // Labels below 4 produce children 2n and 2n + 1, so 1, 2 and 3 branch while 4 to 7 end the
  // growth.
  auto u = T::unfoldTree([](int n) { return std::pair{n, n < 4 ? std::vector<int>{2 * n, 2 * n + 1} : std::vector<int>{}}; }, 1);
  EXPECT_EQ(u.levels(), (std::vector<std::vector<int>>{{1}, {2, 3}, {4, 5, 6, 7}}));
  EXPECT_EQ(T(7).levels(), (std::vector<std::vector<int>>{{7}}));
}

TEST(Tree, EqualityAndOrderFollowLabelThenForest) {
  EXPECT_EQ(sample(), sample());
  EXPECT_NE(sample(), T(1, {T(2, {T(4)}), T(3, {T(5)})}));
  struct Case {
    T a, b;
    int cmp;
  };
  std::vector<Case> cases{
      {T(1), T(2), -1},
      {T(2), T(1, {T(9)}), 1},
      {T(1), T(1, {T(0)}), -1},                        // empty forest first
      {T(1, {T(5)}), T(1, {T(5), T(0)}), -1},          // shorter forest first
      {T(1, {T(5, {T(1)})}), T(1, {T(5), T(0)}), 1},   // 5[1] > 5[] decides before the second child
      {T(1, {T(2, {T(3)}), T(0)}), T(1, {T(2, {T(4)})}), -1},
      {sample(), sample(), 0},
  };
  // The result must be exactly -1, 0 or 1, must change sign when the arguments are swapped, and
  // must agree with the < and == operators.
  for (const auto& c : cases) {
    EXPECT_EQ(T::compare(c.a, c.b), c.cmp) << platform::show(c.a) << " vs " << platform::show(c.b);
    EXPECT_EQ(T::compare(c.b, c.a), -c.cmp);
    EXPECT_EQ(c.a < c.b, c.cmp < 0);
    EXPECT_EQ(c.a == c.b, c.cmp == 0);
  }
}

TEST(Tree, PrintedFormAndHash) {
  EXPECT_EQ(platform::show(T(7, {T(8)})),
            "Node {rootLabel = 7, subForest = [Node {rootLabel = 8, subForest = []}]}");
  // Children are joined by a comma without a space, and a negative label gets no parentheses.
  EXPECT_EQ(platform::show(T(1, {T(-2), T(3)})),
            "Node {rootLabel = 1, subForest = [Node {rootLabel = -2, subForest = []},"
            "Node {rootLabel = 3, subForest = []}]}");
  std::string out;
  // Precedence 11 is that of a function argument, which puts the whole node in parentheses.
  platform::showsPrec(11, T(0), out);
  EXPECT_EQ(out, "(Node {rootLabel = 0, subForest = []})");
  EXPECT_EQ(platform::hash(sample()), platform::hash(sample()));
  // Same pre-order labels, different shapes.
  EXPECT_NE(platform::hash(T(1, {T(2, {T(3)})})), platform::hash(T(1, {T(2), T(3)})));
}

TEST(Tree, MillionDeepTreeWithoutStackGrowth) {
  constexpr int n = 1000000;
  T a = chain(n);
  T b = chain(n);
  // The chains are built separately, so equality has to come from comparing nodes, as sameAs
  // confirms on the next line.
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.sameAs(b));
  // The chains differ only in the deepest label, so the comparison must go all the way down.
  EXPECT_LT(chain(n, 0), chain(n, 1));
  EXPECT_EQ(a.size(), n);
  EXPECT_EQ(a.depth(), n);
  EXPECT_EQ(platform::hash(a), platform::hash(b));
  // The per-node walks that build results, on a shallower but still deep chain.
  constexpr int k = 100000;
  T c = chain(k);
  // A chain has one node per level. The fold below adds 0 to 99999, which is 99999 * 100000 / 2 =
  // 4999950000.
  EXPECT_EQ(c.levels().size(), static_cast<std::size_t>(k));
  EXPECT_EQ(c.foldTree<long>([](int x, std::vector<long>&& r) { return x + (r.empty() ? 0L : r[0]); }),
            4999950000L);
  T m = c.map([](int x) { return x + 1; });
  EXPECT_EQ(m.flatten().back(), 1);
  // Counting down from k to 0 gives k + 1 nodes.
  auto deep = T::unfoldTree([](int j) { return std::pair{j, j > 0 ? std::vector<int>{j - 1} : std::vector<int>{}}; }, k);
  EXPECT_EQ(deep.depth(), k + 1);
  std::string shown = platform::show(chain(100000));
  EXPECT_EQ(shown.substr(shown.size() - 4), "]}]}");
  // Sharing: a subtree kept alive after its parent is dropped.
  T kept = a.subForest()[0];
  // The root was n - 1, so the kept child is n - 2 and must outlive it. Replacing b lets go of a
  // whole million-deep chain, so release must not recurse per level either.
  a = T(0);
  b = T(0);
  EXPECT_EQ(kept.rootLabel(), n - 2);
}

}  // namespace

namespace {

TEST(Tree, TraversalInPreOrderKeepsTheShape) {
  std::vector<int> seen;
  auto r = sample().traverse([&](int x) -> std::optional<std::string> {
    seen.push_back(x);
    return std::to_string(x);
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 3, 5, 6}));
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, sample().map([](int x) { return std::to_string(x); }));
  // One empty result, here at label 4, makes the whole traversal empty instead of giving a partial
  // tree.
  auto stop = sample().traverse([](int x) -> std::optional<int> { return x == 4 ? std::nullopt : std::optional<int>(x); });
  EXPECT_FALSE(stop);
}

}  // namespace
