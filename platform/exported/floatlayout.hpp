#pragma once
// The bit layout of a double or float (binary64, binary32), for the code
// that takes one apart or puts one together from its bits: the shortest
// writer (floatfmt.cpp) and the decimal reader's rounding (decimalfloat.cpp).
// With c the significand as an integer (the hidden bit included; the field
// read as 1 for the subnormals), x = c × 2^(field - bias). Private to the
// platform's compiled code.

#include <cstdint>
#include <limits>
#include <type_traits>

namespace platform::detail {

template <class F>
struct FloatLayout {
  static_assert(std::is_floating_point_v<F> && std::numeric_limits<F>::is_iec559 && (sizeof(F) == 8 || sizeof(F) == 4));
  // The unsigned integer of F's width.
  using Bits = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
  // Bits of significand, the hidden one counted (53, 24), and those stored.
  static constexpr int precision = std::numeric_limits<F>::digits;
  static constexpr int mantBits = precision - 1;
  // The exponent field, shifted down (0x7FF, 0xFF).
  static constexpr unsigned expMask = (1U << (8 * sizeof(F) - 1 - mantBits)) - 1;
  // 1075, 150.
  static constexpr int bias = std::numeric_limits<F>::max_exponent - 1 + mantBits;
  // The least subnormal is 2^minUnit (-1074, -149).
  static constexpr int minUnit = 1 - bias;
  // The bits of +infinity: the exponent field all ones, nothing else set.
  static constexpr Bits infinity = static_cast<Bits>(Bits{expMask} << mantBits);
};

static_assert(FloatLayout<double>::bias == 1075 && FloatLayout<double>::expMask == 0x7FF &&
              FloatLayout<double>::infinity == 0x7FF0000000000000ULL && FloatLayout<double>::minUnit == -1074);
static_assert(FloatLayout<float>::bias == 150 && FloatLayout<float>::expMask == 0xFF &&
              FloatLayout<float>::infinity == 0x7F800000U && FloatLayout<float>::minUnit == -149);

}  // namespace platform::detail
