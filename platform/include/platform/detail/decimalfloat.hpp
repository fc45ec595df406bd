#pragma once
// The nearest double or float to a decimal w × 10^q whose digits fit in 64
// bits (every number of up to 19 significant digits), rounded once from the
// exact value, ties to even: below half the least subnormal +0, from the
// largest finite value up infinity. Every reader of decimal text that has
// the digits as one word takes this one way (Decimal::toDouble and
// toFloat, orvane's readers).
//
// w × 10^q = w × 5^q × 2^q. A table holds 5^q for -342 <= q <= 308 as its
// leading 128 bits (exact for 0 <= q <= 55, truncated otherwise), so the
// 192-bit product of w (its top bit moved up to bit 63) and that entry lies
// below the exact scaled value by less than w, that is less than one unit in
// the product's 64th bit. The bits from the rounding bit up decide the
// result unless that error could carry into the rounding bit; those rare
// values give false (and the caller converts the exact way). Compiled once,
// in platform/exported/decimalfloat.cpp, with Decimal::toDouble and toFloat,
// which take the same step in line.

#include <platform/core/export.hpp>
#include <platform/core/inline.hpp>

#include <cstdint>
#include <type_traits>

namespace platform::detail {

// The magnitude w × 10^q (w = 0 gives +0) by the 128-bit product; false
// when it cannot be decided so, out untouched then.
SUITE_VISIBLE bool nearestDouble(std::uint64_t w, std::int64_t q, double& out) noexcept;
SUITE_VISIBLE bool nearestFloat(std::uint64_t w, std::int64_t q, float& out) noexcept;
// The short numbers that F holds exactly, in line: a coefficient and a
// power of ten that F holds exactly give the result in one correctly
// rounded multiplication or division. False for every other number, out
// untouched then. (Always in line: its callers' own size is as if they
// held it themselves.)
template <class F>
SUITE_INLINE inline bool nearestShort(std::uint64_t w, std::int64_t q, F& out) noexcept {
  constexpr bool isDouble = std::is_same_v<F, double>;
  constexpr int exactPow = isDouble ? 22 : 10;
  if (w > (std::uint64_t{1} << (isDouble ? 53 : 24)) || q < -exactPow || q > exactPow) return false;
  // Static: a table local to the call would be built on the stack each time.
  static constexpr F pow10[] = {F(1e0),  F(1e1),  F(1e2),  F(1e3),  F(1e4),  F(1e5),  F(1e6),  F(1e7),
                                F(1e8),  F(1e9),  F(1e10), F(1e11), F(1e12), F(1e13), F(1e14), F(1e15),
                                F(1e16), F(1e17), F(1e18), F(1e19), F(1e20), F(1e21), F(1e22)};
  const F x = static_cast<F>(w);
  out = q >= 0 ? x * pow10[q] : x / pow10[-q];
  return true;
}
// The same for F = double or float, the short numbers in line.
template <class F>
inline bool nearestFloating(std::uint64_t w, std::int64_t q, F& out) noexcept {
  if (nearestShort(w, q, out)) return true;
  if constexpr (std::is_same_v<F, double>)
    return nearestDouble(w, q, out);
  else
    return nearestFloat(w, q, out);
}

}  // namespace platform::detail
