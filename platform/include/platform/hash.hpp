#pragma once
// Hashing: the FNV-1 64-bit byte hash and the `hashWithSalt` customisation
// point that hash maps and the libraries' hash operations use.
//
// A type becomes hashable by specialising `platform::Hash<T>` with
//   static std::uint64_t hashWithSalt(std::uint64_t salt, const T& x);
// callers use the free function `platform::hashWithSalt(salt, x)`.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

inline constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ULL;
inline constexpr std::uint64_t fnvPrime = 1099511628211ULL;

// FNV-1: multiply by the prime, then xor the next byte.
constexpr std::uint64_t fnv1(std::uint64_t h, const std::uint8_t* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) h = (h * fnvPrime) ^ data[i];
  return h;
}

inline std::uint64_t fnv1(std::uint64_t h, std::string_view bytes) {
  return fnv1(h, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Mixes one 64-bit word into a running hash the way FNV-1 mixes a byte.
constexpr std::uint64_t hashMix(std::uint64_t h, std::uint64_t word) {
  return (h * fnvPrime) ^ word;
}

template <class T, class = void>
struct Hash;  // specialise per type

template <class T>
std::uint64_t hashWithSalt(std::uint64_t salt, const T& x) {
  return Hash<T>::hashWithSalt(salt, x);
}

template <class T>
std::uint64_t hash(const T& x) {
  return hashWithSalt(fnvOffsetBasis, x);
}

template <class T>
struct Hash<T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>> {
  static constexpr std::uint64_t hashWithSalt(std::uint64_t salt, T x) {
    return hashMix(salt, static_cast<std::uint64_t>(x));
  }
};

template <>
struct Hash<std::string> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const std::string& s) {
    return hashMix(fnv1(salt, s), s.size());
  }
};

template <>
struct Hash<std::string_view> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, std::string_view s) {
    return hashMix(fnv1(salt, s), s.size());
  }
};

}  // namespace platform
