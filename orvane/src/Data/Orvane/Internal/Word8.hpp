/*
 * Names the ASCII codes of JSON's punctuation, whitespace, digit bounds, signs and a few letters,
 * so that scanners can compare raw bytes with them. In UTF-8 the bytes of a multi-byte character
 * are all 0x80 or above, so none of these values can match inside one.
 */
#pragma once
// The bytes that the byte-level scanners test, by name.

#include <cstdint>

namespace orvane::internal {

inline constexpr std::uint8_t W8_SPACE = 0x20;
inline constexpr std::uint8_t W8_NL = 0x0A;
inline constexpr std::uint8_t W8_CR = 0x0D;
inline constexpr std::uint8_t W8_TAB = 0x09;
inline constexpr std::uint8_t W8_BACKSLASH = 0x5C;
inline constexpr std::uint8_t W8_COMMA = 0x2C;
inline constexpr std::uint8_t W8_DOT = 0x2E;
inline constexpr std::uint8_t W8_DOUBLE_QUOTE = 0x22;
inline constexpr std::uint8_t W8_COLON = 0x3A;
inline constexpr std::uint8_t W8_OPEN_CURLY = 0x7B;
inline constexpr std::uint8_t W8_OPEN_SQUARE = 0x5B;
inline constexpr std::uint8_t W8_CLOSE_CURLY = 0x7D;
inline constexpr std::uint8_t W8_CLOSE_SQUARE = 0x5D;
inline constexpr std::uint8_t W8_PLUS = 0x2B;
inline constexpr std::uint8_t W8_MINUS = 0x2D;
// ASCII digits are contiguous, so b is a digit exactly when W8_0 <= b <= W8_9, and b - W8_0 is its
// value: 0x37 gives 7.
inline constexpr std::uint8_t W8_0 = 0x30;
inline constexpr std::uint8_t W8_9 = 0x39;
inline constexpr std::uint8_t W8_e = 0x65;
inline constexpr std::uint8_t W8_f = 0x66;
inline constexpr std::uint8_t W8_n = 0x6E;
inline constexpr std::uint8_t W8_t = 0x74;
inline constexpr std::uint8_t W8_E = 0x45;

// Tab, line feed, carriage return and space; no other byte.
constexpr bool isJsonSpace(std::uint8_t b) noexcept {
  return b == W8_SPACE || b == W8_NL || b == W8_CR || b == W8_TAB;
}

}  // namespace orvane::internal
