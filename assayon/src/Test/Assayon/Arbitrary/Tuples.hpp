// Test data of the standard library's products and sums (a part of
// <Test/Assayon/Arbitrary.hpp>, which includes it):
//   std::pair      the first on left(r), the second on left(right(r));
//                  the pair rule: the first's candidates, then the second's
//   std::tuple     1 to 10 components, each on its seed of the sequenced
//                  (N <= 5) or applied (N >= 6) scheme; shrunk component by
//                  component
//   std::complex   as the pair of its parts
//   std::optional  absent 1 : present 3; absent, then the value's candidates
//   platform::Either, std::variant   one alternative by oneof, on the left
//                  half of its seed; shrunk within the alternative
// with the lifted forms of StdPairTag, StdOptionalTag and EitherTag. The
// co-generators take the components in order; optional, Either and variant
// take the alternative's index first.

// A part of <Test/Assayon/Arbitrary.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Arbitrary.hpp>
#ifndef TEST_ASSAYON_ARBITRARY_TUPLES_HPP
#define TEST_ASSAYON_ARBITRARY_TUPLES_HPP

#include <platform/forms/describe.hpp>
#include <platform/forms/fieldtable.hpp>
#include <platform/forms/showcomplex.hpp>
#include <platform/detail/stdcomplexfwd.hpp>
#include <platform/values/either.hpp>

#include <array>
#include <optional>
#include <tuple>
#include <variant>

namespace assayon {

// ---- pairs and tuples --------------------------------------------------------------------

namespace internal {
// Component k of an N-tuple: sequenced (N <= 5) left(right^(k)(s)), applied
// (N >= 6) left(right(left^(N-1-k)(s))); k counts from 0.
inline AssayonGen componentSeed(std::size_t n, std::size_t k, AssayonGen s) {
  if (n <= 5) {
    for (std::size_t i = 0; i < k; ++i) s = right(s);
    return left(s);
  }
  for (std::size_t i = 0; i + 1 + k < n; ++i) s = left(s);
  return left(right(s));
}

// The pair rule: (c, y) for c of s1(x), then (x, d) for d of s2(y).
template <class A, class B, class S1, class S2>
Shrinks<std::pair<A, B>> pairShrink(const S1& s1, const S2& s2, const std::pair<A, B>& p) {
  using P = std::pair<A, B>;
  auto firsts = mapL([y = p.second](const A& c) { return P(c, y); }, s1(p.first));
  return appendLazy(firsts, [s2, p]() { return mapL([x = p.first](const B& d) { return P(x, d); }, s2(p.second)); });
}

// A pair's field tables: its two members as a record's fields (not for
// members of a const type, which are not assigned in place).
template <class A, class B>
inline constexpr bool pairWalked = !std::is_const_v<A> && !std::is_const_v<B> && std::is_copy_constructible_v<std::pair<A, B>>;
template <class A, class B>
struct PairFields {
  using P = std::pair<A, B>;
  static void addresses(void* p, void** at) {
    at[0] = std::addressof(static_cast<P*>(p)->first);
    at[1] = std::addressof(static_cast<P*>(p)->second);
  }
  static constexpr FieldGenStep genSteps[] = {{&generateFieldInto<A>}, {&generateFieldInto<B>}};
  static constexpr FieldsGenTable gen{2, genSteps, &addresses};
  static constexpr FieldShrinkStep shrinkSteps[] = {{&boxedShrinksOf<A>, &platform::assignFieldFrom<A>},
                                                    {&boxedShrinksOf<B>, &platform::assignFieldFrom<B>}};
  static constexpr FieldsShrinkTable shrink{2, shrinkSteps, &addresses, &copyBoxed<P>};
};

template <class Tup, std::size_t I>
Shrinks<Tup> componentShrinks(const Tup& t) {
  using E = std::tuple_element_t<I, Tup>;
  return mapL(
      [t](const E& c) {
        Tup u = t;
        std::get<I>(u) = c;
        return u;
      },
      assayon::shrink(std::get<I>(t)));
}
template <class Tup>
Shrinks<Tup> tupleShrink(const Tup& t) {
  constexpr std::size_t N = std::tuple_size_v<Tup>;
  using Fn = Shrinks<Tup> (*)(const Tup&);
  static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Fn, N>{&componentShrinks<Tup, I>...};
  }(std::make_index_sequence<N>{});
  return concatIndices<Tup>([t](std::size_t i) { return table[i](t); }, 0, N);
}
}  // namespace internal

template <class A, class B>
struct Arbitrary<std::pair<A, B>> {
  static Gen<std::pair<A, B>> arbitrary() {
    return Gen<std::pair<A, B>>([ga = assayon::arbitrary<A>(), gb = assayon::arbitrary<B>()](const AssayonGen& r,
                                                                                           long long n) {
      return std::pair<A, B>(ga.unGen(left(r), n), gb.unGen(left(right(r)), n));
    });
  }
  static Shrinks<std::pair<A, B>> shrink(const std::pair<A, B>& p) {
    return internal::pairShrink(Shrinker<A>{}, Shrinker<B>{}, p);
  }
  // The pair as a record of two fields, by the field walks: the same draws
  // (the first on left(r), the second on left(right(r))) into the pair at
  // `out`, and the pair rule's candidates boxed.
  static void generateInto(void* out, const AssayonGen& r, long long n)
    requires(internal::pairWalked<A, B> && std::is_default_constructible_v<A> &&
             std::is_default_constructible_v<B> && std::is_move_assignable_v<A> && std::is_move_assignable_v<B>)
  {
    internal::generateFields(out, internal::PairFields<A, B>::gen, r, n);
  }
  static internal::BoxedShrinks boxedShrinks(const void* p)
    requires(internal::pairWalked<A, B>)
  {
    return internal::shrinkFields(internal::copyBoxed<std::pair<A, B>>(p), internal::PairFields<A, B>::shrink);
  }
};

template <>
struct Arbitrary2<platform::StdPairTag> {
  template <class A, class B>
  static Gen<std::pair<A, B>> liftArbitrary2(Gen<A> ga, Gen<B> gb) {
    return Gen<std::pair<A, B>>([ga = std::move(ga), gb = std::move(gb)](const AssayonGen& r, long long n) {
      return std::pair<A, B>(ga.unGen(left(r), n), gb.unGen(left(right(r)), n));
    });
  }
  template <class A, class B, class S1, class S2>
  static Shrinks<std::pair<A, B>> liftShrink2(const S1& s1, const S2& s2, const std::pair<A, B>& p) {
    return internal::pairShrink(s1, s2, p);
  }
};
template <class A>
struct Arbitrary1<platform::StdPairTag::With<A>> {
  template <class B>
  static Gen<std::pair<A, B>> liftArbitrary(Gen<B> g) {
    return Arbitrary2<platform::StdPairTag>::liftArbitrary2(assayon::arbitrary<A>(), std::move(g));
  }
  template <class B, class S>
  static Shrinks<std::pair<A, B>> liftShrink(const S& s, const std::pair<A, B>& p) {
    return internal::pairShrink(Shrinker<A>{}, s, p);
  }
};

template <class... Ts>
  requires(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 10)
struct Arbitrary<std::tuple<Ts...>> {
  using Tup = std::tuple<Ts...>;
  static Gen<Tup> arbitrary() {
    return Gen<Tup>([gs = std::make_tuple(assayon::arbitrary<Ts>()...)](const AssayonGen& r, long long n) {
      constexpr std::size_t N = sizeof...(Ts);
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return Tup(std::get<I>(gs).unGen(internal::componentSeed(N, I, r), n)...);
      }(std::index_sequence_for<Ts...>{});
    });
  }
  static Shrinks<Tup> shrink(const Tup& t) { return internal::tupleShrink(t); }
};

template <class T>
struct Arbitrary<std::complex<T>> {
  static Gen<std::complex<T>> arbitrary() {
    return Gen<std::complex<T>>([g = assayon::arbitrary<T>()](const AssayonGen& r, long long n) {
      T re = g.unGen(left(r), n);
      T im = g.unGen(left(right(r)), n);
      return std::complex<T>(re, im);
    });
  }
  static Shrinks<std::complex<T>> shrink(const std::complex<T>& z) {
    using Z = std::complex<T>;
    auto res = internal::mapL([im = z.imag()](const T& x) { return Z(x, im); }, assayon::shrink(z.real()));
    return internal::appendLazy(res, [z]() {
      return internal::mapL([re = z.real()](const T& y) { return Z(re, y); }, assayon::shrink(z.imag()));
    });
  }
};

// ---- optional and alternative values ------------------------------------------------------

namespace internal {
// optionalGen's draw in place: whether the value is present on r, and the
// seed of the value then.
ASSAYON_API bool optionalPresent(const AssayonGen& r);
inline AssayonGen optionalValueSeed(const AssayonGen& r) { return left(right(r)); }
// Absent with weight 1, present (g on the left half of its seed) with weight 3.
template <class A>
Gen<std::optional<A>> optionalGen(Gen<A> g) {
  return frequency<std::optional<A>>(
      {{1, pure(std::optional<A>())},
       {3, Gen<std::optional<A>>([g = std::move(g)](const AssayonGen& r, long long n) {
          return std::optional<A>(g.unGen(left(r), n));
        })}});
}
template <class A, class S>
Shrinks<std::optional<A>> optionalShrink(const S& s, const std::optional<A>& o) {
  using O = std::optional<A>;
  if (!o) return Shrinks<O>();
  return appendLazy(single(O()), [s, x = *o]() { return mapL([](const A& c) { return O(c); }, s(x)); });
}
}  // namespace internal

template <class A>
struct Arbitrary<std::optional<A>> {
  static Gen<std::optional<A>> arbitrary() { return internal::optionalGen(assayon::arbitrary<A>()); }
  static Shrinks<std::optional<A>> shrink(const std::optional<A>& o) { return internal::optionalShrink(Shrinker<A>{}, o); }
  // optionalGen's draw into the optional value at `out`.
  static void generateInto(void* out, const AssayonGen& r, long long n)
    requires std::is_default_constructible_v<A> && std::is_move_assignable_v<A>
  {
    auto& o = *static_cast<std::optional<A>*>(out);
    if (!internal::optionalPresent(r)) {
      o.reset();
      return;
    }
    o = A{};
    internal::generateFieldInto<A>(std::addressof(*o), internal::optionalValueSeed(r), n);
  }
  // optionalShrink's candidates, boxed.
  static internal::BoxedShrinks boxedShrinks(const void* p) {
    const auto& o = *static_cast<const std::optional<A>*>(p);
    if (!o) return internal::BoxedShrinks();
    return internal::shrinkBoxedOptional(internal::boxValue<std::optional<A>>(), internal::copyBoxed<A>(&*o),
                                         &internal::boxedShrinksOf<A>, &wrap);
  }

 private:
  static internal::Boxed wrap(const void* a) {
    return internal::boxMove(std::optional<A>(*static_cast<const A*>(a)));
  }
};
template <>
struct Arbitrary1<platform::StdOptionalTag> {
  template <class A>
  static Gen<std::optional<A>> liftArbitrary(Gen<A> g) {
    return internal::optionalGen(std::move(g));
  }
  template <class A, class S>
  static Shrinks<std::optional<A>> liftShrink(const S& s, const std::optional<A>& o) {
    return internal::optionalShrink(s, o);
  }
};

namespace internal {
template <class L, class R>
Gen<platform::Either<L, R>> eitherGen(Gen<L> gl, Gen<R> gr) {
  using E = platform::Either<L, R>;
  return oneof<E>({Gen<E>([gl = std::move(gl)](const AssayonGen& r, long long n) { return E::makeLeft(gl.unGen(left(r), n)); }),
                   Gen<E>([gr = std::move(gr)](const AssayonGen& r, long long n) {
                     return E::makeRight(gr.unGen(left(r), n));
                   })});
}
template <class L, class R, class S1, class S2>
Shrinks<platform::Either<L, R>> eitherShrink(const S1& s1, const S2& s2, const platform::Either<L, R>& e) {
  using E = platform::Either<L, R>;
  if (e.isLeft()) return mapL([](const L& x) { return E::makeLeft(x); }, s1(e.left()));
  return mapL([](const R& y) { return E::makeRight(y); }, s2(e.right()));
}
}  // namespace internal

template <class L, class R>
struct Arbitrary<platform::Either<L, R>> {
  static Gen<platform::Either<L, R>> arbitrary() {
    return internal::eitherGen(assayon::arbitrary<L>(), assayon::arbitrary<R>());
  }
  static Shrinks<platform::Either<L, R>> shrink(const platform::Either<L, R>& e) {
    return internal::eitherShrink(Shrinker<L>{}, Shrinker<R>{}, e);
  }
};
template <>
struct Arbitrary2<platform::EitherTag> {
  template <class L, class R>
  static Gen<platform::Either<L, R>> liftArbitrary2(Gen<L> gl, Gen<R> gr) {
    return internal::eitherGen(std::move(gl), std::move(gr));
  }
  template <class L, class R, class S1, class S2>
  static Shrinks<platform::Either<L, R>> liftShrink2(const S1& s1, const S2& s2, const platform::Either<L, R>& e) {
    return internal::eitherShrink(s1, s2, e);
  }
};
template <class L>
struct Arbitrary1<platform::EitherTag::With<L>> {
  template <class R>
  static Gen<platform::Either<L, R>> liftArbitrary(Gen<R> g) {
    return internal::eitherGen(assayon::arbitrary<L>(), std::move(g));
  }
  template <class R, class S>
  static Shrinks<platform::Either<L, R>> liftShrink(const S& s, const platform::Either<L, R>& e) {
    return internal::eitherShrink(Shrinker<L>{}, s, e);
  }
};

// std::variant: one alternative chosen by oneof, each on the left half of
// its seed; shrinking stays within the alternative.
template <class... Ts>
  requires(sizeof...(Ts) >= 1 && !platform::Described<std::variant<Ts...>>)
struct Arbitrary<std::variant<Ts...>> {
  using V = std::variant<Ts...>;
  static Gen<V> arbitrary() {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return oneof<V>({Gen<V>([g = assayon::arbitrary<Ts>()](const AssayonGen& r, long long n) {
        return V(std::in_place_index<I>, g.unGen(left(r), n));
      })...});
    }(std::index_sequence_for<Ts...>{});
  }
  static Shrinks<V> shrink(const V& v) {
    return std::visit(
        [&](const auto& x) -> Shrinks<V> {
          using X = std::remove_cvref_t<decltype(x)>;
          const std::size_t i = v.index();
          return [&]<std::size_t... I>(std::index_sequence<I...>) {
            Shrinks<V> out;
            auto at = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
              if constexpr (std::is_same_v<X, std::variant_alternative_t<J, V>>)
                if (J == i)
                  out = internal::mapL([](const X& c) { return V(std::in_place_index<J>, c); }, assayon::shrink(x));
            };
            (at(std::integral_constant<std::size_t, I>{}), ...);
            return out;
          }(std::index_sequence_for<Ts...>{});
        },
        v);
  }
};

template <class A>
struct CoArbitrary<std::optional<A>> {
  static AssayonGen perturb(const std::optional<A>& o, const AssayonGen& r, long long n) {
    if (!o) return integerVariant(0, r);
    return assayon::perturb(*o, integerVariant(1, r), n);
  }
};
template <class A, class B>
struct CoArbitrary<std::pair<A, B>> {
  static AssayonGen perturb(const std::pair<A, B>& p, const AssayonGen& r, long long n) {
    return assayon::perturb(p.second, assayon::perturb(p.first, r, n), n);
  }
};
template <class... Ts>
struct CoArbitrary<std::tuple<Ts...>> {
  static AssayonGen perturb(const std::tuple<Ts...>& t, AssayonGen r, long long n) {
    std::apply([&](const auto&... xs) { ((r = assayon::perturb(xs, r, n)), ...); }, t);
    return r;
  }
};
template <class L, class R>
struct CoArbitrary<platform::Either<L, R>> {
  static AssayonGen perturb(const platform::Either<L, R>& e, const AssayonGen& r, long long n) {
    if (e.isLeft()) return assayon::perturb(e.left(), integerVariant(0, r), n);
    return assayon::perturb(e.right(), integerVariant(1, r), n);
  }
};
// The alternative's index, then its value (as Either for two alternatives).
template <class... Ts>
  requires(!platform::Described<std::variant<Ts...>>)
struct CoArbitrary<std::variant<Ts...>> {
  static AssayonGen perturb(const std::variant<Ts...>& v, const AssayonGen& r, long long n) {
    const AssayonGen s = integerVariant(static_cast<long long>(v.index()), r);
    return std::visit([&](const auto& x) { return assayon::perturb(x, s, n); }, v);
  }
};
template <class T>
struct CoArbitrary<std::complex<T>> {
  static AssayonGen perturb(const std::complex<T>& z, const AssayonGen& r, long long n) {
    return assayon::perturb(z.imag(), assayon::perturb(z.real(), r, n), n);
  }
};

}  // namespace assayon

#endif  // TEST_ASSAYON_ARBITRARY_TUPLES_HPP
