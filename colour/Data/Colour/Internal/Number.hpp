#pragma once
// The number layer of the colour library: what the operations need of the
// caller's channel type T (integer constants, exact fractions both ways,
// real power, truncation and rounding), for float, double and
// platform::Rational. Another type joins by specialising colour::Num.

#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/numeric/rational.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace colour {

using platform::Integer;
using platform::Rational;

// The library's exception: failures that a caller must see, with their
// exact message.
class COLOUR_API Error : public platform::Error {
 public:
  using platform::Error::Error;
};

inline constexpr const char* nonFiniteMessage = "colour: a NaN or infinite number has no exact fraction";

template <class T, class = void>
struct Num;  // specialise per number type

template <class F>
struct FloatingNum {
  static F fromInteger(long long n) { return static_cast<F>(n); }
  static F fromRational(const Rational& q) {
    if constexpr (std::is_same_v<F, double>) {
      return q.toDouble();
    } else {
      return q.toFloat();
    }
  }
  // The exact value; a NaN or an infinity has none and throws colour::Error.
  static Rational toRational(F x) {
    auto q = Rational::fromDouble(static_cast<double>(x));
    if (!q) throw Error(nonFiniteMessage);
    return *q;
  }
};

template <>
struct Num<double> : FloatingNum<double> {};
template <>
struct Num<float> : FloatingNum<float> {};

template <>
struct Num<Rational> {
  static Rational fromInteger(long long n) { return Rational(n); }
  static Rational fromRational(const Rational& q) { return q; }
  static Rational toRational(const Rational& q) { return q; }
};

template <class T>
T fromInteger(long long n) {
  return Num<T>::fromInteger(n);
}
template <class T>
T fromRational(const Rational& q) {
  return Num<T>::fromRational(q);
}
template <class T>
T fromFraction(long long n, long long d) {
  return Num<T>::fromRational(Rational(Integer(n), Integer(d)));
}
template <class T>
Rational toRational(const T& x) {
  return Num<T>::toRational(x);
}

// Conversion between number types through the exact fraction. Between two
// floating types a NaN or an infinity passes through unchanged; into an
// exact type it throws colour::Error.
template <class B, class A>
B convertNumber(const A& x) {
  if constexpr (std::is_floating_point_v<A> && std::is_floating_point_v<B>) {
    if (!std::isfinite(x)) return static_cast<B>(x);
  }
  return Num<B>::fromRational(Num<A>::toRational(x));
}

namespace internal {

// x raised to the real power y.
template <class T>
T power(const T& x, const T& y) {
  static_assert(std::is_floating_point_v<T>, "a real power needs a floating type");
  return std::pow(x, y);
}

// x minus its integer part (truncated toward zero); the sign of x.
template <class T>
T fractionalPart(const T& x) {
  if constexpr (std::is_floating_point_v<T>) {
    return x - std::trunc(x);
  } else {
    return x - Rational(x.truncate());
  }
}

// floor(x) modulo 6, in 0..5. A value without an integer part (NaN, an
// infinity) gives 0.
template <class T>
int floorMod6(const T& x) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(x)) return 0;
    T m = std::fmod(std::floor(x), T(6));
    if (m < 0) m += T(6);
    const int k = static_cast<int>(m);
    return k >= 0 && k < 6 ? k : 0;
  } else {
    return static_cast<int>(*mod(x.floor(), Integer(6)).toLongLong());
  }
}

// x rounded to the nearest integer, ties to even, as an I; x must lie
// strictly between I's bounds (quantize guarantees it).
template <class I, class T>
I roundInRange(const T& x) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<I>(std::nearbyint(x));
  } else {
    return *x.round().template to<I>();
  }
}

template <class T>
bool isNaN(const T& x) {
  if constexpr (std::is_floating_point_v<T>) {
    return std::isnan(x);
  } else {
    return false;
  }
}

}  // namespace internal
}  // namespace colour
