#pragma once
// The escaping core of the JSON string writers, shared by the string
// writers (Builder/Strings.cpp) and the value writer's cursor
// (Builder/Walk.cpp): one table gives each byte's written form; runs
// that need no escape are found and copied a block at a time. The output
// pointer handed to the kernels has room for 6 bytes per input byte.
// Internal to the library's writers.

#include <Data/Orvane/Encoding/Builder.hpp>
#include <platform/core/inline.hpp>

#include <platform/detail/load.hpp>
#include <platform/detail/simd.hpp>
#include <platform/text/sink.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace orvane::builder::detail {

using platform::Sink;

// For each byte: how many bytes it is written as (1 = itself) and those
// bytes.
struct Escape {
  std::uint8_t len;
  std::uint8_t out[7];
};

constexpr std::array<Escape, 256> makeTable() {
  std::array<Escape, 256> t{};
  constexpr char hex[] = "0123456789abcdef";
  for (int b = 0; b < 256; ++b) {
    Escape& e = t[static_cast<std::size_t>(b)];
    auto two = [&](char c) {
      e.len = 2;
      e.out[0] = '\\';
      e.out[1] = static_cast<std::uint8_t>(c);
    };
    if (b == '"') {
      two('"');
    } else if (b == '\\') {
      two('\\');
    } else if (b == '\n') {
      two('n');
    } else if (b == '\r') {
      two('r');
    } else if (b == '\t') {
      two('t');
    } else if (b < 0x20) {
      e.len = 6;
      e.out[0] = '\\';
      e.out[1] = 'u';
      e.out[2] = '0';
      e.out[3] = '0';
      e.out[4] = static_cast<std::uint8_t>(hex[b >> 4]);
      e.out[5] = static_cast<std::uint8_t>(hex[b & 15]);
    } else {
      e.len = 1;
      e.out[0] = static_cast<std::uint8_t>(b);
    }
  }
  return t;
}

inline constexpr std::array<Escape, 256> kEscape = makeTable();

using platform::detail::load64;

namespace simd = platform::detail::simd;

// ---- The block kernels ----
// One name per kernel, each given here with vector registers and without;
// the writers below are written once over them.

// plainPrefix of a text of n >= 16 bytes by blocks (where
// simd::hasBlocks): whole blocks (two at a time), then one last block that
// ends where the text ends (overlapping the one before; its bytes before
// the end are known to be plain).
template <simd::Class C>
SUITE_INLINE inline std::size_t plainBlocks(std::uint8_t* o, const std::uint8_t* p, std::size_t n) noexcept {
  std::size_t i = 0;
  for (; n - i >= 32; i += 32) {
    const auto m = simd::blockMask<C>(p + i) | simd::blockMask<C>(p + i + 16);
    std::memcpy(o + i, p + i, 32);
    if (m != 0) return i;
  }
  if (n - i >= 16) {
    const auto m = simd::blockMask<C>(p + i);
    std::memcpy(o + i, p + i, 16);
    if (m != 0) return i;
    i += 16;
  }
  if (i == n) return n;
  const auto m = simd::blockMask<C>(p + n - 16);
  std::memcpy(o + n - 16, p + n - 16, 16);
  return m != 0 ? i : n;
}

// Whether no byte of the two words lo and hi is of class C: tested as one
// block where simd::hasBlocks (fewer instructions than the word test of two
// words), as words elsewhere.
template <simd::Class C>
SUITE_INLINE inline bool plainWords(std::uint64_t lo, std::uint64_t hi) noexcept {
  if constexpr (simd::hasBlocks) {
    alignas(16) std::uint8_t both[16];
    std::memcpy(both, &lo, 8);
    std::memcpy(both + 8, &hi, 8);
    return simd::blockMask<C>(both) == 0;
  } else {
    return (simd::word::flags<C>(lo) | simd::word::flags<C>(hi)) == 0;
  }
}

// ---- The writers ----

// One escaped byte at o (six bytes free); returns the end.
inline std::uint8_t* escapeOne(std::uint8_t* o, std::uint8_t b) noexcept {
  const Escape& esc = kEscape[b];
  std::memcpy(o, esc.out, 6);
  return o + esc.len;
}

// Copies [p, e) to o up to the first byte of class C, a block at a time:
// each block is stored whole and the output advanced by its clean part (o
// has room for 6 bytes per input byte, so a whole block always fits). p and
// o are left at the stop (p == e when none).
template <simd::Class C>
SUITE_INLINE inline void copyRun(std::uint8_t*& o, const std::uint8_t*& p, const std::uint8_t* e) noexcept {
  if constexpr (simd::hasBlocks) {
    while (e - p >= 16) {
      const auto m = simd::blockMask<C>(p);
      std::memcpy(o, p, 16);
      if (m != 0) {
        const auto k = static_cast<std::size_t>(std::countr_zero(m) >> simd::blockShift);
        p += k;
        o += k;
        return;
      }
      p += 16;
      o += 16;
    }
  }
  // The rest of a block: a word at a time, stored whole the same way, then
  // byte by byte.
  if constexpr (std::endian::native == std::endian::little) {
    while (e - p >= 8) {
      const std::uint64_t w = load64(p);
      const std::uint64_t m = simd::word::flags<C>(w);
      std::memcpy(o, &w, 8);
      if (m != 0) {
        const auto k = static_cast<std::size_t>(std::countr_zero(m) >> 3);
        p += k;
        o += k;
        return;
      }
      p += 8;
      o += 8;
    }
    // Four to seven bytes left: two overlapping loads of four, tested as
    // one word and stored the same way when none needs an escape.
    if (e - p >= 4) {
      std::uint32_t lo, hi;
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, e - 4, 4);
      if (simd::word::flags<C>(std::uint64_t{lo} | (std::uint64_t{hi} << 32)) == 0) {
        const auto r = static_cast<std::size_t>(e - p);
        std::memcpy(o, &lo, 4);
        std::memcpy(o + r - 4, &hi, 4);
        o += r;
        p = e;
        return;
      }
    }
  }
  for (; p < e; ++p, ++o) {
    const std::uint8_t b = *p;
    if (kEscape[b].len != 1 || (C == simd::Class::stringStop && b >= 0x80)) return;
    *o = b;
  }
}

// The whole of [p, p + n) copied to o when no byte of it is of class C,
// tested with one check per block (plainBlocks), so a text of any length
// takes no byte-by-byte tail. A text under a block is tested as two
// overlapping words (plainWords). Returns n when every byte was plain, else a count of
// leading bytes known to be plain (up to the block that holds the stop),
// from which the escaping kernel goes on; o has room for 6 bytes per input
// byte, so every store fits.
template <simd::Class C>
SUITE_INLINE inline std::size_t plainPrefix(std::uint8_t* o, const std::uint8_t* p, std::size_t n) noexcept {
  if (n >= 8) {
    if (simd::hasBlocks && n >= 16) return plainBlocks<C>(o, p, n);
    std::size_t i = 0;
    for (; n - i >= 16; i += 8) {
      const std::uint64_t w = load64(p + i);
      std::memcpy(o + i, &w, 8);
      if (simd::word::flags<C>(w) != 0) return i;
    }
    const std::uint64_t lo = load64(p + i), hi = load64(p + n - 8);
    std::memcpy(o + i, &lo, 8);
    std::memcpy(o + n - 8, &hi, 8);
    return plainWords<C>(lo, hi) ? n : i;
  }
  if (n >= 4) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    const std::uint64_t w = std::uint64_t{lo} | (std::uint64_t{hi} << 32);
    if (!plainWords<C>(w, w)) return 0;
    std::memcpy(o, &lo, 4);
    std::memcpy(o + n - 4, &hi, 4);
    return n;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = p[i];
    if (kEscape[b].len != 1 || (C == simd::Class::stringStop && b >= 0x80)) return i;
    o[i] = b;
  }
  return n;
}

// Copies the n bytes at p to o, known to need no escape (a plain text),
// with no test: blocks of 16 and one last block ending where the text
// ends, or two overlapping words under a block; every store lies within
// [o, o + n). Returns the end of the output.
SUITE_INLINE inline std::uint8_t* copyPlain(std::uint8_t* o, const std::uint8_t* p, std::size_t n) noexcept {
  if (n >= 16) {
    std::uint8_t block[16];
    for (std::size_t i = 0; i + 16 < n; i += 16) {
      std::memcpy(block, p + i, 16);
      std::memcpy(o + i, block, 16);
    }
    std::memcpy(block, p + n - 16, 16);
    std::memcpy(o + n - 16, block, 16);
  } else if (n >= 8) {
    const std::uint64_t lo = load64(p), hi = load64(p + n - 8);
    std::memcpy(o, &lo, 8);
    std::memcpy(o + n - 8, &hi, 8);
  } else if (n >= 4) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    std::memcpy(o, &lo, 4);
    std::memcpy(o + n - 4, &hi, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) o[i] = p[i];
  }
  return o + n;
}

// Escapes [p, e) to o, which has room for 6 bytes per input byte; returns
// the end of the output. A text that needs no escape is copied whole by
// plainPrefix; from the first block that holds a byte to escape, runs
// needing none are copied a block at a time, found by the platform's byte
// search.
SUITE_INLINE inline std::uint8_t* escapeKernel(std::uint8_t* o, const std::uint8_t* p,
                                                       const std::uint8_t* e) noexcept {
  const auto n = static_cast<std::size_t>(e - p);
  const std::size_t k = plainPrefix<simd::Class::escape>(o, p, n);
  if (k == n) return o + n;
  o += k;
  p += k;
  for (;;) {
    copyRun<simd::Class::escape>(o, p, e);
    if (p == e) return o;
    o = escapeOne(o, *p++);
  }
}

// A quoted string and then `after` (0 for nothing): in one step when the
// worst case fits the free space, else in passes.
inline void quotedThen(Sink& s, std::span<const std::uint8_t> in, std::uint8_t after) {
  const std::size_t n = in.size();
  if (n < (std::size_t{1} << 40) && s.available() >= 6 * n + 3) {
    std::uint8_t* const o0 = s.ensure(6 * n + 3);
    std::uint8_t* o = o0;
    *o++ = '"';
    o = escapeKernel(o, in.data(), in.data() + n);
    *o++ = '"';
    if (after != 0) *o++ = after;
    s.advance(static_cast<std::size_t>(o - o0));
    return;
  }
  s.put('"');
  unquotedBytes(s, in);
  s.put('"');
  if (after != 0) s.put(after);
}

// The same for bytes not yet known to be UTF-8, checked as they are
// escaped, so that each is read once: a text of plain ASCII is copied whole
// by plainPrefix; from the first block that is not, a block of ASCII is one
// test (a byte to escape or one of 0x80 and above), and from a byte of 0x80
// and above the platform's UTF-8 step copies and checks the bytes a block at
// a time (ASCII among them at the pace of a copy) up to the next byte to
// escape. nullptr (and nothing meant to be kept at o) when [p, e) is not
// UTF-8, [p, e) being taken as a whole text (a sequence cut short by e is
// ill-formed); otherwise [p, e) is whole sequences.
SUITE_INLINE inline std::uint8_t* escapeKernelChecked(std::uint8_t* o, const std::uint8_t* p,
                                                              const std::uint8_t* e) noexcept {
  const auto n = static_cast<std::size_t>(e - p);
  const std::size_t k = plainPrefix<simd::Class::stringStop>(o, p, n);
  if (k == n) return o + n;
  o += k;
  p += k;
  for (;;) {
    copyRun<simd::Class::stringStop>(o, p, e);
    if (p == e) return o;
    if (*p >= 0x80) {
      // The bytes before are ASCII, so no sequence is open at p.
      const std::uint8_t* const stop = simd::copyCheckedUtf8(o, p, e);
      if (stop == nullptr) return nullptr;
      o += stop - p;
      p = stop;
      continue;
    }
    o = escapeOne(o, *p++);
  }
}

// The quoted string of n bytes not yet known to be UTF-8 at o, which has
// room for 6 * n + 2 bytes; returns the end, or nullptr when the bytes are
// not UTF-8 (then nothing at o is meant to be kept: the caller writes the
// lenient text instead).
SUITE_INLINE inline std::uint8_t* quotedCheckedAt(std::uint8_t* o, const std::uint8_t* p,
                                                          std::size_t n) noexcept {
  *o++ = '"';
  o = escapeKernelChecked(o, p, p + n);
  if (o == nullptr) return nullptr;
  *o++ = '"';
  return o;
}

}  // namespace orvane::builder::detail
