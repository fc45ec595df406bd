#pragma once
// A word read from bytes at any address, in the machine's byte order: the
// one unaligned load of the byte scanners, comparisons and copy steps (the
// compiler makes it a single load instruction).

#include <cstdint>
#include <cstring>

namespace platform::detail {

inline std::uint64_t load64(const std::uint8_t* p) noexcept {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
inline std::uint32_t load32(const std::uint8_t* p) noexcept {
  std::uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace platform::detail
