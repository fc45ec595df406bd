#pragma once
// The wide form of the SIMD layer's float digit kernel, for the library's
// shortest float writer alone (floatfmt.cpp) and its tests: the AVX2
// intrinsics it needs are not parsed by every unit that includes
// <platform/detail/simd.hpp>, which every text user does.

#include <platform/core/inline.hpp>
#include <platform/detail/simd.hpp>

#if defined(PLATFORM_SIMD_SSE2)
#include <immintrin.h>

#include <cstdint>

namespace platform::detail::simd {

// ---- the wide form: AVX2, FMA, BMI1 and BMI2 (asked at run time) -----------------
// A body compiled for these (the attribute PLATFORM_SIMD_WIDE) runs only
// where hasWideForm(); the shortest float writer has one. Its digit kernel,
// digitLanesOf(y), takes the value as a double: y a whole number below
// 10^15 (any the type holds exactly to about 3 × 10^15), its sixteen
// digits as DigitLanes' lanes (values 0..9, the first in lane 0). The four
// groups of four digits come from floor(y × 10^-k) for k = 12, 8, 4, 0 in
// the four lanes of one vector of doubles, less 10^4 × the lane before:
// each 10^-k the least double at or above it (a relative excess below
// 2^-52), so that the floor of the rounded product is floor(y / 10^k)
// exactly (at no multiple of 10^k below it, and short of the next by more
// than the product's rounding). Each group g, read from the low bits of
// g + 2^52, is copied to the four 16-bit places of its lane, which become
// g / 1000, g / 100, g / 10 (a multiply-high by 8389, 5243, 13108, exact
// below 10^4, then one by 2^9, 2^13, 2^15 for the shift each needs) and g;
// less ten times the place before, they are the four digits.
#define PLATFORM_SIMD_WIDE gnu::target("avx2,fma,bmi,bmi2")
inline bool hasWideForm() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0 &&
         __builtin_cpu_supports("bmi") != 0 && __builtin_cpu_supports("bmi2") != 0;
}
SUITE_INLINE [[PLATFORM_SIMD_WIDE]] inline __m128i digitLanesOf(double y) noexcept {
  const __m256d scales = _mm256_setr_pd(0x1.19799812dea12p-40, 0x1.5798ee2308c3ap-27, 0x1.a36e2eb1c432dp-14, 1.0);
  const __m256d f = _mm256_round_pd(_mm256_mul_pd(_mm256_set1_pd(y), scales), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  const __m256d before = _mm256_permute4x64_pd(f, 0x90);  // lanes 0, 0, 1, 2
  // (2^52 and more above 2^32 in each lane: the same low bits, and one
  // constant in memory rather than one broadcast into a register first.)
  const __m256d groups = _mm256_add_pd(_mm256_fnmadd_pd(before, _mm256_setr_pd(0, 1e4, 1e4, 1e4), f),
                                       _mm256_setr_pd(0x1p52, 0x1p52 + 0x1p32, 0x1p52 + 0x1p33, 0x1p52 + 0x1p34));
  const __m256i g = _mm256_shuffle_epi8(_mm256_castpd_si256(groups),
                                        _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1,
                                                         0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9));
  const __m256i q = _mm256_mulhi_epu16(
      _mm256_mulhi_epu16(g, _mm256_setr_epi16(8389, 5243, 13108, 0, 8389, 5243, 13108, 0, 8389, 5243, 13108, 0, 8389,
                                              5243, 13108, 0)),
      _mm256_setr_epi16(512, 8192, -32768, 0, 512, 8192, -32768, 0, 512, 8192, -32768, 0, 512, 8192, -32768, 0));
  const __m256i quotients = _mm256_blend_epi16(q, g, 0x88);
  // Ten times the place before by one multiplication (left to itself, the
  // compiler makes it three shifts and adds).
  alignas(32) static constexpr std::int16_t tens[16] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
  __m256i tenBefore;
  __asm__("vpmullw %2, %1, %0" : "=x"(tenBefore) : "x"(_mm256_slli_epi64(quotients, 16)), "m"(tens));
  const __m256i d = _mm256_sub_epi16(quotients, tenBefore);
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(d, d), 0x08));
}

}  // namespace platform::detail::simd

#endif
