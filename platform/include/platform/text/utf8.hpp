#pragma once
// UTF-8 encoding and decoding of single code points. Decoding is strict
// (no overlong forms, no surrogates, nothing above U+10FFFF); the lenient
// entry points replace each ill-formed sequence with U+FFFD. The loops over
// whole texts are compiled once, in platform/exported/utf8.cpp.

#include <platform/core/export.hpp>
#include <platform/detail/simd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::utf8 {

inline constexpr char32_t replacementChar = 0xFFFD;

constexpr bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// A code point that can be written: surrogates and values past U+10FFFF
// become U+FFFD, so that output is always valid UTF-8.
constexpr char32_t scalar(char32_t c) {
  return (isSurrogate(c) || c > 0x10FFFF) ? replacementChar : c;
}

// Appends the UTF-8 form of `c` (made a scalar value first).
inline void append(std::string& out, char32_t c) {
  c = scalar(c);
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

struct Decoded {
  char32_t codePoint;
  std::size_t length;  // bytes consumed
};

// Decodes the well-formed sequence at the start of `in`, or nothing when the
// input is empty or starts with an ill-formed sequence.
constexpr std::optional<Decoded> decodeOne(std::string_view in) {
  if (in.empty()) return std::nullopt;
  const auto b0 = static_cast<std::uint8_t>(in[0]);
  if (b0 < 0x80) return Decoded{b0, 1};
  std::size_t len;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  else return std::nullopt;
  if (in.size() < len) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<std::uint8_t>(in[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || isSurrogate(cp)) return std::nullopt;
  return Decoded{cp, len};
}

// The length of the well-formed sequence of two to four bytes at the start
// of p[0..n) (n >= 1), or 0 when p[0] is below 0x80 or the sequence is
// ill-formed or cut short: no overlong forms, no surrogates, nothing above
// U+10FFFF.
inline std::size_t multiByteLength(const std::uint8_t* p, std::size_t n) noexcept {
  const std::uint8_t b0 = p[0];
  std::size_t len;
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;       // overlong below U+0800
    else if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;       // overlong below U+10000
    else if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;  // ASCII, a continuation byte, C0/C1 (always overlong) or F5..FF
  }
  if (n < len) return 0;
  if (p[1] < lo || p[1] > hi) return 0;
  for (std::size_t k = 2; k < len; ++k)
    if ((p[k] & 0xC0) != 0x80) return 0;
  return len;
}

// Length of the longest prefix of `p[0..n)` that is well-formed UTF-8 made
// of whole sequences (see multiByteLength). The input is valid when this is
// `n`.
SUITE_VISIBLE std::size_t validPrefix(const std::uint8_t* p, std::size_t n) noexcept;

inline std::size_t validPrefix(std::string_view s) noexcept {
  return validPrefix(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// Whether p[0..n) is well-formed UTF-8 (validPrefix(p, n) == n), sixteen
// bytes per step where the target has vector registers.
inline bool isValid(const std::uint8_t* p, std::size_t n) noexcept {
#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
  return detail::simd::validUtf8(p, n);
#else
  return validPrefix(p, n) == n;
#endif
}

inline bool isValid(std::string_view s) noexcept {
  return isValid(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// Number of bytes of the sequence that `lead` starts (1 for a byte that
// starts none).
constexpr std::size_t sequenceLength(std::uint8_t lead) noexcept {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
}

constexpr bool isContinuation(std::uint8_t b) noexcept { return (b & 0xC0) == 0x80; }

// Number of code points of well-formed UTF-8 (the bytes that are not
// continuation bytes).
inline std::size_t countCodePoints(const std::uint8_t* p, std::size_t n) noexcept {
  std::size_t c = 0;
  for (std::size_t i = 0; i < n; ++i) c += !isContinuation(p[i]);
  return c;
}

// Appends `in` to `out`, replacing each ill-formed byte with U+FFFD.
SUITE_VISIBLE void appendLenient(std::string& out, std::string_view in);

// Decodes a whole text, replacing each ill-formed byte with U+FFFD.
SUITE_VISIBLE std::u32string decodeLenient(std::string_view in);

SUITE_VISIBLE std::string encode(std::u32string_view in);

}  // namespace platform::utf8
