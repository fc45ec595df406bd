#pragma once
// Digit runs to arbitrary-precision integers.

#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>

#include <cstdint>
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

}  // namespace orvane::internal
