// Function tables of the platform's containers and of the standard
// containers: tree keys read back, and generated tables answer as the plain
// generated functions do (function_maps_test.cpp has the maps,
// function_wrappers_test.cpp the wrappers).
#include "function_tables.hpp"

#include <Test/Assayon/Function.hpp>

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

using namespace assayon;
using function_tables::expectTableAnswers;

TEST(FunctionTables, Containers) {
  using platform::Tree;
  using T = Tree<int>;
  const std::vector<T> trees{T(1), T(1, {T(2)}), T(1, {T(2), T(3, {T(4)})}), T(0, {T(0, {T(0, {T(0)})})})};
  for (const T& t : trees) EXPECT_EQ(internal::treeFromKey(internal::treeToKey(t)), t);
  // Keys no tree gives still read back: missing children are dropped, a
  // negative count is none, tokens after the root's children are ignored.
  EXPECT_EQ(internal::treeFromKey<int>({{1, 3}, {{2, 0}}}), T(1, {T(2)}));
  EXPECT_EQ(internal::treeFromKey<int>({{1, -2}, {{2, 0}}}), T(1));
  EXPECT_EQ(internal::treeFromKey<int>({{1, 1}, {{2, 0}, {3, 0}}}), T(1, {T(2)}));
  expectTableAnswers<T, int>(trees);
  expectTableAnswers<platform::OrdSet<int>, int>({{}, {1}, {3, -1, 2}});
  expectTableAnswers<platform::IntSet, int>({{}, {4, -4}});
  expectTableAnswers<platform::Seq<int>, int>({{}, {2, 1}});
  expectTableAnswers<std::list<int>, int>({{}, {2, 1}});
  // Ascending keys: a set table lists the empty set, then by first element.
  auto st = function<platform::OrdSet<int>, int>([](const platform::OrdSet<int>& s) { return static_cast<int>(s.size()); });
  EXPECT_EQ(*st.lookup({5, 1}), 2);
  EXPECT_EQ(table(st).head().first, platform::OrdSet<int>());
}

