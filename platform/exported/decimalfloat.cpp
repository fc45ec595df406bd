// The nearest double or float to w × 10^q (platform/detail/decimalfloat.hpp),
// and Decimal's conversions to them (platform/numeric/decimal.hpp), which
// take that step in line.

#include <platform/detail/decimalfloat.hpp>
#include <platform/numeric/decimal.hpp>

#include "bigconst.hpp"
#include "floatlayout.hpp"

#include <bit>
#include <cstddef>
#include <limits>

namespace platform::detail {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int minQ = -342;  // below: under half the least subnormal, whatever the 64-bit digits
constexpr int maxQ = 308;   // above: beyond the largest double, whatever the digits
constexpr int exactQ = 55;  // 5^q < 2^128 up to here, so those entries are exact
constexpr int lastShortExactQ = 27;  // 5^q < 2^64 up to here: no low word

// floor(log2(5^q)) for minQ <= q <= maxQ (checked against the table below).
constexpr std::int64_t log2Pow5(std::int64_t q) { return (q * 9972605231LL) >> 32; }

// A power of five as its leading 128 bits, the top bit set.
struct Power {
  std::uint64_t hi, lo;
};

using bigconst::Big;

struct Table {
  Power p[maxQ - minQ + 1] = {};
  std::int64_t log2[maxQ - minQ + 1] = {};  // floor(log2(5^q)), exact
};

constexpr Table makeTable() {
  Table t;
  // 5^q for q >= 0, its top 128 bits (truncated beyond exactQ).
  Big x;
  x.d[0] = 1;
  for (int q = 0; q <= maxQ; ++q) {
    const int n = x.bitLength();
    t.p[q - minQ] = {x.word(n - 64), x.word(n - 128)};
    t.log2[q - minQ] = n - 1;
    x.times5();
  }
  // 5^q for q < 0 from floor(2^1023 / 5^-q): its top 128 bits are the
  // truncated 128-bit 5^q, and 2^(n-1) <= 2^1023 / 5^-q < 2^n.
  Big y;
  y.d[Big::limbs - 1] = 0x80000000U;
  for (int q = -1; q >= minQ; --q) {
    y.over5();
    const int n = y.bitLength();
    t.p[q - minQ] = {y.word(n - 64), y.word(n - 128)};
    t.log2[q - minQ] = n - 1 - 1023;
  }
  return t;
}

constexpr Table table = makeTable();

constexpr bool log2Matches() {
  for (int q = minQ; q <= maxQ; ++q)
    if (log2Pow5(q) != table.log2[q - minQ] || (table.p[q - minQ].hi >> 63) != 1) return false;
  return true;
}
static_assert(log2Matches());
static_assert(table.p[1 - minQ].hi == 0xA000000000000000ULL && table.p[1 - minQ].lo == 0);
static_assert(table.p[lastShortExactQ - minQ].lo == 0 && table.p[lastShortExactQ + 1 - minQ].lo != 0);
static_assert(table.p[-1 - minQ].hi == 0xCCCCCCCCCCCCCCCCULL && table.p[-1 - minQ].lo == 0xCCCCCCCCCCCCCCCCULL);

// 5^0 .. 5^27, every power of five below 2^64.
constexpr auto smallPow5 = [] {
  struct {
    std::uint64_t v[28];
  } t{};
  t.v[0] = 1;
  for (int i = 1; i < 28; ++i) t.v[i] = t.v[i - 1] * 5;
  return t;
}();

// F's bits for the significand m (its hidden bit included, or one past it
// after a carry) whose unit is bit k of P, P's value being P × 2^e; an
// infinity from the largest finite value up.
template <class F>
F assemble(std::int64_t k, std::int64_t e, std::uint64_t m) noexcept {
  using L = FloatLayout<F>;
  // The exponent field counts from the least subnormal's unit; a carry out
  // of the significand moves into it.
  const std::uint64_t bits = (static_cast<std::uint64_t>(k + e - L::minUnit) << (L::precision - 1)) + m;
  if (bits >= L::infinity) return std::numeric_limits<F>::infinity();
  return std::bit_cast<F>(static_cast<typename L::Bits>(bits));
}

// The result's unit as a bit of P (see nearestFull), for P's top word p2
// and P's value P × 2^e: `precision` bits below the top, or the least
// subnormal's.
template <class F>
std::int64_t unitBit(std::uint64_t p2, std::int64_t e) noexcept {
  using L = FloatLayout<F>;
  const std::int64_t k = 190 + static_cast<std::int64_t>(p2 >> 63) - (L::precision - 1);
  return k < L::minUnit - e ? L::minUnit - e : k;
}

// The nearest F to w × 10^q × 2^twos from the whole 192-bit product.
template <class F>
[[gnu::noinline]] bool nearestFull(std::uint64_t w, std::int64_t q, std::int64_t twos, F& out) noexcept {
  if (w == 0 || q < minQ) {
    out = F(0);
    return true;
  }
  if (q > maxQ) {
    out = std::numeric_limits<F>::infinity();
    return true;
  }
  // With a truncated entry the error can reach the rounding bit only when
  // the exact value is a multiple of the unit or of half the unit, or
  // within w of one: for q < 0 the value is then 5^-q | w exactly (a
  // fraction with the odd factor 5^-q lies further off), and it is
  // w / 5^-q × 2^q, which the exact entry of 5^0 gives.
  const auto undecided = [&] {
    if (q < 0 && q >= -27 && w % smallPow5.v[-q] == 0) return nearestFull(w / smallPow5.v[-q], 0, twos + q, out);
    return false;
  };
  const Power& pw = table.p[q - minQ];
  const int s = std::countl_zero(w);
  const std::uint64_t ws = w << s;
  // P = ws × (hi, lo) in three words p2 p1 p0, in [2^190, 2^192). The exact
  // value is P × 2^e; with a truncated entry it lies in (P, P + ws).
  const Wide a = static_cast<Wide>(ws) * pw.hi;
  const Wide c = static_cast<Wide>(ws) * pw.lo;
  const std::uint64_t p0 = static_cast<std::uint64_t>(c);
  const Wide mid = static_cast<Wide>(static_cast<std::uint64_t>(a)) + (c >> 64);
  const std::uint64_t p1 = static_cast<std::uint64_t>(mid);
  const std::uint64_t p2 = static_cast<std::uint64_t>(a >> 64) + static_cast<std::uint64_t>(mid >> 64);
  const std::int64_t e = log2Pow5(q) - 127 + q - s + twos;
  // The result's unit is bit k of P.
  const std::int64_t k = unitBit<F>(p2, e);
  const bool exact = q >= 0 && q <= exactQ;
  const std::uint64_t all = ~std::uint64_t{0};
  // The error, below ws, carries into bit k - 1 only when every bit of P
  // from bit 64 up to it is set and p0 + ws reaches 2^64.
  const bool carryOut = !exact && p1 == all && p0 >= 0 - ws;
  if (k > 192) {
    // Below half the least subnormal (bit 191 of P is at most 2^(k-2)).
    if (k == 193 && carryOut && p2 == all) return undecided();
    out = F(0);
    return true;
  }
  const int r = static_cast<int>(k) - 129;  // the rounding bit, in p2 (9 <= r <= 63)
  const std::uint64_t below = (std::uint64_t{1} << r) - 1;
  if (carryOut && (p2 & below) == below) return undecided();
  std::uint64_t m = k == 192 ? 0 : p2 >> (k - 128);
  const bool half = ((p2 >> r) & 1U) != 0;
  // A truncated entry leaves the exact value above P: never a tie.
  const bool sticky = !exact || (p2 & below) != 0 || p1 != 0 || p0 != 0;
  m += static_cast<std::uint64_t>(half & (sticky | ((m & 1U) != 0)));
  out = assemble<F>(k, e, m);
  return true;
}

// The same, first from the high product alone, ws × hi = (a_hi, a_lo):
// ws × lo adds less than 2^64 to it, so it changes a_hi only by a carry,
// which reaches the rounding bit (or the top bit, and with it k) only when
// every bit of a_hi below the rounding bit is set. Otherwise the
// significand and the rounding bit are a_hi's; with a truncated entry the
// value is never a tie (and the error cannot reach the rounding bit: after
// a carry into a_hi, p1 is below 2^64 - 1), and an exact entry of 5^0 ..
// 5^27 has no low word. False for the rest, which take the whole product
// (nearestFull): a zero or out-of-range input, the exact entries with a low
// word (5^28 .. 5^55), a subnormal result and those rare values. (In line
// in its callers, whose slow paths are calls at their ends: no frame.)
template <class F>
bool nearestByHigh(std::uint64_t w, std::int64_t q, F& out) noexcept {
  using L = FloatLayout<F>;
  // (The differences taken unsigned: q may be any 64-bit exponent.)
  const auto from = [q](std::int64_t low) { return static_cast<std::uint64_t>(q) - static_cast<std::uint64_t>(low); };
  if (w == 0 || from(minQ) > static_cast<std::uint64_t>(maxQ - minQ) ||
      from(lastShortExactQ + 1) <= static_cast<std::uint64_t>(exactQ - lastShortExactQ - 1))
    return false;
  const int s = std::countl_zero(w);
  const Wide a = static_cast<Wide>(w << s) * table.p[q - minQ].hi;
  const std::uint64_t ah = static_cast<std::uint64_t>(a >> 64);
  const int top = static_cast<int>(ah >> 63);
  // The result's unit is bit k = 190 - (precision - 1) + top of P, the
  // rounding bit r = k - 129 of a_hi; the exponent field counts from the
  // least subnormal's unit (P × 2^e, e = log2(5^q) - 127 + q - s), and a
  // subnormal's unit lies higher.
  const int r = 190 - (L::precision - 1) - 129 + top;
  const std::int64_t field = log2Pow5(q) + q - s + (190 - (L::precision - 1) - 127 - L::minUnit) + top;
  const std::uint64_t below = (std::uint64_t{1} << r) - 1;
  if (field < 0 || (ah & below) == below) return false;
  std::uint64_t m = ah >> (r + 1);
  const std::uint64_t half = (ah >> r) & 1U;
  const bool sticky = static_cast<std::uint64_t>(q) > lastShortExactQ || ((ah & below) | static_cast<std::uint64_t>(a)) != 0;
  m += half & (static_cast<std::uint64_t>(sticky) | m);
  // A carry out of the significand moves into the exponent field.
  const std::uint64_t bits = (static_cast<std::uint64_t>(field) << (L::precision - 1)) + m;
  out = bits >= L::infinity ? std::numeric_limits<F>::infinity()
                            : std::bit_cast<F>(static_cast<typename L::Bits>(bits));
  return true;
}

}  // namespace

bool nearestDouble(std::uint64_t w, std::int64_t q, double& out) noexcept {
  return nearestByHigh(w, q, out) || nearestFull(w, q, 0, out);
}
bool nearestFloat(std::uint64_t w, std::int64_t q, float& out) noexcept {
  return nearestByHigh(w, q, out) || nearestFull(w, q, 0, out);
}

}  // namespace platform::detail

namespace platform {

namespace {

// The nearest F to d: for a coefficient within 64 bits the whole 128-bit
// product, then (or for a larger one) the exact quotient; both powers are
// bounded by the range checks and the coefficient's size. Out of line: the
// common numbers take none of its frame.
template <class F>
[[gnu::noinline]] F slowFloating(const Integer& c, std::int64_t exp, std::uint64_t magnitudeOfExp) {
  using L = std::numeric_limits<F>;
  const bool neg = c.isNegative();
  if (c.isSmall()) {
    const std::int64_t v = *c.to<std::int64_t>();
    const std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    F r;
    if (detail::nearestFull(mag, exp, 0, r)) return neg ? -r : r;
  }
  const std::uint64_t digits = c.decimalDigits();
  // 10^(m-1) <= |value| < 10^m.
  const detail::Int128 m = static_cast<detail::Int128>(exp) + static_cast<detail::Int128>(digits);
  if (m - 1 > L::max_exponent10) return neg ? -L::infinity() : L::infinity();
  // Below 10^(min_exponent10 - digits10 - 3) lies under half the least subnormal.
  if (m < L::min_exponent10 - L::max_digits10 - 2) return neg ? F(-0.0) : F(0.0);
  const Integer mag = abs(c);
  Integer num = exp >= 0 ? mag * Integer::pow10(static_cast<std::uint64_t>(exp)) : mag;
  Integer den = exp >= 0 ? Integer(1) : Integer::pow10(magnitudeOfExp);
  return num.withMpz([&](mpz_srcptr n) {
    return den.withMpz([&](mpz_srcptr d) { return detail::quotientToFloating<F>(neg, n, d); });
  });
}

}  // namespace

template <class F>
F Decimal::toFloating() const {
  // A coefficient within 64 bits goes straight to the nearest-value step,
  // in line here (the short exact cases first, then the high product); the
  // rest take slowFloating.
  if (coeff_.isSmall()) {
    const std::int64_t c = *coeff_.to<std::int64_t>();
    if (c == 0) return F(0);
    const std::uint64_t mag = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    F r;
    if (detail::nearestShort(mag, exp_, r) || detail::nearestByHigh(mag, exp_, r)) return c < 0 ? -r : r;
  }
  return slowFloating<F>(coeff_, exp_, magnitude(exp_));
}

double Decimal::toDouble() const { return toFloating<double>(); }
float Decimal::toFloat() const { return toFloating<float>(); }

}  // namespace platform
