#pragma once
// The digit steps of the number scanners: eight ASCII digits tested and
// folded at once in a 64-bit word (Number.hpp's scanner, the value parser),
// and the short decimal form the pull reader converts in line.

#include <bit>
#include <platform/core/inline.hpp>
#include <platform/detail/load.hpp>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace orvane::internal::numberscan {

// 10^0 .. 10^7.
inline constexpr std::uint64_t pow10[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

inline constexpr bool littleEndian = std::endian::native == std::endian::little;
using platform::detail::load64;

// The value of eight ASCII digits loaded little-endian: adjacent digits
// combine into pairs, pairs into quads, quads into the eight (digits read
// into a value; the writers' digits::eightAscii goes the other way).
inline std::uint64_t eightDigits(std::uint64_t v) noexcept {
  v = ((v & 0x0F0F0F0F0F0F0F0FULL) * (10 * 256 + 1)) >> 8;
  v = ((v & 0x00FF00FF00FF00FFULL) * (100 * 65536 + 1)) >> 16;
  return ((v & 0x0000FFFF0000FFFFULL) * (10000ULL * (1ULL << 32) + 1)) >> 32;
}

// The high bit of each byte of an eight-byte word that is not an ASCII
// digit. Borrows and carries move only up from such a byte, so the lowest
// flag is exact.
inline std::uint64_t nonDigits(std::uint64_t v) noexcept {
  constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
  return ((v - ones * '0') | (v + ones * (0x80 - '9' - 1))) & highs;
}

// 8 × the count of digits (0 to 7) that lead a word, and 0 for eight.
inline unsigned leadingDigitBits(std::uint64_t w) noexcept {
  return static_cast<unsigned>(std::countr_zero(nonDigits(w))) & 56;
}

// The value of the leading digits of a word, `bits` (8 to 56) being 8 × their
// count: moved to the top, the bytes below them count as zeros.
inline std::uint64_t leadingDigits(std::uint64_t w, unsigned bits) noexcept { return eightDigits(w << (64 - bits)); }

constexpr bool isDigit(std::uint8_t b) noexcept { return b >= '0' && b <= '9'; }

// The run of digits from p, folded into v (v × 10^n + the run, modulo
// 2^64): eight per step where eight bytes are left (one by one while
// compiling).
// In line: a call per run costs a tenth of a number-heavy parse.
SUITE_INLINE constexpr const std::uint8_t* foldDigits(const std::uint8_t* p, const std::uint8_t* end,
                                                                std::uint64_t& v) noexcept {
  if constexpr (littleEndian) {
    while (!std::is_constant_evaluated() && end - p >= 8) {
      const std::uint64_t w = load64(p);
      const std::uint64_t m = nonDigits(w);
      if (m == 0) {
        v = v * 100000000 + eightDigits(w);
        p += 8;
        continue;
      }
      const int n = std::countr_zero(m) / 8;
      if (n > 0) v = v * pow10[n] + leadingDigits(w, static_cast<unsigned>(8 * n));
      return p + n;
    }
  }
  for (; p < end && isDigit(*p); ++p) v = v * 10 + static_cast<std::uint64_t>(*p - '0');
  return p;
}

// The short decimal form at p (after any sign), up to at most end: 1 to 7
// integer digits (without a leading zero before another digit), then,
// optionally, a '.' and fraction digits, at most 18 digits in all, and no
// exponent part. Gives the end of the number, its digits as one whole
// number in `v` and the count of fraction digits in `nFrac`; nullptr for
// any other form (left to the full scan, which finds the same end and
// digits where this finds any). The caller sees that 16 bytes are there
// from p: up to 7 fraction digits take one word and no test of the end.
SUITE_INLINE inline const std::uint8_t* shortDecimal(const std::uint8_t* p, const std::uint8_t* end,
                                                               std::uint64_t& v, unsigned& nFrac) noexcept {
  if constexpr (!littleEndian) return nullptr;
  const std::uint64_t w = load64(p);
  const unsigned bits = leadingDigitBits(w);
  if (bits == 0 || (bits > 8 && (w & 0xFF) == '0')) return nullptr;
  v = leadingDigits(w, bits);
  p += bits / 8;
  nFrac = 0;
  if (*p == '.') {
    const std::uint8_t* const f = p + 1;
    const std::uint64_t x = load64(f);
    const unsigned fbits = leadingDigitBits(x);
    if (fbits != 0) {
      nFrac = fbits / 8;
      v = v * pow10[nFrac] + leadingDigits(x, fbits);
      p = f + nFrac;
    } else {
      // No digit, or eight and maybe more.
      if (!isDigit(*f)) return nullptr;
      v = v * 100000000 + eightDigits(x);
      p = foldDigits(f + 8, end, v);
      nFrac = static_cast<unsigned>(p - f);
      if (bits / 8 + nFrac > 18) return nullptr;
    }
  }
  if (p != end && (*p | 0x20) == 'e') return nullptr;
  return p;
}

// The short form shortDecimal leaves out for the value parser: 8 to 15
// integer digits (the first not 0), with neither a fraction nor an exponent
// part. Gives the end of the number and its value in `v`; nullptr for any
// other form. The caller sees that 16 bytes are there from p.
SUITE_INLINE inline const std::uint8_t* shortInteger(const std::uint8_t* p, const std::uint8_t* end,
                                                               std::uint64_t& v) noexcept {
  if constexpr (!littleEndian) return nullptr;
  const std::uint64_t w = load64(p);
  if (nonDigits(w) != 0 || *p == '0') return nullptr;
  const std::uint64_t x = load64(p + 8);
  const unsigned xbits = leadingDigitBits(x);
  if (xbits == 0 && isDigit(p[8])) return nullptr;  // 16 digits or more
  p += 8 + xbits / 8;
  // Where a fraction or an exponent part follows, the bytes after it may
  // be beyond the 16 at hand.
  if (p != end && (*p == '.' || (*p | 0x20) == 'e')) return nullptr;
  v = eightDigits(w);
  if (xbits != 0) v = v * pow10[xbits / 8] + leadingDigits(x, xbits);
  return p;
}

}  // namespace orvane::internal::numberscan
