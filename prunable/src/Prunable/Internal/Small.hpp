// Filterable and prunable containers of at most one element, or none:
// std::optional (position Unit), Either with a Monoid left type (a dropped
// Right becomes Left mempty), Proxy (position Void) and Const.

// A part of <Prunable.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Prunable.hpp>
#ifndef PRUNABLE_INTERNAL_SMALL_HPP
#define PRUNABLE_INTERNAL_SMALL_HPP

#include <platform/values/either.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/values/tagged.hpp>
#include <platform/values/void.hpp>

namespace prunable {

// ---- std::optional -----------------------------------------------------------------

namespace internal {
// Stateless operations shared by the Filterable, Prunable and FilterableWithIndex records of
// std::optional. MaybeTRecords also calls them directly for the optionals inside its container, so
// a change here changes MaybeT too.
struct OptionalRecords {
  using FunctorBase = platform::Functor<platform::StdOptionalTag>;
  using TraversableBase = platform::Traversable<platform::StdOptionalTag>;
  using FunctorWithIndexBase = platform::FunctorWithIndex<platform::StdOptionalTag>;
  using TraversableWithIndexBase = platform::TraversableWithIndex<platform::StdOptionalTag>;
  using Index = platform::Unit;

  template <class G, class A>
  static auto mapMaybe(G&& g, const std::optional<A>& m) {
    using O = std::decay_t<std::invoke_result_t<G&, const A&>>;
    // g's own result type, an optional, is the result type, so no second layer is added. With a g
    // that halves even numbers, 4 gives 2, while 3 and an absent m both give the same empty O; g
    // is not called for the absent one.
    return m ? O(g(*m)) : O();
  }
  template <class A>
  static std::optional<A> catMaybes(const std::optional<std::optional<A>>& m) {
    // Takes off one layer: an absent outer value and a present one that holds an absent value both
    // come out absent.
    return m ? *m : std::optional<A>();
  }
  template <class P, class A>
  static std::optional<A> filter(P&& p, const std::optional<A>& m) {
    // The condition groups as (m && p(*m)), so m is read only when it holds a value and p is not
    // called on an absent one.
    return m && p(*m) ? m : std::optional<A>();
  }
  // Nothing: pure Nothing without calling g; Just x: g(x) itself.
  template <class E, class G, class A>
  static auto pruneIn(G&& g, const std::optional<A>& m) {
    using O = platform::EffectValue<std::invoke_result_t<G&, const A&>>;
    // With no element there is no effect value to start from, which is why the caller has to name
    // E. Both returns must deduce one type, so g has to return exactly the type that pure gives
    // for O.
    if (!m) return platform::Effect<E>::pure(O());
    return g(*m);
  }
  template <class G, class A>
  static auto imapMaybe(G&& g, const std::optional<A>& m) {
    using O = std::decay_t<std::invoke_result_t<G&, platform::Unit, const A&>>;
    // The single position is Unit, so g receives Unit{} together with the value; otherwise this
    // works as mapMaybe does.
    return m ? O(g(platform::Unit{}, *m)) : O();
  }
  template <class P, class A>
  static std::optional<A> ifilter(P&& p, const std::optional<A>& m) {
    return m && p(platform::Unit{}, *m) ? m : std::optional<A>();
  }
};
}  // namespace internal

template <>
struct Filterable<platform::StdOptionalTag> : internal::OptionalRecords {};
template <>
struct Prunable<platform::StdOptionalTag> : internal::OptionalRecords {
  using FilterableBase = Filterable<platform::StdOptionalTag>;
};
template <>
struct FilterableWithIndex<platform::StdOptionalTag> : internal::OptionalRecords {
  using FilterableBase = Filterable<platform::StdOptionalTag>;
};
// Unlike the three records above, this one inherits no operations: it names the records it builds
// on and the position type, which must stay the Unit that imapMaybe and ifilter pass.
template <>
struct PrunableWithIndex<platform::StdOptionalTag> {
  using TraversableWithIndexBase = platform::TraversableWithIndex<platform::StdOptionalTag>;
  using PrunableBase = Prunable<platform::StdOptionalTag>;
  using Index = platform::Unit;
};

// ---- Either L ------------------------------------------------------------------------

namespace internal {
// L needs a Monoid because a dropped Right has no left value of its own to fall back on. An
// existing Left is kept with its value, so only a drop produces mempty.
template <class L>
struct EitherRecords {
  using FunctorBase = platform::Functor<platform::EitherTag::With<L>>;
  using TraversableBase = platform::Traversable<platform::EitherTag::With<L>>;

  // Turns the optional answer of a step into an Either, for both mapMaybe and pruneIn. B must be
  // given by the caller, and r is moved from, so pass a temporary or a value that is no longer
  // needed. For a string L, an empty r gives Left "".
  template <class B, class O>
  static platform::Either<L, B> settle(O&& r) {
    if (r) return platform::Either<L, B>::makeRight(std::move(*r));
    return platform::Either<L, B>::makeLeft(platform::mempty<L>());
  }
  template <class G, class A>
  static auto mapMaybe(G&& g, const platform::Either<L, A>& e) {
    using B = typename OptionalArg<std::decay_t<std::invoke_result_t<G&, const A&>>>::type;
    // A Left is rebuilt rather than returned, because its right type changes from A to B. g is not
    // called.
    if (e.isLeft()) return platform::Either<L, B>::makeLeft(e.left());
    return settle<B>(g(e.right()));
  }
  template <class P, class A>
  static platform::Either<L, A> filter(P&& p, const platform::Either<L, A>& e) {
    // isLeft is tested first so that right() is read only from a Right. A Left such as "l" is
    // returned as it is and is not reset to mempty.
    if (e.isLeft() || p(e.right())) return e;
    return platform::Either<L, A>::makeLeft(platform::mempty<L>());
  }
  template <class E, class G, class A>
  static auto pruneIn(G&& g, const platform::Either<L, A>& e) {
    using O = platform::EffectValue<std::invoke_result_t<G&, const A&>>;
    using B = typename OptionalArg<O>::type;
    if (e.isLeft()) return platform::Effect<E>::pure(platform::Either<L, B>::makeLeft(e.left()));
    // settle is mapped over the result of g's effect, so that effect has its place in the run even
    // when the answer is empty and the Right becomes Left mempty.
    return platform::Effect<E>::map([](O&& r) { return settle<B>(std::move(r)); }, g(e.right()));
  }
};
}  // namespace internal

template <class L>
struct Filterable<platform::EitherTag::With<L>> : internal::EitherRecords<L> {};
template <class L>
struct Prunable<platform::EitherTag::With<L>> : internal::EitherRecords<L> {
  using FilterableBase = Filterable<platform::EitherTag::With<L>>;
};

// ---- Proxy and Const: no element ------------------------------------------------------

namespace internal {
// Operations for containers that hold no element. The functions passed in serve only to work out
// result types, and Make::make<B>(x) rebuilds the container at the new element type B.
template <class Make>
struct EmptyRecords {
  template <class G, class X>
  static auto mapMaybe(G&&, const X& x) {
    using B = typename OptionalArg<std::decay_t<std::invoke_result_t<G&, const ElemFor<X>&>>>::type;
    // g appears only inside invoke_result_t, which is not evaluated. It must still be callable
    // with an element, or B cannot be worked out.
    return Make::template make<B>(x);
  }
  template <class X>
  static auto catMaybes(const X& x) {
    return Make::template make<typename OptionalArg<ElemFor<X>>::type>(x);
  }
  template <class P, class X>
  static X filter(P&&, const X& x) {
    // There is nothing to test and the element type stays the same, so a copy of x is the answer
    // and Make is not needed.
    return x;
  }
  template <class E, class G, class X>
  static auto pruneIn(G&&, const X& x) {
    using O = platform::EffectValue<std::invoke_result_t<G&, const ElemFor<X>&>>;
    // No element means no effect to run, so the rebuilt container is lifted with pure into the E
    // named by the caller.
    return platform::Effect<E>::pure(Make::template make<typename OptionalArg<O>::type>(x));
  }
  template <class E, class P, class X>
  static auto filterAIn(P&&, const X& x) {
    return platform::Effect<E>::pure(x);
  }
};
struct ProxyMake {
  template <class B, class X>
  static platform::Proxy<B> make(const X&) {
    return {};
  }
};
// Only the element type changes, from A to B; the stored value is carried over. Const "c" of int
// stays "c" whatever the step would have answered.
struct ConstMake {
  template <class B, class C, class A>
  static platform::Const<C, B> make(const platform::Const<C, A>& x) {
    return {x.value};
  }
};
// Positions of Proxy are Void: no function is ever called.
struct ProxyIndexed : EmptyRecords<ProxyMake> {
  using Index = platform::Void;
  // The position type in invoke_result_t has to match Index, so g must accept a Void position
  // although none can be given to it.
  template <class G, class A>
  static auto imapMaybe(G&&, const platform::Proxy<A>&) {
    using B = typename OptionalArg<std::decay_t<std::invoke_result_t<G&, const platform::Void&, const A&>>>::type;
    return platform::Proxy<B>{};
  }
  template <class P, class A>
  static platform::Proxy<A> ifilter(P&&, const platform::Proxy<A>& p) {
    return p;
  }
  template <class E, class G, class A>
  static auto ipruneIn(G&&, const platform::Proxy<A>&) {
    using O = platform::EffectValue<std::invoke_result_t<G&, const platform::Void&, const A&>>;
    return platform::Effect<E>::pure(platform::Proxy<typename OptionalArg<O>::type>{});
  }
  template <class E, class P, class A>
  static auto ifilterAIn(P&&, const platform::Proxy<A>& p) {
    return platform::Effect<E>::pure(p);
  }
};
}  // namespace internal

template <>
struct Filterable<platform::ProxyTag> : internal::ProxyIndexed {};
template <>
struct Prunable<platform::ProxyTag> : internal::ProxyIndexed {};
template <>
struct FilterableWithIndex<platform::ProxyTag> : internal::ProxyIndexed {};
template <>
struct PrunableWithIndex<platform::ProxyTag> : internal::ProxyIndexed {};
template <class C>
struct Filterable<platform::ConstTag::With<C>> : internal::EmptyRecords<internal::ConstMake> {};
template <class C>
struct Prunable<platform::ConstTag::With<C>> : internal::EmptyRecords<internal::ConstMake> {};

// ---- MaybeT: a container F of optionals ------------------------------------------------

// The optional transformer over F: filtering and pruning act on the
// optionals inside F and never change F's shape (a dropped element becomes
// absent in its place).
template <class F, class A>
struct MaybeT {
  platform::Apply<F, std::optional<A>> runMaybeT;
  friend bool operator==(const MaybeT&, const MaybeT&) = default;
};
template <class F>
struct MaybeTTag {
  template <class A>
  using apply = MaybeT<F, A>;
};

namespace internal {
// Runs the OptionalRecords operations under F's own fmap or traversal. F therefore needs a Functor
// for the pure operations and a Traversable for pruneIn.
template <class F>
struct MaybeTRecords {
  // Inner is an F of optionals. OptionalArg strips the optional from its element type, so an F of
  // optional B becomes MaybeT<F, B> and not a MaybeT of optionals.
  template <class Inner>
  static auto wrap(Inner&& in) {
    using O = ElemFor<Inner>;
    return MaybeT<F, typename OptionalArg<O>::type>{std::forward<Inner>(in)};
  }
  template <class G, class X>
  static auto mapMaybe(G&& g, const X& x) {
    // g is captured by reference and used again for each present element, so it must not rely on
    // being called once.
    return wrap(platform::Functor<F>::fmap([&](const auto& o) { return OptionalRecords::mapMaybe(g, o); }, x.runMaybeT));
  }
  template <class X>
  static auto catMaybes(const X& x) {
    return wrap(platform::Functor<F>::fmap([](const auto& o) { return OptionalRecords::catMaybes(o); }, x.runMaybeT));
  }
  template <class P, class X>
  static X filter(P&& p, const X& x) {
    // The element type does not change, so the result is built directly, without wrap. Keeping
    // even numbers turns {1, absent, 2} into {absent, absent, 2}, still three places.
    return {platform::Functor<F>::fmap([&](const auto& o) { return OptionalRecords::filter(p, o); }, x.runMaybeT)};
  }
  // F's traversal; an absent element gives pure absent without calling g.
  template <class E, class G, class X>
  static auto pruneIn(G&& g, const X& x) {
    // F's traversal sets the order of the effects, with one step for each optional; wrap is then
    // mapped over the finished container, inside the effect.
    return platform::Effect<E>::map(
        [](auto&& in) { return wrap(std::move(in)); },
        platform::Traversable<F>::template traverseIn<E>(
            [&](const auto& o) { return OptionalRecords::template pruneIn<E>(g, o); }, x.runMaybeT));
  }
};
}  // namespace internal

template <class F>
struct Filterable<MaybeTTag<F>> : internal::MaybeTRecords<F> {};
template <class F>
struct Prunable<MaybeTTag<F>> : internal::MaybeTRecords<F> {
  using FilterableBase = Filterable<MaybeTTag<F>>;
};

}  // namespace prunable

// Stands outside namespace prunable because a template of platform can be specialised only in
// platform or a namespace that encloses it.
template <class F, class A>
struct platform::TagOf<prunable::MaybeT<F, A>> {
  using type = prunable::MaybeTTag<F>;
  using arg = A;
};

#endif  // PRUNABLE_INTERNAL_SMALL_HPP
