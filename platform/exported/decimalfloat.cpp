// The nearest double or float to w × 10^q (platform/detail/decimalfloat.hpp).

#include <platform/detail/decimalfloat.hpp>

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

// The nearest F to w × 10^q × 2^twos.
template <class F>
bool nearest(std::uint64_t w, std::int64_t q, std::int64_t twos, F& out) noexcept {
  using L = FloatLayout<F>;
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
    if (q < 0 && q >= -27 && w % smallPow5.v[-q] == 0) return nearest(w / smallPow5.v[-q], 0, twos + q, out);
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
  const int top = 190 + static_cast<int>(p2 >> 63);
  // The result's unit is bit k of P: `precision` bits below the top, or the
  // least subnormal's.
  std::int64_t k = top - (L::precision - 1);
  if (k < L::minUnit - e) k = L::minUnit - e;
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
  // The exponent field counts from the least subnormal's unit; a carry out
  // of the significand moves into it.
  const std::uint64_t bits = (static_cast<std::uint64_t>(k + e - L::minUnit) << (L::precision - 1)) + m;
  if (bits >= L::infinity) {
    out = std::numeric_limits<F>::infinity();
    return true;
  }
  out = std::bit_cast<F>(static_cast<typename L::Bits>(bits));
  return true;
}

}  // namespace

bool nearestDouble(std::uint64_t w, std::int64_t q, double& out) noexcept { return nearest(w, q, 0, out); }
bool nearestFloat(std::uint64_t w, std::int64_t q, float& out) noexcept { return nearest(w, q, 0, out); }

}  // namespace platform::detail
