#pragma once
// The effect customisation point used by traverse-like operations.
//
// An effect is named by a tag type E; `platform::Effect<E>` is specialised
// per effect with
//   template <class X> using M = ...;             // a computation of X
//   static M<X>  pure(X x);                       // no effect
//   static M<B>  map(F f, M<A> m);                // f over the result
//   static M<C>  liftA2(F f, M<A> a, Thunk rest); // a first, then rest()
//   static M<B>  bind(M<A> m, K k);               // optional: chaining effects
// `rest` is a callable giving the second computation. An effect calls it at
// most once, and not at all when the first computation has already stopped
// (std::nullopt, a Left): a walk's later steps are then never run.
//
// `platform::EffectTagOf<MX>` maps a computation type back to its tag and
// result type, so operations can deduce the effect from what a caller's
// function returns; a specialisation gives `using type = E; using value = X;`.
//
// Given here: OptionalEffect (std::optional), EitherEffect<L> (Either<L,_>),
// IdentityEffect (Identity<_>), ConstEffect<C> (Const<C,_>, accumulating
// with platform::Monoid<C>), and BackwardsEffect<E> (E with the two operands
// of liftA2 run in the opposite order; tag only, never deduced).
//
// A library adds an effect in three steps:
//   struct GenEffect {};                                   // the tag
//   template <> struct platform::Effect<GenEffect> { ... }; // as above
//   template <class X> struct platform::EffectTagOf<Gen<X>> {
//     using type = GenEffect; using value = X; };
// A deferred effect (a computation run later: a decoder, a generator, a
// state transformer) should also give
//   static M<std::vector<B>> sequenceN(std::size_t n, Step step);
// where step(i) yields the i-th computation: the effect then runs the steps
// in a loop, each once, in order, instead of nesting n liftA2 closures.
// traverseVector uses sequenceN when the effect gives it.

#include <platform/values/either.hpp>
#include <platform/functional/monoid.hpp>

#include <platform/detail/stdalgo.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// ---- the customisation point ---------------------------------------------------

template <class E, class = void>
struct Effect;  // specialise per effect tag

template <class MX, class = void>
struct EffectTagOf;  // specialise per computation type: type = tag, value = result

template <class MX>
using EffectTag = typename EffectTagOf<std::decay_t<MX>>::type;
template <class MX>
using EffectValue = typename EffectTagOf<std::decay_t<MX>>::value;

template <class E, class X>
using EffectM = typename Effect<E>::template M<X>;

struct OptionalEffect {};
template <class L>
struct EitherEffect {};
struct IdentityEffect {};
template <class C>
struct ConstEffect {};
template <class E>
struct BackwardsEffect {};

template <class X>
struct EffectTagOf<std::optional<X>> {
  using type = OptionalEffect;
  using value = X;
};
template <class L, class X>
struct EffectTagOf<Either<L, X>> {
  using type = EitherEffect<L>;
  using value = X;
};
template <class X>
struct EffectTagOf<Identity<X>> {
  using type = IdentityEffect;
  using value = X;
};
template <class C, class X>
struct EffectTagOf<Const<C, X>> {
  using type = ConstEffect<C>;
  using value = X;
};

template <>
struct Effect<OptionalEffect> {
  template <class X>
  using M = std::optional<X>;

  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    return M<std::decay_t<X>>(std::forward<X>(x));
  }
  template <class F, class A>
  static auto map(F&& f, M<A> m) -> M<std::decay_t<std::invoke_result_t<F, A&&>>> {
    if (!m) return std::nullopt;
    return std::forward<F>(f)(std::move(*m));
  }
  template <class F, class A, class Rest>
  static auto liftA2(F&& f, M<A> a, Rest&& rest)
      -> M<std::decay_t<std::invoke_result_t<F, A&&, EffectValue<std::invoke_result_t<Rest>>&&>>> {
    if (!a) return std::nullopt;
    auto b = std::forward<Rest>(rest)();
    if (!b) return std::nullopt;
    return std::forward<F>(f)(std::move(*a), std::move(*b));
  }
  template <class A, class K>
  static auto bind(M<A> m, K&& k) -> std::decay_t<std::invoke_result_t<K, A&&>> {
    if (!m) return std::nullopt;
    return std::forward<K>(k)(std::move(*m));
  }
};

template <class L>
struct Effect<EitherEffect<L>> {
  template <class X>
  using M = Either<L, X>;

  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    return M<std::decay_t<X>>::makeRight(std::forward<X>(x));
  }
  template <class F, class A>
  static auto map(F&& f, M<A> m) -> M<std::decay_t<std::invoke_result_t<F, A&&>>> {
    using Out = M<std::decay_t<std::invoke_result_t<F, A&&>>>;
    if (m.isLeft()) return Out::makeLeft(std::move(m).left());
    return Out::makeRight(std::forward<F>(f)(std::move(m).right()));
  }
  template <class F, class A, class Rest>
  static auto liftA2(F&& f, M<A> a, Rest&& rest)
      -> M<std::decay_t<std::invoke_result_t<F, A&&, EffectValue<std::invoke_result_t<Rest>>&&>>> {
    using Out = M<std::decay_t<std::invoke_result_t<F, A&&, EffectValue<std::invoke_result_t<Rest>>&&>>>;
    if (a.isLeft()) return Out::makeLeft(std::move(a).left());
    auto b = std::forward<Rest>(rest)();
    if (b.isLeft()) return Out::makeLeft(std::move(b).left());
    return Out::makeRight(std::forward<F>(f)(std::move(a).right(), std::move(b).right()));
  }
  template <class A, class K>
  static auto bind(M<A> m, K&& k) -> std::decay_t<std::invoke_result_t<K, A&&>> {
    using Out = std::decay_t<std::invoke_result_t<K, A&&>>;
    if (m.isLeft()) return Out::makeLeft(std::move(m).left());
    return std::forward<K>(k)(std::move(m).right());
  }
};

template <>
struct Effect<IdentityEffect> {
  template <class X>
  using M = Identity<X>;

  template <class X>
  static M<std::decay_t<X>> pure(X&& x) {
    return M<std::decay_t<X>>{std::forward<X>(x)};
  }
  template <class F, class A>
  static auto map(F&& f, M<A> m) -> M<std::decay_t<std::invoke_result_t<F, A&&>>> {
    return {std::forward<F>(f)(std::move(m.value))};
  }
  template <class F, class A, class Rest>
  static auto liftA2(F&& f, M<A> a, Rest&& rest)
      -> M<std::decay_t<std::invoke_result_t<F, A&&, EffectValue<std::invoke_result_t<Rest>>&&>>> {
    auto b = std::forward<Rest>(rest)();
    return {std::forward<F>(f)(std::move(a.value), std::move(b.value))};
  }
  template <class A, class K>
  static auto bind(M<A> m, K&& k) -> std::decay_t<std::invoke_result_t<K, A&&>> {
    return std::forward<K>(k)(std::move(m.value));
  }
};

// Accumulates C through its Monoid; results are phantom. No bind.
template <class C>
struct Effect<ConstEffect<C>> {
  template <class X>
  using M = Const<C, X>;

  template <class X>
  static M<std::decay_t<X>> pure(X&&) {
    return {Monoid<C>::empty()};
  }
  template <class F, class A>
  static auto map(F&&, M<A> m) -> M<std::decay_t<std::invoke_result_t<F, A&&>>> {
    return {std::move(m.value)};
  }
  template <class F, class A, class Rest>
  static auto liftA2(F&&, M<A> a, Rest&& rest)
      -> M<std::decay_t<std::invoke_result_t<F, A&&, EffectValue<std::invoke_result_t<Rest>>&&>>> {
    auto b = std::forward<Rest>(rest)();
    return {Monoid<C>::combine(std::move(a.value), b.value)};
  }
};

// E with the operands of liftA2 run second first: rest() is run, then the
// first computation's effects, and f still receives (first, second).
template <class E>
struct Effect<BackwardsEffect<E>> {
  using Base = Effect<E>;
  template <class X>
  using M = typename Base::template M<X>;

  template <class X>
  static auto pure(X&& x) {
    return Base::pure(std::forward<X>(x));
  }
  template <class F, class MA>
  static auto map(F&& f, MA m) {
    return Base::map(std::forward<F>(f), std::move(m));
  }
  template <class F, class MA, class Rest>
  static auto liftA2(F&& f, MA a, Rest&& rest) {
    return Base::liftA2([&f](auto&& y, auto&& x) { return f(std::move(x), std::move(y)); },
                        std::forward<Rest>(rest)(), [&a]() { return std::move(a); });
  }
  // When E runs steps in a loop, so does its backwards form: the steps
  // last to first, the results put back in order.
  template <class B, class Step>
    requires requires(std::size_t n, Step& s) { Base::template sequenceN<B>(n, s); }
  static auto sequenceN(std::size_t n, Step& step) {
    auto reversed = [&](std::size_t i) { return step(n - 1 - i); };
    return Base::map(
        [](std::vector<B>&& v) {
          std::reverse(v.begin(), v.end());
          return std::move(v);
        },
        Base::template sequenceN<B>(n, reversed));
  }
};

// ---- traverse over std::vector ---------------------------------------------------

namespace detail {
template <class E, class B, class Step, class = void>
struct HasSequenceN : std::false_type {};
template <class E, class B, class Step>
struct HasSequenceN<E, B, Step,
                    std::void_t<decltype(Effect<E>::template sequenceN<B>(std::size_t{}, std::declval<Step&>()))>>
    : std::true_type {};
}  // namespace detail

// Runs step(0), ..., step(n-1) in the effect E, in order, and collects the
// results: a computation of std::vector<B>. Uses the effect's sequenceN when
// it gives one; otherwise stops running steps once the effect has stopped.
template <class E, class B, class Step>
auto sequenceStepsIn(std::size_t n, Step&& step) {
  using Eff = Effect<E>;
  if constexpr (detail::HasSequenceN<E, B, std::remove_reference_t<Step>>::value) {
    return Eff::template sequenceN<B>(n, step);
  } else {
    std::vector<B> start;
    start.reserve(n);
    auto acc = Eff::pure(std::move(start));
    for (std::size_t i = 0; i < n; ++i) {
      acc = Eff::liftA2(
          [](std::vector<B>&& v, B&& b) {
            v.push_back(std::move(b));
            return std::move(v);
          },
          std::move(acc), [&] { return step(i); });
    }
    return acc;
  }
}

// Runs f on each element in order, once each, in the effect E, and collects
// the results: a computation of std::vector<B>. Stops at the first step that
// stops the effect (later elements are not visited).
template <class E, class A, class F>
auto traverseVectorIn(const std::vector<A>& xs, F&& f) {
  using B = EffectValue<std::decay_t<std::invoke_result_t<F&, const A&>>>;
  return sequenceStepsIn<E, B>(xs.size(), [&](std::size_t i) { return f(xs[i]); });
}

// The effect is that of f's result type.
template <class A, class F>
auto traverseVector(const std::vector<A>& xs, F&& f) {
  using E = EffectTag<std::invoke_result_t<F&, const A&>>;
  return traverseVectorIn<E>(xs, std::forward<F>(f));
}

}  // namespace platform
