#pragma once
// The shortest digits of a float or double (a part of floatfmt.cpp,
// included there alone): decimalOf gives |x| = d × 10^k, d the shortest
// digits that read back as x (possibly with trailing zeros), by the usual
// step when it decides and else by the exact step (shortest). Width<F> is
// what the one algorithm needs of each type.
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
// time for a double, eight for a float) and laid out in the printed style
// (layout.hpp).

#include "../floatlayout.hpp"
#include "powers.hpp"

#include <platform/core/inline.hpp>

#include <cstdint>

namespace platform {
namespace {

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

// ---- the two widths --------------------------------------------------------------
// What the one algorithm needs of each type: its bit layout (the
// platform's FloatLayout, which it extends); the exact step's scale of
// 10^-k and its products (the scaled values × 4 rounded to odd, in the
// candidates' word); the usual step's product, into the parts chooseFast
// takes; the filled digits' places and the steps of ten the usual step's
// digits may be short of them; the range of the scientific exponent.
template <class F>
struct Width;

template <>
struct Width<double> : detail::FloatLayout<double> {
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
    constexpr std::uint64_t hidden = std::uint64_t{1} << mantBits;
    const auto bq = static_cast<int>((bits >> mantBits) & expMask);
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
struct Width<float> : detail::FloatLayout<float> {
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
    constexpr std::uint32_t hidden = std::uint32_t{1} << mantBits;
    const unsigned bq = (bits >> mantBits) & expMask;
    const std::uint64_t c = (bits & (hidden - 1)) | hidden;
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

}  // namespace
}  // namespace platform
