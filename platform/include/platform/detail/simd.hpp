#pragma once
// Finding the first byte of a class in a byte range, sixteen bytes per step
// with SSE2 on x86_64 and NEON on aarch64 (both in the baseline of their
// targets, so no CPU flag is needed), eight bytes per step with plain words
// elsewhere and for the rest of a range shorter than a block. Only whole
// blocks inside the range are read.
//
// The classes are those of a JSON string scanner:
//   stringStop        a quotation mark, a backslash, a byte below 0x20 or
//                     one of 0x80 and above
//   quoteOrBackslash  a quotation mark or a backslash
//   nonAscii          a byte of 0x80 and above
// With vector registers, validUtf8 checks UTF-8 a block at a time (the
// entry point for every target is utf8::isValid).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define PLATFORM_SIMD_SSE2 1
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define PLATFORM_SIMD_NEON 1
#endif

namespace platform::detail::simd {

enum class Class { stringStop, quoteOrBackslash, nonAscii };

namespace word {
constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;
// The high bit of each byte equal to c; exact in the lowest flagged byte,
// which is all a scanner reads.
inline std::uint64_t eq(std::uint64_t v, std::uint8_t c) noexcept {
  const std::uint64_t x = v ^ (ones * c);
  return (x - ones) & ~x & highs;
}
template <Class C>
inline std::uint64_t flags(std::uint64_t v) noexcept {
  if constexpr (C == Class::stringStop) {
    return eq(v, '"') | eq(v, '\\') | ((v - ones * 0x20) & ~v & highs) | (v & highs);
  } else if constexpr (C == Class::quoteOrBackslash) {
    return eq(v, '"') | eq(v, '\\');
  } else {
    return v & highs;
  }
}
}  // namespace word

#if defined(PLATFORM_SIMD_SSE2)
// One bit per byte.
template <Class C>
inline std::uint32_t blockMask(const std::uint8_t* p) noexcept {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if constexpr (C == Class::nonAscii) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
  } else {
    __m128i m = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    // Below 0x20 or 0x80 and above: one signed comparison.
    if constexpr (C == Class::stringStop) m = _mm_or_si128(m, _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(m));
  }
}
inline constexpr int blockShift = 0;
#elif defined(PLATFORM_SIMD_NEON)
// Four bits per byte: the comparison narrowed by a shift.
template <Class C>
inline std::uint64_t blockMask(const std::uint8_t* p) noexcept {
  const uint8x16_t v = vld1q_u8(p);
  uint8x16_t m;
  if constexpr (C == Class::nonAscii) {
    m = vcgeq_u8(v, vdupq_n_u8(0x80));
  } else {
    m = vorrq_u8(vceqq_u8(v, vdupq_n_u8('"')), vceqq_u8(v, vdupq_n_u8('\\')));
    if constexpr (C == Class::stringStop) {
      m = vorrq_u8(m, vcltq_s8(vreinterpretq_s8_u8(v), vdupq_n_s8(0x20)));
    }
  }
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(m), 4)), 0);
}
inline constexpr int blockShift = 2;
#endif

#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
// The byte classes of a block that UTF-8 checking needs, as masks of
// `utf8PerByte` bits per byte.
struct Utf8Classes {
  std::uint64_t high = 0;   // 0x80 and above
  std::uint64_t cont = 0;   // 0x80-0xBF
  std::uint64_t lead3 = 0;  // 0xE0 and above
  std::uint64_t lead4 = 0;  // 0xF0 and above
  std::uint64_t bad = 0;    // 0xC0, 0xC1, 0xF5 and above, never in UTF-8
  std::uint64_t e0 = 0, ed = 0, f0 = 0, f4 = 0;
  std::uint64_t ltA0 = 0;   // 0x80-0x9F
  std::uint64_t lt90 = 0;   // 0x80-0x8F
};
#endif

#if defined(PLATFORM_SIMD_SSE2)
inline constexpr int utf8PerByte = 1;
inline constexpr std::uint64_t utf8Full = 0xFFFF;
inline Utf8Classes utf8Classes(const std::uint8_t* p) noexcept {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto mm = [](__m128i x) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(x)));
  };
  const auto c = [](int b) { return _mm_set1_epi8(static_cast<char>(b)); };
  Utf8Classes k;
  k.high = mm(v);
  if (k.high == 0) return k;
  // Signed comparisons: 0x80-0xFF are -128..-1.
  k.cont = mm(_mm_cmplt_epi8(v, c(-64)));
  k.lead3 = mm(_mm_cmpgt_epi8(v, c(-33))) & k.high;
  k.lead4 = mm(_mm_cmpgt_epi8(v, c(-17))) & k.high;
  k.bad = (mm(_mm_cmpgt_epi8(v, c(-12))) & k.high) | mm(_mm_cmpeq_epi8(_mm_and_si128(v, c(0xFE)), c(0xC0)));
  k.e0 = mm(_mm_cmpeq_epi8(v, c(0xE0)));
  k.ed = mm(_mm_cmpeq_epi8(v, c(0xED)));
  k.f0 = mm(_mm_cmpeq_epi8(v, c(0xF0)));
  k.f4 = mm(_mm_cmpeq_epi8(v, c(0xF4)));
  k.ltA0 = mm(_mm_cmplt_epi8(v, c(-96)));
  k.lt90 = mm(_mm_cmplt_epi8(v, c(-112)));
  return k;
}
#elif defined(PLATFORM_SIMD_NEON)
inline constexpr int utf8PerByte = 4;
inline constexpr std::uint64_t utf8Full = ~std::uint64_t{0};
inline Utf8Classes utf8Classes(const std::uint8_t* p) noexcept {
  const int8x16_t v = vreinterpretq_s8_u8(vld1q_u8(p));
  const auto mm = [](uint8x16_t x) {
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(x), 4)), 0);
  };
  const auto eqb = [&](int b) { return mm(vceqq_s8(v, vdupq_n_s8(static_cast<std::int8_t>(b)))); };
  Utf8Classes k;
  k.high = mm(vcltq_s8(v, vdupq_n_s8(0)));
  if (k.high == 0) return k;
  k.cont = mm(vcltq_s8(v, vdupq_n_s8(-64)));
  k.lead3 = mm(vcgtq_s8(v, vdupq_n_s8(-33))) & k.high;
  k.lead4 = mm(vcgtq_s8(v, vdupq_n_s8(-17))) & k.high;
  k.bad = (mm(vcgtq_s8(v, vdupq_n_s8(-12))) & k.high) |
          mm(vceqq_s8(vandq_s8(v, vdupq_n_s8(static_cast<std::int8_t>(0xFE))), vdupq_n_s8(-64)));
  k.e0 = eqb(0xE0 - 256);
  k.ed = eqb(0xED - 256);
  k.f0 = eqb(0xF0 - 256);
  k.f4 = eqb(0xF4 - 256);
  k.ltA0 = mm(vcltq_s8(v, vdupq_n_s8(-96)));
  k.lt90 = mm(vcltq_s8(v, vdupq_n_s8(-112)));
  return k;
}
#endif

#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
// Whether p[0, n) is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short), a block at a time: every
// continuation byte must be one that a lead byte before it asks for, and
// only those; the second byte after E0, ED, F0 and F4 is range-checked.
inline bool validUtf8(const std::uint8_t* p, std::size_t n) noexcept {
  Utf8Classes prev;
  std::uint64_t err = 0;
  // m moved k bytes on, the bytes of the block before filling in.
  const auto on = [](std::uint64_t m, std::uint64_t before, int k) {
    return ((m << (k * utf8PerByte)) | (before >> (16 * utf8PerByte - k * utf8PerByte))) & utf8Full;
  };
  const auto step = [&](const Utf8Classes& b) {
    const std::uint64_t lead = b.high & ~b.cont;
    const std::uint64_t prevLead = prev.high & ~prev.cont;
    const std::uint64_t wanted = on(lead, prevLead, 1) | on(b.lead3, prev.lead3, 2) | on(b.lead4, prev.lead4, 3);
    err |= (wanted ^ b.cont) | b.bad;
    err |= (on(b.e0, prev.e0, 1) & b.ltA0) | (on(b.ed, prev.ed, 1) & b.cont & ~b.ltA0) |
           (on(b.f0, prev.f0, 1) & b.lt90) | (on(b.f4, prev.f4, 1) & b.cont & ~b.lt90);
    prev = b;
  };
  std::size_t i = 0;
  for (; n - i >= 16; i += 16) {
    const Utf8Classes b = utf8Classes(p + i);
    // An ASCII block after one with nothing pending needs no check.
    if ((b.high | prev.high) == 0) continue;
    step(b);
    if (err != 0) return false;
  }
  if (i < n) {
    std::uint8_t tail[16] = {};
    std::memcpy(tail, p + i, n - i);
    step(utf8Classes(tail));
  }
  // Nothing may be asked for past the end.
  step(Utf8Classes{});
  return err == 0;
}
#endif

// The first byte of class C in [p, e), or e.
template <Class C>
[[gnu::always_inline]] inline const std::uint8_t* find(const std::uint8_t* p, const std::uint8_t* e) noexcept {
#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
  for (; e - p >= 16; p += 16) {
    const auto m = blockMask<C>(p);
    if (m != 0) return p + (std::countr_zero(m) >> blockShift);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; e - p >= 8; p += 8) {
      std::uint64_t v;
      std::memcpy(&v, p, 8);
      const std::uint64_t m = word::flags<C>(v);
      if (m != 0) return p + (std::countr_zero(m) >> 3);
    }
  }
  for (; p < e; ++p) {
    const std::uint8_t b = *p;
    if constexpr (C == Class::stringStop) {
      if (b == '"' || b == '\\' || b < 0x20 || b >= 0x80) break;
    } else if constexpr (C == Class::quoteOrBackslash) {
      if (b == '"' || b == '\\') break;
    } else {
      if (b >= 0x80) break;
    }
  }
  return p;
}

}  // namespace platform::detail::simd
