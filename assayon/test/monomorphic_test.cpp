// Property templates checked with platform::Integer for their type parameters.
#include <Test/Assayon/All.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using namespace assayon;
using platform::Integer;

namespace {
// Reverses twice by different means, once through reverse iterators and once in place, so the
// comparison is not between two runs of the same code.
template <class T>
bool prop_reverseTwice(const std::vector<T>& xs) {
  std::vector<T> ys(xs.rbegin(), xs.rend());
  std::reverse(ys.begin(), ys.end());
  return ys == xs;
}
template <class A, class B>
bool prop_swap(const std::pair<A, B>& p) {
  return std::pair<A, B>(p.first, p.second) == p;
}
// The default argument decides the second type: bool is kept and not replaced by Integer.
template <class T, class U = bool>
bool prop_defaulted(const T&, U) {
  return true;
}
template <class... Ts>
bool prop_pack(const std::tuple<Ts...>&) {
  return true;
}
template <class T, class... Ts>
bool prop_headAndPack(const T&, const Ts&...) {
  return true;
}
// A variable template whose value is a lambda, not a function, so the macro has to accept an
// object as well.
template <class T>
const auto prop_lambda = [](const T& x) { return x == x; };
// Meant to fail: 5 is the smallest value that is not below 5, and shrinking should end there.
template <class T>
bool prop_below(const T& x) {
  return x < T(5);
}
}  // namespace

// Each type parameter becomes Integer; a default stays, a pack gets one.
static_assert(std::is_same_v<decltype(ASSAYON_MONOMORPHIC(prop_reverseTwice)), bool (*)(const std::vector<Integer>&)>);
static_assert(std::is_same_v<decltype(ASSAYON_MONOMORPHIC(prop_swap)), bool (*)(const std::pair<Integer, Integer>&)>);
static_assert(std::is_same_v<decltype(ASSAYON_MONOMORPHIC(prop_defaulted)), bool (*)(const Integer&, bool)>);
static_assert(std::is_same_v<decltype(ASSAYON_MONOMORPHIC(prop_pack)), bool (*)(const std::tuple<Integer>&)>);
static_assert(std::is_same_v<decltype(ASSAYON_MONOMORPHIC(prop_headAndPack)), bool (*)(const Integer&, const Integer&)>);
// A closure type has no name to compare with, so this checks only that the result can be called
// with an Integer.
static_assert(std::is_invocable_r_v<bool, decltype(ASSAYON_MONOMORPHIC(prop_lambda)), const Integer&>);

TEST(Monomorphic, RunsTheIntegerInstance) {
  testing::internal::CaptureStdout();
  ASSAYON_POLY_ASSAYON(prop_reverseTwice);
  ASSAYON_POLY_ASSAYON(prop_lambda);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "+++ OK, passed 100 tests.\n+++ OK, passed 100 tests.\n");
  // The counterexample is a shrunk big integer.
  testing::internal::CaptureStdout();
  ASSAYON_POLY_ASSAYON(prop_below);
  const std::string out = testing::internal::GetCapturedStdout();
  // The number of tests before the failure varies with the random seed, so the check covers the
  // text before it and the shrunk value after it.
  EXPECT_EQ(out.rfind("*** Failed! Falsified (after ", 0), 0U) << out;
  EXPECT_TRUE(out.ends_with("):\n5\n")) << out;
  // The fixed property is an ordinary testable value.
  Args quiet = stdArgs();
  // Printing is switched off because the result is judged by its return value.
  quiet.chatty = false;
  EXPECT_TRUE(isSuccess(assayonWithResult(quiet, ASSAYON_MONOMORPHIC(prop_swap))));
}

TEST(Monomorphic, VerboseCheckShowsEachCase) {
  testing::internal::CaptureStdout();
  ASSAYON_POLY_VERBOSE_CHECK(prop_defaulted);
  const std::string out = testing::internal::GetCapturedStdout();
  // Verbose mode reports the cases as they run, so the output opens with a passed case and the
  // summary comes last.
  EXPECT_EQ(out.rfind("Passed:\n", 0), 0U) << out;
  EXPECT_TRUE(out.ends_with("\n+++ OK, passed 100 tests.\n")) << out;
  // Each case shows the Integer and the bool.
  EXPECT_NE(out.find("\nTrue\n"), std::string::npos);
}
