// Test data of the scalar types (a part of <Test/Assayon/Arbitrary.hpp>,
// which includes it):
//   long long, platform::Integer  chooseInt((-n, n)) at size n
//   unsigned long long            chooseInt((0, n))
//   the other integer types       a magnitude that grows with the size up
//                                 to the whole range of the type
//   every integer                 shrinkIntegral: the negation (when it is
//                                 larger), then 0, x - x/2, x - x/4, ...
//   bool, std::strong_ordering    their values; true shrinks to false, less
//                                 to equal, greater to equal and less
//   double, float                 a/b with b from 1..10^13 - 1 and a from
//                                 -n·b..n·b; shrinkDecimal
//   platform::Rational            the same generator; shrinkRealFrac
//   platform::Ratio<T>            the same generator; shrunk as the exact
//                                 rational, keeping the candidates that fit T
//   std::monostate, std::tuple<>, std::nullptr_t   their one value
//   std::chrono::sys_time         its count of ticks from the epoch, as the
//                                 count type's; shrunk as the count
//   AssayonGen                    the seed the generator is run with
// Co-generators: integerVariant of the value (of a rational's numerator,
// then its denominator; of a float without one, its bit pattern; of bool's
// and an ordering's position; of a clock time's count); the unit types
// leave the seed as it is.
// What they are built of is public, for a type's own instances:
// arbitrarySizedIntegral, arbitrarySizedNatural, arbitrarySizedBoundedIntegral,
// arbitraryBoundedIntegral, arbitraryBoundedRandom, arbitraryBoundedEnum,
// arbitrarySizedFractional, shrinkIntegral, shrinkDecimal, shrinkRealFrac,
// shrinkMap, coarbitraryIntegral, coarbitraryReal, coarbitraryEnum.

// A part of <Test/Assayon/Arbitrary.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Arbitrary.hpp>
#ifndef TEST_ASSAYON_ARBITRARY_SCALARS_HPP
#define TEST_ASSAYON_ARBITRARY_SCALARS_HPP

#include <platform/numeric/integer.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/numeric/ratio.hpp>
#include <platform/time/chronofwd.hpp>

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <tuple>
#include <variant>
#include <vector>

namespace assayon {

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
// The instances of the types without parameters are compiled once, in the
// library (Arbitrary.cpp).
template <>
struct Arbitrary<platform::Integer> {
  ASSAYON_API static Gen<platform::Integer> arbitrary();
  ASSAYON_API static Shrinks<platform::Integer> shrink(const platform::Integer& x);
};

template <>
struct Arbitrary<bool> {
  ASSAYON_API static Gen<bool> arbitrary();
  ASSAYON_API static Shrinks<bool> shrink(bool b);
};

// Ordering is std::strong_ordering: less, equal, greater.
template <>
struct Arbitrary<std::strong_ordering> {
  ASSAYON_API static Gen<std::strong_ordering> arbitrary();
  ASSAYON_API static Shrinks<std::strong_ordering> shrink(std::strong_ordering o);
};

template <>
struct Arbitrary<std::monostate> {
  ASSAYON_API static Gen<std::monostate> arbitrary();
};
template <>
struct Arbitrary<std::tuple<>> {
  ASSAYON_API static Gen<std::tuple<>> arbitrary();
};
template <>
struct Arbitrary<std::nullptr_t> {
  ASSAYON_API static Gen<std::nullptr_t> arbitrary();
};

// System clock times (std::chrono::sys_time, declared only: a unit that
// makes one includes <chrono>) from their count of ticks.
namespace internal {
template <class TP>
struct TimeFromTicks {
  TP operator()(const typename TP::rep& n) const { return TP(typename TP::duration(n)); }
};
}  // namespace internal
template <class Rep, class Period>
struct Arbitrary<std::chrono::sys_time<std::chrono::duration<Rep, Period>>> {
  using TP = std::chrono::sys_time<std::chrono::duration<Rep, Period>>;
  static Gen<TP> arbitrary() { return fmap(internal::TimeFromTicks<TP>{}, assayon::arbitrary<Rep>()); }
  static Shrinks<TP> shrink(const TP& t) {
    return internal::mapL(internal::TimeFromTicks<TP>{}, assayon::shrink(t.time_since_epoch().count()));
  }
};

// The seed type: the seed the generator is run with.
template <>
struct Arbitrary<AssayonGen> {
  ASSAYON_API static Gen<AssayonGen> arbitrary();
};

// ---- fractional numbers ------------------------------------------------------------------

namespace internal {

template <class T>
struct RealFrac;  // exact rationals of T and back; specials for floating types

template <std::floating_point T>
struct RealFrac<T> {
  static bool isNaN(T x) { return __builtin_isnan(x); }
  static bool isInfinite(T x) { return __builtin_isinf(x); }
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
  ASSAYON_API static Gen<platform::Rational> arbitrary();
  ASSAYON_API static Shrinks<platform::Rational> shrink(const platform::Rational& x);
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
    if (!__builtin_isfinite(x)) {
      const auto bits = static_cast<long long>(std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(x));
      return integerVariant(-platform::Integer(bits) - platform::Integer(1), integerVariant(0, r));
    }
    return perturbReal(x, r);
  }
};
template <>
struct CoArbitrary<platform::Rational> {
  ASSAYON_API static AssayonGen perturb(const platform::Rational& x, const AssayonGen& r, long long);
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
template <>
struct CoArbitrary<std::nullptr_t> {
  static AssayonGen perturb(std::nullptr_t, const AssayonGen& r, long long) { return r; }
};
template <class Rep, class Period>
struct CoArbitrary<std::chrono::sys_time<std::chrono::duration<Rep, Period>>> {
  static AssayonGen perturb(const std::chrono::sys_time<std::chrono::duration<Rep, Period>>& t, const AssayonGen& r,
                            long long n) {
    return assayon::perturb(t.time_since_epoch().count(), r, n);
  }
};

// ---- ratios of machine integers ------------------------------------------------------------

namespace internal {
template <class T>
struct FromRational<platform::Ratio<T>> {
  // Numerator and denominator wrapped to T, then reduced (a denominator that
  // wraps to zero raises the ratio's own error).
  static platform::Ratio<T> from(const platform::Rational& q) {
    return platform::Ratio<T>(q.numerator().template wrapTo<T>(), q.denominator().template wrapTo<T>());
  }
};
template <class T>
platform::Rational ratioValue(const platform::Ratio<T>& x) {
  return platform::Rational(platform::Integer(x.numerator()), platform::Integer(x.denominator()));
}
}  // namespace internal

// The fractional generator; shrunk as the exact rational, keeping the
// candidates whose parts fit T (the negation of T's least numerator does not).
template <class T>
struct Arbitrary<platform::Ratio<T>> {
  static Gen<platform::Ratio<T>> arbitrary() { return arbitrarySizedFractional<platform::Ratio<T>>(); }
  static Shrinks<platform::Ratio<T>> shrink(const platform::Ratio<T>& x) {
    auto fits = [](const platform::Rational& q) {
      return q.numerator().template to<T>().has_value() && q.denominator().template to<T>().has_value();
    };
    return internal::mapL([](const platform::Rational& q) { return internal::FromRational<platform::Ratio<T>>::from(q); },
                          internal::filterL(fits, shrinkRealFrac(internal::ratioValue(x))));
  }
};
// The numerator, then the denominator.
template <class T>
struct CoArbitrary<platform::Ratio<T>> {
  static AssayonGen perturb(const platform::Ratio<T>& x, const AssayonGen& r, long long) {
    return integerVariant(x.denominator(), integerVariant(x.numerator(), r));
  }
};

}  // namespace assayon

#endif  // TEST_ASSAYON_ARBITRARY_SCALARS_HPP
