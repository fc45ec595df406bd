#pragma once
// Arbitrary-precision decimal: an Integer coefficient and a signed 64-bit
// base-10 exponent, value = coefficient × 10^exponent. It is kept as built
// (1.50 stays 150 × 10^-2). Equality, ordering, hashing and the conversions
// never expand 10^exponent: their work is bounded by the size of the
// coefficient, so 1e9223372036854775807 compares, hashes and converts at once.
// The bodies are compiled once, in platform/exported/decimal.cpp.

#include <platform/core/export.hpp>
#include <platform/detail/decimalfloat.hpp>
#include <platform/numeric/floatfmt.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/numeric/rational.hpp>

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform {

class Decimal {
 public:
  Decimal() noexcept : coeff_(0), exp_(0) {}
  template <detail::IntegerLike T>
  Decimal(T v) noexcept : coeff_(v), exp_(0) {}  // NOLINT: implicit by design
  explicit Decimal(Integer coefficient, std::int64_t exponent = 0) noexcept
      : coeff_(std::move(coefficient)), exp_(exponent) {}

  const Integer& coefficient() const noexcept { return coeff_; }
  std::int64_t base10Exponent() const noexcept { return exp_; }

  bool isZero() const noexcept { return coeff_.isZero(); }
  bool isNegative() const noexcept { return coeff_.isNegative(); }
  int signum() const noexcept { return coeff_.signum(); }

  // --- reading -----------------------------------------------------------------

  // The exponent range, one rule for every reader and writer of decimal
  // text. A number written with `fracDigits` digits after the point (the
  // last `fracZeros` of them zeros) and the exponent `written` stores the
  // exponent written - fracDigits; trailing zeros of the fraction are
  // dropped (raising it by one each) as far as needed to bring it up into
  // the 64-bit range. Nothing when it stays outside. A written exponent
  // beyond maxWrittenExponent in magnitude is out of range too. The writer
  // (appendTo) only writes texts that this rule reads back.
  static constexpr detail::Int128 maxWrittenExponent = static_cast<detail::Int128>(1) << 64;
  struct ReadExponent {
    std::int64_t exponent;
    std::uint64_t droppedZeros;  // trailing fraction zeros left out of the coefficient
  };
  static constexpr std::optional<ReadExponent> readExponent(detail::Int128 written, std::uint64_t fracDigits,
                                                            std::uint64_t fracZeros) noexcept {
    if (written > maxWrittenExponent || written < -maxWrittenExponent) return std::nullopt;
    detail::Int128 total = written - static_cast<detail::Int128>(fracDigits);
    std::uint64_t dropped = 0;
    if (total < INT64_MIN) {
      const detail::Int128 need = static_cast<detail::Int128>(INT64_MIN) - total;
      if (need > static_cast<detail::Int128>(fracZeros)) return std::nullopt;
      dropped = static_cast<std::uint64_t>(need);
      total = INT64_MIN;
    }
    if (total > INT64_MAX) return std::nullopt;
    return ReadExponent{static_cast<std::int64_t>(total), dropped};
  }

  // [+-]digits[.digits][(e|E)[+-]digits], nothing before or after. Leading
  // zeros are allowed. A number whose exponent (the written one less the
  // fraction digits) leaves the 64-bit range gives nullopt.
  // Up to 19 significant digits never allocate.
  SUITE_VISIBLE static std::optional<Decimal> fromString(std::string_view s);

  // The shortest decimal that reads back to x (its coefficient has no
  // trailing zeros; zero is 0 × 10^0); nullopt for NaN and infinities.
  SUITE_VISIBLE static std::optional<Decimal> fromDouble(double x);
  SUITE_VISIBLE static std::optional<Decimal> fromFloat(float x);

  // The exact decimal of r when its expansion terminates (the reduced
  // denominator has no prime factors but 2 and 5); nullopt otherwise.
  // 157/50 gives 314 × 10^-2, 3/1 gives 3 × 10^0.
  SUITE_VISIBLE static std::optional<Decimal> fromRational(const Rational& r);

  // --- comparison ------------------------------------------------------------------

  // Numeric value: 1, 1.0 and 10e-1 are equal.
  friend bool operator==(const Decimal& a, const Decimal& b) {
    if (a.exp_ == b.exp_) return a.coeff_ == b.coeff_;
    if (a.signum() != b.signum()) return false;
    return compare(a, b) == 0;
  }
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return compare(a, b) <=> 0; }

  // -1, 0 or 1 by numeric value.
  friend int compare(const Decimal& a, const Decimal& b) { return compareValues(a, b); }

  // Agrees with ==: the coefficient is stripped of its trailing zeros (and the
  // exponent raised to match, wrapping) for the hash only.
  SUITE_VISIBLE std::uint64_t hashWithSalt(std::uint64_t salt) const;

  // --- conversions -------------------------------------------------------------------

  // Number of trailing decimal zeros of the coefficient (0 for zero).
  SUITE_VISIBLE std::uint64_t trailingZeros() const;

  // Whether the value is a whole number. Strips zeros only; builds no power.
  SUITE_VISIBLE bool isInteger() const;

  // The value as T when it is a whole number in T's range. Work is bounded
  // by the coefficient's size whatever the exponent.
  template <std::integral T>
  std::optional<T> toBounded() const {
    if (exp_ == 0) return coeff_.to<T>();
    const std::optional<Integer> w = wholeBelow2To64();
    if (!w) return std::nullopt;
    return w->to<T>();
  }

  // The whole-number value, or nullopt when the value has a fraction or the
  // exponent is above maxExponent (which bounds the power built).
  SUITE_VISIBLE std::optional<Integer> toInteger(std::int64_t maxExponent) const;

  // floor(value × scale) for a positive scale (fixed-point units), or
  // nullopt when the exponent is above maxExponent. A large negative
  // exponent gives 0 or -1 without building its power.
  SUITE_VISIBLE std::optional<Integer> floorTimes(const Integer& scale, std::int64_t maxExponent) const;

  // The exact value, or nullopt when |exponent| is above maxAbsExponent.
  SUITE_VISIBLE std::optional<Rational> toRational(std::int64_t maxAbsExponent) const;

  // Nearest double / float, ties to even (a float is rounded once, from the
  // exact value); beyond the largest finite value an infinity of the sign,
  // below the least subnormal zero.
  SUITE_VISIBLE double toDouble() const;
  SUITE_VISIBLE float toFloat() const;

  // --- arithmetic (exact; exponent overflow throws) ------------------------------------

  Decimal operator-() const { return Decimal(-coeff_, exp_); }
  friend Decimal abs(const Decimal& a) { return Decimal(abs(a.coeff_), a.exp_); }
  friend Decimal operator*(const Decimal& a, const Decimal& b) {
    std::int64_t e;
    if (__builtin_add_overflow(a.exp_, b.exp_, &e)) throw Error("Decimal exponent out of range");
    return Decimal(a.coeff_ * b.coeff_, e);
  }

  // The same value with the coefficient's trailing zeros moved into the
  // exponent (zero becomes 0 × 10^0); nullopt if that exponent overflows.
  SUITE_VISIBLE std::optional<Decimal> normalized() const;

  // --- printed form ----------------------------------------------------------------------

  // The general format: fixed notation for 0.1 <= |x| < 10^7 ("1.5", "0.25",
  // "100.0", "1.0" for 10 × 10^-1), otherwise "d.ddde<exponent>" ("1.0e-2",
  // "1.0e7", "1.5e1025"); zero is "0.0". Digits are those of the coefficient
  // without its trailing zeros.
  SUITE_VISIBLE void appendTo(std::string& out) const;
  std::string toString() const {
    std::string out;
    appendTo(out);
    return out;
  }

  friend std::ostream& operator<<(std::ostream& os, const Decimal& x) { return detail::streamText(os, x.toString()); }

 private:
  Integer coeff_;
  std::int64_t exp_;

  static bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
  static std::uint64_t magnitude(std::int64_t e) noexcept {
    return e < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(e) : static_cast<std::uint64_t>(e);
  }
  static int compareAbs(const Integer& a, const Integer& b);

  // c without its trailing decimal zeros, and their number (c non-zero).
  static std::pair<Integer, std::uint64_t> stripZeros(const Integer& c);

  template <class F>
  static std::optional<Decimal> fromFloating(F x);

  template <class F>
  F toFloating() const;
  // The whole value when it has no fraction and lies below 2^64 in
  // magnitude (what toBounded narrows), else nothing.
  SUITE_VISIBLE std::optional<Integer> wholeBelow2To64() const;
  SUITE_VISIBLE static int compareValues(const Decimal& a, const Decimal& b);
};

template <>
struct Hash<Decimal> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Decimal& x) { return x.hashWithSalt(salt); }
};

// The general format; a negative number is parenthesised above precedence 6.
template <>
struct Show<Decimal> {
  static void showsPrec(int prec, const Decimal& x, std::string& out) {
    showParen(prec > 6 && x.isNegative(), out, [&] { x.appendTo(out); });
  }
};

}  // namespace platform
