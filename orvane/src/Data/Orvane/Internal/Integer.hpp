#pragma once
// Digit runs to arbitrary-precision integers.

#include <platform/export.hpp>
#include <platform/integer.hpp>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace orvane::internal {

// The integer of a run of ASCII digits, most significant first; the empty
// run is 0. Each byte b counts as (b - 0x30) mod 256, so a byte other than
// a digit gives a meaningless but defined result. Runs of more than 40
// digits are converted in quasi-linear time.
ORVANE_API platform::Integer bsToInteger(std::span<const std::uint8_t> digits);
ORVANE_API platform::Integer bsToInteger(std::string_view digits);

// The same value by the plain left-to-right fold r = r * 10 + digit.
ORVANE_API platform::Integer bsToIntegerSimple(std::span<const std::uint8_t> digits);
ORVANE_API platform::Integer bsToIntegerSimple(std::string_view digits);

// 10^0 .. 10^18, every power of ten a signed 64-bit integer holds (for
// scans that convert short digit runs without the big-integer path).
inline constexpr std::array<std::int64_t, 19> pow10Int64 = [] {
  std::array<std::int64_t, 19> t{};
  std::int64_t p = 1;
  for (std::size_t i = 0; i < t.size(); ++i) {
    t[i] = p;
    if (i + 1 < t.size()) p *= 10;
  }
  return t;
}();

// ---- short digit runs, eight bytes per step ---------------------------------------------

namespace digits {
inline constexpr bool littleEndian = std::endian::native == std::endian::little;
inline std::uint64_t word(const std::uint8_t* p) noexcept {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
}  // namespace digits

// The end of the run of ASCII digits from p (at most end).
inline const std::uint8_t* digitRunEnd(const std::uint8_t* p, const std::uint8_t* end) noexcept {
  if constexpr (digits::littleEndian) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
      const std::uint64_t v = digits::word(p);
      // The high bit of each byte below '0' or above '9'. Borrows and
      // carries only move up from such a byte, so the lowest flag is exact.
      const std::uint64_t m = ((v - ones * '0') | (v + ones * (0x80 - '9' - 1))) & highs;
      if (m != 0) return p + std::countr_zero(m) / 8;
      p += 8;
    }
  }
  while (p < end && *p >= '0' && *p <= '9') ++p;
  return p;
}

// The value of eight ASCII digits loaded little-endian: adjacent digits
// combine into pairs, pairs into quads, quads into the eight.
inline std::uint64_t eightDigits(std::uint64_t v) noexcept {
  v = ((v & 0x0F0F0F0F0F0F0F0FULL) * (10 * 256 + 1)) >> 8;
  v = ((v & 0x00FF00FF00FF00FFULL) * (100 * 65536 + 1)) >> 16;
  return ((v & 0x0000FFFF0000FFFFULL) * (10000ULL * (1ULL << 32) + 1)) >> 32;
}

// The value of n <= 18 digits at p, eight per step; bytes up to limit may
// be read (fewer than eight digits before limit - 8 take one step too).
inline std::int64_t digitsValue(const std::uint8_t* p, std::uint64_t n, const std::uint8_t* limit) noexcept {
  std::uint64_t v = 0;
  if constexpr (digits::littleEndian) {
    while (n >= 8) {
      v = v * 100000000 + eightDigits(digits::word(p));
      p += 8;
      n -= 8;
    }
    if (n > 0 && limit - p >= 8) {
      // The n digits moved to the top; the bytes below them count as zeros.
      const std::uint64_t tail = eightDigits(digits::word(p) << (8 * (8 - n)));
      return static_cast<std::int64_t>(v * static_cast<std::uint64_t>(pow10Int64[n]) + tail);
    }
  }
  for (; n > 0; --n) v = v * 10 + static_cast<std::uint64_t>(*p++ - '0');
  return static_cast<std::int64_t>(v);
}

}  // namespace orvane::internal
