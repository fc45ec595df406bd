// Digit bytes into an Integer: short runs in 64-bit blocks, long runs of plain
// digits by the number library's conversion, others combined pairwise.
#include <Data/Orvane/Internal/Integer.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace orvane::internal {

namespace {

constexpr std::size_t simpleLimit = 40;

std::span<const std::uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

bool allDigits(std::span<const std::uint8_t> d) {
  for (std::uint8_t b : d) {
    if (b < '0' || b > '9') return false;
  }
  return true;
}

// Pairwise combination with a squared base per level: the value of
// sum(v[i] * base^(n-1-i)), for digit values that may exceed 9.
platform::Integer combine(std::vector<platform::Integer> xs) {
  platform::Integer base(10);
  while (xs.size() > simpleLimit) {
    if (xs.size() % 2 != 0) xs.insert(xs.begin(), platform::Integer(0));
    std::vector<platform::Integer> next;
    next.reserve(xs.size() / 2);
    for (std::size_t i = 0; i < xs.size(); i += 2) next.push_back(xs[i] * base + xs[i + 1]);
    xs = std::move(next);
    base = base * base;
  }
  platform::Integer r(0);
  for (const auto& x : xs) r = r * base + x;
  return r;
}

}  // namespace

platform::Integer bsToIntegerSimple(std::span<const std::uint8_t> digits) {
  platform::Integer r(0);
  std::size_t i = 0;
  // Blocks of up to 18 digit values fit in 64 bits (each value is below 256).
  while (i < digits.size()) {
    const std::size_t n = digits.size() - i < 16 ? digits.size() - i : 16;
    std::uint64_t block = 0;
    std::uint64_t scale = 1;
    for (std::size_t j = 0; j < n; ++j) {
      block = block * 10 + static_cast<std::uint8_t>(digits[i + j] - 0x30);
      scale *= 10;
    }
    r = i == 0 ? platform::Integer(block) : r * platform::Integer(scale) + platform::Integer(block);
    i += n;
  }
  return r;
}

platform::Integer bsToIntegerSimple(std::string_view digits) { return bsToIntegerSimple(bytesOf(digits)); }

platform::Integer bsToInteger(std::span<const std::uint8_t> digits) {
  if (digits.size() <= simpleLimit) return bsToIntegerSimple(digits);
  if (allDigits(digits)) {
    // GMP's own conversion is sub-quadratic and gives the same value.
    return platform::Integer::fromDigits(
        std::string_view(reinterpret_cast<const char*>(digits.data()), digits.size()));
  }
  std::vector<platform::Integer> xs;
  xs.reserve(digits.size() + 1);
  for (std::uint8_t b : digits) xs.emplace_back(static_cast<std::uint8_t>(b - 0x30));
  return combine(std::move(xs));
}

platform::Integer bsToInteger(std::string_view digits) { return bsToInteger(bytesOf(digits)); }

}  // namespace orvane::internal
