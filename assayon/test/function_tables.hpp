#pragma once
// The check shared by the function-table tests of described types and of
// containers: a generated Fun answers, at every argument, what the plain
// generated function from the same seed answers.

#include <Test/Assayon/Function.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace function_tables {
using namespace assayon;
inline const AssayonGen r0 = mkAssayonGen(8);
// The table finds every argument.
template <class A, class C>
void expectTableAnswers(const std::vector<A>& args) {
  const auto f = arbitrary<Fun<A, C>>().unGen(r0, 20);
  const auto plain = functionGen<A, C>(arbitrary<C>()).unGen(left(r0), 20);
  for (const A& x : args) EXPECT_EQ(applyFun(f)(x), plain(x));
}
}  // namespace function_tables
