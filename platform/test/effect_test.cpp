/*
 * Checks that traverseVector runs a function over a vector inside different effects, combining the
 * results in element order and stopping where the effect fails. Besides the library's optional,
 * Either, Identity and Const, it plugs in two effects of its own. One logs its steps, which makes
 * the order of combination visible; the other defers work over an int state, which separates
 * building a traversal from running it. Each is joined to the library by a tag, an EffectTagOf
 * specialization from value type to tag, and an Effect specialization holding the operations.
 */
#include <platform/functional/effect.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using platform::Effect;
using platform::Either;
using platform::traverseVector;

namespace {

// A recording effect: a value with the log of the steps that made it.
template <class X>
struct Logged {
  X value;
  std::vector<int> log;
};
struct LogEffect {};

// A deferred effect: a computation over an int state, run later. It gives
// sequenceN, so traversals loop instead of nesting closures.
template <class X>
struct Stateful {
  std::function<std::pair<X, int>(int)> run;
};
struct StateEffect {};

}  // namespace

// The unnamed namespace is closed above because a specialization of a platform template must be
// declared in a namespace that encloses platform.
template <class X>
struct platform::EffectTagOf<Logged<X>> {
  using type = LogEffect;
  using value = X;
};
template <>
struct platform::Effect<LogEffect> {
  template <class X>
  using M = Logged<X>;
  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    return {std::forward<X>(x), {}};
  }
  template <class F, class A>
  static auto map(F&& f, M<A> m) {
    return M<std::decay_t<std::invoke_result_t<F, A&&>>>{f(std::move(m.value)), std::move(m.log)};
  }
  template <class F, class A, class Rest>
  static auto liftA2(F&& f, M<A> a, Rest&& rest) {
    // The second operand arrives as a callable and is run only here, when a already exists.
    // Appending b's log to a's then keeps the steps in left-to-right order.
    auto b = rest();
    a.log.insert(a.log.end(), b.log.begin(), b.log.end());
    using C = std::decay_t<decltype(f(std::move(a.value), std::move(b.value)))>;
    return M<C>{f(std::move(a.value), std::move(b.value)), std::move(a.log)};
  }
};

template <class X>
struct platform::EffectTagOf<Stateful<X>> {
  using type = StateEffect;
  using value = X;
};
template <>
struct platform::Effect<StateEffect> {
  template <class X>
  using M = Stateful<X>;
  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    // The closure returns a copy of v and hands the state on unchanged, so the same computation
    // can be run more than once.
    return {[v = std::forward<X>(x)](int s) { return std::make_pair(v, s); }};
  }
  // Calls step for 0 to n-1 at once, but only stores the computations. Running the result loops
  // over them, passing each one's final state to the next, so stack depth does not grow with n.
  // With n = 0 it gives an empty vector and the state as it came.
  template <class B, class Step>
  static M<std::vector<B>> sequenceN(std::size_t n, Step& step) {
    std::vector<Stateful<B>> steps;
    for (std::size_t i = 0; i < n; ++i) steps.push_back(step(i));
    return {[steps = std::move(steps)](int s) {
      std::vector<B> out;
      for (const auto& st : steps) {
        auto [b, s2] = st.run(s);
        out.push_back(std::move(b));
        s = s2;
      }
      return std::make_pair(std::move(out), s);
    }};
  }
};

namespace {

TEST(Effect, OptionalStopsAtFirstFailure) {
  std::vector<int> seen;
  auto f = [&](int x) -> std::optional<int> {
    seen.push_back(x);
    if (x < 0) return std::nullopt;
    return x * 10;
  };
  auto ok = traverseVector(std::vector<int>{1, 2, 3}, f);
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  seen.clear();
  // The failure at -2 ends the traversal, so 3 never reaches f and seen holds just 1 and -2.
  EXPECT_FALSE(traverseVector(std::vector<int>{1, -2, 3}, f));
  EXPECT_EQ(seen, (std::vector<int>{1, -2}));
  auto empty = traverseVector(std::vector<int>{}, f);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST(Effect, EitherKeepsFirstLeft) {
  int calls = 0;
  auto f = [&](int x) -> Either<std::string, int> {
    ++calls;
    if (x < 0) return platform::Left("negative " + std::to_string(x));
    return platform::Right(x + 1);
  };
  auto r = traverseVector(std::vector<int>{1, -2, -3}, f);
  ASSERT_TRUE(r.isLeft());
  EXPECT_EQ(r.left(), "negative -2");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(traverseVector(std::vector<int>{0, 1}, f).right(), (std::vector<int>{1, 2}));
}

TEST(Effect, IdentityConstAndLog) {
  auto id = traverseVector(std::vector<int>{1, 2}, [](int x) { return platform::Identity<int>{x * 2}; });
  EXPECT_EQ(id.value, (std::vector<int>{2, 4}));

  auto c = traverseVector(std::vector<int>{1, 2, 3},
                          [](int x) { return platform::Const<std::string, int>{std::to_string(x)}; });
  // Const carries no int, so the traversal can only join the strings: "1", "2" and "3" give "123".
  EXPECT_EQ(c.value, "123");

  auto logged = traverseVector(std::vector<int>{3, 1, 2}, [](int x) { return Logged<int>{-x, {x}}; });
  EXPECT_EQ(logged.value, (std::vector<int>{-3, -1, -2}));
  EXPECT_EQ(logged.log, (std::vector<int>{3, 1, 2}));
}

TEST(Effect, MapBindPure) {
  using O = Effect<platform::OptionalEffect>;
  EXPECT_EQ(O::map([](int x) { return x + 1; }, std::optional<int>(1)), std::optional<int>(2));
  EXPECT_EQ(O::bind(std::optional<int>(1), [](int) { return std::optional<int>(); }), std::nullopt);
  using E = Effect<platform::EitherEffect<std::string>>;
  EXPECT_EQ(E::pure(3).right(), 3);
  EXPECT_EQ(E::bind(E::pure(3), [](int x) { return E::pure(x * 2); }).right(), 6);
  using B = Effect<platform::BackwardsEffect<LogEffect>>;
  auto both = B::liftA2([](int a, int b) { return a * 10 + b; }, Logged<int>{1, {1}},
                        [] { return Logged<int>{2, {2}}; });
  // Backwards reverses the effects but not the arguments: f still gets a = 1 and b = 2, giving 12,
  // while the log reads 2, 1.
  EXPECT_EQ(both.value, 12);
  EXPECT_EQ(both.log, (std::vector<int>{2, 1}));
}

TEST(Effect, DeferredEffectRunsEachStepOnceInOrder) {
  std::vector<int> built;
  auto f = [&](int x) {
    built.push_back(x);
    return Stateful<int>{[x](int s) { return std::make_pair(s * 10 + x, s + 1); }};
  };
  auto m = traverseVector(std::vector<int>{7, 8, 9}, f);
  // Checked before run: f has already been called for every element, though no state has been
  // passed through yet.
  EXPECT_EQ(built, (std::vector<int>{7, 8, 9}));
  auto [v, s] = m.run(1);
  // From state 1 the steps give 1*10+7 = 17, 2*10+8 = 28 and 3*10+9 = 39, leaving state 4.
  EXPECT_EQ(v, (std::vector<int>{17, 28, 39}));
  EXPECT_EQ(s, 4);
  // A long traversal neither nests closures nor recurses.
  std::vector<int> many(100000, 1);
  auto big = traverseVector(many, [](int x) { return Stateful<int>{[x](int s) { return std::make_pair(x, s + 1); }}; });
  EXPECT_EQ(big.run(0).second, 100000);
}

}  // namespace
