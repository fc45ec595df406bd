// Test data of the platform's vocabulary types (a part of
// <Test/Assayon/Arbitrary.hpp>, which includes it):
//   Version        k from 0..log2 n, then k + 1 naturals; shrunk through its
//                  branch, kept non-empty and non-negative
//   Identity, Const, Tagged, Solo, Dual, Sum, Product, Min, Max, Down,
//   First, Last, All, Any    as the value they hold
//   Identity, Const, Compose, functor::Product   lifted forms too, keyed by
//                  the platform tags (Compose and Product over both functors')
//   Fixed          the fractional generator; shrinkDecimal
//   Proxy          its one value
//   Alt, WrappedMonad, WrappedArrow    as the container or arrow they hold
//   NonEmpty       listOf1; shrunk as a list, never empty
//   Endo           the function generator at A's own; no candidates
//   Void           no generator; its co-generator is never called
//   ExitCode       success 1 : failure 3 (the code from the Int generator);
//                  success, then the failure code's integer candidates

// A part of <Test/Assayon/Arbitrary.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Arbitrary.hpp>
#ifndef TEST_ASSAYON_ARBITRARY_VOCABULARY_HPP
#define TEST_ASSAYON_ARBITRARY_VOCABULARY_HPP

#include <platform/numeric/fixed.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/containers/nonempty.hpp>
#include <platform/values/tagged.hpp>
#include <platform/text/utf8.hpp>
#include <platform/values/void.hpp>
#include <platform/functional/wrappers.hpp>
#include <platform/detail/stdalgo.hpp>

#include <functional>
#include <string>
#include <vector>

// Version and ExitCode are only named here (their instances are defined in
// the library), and so are the functor compositions (their instances'
// bodies are instantiated by the unit that uses them): a unit that makes
// or reads one includes its header.
namespace platform {
struct Version;
class ExitCode;
template <class F, class G, class A>
struct Compose;
namespace functor {
template <class F, class G, class A>
struct Product;
}  // namespace functor
template <class F, class G>
struct ComposeTag;
template <class F, class G>
struct ProductTag;
}  // namespace platform

namespace assayon {

// floor(log2 n), 0 for n <= 1.
constexpr long long ilog2Size(long long n) {
  long long k = 0;
  while (n > 1) {
    n /= 2;
    ++k;
  }
  return k;
}

// k from 0..log2 n on left(r); k + 1 naturals at size n on left(right(r)).
ASSAYON_API Gen<platform::Version> arbitraryVersion();

template <>
struct Arbitrary<platform::Version> {
  static Gen<platform::Version> arbitrary() { return arbitraryVersion(); }
  ASSAYON_API static Shrinks<platform::Version> shrink(const platform::Version& v);
};

template <>
struct CoArbitrary<platform::Version> {
  ASSAYON_API static AssayonGen perturb(const platform::Version& v, const AssayonGen& r, long long n);
};

// ---- wrappers of the platform ---------------------------------------------------------------

template <class A>
struct Arbitrary<platform::Identity<A>> {
  static Gen<platform::Identity<A>> arbitrary() {
    return fmap([](A x) { return platform::Identity<A>{std::move(x)}; }, assayon::arbitrary<A>());
  }
  static Shrinks<platform::Identity<A>> shrink(const platform::Identity<A>& w) {
    return internal::mapL([](const A& c) { return platform::Identity<A>{c}; }, assayon::shrink(w.value));
  }
};
template <class A, class B>
struct Arbitrary<platform::Const<A, B>> {
  static Gen<platform::Const<A, B>> arbitrary() {
    return fmap([](A x) { return platform::Const<A, B>{std::move(x)}; }, assayon::arbitrary<A>());
  }
  static Shrinks<platform::Const<A, B>> shrink(const platform::Const<A, B>& w) {
    return internal::mapL([](const A& c) { return platform::Const<A, B>{c}; }, assayon::shrink(w.value));
  }
};

template <class A>
struct CoArbitrary<platform::Identity<A>> {
  static AssayonGen perturb(const platform::Identity<A>& w, const AssayonGen& r, long long n) {
    return assayon::perturb(w.value, r, n);
  }
};
template <class A, class B>
struct CoArbitrary<platform::Const<A, B>> {
  static AssayonGen perturb(const platform::Const<A, B>& w, const AssayonGen& r, long long n) {
    return assayon::perturb(w.value, r, n);
  }
};

// ---- lifted wrappers -------------------------------------------------------------------------

namespace internal {
// Arbitrary1<Tag>::liftShrink(s, x), or no candidates where Tag has none.
template <class Tag, class A, class S>
Shrinks<platform::Apply<Tag, A>> liftShrinkOr(const S& s, const platform::Apply<Tag, A>& x) {
  if constexpr (requires { Arbitrary1<Tag>::liftShrink(s, x); })
    return Arbitrary1<Tag>::liftShrink(s, x);
  else
    return Shrinks<platform::Apply<Tag, A>>();
}
}  // namespace internal

template <>
struct Arbitrary1<platform::IdentityTag> {
  template <class A>
  static Gen<platform::Identity<A>> liftArbitrary(Gen<A> g) {
    return fmap([](A x) { return platform::Identity<A>{std::move(x)}; }, std::move(g));
  }
  template <class A, class S>
  static Shrinks<platform::Identity<A>> liftShrink(const S& s, const platform::Identity<A>& w) {
    return internal::mapL([](const A& c) { return platform::Identity<A>{c}; }, s(w.value));
  }
};

// Const holds its first type: the second's generator and shrinker go unused.
template <>
struct Arbitrary2<platform::ConstTag> {
  template <class A, class B>
  static Gen<platform::Const<A, B>> liftArbitrary2(Gen<A> ga, Gen<B>) {
    return fmap([](A x) { return platform::Const<A, B>{std::move(x)}; }, std::move(ga));
  }
  template <class A, class B, class S1, class S2>
  static Shrinks<platform::Const<A, B>> liftShrink2(const S1& s1, const S2&, const platform::Const<A, B>& c) {
    return internal::mapL([](const A& x) { return platform::Const<A, B>{x}; }, s1(c.value));
  }
};
template <class A>
struct Arbitrary1<platform::ConstTag::With<A>> {
  template <class B>
  static Gen<platform::Const<A, B>> liftArbitrary(Gen<B>) {
    return assayon::arbitrary<platform::Const<A, B>>();
  }
  template <class B, class S>
  static Shrinks<platform::Const<A, B>> liftShrink(const S&, const platform::Const<A, B>& c) {
    return assayon::shrink(c);
  }
};

// F of G of A: F's lifted generator over G's, no split of its own.
template <class F, class G>
struct Arbitrary1<platform::ComposeTag<F, G>> {
  template <class A>
  static Gen<platform::Compose<F, G, A>> liftArbitrary(Gen<A> g) {
    using Inner = platform::Apply<F, platform::Apply<G, A>>;
    return fmap([](Inner x) { return platform::Compose<F, G, A>{std::move(x)}; },
                Arbitrary1<F>::liftArbitrary(Arbitrary1<G>::liftArbitrary(std::move(g))));
  }
  template <class A, class S>
  static Shrinks<platform::Compose<F, G, A>> liftShrink(const S& s, const platform::Compose<F, G, A>& c) {
    using Mid = platform::Apply<G, A>;
    auto inner = [s](const Mid& y) { return internal::liftShrinkOr<G, A>(s, y); };
    return internal::mapL([](const platform::Apply<F, Mid>& x) { return platform::Compose<F, G, A>{x}; },
                          internal::liftShrinkOr<F, Mid>(inner, c.getCompose));
  }
};
template <class F, class G, class A>
struct Arbitrary<platform::Compose<F, G, A>> {
  static Gen<platform::Compose<F, G, A>> arbitrary() { return arbitrary1<platform::ComposeTag<F, G>, A>(); }
  static Shrinks<platform::Compose<F, G, A>> shrink(const platform::Compose<F, G, A>& c) {
    return shrink1<platform::ComposeTag<F, G>, A>(c);
  }
};

// An F part on left(r) and a G part on left(right(r)); F's candidates first.
template <class F, class G>
struct Arbitrary1<platform::ProductTag<F, G>> {
  template <class A>
  static Gen<platform::functor::Product<F, G, A>> liftArbitrary(Gen<A> g) {
    using P = platform::functor::Product<F, G, A>;
    return Gen<P>([gf = Arbitrary1<F>::liftArbitrary(g), gg = Arbitrary1<G>::liftArbitrary(g)](const AssayonGen& r,
                                                                                                long long n) {
      return P{gf.unGen(left(r), n), gg.unGen(left(right(r)), n)};
    });
  }
  template <class A, class S>
  static Shrinks<platform::functor::Product<F, G, A>> liftShrink(const S& s, const platform::functor::Product<F, G, A>& p) {
    using P = platform::functor::Product<F, G, A>;
    auto firsts = internal::mapL([y = p.second](const platform::Apply<F, A>& x) { return P{x, y}; },
                                 internal::liftShrinkOr<F, A>(s, p.first));
    return internal::appendLazy(firsts, [s, p]() {
      return internal::mapL([x = p.first](const platform::Apply<G, A>& y) { return P{x, y}; },
                            internal::liftShrinkOr<G, A>(s, p.second));
    });
  }
};
template <class F, class G, class A>
struct Arbitrary<platform::functor::Product<F, G, A>> {
  static Gen<platform::functor::Product<F, G, A>> arbitrary() { return arbitrary1<platform::ProductTag<F, G>, A>(); }
  static Shrinks<platform::functor::Product<F, G, A>> shrink(const platform::functor::Product<F, G, A>& p) {
    return shrink1<platform::ProductTag<F, G>, A>(p);
  }
};

// ---- platform vocabulary ------------------------------------------------------------------

namespace internal {
template <class Res>
struct FromRational<platform::Fixed<Res>> {
  static platform::Fixed<Res> from(const platform::Rational& q) { return platform::Fixed<Res>::fromRational(q); }
};
template <class Res>
struct RealFrac<platform::Fixed<Res>> {
  using F = platform::Fixed<Res>;
  static bool isNaN(const F&) { return false; }
  static bool isInfinite(const F&) { return false; }
  static platform::Rational toRational(const F& x) { return x.toRational(); }
  static F fromRational(const platform::Rational& q) { return F::fromRational(q); }
};

// A wrapper generated and shrunk as the value it holds.
template <class W, class T, auto Field>
struct HeldBy {
  static Gen<W> arbitrary() {
    return fmap([](T x) {
      W w{};
      w.*Field = std::move(x);
      return w;
    }, assayon::arbitrary<T>());
  }
  static Shrinks<W> shrink(const W& w) {
    return mapL(
        [](const T& x) {
          W v{};
          v.*Field = x;
          return v;
        },
        assayon::shrink(w.*Field));
  }
};
template <class W, class T, auto Field>
struct CoHeldBy {
  static AssayonGen perturb(const W& w, const AssayonGen& r, long long n) { return assayon::perturb(w.*Field, r, n); }
};
}  // namespace internal

// Fixed-point decimals: the fractional generator, shrinkDecimal, and the
// exact rational's co-generator.
template <class Res>
struct Arbitrary<platform::Fixed<Res>> {
  static Gen<platform::Fixed<Res>> arbitrary() { return arbitrarySizedFractional<platform::Fixed<Res>>(); }
  static Shrinks<platform::Fixed<Res>> shrink(const platform::Fixed<Res>& x) { return shrinkDecimal(x); }
};
template <class Res>
struct CoArbitrary<platform::Fixed<Res>> {
  static AssayonGen perturb(const platform::Fixed<Res>& x, const AssayonGen& r, long long) { return perturbReal(x, r); }
};

template <class S, class B>
struct Arbitrary<platform::Tagged<S, B>> : internal::HeldBy<platform::Tagged<S, B>, B, &platform::Tagged<S, B>::unTagged> {};
template <class S, class B>
struct CoArbitrary<platform::Tagged<S, B>> : internal::CoHeldBy<platform::Tagged<S, B>, B, &platform::Tagged<S, B>::unTagged> {};
template <class A>
struct Arbitrary<platform::Solo<A>> : internal::HeldBy<platform::Solo<A>, A, &platform::Solo<A>::value> {};
template <class A>
struct CoArbitrary<platform::Solo<A>> : internal::CoHeldBy<platform::Solo<A>, A, &platform::Solo<A>::value> {};
template <class A>
struct Arbitrary<platform::Proxy<A>> {
  static Gen<platform::Proxy<A>> arbitrary() { return pure(platform::Proxy<A>{}); }
};
template <class A>
struct CoArbitrary<platform::Proxy<A>> {
  static AssayonGen perturb(const platform::Proxy<A>&, const AssayonGen& r, long long) { return r; }
};

#define ASSAYON_WRAPPER_(W, FIELD)                                                                   \
  template <class T>                                                                                 \
  struct Arbitrary<platform::W<T>> : internal::HeldBy<platform::W<T>, T, &platform::W<T>::FIELD> {}; \
  template <class T>                                                                                 \
  struct CoArbitrary<platform::W<T>> : internal::CoHeldBy<platform::W<T>, T, &platform::W<T>::FIELD> {};
ASSAYON_WRAPPER_(Dual, getDual)
ASSAYON_WRAPPER_(Sum, getSum)
ASSAYON_WRAPPER_(Product, getProduct)
ASSAYON_WRAPPER_(Min, getMin)
ASSAYON_WRAPPER_(Max, getMax)
ASSAYON_WRAPPER_(Down, getDown)
// First and Last hold an optional value: the optional generator and shrinker.
ASSAYON_WRAPPER_(First, getFirst)
ASSAYON_WRAPPER_(Last, getLast)
#undef ASSAYON_WRAPPER_

// The alternative, wrapped-computation and wrapped-arrow wrappers: the held
// container's or arrow's own generator and shrinker (the alternative wrapper
// also its co-generator).
template <class F, class A>
struct Arbitrary<platform::Alt<F, A>>
    : internal::HeldBy<platform::Alt<F, A>, platform::Apply<F, A>, &platform::Alt<F, A>::getAlt> {};
template <class F, class A>
struct CoArbitrary<platform::Alt<F, A>>
    : internal::CoHeldBy<platform::Alt<F, A>, platform::Apply<F, A>, &platform::Alt<F, A>::getAlt> {};
template <class M, class A>
struct Arbitrary<platform::WrappedMonad<M, A>>
    : internal::HeldBy<platform::WrappedMonad<M, A>, platform::Apply<M, A>, &platform::WrappedMonad<M, A>::unwrapMonad> {};
template <class Ar, class B, class C>
struct Arbitrary<platform::WrappedArrow<Ar, B, C>>
    : internal::HeldBy<platform::WrappedArrow<Ar, B, C>, typename Ar::template apply2<B, C>,
                       &platform::WrappedArrow<Ar, B, C>::unwrapArrow> {};

// All and Any: the boolean generator; true shrinks to false.
template <>
struct Arbitrary<platform::All> : internal::HeldBy<platform::All, bool, &platform::All::getAll> {};
template <>
struct CoArbitrary<platform::All> : internal::CoHeldBy<platform::All, bool, &platform::All::getAll> {};
template <>
struct Arbitrary<platform::Any> : internal::HeldBy<platform::Any, bool, &platform::Any::getAny> {};
template <>
struct CoArbitrary<platform::Any> : internal::CoHeldBy<platform::Any, bool, &platform::Any::getAny> {};

// NonEmpty: listOf1, then head and tail; shrinks as a list, never empty.
template <class T>
struct Arbitrary<platform::NonEmpty<T>> {
  using N = platform::NonEmpty<T>;
  static N fromList(const std::vector<T>& v) { return N{v.front(), std::vector<T>(v.begin() + 1, v.end())}; }
  static std::vector<T> toList(const N& x) {
    std::vector<T> v{x.head};
    v.insert(v.end(), x.tail.begin(), x.tail.end());
    return v;
  }
  static Gen<N> arbitrary() { return fmap([](const std::vector<T>& v) { return fromList(v); }, listOf1(assayon::arbitrary<T>())); }
  static Shrinks<N> shrink(const N& x) {
    return internal::mapL([](const std::vector<T>& v) { return fromList(v); },
                          internal::filterL([](const std::vector<T>& v) { return !v.empty(); }, shrinkList(Shrinker<T>{}, toList(x))));
  }
};
template <class T>
struct CoArbitrary<platform::NonEmpty<T>> {
  static AssayonGen perturb(const platform::NonEmpty<T>& x, const AssayonGen& r, long long n) {
    return perturbElements(Arbitrary<platform::NonEmpty<T>>::toList(x), r, n);
  }
};
// Void has no values: no generator; its co-generator is never called.
template <>
struct CoArbitrary<platform::Void> {
  static AssayonGen perturb(const platform::Void& v, const AssayonGen&, long long) { return platform::absurd<AssayonGen>(v); }
};

// Endomorphisms: the function generator at A's own generator, wrapped; no
// candidates; perturbs as its function.
template <class A>
struct Arbitrary<platform::Endo<A>> : internal::HeldBy<platform::Endo<A>, std::function<A(A)>, &platform::Endo<A>::appEndo> {};
template <class A>
struct CoArbitrary<platform::Endo<A>> : internal::CoHeldBy<platform::Endo<A>, std::function<A(A)>, &platform::Endo<A>::appEndo> {};

// ---- exit codes ---------------------------------------------------------------------------

template <>
struct Arbitrary<platform::ExitCode> {
  ASSAYON_API static Gen<platform::ExitCode> arbitrary();
  // Success, then the failure codes' integer candidates.
  ASSAYON_API static Shrinks<platform::ExitCode> shrink(const platform::ExitCode& e);
};

}  // namespace assayon

#endif  // TEST_ASSAYON_ARBITRARY_VOCABULARY_HPP
