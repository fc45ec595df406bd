// Filterable and prunable generic descriptions: a container type described
// by building blocks over its element type A, each block a type with a tag
// (its description):
//   V1<A>              no value exists
//   U1<A>              a constructor without fields
//   K1<C, A>           a field of the fixed type C
//   Rec1<F, A>         a field that is a container F of A
//   M1<Meta, D, A>     a block of description D with metadata (kept as is)
//   Product1<D, E, A>  both parts (pairing)
//   Sum1<D, E, A>      one of the parts (L1 or R1)
//   Compose1<F, D, A>  an outer container F of blocks of description D
// V1, U1 and K1 are given back unchanged (pure of them in an effect, no
// function called); the others hand each operation to their parts: Product1
// runs the left part's effects first, Sum1 only the present side's, and
// Compose1 keeps every inner block in place, emptied or not.

// A part of <Prunable.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Prunable.hpp>
#ifndef PRUNABLE_INTERNAL_GENERIC_HPP
#define PRUNABLE_INTERNAL_GENERIC_HPP

#include <platform/values/either.hpp>
#include <platform/values/void.hpp>

#include <variant>

namespace prunable {

template <class A>
struct V1 {
  platform::Void impossible;
  friend bool operator==(const V1&, const V1&) = default;
};
template <class A>
struct U1 {
  friend bool operator==(const U1&, const U1&) = default;
};
template <class C, class A>
struct K1 {
  C unK1;
  friend bool operator==(const K1&, const K1&) = default;
};
template <class F, class A>
struct Rec1 {
  platform::Apply<F, A> unRec1;
  friend bool operator==(const Rec1&, const Rec1&) = default;
};
template <class Meta, class D, class A>
struct M1 {
  platform::Apply<D, A> unM1;
  friend bool operator==(const M1&, const M1&) = default;
};
template <class D, class E, class A>
struct Product1 {
  platform::Apply<D, A> left;
  platform::Apply<E, A> right;
  friend bool operator==(const Product1&, const Product1&) = default;
};
template <class D, class E, class A>
struct Sum1 {
  std::variant<platform::Apply<D, A>, platform::Apply<E, A>> value;
  static Sum1 L1(platform::Apply<D, A> x) { return {decltype(value)(std::in_place_index<0>, std::move(x))}; }
  static Sum1 R1(platform::Apply<E, A> x) { return {decltype(value)(std::in_place_index<1>, std::move(x))}; }
  friend bool operator==(const Sum1&, const Sum1&) = default;
};
template <class F, class D, class A>
struct Compose1 {
  platform::Apply<F, platform::Apply<D, A>> unComp1;
  friend bool operator==(const Compose1&, const Compose1&) = default;
};

struct V1Tag {
  template <class A>
  using apply = V1<A>;
};
struct U1Tag {
  template <class A>
  using apply = U1<A>;
};
template <class C>
struct K1Tag {
  template <class A>
  using apply = K1<C, A>;
};
template <class F>
struct Rec1Tag {
  template <class A>
  using apply = Rec1<F, A>;
};
template <class Meta, class D>
struct M1Tag {
  template <class A>
  using apply = M1<Meta, D, A>;
};
template <class D, class E>
struct Product1Tag {
  template <class A>
  using apply = Product1<D, E, A>;
};
template <class D, class E>
struct Sum1Tag {
  template <class A>
  using apply = Sum1<D, E, A>;
};
template <class F, class D>
struct Compose1Tag {
  template <class A>
  using apply = Compose1<F, D, A>;
};

namespace internal {

// V1, U1, K1: the value again, at the result's element type.
template <template <class> class Retype>
struct FixedRecords {
  template <class G, class X>
  static auto mapMaybe(G&&, const X& x) {
    return Retype<typename OptionalArg<std::decay_t<std::invoke_result_t<G&, const ElemFor<X>&>>>::type>::from(x);
  }
  template <class X>
  static auto catMaybes(const X& x) {
    return Retype<typename OptionalArg<ElemFor<X>>::type>::from(x);
  }
  template <class P, class X>
  static X filter(P&&, const X& x) {
    return x;
  }
  template <class E, class G, class X>
  static auto pruneIn(G&&, const X& x) {
    using O = platform::EffectValue<std::invoke_result_t<G&, const ElemFor<X>&>>;
    return platform::Effect<E>::pure(Retype<typename OptionalArg<O>::type>::from(x));
  }
  template <class E, class P, class X>
  static auto filterAIn(P&&, const X& x) {
    return platform::Effect<E>::pure(x);
  }
};
template <class B>
struct V1As {
  template <class A>
  static V1<B> from(const V1<A>& v) {
    return {v.impossible};
  }
};
template <class B>
struct U1As {
  template <class A>
  static U1<B> from(const U1<A>&) {
    return {};
  }
};
template <class C>
struct K1As {
  template <class B>
  struct To {
    template <class A>
    static K1<C, B> from(const K1<C, A>& k) {
      return {k.unK1};
    }
  };
};

// Rec1 and M1: one wrapped part. Wrap<B>(part) rebuilds the block.
template <class Get, class Wrap>
struct OneRecords {
  static auto rewrap() {
    return [](auto&& c) { return Wrap::make(std::move(c)); };
  }
  template <class G, class X>
  static auto mapMaybe(G&& g, const X& x) {
    return Wrap::make(prunable::mapMaybe(g, Get::get(x)));
  }
  template <class X>
  static auto catMaybes(const X& x) {
    return Wrap::make(prunable::catMaybes(Get::get(x)));
  }
  template <class P, class X>
  static auto filter(P&& p, const X& x) {
    return Wrap::make(prunable::filter(p, Get::get(x)));
  }
  template <class E, class G, class X>
  static auto pruneIn(G&& g, const X& x) {
    return platform::Effect<E>::map(rewrap(), prunable::pruneIn<E>(g, Get::get(x)));
  }
  template <class E, class G, class X>
  static auto pruneMIn(G&& g, const X& x) {
    return platform::Effect<E>::map(rewrap(), prunable::pruneMIn<E>(g, Get::get(x)));
  }
  template <class E, class P, class X>
  static auto filterAIn(P&& p, const X& x) {
    return platform::Effect<E>::map(rewrap(), prunable::filterAIn<E>(p, Get::get(x)));
  }
};
struct GetRec1 {
  template <class X>
  static const auto& get(const X& x) {
    return x.unRec1;
  }
};
template <class F>
struct MakeRec1 {
  template <class C>
  static auto make(C&& c) {
    return Rec1<F, ElemFor<C>>{std::forward<C>(c)};
  }
};
struct GetM1 {
  template <class X>
  static const auto& get(const X& x) {
    return x.unM1;
  }
};
template <class Meta, class D>
struct MakeM1 {
  template <class C>
  static auto make(C&& c) {
    return M1<Meta, D, ElemFor<C>>{std::forward<C>(c)};
  }
};

template <class D, class D2>
struct Product1Sides {
  template <class X>
  static const auto& first(const X& x) {
    return x.left;
  }
  template <class X>
  static const auto& second(const X& x) {
    return x.right;
  }
  template <class L, class R>
  static auto make(L&& l, R&& r) {
    return Product1<D, D2, ElemFor<L>>{std::forward<L>(l), std::forward<R>(r)};
  }
};
template <class D, class D2>
using Product1Records = BothRecords<Product1Sides<D, D2>>;

template <class D, class E>
struct Sum1Records {
  // The present side's result wrapped as L1 or R1.
  template <class G, class X>
  static auto mapMaybe(G&& g, const X& x) {
    return x.value.index() == 0 ? sideL(prunable::mapMaybe(g, std::get<0>(x.value)))
                                : sideR(prunable::mapMaybe(g, std::get<1>(x.value)));
  }
  template <class C>
  static auto sideR(C&& c) {
    return Sum1<D, E, ElemFor<C>>::R1(std::forward<C>(c));
  }
  template <class C>
  static auto sideL(C&& c) {
    return Sum1<D, E, ElemFor<C>>::L1(std::forward<C>(c));
  }
  template <class X>
  static auto catMaybes(const X& x) {
    return x.value.index() == 0 ? sideL(prunable::catMaybes(std::get<0>(x.value)))
                                : sideR(prunable::catMaybes(std::get<1>(x.value)));
  }
  template <class P, class X>
  static X filter(P&& p, const X& x) {
    return x.value.index() == 0 ? X::L1(prunable::filter(p, std::get<0>(x.value)))
                                : X::R1(prunable::filter(p, std::get<1>(x.value)));
  }
  template <class E2, class Run, class X>
  static auto effectful(Run&& run, const X& x) {
    auto toL = [](auto&& c) { return sideL(std::move(c)); };
    auto toR = [](auto&& c) { return sideR(std::move(c)); };
    using Out = decltype(platform::Effect<E2>::map(toL, run(std::get<0>(x.value))));
    if (x.value.index() == 0) return Out(platform::Effect<E2>::map(toL, run(std::get<0>(x.value))));
    return Out(platform::Effect<E2>::map(toR, run(std::get<1>(x.value))));
  }
  template <class E2, class G, class X>
  static auto pruneIn(G&& g, const X& x) {
    return effectful<E2>([&](const auto& c) { return prunable::pruneIn<E2>(g, c); }, x);
  }
  template <class E2, class G, class X>
  static auto pruneMIn(G&& g, const X& x) {
    return effectful<E2>([&](const auto& c) { return prunable::pruneMIn<E2>(g, c); }, x);
  }
  template <class E2, class P, class X>
  static auto filterAIn(P&& p, const X& x) {
    return effectful<E2>([&](const auto& c) { return prunable::filterAIn<E2>(p, c); }, x);
  }
};

struct GetComp1 {
  template <class X>
  static const auto& get(const X& x) {
    return x.unComp1;
  }
};
template <class F, class D>
struct MakeCompose1 {
  template <class Outer>
  static auto make(Outer&& o) {
    return Compose1<F, D, ElemFor<ElemFor<Outer>>>{std::forward<Outer>(o)};
  }
};
template <class F, class D>
using Compose1Records = InnerRecords<F, GetComp1, MakeCompose1<F, D>>;

}  // namespace internal

#define PRUNABLE_BLOCK_(PARAMS, TAG, ...)                    \
  template <PARAMS>                                          \
  struct Filterable<TAG> : __VA_ARGS__ {};                   \
  template <PARAMS>                                          \
  struct Prunable<TAG> : __VA_ARGS__ {                       \
    using FilterableBase = Filterable<TAG>;                  \
  };
#define PRUNABLE_COMMA_ ,
template <>
struct Filterable<V1Tag> : internal::FixedRecords<internal::V1As> {};
template <>
struct Prunable<V1Tag> : internal::FixedRecords<internal::V1As> {};
template <>
struct Filterable<U1Tag> : internal::FixedRecords<internal::U1As> {};
template <>
struct Prunable<U1Tag> : internal::FixedRecords<internal::U1As> {};
PRUNABLE_BLOCK_(class C, K1Tag<C>, internal::FixedRecords<internal::K1As<C>::template To>)
PRUNABLE_BLOCK_(class F, Rec1Tag<F>, internal::OneRecords<internal::GetRec1, internal::MakeRec1<F>>)
PRUNABLE_BLOCK_(class Meta PRUNABLE_COMMA_ class D, M1Tag<Meta PRUNABLE_COMMA_ D>,
                internal::OneRecords<internal::GetM1, internal::MakeM1<Meta, D>>)
PRUNABLE_BLOCK_(class D PRUNABLE_COMMA_ class E, Product1Tag<D PRUNABLE_COMMA_ E>, internal::Product1Records<D, E>)
PRUNABLE_BLOCK_(class D PRUNABLE_COMMA_ class E, Sum1Tag<D PRUNABLE_COMMA_ E>, internal::Sum1Records<D, E>)
PRUNABLE_BLOCK_(class F PRUNABLE_COMMA_ class D, Compose1Tag<F PRUNABLE_COMMA_ D>, internal::Compose1Records<F, D>)
#undef PRUNABLE_COMMA_
#undef PRUNABLE_BLOCK_

}  // namespace prunable

namespace platform {
#define PRUNABLE_TAGOF_(PARAMS, TYPE, TAG) \
  template <PARAMS>                        \
  struct TagOf<TYPE> {                     \
    using type = TAG;                      \
    using arg = A;                         \
  };
#define PRUNABLE_COMMA_ ,
PRUNABLE_TAGOF_(class A, prunable::V1<A>, prunable::V1Tag)
PRUNABLE_TAGOF_(class A, prunable::U1<A>, prunable::U1Tag)
PRUNABLE_TAGOF_(class C PRUNABLE_COMMA_ class A, prunable::K1<C PRUNABLE_COMMA_ A>, prunable::K1Tag<C>)
PRUNABLE_TAGOF_(class F PRUNABLE_COMMA_ class A, prunable::Rec1<F PRUNABLE_COMMA_ A>, prunable::Rec1Tag<F>)
PRUNABLE_TAGOF_(class M PRUNABLE_COMMA_ class D PRUNABLE_COMMA_ class A, prunable::M1<M PRUNABLE_COMMA_ D PRUNABLE_COMMA_ A>,
                prunable::M1Tag<M PRUNABLE_COMMA_ D>)
PRUNABLE_TAGOF_(class D PRUNABLE_COMMA_ class E PRUNABLE_COMMA_ class A,
                prunable::Product1<D PRUNABLE_COMMA_ E PRUNABLE_COMMA_ A>, prunable::Product1Tag<D PRUNABLE_COMMA_ E>)
PRUNABLE_TAGOF_(class D PRUNABLE_COMMA_ class E PRUNABLE_COMMA_ class A,
                prunable::Sum1<D PRUNABLE_COMMA_ E PRUNABLE_COMMA_ A>, prunable::Sum1Tag<D PRUNABLE_COMMA_ E>)
PRUNABLE_TAGOF_(class F PRUNABLE_COMMA_ class D PRUNABLE_COMMA_ class A,
                prunable::Compose1<F PRUNABLE_COMMA_ D PRUNABLE_COMMA_ A>, prunable::Compose1Tag<F PRUNABLE_COMMA_ D>)
#undef PRUNABLE_COMMA_
#undef PRUNABLE_TAGOF_
}  // namespace platform

#endif  // PRUNABLE_INTERNAL_GENERIC_HPP
