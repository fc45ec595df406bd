#pragma once
// Fixed-point numbers: an unbounded count of units, where one is `resolution`
// units (100 for two decimal places). The resolution is fixed by the type.
//
//   Fixed<E2> x = Fixed<E2>::fromUnits(314);    // 3.14
//   x.units() == 314; Fixed<E2>::resolution() == 100
//   toRational(x) == 157/50; Fixed<E2>::fromRational(r) rounds toward -inf
//
// A resolution is a type with `static constexpr std::uint64_t value > 0`;
// Resolution<N> makes one for any N, and E0 ... E12 name the powers of ten
// (Uni, Deci, Centi, Milli, Micro, Nano are the matching Fixed types).
// Arithmetic is exact for + and -; * and / round toward negative infinity
// to the resolution. Division by zero raises platform::Error("divide by zero").

#include <platform/core/error.hpp>
#include <platform/core/hash.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/forms/show.hpp>

#include <compare>
#include <cstdint>
#include <string>
#include <utility>

namespace platform {

template <std::uint64_t N>
struct Resolution {
  static_assert(N > 0, "a resolution is positive");
  static constexpr std::uint64_t value = N;
};

using E0 = Resolution<1>;
using E1 = Resolution<10>;
using E2 = Resolution<100>;
using E3 = Resolution<1000>;
using E6 = Resolution<1000000>;
using E9 = Resolution<1000000000>;
using E12 = Resolution<1000000000000>;

template <class Res>
class Fixed {
  static_assert(Res::value > 0, "a resolution is positive");

 public:
  using resolution_type = Res;

  Fixed() = default;
  // The number n (n × resolution units).
  template <class T>
    requires std::is_integral_v<T>
  explicit Fixed(T n) : units_(Integer(n) * Integer(Res::value)) {}
  explicit Fixed(const Integer& n) : units_(n * Integer(Res::value)) {}

  static Fixed fromUnits(Integer u) {
    Fixed f;
    f.units_ = std::move(u);
    return f;
  }
  // The greatest multiple of 1/resolution not above r.
  static Fixed fromRational(const Rational& r) {
    return fromUnits(div(r.numerator() * Integer(Res::value), r.denominator()));
  }

  static constexpr std::uint64_t resolutionValue = Res::value;
  static Integer resolution() { return Integer(Res::value); }
  const Integer& units() const noexcept { return units_; }

  Rational toRational() const { return Rational(units_, resolution()); }
  friend Rational toRational(const Fixed& x) { return x.toRational(); }
  double toDouble() const { return toRational().toDouble(); }

  // The whole part, rounded toward negative infinity, and toward zero.
  Integer floor() const { return div(units_, resolution()); }
  Integer truncate() const { return quot(units_, resolution()); }

  Fixed operator-() const { return fromUnits(-units_); }
  Fixed operator+() const { return *this; }
  friend Fixed abs(const Fixed& x) { return fromUnits(abs(x.units_)); }
  friend Fixed operator+(const Fixed& a, const Fixed& b) { return fromUnits(a.units_ + b.units_); }
  friend Fixed operator-(const Fixed& a, const Fixed& b) { return fromUnits(a.units_ - b.units_); }
  friend Fixed operator*(const Fixed& a, const Fixed& b) {
    return fromUnits(div(a.units_ * b.units_, resolution()));
  }
  friend Fixed operator/(const Fixed& a, const Fixed& b) {
    if (b.units_.isZero()) throw Error("divide by zero");
    return fromUnits(div(a.units_ * resolution(), b.units_));
  }
  Fixed& operator+=(const Fixed& b) { return *this = *this + b; }
  Fixed& operator-=(const Fixed& b) { return *this = *this - b; }
  Fixed& operator*=(const Fixed& b) { return *this = *this * b; }
  Fixed& operator/=(const Fixed& b) { return *this = *this / b; }

  friend bool operator==(const Fixed& a, const Fixed& b) { return a.units_ == b.units_; }
  friend auto operator<=>(const Fixed& a, const Fixed& b) { return a.units_ <=> b.units_; }

  // The decimal form: the whole part, a point, and ceil(log10 resolution)
  // fraction digits (the fraction rounded up to that many digits); a
  // resolution of 1 shows one zero after the point. "-" before a negative.
  std::string toString() const {
    std::string out;
    Integer a = units_;
    if (a.isNegative()) {
      out.push_back('-');
      a = -a;
    }
    const Integer r = resolution();
    auto [whole, frac] = divMod(a, r);
    whole.appendTo(out);
    std::uint64_t digits = 0;
    Integer maxnum(1);
    while (maxnum < r) {
      maxnum *= Integer(10);
      ++digits;
    }
    const Integer fracNum = div(frac * maxnum + r - Integer(1), r);
    std::string f = fracNum.toString();
    out.push_back('.');
    if (f.size() < digits) out.append(digits - f.size(), '0');
    out += f;
    return out;
  }

 private:
  Integer units_;
};

using Uni = Fixed<E0>;
using Deci = Fixed<E1>;
using Centi = Fixed<E2>;
using Milli = Fixed<E3>;
using Micro = Fixed<E6>;
using Nano = Fixed<E9>;
// Fixed<E12> has no alias: platform::Pico is the time facility's picosecond
// span (<platform/time/timeofday.hpp>), and both headers are used together.

template <class T>
inline constexpr bool isFixed = false;
template <class Res>
inline constexpr bool isFixed<Fixed<Res>> = true;

// Shown as its decimal form, in parentheses when negative and an argument.
template <class Res>
struct Show<Fixed<Res>> {
  static void showsPrec(int prec, const Fixed<Res>& x, std::string& out) {
    const bool paren = prec > 6 && x.units().isNegative();
    if (paren) out.push_back('(');
    out += x.toString();
    if (paren) out.push_back(')');
  }
};

template <class Res>
struct Hash<Fixed<Res>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Fixed<Res>& x) {
    return platform::hashWithSalt(salt, x.units());
  }
};

}  // namespace platform
