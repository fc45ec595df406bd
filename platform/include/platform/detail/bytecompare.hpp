#pragma once
// Byte strings compared in place: equality, and the order of their bytes
// as unsigned values with a proper prefix first (memcmp's order, then the
// length). Keys and other short texts are mostly a few words long, so both
// are done by whole-word loads inline, with no call; every load lies inside
// both strings (a short tail is read by a word that ends at the string's
// end and overlaps bytes already known equal), so nothing is read past
// either end. Long strings go to memcmp. The forms named Padded and In16
// are for texts kept with room after them: they read whole words past the
// end, as their comments say.
//
// ByteOrder<K> marks a key type whose std::less is this order of its bytes
// and whose equivalence is equality of its bytes; it gives the bytes of a
// key (`bytes(k)`). Searches of the ordered trees use it to compare in
// place and to find a key in a small flat leaf by its size first.

#include <platform/detail/load.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::detail {

template <class K>
struct ByteOrder {
  static constexpr bool enabled = false;
};

namespace bytecmp {

struct Span {
  const std::uint8_t* data;
  std::size_t size;
};

// Beyond this many bytes, memcmp's wide loops beat a word at a time.
inline constexpr std::size_t inlineMax = 40;

using detail::load32;
using detail::load64;
// Eight (four) bytes as a number whose order is their order as bytes.
inline std::uint64_t big64(const std::uint8_t* p) noexcept {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(load64(p));
  return load64(p);
}
inline std::uint64_t big32(const std::uint8_t* p) noexcept {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(load32(p));
  return load32(p);
}

// The first min(n, 8) bytes at p as a big-endian word, zeros after them.
// Two heads that differ order their strings as the strings' bytes do: the
// first difference is a byte both have, or a zero past the end of one
// against a non-zero byte of the other, whose string then is the longer
// one with the other as its prefix.
inline std::uint64_t head(const std::uint8_t* p, std::size_t n) noexcept {
  if (n >= 8) return big64(p);
  if (n >= 4) return (big32(p) << 32) | (big32(p + n - 4) << (64 - 8 * n));
  if (n == 0) return 0;
  const std::size_t mid = n >> 1;
  return (std::uint64_t{p[0]} << 56) | (std::uint64_t{p[mid]} << (56 - 8 * mid)) |
         (std::uint64_t{p[n - 1]} << (56 - 8 * (n - 1)));
}

// The same head from one load, where 8 bytes are readable from p whatever
// n (a text kept with room after it).
inline std::uint64_t headPadded(const std::uint8_t* p, std::size_t n) noexcept {
  if (n == 0) return 0;
  const std::uint64_t w = big64(p);
  return n >= 8 ? w : w & ~(~std::uint64_t{0} >> (8 * n));
}

// Whether the n bytes at a and at b are the same.
inline bool equal(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) noexcept {
  if (n >= 8) {
    if (n > inlineMax) return std::memcmp(a, b, n) == 0;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (load64(a + i) != load64(b + i)) return false;
    }
    return load64(a + n - 8) == load64(b + n - 8);
  }
  if (n >= 4) return ((load32(a) ^ load32(b)) | (load32(a + n - 4) ^ load32(b + n - 4))) == 0;
  if (n == 0) return true;
  return a[0] == b[0] && a[n >> 1] == b[n >> 1] && a[n - 1] == b[n - 1];
}

// Whether the n (at most 16) bytes at a and at b are the same, 16 bytes
// being readable from each: two words a side, the bytes past n shifted out.
inline bool equalIn16(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) noexcept {
  if (n == 0) return true;
  if constexpr (std::endian::native != std::endian::little) return std::memcmp(a, b, n) == 0;
  const std::uint64_t d0 = load64(a) ^ load64(b), d1 = load64(a + 8) ^ load64(b + 8);
  if (n >= 8) return d0 == 0 && (n == 8 || (d1 << (8 * (16 - n))) == 0);
  return (d0 << (8 * (8 - n))) == 0;
}

// Whether the n bytes at a and at b are the same, 16 bytes or n rounded up
// to a word, whichever is more, being readable from each: a word at a time
// with no tail loop.
inline bool equalPadded(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) noexcept {
  if (n <= 16) [[likely]]
    return equalIn16(a, b, n);
  std::size_t i = 0;
  for (; i + 8 < n; i += 8)
    if (load64(a + i) != load64(b + i)) return false;
  // (The bytes past n do not count: shifted out.)
  const auto past = static_cast<unsigned>(8 * (8 - (n - i)));
  std::uint64_t d = load64(a + i) ^ load64(b + i);
  if (past != 0) {
    if constexpr (std::endian::native == std::endian::little) {
      d <<= past;
    } else {
      d >>= past;
    }
  }
  return d == 0;
}

// Bytes [8, m) at a against those at b (m > 8, the first eight equal).
inline int compareAfterHead(const std::uint8_t* a, const std::uint8_t* b, std::size_t m) noexcept {
  if (m > inlineMax) return std::memcmp(a + 8, b + 8, m - 8);
  std::size_t i = 8;
  for (; i + 8 < m; i += 8) {
    const std::uint64_t x = big64(a + i), y = big64(b + i);
    if (x != y) return x < y ? -1 : 1;
  }
  const std::uint64_t x = big64(a + m - 8), y = big64(b + m - 8);
  return x == y ? 0 : (x < y ? -1 : 1);
}

// a against b, both heads already taken (`ah` = head(a.data, a.size), `bh`
// = head(b.data, b.size), or headPadded where it may read): negative, zero
// or positive. The heads decide most pairs; bytes past them are read only
// on a tie.
inline int compareWithHeads(Span a, std::uint64_t ah, Span b, std::uint64_t bh) noexcept {
  if (ah != bh) return ah < bh ? -1 : 1;
  const std::size_t m = a.size < b.size ? a.size : b.size;
  if (m > 8) {
    const int c = compareAfterHead(a.data, b.data, m);
    if (c != 0) return c;
  }
  return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
}

// a against b, b's head already taken.
inline int compareWithHead(Span a, Span b, std::uint64_t bh) noexcept {
  return compareWithHeads(a, head(a.data, a.size), b, bh);
}

inline int compare(Span a, Span b) noexcept {
  // One start: the shorter is a prefix of the longer.
  if (a.data == b.data) return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
  return compareWithHead(a, b, head(b.data, b.size));
}

}  // namespace bytecmp
}  // namespace platform::detail
