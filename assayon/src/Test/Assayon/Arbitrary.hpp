#pragma once
// Per-type test data: `Arbitrary` (generate and shrink), the lifted
// `Arbitrary1` / `Arbitrary2`, and `CoArbitrary` (perturb a generator by a
// value), with the generators, shrinkers and co-generators of numbers,
// characters, containers, tuples, optional and alternative values,
// functions and described user types.
//
// Interfaces (specialise the class template, call the free functions):
//   Arbitrary<T>:  static Gen<T> arbitrary();
//                  static Shrinks<T> shrink(const T&);        optional
// Tags are those of <platform/core/tags.hpp> (platform::StdVectorTag,
// StdPairTag::With<A>, ...):
//   Arbitrary1<Tag> (Tag::apply<A> is the container of A):
//                  template <class A> static Gen<apply<A>> liftArbitrary(Gen<A>);
//                  template <class A, class S> static Shrinks<apply<A>>
//                      liftShrink(const S& shrinkA, const apply<A>&);      optional
//   Arbitrary2<Tag> (Tag::apply2<A, B>): liftArbitrary2(Gen<A>, Gen<B>),
//                  liftShrink2(s1, s2, x)                                 optional
//   CoArbitrary<T>: static AssayonGen perturb(const T&, AssayonGen r, long long n);
//                  the seed reached by the value's chain of `variant` steps
//                  (the size is read only by function arguments, which sample).
//                  coarbitrary(x, g) runs g on that seed; described types
//                  default to genericCoarbitrary.
// Free functions: arbitrary<T>(), shrink(x), coarbitrary(x, g), arbitrary1,
// shrink1, arbitrary2, shrink2. A missing shrink gives no candidates.
//
// Shrink candidates are a `platform::LazyList` produced on demand, in the
// order that is each shrinker's contract.

#include "Exception.hpp"
#include "Gen.hpp"
#include "Random.hpp"

#include <platform/forms/describe.hpp>
#include <platform/values/either.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/containers/lazylist.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/text/unicode.hpp>
#include <platform/text/utf8.hpp>
#include <platform/values/version.hpp>
#include <platform/numeric/fixed.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/containers/nonempty.hpp>
#include <platform/values/tagged.hpp>
#include <platform/core/tags.hpp>
#include <platform/values/void.hpp>
#include <platform/functional/wrappers.hpp>

#include <array>
#include <cmath>
#include <compare>
#include <complex>
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace assayon {

template <class T>
using Shrinks = platform::LazyList<T>;

// ---- on-demand lists ----------------------------------------------------------------------

namespace internal {

template <class T>
using LL = platform::LazyList<T>;

// A list whose every cell comes from step(state) -> optional<pair<T, State>>.
template <class T, class State, class Step>
LL<T> unfold(State s, Step step) {
  std::optional<std::pair<T, State>> r = step(s);
  if (!r) return LL<T>();
  State nextState = std::move(r->second);
  return LL<T>::cons(std::move(r->first), typename LL<T>::Tail([nextState = std::move(nextState), step]() {
                       return unfold<T>(nextState, step);
                     }));
}

// xs followed by the list that `rest()` makes, made only when xs runs out.
template <class T, class F>
LL<T> appendLazy(const LL<T>& xs, F rest) {
  return platform::lazylist::append(xs, typename LL<T>::Tail(std::move(rest)));
}

// The concatenation of f(x) over xs, on demand.
template <class B, class A, class F>
LL<B> concatMap(F f, LL<A> xs) {
  while (!xs.null()) {
    LL<B> ys = f(xs.head());
    if (!ys.null()) {
      typename LL<A>::Tail rest = xs.tailLazy();
      return appendLazy(ys, [f, rest]() { return concatMap<B>(f, rest.get()); });
    }
    xs = xs.tail();
  }
  return LL<B>();
}

// f(i) for i = 0 .. n-1, concatenated.
template <class B, class F>
LL<B> concatIndices(F f, std::size_t i, std::size_t n) {
  for (; i < n; ++i) {
    LL<B> ys = f(i);
    if (!ys.null()) return appendLazy(ys, [f, i, n]() { return concatIndices<B>(f, i + 1, n); });
  }
  return LL<B>();
}

template <class P, class T>
LL<T> takeWhile(P p, const LL<T>& xs) {
  if (xs.null() || !p(xs.head())) return LL<T>();
  return LL<T>::cons(xs.head(), LL<T>::Tail::after(xs.tailLazy(), [p](const LL<T>& t) { return takeWhile(p, t); }));
}

template <class T>
LL<T> single(T x) {
  return LL<T>::cons(std::move(x), LL<T>());
}

template <class F, class T>
auto mapL(F f, const LL<T>& xs) {
  return platform::lazylist::map(std::move(f), xs);
}

template <class P, class T>
LL<T> filterL(P p, LL<T> xs) {
  return platform::lazylist::filter(std::move(p), std::move(xs));
}

}  // namespace internal

// ---- the interfaces ---------------------------------------------------------------------

template <class T, class = void>
struct Arbitrary;
template <class Tag, class = void>
struct Arbitrary1;
template <class Tag, class = void>
struct Arbitrary2;
template <class T, class = void>
struct CoArbitrary;

template <class T>
concept HasArbitrary = requires { { Arbitrary<T>::arbitrary() } -> std::convertible_to<Gen<T>>; };
template <class T>
concept HasCoArbitrary = requires(const T& x, AssayonGen r) {
  { CoArbitrary<T>::perturb(x, r, 0LL) } -> std::convertible_to<AssayonGen>;
};

namespace internal {
// The types whose generator and shrinker the library compiles once (the list
// is at the end of this header): the standard types most tests generate.
template <class T>
struct CompiledArbitrary : std::false_type {};

// The candidates of x's type; none where the type gives no shrink.
template <class T>
Shrinks<T> shrinkOf(const T& x) {
  if constexpr (requires { Arbitrary<T>::shrink(x); })
    return Arbitrary<T>::shrink(x);
  else
    return Shrinks<T>();
}
}  // namespace internal

template <class T>
Gen<T> arbitrary() {
  if constexpr (internal::CompiledArbitrary<T>::value)
    return internal::CompiledArbitrary<T>::arbitrary();
  else
    return Arbitrary<T>::arbitrary();
}

// The candidates of x's type; none where the type gives no shrink.
template <class T>
Shrinks<T> shrink(const T& x) {
  if constexpr (internal::CompiledArbitrary<T>::value)
    return internal::CompiledArbitrary<T>::shrink(x);
  else
    return internal::shrinkOf(x);
}

// The shrinker of T as a callable (for the lifted operations).
template <class T>
struct Shrinker {
  Shrinks<T> operator()(const T& x) const { return shrink(x); }
};

// The seed that x's chain reaches from r.
template <class T>
AssayonGen perturb(const T& x, const AssayonGen& r, long long n) {
  return CoArbitrary<T>::perturb(x, r, n);
}

template <class T, class B>
Gen<B> coarbitrary(T x, Gen<B> g) {
  return Gen<B>([x = std::move(x), g = std::move(g)](const AssayonGen& r, long long n) {
    return g.unGen(CoArbitrary<T>::perturb(x, r, n), n);
  });
}

// `><`: the transformer that applies f to the result of h (f's perturbation
// of the seed happens first).
template <class F, class H>
auto coCompose(F f, H h) {
  return [f = std::move(f), h = std::move(h)](auto g) { return f(h(std::move(g))); };
}

template <class Tag, class A>
Gen<typename Tag::template apply<A>> arbitrary1() {
  return Arbitrary1<Tag>::liftArbitrary(arbitrary<A>());
}
template <class Tag, class A>
Shrinks<typename Tag::template apply<A>> shrink1(const typename Tag::template apply<A>& x) {
  if constexpr (requires { Arbitrary1<Tag>::liftShrink(Shrinker<A>{}, x); })
    return Arbitrary1<Tag>::liftShrink(Shrinker<A>{}, x);
  else
    return {};
}
template <class Tag, class A, class B>
Gen<typename Tag::template apply2<A, B>> arbitrary2() {
  return Arbitrary2<Tag>::liftArbitrary2(arbitrary<A>(), arbitrary<B>());
}
template <class Tag, class A, class B>
Shrinks<typename Tag::template apply2<A, B>> shrink2(const typename Tag::template apply2<A, B>& x) {
  if constexpr (requires { Arbitrary2<Tag>::liftShrink2(Shrinker<A>{}, Shrinker<B>{}, x); })
    return Arbitrary2<Tag>::liftShrink2(Shrinker<A>{}, Shrinker<B>{}, x);
  else
    return {};
}

// ---- integer shrinking -------------------------------------------------------------------

namespace internal {

template <class T>
struct IntOps;  // wrapping arithmetic of an integer representation

template <std::integral T>
struct IntOps<T> {
  using U = std::make_unsigned_t<T>;
  static bool negative(T x) { return x < T(0); }
  static T neg(T x) { return static_cast<T>(static_cast<U>(U(0) - static_cast<U>(x))); }
  static T sub(T a, T b) { return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b))); }
  static T add(T a, T b) { return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b))); }
  static T half(T x) { return static_cast<T>(x / 2); }
  static bool isZero(T x) { return x == T(0); }
};
template <>
struct IntOps<platform::Integer> {
  using T = platform::Integer;
  static bool negative(const T& x) { return x.isNegative(); }
  static T neg(const T& x) { return -x; }
  static T sub(const T& a, const T& b) { return a - b; }
  static T add(const T& a, const T& b) { return a + b; }
  static T half(const T& x) { return quot(x, T(2)); }
  static bool isZero(const T& x) { return x.isZero(); }
};

// c nearer to zero than x, decided by the signs (no absolute value).
template <class T>
bool nearer(const T& c, const T& x) {
  using O = IntOps<T>;
  const bool cn = O::negative(c), xn = O::negative(x);
  if (!cn && !xn) return c < x;
  if (cn && xn) return c > x;
  if (!cn) return O::negative(O::add(c, x));
  const T s = O::add(c, x);
  return !O::negative(s) && !O::isZero(s);
}

}  // namespace internal

// Negation first (when it is larger), then 0, x - x/2, x - x/4, ... while
// nearer to zero than x.
template <class T>
Shrinks<T> shrinkIntegral(const T& x) {
  using O = internal::IntOps<T>;
  if (O::isZero(x)) return Shrinks<T>();
  // State: the next halving term, or nothing before the leading 0.
  struct St {
    std::optional<T> h;
  };
  auto step = [x](const St& s) -> std::optional<std::pair<T, St>> {
    if (!s.h) return std::make_pair(T(0), St{O::half(x)});
    if (O::isZero(*s.h)) return std::nullopt;
    T c = O::sub(x, *s.h);
    if (!internal::nearer(c, x)) return std::nullopt;
    return std::make_pair(std::move(c), St{O::half(*s.h)});
  };
  Shrinks<T> stream = internal::unfold<T>(St{}, step);
  if (O::negative(x)) {
    T n = O::neg(x);
    if (n > x) return Shrinks<T>::cons(std::move(n), stream);
  }
  return stream;
}

template <class T>
Shrinks<T> shrinkNothing(const T&) {
  return Shrinks<T>();
}

// Shrinks x through its representation: to(x) shrunk by s, each mapped back.
template <class Back, class To, class S, class B>
auto shrinkMapBy(Back back, To to, S s, const B& x) {
  return internal::mapL(std::move(back), s(to(x)));
}
template <class A, class Back, class To, class B>
auto shrinkMap(Back back, To to, const B& x) {
  return shrinkMapBy(std::move(back), std::move(to), Shrinker<A>{}, x);
}

// ---- size-bound number generators ----------------------------------------------------------

namespace internal {
template <class T>
bool fitsFrom(long long x) {
  if constexpr (std::is_same_v<T, platform::Integer>)
    return true;
  else
    return std::in_range<T>(x);
}
template <class T>
T fromInt(long long x) {
  if constexpr (std::is_same_v<T, platform::Integer>)
    return platform::Integer(x);
  else
    return static_cast<T>(x);
}
inline long long wrapNeg(long long n) {
  return static_cast<long long>(0ULL - static_cast<unsigned long long>(n));
}
}  // namespace internal

namespace internal {
// chooseInt((lo, hi)) with the range fixed from the starting size, kept
// when it fits T, under suchThat; one generator, no per-draw allocation.
template <class T>
T sizedDraw(const AssayonGen& r, long long n, long long lo) {
  auto draw = [lo, n](const AssayonGen& q, long long) { return static_cast<long long>(drawInt64(lo, n, q)); };
  return fromInt<T>(suchThatOn(draw, [](long long x) { return fitsFrom<T>(x); }, r, n));
}
}  // namespace internal

// chooseInt((0, n)) kept when it fits T, under suchThat.
template <class T>
Gen<T> arbitrarySizedNatural() {
  return Gen<T>([](const AssayonGen& r, long long n) { return internal::sizedDraw<T>(r, n, 0); });
}
// chooseInt((-n, n)) kept when it fits T, under suchThat. -n wraps for the
// least Int instead of overflowing.
template <class T>
Gen<T> arbitrarySizedIntegral() {
  return Gen<T>([](const AssayonGen& r, long long n) { return internal::sizedDraw<T>(r, n, internal::wrapNeg(n)); });
}

inline const platform::Integer& fractionalPrecision() {
  static const platform::Integer p(9999999999999LL);
  return p;
}

namespace internal {
template <class T>
struct FromRational;  // T from an exact rational
template <>
struct FromRational<double> {
  static double from(const platform::Rational& q) { return q.toDouble(); }
};
template <>
struct FromRational<float> {
  static float from(const platform::Rational& q) { return q.toFloat(); }
};
template <>
struct FromRational<platform::Rational> {
  static platform::Rational from(const platform::Rational& q) { return q; }
};
}  // namespace internal

// b from 1..9999999999999 on left(r), a from -n·b..n·b on left(right(r)):
// the rational a/b, converted to T.
template <class T>
Gen<T> arbitrarySizedFractional() {
  return Gen<T>([](const AssayonGen& r, long long n) {
    using platform::Integer;
    const Integer b = internal::chooseIntegerOn(Integer(1), fractionalPrecision(), left(left(r)));
    const Integer nb = Integer(n) * b;
    const Integer a = internal::chooseIntegerOn(-nb, nb, left(left(right(r))));
    return internal::FromRational<T>::from(platform::Rational(a, b));
  });
}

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
inline Gen<platform::Version> arbitraryVersion() {
  return Gen<platform::Version>([](const AssayonGen& r, long long n) {
    const long long k = chooseInt({0, ilog2Size(n)}).unGen(left(r), n);
    platform::Version v;
    v.branch = vectorOf(k + 1, arbitrarySizedNatural<long long>()).unGen(left(right(r)), n);
    return v;
  });
}

// ---- bounded integer generators ---------------------------------------------------------

[[noreturn]] ASSAYON_API void raiseArithmeticOverflow();

// A magnitude that grows with the size up to the whole range of T.
template <std::integral T>
Gen<T> arbitrarySizedBoundedIntegral() {
  using I = platform::detail::Int128;
  static constexpr I mn = static_cast<I>(std::numeric_limits<T>::min());
  static constexpr I mx = static_cast<I>(std::numeric_limits<T>::max());
  static constexpr long long bits = [] {
    platform::detail::UInt128 span = static_cast<platform::detail::UInt128>(mx - mn) + 1;
    long long b = 0;
    while (span > 1) {
      span /= 2;
      ++b;
    }
    return b;
  }();
  return Gen<T>([](const AssayonGen& r, long long k) -> T {
    const I prod = static_cast<I>(std::max<long long>(bits, 40)) * k;
    I power = prod / 80;
    if (prod % 80 != 0 && prod < 0) --power;  // floor division
    if (power < 0) raiseArithmeticOverflow();
    const long long e = power < bits ? static_cast<long long>(power) : bits;
    const I p = static_cast<I>(1) << e;
    const I lo = std::max(mn, -p), hi = std::min(mx, p);
    // chooseInteger's paths, by the values.
    constexpr I i64min = static_cast<I>(std::numeric_limits<std::int64_t>::min());
    constexpr I i64max = static_cast<I>(std::numeric_limits<std::int64_t>::max());
    if (lo >= i64min && hi <= i64max)
      return static_cast<T>(internal::drawInt64(static_cast<std::int64_t>(lo), static_cast<std::int64_t>(hi), r));
    return static_cast<T>(internal::drawWord64(static_cast<std::uint64_t>(lo), static_cast<std::uint64_t>(hi), r));
  });
}

template <class T>
Gen<T> arbitraryBoundedIntegral() {
  return chooseBoundedIntegral<T>({std::numeric_limits<T>::min(), std::numeric_limits<T>::max()});
}
template <class T>
Gen<T> arbitraryBoundedRandom() {
  return choose<T>({std::numeric_limits<T>::min(), std::numeric_limits<T>::max()});
}
template <class T>
Gen<T> arbitraryBoundedEnum() {
  return chooseEnum<T>({Enumerable<T>::minBound, Enumerable<T>::maxBound});
}

// ---- Arbitrary of the integer types -----------------------------------------------------

namespace internal {
template <class T>
inline constexpr bool isCharacter = std::is_same_v<T, char32_t>;
template <class T>
inline constexpr bool isIntegerType = std::is_integral_v<T> && !std::is_same_v<T, bool> && !isCharacter<T>;
}  // namespace internal

// `long long` (Int) and platform::Integer take the size-bound integral
// generator, `unsigned long long` (Word) the natural one; every other integer
// type (int64_t is `long`) takes the bounded one.
template <class T>
  requires internal::isIntegerType<T>
struct Arbitrary<T> {
  static Gen<T> arbitrary() {
    if constexpr (std::is_same_v<T, long long>)
      return arbitrarySizedIntegral<T>();
    else if constexpr (std::is_same_v<T, unsigned long long>)
      return arbitrarySizedNatural<T>();
    else
      return arbitrarySizedBoundedIntegral<T>();
  }
  static Shrinks<T> shrink(const T& x) { return shrinkIntegral(x); }
};
template <>
struct Arbitrary<platform::Integer> {
  static Gen<platform::Integer> arbitrary() { return arbitrarySizedIntegral<platform::Integer>(); }
  static Shrinks<platform::Integer> shrink(const platform::Integer& x) { return shrinkIntegral(x); }
};

template <>
struct Arbitrary<bool> {
  static Gen<bool> arbitrary() { return chooseEnum<bool>({false, true}); }
  static Shrinks<bool> shrink(bool b) { return b ? internal::single(false) : Shrinks<bool>(); }
};

// Ordering is std::strong_ordering: less, equal, greater.
template <>
struct Arbitrary<std::strong_ordering> {
  static Gen<std::strong_ordering> arbitrary() {
    return elements(std::vector<std::strong_ordering>{std::strong_ordering::less, std::strong_ordering::equal,
                                                      std::strong_ordering::greater});
  }
  static Shrinks<std::strong_ordering> shrink(std::strong_ordering o) {
    using L = Shrinks<std::strong_ordering>;
    if (o == std::strong_ordering::less) return internal::single(std::strong_ordering::equal);
    if (o == std::strong_ordering::greater)
      return L::cons(std::strong_ordering::equal, internal::single(std::strong_ordering::less));
    return L();
  }
};

template <>
struct Arbitrary<std::monostate> {
  static Gen<std::monostate> arbitrary() { return pure(std::monostate{}); }
};
template <>
struct Arbitrary<std::tuple<>> {
  static Gen<std::tuple<>> arbitrary() { return pure(std::tuple<>{}); }
};

// The seed type: the seed the generator is run with.
template <>
struct Arbitrary<AssayonGen> {
  static Gen<AssayonGen> arbitrary() {
    return Gen<AssayonGen>([](const AssayonGen& r, long long) { return r; });
  }
};

template <>
struct Arbitrary<platform::Version> {
  static Gen<platform::Version> arbitrary() { return arbitraryVersion(); }
  static Shrinks<platform::Version> shrink(const platform::Version& v);
};

// ---- characters --------------------------------------------------------------------------

inline Gen<char32_t> arbitraryASCIIChar() { return chooseEnum<char32_t>({0, 127}); }
inline bool isAssignedScalar(char32_t c) {
  const auto g = platform::unicode::generalCategory(c);
  return g != platform::unicode::GeneralCategory::Surrogate && g != platform::unicode::GeneralCategory::NotAssigned;
}
inline Gen<char32_t> arbitraryUnicodeChar() { return suchThat(chooseEnum<char32_t>({0, 0x10FFFF}), isAssignedScalar); }

// The six-part stamp: lower, upper, digit, space, blank, code point.
ASSAYON_API Shrinks<char32_t> shrinkChar(char32_t c);

template <>
struct Arbitrary<char32_t> {
  static Gen<char32_t> arbitrary() { return frequency<char32_t>({{3, arbitraryASCIIChar()}, {1, arbitraryUnicodeChar()}}); }
  static Shrinks<char32_t> shrink(char32_t c) { return shrinkChar(c); }
};

inline Gen<char32_t> arbitraryPrintableChar() {
  return suchThat(Arbitrary<char32_t>::arbitrary(), [](char32_t c) { return platform::unicode::isPrint(c); });
}

template <class T>
Gen<std::vector<T>> vector(long long k) {
  return vectorOf(k, arbitrary<T>());
}
template <class T>
Gen<std::vector<T>> orderedList() {
  return fmap(
      [](std::vector<T> xs) {
        std::stable_sort(xs.begin(), xs.end());
        return xs;
      },
      listOf(arbitrary<T>()));
}
template <class T>
Gen<platform::LazyList<T>> infiniteList() {
  return infiniteListOf(arbitrary<T>());
}

// ---- fractional numbers ------------------------------------------------------------------

namespace internal {

template <class T>
struct RealFrac;  // exact rationals of T and back; specials for floating types

template <std::floating_point T>
struct RealFrac<T> {
  static bool isNaN(T x) { return std::isnan(x); }
  static bool isInfinite(T x) { return std::isinf(x); }
  static platform::Rational toRational(T x) { return *platform::Rational::fromDouble(static_cast<double>(x)); }
  static T fromRational(const platform::Rational& q) { return FromRational<T>::from(q); }
};
template <>
struct RealFrac<platform::Rational> {
  static bool isNaN(const platform::Rational&) { return false; }
  static bool isInfinite(const platform::Rational&) { return false; }
  static platform::Rational toRational(const platform::Rational& x) { return x; }
  static platform::Rational fromRational(const platform::Rational& q) { return q; }
};

template <class T>
T absT(const T& x) {
  return x < T(0) ? -x : x;
}

// The special values: NaN gives 0 and ten more zeros (a doubling sequence
// started at 0); -inf gives [0]; +inf gives 0 and 1, 2, 4, ... while finite.
template <class T>
std::optional<Shrinks<T>> specialShrinks(const T& x) {
  using R = RealFrac<T>;
  if (R::isNaN(x)) {
    std::vector<T> zeros(11, T(0));
    return platform::lazylist::fromVector(zeros);
  }
  if (R::isInfinite(x)) {
    if (x < T(0)) return single(T(0));
    auto step = [x](const T& v) -> std::optional<std::pair<T, T>> {
      if (!(v < x)) return std::nullopt;
      return std::make_pair(v, v * T(2));
    };
    return Shrinks<T>::cons(T(0), unfold<T>(T(1), step));
  }
  return std::nullopt;
}

}  // namespace internal

template <class T>
Shrinks<T> shrinkRealFrac(const T& x) {
  using R = internal::RealFrac<T>;
  using platform::Integer;
  using platform::Rational;
  if (auto s = internal::specialShrinks(x)) return *s;
  if (x < T(0)) {
    T nx = -x;
    return Shrinks<T>::cons(nx, internal::mapL([](const T& y) { return T(-y); }, shrinkRealFrac(nx)));
  }
  const Rational q = R::toRational(x);
  const Integer t = q.truncate();
  const Integer num = q.numerator(), den = q.denominator();
  auto conv = [](const Integer& i) { return R::fromRational(Rational(i)); };
  auto part1 = internal::appendLazy(internal::mapL(conv, shrinkIntegral(t)), [conv, t]() { return internal::single(conv(t)); });
  auto part2 = [num, den]() {
    auto byNum = internal::mapL([den](const Integer& n2) { return R::fromRational(Rational(n2, den)); }, shrinkIntegral(num));
    return internal::appendLazy(byNum, [num, den]() {
      auto dens = internal::filterL([](const Integer& d2) { return !d2.isZero(); }, shrinkIntegral(den));
      return internal::mapL([num, den](const Integer& d2) { return R::fromRational(Rational(quot(num * d2, den), d2)); },
                            dens);
    });
  };
  const T ax = internal::absT(x);
  return internal::filterL([ax](const T& y) { return internal::absT(y) < ax; }, internal::appendLazy(part1, part2));
}


// x rounded to 0 .. 5 decimal places, each followed by the integer shrinks of
// the rounded digits at that scale; only candidates smaller in magnitude.
template <class T>
Shrinks<T> shrinkDecimal(const T& x) {
  using R = internal::RealFrac<T>;
  using platform::Integer;
  using platform::Rational;
  if (auto s = internal::specialShrinks(x)) return *s;
  const Rational q = R::toRational(x);
  const T ax = internal::absT(x);
  auto atPrecision = [q, ax](std::size_t i) -> Shrinks<T> {
    const Integer p = Integer::pow10(i);
    const Integer m = (q * Rational(p)).round();
    if (i > 0 && mod(m, Integer(10)).isZero()) return Shrinks<T>();
    auto ys = internal::mapL([p](const Integer& k) { return R::fromRational(Rational(k, p)); },
                             Shrinks<Integer>::cons(m, shrinkIntegral(m)));
    return internal::filterL([ax](const T& y) { return internal::absT(y) < ax; }, ys);
  };
  return internal::concatIndices<T>(atPrecision, 0, 6);
}

template <std::floating_point T>
struct Arbitrary<T> {
  static Gen<T> arbitrary() { return arbitrarySizedFractional<T>(); }
  static Shrinks<T> shrink(const T& x) { return shrinkDecimal(x); }
};
template <>
struct Arbitrary<platform::Rational> {
  static Gen<platform::Rational> arbitrary() { return arbitrarySizedFractional<platform::Rational>(); }
  static Shrinks<platform::Rational> shrink(const platform::Rational& x) { return shrinkRealFrac(x); }
};

// ---- co-generators of the primitive types ------------------------------------------------

inline AssayonGen variantSeed(long long k, const AssayonGen& r) { return integerVariant(k, r); }

template <class T>
  requires std::is_integral_v<T> || std::is_same_v<T, platform::Integer>
struct CoArbitrary<T> {
  static AssayonGen perturb(const T& x, const AssayonGen& r, long long) { return integerVariant(x, r); }
};

template <class T>
AssayonGen perturbReal(const T& x, const AssayonGen& r) {
  const platform::Rational q = internal::RealFrac<T>::toRational(x);
  return integerVariant(q.denominator(), integerVariant(q.numerator(), r));
}

// Floating values without an exact rational (NaN, infinities) perturb by
// their bit pattern, negated so that no finite value shares the chain start.
template <std::floating_point T>
struct CoArbitrary<T> {
  static AssayonGen perturb(const T& x, const AssayonGen& r, long long) {
    if (!std::isfinite(x)) {
      const auto bits = static_cast<long long>(std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(x));
      return integerVariant(-platform::Integer(bits) - platform::Integer(1), integerVariant(0, r));
    }
    return perturbReal(x, r);
  }
};
template <>
struct CoArbitrary<platform::Rational> {
  static AssayonGen perturb(const platform::Rational& x, const AssayonGen& r, long long) { return perturbReal(x, r); }
};

template <class T, class B>
Gen<B> coarbitraryIntegral(const T& x, Gen<B> g) {
  return variant(x, std::move(g));
}
template <class T, class B>
Gen<B> coarbitraryReal(const T& x, Gen<B> g) {
  return Gen<B>([x, g = std::move(g)](const AssayonGen& r, long long n) { return g.unGen(perturbReal(x, r), n); });
}
template <class T, class B>
Gen<B> coarbitraryEnum(const T& x, Gen<B> g) {
  return variant(Enumerable<T>::fromEnum(x), std::move(g));
}

template <>
struct CoArbitrary<bool> {
  static AssayonGen perturb(bool b, const AssayonGen& r, long long) { return integerVariant(b ? 1 : 0, r); }
};
template <>
struct CoArbitrary<char32_t> {
  static AssayonGen perturb(char32_t c, const AssayonGen& r, long long) {
    return integerVariant(static_cast<long long>(c), r);
  }
};
template <>
struct CoArbitrary<std::strong_ordering> {
  static AssayonGen perturb(std::strong_ordering o, const AssayonGen& r, long long) {
    return integerVariant(o == std::strong_ordering::less ? 2 : o == std::strong_ordering::equal ? 1 : 0, r);
  }
};
template <>
struct CoArbitrary<std::monostate> {
  static AssayonGen perturb(std::monostate, const AssayonGen& r, long long) { return r; }
};
template <>
struct CoArbitrary<std::tuple<>> {
  static AssayonGen perturb(const std::tuple<>&, const AssayonGen& r, long long) { return r; }
};

// The list rule: variant 1 and the element before each element, variant 0
// at the end.
template <class Range, class Each>
AssayonGen perturbList(const Range& xs, AssayonGen r, long long n, Each each) {
  for (const auto& x : xs) {
    r = integerVariant(1, r);
    r = each(x, r, n);
  }
  return integerVariant(0, r);
}
template <class Range>
AssayonGen perturbElements(const Range& xs, const AssayonGen& r, long long n) {
  using E = std::remove_cvref_t<decltype(*std::begin(xs))>;
  return perturbList(xs, r, n, [](const E& x, const AssayonGen& s, long long m) { return perturb(x, s, m); });
}

// The string co-generator over the text form of x.
template <class T, class B>
Gen<B> coarbitraryShow(const T& x, Gen<B> g) {
  const std::u32string cs = platform::utf8::decodeLenient(platform::show(x));
  return Gen<B>([cs, g = std::move(g)](const AssayonGen& r, long long n) { return g.unGen(perturbElements(cs, r, n), n); });
}

template <>
struct CoArbitrary<platform::Version> {
  static AssayonGen perturb(const platform::Version& v, const AssayonGen& r, long long n) {
    AssayonGen s = perturbElements(v.branch, r, n);
    return perturbList(v.tags, s, n, [](const std::string& t, const AssayonGen& q, long long m) {
      return perturbElements(platform::utf8::decodeLenient(t), q, m);
    });
  }
};

// ---- lists ------------------------------------------------------------------------------

namespace internal {
// xs without the elements [from, from + k).
template <class T>
std::vector<T> without(const std::vector<T>& xs, std::size_t from, std::size_t k) {
  std::vector<T> out;
  out.reserve(xs.size() - k);
  out.insert(out.end(), xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(from));
  out.insert(out.end(), xs.begin() + static_cast<std::ptrdiff_t>(from + k), xs.end());
  return out;
}
}  // namespace internal

// Removal of chunks of n, n/2, ..., 1 elements (front chunks first), then
// every candidate of each single element in turn.
template <class T, class S>
Shrinks<std::vector<T>> shrinkList(S s, const std::vector<T>& xs) {
  using V = std::vector<T>;
  const std::size_t n = xs.size();
  if (n == 0) return Shrinks<V>();
  auto shared = std::make_shared<const V>(xs);
  struct St {
    std::size_t k, i;
  };
  auto removal = [shared, n](const St& st) -> std::optional<std::pair<V, St>> {
    std::size_t k = st.k, i = st.i;
    while (k >= 1 && (i + 1) * k > n) {
      k /= 2;
      i = 0;
    }
    if (k == 0) return std::nullopt;
    return std::make_pair(internal::without(*shared, i * k, k), St{k, i + 1});
  };
  Shrinks<V> removals = internal::unfold<V>(St{n, 0}, removal);
  return internal::appendLazy(removals, [shared, s, n]() {
    return internal::concatIndices<V>(
        [shared, s](std::size_t i) {
          return internal::mapL(
              [shared, i](const T& e) {
                V c = *shared;
                c[i] = e;
                return c;
              },
              s((*shared)[i]));
        },
        0, n);
  });
}

// std::vector is the list: listOf and shrinkList.
template <class T>
struct Arbitrary<std::vector<T>> {
  static Gen<std::vector<T>> arbitrary() { return listOf(assayon::arbitrary<T>()); }
  static Shrinks<std::vector<T>> shrink(const std::vector<T>& xs) { return shrinkList(Shrinker<T>{}, xs); }
};

template <>
struct Arbitrary1<platform::StdVectorTag> {
  template <class A>
  static Gen<std::vector<A>> liftArbitrary(Gen<A> g) {
    return listOf(std::move(g));
  }
  template <class A, class S>
  static Shrinks<std::vector<A>> liftShrink(const S& s, const std::vector<A>& xs) {
    return shrinkList(s, xs);
  }
};

namespace internal {
// A container generated as a list and shrunk through its list form.
template <class C, class E, class FromList, class ToList>
struct ThroughList {
  static Gen<C> arbitrary() { return fmap(FromList{}, listOf(assayon::arbitrary<E>())); }
  static Shrinks<C> shrink(const C& c) { return mapL(FromList{}, shrinkList(Shrinker<E>{}, ToList{}(c))); }
};
template <class C>
struct RangeFrom {
  template <class V>
  C operator()(const V& v) const {
    return C(v.begin(), v.end());
  }
};
template <class E>
struct ToVector {
  template <class C>
  std::vector<E> operator()(const C& c) const {
    return std::vector<E>(c.begin(), c.end());
  }
};
// Later pairs replace earlier ones with an equal key.
template <class M>
struct MapFrom {
  template <class V>
  M operator()(const V& v) const {
    M m;
    for (const auto& [k, x] : v) m.insert_or_assign(k, x);
    return m;
  }
};
}  // namespace internal

template <class T>
struct Arbitrary<std::list<T>>
    : internal::ThroughList<std::list<T>, T, internal::RangeFrom<std::list<T>>, internal::ToVector<T>> {};
template <class T>
struct Arbitrary<std::deque<T>>
    : internal::ThroughList<std::deque<T>, T, internal::RangeFrom<std::deque<T>>, internal::ToVector<T>> {};
template <>
struct Arbitrary<std::u32string>
    : internal::ThroughList<std::u32string, char32_t, internal::RangeFrom<std::u32string>, internal::ToVector<char32_t>> {
};
namespace internal {
struct Utf8From {
  std::string operator()(const std::vector<char32_t>& cs) const {
    return platform::utf8::encode(std::u32string_view(cs.data(), cs.size()));
  }
};
struct Utf8To {
  std::vector<char32_t> operator()(const std::string& s) const {
    const std::u32string cs = platform::utf8::decodeLenient(s);
    return std::vector<char32_t>(cs.begin(), cs.end());
  }
};
}  // namespace internal
// UTF-8 text: a list of characters, encoded (surrogates become U+FFFD).
template <>
struct Arbitrary<std::string> : internal::ThroughList<std::string, char32_t, internal::Utf8From, internal::Utf8To> {};
// Ordered sets collapse equal elements; maps keep the last pair of a key.
template <class T, class Cmp, class A>
struct Arbitrary<std::set<T, Cmp, A>>
    : internal::ThroughList<std::set<T, Cmp, A>, T, internal::RangeFrom<std::set<T, Cmp, A>>, internal::ToVector<T>> {};
template <class K, class V, class Cmp, class A>
struct Arbitrary<std::map<K, V, Cmp, A>>
    : internal::ThroughList<std::map<K, V, Cmp, A>, std::pair<K, V>, internal::MapFrom<std::map<K, V, Cmp, A>>,
                            internal::ToVector<std::pair<K, V>>> {};

namespace internal {
// Hash containers shrink through their entries in ascending key order.
template <class E>
struct SortedVector {
  template <class C>
  std::vector<E> operator()(const C& c) const {
    std::vector<E> v(c.begin(), c.end());
    std::sort(v.begin(), v.end(), [](const E& a, const E& b) {
      if constexpr (requires { a.first < b.first; })
        return a.first < b.first;
      else
        return a < b;
    });
    return v;
  }
};
}  // namespace internal
template <class K, class V, class H, class Eq, class A>
struct Arbitrary<std::unordered_map<K, V, H, Eq, A>>
    : internal::ThroughList<std::unordered_map<K, V, H, Eq, A>, std::pair<K, V>,
                            internal::MapFrom<std::unordered_map<K, V, H, Eq, A>>,
                            internal::SortedVector<std::pair<K, V>>> {};
template <class T, class H, class Eq, class A>
struct Arbitrary<std::unordered_set<T, H, Eq, A>>
    : internal::ThroughList<std::unordered_set<T, H, Eq, A>, T, internal::RangeFrom<std::unordered_set<T, H, Eq, A>>,
                            internal::SortedVector<T>> {};


// A fixed-length array: its N elements from the element chain; shrinks one
// element at a time (its length cannot change).
template <class T, std::size_t N>
struct Arbitrary<std::array<T, N>> {
  static Gen<std::array<T, N>> arbitrary() {
    return fmap(
        [](const std::vector<T>& v) {
          return [&]<std::size_t... I>(std::index_sequence<I...>) { return std::array<T, N>{v[I]...}; }(
                     std::make_index_sequence<N>{});
        },
        vectorOf(static_cast<long long>(N), assayon::arbitrary<T>()));
  }
  static Shrinks<std::array<T, N>> shrink(const std::array<T, N>& a) {
    using AR = std::array<T, N>;
    return internal::concatIndices<AR>(
        [a](std::size_t i) {
          return internal::mapL(
              [a, i](const T& e) {
                AR c = a;
                c[i] = e;
                return c;
              },
              assayon::shrink(a[i]));
        },
        0, N);
  }
};

inline Shrinks<platform::Version> Arbitrary<platform::Version>::shrink(const platform::Version& v) {
  auto ok = internal::filterL(
      [](const std::vector<long long>& b) {
        return !b.empty() && std::all_of(b.begin(), b.end(), [](long long x) { return x >= 0; });
      },
      shrinkList([](long long x) { return shrinkIntegral(x); }, v.branch));
  return internal::mapL(
      [](const std::vector<long long>& b) {
        platform::Version w;
        w.branch = b;
        return w;
      },
      ok);
}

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

// ---- co-generators of composite types --------------------------------------------------------

template <class T, class A>
struct CoArbitrary<std::vector<T, A>> {
  static AssayonGen perturb(const std::vector<T, A>& xs, const AssayonGen& r, long long n) {
    return perturbElements(xs, r, n);
  }
};
template <class T>
struct CoArbitrary<std::list<T>> {
  static AssayonGen perturb(const std::list<T>& xs, const AssayonGen& r, long long n) { return perturbElements(xs, r, n); }
};
template <class T>
struct CoArbitrary<std::deque<T>> {
  static AssayonGen perturb(const std::deque<T>& xs, const AssayonGen& r, long long n) { return perturbElements(xs, r, n); }
};
template <class T, std::size_t N>
struct CoArbitrary<std::array<T, N>> {
  static AssayonGen perturb(const std::array<T, N>& xs, const AssayonGen& r, long long n) {
    return perturbElements(xs, r, n);
  }
};
template <>
struct CoArbitrary<std::u32string> {
  static AssayonGen perturb(const std::u32string& xs, const AssayonGen& r, long long n) { return perturbElements(xs, r, n); }
};
template <>
struct CoArbitrary<std::string> {
  static AssayonGen perturb(const std::string& s, const AssayonGen& r, long long n) {
    return perturbElements(platform::utf8::decodeLenient(s), r, n);
  }
};
template <class T, class C, class A>
struct CoArbitrary<std::set<T, C, A>> {
  static AssayonGen perturb(const std::set<T, C, A>& xs, const AssayonGen& r, long long n) {
    return perturbElements(xs, r, n);
  }
};
template <class K, class V, class C, class A>
struct CoArbitrary<std::map<K, V, C, A>> {
  static AssayonGen perturb(const std::map<K, V, C, A>& m, const AssayonGen& r, long long n) {
    return perturbList(m, r, n, [](const auto& kv, const AssayonGen& s, long long k) {
      return assayon::perturb(kv.second, assayon::perturb(kv.first, s, k), k);
    });
  }
};
template <class K, class V, class H, class E, class A>
struct CoArbitrary<std::unordered_map<K, V, H, E, A>> {
  static AssayonGen perturb(const std::unordered_map<K, V, H, E, A>& m, const AssayonGen& r, long long n) {
    return assayon::perturb(internal::SortedVector<std::pair<K, V>>{}(m), r, n);
  }
};
template <class T, class H, class E, class A>
struct CoArbitrary<std::unordered_set<T, H, E, A>> {
  static AssayonGen perturb(const std::unordered_set<T, H, E, A>& s, const AssayonGen& r, long long n) {
    return perturbElements(internal::SortedVector<T>{}(s), r, n);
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

// ---- functions as test data ---------------------------------------------------------------

// A generated function runs the result generator, perturbed by the argument,
// on left(r) at the size it was generated at. It holds no table.
template <class A, class B>
Gen<std::function<B(A)>> functionGen(Gen<B> g) {
  return Gen<std::function<B(A)>>([g = std::move(g)](const AssayonGen& r, long long n) {
    const AssayonGen l = left(r);
    return std::function<B(A)>([g, l, n](A x) { return g.unGen(assayon::perturb(x, l, n), n); });
  });
}

template <class B, class A>
struct Arbitrary<std::function<B(A)>> {
  static Gen<std::function<B(A)>> arbitrary() {
    return functionGen<std::remove_cvref_t<A>, B>(assayon::arbitrary<B>());
  }
};
template <class A>
struct Arbitrary1<platform::StdFunctionTag::With<A>> {
  template <class B>
  static Gen<std::function<B(A)>> liftArbitrary(Gen<B> g) {
    return functionGen<A, B>(std::move(g));
  }
};

// A function perturbs by its results on a sample of arguments: the sample
// from listOf on left(r), the results' list chain from right(r).
template <class B, class A>
struct CoArbitrary<std::function<B(A)>> {
  static AssayonGen perturb(const std::function<B(A)>& f, const AssayonGen& r, long long n) {
    using A0 = std::remove_cvref_t<A>;
    const std::vector<A0> xs = listOf(assayon::arbitrary<A0>()).unGen(left(r), n);
    std::vector<B> ys;
    ys.reserve(xs.size());
    for (const A0& x : xs) ys.push_back(f(x));
    return perturbElements(ys, right(r), n);
  }
};

template <class A1, class A2, class F>
auto applyArbitrary2(F f) {
  return liftA2(std::move(f), arbitrary<A1>(), arbitrary<A2>());
}
template <class A1, class A2, class A3, class F>
auto applyArbitrary3(F f) {
  using R = std::decay_t<std::invoke_result_t<const F&, A1&&, A2&&, A3&&>>;
  return Gen<R>([f = std::move(f), g1 = arbitrary<A1>(), g2 = arbitrary<A2>(), g3 = arbitrary<A3>()](
                    const AssayonGen& r, long long n) {
    const AssayonGen l = left(r);
    A1 a = g1.unGen(left(l), n);
    A2 b = g2.unGen(left(right(l)), n);
    A3 c = g3.unGen(left(right(r)), n);
    return f(std::move(a), std::move(b), std::move(c));
  });
}
template <class A1, class A2, class A3, class A4, class F>
auto applyArbitrary4(F f) {
  return applyArbitrary3<std::pair<A1, A2>, A3, A4>(
      [f = std::move(f)](std::pair<A1, A2> p, A3 c, A4 d) { return f(std::move(p.first), std::move(p.second), std::move(c), std::move(d)); });
}

// ---- described user types ----------------------------------------------------------------

namespace internal {

template <class C>
struct FieldsGen {
  // The fields of one constructor, in the sequenced scheme of tuples.
  static C make(const AssayonGen& r, long long n) {
    return [&]<std::size_t... J>(std::index_sequence<J...>) {
      constexpr std::size_t N = sizeof...(J);
      AssayonGen seeds[N > 0 ? N : 1];
      AssayonGen t = r;
      for (std::size_t k = 0; k < N; ++k) {
        seeds[k] = left(t);
        t = right(t);
      }
      return C{assayon::arbitrary<platform::FieldType<C, J>>().unGen(seeds[J], n)...};
    }(std::make_index_sequence<platform::fieldCount<C>>{});
  }
};

template <class T, std::size_t... I>
Gen<T> describedSumGen(std::index_sequence<I...>) {
  return oneof<T>({Gen<T>([](const AssayonGen& r, long long n) {
    return T(std::in_place_index<I>, FieldsGen<platform::ConstructorType<T, I>>::make(r, n));
  })...});
}

// The constructor's position as the balanced left/right path of nested sums,
// outermost first (0 for the left part, 1 for the right).
inline AssayonGen sumPath(std::size_t index, std::size_t count, AssayonGen r) {
  std::size_t lo = 0, hi = count;
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (index < mid) {
      r = integerVariant(0, r);
      hi = mid;
    } else {
      r = integerVariant(1, r);
      lo = mid;
    }
  }
  return r;
}

template <class C>
AssayonGen perturbFields(const C& c, AssayonGen r, long long n) {
  if constexpr (platform::fieldCount<C> > 0) {
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      ((r = assayon::perturb(platform::getField<J>(c), r, n)), ...);
    }(std::make_index_sequence<platform::fieldCount<C>>{});
  }
  return r;
}

// Each field of C shrunk in turn, the others kept; wrap(c') rebuilds T.
template <class T, class C, class Wrap>
Shrinks<T> fieldShrinks(const C& c, Wrap wrap) {
  constexpr std::size_t N = platform::fieldCount<C>;
  if constexpr (N == 0) {
    return Shrinks<T>();
  } else {
    using Fn = Shrinks<T> (*)(const C&, const Wrap&);
    static constexpr auto table = []<std::size_t... J>(std::index_sequence<J...>) {
      return std::array<Fn, N>{+[](const C& x, const Wrap& w) -> Shrinks<T> {
        using F = platform::FieldType<C, J>;
        return mapL(
            [x, w](const F& e) {
              C y = x;
              platform::getField<J>(y) = e;
              return w(y);
            },
            assayon::shrink(platform::getField<J>(x)));
      }...};
    }(std::make_index_sequence<N>{});
    return concatIndices<T>([c, wrap](std::size_t j) { return table[j](c, wrap); }, 0, N);
  }
}

// The fields of C whose type is T, in field order.
template <class T, class C>
std::vector<T> ownTypeFields(const C& c) {
  std::vector<T> out;
  if constexpr (platform::fieldCount<C> > 0) {
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      (
          [&] {
            if constexpr (std::is_same_v<platform::FieldType<C, J>, T>) out.push_back(platform::getField<J>(c));
          }(),
          ...);
    }(std::make_index_sequence<platform::fieldCount<C>>{});
  }
  return out;
}

template <class T, class F>
decltype(auto) withConstructor(const T& x, F&& f) {
  if constexpr (platform::typeKind<T> == platform::TypeKind::Sum) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      using R = std::invoke_result_t<F&, const platform::ConstructorType<T, 0>&, std::integral_constant<std::size_t, 0>>;
      std::optional<R> out;
      ((platform::detail::asVariant(x).index() == I ? (void)out.emplace(f(*std::get_if<I>(&platform::detail::asVariant(x)),
                                             std::integral_constant<std::size_t, I>{}))
                       : (void)0),
       ...);
      return std::move(*out);
    }(std::make_index_sequence<platform::constructorCount<T>>{});
  } else {
    return f(x, std::integral_constant<std::size_t, 0>{});
  }
}

}  // namespace internal

// Immediate subterms of x's own type; collected only below a product or sum
// (a single constructor with a single field has none).
template <platform::Described T>
Shrinks<T> subterms(const T& x) {
  if constexpr (platform::typeKind<T> == platform::TypeKind::Enum) {
    return Shrinks<T>();
  } else {
    return internal::withConstructor(x, [](const auto& c, auto) {
      using C = std::remove_cvref_t<decltype(c)>;
      if (platform::constructorCount<T> < 2 && platform::fieldCount<C> < 2) return Shrinks<T>();
      return platform::lazylist::fromVector(internal::ownTypeFields<T>(c));
    });
  }
}

// Every value with exactly one field shrunk by its type's shrink, field by
// field in order; the constructor never changes.
template <platform::Described T>
Shrinks<T> recursivelyShrink(const T& x) {
  if constexpr (platform::typeKind<T> == platform::TypeKind::Enum) {
    return Shrinks<T>();
  } else {
    return internal::withConstructor(x, [](const auto& c, auto idx) {
      using C = std::remove_cvref_t<decltype(c)>;
      constexpr std::size_t I = decltype(idx)::value;
      auto wrap = [](const C& y) {
        if constexpr (platform::typeKind<T> == platform::TypeKind::Sum)
          return T(std::in_place_index<I>, y);
        else
          return T(y);
      };
      return internal::fieldShrinks<T>(c, wrap);
    });
  }
}

template <platform::Described T>
Shrinks<T> genericShrink(const T& x) {
  return internal::appendLazy(subterms(x), [x]() { return recursivelyShrink(x); });
}

// The chain of x's generic structure: the sum path of its constructor, then
// its fields in order.
template <platform::Described T>
AssayonGen genericPerturb(const T& x, const AssayonGen& r, long long n) {
  constexpr std::size_t count = platform::constructorCount<T>;
  if constexpr (platform::typeKind<T> == platform::TypeKind::Enum) {
    return internal::sumPath(platform::constructorIndex(x), count, r);
  } else {
    return internal::withConstructor(x, [&](const auto& c, auto idx) {
      constexpr std::size_t I = decltype(idx)::value;
      return internal::perturbFields(c, internal::sumPath(I, count, r), n);
    });
  }
}
template <platform::Described T, class B>
Gen<B> genericCoarbitrary(const T& x, Gen<B> g) {
  return Gen<B>([x, g = std::move(g)](const AssayonGen& r, long long n) { return g.unGen(genericPerturb(x, r, n), n); });
}

// Described types: records field by field in the sequenced scheme, sums by
// oneof over their constructors, enumerations by elements; genericShrink.
template <platform::Described T>
struct Arbitrary<T> {
  static Gen<T> arbitrary() {
    if constexpr (platform::typeKind<T> == platform::TypeKind::Enum) {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return elements(std::vector<T>{platform::makeConstructor<T, I>()...});
      }(std::make_index_sequence<platform::constructorCount<T>>{});
    } else if constexpr (platform::typeKind<T> == platform::TypeKind::Sum) {
      return internal::describedSumGen<T>(std::make_index_sequence<platform::constructorCount<T>>{});
    } else {
      return Gen<T>([](const AssayonGen& r, long long n) { return internal::FieldsGen<T>::make(r, n); });
    }
  }
  static Shrinks<T> shrink(const T& x) { return genericShrink(x); }
};
template <platform::Described T>
struct CoArbitrary<T> {
  static AssayonGen perturb(const T& x, const AssayonGen& r, long long n) { return genericPerturb(x, r, n); }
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

// Earlier names of the platform tags, kept for code written against them.
// EitherTag is the platform's own (its With<L> is the Either over L), so
// code that opens both namespaces finds one entity by that name.
using ListTag = platform::StdVectorTag;
using OptionalTag = platform::StdOptionalTag;
using PairTag2 = platform::StdPairTag;
template <class A>
using PairTag = platform::StdPairTag::With<A>;
using platform::EitherTag;
using EitherTag2 = platform::EitherTag;
template <class A>
using FunctionTag = platform::StdFunctionTag::With<A>;
template <class K>
using MapTag = platform::StdMapTag::With<K>;

}  // namespace assayon

#include "Arbitrary/Containers.hpp"

// The generators and shrinkers compiled into the library: X(type) for each.
#define ASSAYON_COMPILED_ARBITRARIES_(X)                                                                              \
  X(bool) X(int) X(long long) X(double) X(char32_t) X(std::string) X(std::vector<int>) X(std::vector<long long>) \
  X(std::optional<int>)

namespace assayon::internal {
#define ASSAYON_COMPILED_ARBITRARY_(T)                 \
  template <>                                          \
  struct CompiledArbitrary<T> : std::true_type {       \
    ASSAYON_API static Gen<T> arbitrary();             \
    ASSAYON_API static Shrinks<T> shrink(const T& x); \
  };
ASSAYON_COMPILED_ARBITRARIES_(ASSAYON_COMPILED_ARBITRARY_)
#undef ASSAYON_COMPILED_ARBITRARY_
}  // namespace assayon::internal
