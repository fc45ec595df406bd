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
//   escape            a quotation mark, a backslash or a byte below 0x20
//                     (the bytes a JSON writer escapes)
//   nonAscii          a byte of 0x80 and above
//   notSpace          a byte other than SPACE (the end of a run of
//                     indentation)
// With vector registers, validUtf8 checks UTF-8 a block at a time (the
// entry point for every target is utf8::isValid); copyCheckedUtf8 is the
// same check as a step of a scanner that copies as it goes.
// The shortest float writer's kernels live here too: sixteen decimal
// digits made at once (digits16) and laid out by one byte shuffle
// (DigitLanes), each a vector body per target and a scalar body (the
// word forms of digits.hpp).
//
// The tests of the target (the compiler's SSE2 / NEON macros and the
// PLATFORM_SIMD_* ones defined below) stay in this layer and the UTF-8
// check's own two files (text/utf8.hpp, exported/utf8.cpp): code elsewhere
// names its operations, and asks hasBlocks or hasByteShuffle() where it
// takes another road without them.

#include <platform/core/export.hpp>
#include <platform/core/inline.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define PLATFORM_SIMD_SSE2 1
// The compiler forgets what it knows of x, a vector register, here (see
// SUITE_OPAQUE in <platform/core/inline.hpp>).
#define SUITE_OPAQUE_VECTOR(x) __asm__("" : "+x"(x))
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define PLATFORM_SIMD_NEON 1
#define SUITE_OPAQUE_VECTOR(x) __asm__("" : "+w"(x))
#endif
#if !defined(PLATFORM_SIMD_SSE2)
// The word forms of the digit kernels (below), which serve without SSE2.
#include <platform/detail/digits.hpp>
#endif

namespace platform::detail::simd {

enum class Class { stringStop, quoteOrBackslash, nonAscii, notSpace, escape };

namespace word {
constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;
// The high bit of each byte equal to c; exact in the lowest flagged byte,
// which is all a scanner reads.
inline std::uint64_t eq(std::uint64_t v, std::uint8_t c) noexcept {
  const std::uint64_t x = v ^ (ones * c);
  return (x - ones) & ~x & highs;
}
// The high bit of every byte other than c (exact per byte).
inline std::uint64_t ne(std::uint64_t v, std::uint8_t c) noexcept {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t x = v ^ (ones * c);
  return (((x & low7) + low7) | x) & ~low7;
}
template <Class C>
inline std::uint64_t flags(std::uint64_t v) noexcept {
  if constexpr (C == Class::stringStop) {
    return eq(v, '"') | eq(v, '\\') | ((v - ones * 0x20) & ~v & highs) | (v & highs);
  } else if constexpr (C == Class::quoteOrBackslash) {
    return eq(v, '"') | eq(v, '\\');
  } else if constexpr (C == Class::escape) {
    return eq(v, '"') | eq(v, '\\') | ((v - ones * 0x20) & ~v & highs);
  } else if constexpr (C == Class::notSpace) {
    return ne(v, ' ');
  } else {
    return v & highs;
  }
}
}  // namespace word

#if defined(PLATFORM_SIMD_SSE2)
// One bit per byte.
template <Class C>
SUITE_INLINE inline std::uint32_t blockMask(const std::uint8_t* p) noexcept {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  if constexpr (C == Class::nonAscii) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
  } else if constexpr (C == Class::notSpace) {
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))) & 0xFFFFu;
  } else {
    __m128i m = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    // Below 0x20 or 0x80 and above: one signed comparison.
    if constexpr (C == Class::stringStop) m = _mm_or_si128(m, _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
    // Below 0x20 alone: unsigned, as the least of the byte and 0x1F.
    if constexpr (C == Class::escape) m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(m));
  }
}
inline constexpr int blockShift = 0;
#elif defined(PLATFORM_SIMD_NEON)
// Four bits per byte: the comparison narrowed by a shift.
template <Class C>
SUITE_INLINE inline std::uint64_t blockMask(const std::uint8_t* p) noexcept {
  const uint8x16_t v = vld1q_u8(p);
  uint8x16_t m;
  if constexpr (C == Class::nonAscii) {
    m = vcgeq_u8(v, vdupq_n_u8(0x80));
  } else if constexpr (C == Class::notSpace) {
    m = vmvnq_u8(vceqq_u8(v, vdupq_n_u8(' ')));
  } else {
    m = vorrq_u8(vceqq_u8(v, vdupq_n_u8('"')), vceqq_u8(v, vdupq_n_u8('\\')));
    if constexpr (C == Class::stringStop) {
      m = vorrq_u8(m, vcltq_s8(vreinterpretq_s8_u8(v), vdupq_n_s8(0x20)));
    } else if constexpr (C == Class::escape) {
      m = vorrq_u8(m, vcltq_u8(v, vdupq_n_u8(0x20)));
    }
  }
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(m), 4)), 0);
}
inline constexpr int blockShift = 2;
#endif

// Whether the scanners go a block of 16 bytes at a time (with vector
// registers); without, a word at a time. Where false, blockMask is the
// same test a byte at a time, for code that names it in a branch it never
// takes.
#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
inline constexpr bool hasBlocks = true;
#else
inline constexpr bool hasBlocks = false;
inline constexpr int blockShift = 0;
#endif

// The bits of the first n (at most 16) bytes of a block, one a byte, for
// sameFirstBytes.
constexpr std::uint32_t firstByteBits(std::size_t n) noexcept {
  return n >= 16 ? 0xFFFFu : (std::uint32_t{1} << n) - 1;
}
// Whether the first n bytes at a and at b are the same, given firstByteBits(n)
// (16 bytes readable from each): one comparison of two blocks where the
// target has vector registers (a name against a label laid out before it is
// scanned, for instance).
SUITE_INLINE inline bool sameFirstBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t first) noexcept {
#if defined(PLATFORM_SIMD_SSE2)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return (~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & first) == 0;
#elif defined(PLATFORM_SIMD_NEON)
  const uint8x16_t same = vceqq_u8(vld1q_u8(a), vld1q_u8(b));
  const std::uint64_t lanes = vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(same), 4)), 0);
  // (four bits a byte: the first bytes' run widened)
  const int n = std::popcount(first);
  const std::uint64_t want = n >= 16 ? ~std::uint64_t{0} : (std::uint64_t{1} << (4 * n)) - 1;
  return (~lanes & want) == 0;
#else
  for (std::size_t i = 0; i < 16 && (first >> i & 1) != 0; ++i)
    if (a[i] != b[i]) return false;
  return true;
#endif
}

#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
// Whether p[0, n) is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short), a block at a time.
// Compiled once, in platform/exported/utf8.cpp.
SUITE_VISIBLE bool validUtf8(const std::uint8_t* p, std::size_t n) noexcept;
// The forms of that check: by comparisons, a block at a time (every target
// with vector registers), and in table form with SSSE3's byte shuffle
// (x86_64, where the processor has it; validUtf8 then takes it). For tests
// that run each. The copying step has a third, wide, form: the table form
// 32 bytes a step with AVX2 (where the processor has it; copyCheckedUtf8
// then takes it); the reading side takes its table form for it.
enum class Utf8Form { blocks, tables, wide };
// Whether this processor runs the form.
SUITE_VISIBLE bool hasUtf8Form(Utf8Form f) noexcept;
// What utf8::validPrefix gives, by the form (which this processor runs).
SUITE_VISIBLE std::size_t validUtf8PrefixBy(Utf8Form f, const std::uint8_t* p, std::size_t n) noexcept;
// What copyCheckedUtf8 gives, by the form (which this processor runs).
SUITE_VISIBLE const std::uint8_t* copyCheckedUtf8By(Utf8Form f, std::uint8_t* o, const std::uint8_t* p,
                                                    const std::uint8_t* e) noexcept;
#endif

// The check as a step of a scanner that copies as it checks (the JSON
// writers, which stop at the bytes they escape): copies bytes from p to o,
// checking them as UTF-8 a block at a time, and returns where it stopped:
// at the first byte of class `escape` or at e (elsewhere than with vector
// registers, earlier at any ASCII byte); the bytes before the stop are
// whole sequences, copied to the same distance from o. The bytes before p
// must be none or end with an ASCII byte (no sequence open at p); o needs
// room for e - p bytes (more may be written past the stop's place).
// Returns nullptr when the bytes from p hold an ill-formed sequence, a
// sequence cut short by e among them, at or before the stop or in a block
// read past it. With vector registers a run of ASCII costs about a copy
// and the rest is checked by the best form this processor runs (the table
// form where it can); one sequence at a time elsewhere. Compiled once, in
// platform/exported/utf8.cpp, beside validUtf8.
SUITE_VISIBLE const std::uint8_t* copyCheckedUtf8(std::uint8_t* o, const std::uint8_t* p, const std::uint8_t* e) noexcept;

// Whether this processor shuffles the bytes of a block in one step:
// SSSE3's byte shuffle on x86_64, asked of the processor (a caller asks
// once and keeps the answer); NEON's table lookup, always there; never
// elsewhere.
#if defined(PLATFORM_SIMD_SSE2)
inline bool hasByteShuffle() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}
// SSSE3's byte shuffle: byte i of the result is byte index[i] & 15 of
// table, or zero where index[i] has its top bit set. Written as the
// instruction itself so that its callers need no SSSE3 target of their own;
// they run it only where hasByteShuffle().
SUITE_INLINE inline __m128i shuffleBytes(__m128i table, __m128i index) noexcept {
  __asm__("pshufb %1, %0" : "+x"(table) : "x"(index));
  return table;
}
#elif defined(PLATFORM_SIMD_NEON)
constexpr bool hasByteShuffle() noexcept { return true; }
#else
constexpr bool hasByteShuffle() noexcept { return false; }
#endif

// ---- sixteen decimal digits at once (the shortest float writer) -----------------
// digits16(hi, lo, out): the sixteen digits of hi and lo (each < 10^8,
// zero-padded, hi's first) stored at out as '0'..'9'; bit i of the result
// is set when digit i is not zero.
// DigitLanes(hi, lo): the same sixteen digits held as lanes of values
// 0..9 for a byte shuffle: lead() is the count of zero lanes before the
// first that is not (the digits are not all zero); store(p, index) adds
// '.' to lane 0 and '0' to the others, and stores at p the sixteen lanes
// index[0..16) names (each below 16). Its vector bodies take one byte
// shuffle, run only where hasByteShuffle().
// The scalar bodies are digits.hpp's word forms (digits::digits16,
// digits::DigitLanes: two words of eight digits, the shuffle a byte at a
// time), compiled on every target that includes that header, so that the
// tests compare each target's body with them; they serve where SSE2 does
// not (NEON's DigitLanes stores by its table lookup).

#if defined(PLATFORM_SIMD_SSE2)
// The sixteen digits of hi and lo (each < 10^8) as byte values 0..9, the
// first in lane 0. Four lanes of four digits (each quotient by 10^4 a
// multiply and shift), split into eight of two, then sixteen of one, as
// digits::write8Word does in a 64-bit word.
SUITE_INLINE inline __m128i digitLanes16(std::uint32_t hi, std::uint32_t lo) noexcept {
  const __m128i x = _mm_set_epi64x(lo, hi);
  const __m128i q = _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi64x(3518437209LL)), 45);
  const __m128i r = _mm_sub_epi32(x, _mm_mul_epu32(q, _mm_set1_epi64x(10000)));
  const __m128i a = _mm_or_si128(q, _mm_slli_epi64(r, 32));
  // The multipliers by 100 and 10 stay one multiplication each (left to
  // itself, the compiler makes them three to five shifts and adds).
  __m128i hundred = _mm_set1_epi16(100), ten = _mm_set1_epi16(10);
  SUITE_OPAQUE_VECTOR(hundred); SUITE_OPAQUE_VECTOR(ten);
  const __m128i q2 = _mm_srli_epi16(_mm_mulhi_epu16(a, _mm_set1_epi16(5243)), 3);
  const __m128i r2 = _mm_sub_epi16(a, _mm_mullo_epi16(q2, hundred));
  const __m128i b = _mm_or_si128(q2, _mm_slli_epi32(r2, 16));
  const __m128i q3 = _mm_mulhi_epu16(b, _mm_set1_epi16(6554));
  const __m128i r3 = _mm_sub_epi16(b, _mm_mullo_epi16(q3, ten));
  return _mm_or_si128(q3, _mm_slli_epi16(r3, 8));
}
SUITE_INLINE inline std::uint32_t digits16(std::uint32_t hi, std::uint32_t lo, std::uint8_t* out) noexcept {
  const __m128i c = digitLanes16(hi, lo);
  const auto zeros = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_setzero_si128())));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi8(c, _mm_set1_epi8('0')));
  return ~zeros & 0xFFFF;
}

struct DigitLanes {
  __m128i c;
  SUITE_INLINE DigitLanes(std::uint32_t hi, std::uint32_t lo) noexcept : c(digitLanes16(hi, lo)) {}
  SUITE_INLINE long lead() const noexcept {
    // The lanes are 0..9, so those not zero are above zero signed.
    const auto nonZero = static_cast<unsigned long>(_mm_movemask_epi8(_mm_cmpgt_epi8(c, _mm_setzero_si128())));
    if (nonZero == 0) __builtin_unreachable();
    return static_cast<long>(__builtin_ctzl(nonZero));
  }
  SUITE_INLINE void store(char* p, const std::uint8_t* index) const noexcept {
    const __m128i lanes = _mm_add_epi8(c, _mm_setr_epi8('.', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                                        '0', '0', '0', '0'));
    const __m128i i = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), shuffleBytes(lanes, i));
  }
};

#elif defined(PLATFORM_SIMD_NEON)
// The digits made as two words (the word form), shuffled by one table
// lookup.
using digits::digits16;

struct DigitLanes : digits::DigitLanes {
  SUITE_INLINE DigitLanes(std::uint32_t hi, std::uint32_t lo) noexcept : digits::DigitLanes(hi, lo) {}
  SUITE_INLINE void store(char* p, const std::uint8_t* index) const noexcept {
    static constexpr std::uint8_t pointAndZeros[16] = {'.', '0', '0', '0', '0', '0', '0', '0',
                                                       '0', '0', '0', '0', '0', '0', '0', '0'};
    const uint8x16_t lanes = vaddq_u8(vcombine_u8(vcreate_u8(a), vcreate_u8(b)), vld1q_u8(pointAndZeros));
    vst1q_u8(reinterpret_cast<std::uint8_t*>(p), vqtbl1q_u8(lanes, vld1q_u8(index)));
  }
};
#else
using digits::digits16;
using digits::DigitLanes;
#endif

// The first byte of class C in [p, e), or e.
template <Class C>
SUITE_INLINE inline const std::uint8_t* find(const std::uint8_t* p, const std::uint8_t* e) noexcept {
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
    } else if constexpr (C == Class::escape) {
      if (b == '"' || b == '\\' || b < 0x20) break;
    } else if constexpr (C == Class::notSpace) {
      if (b != ' ') break;
    } else {
      if (b >= 0x80) break;
    }
  }
  return p;
}

#if !defined(PLATFORM_SIMD_SSE2) && !defined(PLATFORM_SIMD_NEON)
// The bytes of class C in the 16 bytes at p, a bit each (lowest first).
template <Class C>
SUITE_INLINE inline std::uint32_t blockMask(const std::uint8_t* p) noexcept {
  std::uint32_t m = 0;
  for (int i = 0; i < 16; ++i)
    if (find<C>(p + i, p + i + 1) == p + i) m |= std::uint32_t{1} << i;
  return m;
}
#endif

// The first byte of class C in [p, p + 16), or p + 16 when none is (all 16
// bytes readable): one block, for a run that mostly ends in it.
template <Class C>
SUITE_INLINE inline const std::uint8_t* findIn16(const std::uint8_t* p) noexcept {
#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
  const auto m = blockMask<C>(p);
  return m != 0 ? p + (std::countr_zero(m) >> blockShift) : p + 16;
#else
  return find<C>(p, p + 16);
#endif
}

}  // namespace platform::detail::simd
