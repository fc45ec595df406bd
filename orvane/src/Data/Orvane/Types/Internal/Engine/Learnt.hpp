#pragma once
// Sizes learnt per codec entry: the typed writers' output sizes and the
// direct reader's array lengths, so that the next value of an entry starts
// with room of about that size rather than growing to it.

#include <platform/detail/atomic.hpp>

#include <cstddef>
#include <cstdint>

namespace orvane::internal {

// The last size stored for a key (an entry's address), or 0 when none is.
// A bucket is one word, a tag of the key above the size, so a reader sees a
// size with the tag it was stored with; two keys of one bucket only cost each
// other the hint.
template <unsigned BucketBits, unsigned SizeBits>
class LearntSizes {
 public:
  // The largest size a bucket keeps.
  static constexpr std::uint64_t most = (std::uint64_t{1} << SizeBits) - 1;

  std::uint64_t get(std::uintptr_t key) const noexcept {
    const Place p = placeOf(key);
    const std::uint64_t w = buckets_[p.bucket].load(platform::detail::Order::relaxed);
    return w >> SizeBits == p.tag ? (w & most) : 0;
  }
  // n at most `most`.
  void put(std::uintptr_t key, std::uint64_t n) noexcept {
    const Place p = placeOf(key);
    buckets_[p.bucket].store(p.tag << SizeBits | n, platform::detail::Order::relaxed);
  }

 private:
  struct Place {
    std::size_t bucket;
    std::uint64_t tag;
  };
  static Place placeOf(std::uintptr_t key) noexcept {
    const std::uint64_t h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return {static_cast<std::size_t>(h >> (64 - BucketBits)),
            (h >> SizeBits) & ((std::uint64_t{1} << (64 - SizeBits)) - 1)};
  }
  platform::detail::Atomic<std::uint64_t> buckets_[std::size_t{1} << BucketBits];
};

}  // namespace orvane::internal
