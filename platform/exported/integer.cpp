// The out-of-line parts of the big integer (platform/numeric/integer.hpp):
// text conversions, the operations once they leave the inline 64-bit range,
// and the correctly rounded quotient to a floating-point number. Every
// library carries this code and exports it.

#include <platform/numeric/integer.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

namespace detail {

// Rounds num / den to the nearest F, a tie to even, with one integer division: the quotient is
// scaled by 2^-e so that its unit is the result's last place. The sign comes apart, in `negative`,
// so num and den are magnitudes, den not zero. For 1/3 as a double, fl = -2 and e = -54, so 2^54 /
// 3 leaves m = 6004799503160661 and remainder 1; twice 1 is below 3, so m stays.
template <class F>
F quotientToFloating(bool negative, mpz_srcptr num, mpz_srcptr den) {
  using L = std::numeric_limits<F>;
  constexpr long precision = L::digits;
  constexpr long ulpMin = L::min_exponent - L::digits;  // exponent of the least subnormal
  constexpr long maxExp = L::max_exponent;               // values >= 2^maxExp overflow
  const F inf = negative ? -L::infinity() : L::infinity();
  const F zero = negative ? F(-0.0) : F(0.0);
  const long nb = static_cast<long>(mpz_sizeinbase(num, 2));
  const long db = static_cast<long>(mpz_sizeinbase(den, 2));
  // floor(log2(num / den)) is nb - db or nb - db - 1.
  long fl = nb - db;
  // fl may still be one too high here, hence the slack in both tests. They also keep the shifts
  // below from growing with a hopelessly large or small quotient.
  if (fl > maxExp + 1) return inf;
  if (fl < ulpMin - 2) return zero;
  {
    MpzTemp a, b;
    if (fl >= 0) {
      mpz_set(a.get(), num);
      mpz_mul_2exp(b.get(), den, static_cast<mp_bitcnt_t>(fl));
    } else {
      mpz_mul_2exp(a.get(), num, static_cast<mp_bitcnt_t>(-fl));
      mpz_set(b.get(), den);
    }
    // Compares num with den × 2^fl, the negative power moved to the other side: 4/3 starts at fl =
    // 1, and 4 < 6 brings it to 0.
    if (mpz_cmp(a.get(), b.get()) < 0) --fl;
  }
  if (fl >= maxExp) return inf;
  // Below 2^(ulpMin - 1), half the least subnormal, all rounds to zero; from that half up the
  // division decides.
  if (fl < ulpMin - 1) return zero;
  // Held at ulpMin for subnormals, so that m has fewer bits there and the value is rounded once,
  // here, and not again by ldexp.
  const long e = fl - (precision - 1) > ulpMin ? fl - (precision - 1) : ulpMin;
  MpzTemp dividend, divisor, q, r;
  if (e >= 0) {
    mpz_set(dividend.get(), num);
    mpz_mul_2exp(divisor.get(), den, static_cast<mp_bitcnt_t>(e));
  } else {
    mpz_mul_2exp(dividend.get(), num, static_cast<mp_bitcnt_t>(-e));
    mpz_set(divisor.get(), den);
  }
  mpz_tdiv_qr(q.get(), r.get(), dividend.get(), divisor.get());
  std::uint64_t m = mpz_get_ui(q.get());  // at most precision + 1 bits
  // Twice the remainder against the divisor tells the lost fraction from a half exactly.
  mpz_mul_2exp(r.get(), r.get(), 1);
  const int c = mpz_cmp(r.get(), divisor.get());
  if (c > 0 || (c == 0 && (m & 1U) != 0)) ++m;
  // A carry to m = 2^precision is still exact in F, and past the largest finite value ldexp gives
  // infinity.
  const F result = std::ldexp(static_cast<F>(m), static_cast<int>(e));
  return negative ? -result : result;
}

template double quotientToFloating<double>(bool, mpz_srcptr, mpz_srcptr);
template float quotientToFloating<float>(bool, mpz_srcptr, mpz_srcptr);

}  // namespace detail

void Integer::divideByZero() { throw Error("divide by zero"); }
void Integer::tooLarge() { throw Error("Integer too large"); }

// Takes one optional sign and then decimal digits alone: "", "-", "+-5" and " 5" give nullopt. A
// well-formed number that is too large throws instead.
std::optional<Integer> Integer::fromString(std::string_view s) {
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  Integer r = fromDigits(s);
  if (neg) r.negateInPlace();
  return r;
}

// The caller has checked that there are only digits; an empty view gives 0.
Integer Integer::fromDigits(std::string_view digits) {
  if (digits.size() <= 19) {
    std::uint64_t v = 0;
    for (char c : digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return Integer(v);  // 19 digits always fit in 64 unsigned bits
  }
  // Leading zeros do not count towards the size limit, which is tested before the costly
  // conversion.
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  checkDigitCount(digits.size() - lead);
  // GMP reads up to a terminating zero, which a string_view need not have.
  std::string z(digits);
  Integer r;
  mpz_init_set_str(&r.mpz_, z.c_str(), 10);
  r.normalize();
  if (r.bitLength() > maxBits) tooLarge();
  return r;
}

std::optional<Integer> Integer::truncateDouble(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  // -2^63 itself takes the road below, which gives it exactly too.
  if (x > -9223372036854775808.0 && x < 9223372036854775808.0) {
    return Integer(static_cast<std::int64_t>(x));
  }
  int exp = 0;
  const double frac = std::frexp(x, &exp);  // |x| >= 2^63, so exp >= 64
  // A double has 53 significant bits, so this is a whole number and nothing is lost: 2^64 gives
  // frac 0.5, exp 65, mant 2^52 and a shift of 12.
  const auto mant = static_cast<std::int64_t>(std::ldexp(frac, 53));
  return Integer(mant).shiftLeft(static_cast<std::uint64_t>(exp - 53));
}

Integer Integer::pow2(std::uint64_t n) {
  if (n < 63) return Integer(std::int64_t{1} << n);
  // 2^n has n + 1 bits, so maxBits - 1 is the last exponent allowed.
  if (n >= maxBits) tooLarge();
  detail::MpzTemp t;
  mpz_setbit(t.get(), static_cast<mp_bitcnt_t>(n));
  return fromMpz(t.get());
}

// The sign is not counted, and zero has one digit.
std::uint64_t Integer::decimalDigits() const {
  if (!big()) {
    std::uint64_t m = magnitude64();
    std::uint64_t d = 1;
    while (m >= 10) {
      m /= 10;
      ++d;
    }
    return d;
  }
  std::uint64_t d = mpz_sizeinbase(&mpz_, 10);  // exact or one too large
  detail::MpzTemp p;
  // A number of d digits is at least 10^(d - 1); if it is smaller, the estimate was one too large.
  mpz_ui_pow_ui(p.get(), 10, static_cast<unsigned long>(d - 1));
  if (mpz_cmpabs(&mpz_, p.get()) < 0) --d;
  return d;
}

std::string Integer::toString(int base) const {
  if (base < 2 || base > 36) throw Error("Integer::toString: base out of range");
  if (!big()) {
    // Base 2 needs the most room: 64 digits and a sign.
    char buf[72];
    auto res = std::to_chars(buf, buf + sizeof buf, small(), base);
    return std::string(buf, res.ptr);
  }
  // Two more for the sign and the terminating zero; the string is then cut to what was written, as
  // the size may be an overestimate.
  std::string s(mpz_sizeinbase(&mpz_, base) + 2, '\0');
  mpz_get_str(s.data(), base, &mpz_);
  s.resize(std::strlen(s.c_str()));
  return s;
}

void Integer::appendTo(std::string& out) const {
  if (!big()) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, small());
    out.append(buf, res.ptr);
    return;
  }
  // The digits are written straight into the string's own end, with no temporary.
  const std::size_t at = out.size();
  out.resize(at + mpz_sizeinbase(&mpz_, 10) + 2);
  mpz_get_str(out.data() + at, 10, &mpz_);
  out.resize(at + std::strlen(out.c_str() + at));
}

Integer Integer::multiplyBig(const Integer& a, const Integer& b) {
  if (!a.big() && !b.big()) return fromInt128(static_cast<detail::Int128>(a.small()) * b.small());
  // A product never has more bits than its factors' together, so this bounds it before any work is
  // done.
  if (a.bitLength() + b.bitLength() > maxBits) tooLarge();
  return binary(a, b, mpz_mul);
}

// Division towards zero, the remainder with the dividend's sign: -7 by 2 gives -3 and -1.
std::pair<Integer, Integer> Integer::quotRemOf(const Integer& a, const Integer& b) {
  if (b.isZero()) divideByZero();
  if (!a.big() && !b.big()) {
    // The one quotient outside int64, 2^63, whose machine division is undefined.
    if (a.small() == INT64_MIN && b.small() == -1) return {-a, Integer(0)};
    return {Integer(a.small() / b.small()), Integer(a.small() % b.small())};
  }
  return division(a, b, mpz_tdiv_qr);
}

// Division towards minus infinity, the remainder with the divisor's sign: -7 by 2 gives -4 and 1.
std::pair<Integer, Integer> Integer::divModOf(const Integer& a, const Integer& b) {
  if (b.isZero()) divideByZero();
  if (!a.big() && !b.big()) {
    if (a.small() == INT64_MIN && b.small() == -1) return {-a, Integer(0)};
    std::int64_t q = a.small() / b.small();
    std::int64_t r = a.small() % b.small();
    // The machine quotient was rounded up only when it is inexact and the signs differ.
    if (r != 0 && ((r < 0) != (b.small() < 0))) {
      --q;
      r += b.small();
    }
    return {Integer(q), Integer(r)};
  }
  return division(a, b, mpz_fdiv_qr);
}

Integer Integer::power(const Integer& base, std::uint64_t e) {
  if (e == 0) return Integer(1);
  if (base.isZero() || e == 1) return base;
  // Ahead of the size test, because powers of 1 and -1 stay small for any exponent.
  if (!base.big() && (base.small() == 1 || base.small() == -1)) {
    return (base.small() == -1 && (e & 1U)) ? Integer(-1) : Integer(1);
  }
  const std::uint64_t bits = base.bitLength();
  // |base| is at least 2^(bits - 1), so the power has more than (bits - 1) × e bits; dividing
  // maxBits by e keeps that product from overflowing.
  if (e > maxBits || bits - 1 > maxBits / e) tooLarge();
  if (!base.big()) {
    // Square-and-multiply inline while it fits.
    std::int64_t result = 1;
    std::int64_t b = base.small();
    std::uint64_t k = e;
    bool overflow = false;
    while (true) {
      if (k & 1U) overflow |= __builtin_mul_overflow(result, b, &result);
      k >>= 1;
      // Stops before a square nobody needs: for 2^62 the result is complete when b = 2^32, whose
      // square would overflow.
      if (k == 0 || overflow) break;
      overflow |= __builtin_mul_overflow(b, b, &b);
      if (overflow) break;
    }
    if (!overflow) return Integer(result);
  }
  return base.withMpz([&](mpz_srcptr z) {
    detail::MpzTemp t;
    mpz_pow_ui(t.get(), z, static_cast<unsigned long>(e));
    return fromMpz(t.get());
  });
}

Integer Integer::gcdOf(const Integer& a, const Integer& b) {
  if (!a.big() && !b.big()) {
    // Binary gcd on magnitudes. Zeros leave first, since shifting by their 64 trailing zeros would
    // be undefined. For 12 and 18, shift is 1, x = 3, y goes 9, 6, 3, 0, and 3 << 1 = 6.
    std::uint64_t x = a.magnitude64(), y = b.magnitude64();
    if (x == 0) return Integer(y);
    if (y == 0) return Integer(x);
    const int shift = std::countr_zero(x | y);
    x >>= std::countr_zero(x);
    while (true) {
      y >>= std::countr_zero(y);
      if (x > y) std::swap(x, y);
      // Both are odd here, so the difference is even and the next turn shifts at least one bit
      // off.
      y -= x;
      if (y == 0) break;
    }
    return Integer(x << shift);
  }
  return binary(a, b, mpz_gcd);
}

Integer Integer::lcmOf(const Integer& a, const Integer& b) {
  if (a.isZero() || b.isZero()) return Integer(0);
  // Dividing first is exact and keeps the product small; the zero test above keeps gcd(0, 0) = 0
  // from being a divisor.
  return abs(quot(a, gcd(a, b)) * b);
}

Integer Integer::fromInt128(detail::Int128 v) {
  if (v >= INT64_MIN && v <= INT64_MAX) return Integer(static_cast<std::int64_t>(v));
  const bool neg = v < 0;
  // Negated as unsigned, which is defined even for the least Int128.
  const detail::UInt128 m = neg ? detail::UInt128(0) - static_cast<detail::UInt128>(v)
                                : static_cast<detail::UInt128>(v);
  mp_limb_t limbs[2] = {static_cast<mp_limb_t>(m), static_cast<mp_limb_t>(m >> 64)};
  __mpz_struct tmp;
  // A read-only view of the limbs on this stack frame, so the value must be copied out before
  // returning.
  mpz_srcptr view = mpz_roinit_n(&tmp, limbs, limbs[1] != 0 ? 2 : 1);
  Integer r = copyMpz(view);
  if (neg) r.negateInPlace();
  return r;
}

// Reads mpz_ without asking big(), so it is for values held there. The denominator is a single
// limb 1 on the stack.
template <class F>
F Integer::toFloating() const {
  detail::MpzTemp m;
  mpz_abs(m.get(), &mpz_);
  mp_limb_t one = 1;
  __mpz_struct tmp;
  return detail::quotientToFloating<F>(mpz_sgn(&mpz_) < 0, m.get(), mpz_roinit_n(&tmp, &one, 1));
}

template double Integer::toFloating<double>() const;
template float Integer::toFloating<float>() const;

}  // namespace platform
