#pragma once
// An unsigned number of 1024 bits for working out tables of powers at
// compile time (the float writer's powers of ten, the float reader's
// powers of five): only constexpr steps, nothing of it runs in a program.
// Private to the platform's compiled code.

#include <bit>
#include <cstdint>

namespace platform::detail::bigconst {

// 32-bit limbs, least significant first.
struct Big {
  static constexpr int limbs = 32;
  std::uint32_t d[limbs] = {};

  constexpr int bitLength() const {
    for (int i = limbs - 1; i >= 0; --i)
      if (d[i] != 0) return i * 32 + std::bit_width(d[i]);
    return 0;
  }
  constexpr std::uint64_t bit(int i) const { return i < 0 ? 0 : (d[i / 32] >> (i % 32)) & 1U; }
  // Bits [from, from + n), those below bit 0 read as zeros.
  constexpr std::uint64_t bits(int from, int n) const {
    std::uint64_t r = 0;
    for (int b = n - 1; b >= 0; --b) r = (r << 1) | bit(from + b);
    return r;
  }
  // Bits [from, from + 64).
  constexpr std::uint64_t word(int from) const { return bits(from, 64); }
  constexpr void times5() {
    std::uint64_t carry = 0;
    for (std::uint32_t& x : d) {
      const std::uint64_t v = std::uint64_t{x} * 5 + carry;
      x = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
  }
  // floor(this / 5); floor(floor(a / 5) / 5) = floor(a / 25), so repeated
  // steps stay exact.
  constexpr void over5() {
    std::uint64_t rem = 0;
    for (int i = limbs - 1; i >= 0; --i) {
      const std::uint64_t v = (rem << 32) | d[i];
      d[i] = static_cast<std::uint32_t>(v / 5);
      rem = v % 5;
    }
  }
};

}  // namespace platform::detail::bigconst
