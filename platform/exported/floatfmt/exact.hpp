#pragma once
// The short road (a part of floatfmt.cpp, included there alone): a finite
// x that is exactly a decimal of at most 15 significant digits (6 for a
// float) has those digits as its shortest; exactDecimal finds them with one
// multiplication and no search, and for a double ShortZeros tells from the
// exponent and the low bits whether x can be one. In the fixed form such a
// decimal is laid out by one byte shuffle of its digit lanes where the
// processor shuffles (placeShort), else from the lanes of Tail<F> by two
// stores (writeShortFixed).

#include "layout.hpp"
#include "shortest.hpp"

#include <platform/core/inline.hpp>
#include <platform/detail/simd.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace platform {
namespace {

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
  for (int bq = 1; bq < static_cast<int>(DoubleLayout::expMask); ++bq) {
    const int q = bq - DoubleLayout::bias;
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
    const int top = ShortScales<double>::whole + DoubleLayout::bias - bq;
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

}  // namespace
}  // namespace platform
