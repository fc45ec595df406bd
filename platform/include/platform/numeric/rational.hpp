#pragma once
// Exact rational numbers over platform::Integer: always in lowest terms with
// a positive denominator. A zero denominator throws
// platform::Error("Ratio has zero denominator").

#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace platform {

class Rational {
 public:
  Rational() noexcept : num_(0), den_(1) {}
  template <detail::IntegerLike T>
  Rational(T n) noexcept : num_(n), den_(1) {}  // NOLINT: implicit by design
  Rational(Integer n) noexcept : num_(std::move(n)), den_(1) {}  // NOLINT: implicit by design

  // n / d in lowest terms.
  Rational(Integer n, Integer d) : num_(std::move(n)), den_(std::move(d)) {
    if (den_.isZero()) zeroDenominator();
    reduce();
  }

  const Integer& numerator() const noexcept { return num_; }
  const Integer& denominator() const noexcept { return den_; }

  bool isZero() const noexcept { return num_.isZero(); }
  bool isNegative() const noexcept { return num_.isNegative(); }
  bool isInteger() const noexcept { return den_ == Integer(1); }
  int signum() const noexcept { return num_.signum(); }

  // The exact value of a finite double / float; nullopt for NaN and infinities.
  SUITE_VISIBLE static std::optional<Rational> fromDouble(double x);
  SUITE_VISIBLE static std::optional<Rational> fromFloat(float x);

  // Nearest double / float to the exact value, ties to even; values beyond
  // the largest finite number give an infinity, values too small give zero.
  SUITE_VISIBLE double toDouble() const;
  SUITE_VISIBLE float toFloat() const;

  // Rounding to integers.
  Integer floor() const { return div(num_, den_); }
  Integer ceiling() const { return -div(-num_, den_); }
  Integer truncate() const { return quot(num_, den_); }
  // Nearest integer, ties to even.
  Integer round() const {
    auto [q, r] = divMod(num_, den_);  // value = q + r/den, 0 <= r < den
    const int c = compare(r + r, den_);
    if (c > 0 || (c == 0 && q.isOdd())) return q + Integer(1);
    return q;
  }

  Rational operator-() const { return Rational(-num_, den_, Reduced{}); }
  Rational operator+() const { return *this; }
  friend Rational abs(const Rational& a) { return Rational(abs(a.num_), a.den_, Reduced{}); }
  Rational reciprocal() const {
    if (num_.isZero()) zeroDenominator();
    if (num_.isNegative()) return Rational(-den_, -num_, Reduced{});
    return Rational(den_, num_, Reduced{});
  }

  friend Rational operator+(const Rational& a, const Rational& b) {
    if (a.den_ == b.den_) return Rational(a.num_ + b.num_, a.den_);
    return Rational(a.num_ * b.den_ + b.num_ * a.den_, a.den_ * b.den_);
  }
  friend Rational operator-(const Rational& a, const Rational& b) {
    if (a.den_ == b.den_) return Rational(a.num_ - b.num_, a.den_);
    return Rational(a.num_ * b.den_ - b.num_ * a.den_, a.den_ * b.den_);
  }
  friend Rational operator*(const Rational& a, const Rational& b) {
    return Rational(a.num_ * b.num_, a.den_ * b.den_);
  }
  friend Rational operator/(const Rational& a, const Rational& b) {
    if (b.num_.isZero()) zeroDenominator();
    return Rational(a.num_ * b.den_, a.den_ * b.num_);
  }
  Rational& operator+=(const Rational& b) { return *this = *this + b; }
  Rational& operator-=(const Rational& b) { return *this = *this - b; }
  Rational& operator*=(const Rational& b) { return *this = *this * b; }
  Rational& operator/=(const Rational& b) { return *this = *this / b; }

  // base^e; a negative exponent takes the reciprocal (zero to a negative
  // power throws).
  friend Rational pow(const Rational& base, long long e) {
    if (e >= 0) {
      const auto k = static_cast<std::uint64_t>(e);
      return Rational(pow(base.num_, k), pow(base.den_, k), Reduced{});
    }
    const std::uint64_t k = std::uint64_t{0} - static_cast<std::uint64_t>(e);
    const Rational r = base.reciprocal();
    return Rational(pow(r.num_, k), pow(r.den_, k), Reduced{});
  }

  friend bool operator==(const Rational& a, const Rational& b) noexcept {
    return a.num_ == b.num_ && a.den_ == b.den_;
  }
  friend std::strong_ordering operator<=>(const Rational& a, const Rational& b) {
    return compare(a, b) <=> 0;
  }
  friend int compare(const Rational& a, const Rational& b) {
    if (a.den_ == b.den_) return compare(a.num_, b.num_);
    const int sa = a.signum(), sb = b.signum();
    if (sa != sb) return sa < sb ? -1 : 1;
    return compare(a.num_ * b.den_, b.num_ * a.den_);
  }

  // "n % d", the printed form (see Show<Rational>).
  std::string toString() const;

  std::uint64_t hashWithSalt(std::uint64_t salt) const noexcept {
    return den_.hashWithSalt(num_.hashWithSalt(salt));
  }

  friend std::ostream& operator<<(std::ostream& os, const Rational& x) { return detail::streamText(os, x.toString()); }

 private:
  struct Reduced {};
  Rational(Integer n, Integer d, Reduced) noexcept : num_(std::move(n)), den_(std::move(d)) {}

  Integer num_;
  Integer den_;

  [[noreturn]] static void zeroDenominator() { throw Error("Ratio has zero denominator"); }

  void reduce() {
    if (den_.isNegative()) {
      num_ = -num_;
      den_ = -den_;
    }
    if (num_.isZero()) {
      den_ = Integer(1);
      return;
    }
    const Integer g = gcd(num_, den_);
    if (g != Integer(1)) {
      num_ = quot(num_, g);
      den_ = quot(den_, g);
    }
  }

  // Compiled once, in platform/exported/rational.cpp.
  SUITE_VISIBLE static std::optional<Rational> fromFloating(double x);

  template <class F>
  F toFloating() const {
    if (num_.isZero()) return F(0);
    if (den_ == Integer(1)) {
      if constexpr (std::is_same_v<F, double>) {
        return num_.toDouble();
      } else {
        return num_.toFloat();
      }
    }
    // Both parts exact in F: one IEEE division is correctly rounded.
    constexpr long long exact = 1LL << std::numeric_limits<F>::digits;
    const auto n = num_.to<long long>(), d = den_.to<long long>();
    if (n && d && *n > -exact && *n < exact && *d < exact) return static_cast<F>(*n) / static_cast<F>(*d);
    const Integer m = abs(num_);
    return m.withMpz([&](mpz_srcptr n) {
      return den_.withMpz([&](mpz_srcptr d) { return detail::quotientToFloating<F>(num_.isNegative(), n, d); });
    });
  }
};

template <>
struct Hash<Rational> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Rational& x) noexcept {
    return x.hashWithSalt(salt);
  }
};

// "n % d" at precedence 7, each part printed at precedence 8, so a negative
// numerator reads "(-3) % 4" and the whole is parenthesised above 7.
template <>
struct Show<Rational> {
  static void showsPrec(int prec, const Rational& x, std::string& out) {
    showParen(prec > 7, out, [&] {
      Show<Integer>::showsPrec(8, x.numerator(), out);
      out += " % ";
      Show<Integer>::showsPrec(8, x.denominator(), out);
    });
  }
};

inline std::string Rational::toString() const { return show(*this); }

}  // namespace platform
