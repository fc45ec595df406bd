#pragma once
// IEEE 754 binary32 and binary64 values as their bit patterns, in either
// byte order. The conversions reinterpret the bits: every pattern, NaN
// payloads and signalling NaNs included, passes through unchanged.
//
//   brickle::runPut(brickle::putFloat32be(1.0f));   // 3F 80 00 00

#include <Data/Serialize/Get.hpp>
#include <Data/Serialize/Put.hpp>

#include <platform/core/export.hpp>

#include <bit>
#include <cstdint>

namespace brickle {

constexpr std::uint32_t floatToWord(float x) noexcept { return std::bit_cast<std::uint32_t>(x); }
constexpr float wordToFloat(std::uint32_t w) noexcept { return std::bit_cast<float>(w); }
constexpr std::uint64_t doubleToWord(double x) noexcept { return std::bit_cast<std::uint64_t>(x); }
constexpr double wordToDouble(std::uint64_t w) noexcept { return std::bit_cast<double>(w); }

BRICKLE_API Put putFloat32le(float x);
BRICKLE_API Put putFloat32be(float x);
BRICKLE_API Put putFloat64le(double x);
BRICKLE_API Put putFloat64be(double x);

BRICKLE_API Get<float> getFloat32le();
BRICKLE_API Get<float> getFloat32be();
BRICKLE_API Get<double> getFloat64le();
BRICKLE_API Get<double> getFloat64be();

}  // namespace brickle
