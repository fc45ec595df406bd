#pragma once
// The shortest float writer's tables (a part of floatfmt.cpp, included
// there alone): 10^e to 128 bits from above for -292 <= e <= 324, the
// logarithms that give a value's k (each checked here against the exact
// table), each biased exponent's row of the table and its beta for the
// usual step (ExpRows), and the float step's constants by exponent
// (FloatSteps). All are made at compile time; only the entries the steps
// read reach the program.

#include "../bigconst.hpp"
#include "../floatlayout.hpp"

#include <platform/core/inline.hpp>

#include <cstdint>

namespace platform {
namespace {

__extension__ typedef unsigned __int128 Wide;

using DoubleLayout = detail::FloatLayout<double>;
using SingleLayout = detail::FloatLayout<float>;

// ---- 10^e to 128 bits, for -292 <= e <= 324 --------------------------------------
// 10^e = β × 2^r with 2^127 <= β < 2^128; the table holds G = floor(β) + 1
// as hi × 2^64 + lo. A double's k lies in [-324, 292] (e = -k); a float's in
// [-45, 31]. The exact step takes its 126-bit form, floor(β / 4) + 1, made
// from G (floor(β / 4) = floor(floor(β) / 4)).

constexpr int kMinE = -292;
constexpr int kMaxE = 324;

struct G {
  std::uint64_t hi, lo;
};

using detail::bigconst::Big;

struct GTable {
  G g[kMaxE - kMinE + 1] = {};
  int log2[kMaxE - kMinE + 1] = {};  // floor(log2(10^e)), exact
};

// floor(β) + 1 from x, whose leading 128 bits are floor(β) (10^e = 5^e × 2^e,
// so β is 5^e's leading bits: 5^e itself for e >= 0, floor(2^1023 / 5^-e)
// for e < 0, whose floor keeps the leading bits exact).
constexpr G leading128PlusOne(const Big& x) {
  const int n = x.bitLength();
  std::uint64_t hi = x.word(n - 64);
  const std::uint64_t lo = x.word(n - 128) + 1;
  if (lo == 0) ++hi;
  return {hi, lo};
}

constexpr GTable makeTable() {
  GTable t;
  Big x;
  x.d[0] = 1;
  for (int e = 0; e <= kMaxE; ++e) {
    t.g[e - kMinE] = leading128PlusOne(x);
    t.log2[e - kMinE] = e + x.bitLength() - 1;
    x.times5();
  }
  Big y;
  y.d[Big::limbs - 1] = 0x80000000U;  // 2^1023
  for (int e = -1; e >= kMinE; --e) {
    y.over5();
    t.g[e - kMinE] = leading128PlusOne(y);
    t.log2[e - kMinE] = e + y.bitLength() - 1 - 1023;
  }
  return t;
}

// floor(log10(2^q)), floor(log10(3/4 × 2^q)), floor(log2(10^e)) over the
// ranges used (checked below against the exact table).
constexpr int flog10pow2(int q) { return static_cast<int>((q * 661971961083LL) >> 41); }
constexpr int flog10threeQuartersPow2(int q) { return static_cast<int>((q * 661971961083LL - 274743187321LL) >> 41); }
constexpr int flog2pow10(int e) { return static_cast<int>((e * 913124641741LL) >> 38); }

// For each biased exponent of a normal double (float), the table row of
// its k and beta (see below) as row << 2 | beta: two loads in place of the
// logarithms' arithmetic.
template <int Bias, int Count>
struct ExpRows {
  std::uint16_t r[Count] = {};
};
template <int Bias, int Count>
constexpr ExpRows<Bias, Count> makeExpRows() {
  ExpRows<Bias, Count> t;
  for (int bq = 1; bq < Count; ++bq) {
    const int q = bq - Bias;
    const int k = flog10pow2(q);
    t.r[bq] = static_cast<std::uint16_t>((-k - kMinE) << 2 | (q + flog2pow10(-k)));
  }
  return t;
}

// Worked out once; only its entries reach the program (the logarithms are
// for the checks below).
constexpr GTable fullTable = makeTable();

struct PowTable {
  G g[kMaxE - kMinE + 1] = {};
};
constexpr PowTable entriesOf(const GTable& t) {
  PowTable p;
  for (int i = 0; i <= kMaxE - kMinE; ++i) p.g[i] = t.g[i];
  return p;
}

// The steps' tables in one object, reached from one address.
struct UsualTables {
  PowTable pow;
  ExpRows<DoubleLayout::bias, DoubleLayout::expMask> doubleRows;
  ExpRows<SingleLayout::bias, SingleLayout::expMask> floatRows;
};
constexpr UsualTables usualTables = {entriesOf(fullTable),
                                     makeExpRows<DoubleLayout::bias, DoubleLayout::expMask>(),
                                     makeExpRows<SingleLayout::bias, SingleLayout::expMask>()};
constexpr const PowTable& table = usualTables.pow;
constexpr const auto& doubleRows = usualTables.doubleRows;
constexpr const auto& floatRows = usualTables.floatRows;

// The exact step's 126-bit form of an entry, as two 63-bit halves.
struct G126 {
  std::uint64_t g1, g0;
};
SUITE_INLINE inline G126 g126(const G& g) noexcept {
  const Wide f = ((Wide{g.hi} << 64) | g.lo) - 1;
  const Wide h = (f >> 2) + 1;
  constexpr std::uint64_t mask63 = (std::uint64_t{1} << 63) - 1;
  return {static_cast<std::uint64_t>(h >> 63), static_cast<std::uint64_t>(h) & mask63};
}

constexpr bool logsMatch() {
  for (int e = kMinE; e <= kMaxE; ++e)
    if (flog2pow10(e) != fullTable.log2[e - kMinE] || (table.g[e - kMinE].hi >> 63) != 1) return false;
  // k = floor(log10(2^q)) iff 10^k <= 2^q < 10^(k+1); log2(10^j) is not an
  // integer for j != 0, so 10^j <= 2^q iff floor(log2(10^j)) < q.
  for (int q = -1074; q <= 971; ++q) {
    const int k = flog10pow2(q);
    const bool low = k == 0 ? q >= 0 : flog2pow10(k) < q;
    const bool high = k + 1 == 0 ? q < 0 : q <= flog2pow10(k + 1);
    if (!low || !high) return false;
  }
  return true;
}
static_assert(logsMatch());
static_assert(table.g[0 - kMinE].hi == (std::uint64_t{1} << 63) && table.g[0 - kMinE].lo == 1);

// beta = q + floor(log2(10^-k)) is 0..3: 2^q × 10^-k = 2^beta × [1, 2).
constexpr bool betasFit() {
  for (int bq = 1; bq < static_cast<int>(DoubleLayout::expMask); ++bq) {
    const int q = bq - DoubleLayout::bias, k = flog10pow2(q), beta = q + flog2pow10(-k);
    if (beta < 0 || beta > 3 || -k - kMinE < 0 || -k - kMinE > kMaxE - kMinE) return false;
  }
  return true;
}
static_assert(betasFit());

// The float step's constants by biased exponent, in one object (one base
// address, each array reached by its offset): g, the top half of G plus one
// (so from above: within 2^28 units of 2^-64 of x × 10^-k); the half width
// h = g >> (32 - beta), at 32 fraction bits, less the tests' band of 4
// units; the shift that puts c × 2^(beta + 1) 32 bits higher, so that the
// product's top word is v = x × 10^-k at 32 fraction bits; and k. Exponents
// 0 and 255 (subnormals, the infinities and NaN) have g = 0 and a half
// width of 0, whose ends are whole numbers: the step's first test sends them to the exact step,
// with no test of the exponent of their own.
struct FloatSteps {
  std::uint64_t g[256] = {};
  std::uint64_t hLessBand[256] = {};
  std::uint8_t shift[256] = {};
  std::int8_t k[256] = {};
};
constexpr FloatSteps makeFloatSteps() {
  FloatSteps t;
  constexpr int top = SingleLayout::expMask;
  t.hLessBand[0] = t.hLessBand[top] = std::uint64_t{0} - 4;
  for (int bq = 1; bq < top; ++bq) {
    const unsigned row = floatRows.r[bq];
    const unsigned beta = row & 3;
    t.g[bq] = table.g[row >> 2].hi + 1;
    t.hLessBand[bq] = (t.g[bq] >> (32 - beta)) - 4;
    t.shift[bq] = static_cast<std::uint8_t>(beta + 33);
    t.k[bq] = static_cast<std::int8_t>(-static_cast<int>(row >> 2) - kMinE);
  }
  return t;
}
constexpr FloatSteps floatSteps = makeFloatSteps();

}  // namespace
}  // namespace platform
