#pragma once
// Compile-time questions that the derived encoders and decoders ask about a
// type's description (<platform/forms/describe.hpp>): is a constructor a record,
// are all constructors without fields, how many fields has a constructor.
// The answers are types, fixed when a derivation is instantiated.
//
//   struct P { int x; int y; };  PLATFORM_RECORD(P, "M", x, y)
//   IsRecord<P>::type         // True
//   AllNullary<P>::type       // False
//   productSize<P>().unTagged2 == 2

#include <platform/forms/describe.hpp>
#include <platform/functional/lazy.hpp>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace orvane::generic {

// The answers.
struct True {
  static constexpr bool value = true;
};
struct False {
  static constexpr bool value = false;
};
template <bool B>
using Answer = std::conditional_t<B, True, False>;

// The arity of a derivation: plain types (Zero) or one-parameter types (One).
struct Zero {};
struct One {};

template <class A, class B>
struct And;
template <>
struct And<True, True> {
  using type = True;
};
template <>
struct And<False, False> {
  using type = False;
};
template <>
struct And<False, True> {
  using type = False;
};
template <>
struct And<True, False> {
  using type = False;
};
template <class A, class B>
using AndT = typename And<A, B>::type;

// A value of B computed for the description S, of which it holds nothing.
template <class S, class B>
struct Tagged2 {
  B unTagged2;
  friend bool operator==(const Tagged2&, const Tagged2&) = default;
};
// Functor: f over the wrapped value; replace (the `<$` operator) wraps y.
template <class F, class S, class B>
auto fmap(F&& f, const Tagged2<S, B>& t) {
  using C = std::decay_t<std::invoke_result_t<F&, const B&>>;
  return Tagged2<S, C>{f(t.unTagged2)};
}
template <class C, class S, class B>
Tagged2<S, C> replace(C y, const Tagged2<S, B>&) {
  return Tagged2<S, C>{std::move(y)};
}

// Whether constructor C's fields carry names: True for a record with at
// least one field; False for positional fields and for no fields.
template <class C>
struct IsRecord {
  using type = Answer<platform::isRecord<C>>;
};
template <class C>
using IsRecordT = typename IsRecord<C>::type;

namespace detail {
template <class T, class Seq>
struct AllNullaryOf;
template <class T>
struct AllNullaryOf<T, std::index_sequence<>> {
  using type = True;
};
template <class T, std::size_t I, std::size_t... Is>
struct AllNullaryOf<T, std::index_sequence<I, Is...>> {
  using type = AndT<Answer<platform::fieldCount<platform::ConstructorType<T, I>> == 0>,
                    typename AllNullaryOf<T, std::index_sequence<Is...>>::type>;
};
}  // namespace detail

// True when no constructor of T has a field: And over the constructors.
template <platform::Described T>
struct AllNullary {
  using type = typename detail::AllNullaryOf<T, std::make_index_sequence<platform::constructorCount<T>>>::type;
};
template <class T>
using AllNullaryT = typename AllNullary<T>::type;

// The number of fields of constructor C (at least one), tagged with C.
template <class C>
  requires(platform::fieldCount<C> > 0)
struct ProductSize {
  static Tagged2<C, long long> productSize() { return {static_cast<long long>(platform::fieldCount<C>)}; }
};
template <class C>
  requires(platform::fieldCount<C> > 0)
Tagged2<C, long long> productSize() {
  return ProductSize<C>::productSize();
}

// The `:*` bundle of derived decoders' parameters: a pair whose two fields
// are made on first use (p1 :* (p2 :* p3) is LazyPair<P1, LazyPair<P2, P3>>).
template <class A, class B>
struct LazyPair {
  platform::Lazy<A> first;
  platform::Lazy<B> second;

  const A& fst() const { return first.get(); }
  const B& snd() const { return second.get(); }
};
// From two makers, neither run here.
template <class FA, class FB>
auto lazyPair(FA fa, FB fb) {
  using A = std::decay_t<std::invoke_result_t<FA&>>;
  using B = std::decay_t<std::invoke_result_t<FB&>>;
  return LazyPair<A, B>{platform::Lazy<A>(std::move(fa)), platform::Lazy<B>(std::move(fb))};
}

}  // namespace orvane::generic
