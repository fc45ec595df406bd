#pragma once
// 10^6 pseudo-random int keys (xorshift) and their string forms "key-<n>",
// shared by the container benchmarks.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace benchkeys {

inline constexpr long long kN = 1000000;

template <class K>
const std::vector<K>& keys();

template <>
inline const std::vector<long long>& keys<long long>() {
  static const std::vector<long long> ks = [] {
    std::vector<long long> v;
    std::uint64_t x = 88172645463325252ULL;
    for (long long i = 0; i < kN; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      v.push_back(static_cast<long long>(x >> 1));
    }
    return v;
  }();
  return ks;
}

template <>
inline const std::vector<std::string>& keys<std::string>() {
  static const std::vector<std::string> ks = [] {
    std::vector<std::string> v;
    for (long long k : keys<long long>()) v.push_back("key-" + std::to_string(k));
    return v;
  }();
  return ks;
}

// Key i of the forms of the hash trie's 10^6-key figures: the integers
// spread by the golden-ratio multiplier, the strings "k" + decimal.
template <class K>
K formKey(long long i) {
  if constexpr (std::is_same_v<K, std::string>)
    return "k" + std::to_string(i);
  else
    return static_cast<K>(static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL);
}

}  // namespace benchkeys
