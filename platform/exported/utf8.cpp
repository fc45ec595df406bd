// The UTF-8 loops over whole texts (platform/text/utf8.hpp) and the block
// check of the vector targets (platform/detail/simd.hpp). Every library
// carries this code and exports it.

#include <platform/detail/load.hpp>
#include <platform/detail/simd.hpp>
#include <platform/core/inline.hpp>
#include <platform/text/utf8.hpp>

#if defined(__SSE2__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::detail::simd {

namespace {
#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
// The few vector operations the check is written in, one set per target.
#if defined(PLATFORM_SIMD_SSE2)
using Vec = __m128i;
inline Vec load(const std::uint8_t* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// A constant in every byte, read from memory (as the instructions that use
// it take it; the wide form's function, whose target would make it from a
// byte in three instructions, included).
template <std::uint8_t B>
struct Filled16 {
  alignas(16) static constexpr std::uint8_t bytes[16] = {B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B};
};
template <std::uint8_t B>
inline Vec splat() noexcept {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(Filled16<B>::bytes));
}
inline Vec zero() noexcept { return _mm_setzero_si128(); }
inline Vec either(Vec a, Vec b) noexcept { return _mm_or_si128(a, b); }
inline Vec both(Vec a, Vec b) noexcept { return _mm_and_si128(a, b); }
// a without the bits of m.
inline Vec without(Vec a, Vec m) noexcept { return _mm_andnot_si128(m, a); }
// a - b per byte, unsigned, stopping at zero.
inline Vec minus(Vec a, Vec b) noexcept { return _mm_subs_epu8(a, b); }
inline Vec equal(Vec a, Vec b) noexcept { return _mm_cmpeq_epi8(a, b); }
// All ones where a < b as signed bytes.
inline Vec lessSigned(Vec a, Vec b) noexcept { return _mm_cmplt_epi8(a, b); }
inline bool anyHigh(Vec a) noexcept { return _mm_movemask_epi8(a) != 0; }
inline bool anySet(Vec a) noexcept { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) != 0xFFFF; }
// The bytes of v moved K lanes up, zeros filling in (the bytes before a
// text's first block).
template <int K>
inline Vec after(Vec v) noexcept { return _mm_slli_si128(v, K); }
// Bytes 0-7 from lo, 8-15 from hi.
inline Vec fromWords(std::uint64_t lo, std::uint64_t hi) noexcept {
  return _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
}
inline void store(std::uint8_t* o, Vec v) noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v); }
// All ones where v holds a quotation mark, a backslash or a byte below
// 0x20 (Class::escape).
inline Vec escapes(Vec v) noexcept {
  return either(either(equal(v, splat<'"'>()), equal(v, splat<'\\'>())), equal(_mm_min_epu8(v, splat<0x1F>()), v));
}
// A comparison's lanes as blockMask gives them: one bit per byte.
inline std::uint32_t bits(Vec m) noexcept { return static_cast<std::uint32_t>(_mm_movemask_epi8(m)); }
// The bits of the first n bytes (n < 16).
inline std::uint32_t firstBytes(std::size_t n) noexcept { return (std::uint32_t{1} << n) - 1; }
#else
using Vec = uint8x16_t;
inline Vec load(const std::uint8_t* p) noexcept { return vld1q_u8(p); }
template <std::uint8_t B>
inline Vec splat() noexcept {
  return vdupq_n_u8(B);
}
inline Vec zero() noexcept { return vdupq_n_u8(0); }
inline Vec either(Vec a, Vec b) noexcept { return vorrq_u8(a, b); }
inline Vec both(Vec a, Vec b) noexcept { return vandq_u8(a, b); }
inline Vec without(Vec a, Vec m) noexcept { return vbicq_u8(a, m); }
inline Vec minus(Vec a, Vec b) noexcept { return vqsubq_u8(a, b); }
inline Vec equal(Vec a, Vec b) noexcept { return vceqq_u8(a, b); }
inline Vec lessSigned(Vec a, Vec b) noexcept { return vcltq_s8(vreinterpretq_s8_u8(a), vreinterpretq_s8_u8(b)); }
inline bool anyHigh(Vec a) noexcept { return (vmaxvq_u8(a) & 0x80) != 0; }
inline bool anySet(Vec a) noexcept { return vmaxvq_u8(a) != 0; }
template <int K>
inline Vec after(Vec v) noexcept { return vextq_u8(vdupq_n_u8(0), v, 16 - K); }
inline Vec fromWords(std::uint64_t lo, std::uint64_t hi) noexcept {
  return vcombine_u8(vcreate_u8(lo), vcreate_u8(hi));
}
inline void store(std::uint8_t* o, Vec v) noexcept { vst1q_u8(o, v); }
inline Vec escapes(Vec v) noexcept {
  return either(either(equal(v, splat<'"'>()), equal(v, splat<'\\'>())), vcltq_u8(v, splat<0x20>()));
}
// Four bits per byte.
inline std::uint64_t bits(Vec m) noexcept {
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(m), 4)), 0);
}
inline std::uint64_t firstBytes(std::size_t n) noexcept { return (std::uint64_t{1} << (4 * n)) - 1; }
#endif

// The byte index of the lowest lane set in m (one that is set).
template <class Bits>
inline std::size_t lowest(Bits m) noexcept {
  return static_cast<std::size_t>(std::countr_zero(m) >> blockShift);
}

// The check comes in two forms, each a kernel giving the nonzero bytes
// where the block v breaks UTF-8 from v and, for each of its bytes, the
// one (b1), two (b2) and three (b3) bytes before it. Both mark the same
// texts: every marked position is a fault of the text, and a text with a
// fault has a mark at or after the start of its first faulty sequence (a
// lead byte whose continuations do not come is marked on the byte that
// should be one). One walk over the blocks (below) serves both.
//
// By comparisons, every target with vector registers:
// - a continuation byte must stand exactly where a lead byte before it asks
//   for one (a byte of C0 and above asks for one after it, E0 and above for
//   a second, F0 and above for a third);
// - C0, C1 (always overlong) and F5 and above start nothing, marked on the
//   byte after them (a lead byte as the last byte is marked by the first
//   rule, on the byte past it);
// - the second byte after E0, ED, F0 and F4 is range-checked (overlong
//   forms, surrogates, code points above U+10FFFF).
// The last two rules are for lead bytes that most texts hold few of (E0
// and ED for some scripts, F0 for emoji): a block none of whose bytes
// follows one of them is done after one test.
struct Comparisons {
  SUITE_INLINE static Vec faults(Vec v, Vec b1, Vec b2, Vec b3) noexcept {
    const Vec wanted = either(either(minus(b1, splat<0xBF>()), minus(b2, splat<0xDF>())), minus(b3, splat<0xEF>()));
    const Vec cont = lessSigned(v, splat<0xC0>());  // 0x80-0xBF
    Vec f = equal(equal(wanted, zero()), cont);   // set where wanted and present differ
    // High bits where the byte before is C0, C1, E0, ED, or F0 and above
    // (F0 less 0x70 is the least difference that reaches 0x80).
    const Vec pairC0 = equal(both(b1, splat<0xFE>()), splat<0xC0>());
    const Vec isE0 = equal(b1, splat<0xE0>()), isED = equal(b1, splat<0xED>());
    if (anyHigh(either(either(pairC0, minus(b1, splat<0x70>())), either(isE0, isED)))) {
      const Vec belowA0 = lessSigned(v, splat<0xA0>());  // 0x80-0x9F
      const Vec below90 = lessSigned(v, splat<0x90>());  // 0x80-0x8F
      f = either(f, either(pairC0, minus(b1, splat<0xF4>())));
      f = either(f, either(both(isE0, belowA0), without(isED, belowA0)));
      f = either(f, either(both(equal(b1, splat<0xF0>()), below90), without(equal(b1, splat<0xF4>()), below90)));
    }
    return f;
  }
};

#if defined(PLATFORM_SIMD_SSE2) && defined(__x86_64__)
#define PLATFORM_UTF8_TABLES 1
// In table form, with SSSE3's byte shuffle (taken at run time where the
// processor has it; for the reading walk a 32-byte form with AVX2 took
// fewer instructions but more time, the copying step has one: wide, below).
// For each byte, three tables looked up by the high and low
// half of the byte before it and the high half of the byte itself give the
// faults the pair can be part of, one bit each; a bit set in all three is
// a fault of the pair:
//   0x01 a lead byte (C0 and above) not followed by a continuation byte
//   0x02 a continuation byte after an ASCII byte
//   0x04 E0 then 80-9F (overlong)
//   0x08 ED then A0-BF (a surrogate)
//   0x10 C0 or C1 then a continuation byte (overlong)
//   0x20 F4 and above then 90-BF (above U+10FFFF)
//   0x40 F0, or F5 and above, then 80-8F (overlong; above U+10FFFF)
//   0x80 a continuation byte after a continuation byte
// The last is a fault exactly where neither the second byte before is E0
// and above nor the third F0 and above (the third or fourth byte of a
// sequence), so that bit is flipped where one of them is.
//
// The shuffle is written as the instruction itself, so that the kernel
// needs no SSSE3 target of its own and goes in line in the walk that the
// other form shares (the walk runs it only where the processor has it).
// Vex: in the encoding of the wide form's function (below), which mixes no
// legacy instruction with its 32-byte registers (a change of state that
// some processors pay for).
template <bool Vex>
inline Vec shuffle(Vec table, Vec index) noexcept {
  if constexpr (Vex) {
    Vec r;
    __asm__("vpshufb %2, %1, %0" : "=x"(r) : "x"(table), "x"(index));
    return r;
  } else {
    __asm__("pshufb %1, %0" : "+x"(table) : "x"(index));
    return table;
  }
}

// The three tables, by the high and low half of the byte before and the
// high half of the byte itself.
alignas(16) constexpr std::uint8_t prevHighTable[16] = {0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02,
                                                        0x80, 0x80, 0x80, 0x80, 0x11, 0x01, 0x0D, 0x61};
alignas(16) constexpr std::uint8_t prevLowTable[16] = {0xD7, 0x93, 0x83, 0x83, 0xA3, 0xE3, 0xE3, 0xE3,
                                                       0xE3, 0xE3, 0xE3, 0xE3, 0xE3, 0xEB, 0xE3, 0xE3};
alignas(16) constexpr std::uint8_t highTable[16] = {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
                                                    0xD6, 0xB6, 0xBA, 0xBA, 0x01, 0x01, 0x01, 0x01};

template <bool Vex>
struct TablesBy {
  SUITE_INLINE static Vec faults(Vec v, Vec b1, Vec b2, Vec b3) noexcept {
    const Vec low = splat<0x0F>();
    const Vec pair = both(both(shuffle<Vex>(load(prevHighTable), both(_mm_srli_epi16(b1, 4), low)),
                               shuffle<Vex>(load(prevLowTable), both(b1, low))),
                          shuffle<Vex>(load(highTable), both(_mm_srli_epi16(v, 4), low)));
    const Vec later = both(either(minus(b2, splat<0x60>()), minus(b3, splat<0x70>())), splat<0x80>());
    return _mm_xor_si128(pair, later);
  }
};
using Tables = TablesBy<false>;

// Whether this processor runs the table form (asked once).
bool haveSsse3() noexcept {
  static const bool ssse3 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return ssse3;
}

// Whether it runs the copying step's wide form (AVX2, asked once).
bool haveAvx2() noexcept {
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
}

// The form of a function this processor runs best, chosen on its first
// call; later calls go straight to it through a pointer (an atomic one:
// first calls may race, all choosing the same). A function with a wide
// form takes it where the processor has AVX2.
template <auto blocksForm, auto tablesForm, auto wideForm = tablesForm>
struct Chosen;
template <class R, class... A, R (*blocksForm)(A...) noexcept, R (*tablesForm)(A...) noexcept,
          R (*wideForm)(A...) noexcept>
struct Chosen<blocksForm, tablesForm, wideForm> {
  static R first(A... a) noexcept {
    const auto f = wideForm != tablesForm && haveAvx2() ? wideForm : haveSsse3() ? tablesForm : blocksForm;
    fn.store(f, std::memory_order_relaxed);
    return f(a...);
  }
  static constinit inline std::atomic<R (*)(A...) noexcept> fn{&first};
  SUITE_INLINE static R call(A... a) noexcept { return fn.load(std::memory_order_relaxed)(a...); }
};
#endif

// The faults of the first block of a text, which has nothing before it
// (or ASCII: both ask for nothing).
template <class K>
SUITE_INLINE inline Vec firstFaults(Vec v) noexcept {
  return K::faults(v, after<1>(v), after<2>(v), after<3>(v));
}

// The faults of the block at q, which has at least three bytes before it.
template <class K>
SUITE_INLINE inline Vec blockFaults(const std::uint8_t* q) noexcept {
  return K::faults(load(q), load(q - 1), load(q - 2), load(q - 3));
}

// The bytes of the last block of a text that may end it: past the end
// nothing may be asked for, so no byte of C0 and above last, E0 and above
// second to last, F0 and above third to last (minus gives nonzero where
// one is).
alignas(16) constexpr std::uint8_t lastAllowed[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xDF, 0xBF};


// A text of fewer than sixteen bytes as one block, zeros after it (which
// end every sequence, so a cut-short one is marked), read without going
// past its end.
inline Vec shortBlock(const std::uint8_t* p, std::size_t n) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    // Overlapping reads: the bytes they share are the same in both. The
    // second word's bytes before p + 8 are shifted out in two steps (all of
    // them for n = 8), so that no branch picks its value and the words go
    // to the vector straight from registers.
    if (n >= 8) [[likely]] {
      const std::uint64_t hi = (load64(p + n - 8) >> (8 * (15 - n))) >> 8;
      return fromWords(load64(p), hi);
    }
    if (n >= 4) return fromWords(std::uint64_t{load32(p)} | (std::uint64_t{load32(p + n - 4)} << (8 * (n - 4))), 0);
    if (n == 0) return zero();
    const std::uint64_t w = std::uint64_t{p[0]} | (std::uint64_t{p[n / 2]} << (8 * (n / 2))) |
                            (std::uint64_t{p[n - 1]} << (8 * (n - 1)));
    return fromWords(w, 0);
  } else {
    std::uint8_t b[16] = {};
    std::memcpy(b, p, n);
    return load(b);
  }
}

// The length of the run of ASCII blocks at the start of p[0, n) (n >= 16),
// n when the text is all ASCII. Otherwise a place from which the walk
// below goes on: 0, or a multiple of 16 with n >= 19 (so that the walk's
// reads three bytes back stay in the text). The same in both forms, and
// taken before either is chosen: an ASCII text costs no choice.
SUITE_INLINE inline std::size_t asciiBlocks(const std::uint8_t* p, std::size_t n) noexcept {
  if (anyHigh(load(p))) return 0;
  std::size_t i = 16;
  for (; n - i >= 64; i += 64) {
    const std::uint8_t* q = p + i;
    if (anyHigh(either(either(load(q), load(q + 16)), either(load(q + 32), load(q + 48))))) return i;
  }
  for (; n - i >= 16; i += 16)
    if (anyHigh(load(p + i))) return i;
  if (i == n || !anyHigh(load(p + n - 16))) return n;
  return n < 19 ? 0 : i;
}

// The position up to which p[0, n) (n >= 16) is known free of faults, from
// i (16 or more, as asciiBlocks gives it): n when it is well-formed, else a
// position below n before which the text is whole well-formed sequences,
// its first fault being at most 67 bytes on.
template <class K>
std::size_t checkedFrom(const std::uint8_t* p, std::size_t n, std::size_t i) noexcept {
  // Four blocks a step: a step of ASCII after ASCII (nothing pending from
  // the three bytes before it) needs one test.
  for (; n - i >= 64; i += 64) {
    const std::uint8_t* q = p + i;
    if (!anyHigh(either(either(either(load(q), load(q + 16)), either(load(q + 32), load(q + 48))), load(q - 3))))
      continue;
    // One block after another (interleaved, they would not fit the
    // registers).
    Vec e = zero();
#pragma GCC unroll 1
    for (int k = 0; k < 64; k += 16) e = either(e, blockFaults<K>(q + k));
    if (anySet(e)) return i;
  }
  for (; n - i >= 16; i += 16) {
    const std::uint8_t* q = p + i;
    const Vec a = load(q), back = load(q - 3);
    if (!anyHigh(either(a, back))) continue;
    if (anySet(K::faults(a, load(q - 1), load(q - 2), back))) return i;
  }
  // The last block ends at the text's end (and may go over bytes checked
  // already).
  const std::uint8_t* q = p + n - 16;
  const Vec a = load(q);
  const Vec back = load(q - 3);
  if (!anyHigh(either(a, back))) return n;
  const Vec e = either(K::faults(a, load(q - 1), load(q - 2), back), minus(a, load(lastAllowed)));
  return anySet(e) ? n - 16 : n;
}

// A text of 16 to 18 bytes: two blocks that overlap, the second reading
// before p, so checked in a copy (out of line: the copy's room on the stack
// is set up for these texts alone).
template <class K>
SUITE_NOINLINE std::size_t checkedUnder19(const std::uint8_t* p, std::size_t n) noexcept {
  std::uint8_t b[35] = {};
  std::memcpy(b + 3, p, n);
  const Vec e = either(firstFaults<K>(load(b + 3)), blockFaults<K>(b + 3 + 16));
  return anySet(e) ? 0 : n;
}

// checkedFrom where asciiBlocks gives 0: the first block holds a byte of
// 0x80 and above, or the text is under 19 bytes.
template <class K>
std::size_t checkedFromStart(const std::uint8_t* p, std::size_t n) noexcept {
  if (n < 19) return checkedUnder19<K>(p, n);
  if (anySet(firstFaults<K>(load(p)))) return 0;
  return checkedFrom<K>(p, n, 16);
}

// The forms as the check's frame takes them: one form, or the best this
// processor runs (asked only for a text that is not all ASCII).
template <class K>
struct Only {
  static bool shortFaulty(Vec v) noexcept { return anySet(firstFaults<K>(v)); }
  static std::size_t start(const std::uint8_t* p, std::size_t n) noexcept { return checkedFromStart<K>(p, n); }
  static std::size_t from(const std::uint8_t* p, std::size_t n, std::size_t i) noexcept {
    return checkedFrom<K>(p, n, i);
  }
};
struct Best {
  // (a text under a block: both forms in line, chosen by a branch on the
  // processor's answer, so a short text takes no call)
  SUITE_INLINE static bool shortFaulty(Vec v) noexcept {
#if defined(PLATFORM_UTF8_TABLES)
    return haveSsse3() ? anySet(firstFaults<Tables>(v)) : anySet(firstFaults<Comparisons>(v));
#else
    return Only<Comparisons>::shortFaulty(v);
#endif
  }
  static std::size_t start(const std::uint8_t* p, std::size_t n) noexcept {
#if defined(PLATFORM_UTF8_TABLES)
    return Chosen<&checkedFromStart<Comparisons>, &checkedFromStart<Tables>>::call(p, n);
#else
    return checkedFromStart<Comparisons>(p, n);
#endif
  }
  static std::size_t from(const std::uint8_t* p, std::size_t n, std::size_t i) noexcept {
#if defined(PLATFORM_UTF8_TABLES)
    return Chosen<&checkedFrom<Comparisons>, &checkedFrom<Tables>>::call(p, n, i);
#else
    return checkedFrom<Comparisons>(p, n, i);
#endif
  }
};

// The position up to which p[0, n) is known free of faults (see
// checkedFrom; 0 or n for a text under a block).
template <class Form>
SUITE_INLINE inline std::size_t checkedPrefix(const std::uint8_t* p, std::size_t n) noexcept {
  if (n < 16) {
    const Vec v = shortBlock(p, n);
    if (!anyHigh(v)) return n;
    return Form::shortFaulty(v) ? 0 : n;
  }
  const std::size_t i = asciiBlocks(p, n);
  return i == n ? n : i == 0 ? Form::start(p, n) : Form::from(p, n, i);
}

// Copies n < 16 bytes.
inline void copyShort(std::uint8_t* o, const std::uint8_t* p, std::size_t n) noexcept {
  if (n >= 8) {
    std::memcpy(o, p, 8);
    std::memcpy(o + n - 8, p + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(o, p, 4);
    std::memcpy(o + n - 4, p + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) o[i] = p[i];
  }
}

// The copying step (copyCheckedUtf8) by the form K: each block is read
// once, stored whole, checked and tested for the bytes a JSON writer
// escapes; a block of ASCII after ASCII takes one test for the check, so a
// run of ASCII goes at the pace of a copy. The faults of the blocks are
// gathered and tested once, where the step stops: a fault found anywhere in
// a block read (after the stop too) makes the text ill-formed.
template <class K>
SUITE_INLINE inline const std::uint8_t* copyCheckedIn(std::uint8_t* o, const std::uint8_t* p,
                                                                const std::uint8_t* e) noexcept {
  if (e - p < 16) {
    // One short block, zeros after it (which mark a sequence cut short).
    const auto n = static_cast<std::size_t>(e - p);
    const Vec v = shortBlock(p, n);
    if (anyHigh(v) && anySet(firstFaults<K>(v))) return nullptr;
    const auto m = bits(escapes(v)) & firstBytes(n);
    const std::size_t k = m != 0 ? lowest(m) : n;
    copyShort(o, p, k);
    return p + k;
  }
  const std::uint8_t* const start = p;
  // The stop q + k, unless a fault was found.
  Vec bad = zero();
  const auto stop = [&bad](const std::uint8_t* q, std::size_t k) { return anySet(bad) ? nullptr : q + k; };
  // Nothing is open before p, so the first block is checked as a text's
  // first; each later one with the three bytes before it.
  {
    const Vec v = load(p);
    store(o, v);
    if (anyHigh(v)) bad = firstFaults<K>(v);
    if (const auto m = bits(escapes(v)); m != 0) return stop(p, lowest(m));
  }
  const std::uint8_t* q = p + 16;
  std::uint8_t* w = o + 16;
  // Two blocks a step, tested together.
  for (; e - q >= 32; q += 32, w += 32) {
    const Vec a = load(q), b = load(q + 16);
    store(w, a);
    store(w + 16, b);
    if (anyHigh(either(either(a, b), load(q - 3))))
      bad = either(bad, either(K::faults(a, load(q - 1), load(q - 2), load(q - 3)),
                               K::faults(b, load(q + 15), load(q + 14), load(q + 13))));
    const Vec ea = escapes(a), eb = escapes(b);
    if (anyHigh(either(ea, eb))) {
      const auto ma = bits(ea);
      return stop(q, ma != 0 ? lowest(ma) : 16 + lowest(bits(eb)));
    }
  }
  if (e - q >= 16) {
    const Vec a = load(q), back = load(q - 3);
    store(w, a);
    if (anyHigh(either(a, back))) bad = either(bad, K::faults(a, load(q - 1), load(q - 2), back));
    if (const auto m = bits(escapes(a)); m != 0) return stop(q, lowest(m));
    q += 16;
    w += 16;
  }
  // The block that ends at e, with the three bytes before it, and nothing
  // asked for past e (as the last block of checkedFrom).
  if (q == e) {
    bad = either(bad, minus(load(e - 16), load(lastAllowed)));
    return stop(q, 0);
  }
  if (e - start < 19) {
    // The three bytes before that block are not all in the text.
    const auto n = static_cast<std::size_t>(e - start);
    if (anySet(bad) || checkedPrefix<Only<K>>(start, n) != n) return nullptr;
    std::size_t k = 0;
    for (; q + k < e && q[k] >= 0x20 && q[k] != '"' && q[k] != '\\'; ++k) w[k] = q[k];
    return q + k;
  }
  const std::uint8_t* const t = e - 16;
  const Vec v = load(t);
  bad = either(bad, either(K::faults(v, load(t - 1), load(t - 2), load(t - 3)), minus(v, load(lastAllowed))));
  const auto back = static_cast<std::size_t>(q - t);  // 1..15 bytes of the block copied already
  // The block stored again at its own place in the output: the bytes it
  // shares with the one before are the same.
  store(w - back, v);
  const auto m = bits(escapes(v)) >> (back << blockShift);
  return stop(q, m != 0 ? lowest(m) : 16 - back);
}
template <class K>
const std::uint8_t* copyChecked(std::uint8_t* o, const std::uint8_t* p, const std::uint8_t* e) noexcept {
  return copyCheckedIn<K>(o, p, e);
}

#if defined(PLATFORM_UTF8_TABLES)
#define PLATFORM_UTF8_WIDE 1
// The copying step's wide form: the table form 32 bytes a step with AVX2
// (taken at run time where the processor has it), for the long runs of
// two- and three-byte text that a writer copies (whose kernel widens the
// table form's).
namespace wide {
using W = __m256i;
SUITE_INLINE [[gnu::target("avx2")]] inline W load(const std::uint8_t* p) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
// The kernel's constants as 32 bytes in memory: the loop holds more than
// the registers do, and a constant read from memory goes in the
// instruction that uses it (one made from a byte takes three).
struct Wide {
  alignas(32) std::uint8_t bytes[32];
};
constexpr Wide filled(std::uint8_t b) {
  Wide w{};
  for (std::uint8_t& x : w.bytes) x = b;
  return w;
}
constexpr Wide twice(const std::uint8_t (&t)[16]) {
  Wide w{};
  for (int i = 0; i < 32; ++i) w.bytes[i] = t[i & 15];
  return w;
}
template <std::uint8_t B>
inline constexpr Wide filledWith = filled(B);
template <std::uint8_t B>
SUITE_INLINE [[gnu::target("avx2")]] inline W splat() noexcept {
  return load(filledWith<B>.bytes);
}
// (the shuffle looks up within each half, so each half holds the table)
constexpr Wide prevHighWide = twice(prevHighTable), prevLowWide = twice(prevLowTable), highWide = twice(highTable);
SUITE_INLINE [[gnu::target("avx2")]] inline std::uint32_t bits(W m) noexcept {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(m));
}
// TablesBy::faults over 32 bytes.
SUITE_INLINE [[gnu::target("avx2")]] inline W faults(W v, W b1, W b2, W b3) noexcept {
  const W low = splat<0x0F>();
  const W pair = _mm256_and_si256(
      _mm256_and_si256(_mm256_shuffle_epi8(load(prevHighWide.bytes), _mm256_and_si256(_mm256_srli_epi16(b1, 4), low)),
                       _mm256_shuffle_epi8(load(prevLowWide.bytes), _mm256_and_si256(b1, low))),
      _mm256_shuffle_epi8(load(highWide.bytes), _mm256_and_si256(_mm256_srli_epi16(v, 4), low)));
  const W later = _mm256_and_si256(
      _mm256_or_si256(_mm256_subs_epu8(b2, splat<0x60>()), _mm256_subs_epu8(b3, splat<0x70>())), splat<0x80>());
  return _mm256_xor_si256(pair, later);
}
// The bytes a JSON writer escapes (as escapes above).
SUITE_INLINE [[gnu::target("avx2")]] inline W escapes(W v) noexcept {
  return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, splat<'"'>()), _mm256_cmpeq_epi8(v, splat<'\\'>())),
                         _mm256_cmpeq_epi8(_mm256_min_epu8(v, splat<0x1F>()), v));
}
// The stop q + k, unless the gathered faults hold one.
SUITE_INLINE [[gnu::target("avx2")]] inline const std::uint8_t* stop(W bad, const std::uint8_t* q,
                                                                            std::size_t k) noexcept {
  return _mm256_testz_si256(bad, bad) ? q + k : nullptr;
}
// lastAllowed for a block of 32.
alignas(32) constexpr std::uint8_t lastAllowed32[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xDF, 0xBF};

// copyChecked as the table form does it, but a block of 32 a step: the
// faults of every block read gathered and tested where the step stops. A
// run under 35 bytes (whose last block would reach before p) goes by the
// table form.
[[gnu::target("avx2")]] const std::uint8_t* copyChecked(std::uint8_t* o, const std::uint8_t* p,
                                                        const std::uint8_t* e) noexcept {
  if (e - p < 35) return copyCheckedIn<TablesBy<true>>(o, p, e);
  W bad = _mm256_setzero_si256();
  {
    // The first block has nothing open before it: the bytes before each of
    // its bytes are its own moved up, zeros before p (the upper half takes
    // the end of the lower).
    const W v = load(p);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v);
    if (bits(v) != 0) {
      const W before = _mm256_permute2x128_si256(v, v, 0x08);
      bad = faults(v, _mm256_alignr_epi8(v, before, 15), _mm256_alignr_epi8(v, before, 14),
                   _mm256_alignr_epi8(v, before, 13));
    }
    if (const auto m = bits(escapes(v)); m != 0) return stop(bad, p, static_cast<std::size_t>(std::countr_zero(m)));
  }
  const std::uint8_t* q = p + 32;
  std::uint8_t* w = o + 32;
  for (; e - q >= 32; q += 32, w += 32) {
    const W a = load(q), back = load(q - 3);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(w), a);
    if (bits(_mm256_or_si256(a, back)) != 0) bad = _mm256_or_si256(bad, faults(a, load(q - 1), load(q - 2), back));
    if (const auto m = bits(escapes(a)); m != 0) return stop(bad, q, static_cast<std::size_t>(std::countr_zero(m)));
  }
  // The block of 32 that ends at e, with the three bytes before it (in the
  // text: e - p >= 35) and nothing asked for past e; where bytes are left,
  // stored again at its own place as in the table form.
  const std::uint8_t* const t = e - 32;
  const W v = load(t);
  bad = _mm256_or_si256(bad, _mm256_subs_epu8(v, load(lastAllowed32)));
  if (q == e) return stop(bad, q, 0);
  bad = _mm256_or_si256(bad, faults(v, load(t - 1), load(t - 2), load(t - 3)));
  const auto back = static_cast<std::size_t>(q - t);  // 1..31 bytes of the block copied already
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(w - back), v);
  const std::uint32_t m = bits(escapes(v)) >> back;
  return stop(bad, q, m != 0 ? static_cast<std::size_t>(std::countr_zero(m)) : 32 - back);
}
}  // namespace wide
#endif
#endif

}  // namespace

#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
// Whether p[0, n) is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short), a block at a time.
bool validUtf8(const std::uint8_t* p, std::size_t n) noexcept { return checkedPrefix<Best>(p, n) == n; }

const std::uint8_t* copyCheckedUtf8(std::uint8_t* o, const std::uint8_t* p, const std::uint8_t* e) noexcept {
#if defined(PLATFORM_UTF8_WIDE)
  return Chosen<&copyChecked<Comparisons>, &copyChecked<Tables>, &wide::copyChecked>::call(o, p, e);
#elif defined(PLATFORM_UTF8_TABLES)
  return Chosen<&copyChecked<Comparisons>, &copyChecked<Tables>>::call(o, p, e);
#else
  return copyChecked<Comparisons>(o, p, e);
#endif
}
#else
const std::uint8_t* copyCheckedUtf8(std::uint8_t* o, const std::uint8_t* p, const std::uint8_t* e) noexcept {
  // A sequence at a time, up to the first ASCII byte after them.
  while (p < e && *p >= 0x80) {
    const std::size_t len = utf8::multiByteLength(p, static_cast<std::size_t>(e - p));
    if (len == 0) return nullptr;
    for (std::size_t i = 0; i < len; ++i) *o++ = *p++;
  }
  return p;
}
#endif

}  // namespace platform::detail::simd

namespace platform::utf8 {

namespace {
// validPrefix from i, a sequence at a time (i at the start of one).
std::size_t validPrefixFrom(const std::uint8_t* p, std::size_t n, std::size_t i) noexcept {
  while (i < n) {
    if (p[i] < 0x80) {
      // A run of ASCII, a block at a time.
      i = static_cast<std::size_t>(detail::simd::find<detail::simd::Class::nonAscii>(p + i, p + n) - p);
      // (never past the end; `>=` tells the optimiser so, which then sees
      // every read of multiByteLength within the n bytes)
      if (i >= n) break;
    }
    const std::size_t len = multiByteLength(p + i, n - i);
    if (len == 0) return i;
    i += len;
  }
  return n;
}

#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
// The block check finds where the first fault is near; the sequences from
// the start of the one that holds that place find its exact position. A
// byte that is not a continuation byte, in a run free of faults, starts a
// sequence, and one is at most three bytes back (or the place itself).
std::size_t validPrefixAfter(const std::uint8_t* p, std::size_t n, std::size_t at) noexcept {
  if (at == n) return n;
  std::size_t i = at >= 3 ? at - 3 : 0;
  while (i < at && isContinuation(p[i])) ++i;
  return validPrefixFrom(p, n, i);
}
#endif
}  // namespace

std::size_t validPrefix(const std::uint8_t* p, std::size_t n) noexcept {
#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
  // (a well-formed text, the usual case, returns without the call)
  const std::size_t at = detail::simd::checkedPrefix<detail::simd::Best>(p, n);
  return at == n ? n : validPrefixAfter(p, n, at);
#else
  return validPrefixFrom(p, n, 0);
#endif
}

void appendLenient(std::string& out, std::string_view in) {
  while (!in.empty()) {
    const std::size_t ok = validPrefix(in);
    out.append(in.data(), ok);
    in.remove_prefix(ok);
    if (!in.empty()) {
      append(out, replacementChar);
      in.remove_prefix(1);
    }
  }
}

std::u32string decodeLenient(std::string_view in) {
  std::u32string out;
  out.reserve(in.size());
  while (!in.empty()) {
    if (auto d = decodeOne(in)) {
      out.push_back(d->codePoint);
      in.remove_prefix(d->length);
    } else {
      out.push_back(replacementChar);
      in.remove_prefix(1);
    }
  }
  return out;
}

std::string encode(std::u32string_view in) {
  std::string out;
  out.reserve(in.size());
  for (char32_t c : in) append(out, c);
  return out;
}

}  // namespace platform::utf8

#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
namespace platform::detail::simd {

bool hasUtf8Form(Utf8Form f) noexcept {
#if defined(PLATFORM_UTF8_WIDE)
  return f == Utf8Form::blocks || (f == Utf8Form::tables && haveSsse3()) || (f == Utf8Form::wide && haveAvx2());
#elif defined(PLATFORM_UTF8_TABLES)
  return f == Utf8Form::blocks || (f == Utf8Form::tables && haveSsse3());
#else
  return f == Utf8Form::blocks;
#endif
}

std::size_t validUtf8PrefixBy(Utf8Form f, const std::uint8_t* p, std::size_t n) noexcept {
#if defined(PLATFORM_UTF8_TABLES)
  // (the reading side has no wide form: its table form)
  if (f != Utf8Form::blocks && haveSsse3()) return utf8::validPrefixAfter(p, n, checkedPrefix<Only<Tables>>(p, n));
#endif
  (void)f;
  return utf8::validPrefixAfter(p, n, checkedPrefix<Only<Comparisons>>(p, n));
}

const std::uint8_t* copyCheckedUtf8By(Utf8Form f, std::uint8_t* o, const std::uint8_t* p, const std::uint8_t* e) noexcept {
#if defined(PLATFORM_UTF8_WIDE)
  if (f == Utf8Form::wide && haveAvx2()) return wide::copyChecked(o, p, e);
#endif
#if defined(PLATFORM_UTF8_TABLES)
  if (f != Utf8Form::blocks && haveSsse3()) return copyChecked<Tables>(o, p, e);
#endif
  (void)f;
  return copyChecked<Comparisons>(o, p, e);
}

}  // namespace platform::detail::simd
#endif
