#pragma once
// Hashing: the FNV-1 64-bit byte hash and the `hashWithSalt` customisation
// point that hash maps and the libraries' hash operations use, and the
// word-at-a-time byte hash under the hash trie's string keys.
//
// A type becomes hashable by specialising `platform::Hash<T>` with
//   static std::uint64_t hashWithSalt(std::uint64_t salt, const T& x);
// callers use the free function `platform::hashWithSalt(salt, x)`.

#include <platform/detail/load.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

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

// The hash of a byte string of n bytes from a salt: the FNV-1 hash of its
// bytes started from the seed hashMix(salt, n). Every byte-string type
// (std::string, Bytes, Text, their lazy forms) hashes this way, so equal
// bytes hash alike whatever type holds them.
constexpr std::uint64_t hashByteString(std::uint64_t salt, const std::uint8_t* data, std::size_t n) {
  return fnv1(hashMix(salt, n), data, n);
}
inline std::uint64_t hashByteString(std::uint64_t salt, std::string_view s) {
  return hashByteString(salt, reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

template <>
struct Hash<std::string> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const std::string& s) { return hashByteString(salt, s); }
};

template <>
struct Hash<std::string_view> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, std::string_view s) { return hashByteString(salt, s); }
};

// Floating point: by bit pattern, with -0.0 hashed as 0.0 (they are equal).
template <class T>
struct Hash<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, T x) {
    if (x == T(0)) x = T(0);
    if constexpr (sizeof(T) == 4) {
      return hashMix(salt, std::bit_cast<std::uint32_t>(x));
    } else {
      return hashMix(salt, std::bit_cast<std::uint64_t>(x));
    }
  }
};

// Sequences: the elements in order, then the length.
template <class T, class A>
struct Hash<std::vector<T, A>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const std::vector<T, A>& v) {
    std::uint64_t h = salt;
    for (const auto& x : v) h = platform::hashWithSalt(h, x);
    return hashMix(h, v.size());
  }
};

template <class A, class B>
struct Hash<std::pair<A, B>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const std::pair<A, B>& p) {
    return platform::hashWithSalt(platform::hashWithSalt(salt, p.first), p.second);
  }
};

template <class... Ts>
struct Hash<std::tuple<Ts...>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const std::tuple<Ts...>& t) {
    return std::apply(
        [&](const auto&... xs) {
          std::uint64_t h = salt;
          ((h = platform::hashWithSalt(h, xs)), ...);
          return h;
        },
        t);
  }
};

// Nothing mixes 0; a value mixes 1 and then the value.
template <class T>
struct Hash<std::optional<T>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const std::optional<T>& o) {
    return o ? platform::hashWithSalt(hashMix(salt, 1), *o) : hashMix(salt, 0);
  }
};

namespace detail {

// The 128-bit product of a and b folded to 64 bits (its halves XORed): each
// bit of either word reaches most bits of the result in one multiply.
inline std::uint64_t mulFold(std::uint64_t a, std::uint64_t b) noexcept {
  __extension__ using U128 = unsigned __int128;
  const U128 p = static_cast<U128>(a) * b;
  return static_cast<std::uint64_t>(p) ^ static_cast<std::uint64_t>(p >> 64);
}

// A hash of n bytes read 16 at a time: one dependent multiply per 16 bytes
// where the FNV hash above takes one per byte. Strings of up to 16 bytes
// take two overlapping reads within them and two multiplies; longer ones a
// step per 16 bytes, then the last 16 bytes (overlapping the step before),
// so no byte past the end is read. The length is mixed in first, so
// strings that differ only by trailing bytes the reads overlap still
// differ. Its values are not the byte-string hash of `hash` and
// `hashWithSalt` (whose values callers see and keep): it places keys inside
// one process (the hash trie's std::string keys, detail/hamt.hpp).
inline std::uint64_t wordHash(const std::uint8_t* p, std::size_t n) noexcept {
  constexpr std::uint64_t k0 = 0xa0761d6478bd642fULL, k1 = 0xe7037ed1a0b428dbULL, k2 = 0x8ebc6af09c88c6e3ULL;
  std::uint64_t h = mulFold(static_cast<std::uint64_t>(n) ^ k0, k1);
  std::uint64_t a = 0, b = 0;
  if (n <= 16) {
    if (n >= 8) {
      a = load64(p);
      b = load64(p + n - 8);
    } else if (n >= 4) {
      a = load32(p);
      b = load32(p + n - 4);
    } else if (n > 0) {
      a = (std::uint64_t{p[0]} << 16) | (std::uint64_t{p[n >> 1]} << 8) | p[n - 1];
    }
  } else {
    std::size_t left = n;
    for (; left > 16; left -= 16, p += 16) h = mulFold(load64(p) ^ k1, load64(p + 8) ^ h);
    a = load64(p + left - 16);
    b = load64(p + left - 8);
  }
  return mulFold(k2 ^ static_cast<std::uint64_t>(n), mulFold(a ^ k1, b ^ h));
}
inline std::uint64_t wordHash(std::string_view s) noexcept {
  return wordHash(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

}  // namespace detail

// A standard-library hasher over the customisation point, for unordered
// containers: std::unordered_map<K, V, platform::Hasher>.
struct Hasher {
  using is_transparent = void;
  template <class T>
  std::size_t operator()(const T& x) const {
    return static_cast<std::size_t>(platform::hash(x));
  }
};

}  // namespace platform
