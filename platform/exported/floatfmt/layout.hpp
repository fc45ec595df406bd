#pragma once
// The printed form of the shortest digits (a part of floatfmt.cpp,
// included there alone): layOut / layOutAny write |x| = d × 10^k in the
// fixed form for a scientific exponent in [-1, 6], else as d.ddd then "e"
// and the exponent; fillRow puts the digits in a scratch row for
// shortestDigits. At p there is room for kShortestMax bytes; the bytes past
// the printed end are left as they fall.

#include "shortest.hpp"

#include <platform/core/inline.hpp>
#include <platform/detail/digits.hpp>
#include <platform/detail/simd.hpp>

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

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

  // For d below 10^16 (first '0'), the short form's parts: the count of
  // the sixteen lanes' leading zeros (d not zero), and store from any
  // lane up to the sixteenth, a '0' there.
  static constexpr unsigned lanes = 16;
  SUITE_INLINE unsigned lead() const noexcept { return static_cast<unsigned>(std::countr_zero(nonZero)); }
  SUITE_INLINE void storeAfter(char* p, unsigned from) const noexcept { store(p, from); }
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

  // For d below 10^8 (first '0'): as Tail<double>'s. The leading zeros are
  // the zero bytes at the bottom (the bit set at the top changes no count
  // of a d below 10^7); from the eighth lane the word shifted out whole (in
  // two steps) leaves a zero byte, made a '0' (a digit's byte has the bits
  // of '0' already).
  static constexpr unsigned lanes = 8;
  SUITE_INLINE unsigned lead() const noexcept {
    return static_cast<unsigned>(std::countr_zero(raw | std::uint64_t{1} << 63)) / 8;
  }
  SUITE_INLINE void storeAfter(char* p, unsigned from) const noexcept {
    const unsigned half = 4 * from;
    std::uint64_t x;
    if constexpr (std::endian::native == std::endian::big) {
      x = ((__builtin_bswap64(w) << half) << half) | (std::uint64_t{'0'} << 56);
    } else {
      x = ((w >> half) >> half) | '0';
    }
    std::memcpy(p, &x, 8);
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

}  // namespace
}  // namespace platform
