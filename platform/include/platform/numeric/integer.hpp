#pragma once
// Signed arbitrary-precision integer over GMP with an inline 64-bit fast path.
//
// A value that fits in std::int64_t is always held inline (no allocation);
// only larger magnitudes own an mpz_t. The representation is canonical, so
// equality and hashing can look at the held form. GMP's traps are checked
// before calling it: division by zero throws platform::Error("divide by
// zero"), and results beyond `Integer::maxBits` bits throw
// platform::Error("Integer too large") instead of aborting inside GMP.

#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <gmp.h>

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

static_assert(GMP_LIMB_BITS == 64, "platform::Integer expects 64-bit GMP limbs");
static_assert(sizeof(long) == 8, "platform::Integer expects an LP64 target");

namespace platform {

namespace detail {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// Integral types that convert to the big numbers implicitly (not bool, not
// the character types).
template <class T>
concept IntegerLike = std::integral<T> && !std::same_as<std::remove_cv_t<T>, bool> &&
                      !std::same_as<std::remove_cv_t<T>, char> &&
                      !std::same_as<std::remove_cv_t<T>, char8_t> &&
                      !std::same_as<std::remove_cv_t<T>, char16_t> &&
                      !std::same_as<std::remove_cv_t<T>, char32_t> &&
                      !std::same_as<std::remove_cv_t<T>, wchar_t>;

// Owns one mpz_t for the length of a computation.
struct MpzTemp {
  __mpz_struct z;
  MpzTemp() noexcept { mpz_init(&z); }
  MpzTemp(const MpzTemp&) = delete;
  MpzTemp& operator=(const MpzTemp&) = delete;
  ~MpzTemp() { mpz_clear(&z); }
  mpz_ptr get() noexcept { return &z; }
};

// num / den (both positive) rounded to the nearest F, ties to even, with
// overflow to infinity and underflow to zero; negated when `negative`.
// Every intermediate is bounded by the operands' sizes plus the format's
// exponent range.
template <class F>
SUITE_VISIBLE F quotientToFloating(bool negative, mpz_srcptr num, mpz_srcptr den);
// Compiled once, in platform/exported/integer.cpp.
extern template double quotientToFloating<double>(bool, mpz_srcptr, mpz_srcptr);
extern template float quotientToFloating<float>(bool, mpz_srcptr, mpz_srcptr);

}  // namespace detail

class Integer {
 public:
  // Results wider than this many bits are refused with an Error.
  static constexpr std::uint64_t maxBits = std::uint64_t{1} << 32;

  Integer() noexcept { setSmall(0); }

  template <detail::IntegerLike T>
  Integer(T v) noexcept {  // NOLINT: implicit by design
    if constexpr (std::is_signed_v<T> || sizeof(T) < 8) {
      setSmall(static_cast<std::int64_t>(v));
    } else if (static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(INT64_MAX)) {
      setSmall(static_cast<std::int64_t>(v));
    } else {
      mpz_init_set_ui(&mpz_, static_cast<unsigned long>(v));
    }
  }

  Integer(const Integer& o) {
    if (o.big()) {
      mpz_init_set(&mpz_, &o.mpz_);
    } else {
      mpz_ = o.mpz_;
    }
  }

  // Either form moves as its 16 bytes; the source is left 0.
  Integer(Integer&& o) noexcept : mpz_(o.mpz_) { o.setSmall(0); }

  Integer& operator=(const Integer& o) {
    if (this == &o) return *this;
    if (o.big()) {
      if (big()) {
        mpz_set(&mpz_, &o.mpz_);
      } else {
        mpz_init_set(&mpz_, &o.mpz_);
      }
    } else {
      release();
      mpz_ = o.mpz_;
    }
    return *this;
  }

  Integer& operator=(Integer&& o) noexcept {
    if (this == &o) return *this;
    release();
    mpz_ = o.mpz_;
    o.setSmall(0);
    return *this;
  }

  ~Integer() { release(); }

  // --- construction from text and from GMP ---------------------------------

  // Optional sign ('+' or '-') then one or more ASCII decimal digits, nothing
  // else. Up to 18 digits never allocate.
  SUITE_VISIBLE static std::optional<Integer> fromString(std::string_view s);

  // The value of a run of ASCII digits (the caller has checked that they are
  // digits); the empty run is 0. A value beyond maxBits throws before any
  // conversion work when its digit count alone shows it.
  SUITE_VISIBLE static Integer fromDigits(std::string_view digits);

  // The most significant decimal digits a value within maxBits may have
  // (10^1292913987 > 2^(2^32)).
  static constexpr std::uint64_t maxDecimalDigits = 1292913987;
  // Throws "Integer too large" for a number of that many significant digits
  // (the first one non-zero) when no such number fits in maxBits; a parser
  // calls it before collecting or converting the digits.
  static void checkDigitCount(std::uint64_t significantDigits) {
    if (significantDigits > maxDecimalDigits) tooLarge();
  }

  // Takes ownership of an initialised mpz_t (which is left initialised to 0).
  static Integer fromMpz(mpz_ptr z) {
    Integer r;
    r.mpz_ = *z;
    mpz_init(z);
    r.normalize();
    return r;
  }

  // Copies the value of an mpz_t.
  static Integer copyMpz(mpz_srcptr z) {
    Integer r;
    mpz_init_set(&r.mpz_, z);
    r.normalize();
    return r;
  }

  // Calls f with a read-only mpz_srcptr view of the value (no allocation).
  template <class F>
  decltype(auto) withMpz(F&& f) const {
    if (big()) return std::forward<F>(f)(static_cast<mpz_srcptr>(&mpz_));
    mp_limb_t limb = magnitude64();
    __mpz_struct tmp;
    mpz_srcptr view = mpz_roinit_n(&tmp, &limb, small() == 0 ? 0 : (small() < 0 ? -1 : 1));
    return std::forward<F>(f)(view);
  }

  // The integer part of x (rounded toward zero); nullopt for NaN and the
  // infinities, which GMP's own conversion cannot take.
  SUITE_VISIBLE static std::optional<Integer> truncateDouble(double x);

  // Exact 2^n.
  SUITE_VISIBLE static Integer pow2(std::uint64_t n);

  // Exact 10^n.
  static Integer pow10(std::uint64_t n) { return pow(Integer(10), n); }

  // --- queries ---------------------------------------------------------------

  bool isSmall() const noexcept { return !big(); }
  bool isZero() const noexcept { return !big() && small() == 0; }
  bool isNegative() const noexcept { return big() ? mpz_sgn(&mpz_) < 0 : small() < 0; }
  int signum() const noexcept {
    if (big()) return mpz_sgn(&mpz_);
    return (small() > 0) - (small() < 0);
  }
  bool isOdd() const noexcept { return big() ? mpz_odd_p(&mpz_) != 0 : (small() & 1) != 0; }
  bool isEven() const noexcept { return !isOdd(); }

  // Number of binary digits of the magnitude; 0 for zero.
  std::uint64_t bitLength() const noexcept {
    if (big()) return mpz_sizeinbase(&mpz_, 2);
    const std::uint64_t m = magnitude64();
    return m == 0 ? 0 : 64 - static_cast<std::uint64_t>(std::countl_zero(m));
  }

  // Bit n of the two's-complement form (infinitely sign-extended).
  bool testBit(std::uint64_t n) const noexcept {
    if (big()) return mpz_tstbit(&mpz_, static_cast<mp_bitcnt_t>(n)) != 0;
    if (n >= 63) return small() < 0;
    return ((small() >> n) & 1) != 0;
  }

  // Number of decimal digits of the magnitude (1 for zero). Exact.
  SUITE_VISIBLE std::uint64_t decimalDigits() const;

  // --- conversions -------------------------------------------------------------

  // The value as T when it lies in T's range.
  template <std::integral T>
  std::optional<T> to() const noexcept {
    if (!big()) {
      if (std::in_range<T>(small())) return static_cast<T>(small());
      return std::nullopt;
    }
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
      if (mpz_sgn(&mpz_) > 0 && mpz_fits_ulong_p(&mpz_)) return static_cast<T>(mpz_get_ui(&mpz_));
    }
    return std::nullopt;
  }

  // (In line: a reader of many numbers takes no call for a small one.)
  std::optional<long long> toLongLong() const noexcept { return to<long long>(); }

  // The low bits of the two's-complement form, as T (wraps by intent).
  template <std::integral T>
  T wrapTo() const noexcept {
    if (!big()) return static_cast<T>(small());
    std::uint64_t low = mpz_getlimbn(&mpz_, 0);
    if (mpz_sgn(&mpz_) < 0) low = std::uint64_t{0} - low;
    return static_cast<T>(low);
  }

  // Nearest double / float, ties to even; overflow gives an infinity.
  double toDouble() const {
    if (!big()) return static_cast<double>(small());
    return toFloating<double>();
  }
  float toFloat() const {
    if (!big()) return static_cast<float>(small());
    return toFloating<float>();
  }

  // Decimal digits with a leading '-' when negative (base 2..36 also offered).
  SUITE_VISIBLE std::string toString(int base = 10) const;

  // Appends the decimal digits (with '-' when negative) to out.
  SUITE_VISIBLE void appendTo(std::string& out) const;

  // --- arithmetic ----------------------------------------------------------------

  Integer operator-() const {
    Integer r(*this);
    r.negateInPlace();
    return r;
  }
  Integer operator+() const { return *this; }

  friend Integer abs(const Integer& a) { return a.isNegative() ? -a : a; }

  friend Integer operator+(const Integer& a, const Integer& b) {
    if (!a.big() && !b.big()) {
      std::int64_t r;
      if (!__builtin_add_overflow(a.small(), b.small(), &r)) return Integer(r);
      return fromInt128(static_cast<detail::Int128>(a.small()) + b.small());
    }
    return binary(a, b, mpz_add);
  }
  friend Integer operator-(const Integer& a, const Integer& b) {
    if (!a.big() && !b.big()) {
      std::int64_t r;
      if (!__builtin_sub_overflow(a.small(), b.small(), &r)) return Integer(r);
      return fromInt128(static_cast<detail::Int128>(a.small()) - b.small());
    }
    return binary(a, b, mpz_sub);
  }
  friend Integer operator*(const Integer& a, const Integer& b) {
    if (!a.big() && !b.big()) {
      std::int64_t r;
      if (!__builtin_mul_overflow(a.small(), b.small(), &r)) return Integer(r);
    }
    return multiplyBig(a, b);
  }

  // Truncating division and remainder (the remainder has the dividend's sign),
  // as for the built-in integers.
  friend Integer operator/(const Integer& a, const Integer& b) { return quot(a, b); }
  friend Integer operator%(const Integer& a, const Integer& b) { return rem(a, b); }

  friend Integer quot(const Integer& a, const Integer& b) { return quotRem(a, b).first; }
  friend Integer rem(const Integer& a, const Integer& b) { return quotRem(a, b).second; }
  // Floor division and the remainder with the divisor's sign.
  friend Integer div(const Integer& a, const Integer& b) { return divMod(a, b).first; }
  friend Integer mod(const Integer& a, const Integer& b) { return divMod(a, b).second; }

  friend std::pair<Integer, Integer> quotRem(const Integer& a, const Integer& b) {
    if (!a.big() && !b.big() && b.small() > 0) return {Integer(a.small() / b.small()), Integer(a.small() % b.small())};
    return quotRemOf(a, b);
  }
  friend std::pair<Integer, Integer> divMod(const Integer& a, const Integer& b) { return divModOf(a, b); }

  Integer& operator+=(const Integer& b) { return *this = *this + b; }
  Integer& operator-=(const Integer& b) { return *this = *this - b; }
  Integer& operator*=(const Integer& b) { return *this = *this * b; }
  Integer& operator/=(const Integer& b) { return *this = *this / b; }
  Integer& operator%=(const Integer& b) { return *this = *this % b; }
  Integer& operator++() { return *this = *this + Integer(1); }
  Integer& operator--() { return *this = *this - Integer(1); }
  Integer operator++(int) {
    Integer old(*this);
    ++*this;
    return old;
  }
  Integer operator--(int) {
    Integer old(*this);
    --*this;
    return old;
  }

  // base^e exactly.
  friend Integer pow(const Integer& base, std::uint64_t e) { return power(base, e); }

  // Greatest common divisor (never negative; gcd(0, 0) = 0).
  friend Integer gcd(const Integer& a, const Integer& b) { return gcdOf(a, b); }
  friend Integer lcm(const Integer& a, const Integer& b) { return lcmOf(a, b); }

  // --- bits (two's-complement semantics) ------------------------------------------

  friend Integer operator&(const Integer& a, const Integer& b) {
    if (!a.big() && !b.big()) return Integer(a.small() & b.small());
    return binary(a, b, mpz_and);
  }
  friend Integer operator|(const Integer& a, const Integer& b) {
    if (!a.big() && !b.big()) return Integer(a.small() | b.small());
    return binary(a, b, mpz_ior);
  }
  friend Integer operator^(const Integer& a, const Integer& b) {
    if (!a.big() && !b.big()) return Integer(a.small() ^ b.small());
    return binary(a, b, mpz_xor);
  }
  Integer operator~() const {
    if (!big()) return Integer(~small());
    detail::MpzTemp t;
    mpz_com(t.get(), &mpz_);
    return fromMpz(t.get());
  }

  // a * 2^n.
  Integer shiftLeft(std::uint64_t n) const {
    if (isZero() || n == 0) return *this;
    if (!big() && n < 63) {
      const int spare = __builtin_clrsbll(small());  // redundant sign bits
      if (static_cast<std::uint64_t>(spare) >= n) {
        return Integer(static_cast<std::int64_t>(static_cast<std::uint64_t>(small()) << n));
      }
    }
    if (n > maxBits || bitLength() + n > maxBits) tooLarge();
    return withMpz([&](mpz_srcptr z) {
      detail::MpzTemp t;
      mpz_mul_2exp(t.get(), z, static_cast<mp_bitcnt_t>(n));
      return fromMpz(t.get());
    });
  }
  // floor(a / 2^n).
  Integer shiftRight(std::uint64_t n) const {
    if (!big()) {
      if (n >= 63) return Integer(small() < 0 ? -1 : 0);
      return Integer(small() >> n);
    }
    detail::MpzTemp t;
    mpz_fdiv_q_2exp(t.get(), &mpz_, static_cast<mp_bitcnt_t>(n));
    return fromMpz(t.get());
  }
  template <std::integral C>
  friend Integer operator<<(const Integer& a, C n) {
    if (n < 0) throw Error("Integer: negative shift count");
    return a.shiftLeft(static_cast<std::uint64_t>(n));
  }
  template <std::integral C>
  friend Integer operator>>(const Integer& a, C n) {
    if (n < 0) throw Error("Integer: negative shift count");
    return a.shiftRight(static_cast<std::uint64_t>(n));
  }

  // --- comparison ------------------------------------------------------------------

  friend bool operator==(const Integer& a, const Integer& b) noexcept {
    if (a.big() != b.big()) return false;
    if (!a.big()) return a.small() == b.small();
    return mpz_cmp(&a.mpz_, &b.mpz_) == 0;
  }
  friend std::strong_ordering operator<=>(const Integer& a, const Integer& b) noexcept {
    return compare(a, b) <=> 0;
  }
  // -1, 0 or 1.
  friend int compare(const Integer& a, const Integer& b) noexcept {
    if (!a.big() && !b.big()) return (a.small() > b.small()) - (a.small() < b.small());
    if (a.big() && b.big()) {
      const int c = mpz_cmp(&a.mpz_, &b.mpz_);
      return (c > 0) - (c < 0);
    }
    // A big value lies outside the inline range, so its sign decides.
    if (a.big()) return mpz_sgn(&a.mpz_) > 0 ? 1 : -1;
    return mpz_sgn(&b.mpz_) > 0 ? -1 : 1;
  }

  // Mixes the canonical form into a hash; equal values hash equally.
  std::uint64_t hashWithSalt(std::uint64_t salt) const noexcept {
    if (!big()) return hashMix(salt, static_cast<std::uint64_t>(small()));
    const mp_size_t n = mpz_size(&mpz_);
    std::uint64_t h = hashMix(salt, mpz_sgn(&mpz_) < 0 ? 0xFFFFFFFFFFFFFFFFULL : 1ULL);
    for (mp_size_t i = 0; i < n; ++i) h = hashMix(h, mpz_getlimbn(&mpz_, i));
    return hashMix(h, static_cast<std::uint64_t>(n));
  }

  friend std::ostream& operator<<(std::ostream& os, const Integer& x) { return detail::streamText(os, x.toString()); }

 private:
  // 16 bytes in either form. Big: an initialised mpz_t, whose limb pointer
  // GMP never leaves null (an mpz_init points it at a shared dummy limb).
  // Small: the value in the first 8 bytes and a null limb pointer.
  __mpz_struct mpz_;

  bool big() const noexcept { return mpz_._mp_d != nullptr; }
  std::int64_t small() const noexcept {
    std::int64_t v;
    std::memcpy(&v, static_cast<const void*>(&mpz_), sizeof v);
    return v;
  }
  void setSmall(std::int64_t v) noexcept {
    std::memcpy(static_cast<void*>(&mpz_), &v, sizeof v);
    mpz_._mp_d = nullptr;
  }

  [[noreturn]] SUITE_VISIBLE static void divideByZero();
  [[noreturn]] SUITE_VISIBLE static void tooLarge();
  // The parts of the operations above that leave the inline range, compiled
  // once in platform/exported/integer.cpp.
  SUITE_VISIBLE static Integer multiplyBig(const Integer& a, const Integer& b);
  SUITE_VISIBLE static std::pair<Integer, Integer> quotRemOf(const Integer& a, const Integer& b);
  SUITE_VISIBLE static std::pair<Integer, Integer> divModOf(const Integer& a, const Integer& b);
  SUITE_VISIBLE static Integer power(const Integer& base, std::uint64_t e);
  SUITE_VISIBLE static Integer gcdOf(const Integer& a, const Integer& b);
  SUITE_VISIBLE static Integer lcmOf(const Integer& a, const Integer& b);

  void release() noexcept {
    if (big()) {
      mpz_clear(&mpz_);
      setSmall(0);
    }
  }

  std::uint64_t magnitude64() const noexcept {
    return small() < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(small())
                      : static_cast<std::uint64_t>(small());
  }

  // Back to the inline form when the value fits.
  void normalize() noexcept {
    if (big() && mpz_fits_slong_p(&mpz_)) {
      const long v = mpz_get_si(&mpz_);
      mpz_clear(&mpz_);
      setSmall(v);
    }
  }

  void negateInPlace() {
    if (!big()) {
      if (small() != INT64_MIN) {
        setSmall(-small());
        return;
      }
      mpz_init_set_si(&mpz_, INT64_MIN);
    }
    mpz_neg(&mpz_, &mpz_);
    normalize();
  }

  SUITE_VISIBLE static Integer fromInt128(detail::Int128 v);

  template <class Op>
  static Integer binary(const Integer& a, const Integer& b, Op op) {
    return a.withMpz([&](mpz_srcptr x) {
      return b.withMpz([&](mpz_srcptr y) {
        detail::MpzTemp t;
        op(t.get(), x, y);
        return fromMpz(t.get());
      });
    });
  }

  template <class Op>
  static std::pair<Integer, Integer> division(const Integer& a, const Integer& b, Op op) {
    return a.withMpz([&](mpz_srcptr x) {
      return b.withMpz([&](mpz_srcptr y) {
        detail::MpzTemp q, r;
        op(q.get(), r.get(), x, y);
        return std::pair<Integer, Integer>(fromMpz(q.get()), fromMpz(r.get()));
      });
    });
  }

  template <class F>
  SUITE_VISIBLE F toFloating() const;  // the big form; for double and float
};

static_assert(sizeof(Integer) == 16, "an Integer is one mpz_t's size in either form");

template <>
struct Hash<Integer> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Integer& x) noexcept {
    return x.hashWithSalt(salt);
  }
};

// Decimal digits; a negative value is parenthesised above precedence 6.
template <>
struct Show<Integer> {
  static void showsPrec(int prec, const Integer& x, std::string& out) {
    showParen(prec > 6 && x.isNegative(), out, [&] { x.appendTo(out); });
  }
};

}  // namespace platform
