#pragma once
// Decimal digits of an integer, two a step, written at a pointer into room
// the caller has made: for the JSON writers (their token writers and the
// record loops that write a member's key and a number in one reservation)
// and for the shortest form of a double that is a short exact decimal.

#include <bit>
#include <cstdint>
#include <cstring>

namespace platform::detail::digits {

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

[[gnu::always_inline]] inline void pair(std::uint8_t* p, std::uint32_t v) noexcept {
  p[0] = static_cast<std::uint8_t>(kPairs[v * 2]);
  p[1] = static_cast<std::uint8_t>(kPairs[v * 2 + 1]);
}

// Exactly eight digits of v < 10^8, on 32-bit arithmetic.
[[gnu::always_inline]] inline void write8(std::uint8_t* p, std::uint32_t v) noexcept {
  const std::uint32_t hi = v / 10000, lo = v % 10000;
  pair(p, hi / 100);
  pair(p + 2, hi % 100);
  pair(p + 4, lo / 100);
  pair(p + 6, lo % 100);
}

// Exactly eight digits of v < 10^8 made at once in one 64-bit word: two
// lanes of four digits, split into four of two, then eight of one (each
// quotient by a multiply and shift exact over its lane's range).
[[gnu::always_inline]] inline void write8Word(std::uint8_t* p, std::uint32_t v) noexcept {
  std::uint64_t a = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  const std::uint64_t q = ((a * 5243) >> 19) & 0x0000007F0000007FULL;  // each lane / 100
  a = q | ((a - q * 100) << 16);
  const std::uint64_t t = ((a * 103) >> 10) & 0x000F000F000F000FULL;  // each lane / 10
  a = (t | ((a - t * 10) << 8)) | 0x3030303030303030ULL;
  if constexpr (std::endian::native == std::endian::big) a = __builtin_bswap64(a);
  std::memcpy(p, &a, 8);
}

// The digits of v < 10^8 without leading zeros.
[[gnu::always_inline]] inline std::uint8_t* writeSmall(std::uint8_t* p, std::uint32_t v) noexcept {
  unsigned n;
  if (v < 10000) {
    n = v < 10 ? 1 : v < 100 ? 2 : v < 1000 ? 3 : 4;
  } else {
    n = v < 100000 ? 5 : v < 1000000 ? 6 : v < 10000000 ? 7 : 8;
  }
  std::uint8_t* const end = p + n;
  std::uint8_t* q = end;
  while (v >= 100) {
    q -= 2;
    pair(q, v % 100);
    v /= 100;
  }
  if (v >= 10) {
    pair(q - 2, v);
  } else {
    q[-1] = static_cast<std::uint8_t>('0' + v);
  }
  return end;
}

// The decimal digits of v at p (at most 20); returns their end.
[[gnu::always_inline]] inline std::uint8_t* writeU64(std::uint8_t* p, std::uint64_t v) noexcept {
  constexpr std::uint64_t e8 = 100000000ULL;
  if (v < e8) return writeSmall(p, static_cast<std::uint32_t>(v));
  const std::uint64_t hi = v / e8;
  const auto lo = static_cast<std::uint32_t>(v % e8);
  if (hi < e8) {
    p = writeSmall(p, static_cast<std::uint32_t>(hi));
  } else {
    p = writeSmall(p, static_cast<std::uint32_t>(hi / e8));
    write8(p, static_cast<std::uint32_t>(hi % e8));
    p += 8;
  }
  write8(p, lo);
  return p + 8;
}

// "-" for a negative value, then the digits (at most 20 bytes).
[[gnu::always_inline]] inline std::uint8_t* writeI64(std::uint8_t* p, std::int64_t v) noexcept {
  std::uint64_t m = static_cast<std::uint64_t>(v);
  if (v < 0) {
    *p++ = '-';
    m = std::uint64_t{0} - m;
  }
  return writeU64(p, m);
}

}  // namespace platform::detail::digits
