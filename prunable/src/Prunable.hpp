#pragma once
// Filterable and prunable container interfaces.
//
// Four interfaces, trait specialisations keyed by the container's tag (the
// tags of <platform/core/tags.hpp>), like platform::Functor and its kin:
//
//   Filterable<F>            FunctorBase;  mapMaybe(f, c), catMaybes(c), filter(p, c)
//   Prunable<F>              TraversableBase, FilterableBase;
//                            pruneIn<E>(f, c), pruneMIn<E>(f, c), filterAIn<E>(p, c),
//                            pruneMapIn<E>(g, f, c)
//   FilterableWithIndex<F>   FunctorWithIndexBase, FilterableBase;
//                            imapMaybe(f, c), ifilter(p, c)         f(i, a)
//   PrunableWithIndex<F>     TraversableWithIndexBase, PrunableBase;
//                            ipruneIn<E>(f, c), ipruneMIn<E>(f, c), ifilterAIn<E>(p, c)
//
// A specialisation names its bases and gives only the operations it does
// itself; the free functions below fill in the rest from the defaults:
//   mapMaybe f   = catMaybes . fmap f          catMaybes = mapMaybe id
//   filter p     = mapMaybe (p x ? x : none)
//   prune f      = fmap catMaybes (traverse f)  pruneM = prune (same effect)
//   filterA p    = prune (fmap (b ? x : none) (p x))
//   pruneMap g f = fmap g (prune f)
//   imapMaybe f  = catMaybes . imap f          ifilter, iprune, ipruneM,
//   ifilterA likewise over imap and itraverse.
// mapMaybe and catMaybes are defined through each other, so a Filterable
// specialisation that gives neither does not compile (a static_assert says
// so). PrunableWithIndex needs no FilterableWithIndex.
//
// Effects are platform::Effect tags: prune(f, c) takes the effect of f's
// result (std::optional<B> inside it), pruneIn<E> names it. Every effectful
// operation runs one effect per element, in the container's traversal order
// (key order for ordered maps, iteration order for hash maps), whether or
// not the element stays.
//
// Implementations (Prunable/Internal/*.hpp): std::vector, std::deque,
// std::list, ZipList, Vector, Seq, std::optional, Either (left type with a
// Monoid), Proxy, Const, OrdMap, std::map, std::unordered_map, HashMap,
// IntMap, the combinators Compose, functor::Sum, functor::Product,
// IdentityT, Reverse, Backwards, WrappedFoldable, MaybeT and the generic
// description blocks.

#include <platform/functional/effect.hpp>
#include <platform/core/export.hpp>
#include <platform/functional/functor.hpp>
#include <platform/core/tags.hpp>

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace prunable {

template <class F, class = void>
struct Filterable;
template <class F, class = void>
struct Prunable;
template <class F, class = void>
struct FilterableWithIndex;
template <class F, class = void>
struct PrunableWithIndex;

// One implementation record: its interface, its container, and its fields
// in order (required records first, then operations).
struct InstanceRecord {
  std::string_view interface;
  std::string_view container;
  std::span<const std::string_view> fields;
};
// The records of the library's containers, and, first, the position-aware
// ones of keyedwalk that the vector and hash-map records stand on.
PRUNABLE_API std::span<const InstanceRecord> instanceRecords();

// ---- BoolPair: a settled flag and a value -----------------------------------------

template <class V>
struct BoolPair {
  bool flag;
  V value;
  BoolPair(bool b, V v) : flag(b), value(std::move(v)) {}
  friend bool operator==(const BoolPair&, const BoolPair&) = default;
};
struct BoolPairTag {
  template <class A>
  using apply = BoolPair<A>;
};

namespace internal {

template <class X>
using TagFor = platform::Tag<std::remove_cvref_t<X>>;
template <class X>
using ElemFor = std::remove_cvref_t<platform::TagArg<std::remove_cvref_t<X>>>;

template <class>
inline constexpr bool dependentFalse = false;

template <class O>
struct OptionalArg;
template <class A>
struct OptionalArg<std::optional<A>> {
  using type = A;
};

// The effect tag of g's result for an element.
template <class G, class... Args>
using EffectOf = platform::EffectTag<std::invoke_result_t<G&, const Args&...>>;

template <class F>
concept HasFilterable = requires { sizeof(Filterable<F>); };
template <class F>
concept HasPrunable = requires { sizeof(Prunable<F>); };

// An interface record names the base it builds on with a member type
// (`FunctorBase`, ...); without one, the fallback serves. Member<R> names
// the member, so one trait serves every base.
template <class R, class Fallback, template <class> class Member>
struct BaseOr {
  using type = Fallback;
};
template <class R, class Fallback, template <class> class Member>
  requires requires { typename Member<R>; }
struct BaseOr<R, Fallback, Member> {
  using type = Member<R>;
};

template <class R>
using FunctorBaseMember = typename R::FunctorBase;
template <class R>
using TraversableBaseMember = typename R::TraversableBase;
template <class R>
using FunctorWithIndexBaseMember = typename R::FunctorWithIndexBase;
template <class R>
using TraversableWithIndexBaseMember = typename R::TraversableWithIndexBase;

template <class R, class Fallback>
using FunctorBaseOf = BaseOr<R, Fallback, FunctorBaseMember>;
template <class R, class Fallback>
using TraversableBaseOf = BaseOr<R, Fallback, TraversableBaseMember>;
template <class R, class Fallback>
using FunctorWithIndexBaseOf = BaseOr<R, Fallback, FunctorWithIndexBaseMember>;
template <class R, class Fallback>
using TraversableWithIndexBaseOf = BaseOr<R, Fallback, TraversableWithIndexBaseMember>;

template <class F>
using FunctorOf = typename FunctorBaseOf<Filterable<F>, platform::Functor<F>>::type;
template <class F>
using TraversableOf = typename TraversableBaseOf<Prunable<F>, platform::Traversable<F>>::type;

// The position type: the record's own, else the container's.
template <class F, class = void>
struct IndexFor {
  using type = platform::IndexOf<F>;
};
template <class F>
struct IndexFor<F, std::void_t<typename PrunableWithIndex<F>::Index>> {
  using type = typename PrunableWithIndex<F>::Index;
};

// x as present when keep holds.
template <class A>
std::optional<A> keepIf(bool keep, const A& x) {
  return keep ? std::optional<A>(x) : std::nullopt;
}

// The steps the effectful forms map over their traversal's result, named
// rather than written in place: a lambda in an operation is a new type for
// every step it is called with, and so would be the effect's map over it;
// these are one type per element type, whatever the caller's step.
template <class A>
struct KeptWhen {
  A kept;
  std::optional<A> operator()(bool b) const { return keepIf(b, kept); }
};
struct CatMaybesOf {
  template <class C>
  auto operator()(C&& c) const;
};

}  // namespace internal

// ---- Filterable -------------------------------------------------------------------

template <class X>
auto catMaybes(const X& x);

template <class G, class X>
auto mapMaybe(G&& g, const X& x) {
  using F = internal::TagFor<X>;
  using R = Filterable<F>;
  static_assert(internal::HasFilterable<F>, "prunable::Filterable is not specialised for this container");
  if constexpr (requires { R::mapMaybe(g, x); }) {
    return R::mapMaybe(g, x);
  } else if constexpr (requires { R::catMaybes(internal::FunctorOf<F>::fmap(g, x)); }) {
    return R::catMaybes(internal::FunctorOf<F>::fmap(g, x));
  } else {
    static_assert(internal::dependentFalse<X>,
                  "prunable::Filterable gives neither mapMaybe nor catMaybes: a specialisation must define one");
  }
}

template <class X>
auto catMaybes(const X& x) {
  using F = internal::TagFor<X>;
  using R = Filterable<F>;
  static_assert(internal::HasFilterable<F>, "prunable::Filterable is not specialised for this container");
  auto same = [](const auto& o) { return o; };
  if constexpr (requires { R::catMaybes(x); }) {
    return R::catMaybes(x);
  } else if constexpr (requires { R::mapMaybe(same, x); }) {
    return R::mapMaybe(same, x);
  } else {
    static_assert(internal::dependentFalse<X>,
                  "prunable::Filterable gives neither mapMaybe nor catMaybes: a specialisation must define one");
  }
}

template <class C>
auto internal::CatMaybesOf::operator()(C&& c) const {
  return catMaybes(c);
}

template <class P, class X>
auto filter(P&& p, const X& x) {
  using R = Filterable<internal::TagFor<X>>;
  if constexpr (requires { R::filter(p, x); }) {
    return R::filter(p, x);
  } else {
    return mapMaybe([&](const auto& a) { return internal::keepIf(static_cast<bool>(p(a)), a); }, x);
  }
}

// ---- Prunable ---------------------------------------------------------------------

template <class E, class G, class X>
auto pruneIn(G&& g, const X& x) {
  using F = internal::TagFor<X>;
  using R = Prunable<F>;
  static_assert(internal::HasPrunable<F>, "prunable::Prunable is not specialised for this container");
  if constexpr (requires { R::template pruneIn<E>(g, x); }) {
    return R::template pruneIn<E>(g, x);
  } else {
    using T = internal::TraversableOf<F>;
    return platform::Effect<E>::map(internal::CatMaybesOf{}, T::template traverseIn<E>(g, x));
  }
}
template <class G, class X>
auto prune(G&& g, const X& x) {
  return pruneIn<internal::EffectOf<G, internal::ElemFor<X>>>(std::forward<G>(g), x);
}

template <class E, class G, class X>
auto pruneMIn(G&& g, const X& x) {
  using R = Prunable<internal::TagFor<X>>;
  if constexpr (requires { R::template pruneMIn<E>(g, x); })
    return R::template pruneMIn<E>(g, x);
  else
    return pruneIn<E>(g, x);
}
template <class G, class X>
auto pruneM(G&& g, const X& x) {
  return pruneMIn<internal::EffectOf<G, internal::ElemFor<X>>>(std::forward<G>(g), x);
}

template <class E, class P, class X>
auto filterAIn(P&& p, const X& x) {
  using R = Prunable<internal::TagFor<X>>;
  if constexpr (requires { R::template filterAIn<E>(p, x); }) {
    return R::template filterAIn<E>(p, x);
  } else {
    using A = internal::ElemFor<X>;
    return pruneIn<E>(
        [&](const A& a) {
          return platform::Effect<E>::map(internal::KeptWhen<A>{a}, p(a));
        },
        x);
  }
}
template <class P, class X>
auto filterA(P&& p, const X& x) {
  return filterAIn<internal::EffectOf<P, internal::ElemFor<X>>>(std::forward<P>(p), x);
}

template <class E, class H, class G, class X>
auto pruneMapIn(H&& post, G&& g, const X& x) {
  using R = Prunable<internal::TagFor<X>>;
  if constexpr (requires { R::template pruneMapIn<E>(post, g, x); })
    return R::template pruneMapIn<E>(post, g, x);
  else
    return platform::Effect<E>::map(std::forward<H>(post), pruneIn<E>(g, x));
}
template <class H, class G, class X>
auto pruneMap(H&& post, G&& g, const X& x) {
  return pruneMapIn<internal::EffectOf<G, internal::ElemFor<X>>>(std::forward<H>(post), std::forward<G>(g), x);
}

// ---- position-aware forms ---------------------------------------------------------

template <class G, class X>
auto imapMaybe(G&& g, const X& x) {
  using F = internal::TagFor<X>;
  using R = FilterableWithIndex<F>;
  if constexpr (requires { R::imapMaybe(g, x); }) {
    return R::imapMaybe(g, x);
  } else {
    using FI = typename internal::FunctorWithIndexBaseOf<R, platform::FunctorWithIndex<F>>::type;
    return catMaybes(FI::imap(g, x));
  }
}

template <class P, class X>
auto ifilter(P&& p, const X& x) {
  using R = FilterableWithIndex<internal::TagFor<X>>;
  if constexpr (requires { R::ifilter(p, x); })
    return R::ifilter(p, x);
  else
    return imapMaybe([&](const auto& i, const auto& a) { return internal::keepIf(static_cast<bool>(p(i, a)), a); }, x);
}

template <class E, class G, class X>
auto ipruneIn(G&& g, const X& x) {
  using F = internal::TagFor<X>;
  using R = PrunableWithIndex<F>;
  if constexpr (requires { R::template ipruneIn<E>(g, x); }) {
    return R::template ipruneIn<E>(g, x);
  } else {
    using T = typename internal::TraversableWithIndexBaseOf<R, platform::TraversableWithIndex<F>>::type;
    return platform::Effect<E>::map(internal::CatMaybesOf{}, T::template itraverseIn<E>(g, x));
  }
}
template <class G, class X>
auto iprune(G&& g, const X& x) {
  using F = internal::TagFor<X>;
  return ipruneIn<internal::EffectOf<G, typename internal::IndexFor<F>::type, internal::ElemFor<X>>>(std::forward<G>(g), x);
}

template <class E, class G, class X>
auto ipruneMIn(G&& g, const X& x) {
  using R = PrunableWithIndex<internal::TagFor<X>>;
  if constexpr (requires { R::template ipruneMIn<E>(g, x); })
    return R::template ipruneMIn<E>(g, x);
  else
    return ipruneIn<E>(g, x);
}
template <class G, class X>
auto ipruneM(G&& g, const X& x) {
  using F = internal::TagFor<X>;
  return ipruneMIn<internal::EffectOf<G, typename internal::IndexFor<F>::type, internal::ElemFor<X>>>(std::forward<G>(g), x);
}

template <class E, class P, class X>
auto ifilterAIn(P&& p, const X& x) {
  using R = PrunableWithIndex<internal::TagFor<X>>;
  if constexpr (requires { R::template ifilterAIn<E>(p, x); }) {
    return R::template ifilterAIn<E>(p, x);
  } else {
    using A = internal::ElemFor<X>;
    return ipruneIn<E>(
        [&](const auto& i, const A& a) {
          return platform::Effect<E>::map(internal::KeptWhen<A>{a}, p(i, a));
        },
        x);
  }
}
template <class P, class X>
auto ifilterA(P&& p, const X& x) {
  using F = internal::TagFor<X>;
  return ifilterAIn<internal::EffectOf<P, typename internal::IndexFor<F>::type, internal::ElemFor<X>>>(std::forward<P>(p), x);
}

// ---- operators and de-duplication --------------------------------------------------

// f <$?> xs and xs <&?> f.
template <class G, class X>
auto fmapMaybe(G&& g, const X& x) {
  return mapMaybe(std::forward<G>(g), x);
}
template <class X, class G>
auto fmapMaybeFor(const X& x, G&& g) {
  return mapMaybe(std::forward<G>(g), x);
}
// prune with its arguments flipped.
template <class X, class G>
auto forMaybe(const X& x, G&& g) {
  return prune(std::forward<G>(g), x);
}

}  // namespace prunable

namespace platform {
template <class V>
struct TagOf<prunable::BoolPair<V>> {
  using type = prunable::BoolPairTag;
  using arg = V;
};
// The flag survives every mapping.
template <>
struct Functor<prunable::BoolPairTag> {
  template <class G, class V>
  static auto fmap(G&& g, const prunable::BoolPair<V>& p) {
    using W = std::decay_t<std::invoke_result_t<G&, const V&>>;
    return prunable::BoolPair<W>(p.flag, g(p.value));
  }
};
}  // namespace platform

#include "Prunable/Internal/Sequences.hpp"
#include "Prunable/Internal/Small.hpp"
#include "Prunable/Internal/Maps.hpp"
#include "Prunable/Internal/Combinators.hpp"
#include "Prunable/Internal/Wrapped.hpp"
#include "Prunable/Internal/Nub.hpp"
#include "Prunable/Internal/Generic.hpp"
