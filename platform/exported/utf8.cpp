// The UTF-8 loops over whole texts (platform/text/utf8.hpp) and the block
// check of the vector targets (platform/detail/simd.hpp). Every library
// carries this code and exports it.

#include <platform/detail/simd.hpp>
#include <platform/text/utf8.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::detail::simd {

namespace {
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
constexpr int utf8PerByte = 1;
constexpr std::uint64_t utf8Full = 0xFFFF;
Utf8Classes utf8Classes(const std::uint8_t* p) noexcept {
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
constexpr int utf8PerByte = 4;
constexpr std::uint64_t utf8Full = ~std::uint64_t{0};
Utf8Classes utf8Classes(const std::uint8_t* p) noexcept {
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


}  // namespace

#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
// Whether p[0, n) is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short), a block at a time: every
// continuation byte must be one that a lead byte before it asks for, and
// only those; the second byte after E0, ED, F0 and F4 is range-checked.
bool validUtf8(const std::uint8_t* p, std::size_t n) noexcept {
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

}  // namespace platform::detail::simd

namespace platform::utf8 {

std::size_t validPrefix(const std::uint8_t* p, std::size_t n) noexcept {
  std::size_t i = 0;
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
