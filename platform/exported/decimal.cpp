// The out-of-line parts of the arbitrary-precision decimal
// (platform/numeric/decimal.hpp): reading and writing its text, comparison,
// hashing and the conversions (those to double and float beside the
// nearest-value step they take, in decimalfloat.cpp). Every library carries
// this code and exports it.

#include <platform/numeric/decimal.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Works on decimals held as coeff_ × 10^exp_, where one number can have several such pairs, as
// 12e2 and 1200e0. Comparison, hashing and printing therefore go by the value and not by the
// stored pair, mostly with the help of stripZeros, which moves trailing zeros from the coefficient
// to the exponent. Exponents may lie anywhere in 64 bits, so sums with digit counts are taken in
// 128 bits, and size checks come before a power of ten is built. Conversions that cannot give an
// exact or permitted result return nullopt.
int Decimal::compareAbs(const Integer& a, const Integer& b) {
  return a.withMpz([&](mpz_srcptr x) {
    return b.withMpz([&](mpz_srcptr y) {
      const int c = mpz_cmpabs(x, y);
      return (c > 0) - (c < 0);
    });
  });
}

// Splits c into a coefficient without trailing zeros and their count, keeping the sign: -1200
// gives -12 and 2. c must not be zero, as the loop for small values would not end; callers test
// for zero first.
std::pair<Integer, std::uint64_t> Decimal::stripZeros(const Integer& c) {
  if (c.isSmall()) {
    std::int64_t v = *c.to<std::int64_t>();
    std::uint64_t n = 0;
    while (v % 10 == 0) {
      v /= 10;
      ++n;
    }
    return {Integer(v), n};
  }
  return c.withMpz([](mpz_srcptr z) {
    detail::MpzTemp t, ten;
    mpz_set_ui(ten.get(), 10);
    const std::uint64_t n = mpz_remove(t.get(), z, ten.get());
    return std::pair<Integer, std::uint64_t>(Integer::fromMpz(t.get()), n);
  });
}

// The digits stand for a fraction scaled by d.exponent, so taking off their count makes them a
// whole coefficient: 1.25 has digits 125 and exponent 1, giving 125 × 10^-2. Infinities and NaN
// give nullopt, and both zeros give the default Decimal.
template <class F>
std::optional<Decimal> Decimal::fromFloating(F x) {
  if (!std::isfinite(x)) return std::nullopt;
  if (x == 0) return Decimal();
  const ShortestDigits d = shortestDigits(x);
  Integer c = Integer::fromDigits(d.digits());
  if (x < 0) c = -c;
  return Decimal(std::move(c), static_cast<std::int64_t>(d.exponent) - static_cast<std::int64_t>(d.length));
}

// Accepts an optional sign, digits, an optional point with digits and an optional exponent, and
// the whole text must match. ".5", "1." and "1e" all give nullopt.
std::optional<Decimal> Decimal::fromString(std::string_view s) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  const std::size_t intStart = i;
  while (i < s.size() && isDigit(s[i])) ++i;
  const std::string_view intDigits = s.substr(intStart, i - intStart);
  if (intDigits.empty()) return std::nullopt;
  std::string_view fracDigits;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fracStart = ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
    fracDigits = s.substr(fracStart, i - fracStart);
    if (fracDigits.empty()) return std::nullopt;
  }
  detail::Int128 written = 0;  // the written exponent, at most maxWrittenExponent in magnitude
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
    const std::size_t expStart = i;
    while (i < s.size() && isDigit(s[i])) {
      written = written * 10 + (s[i] - '0');
      // Tested after each digit, so a long exponent stops here before it can overflow the 128
      // bits.
      if (written > maxWrittenExponent) return std::nullopt;
      ++i;
    }
    if (i == expStart) return std::nullopt;
    if (eneg) written = -written;
  }
  if (i != s.size()) return std::nullopt;
  std::uint64_t fracZeros = 0;
  while (fracZeros < fracDigits.size() && fracDigits[fracDigits.size() - 1 - fracZeros] == '0') ++fracZeros;
  const std::optional<ReadExponent> re = readExponent(written, fracDigits.size(), fracZeros);
  if (!re) return std::nullopt;
  // The digits dropped must be just those readExponent allowed for in the exponent, or the value
  // would change.
  fracDigits.remove_suffix(static_cast<std::size_t>(re->droppedZeros));
  const std::int64_t exp = re->exponent;
  Integer c;
  // Nineteen digits are at most 10^19 - 1, which fits in 64 unsigned bits. Leading zeros count
  // towards the limit too.
  if (intDigits.size() + fracDigits.size() <= 19) {
    std::uint64_t v = 0;
    for (char ch : intDigits) v = v * 10 + static_cast<std::uint64_t>(ch - '0');
    for (char ch : fracDigits) v = v * 10 + static_cast<std::uint64_t>(ch - '0');
    c = Integer(v);
  } else if (fracDigits.empty()) {
    c = Integer::fromDigits(intDigits);
  } else {
    std::string all(intDigits);
    all += fracDigits;
    c = Integer::fromDigits(all);
  }
  if (neg) c = -c;
  return Decimal(std::move(c), exp);
}

std::optional<Decimal> Decimal::fromDouble(double x) { return fromFloating(x); }
std::optional<Decimal> Decimal::fromFloat(float x) { return fromFloating(x); }

// A fraction ends in base ten only if its denominator is 2^twos × 5^fives. For 3/8, twos is 3 and
// fives 0, so k is 3 and the coefficient is 3 × 5^3 = 375 with exponent -3. For 1/3 a factor 3 is
// left over and the result is nullopt.
std::optional<Decimal> Decimal::fromRational(const Rational& r) {
  const Integer& den = r.denominator();
  std::uint64_t twos = 0, fives = 0;
  Integer rest = den.withMpz([&](mpz_srcptr d) {
    detail::MpzTemp t, five;
    twos = mpz_scan1(d, 0);
    mpz_fdiv_q_2exp(t.get(), d, twos);
    mpz_set_ui(five.get(), 5);
    fives = mpz_remove(t.get(), t.get(), five.get());
    return Integer::fromMpz(t.get());
  });
  if (rest != Integer(1)) return std::nullopt;
  const std::uint64_t k = twos > fives ? twos : fives;
  Integer c = r.numerator() * Integer::pow2(k - twos) * pow(Integer(5), k - fives);
  return Decimal(std::move(c), -static_cast<std::int64_t>(k));
}

int Decimal::compareValues(const Decimal& a, const Decimal& b) {
  const int sa = a.signum(), sb = b.signum();
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  if (a.exp_ == b.exp_) return compare(a.coeff_, b.coeff_);
  // Orders of magnitude: 10^(m-1) <= |x| < 10^m with m = exponent + digits.
  const std::uint64_t da = a.coeff_.decimalDigits(), db = b.coeff_.decimalDigits();
  const detail::Int128 ma = static_cast<detail::Int128>(a.exp_) + static_cast<detail::Int128>(da);
  const detail::Int128 mb = static_cast<detail::Int128>(b.exp_) + static_cast<detail::Int128>(db);
  int mag;
  // Differing orders settle it without scaling, however far apart the exponents are. With equal
  // orders, as for 12e1 and 125e0, the gap is 1 and 120 is compared with 125.
  if (ma != mb) {
    mag = ma < mb ? -1 : 1;
  } else if (a.exp_ > b.exp_) {
    // The exponent gap equals the digit-count gap, so the scaling is
    // bounded by the larger coefficient.
    const auto gap = static_cast<std::uint64_t>(static_cast<detail::Int128>(a.exp_) - b.exp_);
    mag = compareAbs(a.coeff_ * Integer::pow10(gap), b.coeff_);
  } else {
    const auto gap = static_cast<std::uint64_t>(static_cast<detail::Int128>(b.exp_) - a.exp_);
    mag = compareAbs(a.coeff_, b.coeff_ * Integer::pow10(gap));
  }
  // mag compares absolute values, so it is reversed for two negative numbers.
  return sa > 0 ? mag : -mag;
}

// Equal values must hash alike: 1200e0 and 12e2 both hash as 12 with exponent 2, and zero ignores
// its exponent.
std::uint64_t Decimal::hashWithSalt(std::uint64_t salt) const {
  if (coeff_.isZero()) return hashMix(Integer(0).hashWithSalt(salt), 0);
  auto [c, zeros] = stripZeros(coeff_);
  // The sum is unsigned, so it wraps instead of overflowing when the exponent is near the top of
  // its range.
  const std::uint64_t e = static_cast<std::uint64_t>(exp_) + zeros;
  return hashMix(c.hashWithSalt(salt), e);
}

std::uint64_t Decimal::trailingZeros() const { return coeff_.isZero() ? 0 : stripZeros(coeff_).second; }

bool Decimal::isInteger() const {
  if (coeff_.isZero() || exp_ >= 0) return true;
  // 1200e-2 has two trailing zeros for a shift of 2 and is whole; 1250e-2 has one and is not.
  return trailingZeros() >= magnitude(exp_);
}

// The limits bound the work, not the result exactly: 30e18 passes both and returns 3 × 10^19,
// which is above 2^64. A caller still has to check the range of its type.
std::optional<Integer> Decimal::wholeBelow2To64() const {
  if (coeff_.isZero()) return Integer(0);
  if (exp_ >= 0) {
    // |value| >= 10^exp, and every T lies below 2^64 < 10^20.
    if (exp_ > 19 || coeff_.bitLength() > 64) return std::nullopt;
    return coeff_ * Integer::pow10(static_cast<std::uint64_t>(exp_));
  }
  const std::uint64_t shift = magnitude(exp_);
  // A coefficient has fewer trailing zeros than digits, so the cheap digit test rules out large
  // shifts before zeros are counted or a power is built.
  if (shift > coeff_.decimalDigits() || trailingZeros() < shift) return std::nullopt;
  return quot(coeff_, Integer::pow10(shift));
}

// maxExponent caps the power of ten that may be built, so a short text with a huge exponent cannot
// demand a huge integer. Zero is answered before the cap applies.
std::optional<Integer> Decimal::toInteger(std::int64_t maxExponent) const {
  if (coeff_.isZero()) return Integer(0);
  if (exp_ > maxExponent) return std::nullopt;
  if (exp_ >= 0) return coeff_ * Integer::pow10(static_cast<std::uint64_t>(exp_));
  const std::uint64_t shift = magnitude(exp_);
  if (shift > coeff_.decimalDigits() || trailingZeros() < shift) return std::nullopt;
  return quot(coeff_, Integer::pow10(shift));
}

// Gives the floor of value × scale, rounding down for negatives too: -15e-1 with scale 1 is -2.
std::optional<Integer> Decimal::floorTimes(const Integer& scale, std::int64_t maxExponent) const {
  if (!(Integer(0) < scale)) throw Error("Decimal::floorTimes: scale must be positive");
  if (coeff_.isZero()) return Integer(0);
  if (exp_ > maxExponent) return std::nullopt;
  if (exp_ >= 0) return coeff_ * scale * Integer::pow10(static_cast<std::uint64_t>(exp_));
  const std::uint64_t shift = magnitude(exp_);
  // The product has no more digits than its factors together, so with a larger shift the answer is
  // known without building the power.
  if (shift > coeff_.decimalDigits() + scale.decimalDigits()) {
    return Integer(coeff_.isNegative() ? -1 : 0);  // 0 < |value × scale| < 1
  }
  return div(coeff_ * scale, Integer::pow10(shift));
}

std::optional<Rational> Decimal::toRational(std::int64_t maxAbsExponent) const {
  if (coeff_.isZero()) return Rational(0);
  // A negative limit counts as 0; cast as it is, it would become a huge one.
  if (magnitude(exp_) > static_cast<std::uint64_t>(maxAbsExponent < 0 ? 0 : maxAbsExponent)) {
    return std::nullopt;
  }
  if (exp_ >= 0) return Rational(coeff_ * Integer::pow10(static_cast<std::uint64_t>(exp_)));
  return Rational(coeff_, Integer::pow10(magnitude(exp_)));
}

std::optional<Decimal> Decimal::normalized() const {
  if (coeff_.isZero()) return Decimal();
  auto [c, zeros] = stripZeros(coeff_);
  std::int64_t e;
  // The first test keeps the cast in range, the second catches a sum beyond 64 bits, as for 10 ×
  // 10^INT64_MAX.
  if (zeros > static_cast<std::uint64_t>(INT64_MAX) ||
      __builtin_add_overflow(exp_, static_cast<std::int64_t>(zeros), &e)) {
    return std::nullopt;
  }
  return Decimal(std::move(c), e);
}

// Prints from the stripped coefficient, so equal values mostly print alike: 1200e0 has digits "12"
// and sci 0 + 2 + 2 - 1 = 3, just as 12e2 has.
void Decimal::appendTo(std::string& out) const {
  if (coeff_.isZero()) {
    out += "0.0";
    return;
  }
  auto [c, zeros] = stripZeros(coeff_);
  std::string digits = abs(c).toString();
  // sci = exp + zeros + digits - 1, exact in 128 bits.
  const detail::Int128 sci = static_cast<detail::Int128>(exp_) + static_cast<detail::Int128>(zeros) +
                             static_cast<detail::Int128>(digits.size()) - 1;
  if (sci >= INT64_MIN && sci <= INT64_MAX) {
    appendGeneralNumber(out, coeff_.isNegative(), digits, static_cast<long long>(sci));
    return;
  }
  // d.ddd e sci reads back with the exponent sci less its fraction digits
  // (at least the one "0"); when that leaves the range, the coefficient is
  // written whole with the stored exponent instead.
  const std::uint64_t fraction = digits.size() > 1 ? digits.size() - 1 : 1;
  // Asks the same function that fromString uses, so the form chosen is one whose exponent can be
  // read back.
  if (!readExponent(sci, fraction, 0)) {
    coeff_.appendTo(out);
    out.push_back('e');
    Integer(exp_).appendTo(out);
    return;
  }
  if (coeff_.isNegative()) out.push_back('-');
  out.push_back(digits[0]);
  out.push_back('.');
  // A single digit gets a "0" after the point, since fromString refuses a point without digits.
  out += digits.size() > 1 ? std::string_view(digits).substr(1) : std::string_view("0");
  out.push_back('e');
  (Integer(exp_) + Integer(zeros) + Integer(digits.size() - 1)).appendTo(out);
}

}  // namespace platform
