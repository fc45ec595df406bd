// Shortest round-trip formatting of float and double
// (platform/numeric/floatfmt.hpp). Every library carries this code and
// exports it; the libraries' own code calls the hidden aliases in
// platform::detail, which bind inside the library.
//
// The digits of a finite non-zero x = c × 2^q are the shortest decimal in
// x's rounding interval (the reals that read back as x), the closest to x
// among those, a tie to an even last digit. A short exact decimal has its
// own digits (exactDecimal); every other x takes one step after the
// Schubfach method: with k = floor(log10(2^q)) (floor(log10(3/4 × 2^q)) for
// the lowest significand of a binade, whose interval is narrower below),
// the interval scaled by 10^-k is between one and ten units wide. So it holds
// at most one multiple of ten, which, when it is there, is the one shorter
// candidate; otherwise the answer is floor(x × 10^-k) or the next integer,
// whichever of them lies in the interval, the closer one if both do. The
// usual step (Width<F>::fast) reads the ends from one product of c and
// 10^-k and decides unless an end lies within its few units of error of a
// whole number; the exact step (shortest<F>) computes
// the scaled ends and x (each × 4) rounded to odd from a 126-bit
// approximation of 10^-k, which the method shows to decide every
// comparison exactly. The digits are then made in whole words (sixteen at a
// time for a double, eight for a float) and laid out in the printed style.

#include <platform/numeric/floatfmt.hpp>
#include <platform/core/inline.hpp>

#include "bigconst.hpp"

#include <platform/detail/digits.hpp>
#include <platform/detail/simd.hpp>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>


namespace platform {

namespace {

__extension__ typedef unsigned __int128 Wide;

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
  ExpRows<1075, 2047> doubleRows;
  ExpRows<150, 255> floatRows;
};
constexpr UsualTables usualTables = {entriesOf(fullTable), makeExpRows<1075, 2047>(), makeExpRows<150, 255>()};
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

// x × cp rounded to odd at the scale of the result (see the top of the
// file): the bits of g × cp from 2^127 up, with a one put in the last place
// when the bits below (from 2^64) are not all zero.
SUITE_INLINE inline std::uint64_t roundToOdd(const G126& g, std::uint64_t cp) noexcept {
  const auto x1 = static_cast<std::uint64_t>((Wide{g.g0} * cp) >> 64);
  const Wide y = Wide{g.g1} * cp;
  const std::uint64_t z = (static_cast<std::uint64_t>(y) >> 1) + x1;
  const std::uint64_t vbp = static_cast<std::uint64_t>(y >> 64) + (z >> 63);
  constexpr std::uint64_t mask63 = (std::uint64_t{1} << 63) - 1;
  return vbp | (((z & mask63) + mask63) >> 63);
}

// The float form: g a 63-bit approximation from above of 10^-k, the result
// the bits of g × cp from 2^95 up, rounded to odd.
SUITE_INLINE inline std::uint32_t roundToOdd32(std::uint64_t g, std::uint64_t cp) noexcept {
  const auto x1 = static_cast<std::uint64_t>((Wide{g} * cp) >> 64);
  constexpr std::uint64_t mask32 = (std::uint64_t{1} << 32) - 1;
  return static_cast<std::uint32_t>((x1 >> 31) | (((x1 & mask32) + mask32) >> 32));
}

// |x| = d × 10^k, d the shortest digits (possibly with trailing zeros).
struct Decimal10 {
  std::uint64_t d;
  int k;
};

// The choice among the candidates, the same for both types: vb, vbl and
// vbr are 4x, 4 × the interval's low end and 4 × its high end at 10^-k
// (rounded to odd); `open` is 1 when the ends are outside the interval.
template <class U>
SUITE_INLINE inline Decimal10 choose(U vb, U vbl, U vbr, U open, int k) noexcept {
  const U s = vb >> 2;
  if (s >= 10) {
    // The one multiple of ten that may lie inside: shorter than s.
    const U sp10 = s / 10 * 10;
    const U tp10 = sp10 + 10;
    const bool upin = vbl + open <= sp10 << 2;
    const bool wpin = (tp10 << 2) + open <= vbr;
    if (upin != wpin) return {upin ? sp10 : tp10, k};
  }
  const U t = s + 1;
  const bool uin = vbl + open <= s << 2;
  const bool win = (t << 2) + open <= vbr;
  if (uin != win) return {uin ? s : t, k};
  // Both inside: the closer to x, a tie to the even one.
  const U mid = (s + t) << 1;
  return {vb < mid || (vb == mid && (s & 1) == 0) ? s : t, k};
}

// ---- the usual step: one product ------------------------------------------------
// For a normal x whose significand is not a binade's lowest, the same choice
// from v = x × 10^-k alone, as a fixed-point number (64 fraction bits for a
// double, 32 for a float), and the interval's half width h in the same
// units: its ends are v - h and v + h, the integers inside from
// floor(v - h) + 1 to floor(v + h). Both products are within a few units
// (below 16 for a double, 4 units of 2^-32 for a float: the width's band) of
// the exact values, so when neither end's fraction is that close to a whole
// number, those floors are the exact ends' and no end is a whole number,
// whether the ends are in or out; the same for the tie of the two nearest,
// v's fraction against a half. Otherwise (a few values in 2^50 by chance;
// exact ends and halves land there) the caller takes the exact step. The
// interval is one to ten units wide: the one multiple of ten inside if there
// is one, else floor(v) or the next integer, whichever is inside, the nearer
// one (a tie to the even one) when both are.
//
// The choice from the parts of the ends and of v, which each width's
// product gives in its own words: lf and uf the ends' fractions moved up by
// the band (each end is that close to a whole number when so moved it is at
// most 2 × band), lo = floor(v - h) + 1, hi = floor(v + h), s = floor(v) and
// a its fraction.
template <class U, class L, class S>
SUITE_INLINE inline bool chooseFast(U lf, U uf, L lo, L hi, S s, U a, U band, int k,
                                              Decimal10& out) noexcept {
  if ((lf < uf ? lf : uf) <= 2 * band) return false;
  const L t10 = hi / 10 * 10;
  if (t10 >= lo) {
    out = {t10, k};
    return true;
  }
  if (s < lo || s + 1 > hi) {
    out = {s < lo ? s + 1U : s, k};
    return true;
  }
  constexpr U half = U{1} << (8 * sizeof(U) - 1);
  if (a - half + band <= 2 * band) return false;
  out = {a < half ? s : s + 1U, k};
  return true;
}

// beta = q + floor(log2(10^-k)) is 0..3: 2^q × 10^-k = 2^beta × [1, 2).
constexpr bool betasFit() {
  for (int bq = 1; bq < 2047; ++bq) {
    const int q = bq - 1075, k = flog10pow2(q), beta = q + flog2pow10(-k);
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
  t.hLessBand[0] = t.hLessBand[255] = std::uint64_t{0} - 4;
  for (int bq = 1; bq < 255; ++bq) {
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

// ---- the two widths --------------------------------------------------------------
// What the one algorithm needs of each type: its bit layout; the exact
// step's scale of 10^-k and its products (the scaled values × 4 rounded to
// odd, in the candidates' word); the usual step's product, into the parts
// chooseFast takes; the filled digits' places and the steps of ten the
// usual step's digits may be short of them; the range of the scientific
// exponent.
template <class F>
struct Width;

template <>
struct Width<double> {
  using Bits = std::uint64_t;
  static constexpr int mantBits = 52;
  static constexpr unsigned expMask = 0x7FF;
  static constexpr int bias = 1075;  // x = c × 2^(biased exponent - bias)
  static constexpr int places = 17;  // d × 10^-16 in [1, 10)
  static constexpr int fillSteps = 1;  // 2^52 - 1 <= the usual step's d < 10^17
  static constexpr int minSci = -324, maxSci = 308;
  // exactDecimal's bound, 10^Dig (the digits every such decimal keeps
  // through the type), and the zero bits at the bottom of the significand
  // that every such decimal has (its odd part m × 5^k below 10^15 has at
  // most 50 bits).
  static constexpr std::uint64_t shortLimit = 1000000000000000ULL;
  static constexpr Bits shortLowBits = 7;
  // The usual road in line in the entry costs the short road's registers:
  // out of line.
  static constexpr bool usualInLine = false;

  using Exact = std::uint64_t;
  using Scale = G126;
  static constexpr int exactShift = 2;  // the products' bits from 2^127 up
  SUITE_INLINE static Scale scale(const G& g) noexcept { return g126(g); }
  SUITE_INLINE static Exact scaled(const Scale& g, std::uint64_t cp) noexcept { return roundToOdd(g, cp); }

  // bits: a double whose significand is not a binade's lowest (the sign
  // ignored); the subnormals, the infinities and NaN go to the exact step.
  SUITE_INLINE static bool fast(Bits bits, Decimal10& out) noexcept {
    constexpr std::uint64_t hidden = std::uint64_t{1} << 52;
    const auto bq = static_cast<int>((bits >> 52) & 0x7FF);
    if (static_cast<unsigned>(bq - 1) >= 2046) return false;
    const std::uint64_t c = (bits & (hidden - 1)) | hidden;
    const unsigned row = doubleRows.r[bq];
    const unsigned beta = row & 3;
    const G& g = table.g[row >> 2];
    const int k = -static_cast<int>(row >> 2) - kMinE;
    // x × 10^-k × 2^64 = c × G × 2^(beta - 63); h × 2^64 = G × 2^(beta - 64).
    const std::uint64_t cp = c << (beta + 1);
    const Wide v = Wide{g.hi} * cp + ((Wide{g.lo} * cp) >> 64);
    // G's top half × 2^beta.
    if (beta > 3) __builtin_unreachable();
    const Wide h = Wide{g.hi} << beta;
    constexpr std::uint64_t band = 16;
    const Wide lw = v - h, uw = v + h;
    using U = std::uint64_t;
    return chooseFast<U, U, U>(static_cast<U>(lw) + band, static_cast<U>(uw) + band, static_cast<U>(lw >> 64) + 1,
                               static_cast<U>(uw >> 64), static_cast<U>(v >> 64), static_cast<U>(v), band, k, out);
  }
};

template <>
struct Width<float> {
  using Bits = std::uint32_t;
  static constexpr int mantBits = 23;
  static constexpr unsigned expMask = 0xFF;
  static constexpr int bias = 150;
  static constexpr int places = 9;     // d × 10^-8 in [1, 10)
  static constexpr int fillSteps = 2;  // 2^23 - 10 < the usual step's d < 2^24 × 10 + 10
  static constexpr int minSci = -45, maxSci = 38;
  static constexpr std::uint64_t shortLimit = 1000000ULL;  // m × 5^k below 10^6: at most 20 bits
  static constexpr Bits shortLowBits = 15;
  static constexpr bool usualInLine = true;

  using Exact = std::uint32_t;
  using Scale = std::uint64_t;          // a 63-bit approximation from above of 10^-k
  static constexpr int exactShift = 33;  // the products' bits from 2^95 up
  SUITE_INLINE static Scale scale(const G& g) noexcept { return g126(g).g1 + 1; }
  SUITE_INLINE static Exact scaled(Scale g, std::uint64_t cp) noexcept { return roundToOdd32(g, cp); }

  // From one 64 × 64-bit product: v = x × 10^-k and h within 3 units of
  // 2^-32. bits: a float whose significand is not a binade's lowest (any
  // exponent, the sign ignored).
  SUITE_INLINE static bool fast(Bits bits, Decimal10& out) noexcept {
    const unsigned bq = (bits >> 23) & 0xFF;
    const std::uint64_t c = (bits & 0x7FFFFFU) | 0x800000U;
    const auto v = static_cast<std::uint64_t>((Wide{floatSteps.g[bq]} * (c << floatSteps.shift[bq])) >> 64);
    // The ends moved up by the band, v - (h - band) and v + (h - band) +
    // 2 × band.
    constexpr std::uint32_t band = 4;
    const std::uint64_t hb = floatSteps.hLessBand[bq];
    const std::uint64_t lw = v - hb, uw = v + hb + 2 * band;
    const int k = floatSteps.k[bq];
    using U = std::uint32_t;
    return chooseFast<U, U, std::uint64_t>(static_cast<U>(lw), static_cast<U>(uw), static_cast<U>((lw >> 32) + 1),
                                           static_cast<U>(uw >> 32), v >> 32, static_cast<U>(v), band, k, out);
  }
};

template <class F>
using BitsOf = typename Width<F>::Bits;

// The shortest digits of a finite non-zero x, from its bits (the sign
// ignored): the exact step, for the values the usual step leaves.
template <class F>
SUITE_NOINLINE Decimal10 shortest(BitsOf<F> bits) noexcept {
  using W = Width<F>;
  constexpr BitsOf<F> hidden = BitsOf<F>{1} << W::mantBits;
  const BitsOf<F> t = bits & (hidden - 1);
  const auto bq = static_cast<int>((bits >> W::mantBits) & W::expMask);
  const std::uint64_t c = bq != 0 ? t | hidden : t;
  const int q = bq != 0 ? bq - W::bias : 1 - W::bias;
  const std::uint64_t cb = c << 2;
  // The interval is narrower below when c is a binade's lowest significand
  // (and the binade is not the lowest).
  const bool regular = t != 0 || bq <= 1;
  const std::uint64_t cbl = regular ? cb - 2 : cb - 1;
  const int k = regular ? flog10pow2(q) : flog10threeQuartersPow2(q);
  const int h = q + flog2pow10(-k) + W::exactShift;
  const typename W::Scale g = W::scale(table.g[-k - kMinE]);
  using U = typename W::Exact;
  return choose<U>(W::scaled(g, cb << h), W::scaled(g, cbl << h), W::scaled(g, (cb + 2) << h), static_cast<U>(c & 1),
                   k);
}

// The shortest digits of a finite non-zero x from its bits, by the usual
// step when it decides, else by the exact one.
template <class F>
SUITE_INLINE inline Decimal10 decimalOf(BitsOf<F> bits) noexcept {
  constexpr BitsOf<F> fraction = (BitsOf<F>{1} << Width<F>::mantBits) - 1;
  Decimal10 v;
  if ((bits & fraction) != 0 && Width<F>::fast(bits, v)) return v;
  return shortest<F>(bits);
}

// ---- the digits in a scratch row -------------------------------------------------
// A row of 48 bytes: '0' at 0, the digits of d < 10^17 right-aligned at
// [1, 18) (seventeen places, leading zeros included), '0' after. Then the
// significant digits run from `first` (>= 1, so the byte before them is a
// '0') for `count` bytes, and the digits d has number 18 - first.
struct Row {
  alignas(16) std::uint8_t b[48];
  int first;
  int count;
};



// The row of d: d < 10^17, or d < 10^9 when Small.
template <bool Small>
SUITE_INLINE inline void fillRow(Row& r, std::uint64_t d) noexcept {
  constexpr std::uint64_t e8 = 100000000ULL, e16 = e8 * e8;
  const std::uint64_t top = Small ? 0 : d / e16;
  const std::uint64_t rest = d - top * e16;
  const auto hi = static_cast<std::uint32_t>(rest / e8);
  const auto lo = static_cast<std::uint32_t>(rest - hi * e8);
  std::memset(r.b, '0', sizeof r.b);
  r.b[1] = static_cast<std::uint8_t>('0' + top);
  // Bit i: the digit at 1 + i is not zero.
  const std::uint32_t mask = (top != 0 ? 1U : 0U) | (detail::simd::digits16(hi, lo, r.b + 2) << 1);
  r.first = 1 + std::countr_zero(mask);
  r.count = 33 - std::countl_zero(mask) - r.first;
}

// ---- the printed form ------------------------------------------------------------
// From d with all its places filled (seventeen digits for a double, nine
// for a float: d × 10^-16 or × 10^-8 in [1, 10)) and the scientific
// exponent: the digits are made whole words at a time, their trailing
// zeros counted from the words, and each run of the printed form (the
// integer part, the fraction, the digits after the point) is stored whole.
// At p there is room for kShortestMax bytes; those past the end are left as
// they fall.

// "e", the sign and the digits of a scientific exponent in [Min, Max] as
// the bytes of a 64-bit word, as stored, with their count in the last byte:
// one load and one store.
template <int Min, int Max>
struct ExpWords {
  std::uint64_t w[Max - Min + 1] = {};

  SUITE_INLINE char* write(char* p, int sci) const noexcept {
    const std::uint64_t x = w[sci - Min];
    std::memcpy(p, &x, 8);
    return p + (std::endian::native == std::endian::little ? x >> 56 : x & 0xFF);
  }
};
template <int Min, int Max>
constexpr ExpWords<Min, Max> makeExpWords() {
  ExpWords<Min, Max> t;
  for (int sci = Min; sci <= Max; ++sci) {
    std::uint64_t bytes[8] = {};
    unsigned n = 0;
    bytes[n++] = 'e';
    if (sci < 0) bytes[n++] = '-';
    const int u = sci < 0 ? -sci : sci;
    if (u >= 100) bytes[n++] = static_cast<std::uint64_t>('0' + u / 100);
    if (u >= 10) bytes[n++] = static_cast<std::uint64_t>('0' + u / 10 % 10);
    bytes[n++] = static_cast<std::uint64_t>('0' + u % 10);
    bytes[7] = n;
    std::uint64_t w = 0;
    for (int i = 0; i < 8; ++i) w |= bytes[i] << (8 * (std::endian::native == std::endian::little ? i : 7 - i));
    t.w[sci - Min] = w;
  }
  return t;
}
template <class F>
constexpr auto expWords = makeExpWords<Width<F>::minSci, Width<F>::maxSci>();

constexpr std::uint64_t kPow10[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL,
                                    10000000000000000ULL,
                                    100000000000000000ULL};

// v.d (0 < v.d < 10^Places) times the power of ten that gives it Places
// digits, v.k lowered to match.
template <int Places>
SUITE_INLINE inline Decimal10 fillPlaces(Decimal10 v) noexcept {
  // floor(log10(2) × bit length) is the digit count or one less.
  const int bitLen = 64 - std::countl_zero(v.d);
  int digits = (bitLen * 1233) >> 12;
  digits += v.d >= kPow10[digits] ? 1 : 0;
  return {v.d * kPow10[Places - digits], v.k - (Places - digits)};
}

// The digits of a filled d, made whole words at a time: `first` the first;
// after() the count of those after it up to the last that is not zero,
// afterOne() the same but at least one; store(p, i) puts those after the
// first from the i-th (i <= 6) on at p, a whole block (a double's sixteen
// from the caller's row of 32 bytes on the stack, '0's past them; a
// float's eight from a word in a register, zero bytes past them, the row
// unused). The row is the caller's, not a member: an object holding it
// would keep the counts in memory too.
template <class F>
struct Tail;

template <>
struct Tail<double> {
  const std::uint8_t* b;
  std::uint32_t nonZero;  // bit i: digit 1 + i is not zero
  char first;

  SUITE_INLINE Tail(std::uint64_t d, std::uint8_t* row) noexcept : b(row) {
    constexpr std::uint32_t e8 = 100000000U;
    const auto upper = static_cast<std::uint32_t>(d / e8);  // nine digits
    const auto lo = static_cast<std::uint32_t>(d - std::uint64_t{upper} * e8);
    const std::uint32_t top = upper / e8;
    const std::uint32_t hi = upper - top * e8;
    std::memset(row + 16, '0', 16);
    nonZero = detail::simd::digits16(hi, lo, row);
    first = static_cast<char>('0' + top);
  }
  SUITE_INLINE unsigned after() const noexcept { return static_cast<unsigned>(std::bit_width(nonZero)); }
  SUITE_INLINE unsigned afterOne() const noexcept {
    return static_cast<unsigned>(std::bit_width(nonZero | 1));
  }
  SUITE_INLINE void store(char* p, unsigned from) const noexcept { std::memcpy(p, b + from, 16); }
};

template <>
struct Tail<float> {
  std::uint64_t raw;  // the eight digits after the first, as bytes 0..9
  std::uint64_t w;    // the same as ASCII
  char first;

  SUITE_INLINE Tail(std::uint64_t d, std::uint8_t*) noexcept {
    constexpr std::uint32_t e8 = 100000000U;
    const auto d32 = static_cast<std::uint32_t>(d);
    const std::uint32_t top = d32 / e8;
    raw = detail::digits::digitLanes8(d32 - top * e8);
    w = raw | 0x3030303030303030ULL;
    first = static_cast<char>('0' + top);
  }
  // The zero bytes at the top of the digits are the trailing zeros: the
  // place of the last digit that is not zero from the bit width (0 when all
  // are, by the bit or'ed in), plus one.
  SUITE_INLINE unsigned afterOne() const noexcept {
    return static_cast<unsigned>(std::bit_width(raw | 1) - 1) / 8 + 1;
  }
  SUITE_INLINE unsigned after() const noexcept { return raw != 0 ? afterOne() : 0; }
  SUITE_INLINE void store(char* p, unsigned from) const noexcept {
    detail::digits::store8(reinterpret_cast<std::uint8_t*>(p), w, from);
  }
};

// The printed form of a filled d (Width<F>::places digits) with the
// scientific exponent sci.
template <class F>
SUITE_INLINE inline char* layOut(char* p, std::uint64_t d, int sci) noexcept {
  alignas(16) std::uint8_t row[32];
  const Tail<F> t(d, row);
  if (static_cast<unsigned>(sci + 1) <= 7) {
    if (sci < 0) {
      std::memcpy(p, "0.", 2);
      p[2] = t.first;
      t.store(p + 3, 0);
      return p + 3 + t.after();
    }
    p[0] = t.first;
    t.store(p + 1, 0);
    p[1 + sci] = '.';
    t.store(p + 2 + sci, static_cast<unsigned>(sci));
    // The point and the digits, or sci + 1 before the point and a zero after.
    const int n = static_cast<int>(t.afterOne()) + 1;
    return p + 1 + (n > sci + 2 ? n : sci + 2);
  }
  p[0] = t.first;
  p[1] = '.';
  t.store(p + 2, 0);
  return expWords<F>.write(p + 2 + t.afterOne(), sci);
}

// The printed form of |x| = v.d × 10^v.k (any v.d below 10^Width<F>::places).
template <class F>
SUITE_NOINLINE char* layOutAny(char* p, Decimal10 v) noexcept {
  constexpr int places = Width<F>::places;
  v = fillPlaces<places>(v);
  return layOut<F>(p, v.d, v.k + places - 1);
}

// A finite non-zero x that is exactly a decimal of at most Dig significant
// digits (Dig: the digits every such decimal keeps through the type, 15 for
// double, 6 for float): those digits are the shortest that read back to x,
// since no other decimal of that many digits or fewer reads as x, so they
// need no search. Found from the binary form x = m × 2^-j (m odd): for
// j > 0 the decimal is m × 5^j × 10^-j, for j <= 0 the whole number x
// (trailing zeros left in). Both are x × 10^max(j, 0), made by one
// multiplication in the type itself: 10^j is exact there for the j a short
// decimal can have (at most 21 for a double, 8 for a float), and the
// product, a whole number, is exact when below 10^Dig (a bound the type
// holds exactly; a product at or above it rounds to no less). False for
// every other x: zero and the subnormals (j past the table), the infinities
// and NaN (no product below the bound).
template <class F>
struct ShortScales {
  static constexpr int whole = std::is_same_v<F, double> ? 49 : 19;  // the largest -j: m × 2^-j below 10^Dig
  static constexpr int most = std::is_same_v<F, double> ? 21 : 8;    // the largest j: 5^j below 10^Dig
  F pow[whole + most + 1] = {};  // by j + whole: 10^max(j, 0)
  std::uint8_t places[whole + most + 1] = {};  // max(j, 0)
  // The short road's point lane (placeShort): 16 - max(j, 0), but 0 for
  // fifteen places (whose form with no integer part takes seventeen bytes)
  // and below zero past them: the fixed form's test sends those to the
  // scientific layout.
  std::int8_t point[whole + most + 1] = {};
};
template <class F>
constexpr ShortScales<F> makeShortScales() {
  ShortScales<F> t;
  for (int i = 0; i <= t.whole + t.most; ++i) {
    const int j = i - t.whole;
    F p = 1;
    for (int n = 0; n < j; ++n) p *= 10;
    t.pow[i] = p;
    t.places[i] = static_cast<std::uint8_t>(j > 0 ? j : 0);
    t.point[i] = static_cast<std::int8_t>(j == 15 ? 0 : 16 - (j > 0 ? j : 0));
  }
  return t;
}
template <class F>
constexpr auto shortScales = makeShortScales<F>();

// top: bias + whole less x's biased exponent (wrapped below zero for the
// exponents above it, the infinities' and NaN's among them), or 255 where
// no short decimal has the exponent: past the table's end either way, so
// those leave before the product.
template <class F>
SUITE_INLINE inline bool exactDecimalFrom(F x, BitsOf<F> bits, unsigned top, Decimal10& v, unsigned& at) noexcept {
  using W = Width<F>;
  using S = ShortScales<F>;
  constexpr auto& t = shortScales<F>;
  // The significand's zero bits at the bottom (all of them for zero: 52 or 23).
  const auto tz = static_cast<unsigned>(std::countr_zero(static_cast<BitsOf<F>>(bits | BitsOf<F>{1} << W::mantBits)));
  const unsigned i = top - tz;  // j + whole
  if (i > static_cast<unsigned>(S::whole + S::most)) return false;
  const F y = std::fabs(x) * t.pow[i];
  if (y >= static_cast<F>(W::shortLimit)) return false;
  v = {static_cast<std::uint64_t>(static_cast<std::int64_t>(y)), -static_cast<int>(t.places[i])};
  at = i;
  return true;
}
template <class F>
SUITE_INLINE inline bool exactDecimal(F x, BitsOf<F> bits, Decimal10& v) noexcept {
  using W = Width<F>;
  const auto be = static_cast<unsigned>((bits >> W::mantBits) & W::expMask);
  unsigned at;
  return exactDecimalFrom<F>(x, bits, W::bias + ShortScales<F>::whole - be, v, at);
}

// The shortest digits of a finite non-zero x in r; returns the scientific
// exponent (x = D[0].D[1..] × 10^sci).
template <class F>
SUITE_INLINE inline int digitsOf(F x, Row& r) noexcept {
  const auto bits = std::bit_cast<BitsOf<F>>(x);
  Decimal10 v;
  if (!exactDecimal<F>(x, bits, v)) v = decimalOf<F>(bits);
  fillRow<std::is_same_v<F, float>>(r, v.d);
  return 17 - r.first + v.k;
}

// The values the usual step leaves, by the exact step (a call of its own, so
// that the usual step keeps no register across a call).
// A NaN comes here too: "0.0", as in writeOf.
template <class F>
SUITE_NOINLINE char* writeExact(char* p, BitsOf<F> bits) noexcept {
  constexpr auto expBits = static_cast<BitsOf<F>>(BitsOf<F>{Width<F>::expMask} << Width<F>::mantBits);
  if ((bits & expBits) == expBits) {
    std::memcpy(p, "0.0", 3);
    return p + 3;
  }
  return layOutAny<F>(p, shortest<F>(bits));
}

// Every finite non-zero x that is not a short exact decimal in the fixed
// form, nor a binade's lowest significand (and NaN): its digits by the
// usual step when it decides (filled to all places with at most
// Width<F>::fillSteps steps of ten), else by the exact step.
template <class F>
SUITE_INLINE inline char* writeUsualOf(char* p, BitsOf<F> bits) noexcept {
  using W = Width<F>;
  Decimal10 v;
  if (W::fast(bits, v)) [[likely]] {
    constexpr std::uint64_t filled = kPow10[W::places - 1];
    if (v.d < filled) {
      v.d *= 10;
      --v.k;
      if constexpr (W::fillSteps > 1) {
        if (v.d < filled) {
          v.d *= 10;
          --v.k;
        }
      }
    }
    return layOut<F>(p, v.d, v.k + W::places - 1);
  }
  return writeExact<F>(p, bits);
}
SUITE_NOINLINE char* writeUsual(char* p, std::uint64_t bits) noexcept { return writeUsualOf<double>(p, bits); }
SUITE_NOINLINE char* writeUsual(char* p, std::uint32_t bits) noexcept { return writeUsualOf<float>(p, bits); }

// For each biased exponent of a normal double, 64 less the fewest zero bits
// at the bottom of the significand that a short exact decimal with that
// exponent has: with z of them, its odd part m is at least 2^(52 - z) + 1
// (1 for z = 52) and its power of two 2^(q + z), so below z the decimal
// m × 5^-(q + z) (or m × 2^(q + z)) is never below 10^15; x's bits shifted
// left by it are zero for a short exact decimal. Widened floats (29 zero
// bits) leave on this test for most exponents. 12 (the whole fraction)
// where no short exact decimal has the exponent; 61 (the low bits' test
// before it) for zero and subnormals, the infinities and NaN, which take
// the road they took.
// Its high byte: exactDecimalFrom's top for that exponent (255 where no
// short exact decimal has it).
struct ShortZeros {
  std::uint16_t n[4096] = {};  // by the sign and biased exponent
};
constexpr ShortZeros makeShortZeros() {
  ShortZeros t;
  constexpr std::uint64_t limit = 1000000000000000ULL;  // 10^15
  for (int bq = 1; bq < 2047; ++bq) {
    const int q = bq - 1075;
    int need = 53;
    for (int z = 52; z >= 0; --z) {
      const std::uint64_t m = z == 52 ? 1 : (std::uint64_t{1} << (52 - z)) + 1;
      const int e = q + z;
      bool fits = false;
      if (e >= 0) {
        fits = e < 50 && m <= ((limit - 1) >> e);
      } else if (-e < 22) {
        std::uint64_t p5 = 1;
        for (int i = 0; i < -e; ++i) p5 *= 5;
        fits = m <= (limit - 1) / p5;
      }
      if (fits) need = z;
    }
    const int top = ShortScales<double>::whole + 1075 - bq;
    const unsigned high = need > 52 || top < 0 || top > 254 ? 255 : static_cast<unsigned>(top);
    t.n[bq] = t.n[2048 + bq] = static_cast<std::uint16_t>(high << 8 | static_cast<unsigned>(64 - (need > 52 ? 52 : need)));
  }
  for (const int i : {0, 2047, 2048, 4095}) t.n[i] = 255 << 8 | 61;
  return t;
}
constexpr ShortZeros shortZeros = makeShortZeros();

// ---- the short road's layout by the byte shuffle ---------------------------------
// Where the processor has a byte shuffle (SSSE3's, asked at run time; NEON's
// table lookup, always there), a short exact decimal in the fixed form is
// laid out by one byte shuffle of its sixteen digit lanes, with the point
// in one lane of the same vector: lane 0, always a leading zero (the digits
// are below 10^15), holds the point, the digits follow with the last in
// lane 15. With f digits after the point, row 16 - f of the table (by the
// point's lane), read from byte s on (s the lane of the first printed
// digit), takes the lanes from s up to the point's lane, the point, then
// the f digits: the integer part
// (or the zero before the point, a leading zero's lane), the point and the
// fraction in their places, stored at once. A whole number's '0' after the
// point is lane 1 (a leading zero: its integer part has at most seven
// digits). The last byte of a row, never read as an index, is the printed
// length less s.
struct PlaceRows {
  alignas(16) std::uint8_t r[17][32];  // row 0 unused
};
constexpr PlaceRows makePlaceRows() {
  PlaceRows t{};
  for (int point = 1; point <= 16; ++point) {
    for (int j = 0; j < 31; ++j) {
      const int lane = j < point ? j : j == point ? 0 : j - 1 < 16 ? j - 1 : 1;
      t.r[point][j] = static_cast<std::uint8_t>(lane);
    }
    // The lanes from s, the point, and a '0' after it for a whole number.
    t.r[point][31] = static_cast<std::uint8_t>(17 + (point == 16 ? 1 : 0));
  }
  return t;
}
constexpr PlaceRows placeRows = makePlaceRows();

// Whether the short road takes the byte shuffle: where the processor is
// asked, asked once as the library loads (false until then: the two-store
// layout, which prints the same bytes); elsewhere a constant.
const bool byteShuffle = detail::simd::hasByteShuffle();

// A short exact decimal v (v.d below 10^15, not zero; below 10^6 for a
// float) in the fixed form at p, or in the scientific form by layOutAny;
// hi and lo are v.d's two halves (each < 10^8; hi 0 for a float), point
// the lane its point goes before (ShortScales::point).
template <class F>
SUITE_INLINE inline char* placeShort(char* p, std::uint32_t hi, std::uint32_t lo, Decimal10 v, long point) noexcept {
  const detail::simd::DigitLanes c(hi, lo);
  const long lead = c.lead();
  const long intLen = point - lead;
  if (static_cast<unsigned long>(intLen) > 7) [[unlikely]]
    return layOutAny<F>(p, v);
  // The first printed lane: the first digit's, or the zero's before it.
  const long s = intLen == 0 ? lead - 1 : lead;
  const std::uint8_t* const row = placeRows.r[point];
  c.store(p, row + s);
  return p + row[31] - s;
}

template <class F>
SUITE_INLINE inline char* writeOf(char* out, F x) noexcept {
  static_assert(std::is_same_v<F, double> || std::is_same_v<F, float>);
  constexpr bool isDouble = std::is_same_v<F, double>;
  const auto bits = std::bit_cast<BitsOf<F>>(x);
  constexpr int width = sizeof(F) * 8;
  char* p = out;
  *p = '-';
  p += bits >> (width - 1);
  // A short exact decimal has at least three (float: four) zero bits at the
  // bottom of its significand: its odd part m × 5^k below 10^15 (10^6) has
  // at most 50 (20) bits. Zero and the infinities have none set either.
  if ((bits & Width<F>::shortLowBits) != 0) {
    if constexpr (Width<F>::usualInLine) {
      return writeUsualOf<F>(p, bits);
    } else {
      return writeUsual(p, bits);
    }
  }
  unsigned top;
  if constexpr (isDouble) {
    // The zero bits its exponent asks of a short exact decimal (none of
    // them the exponent's).
    const unsigned zeros = shortZeros.n[bits >> 52];
    if ((bits << (zeros & 63)) != 0) return writeUsual(p, bits);
    top = zeros >> 8;
  }
  // exactDecimal is false for zero, NaN and the infinities (no significand,
  // or an exponent past every short decimal's), so they are told apart on
  // its false road only, and the short exact decimals skip that test.
  if constexpr (!isDouble) {
    const auto be = static_cast<unsigned>(bits >> Width<F>::mantBits) & Width<F>::expMask;
    top = Width<F>::bias + ShortScales<F>::whole - be;
  }
  Decimal10 v;
  unsigned at;
  if (!exactDecimalFrom<F>(x, bits, top, v, at)) {
    // Zero, and (though not asked for) NaN and the infinities: "0.0". The
    // magnitude's bits less one wrap for zero.
    constexpr auto infinity = static_cast<BitsOf<F>>(BitsOf<F>{Width<F>::expMask} << Width<F>::mantBits);
    if (static_cast<BitsOf<F>>(static_cast<BitsOf<F>>(bits << 1) - 1) >= static_cast<BitsOf<F>>((infinity << 1) - 1)) {
      std::memcpy(p, "0.0", 3);
      return p + 3;
    }
    // A binade's lowest significand (its interval narrower below) has no
    // low bits set: only this road brings it.
    constexpr BitsOf<F> fraction = (BitsOf<F>{1} << Width<F>::mantBits) - 1;
    return (bits & fraction) == 0 ? writeExact<F>(p, bits) : writeUsual(p, bits);
  }
  if constexpr (!isDouble) {
    // v.d < 10^6, no trailing zeros when it has a fraction: its eight
    // digits, zero-padded, in one word; in the fixed form the integer part
    // (or the zero before the point) with the digits after it, then the
    // fraction, each the word shifted and stored whole. (Apart from the
    // double's form below: a float's six digits fit one word in a register,
    // a double's fifteen need the sixteen-digit row.)
    if (byteShuffle) return placeShort<F>(p, 0, static_cast<std::uint32_t>(v.d), v, shortScales<F>.point[at]);
    const std::uint64_t raw = detail::digits::digitLanes8(static_cast<std::uint32_t>(v.d));
    const std::uint64_t w = raw | 0x3030303030303030ULL;
    const long frac = -static_cast<long>(v.k);
    // The leading zeros are the zero bytes at the bottom (v.d is not zero,
    // and below 10^6 its top two bytes are zero: the bit set at the top
    // changes no count).
    const auto lead = static_cast<unsigned>(std::countr_zero(raw | std::uint64_t{1} << 63)) / 8;
    const long intLen = 8 - static_cast<long>(lead) - frac;
    if (static_cast<unsigned long>(intLen) <= 7) {
      const long whole = intLen == 0 ? 1 : intLen;
      auto* const u = reinterpret_cast<std::uint8_t*>(p);
      detail::digits::store8(u, w, static_cast<unsigned>(8 - frac - whole));
      p[whole] = '.';
      // The fraction's digits; with none, the word shifted out whole (in
      // two steps) leaves a zero byte, made a '0'.
      const auto away = static_cast<unsigned>(8 * (7 - frac));
      std::uint64_t fw;
      if constexpr (std::endian::native == std::endian::big) {
        fw = ((__builtin_bswap64(w) << away) << 8) | (std::uint64_t{'0'} << 56);
      } else {
        fw = ((w >> away) >> 8) | '0';
      }
      std::memcpy(p + whole + 1, &fw, 8);
      return p + whole + 1 + (frac == 0 ? 1 : frac);
    }
    return layOutAny<F>(p, v);
  } else {
    // v.d < 10^15, no trailing zeros when it has a fraction: its sixteen
    // digits, zero-padded, in a row with '0's after; in the fixed form the
    // integer part (or the zero before the point) and the fraction each
    // moved whole. (Apart from the float's form above: fifteen digits do
    // not fit the one word in a register that a float's six do.)
    constexpr std::uint64_t e8 = 100000000ULL;
    const auto hi = static_cast<std::uint32_t>(v.d / e8);
    const auto lo = static_cast<std::uint32_t>(v.d - hi * e8);
    if (byteShuffle) return placeShort<F>(p, hi, lo, v, shortScales<F>.point[at]);
    alignas(16) std::uint8_t b[32];
    std::memset(b + 16, '0', 16);
    const std::uint32_t mask = detail::simd::digits16(hi, lo, b);
    const int frac = -v.k;
    const int intLen = 16 - std::countr_zero(mask) - frac;
    if (static_cast<unsigned>(intLen) <= 7) {
      const int whole = intLen == 0 ? 1 : intLen;
      std::memcpy(p, b + 16 - frac - whole, 8);
      p[whole] = '.';
      std::memcpy(p + whole + 1, b + 16 - frac, 16);
      return p + whole + 1 + (frac == 0 ? 1 : frac);
    }
    return layOutAny<F>(p, v);
  }
}

template <class F>
ShortestDigits shortestOf(F x) noexcept {
  ShortestDigits d;
  if (x == 0 || !std::isfinite(x)) {
    d.buffer[0] = '0';
    d.length = 1;
    return d;
  }
  Row r;
  const int sci = digitsOf(x, r);
  std::memcpy(d.buffer, r.b + r.first, static_cast<std::size_t>(r.count));
  d.length = r.count;
  d.exponent = sci + 1;
  return d;
}

// The printed number for the digits D at p (see appendGeneralNumber); p has
// room for D's length and 28 bytes more. Returns the end.
char* writeGeneral(char* p, bool negative, std::string_view digits, long long sciExponent) noexcept {
  const auto put = [&p](std::string_view v) {
    std::memcpy(p, v.data(), v.size());
    p += v.size();
  };
  if (negative) *p++ = '-';
  if (digits == "0") {
    put("0.0");
    return p;
  }
  if (sciExponent >= -1 && sciExponent <= 6) {
    const auto intLen = static_cast<std::size_t>(sciExponent + 1);  // 0..7
    if (intLen == 0) {
      put("0.");
      put(digits);
    } else if (digits.size() <= intLen) {
      put(digits);
      for (std::size_t k = digits.size(); k < intLen; ++k) *p++ = '0';
      put(".0");
    } else {
      put(digits.substr(0, intLen));
      *p++ = '.';
      put(digits.substr(intLen));
    }
    return p;
  }
  *p++ = digits[0];
  *p++ = '.';
  if (digits.size() > 1) {
    put(digits.substr(1));
  } else {
    *p++ = '0';
  }
  *p++ = 'e';
  return std::to_chars(p, p + 21, sciExponent).ptr;
}

}  // namespace

void appendGeneralNumber(std::string& out, bool negative, std::string_view digits, long long sciExponent) {
  const std::size_t at = out.size();
  out.resize(at + digits.size() + 28);
  char* const end = writeGeneral(out.data() + at, negative, digits, sciExponent);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

namespace detail {
char* writeShortest(char* out, double x) noexcept { return writeOf(out, x); }
char* writeShortest(char* out, float x) noexcept { return writeOf(out, x); }
}  // namespace detail

// The exported names of the same two functions.
char* writeShortest(char* out, double x) noexcept __attribute__((alias("_ZN8platform6detail13writeShortestEPcd")));
char* writeShortest(char* out, float x) noexcept __attribute__((alias("_ZN8platform6detail13writeShortestEPcf")));

namespace {

template <class F>
void appendShortestOf(std::string& out, F x) {
  if (std::isnan(x)) {
    out += "NaN";
    return;
  }
  if (std::isinf(x)) {
    out += std::signbit(x) ? "-Infinity" : "Infinity";
    return;
  }
  char buf[kShortestMax];
  out.append(buf, detail::writeShortest(buf, x));
}

// Negative numbers (negative zero and -Infinity included) are parenthesised
// above precedence 6.
template <class F>
void showFloating(int prec, F x, std::string& out) {
  showParen(prec > 6 && !std::isnan(x) && std::signbit(x), out, [&] { appendShortestOf(out, x); });
}

}  // namespace

ShortestDigits shortestDigits(double x) noexcept { return shortestOf(x); }
ShortestDigits shortestDigits(float x) noexcept { return shortestOf(x); }
void appendShortest(std::string& out, double x) { appendShortestOf(out, x); }
void appendShortest(std::string& out, float x) { appendShortestOf(out, x); }

void Show<double>::showsPrec(int prec, double x, std::string& out) { showFloating(prec, x, out); }
void Show<float>::showsPrec(int prec, float x, std::string& out) { showFloating(prec, x, out); }

}  // namespace platform
