// Function tables of the standard library's products and sums (a part of
// <Test/Assayon/Function.hpp>, which includes it):
//   std::monostate     Unit: the one result
//   platform::Either   Plus: a table of the left and one of the right
//   std::pair          Pair: a table of the first whose results are tables
//                      of the second
//   std::optional      Either<unit, T>
//   std::complex       the pair (real, imaginary)
//   std::tuple         3 to 7 components, as (x1, (x2, ..., xn))
//   std::variant       its alternatives as nested Either (the first half of
//                      the list on the left)

// A part of <Test/Assayon/Function.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Function.hpp>
#ifndef TEST_ASSAYON_FUNCTION_TUPLES_HPP
#define TEST_ASSAYON_FUNCTION_TUPLES_HPP

#include <platform/forms/showcomplex.hpp>
#include <platform/values/either.hpp>

#include <complex>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>

namespace assayon {

template <>
struct Function<std::monostate> {
  template <class C>
  static FunTable<std::monostate, C> function(std::function<C(const std::monostate&)> f) {
    return FunTable<std::monostate, C>(
        internal::unitTable(platform::Lazy<AnyResult>([f]() { return internal::boxResult<C>(f(std::monostate{})); })));
  }
};

template <class L, class R>
struct Function<platform::Either<L, R>> {
  template <class C>
  static FunTable<platform::Either<L, R>, C> function(std::function<C(const platform::Either<L, R>&)> f) {
    return functionEitherWith<L, R, C>(FunctionBuilder<L>{}, FunctionBuilder<R>{}, std::move(f));
  }
};
template <class A, class B>
struct Function<std::pair<A, B>> {
  template <class C>
  static FunTable<std::pair<A, B>, C> function(std::function<C(const std::pair<A, B>&)> f) {
    return functionPairWith<A, B, C>(FunctionBuilder<A>{}, FunctionBuilder<B>{}, std::move(f));
  }
};

template <class T>
struct Function<std::optional<T>> {
  template <class C>
  static FunTable<std::optional<T>, C> function(std::function<C(const std::optional<T>&)> f) {
    using E = platform::Either<std::monostate, T>;
    return functionMap<E, std::optional<T>, C>([](const std::optional<T>& o) { return o ? E::makeRight(*o) : E::makeLeft({}); },
                                               [](const E& e) { return e.isLeft() ? std::optional<T>() : std::optional<T>(e.right()); },
                                               std::move(f));
  }
};

template <class T>
struct Function<std::complex<T>> {
  template <class C>
  static FunTable<std::complex<T>, C> function(std::function<C(const std::complex<T>&)> f) {
    using P = std::pair<T, T>;
    return functionMap<P, std::complex<T>, C>([](const std::complex<T>& z) { return P(z.real(), z.imag()); },
                                              [](const P& p) { return std::complex<T>(p.first, p.second); }, std::move(f));
  }
};

// Tuples of 3 to 7 through (x1, (x2, ..., xn)).
template <class X, class... Xs>
  requires(sizeof...(Xs) >= 2 && sizeof...(Xs) <= 6)
struct Function<std::tuple<X, Xs...>> {
  using T = std::tuple<X, Xs...>;
  using Rest = std::conditional_t<sizeof...(Xs) == 2, std::pair<Xs...>, std::tuple<Xs...>>;
  using P = std::pair<X, Rest>;
  template <class C>
  static FunTable<T, C> function(std::function<C(const T&)> f) {
    return functionMap<P, T, C>(
        [](const T& t) {
          return std::apply([](const X& x, const Xs&... xs) { return P(x, Rest(xs...)); }, t);
        },
        [](const P& p) { return std::apply([&](const Xs&... xs) { return T(p.first, xs...); }, p.second); }, std::move(f));
  }
};

// ---- variants ---------------------------------------------------------------------------

namespace internal {
// The alternatives as nested Either, the first half on the left.
template <class V, std::size_t Lo, std::size_t N>
struct VariantRep {
  using type = platform::Either<typename VariantRep<V, Lo, N / 2>::type, typename VariantRep<V, Lo + N / 2, N - N / 2>::type>;
};
template <class V, std::size_t Lo>
struct VariantRep<V, Lo, 1> {
  using type = std::variant_alternative_t<Lo, V>;
};
template <class V, std::size_t I, std::size_t Lo, std::size_t N>
typename VariantRep<V, Lo, N>::type variantToRep(const std::variant_alternative_t<I, V>& x) {
  using R = typename VariantRep<V, Lo, N>::type;
  if constexpr (N == 1)
    return x;
  else if constexpr (I < Lo + N / 2)
    return R::makeLeft(variantToRep<V, I, Lo, N / 2>(x));
  else
    return R::makeRight(variantToRep<V, I, Lo + N / 2, N - N / 2>(x));
}
template <class V, std::size_t Lo, std::size_t N>
V variantFromRep(const typename VariantRep<V, Lo, N>::type& r) {
  if constexpr (N == 1) {
    return V(std::in_place_index<Lo>, r);
  } else {
    if (r.isLeft()) return variantFromRep<V, Lo, N / 2>(r.left());
    return variantFromRep<V, Lo + N / 2, N - N / 2>(r.right());
  }
}
}  // namespace internal

template <class... Ts>
  requires(sizeof...(Ts) >= 1 && !platform::Described<std::variant<Ts...>>)
struct Function<std::variant<Ts...>> {
  using V = std::variant<Ts...>;
  using R = typename internal::VariantRep<V, 0, sizeof...(Ts)>::type;
  template <class C>
  static FunTable<V, C> function(std::function<C(const V&)> f) {
    return functionMap<R, V, C>(
        [](const V& v) {
          if (v.valueless_by_exception()) throw ErrorCall("Assayon.function: a valueless variant");
          return [&]<std::size_t... I>(std::index_sequence<I...>) {
            std::optional<R> out;
            ((v.index() == I ? (void)out.emplace(internal::variantToRep<V, I, 0, sizeof...(Ts)>(*std::get_if<I>(&v)))
                             : (void)0),
             ...);
            return std::move(*out);
          }(std::index_sequence_for<Ts...>{});
        },
        [](const R& r) { return internal::variantFromRep<V, 0, sizeof...(Ts)>(r); }, std::move(f));
  }
};

}  // namespace assayon

#endif  // TEST_ASSAYON_FUNCTION_TUPLES_HPP
