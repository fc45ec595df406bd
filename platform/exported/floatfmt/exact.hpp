#pragma once
// The short road (a part of floatfmt.cpp, included there alone): a finite
// x that is exactly a decimal of at most 15 significant digits (6 for a
// float) has those digits as its shortest; exactDecimal finds them with one
// multiplication and no search, after ShortTables has told from the
// exponent and the low bits whether x can be one. In the fixed form such a
// decimal is laid out by one byte shuffle of its digit lanes where the
// processor shuffles (placeShort, and the wide body's writeShortWide in
// floatfmt.cpp), else from the lanes of Tail<F> by two stores
// (writeShortFixed).

#include "layout.hpp"
#include "shortest.hpp"

#include <platform/core/inline.hpp>
#include <platform/detail/simd.hpp>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace platform {
namespace {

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

// ---- which x is a short exact decimal ----------------------------------------------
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
// holds exactly; a product at or above it rounds to no less).
//
// The tables, by the sign and biased exponent: `need`, the fewest zero bits
// at the bottom of the significand (its hidden bit set) that a short exact
// decimal with that exponent has (with z of them, its odd part m is at
// least 2^(mantBits - z) + 1, 1 for z = mantBits, and its power of two
// 2^(q + z), so below `need` the decimal m × 5^-(q + z) or m × 2^(q + z) is
// never below 10^Dig); and `top`, which less those zero bits is the index
// i = j + whole of the rows by j below. x leaves the short road when it has
// fewer zero bits than `need`: every x of the exponents of the subnormals,
// and of the infinities and NaN (mantBits + 1: more than any has), which
// the usual road's exact step takes. Where no short decimal has the
// exponent, `need` lets the powers of two through to the index `none`,
// whose power of ten is infinite: no product passes the bound, and the
// road for a binade's lowest significand takes them.
//
// A double's test is a shift of its bits: left by 64 - need, only the bits
// that must be zero remain (one load, shift and test, where counting the
// zero bits first costs the values that leave two more: many of a
// document's numbers have a few low bits clear). The shift lets zero
// through (its bits are all zero) to the index `zero`, whose product is 0
// and which each layout tells apart; a float counts the zero bits (its
// short road then needs no second count) and leaves zero to the usual road.
//
// By i: 10^max(j, 0), max(j, 0) and the point's lane of the shuffle's
// layout (16 - max(j, 0), but 0 for fifteen places, whose form with no
// integer part takes seventeen bytes, and below zero past them: the fixed
// form's test sends those to the scientific layout); for the wide body
// (writeShortWide) the row of `rows` as a byte offset, the lanes a first digit
// of the fixed form may have (from the point's less seven to the point's)
// and the bit of the lane before the point.
template <class F>
struct ShortTables {
  using W = Width<F>;
  static constexpr int whole = std::is_same_v<F, double> ? 49 : 19;  // the largest -j: m × 2^-j below 10^Dig
  static constexpr int most = std::is_same_v<F, double> ? 21 : 8;    // the largest j: 5^j below 10^Dig
  static constexpr int none = whole + most + 1;
  static constexpr int zero = none + 1;
  static constexpr int rowCount = zero + 1;
  static constexpr int exps = 2 << (8 * sizeof(F) - 1 - W::mantBits);  // the sign and the biased exponent
  static constexpr bool byShift = std::is_same_v<F, double>;
  std::uint8_t need[exps] = {};  // a double's: 64 less it, the shift
  std::uint8_t top[exps] = {};
  F pow[rowCount] = {};
  std::uint8_t places[rowCount] = {};
  std::int8_t point[rowCount] = {};
  std::uint16_t row[rowCount] = {};
  std::uint32_t window[rowCount] = {};
  std::uint32_t pointBit[rowCount] = {};
  PlaceRows rows = makePlaceRows();
};
template <class F>
constexpr ShortTables<F> makeShortTables() {
  using T = ShortTables<F>;
  using W = Width<F>;
  T t;
  constexpr int mant = W::mantBits;
  constexpr std::uint64_t limit = W::shortLimit;
  for (int be = 0; be <= static_cast<int>(W::expMask); ++be) {
    int need = mant + 1, top = 0;
    if (be != 0 && be != static_cast<int>(W::expMask)) {
      const int q = be - W::bias;
      int fewest = mant + 1;
      for (int z = mant; z >= 0; --z) {
        const std::uint64_t m = z == mant ? 1 : (std::uint64_t{1} << (mant - z)) + 1;
        const int e = q + z;
        bool fits = false;
        if (e >= 0) {
          fits = e < 50 && m <= ((limit - 1) >> e);
        } else if (-e <= T::most) {
          std::uint64_t p5 = 1;
          for (int n = 0; n < -e; ++n) p5 *= 5;
          fits = m <= (limit - 1) / p5;
        }
        if (fits) fewest = z;
      }
      if (fewest > mant) {
        need = mant;
        top = T::none + mant;
      } else {
        need = fewest;
        top = T::whole + W::bias - be;
        // Every count of zero bits that passes gives an index of the rows.
        for (int tz = need; tz <= mant; ++tz)
          if (top - tz < 0 || top - tz > T::whole + T::most) throw "a short decimal's index past the rows";
      }
    }
    if (T::byShift && be == 0) top = T::zero + mant;
    if (top > 255) throw "an index past a byte";
    for (const int sign : {0, 1}) {
      t.need[sign * (T::exps / 2) + be] = static_cast<std::uint8_t>(T::byShift ? 64 - need : need);
      t.top[sign * (T::exps / 2) + be] = static_cast<std::uint8_t>(top);
    }
  }
  for (int i = 0; i < T::rowCount; ++i) {
    const int j = i == T::zero ? 0 : i - T::whole;
    const int places = j > 0 ? j : 0;
    F p = 1;
    for (int n = 0; n < j; ++n) p *= 10;
    t.pow[i] = i == T::none ? std::numeric_limits<F>::infinity() : p;
    t.places[i] = static_cast<std::uint8_t>(places);
    const int point = j == 15 ? 0 : 16 - places;
    t.point[i] = static_cast<std::int8_t>(point);
    t.row[i] = static_cast<std::uint16_t>(offsetof(T, rows) + 32 * (point >= 1 ? point : 1));
    if (point >= 1 && i != T::zero) {
      for (int lane = point - 7 < 0 ? 0 : point - 7; lane <= point && lane < 16; ++lane)
        t.window[i] |= std::uint32_t{1} << lane;
      t.pointBit[i] = std::uint32_t{1} << (point - 1);
    }
  }
  return t;
}
template <class F>
constexpr auto shortTables = makeShortTables<F>();

// The index of x's row (see ShortTables), or false when x has fewer zero
// bits at the bottom of its significand than its exponent asks (every such
// x has a significand that is not a binade's lowest, or is zero, a
// subnormal, an infinity or NaN).
template <class F>
SUITE_INLINE inline bool shortIndex(BitsOf<F> bits, unsigned& i) noexcept {
  using W = Width<F>;
  constexpr auto& t = shortTables<F>;
  const auto e = static_cast<std::size_t>(bits >> W::mantBits);
  if constexpr (ShortTables<F>::byShift) {
    if ((bits << t.need[e]) != 0) return false;
  }
  // The significand's zero bits at the bottom (all of them for zero: 52 or 23).
  const auto tz = static_cast<unsigned>(std::countr_zero(static_cast<BitsOf<F>>(bits | BitsOf<F>{1} << W::mantBits)));
  if constexpr (!ShortTables<F>::byShift) {
    if (tz < t.need[e]) return false;
  }
  i = t.top[e] - tz;
  return true;
}

// |x| × 10^max(j, 0) for x's row i: a whole number below the bound when x
// is a short exact decimal; false otherwise.
template <class F>
SUITE_INLINE inline bool shortProduct(F x, unsigned i, F& y) noexcept {
  y = std::fabs(x) * shortTables<F>.pow[i];
  // (y is never NaN: the test as one comparison with the bound in memory.)
  return !(y >= static_cast<F>(Width<F>::shortLimit));
}

// x, not zero, as a short exact decimal v (v.d below 10^Dig), or false.
template <class F>
SUITE_INLINE inline bool exactDecimal(F x, BitsOf<F> bits, Decimal10& v) noexcept {
  unsigned i;
  F y;
  if (!shortIndex<F>(bits, i) || !shortProduct<F>(x, i, y)) return false;
  v = {static_cast<std::uint64_t>(static_cast<std::int64_t>(y)), -static_cast<int>(shortTables<F>.places[i])};
  return true;
}

// Whether the short road takes the byte shuffle: where the processor is
// asked, asked once as the library loads (false until then: the two-store
// layout, which prints the same bytes); elsewhere a constant.
const bool byteShuffle = detail::simd::hasByteShuffle();

// A short exact decimal v (v.d below 10^15, not zero; below 10^6 for a
// float) in the fixed form at p, or in the scientific form by layOutAny;
// hi and lo are v.d's two halves (each < 10^8; hi 0 for a float), point
// the lane its point goes before (ShortTables::point).
template <class F>
SUITE_INLINE inline char* placeShort(char* p, std::uint32_t hi, std::uint32_t lo, Decimal10 v, long point) noexcept {
  const detail::simd::DigitLanes c(hi, lo);
  const long lead = c.lead();
  const long intLen = point - lead;
  if (static_cast<unsigned long>(intLen) > 7) [[unlikely]]
    return layOutAny<F>(p, v);
  // The first printed lane: the first digit's, or the zero's before it.
  const long s = intLen == 0 ? lead - 1 : lead;
  const std::uint8_t* const row = shortTables<F>.rows.r[point];
  c.store(p, row + s);
  return p + row[31] - s;
}

}  // namespace
}  // namespace platform
