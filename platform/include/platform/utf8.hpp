#pragma once
// UTF-8 encoding and decoding of single code points. Decoding is strict
// (no overlong forms, no surrogates, nothing above U+10FFFF); the lenient
// entry points replace each ill-formed sequence with U+FFFD.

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

// Decodes a whole text, replacing each ill-formed byte with U+FFFD.
inline std::u32string decodeLenient(std::string_view in) {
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

inline std::string encode(std::u32string_view in) {
  std::string out;
  out.reserve(in.size());
  for (char32_t c : in) append(out, c);
  return out;
}

}  // namespace platform::utf8
