#pragma once
// Decimal digits of an integer, whole words of digits at a time, written at
// a pointer into room the caller has made: for the JSON writers (their
// token writers and the record loops that write a member's key and a number
// in one reservation) and for the shortest form of a double that is a short
// exact decimal. Its last section holds the word forms of the SIMD layer's
// digit kernels (detail/simd.hpp).

#include <bit>
#include <platform/core/inline.hpp>
#include <cstdint>
#include <cstring>

namespace platform::detail::digits {

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

SUITE_INLINE inline void pair(std::uint8_t* p, std::uint32_t v) noexcept {
  p[0] = static_cast<std::uint8_t>(kPairs[v * 2]);
  p[1] = static_cast<std::uint8_t>(kPairs[v * 2 + 1]);
}

// Exactly four ASCII digits of v < 10^4 in a 32-bit word, the first in the
// low byte: two lanes of two digits, then four of one (each quotient by a
// multiply and shift exact over its lane's range).
SUITE_INLINE inline std::uint32_t fourAscii(std::uint32_t v) noexcept {
  const std::uint32_t q = (v * 5243) >> 19;  // v / 100
  std::uint32_t a = q | ((v - q * 100) << 16);
  const std::uint32_t t = ((a * 103) >> 10) & 0x000F000FU;  // each lane / 10
  return t | ((a - t * 10) << 8) | 0x30303030U;
}

// The eight digits of v < 10^8 as byte values 0..9 in a 64-bit word, the
// first in the low byte: two lanes of four digits, split into four of two,
// then eight of one (the shortest float writer counts trailing zeros as
// the zero bytes at the top).
SUITE_INLINE inline std::uint64_t digitLanes8(std::uint32_t v) noexcept {
  std::uint64_t a = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  const std::uint64_t q = ((a * 5243) >> 19) & 0x0000007F0000007FULL;  // each lane / 100
  a = q | ((a - q * 100) << 16);
  const std::uint64_t t = ((a * 103) >> 10) & 0x000F000F000F000FULL;  // each lane / 10
  return t | ((a - t * 10) << 8);
}

// Exactly eight ASCII digits of v < 10^8 in a 64-bit word, the first in the
// low byte: a value made into digits (the number scanners' eightDigits goes
// the other way, from a word of digits to their value).
SUITE_INLINE inline std::uint64_t eightAscii(std::uint32_t v) noexcept {
  return digitLanes8(v) | 0x3030303030303030ULL;
}

// The count of leading zeros of a word of fourAscii / eightAscii that
// holds a digit other than 0 (each byte less '0' is its digit, the first
// in the low byte).
SUITE_INLINE inline unsigned leadingZeros(std::uint64_t w) noexcept {
  return static_cast<unsigned>(std::countr_zero(w ^ 0x3030303030303030ULL)) / 8;
}

// The digits of a word of fourAscii / eightAscii stored at p in one go,
// the first `drop` of them (leading zeros) left out: the word's bytes
// after the digits are stored too, so the whole word's room must be there.
SUITE_INLINE inline void store4(std::uint8_t* p, std::uint32_t w, unsigned drop) noexcept {
  if constexpr (std::endian::native == std::endian::big) {
    w = __builtin_bswap32(w) << (8 * drop);
  } else {
    w >>= 8 * drop;
  }
  std::memcpy(p, &w, 4);
}
SUITE_INLINE inline void store8(std::uint8_t* p, std::uint64_t w, unsigned drop) noexcept {
  if constexpr (std::endian::native == std::endian::big) {
    w = __builtin_bswap64(w) << (8 * drop);
  } else {
    w >>= 8 * drop;
  }
  std::memcpy(p, &w, 8);
}

// Exactly eight digits of v < 10^8, made in one word and stored at once.
SUITE_INLINE inline void write8Word(std::uint8_t* p, std::uint32_t v) noexcept {
  store8(p, eightAscii(v), 0);
}

// The decimal digits of v at p (at most 20); returns their end. The value
// falls in a group of up to 4, 8, 10, 12, 16 or 20 digits (up to 3, and the
// one or two before the last eight of 9 or 10, are written from the table
// of pairs); each run of up to eight
// digits is made in one word and stored at once, the top run's leading
// zeros (counted in its word) shifted out. The stores may write past the
// digits' end, never past p + 20: the caller makes room of 20 bytes
// whatever the value.
SUITE_INLINE inline std::uint8_t* writeU64(std::uint8_t* p, std::uint64_t v) noexcept {
  constexpr std::uint64_t e8 = 100000000ULL;
  if (v < 10000) {
    if (v < 10) {
      *p = static_cast<std::uint8_t>('0' + v);
      return p + 1;
    }
    if (v < 100) {
      pair(p, static_cast<std::uint32_t>(v));
      return p + 2;
    }
    if (v < 1000) {
      const auto q = static_cast<std::uint32_t>(v / 100);
      p[0] = static_cast<std::uint8_t>('0' + q);
      pair(p + 1, static_cast<std::uint32_t>(v) - q * 100);
      return p + 3;
    }
    store4(p, fourAscii(static_cast<std::uint32_t>(v)), 0);
    return p + 4;
  }
  if (v < e8) {
    const std::uint64_t w = eightAscii(static_cast<std::uint32_t>(v));
    const unsigned z = leadingZeros(w);
    store8(p, w, z);
    return p + 8 - z;
  }
  if (v < e8 * 100) {
    // Nine or ten digits (ids, times in seconds): the leading one or two
    // as themselves, then the eight in one word.
    const std::uint64_t hi = v / e8;
    const auto lo = static_cast<std::uint32_t>(v - hi * e8);
    if (hi < 10) {
      *p++ = static_cast<std::uint8_t>('0' + hi);
    } else {
      pair(p, static_cast<std::uint32_t>(hi));
      p += 2;
    }
    store8(p, eightAscii(lo), 0);
    return p + 8;
  }
  if (v < e8 * 10000) {
    const std::uint32_t w = fourAscii(static_cast<std::uint32_t>(v / e8));
    const unsigned z = leadingZeros(w);
    store4(p, w, z);
    p += 4 - z;
    store8(p, eightAscii(static_cast<std::uint32_t>(v % e8)), 0);
    return p + 8;
  }
  if (v < e8 * e8) {
    const std::uint64_t w = eightAscii(static_cast<std::uint32_t>(v / e8));
    const unsigned z = leadingZeros(w);
    store8(p, w, z);
    p += 8 - z;
    store8(p, eightAscii(static_cast<std::uint32_t>(v % e8)), 0);
    return p + 8;
  }
  const std::uint64_t rest = v % (e8 * e8);
  const std::uint32_t w = fourAscii(static_cast<std::uint32_t>(v / (e8 * e8)));
  const unsigned z = leadingZeros(w);
  store4(p, w, z);
  p += 4 - z;
  store8(p, eightAscii(static_cast<std::uint32_t>(rest / e8)), 0);
  store8(p + 8, eightAscii(static_cast<std::uint32_t>(rest % e8)), 0);
  return p + 16;
}

// "-" for a negative value, then the digits (at most 20 bytes; the stores
// stay within the 20 bytes at p).
SUITE_INLINE inline std::uint8_t* writeI64(std::uint8_t* p, std::int64_t v) noexcept {
  std::uint64_t m = static_cast<std::uint64_t>(v);
  if (v < 0) {
    *p++ = '-';
    m = std::uint64_t{0} - m;
  }
  return writeU64(p, m);
}

// ---- sixteen digits at once, in words ------------------------------------------
// The word forms of the SIMD layer's digit kernels (detail::simd::digits16
// and DigitLanes, which say what each does): the bodies where there is no
// vector one, and what the tests compare the vector ones with.

// One bit a byte of an eight-digit word (bytes 0..9): bit i set when byte i
// is not zero (the bytes are below 0x80, so adding 0x7F carries into bit 7
// of a non-zero byte only, and never into the next byte).
SUITE_INLINE inline std::uint32_t nonZeroBytes(std::uint64_t lanes) noexcept {
  const std::uint64_t t = ((lanes + 0x7F7F7F7F7F7F7F7FULL) & 0x8080808080808080ULL) >> 7;
  return static_cast<std::uint32_t>((t * 0x0102040810204080ULL) >> 56);
}

SUITE_INLINE inline std::uint32_t digits16(std::uint32_t hi, std::uint32_t lo, std::uint8_t* out) noexcept {
  constexpr std::uint64_t zeros = 0x3030303030303030ULL;
  const std::uint64_t a = digitLanes8(hi), b = digitLanes8(lo);
  std::uint64_t az = a | zeros, bz = b | zeros;
  if constexpr (std::endian::native == std::endian::big) {
    az = __builtin_bswap64(az);
    bz = __builtin_bswap64(bz);
  }
  std::memcpy(out, &az, 8);
  std::memcpy(out + 8, &bz, 8);
  return nonZeroBytes(a) | (nonZeroBytes(b) << 8);
}

// The leading zeros counted in the words.
struct DigitLanes {
  std::uint64_t a, b;
  SUITE_INLINE DigitLanes(std::uint32_t hi, std::uint32_t lo) noexcept
      : a(digitLanes8(hi)), b(digitLanes8(lo)) {}
  SUITE_INLINE long lead() const noexcept {
    return a != 0 ? std::countr_zero(a) / 8 : 8 + std::countr_zero(b) / 8;
  }
  SUITE_INLINE std::uint8_t lane(unsigned i) const noexcept {
    const std::uint64_t w = i < 8 ? a : b;
    return static_cast<std::uint8_t>((w >> (8 * (i & 7))) & 0xFF);
  }
  void store(char* p, const std::uint8_t* index) const noexcept {
    for (int i = 0; i < 16; ++i) {
      const unsigned j = index[i] & 15U;
      p[i] = static_cast<char>(lane(j) + (j == 0 ? '.' : '0'));
    }
  }
};

}  // namespace platform::detail::digits
