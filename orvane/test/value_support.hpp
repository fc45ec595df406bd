#pragma once
// Values written briefly, for the value tests: a number as a coefficient
// and a decimal exponent, an array of values.

#include <Data/Orvane/Types/Internal.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace value_support {

inline orvane::Value num(long long c, std::int64_t e = 0) {
  return orvane::Number(platform::Decimal(platform::Integer(c), e));
}
inline orvane::Value arr(std::vector<orvane::Value> xs) {
  return orvane::Array(orvane::ValueVector(std::move(xs)));
}

}  // namespace value_support
