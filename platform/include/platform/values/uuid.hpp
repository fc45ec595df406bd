#pragma once
// 128-bit universally unique identifiers.
//
// A UUID is 16 bytes in network order. Its text form is the canonical one:
// 32 lower-case hexadecimal digits in groups of 8-4-4-4-12 joined by '-'
// (36 ASCII characters). The reader takes exactly that layout with digits
// of either letter case and nothing else (no braces, no "urn:uuid:").
//
//   auto u = platform::UUID::fromString("123e4567-e89b-12d3-a456-426614174000");
//   u->toString() == "123e4567-e89b-12d3-a456-426614174000"

#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class UUID {
 public:
  static constexpr std::size_t textLength = 36;

  constexpr UUID() = default;  // the nil UUID
  constexpr explicit UUID(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}
  static constexpr UUID fromWords(std::uint64_t hi, std::uint64_t lo) {
    std::array<std::uint8_t, 16> b{};
    for (int i = 0; i < 8; ++i) {
      b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(hi >> (56 - 8 * i));
      b[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(lo >> (56 - 8 * i));
    }
    return UUID(b);
  }

  constexpr const std::array<std::uint8_t, 16>& bytes() const noexcept { return bytes_; }
  constexpr std::uint64_t highWord() const noexcept { return word(0); }
  constexpr std::uint64_t lowWord() const noexcept { return word(8); }
  constexpr bool isNil() const noexcept { return highWord() == 0 && lowWord() == 0; }

  // The 36 ASCII bytes of the text form, written to `out`.
  void writeASCII(std::uint8_t* out) const noexcept {
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t j = 0;
    for (std::size_t i = 0; i < 16; ++i) {
      if (i == 4 || i == 6 || i == 8 || i == 10) out[j++] = '-';
      out[j++] = static_cast<std::uint8_t>(hex[bytes_[i] >> 4]);
      out[j++] = static_cast<std::uint8_t>(hex[bytes_[i] & 15]);
    }
  }
  std::string toString() const {
    std::uint8_t buf[textLength];
    writeASCII(buf);
    return std::string(reinterpret_cast<const char*>(buf), textLength);
  }

  // Reads the text form from ASCII bytes; nothing for any other input.
  static std::optional<UUID> fromASCIIBytes(const std::uint8_t* p, std::size_t n) noexcept {
    if (n != textLength) return std::nullopt;
    std::array<std::uint8_t, 16> b{};
    std::size_t j = 0;
    for (std::size_t i = 0; i < 16; ++i) {
      if (i == 4 || i == 6 || i == 8 || i == 10) {
        if (p[j++] != '-') return std::nullopt;
      }
      const int h = hexValue(p[j++]);
      const int l = hexValue(p[j++]);
      if (h < 0 || l < 0) return std::nullopt;
      b[i] = static_cast<std::uint8_t>(h << 4 | l);
    }
    return UUID(b);
  }
  static std::optional<UUID> fromString(std::string_view s) noexcept {
    return fromASCIIBytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }

  friend constexpr bool operator==(const UUID&, const UUID&) = default;
  friend constexpr auto operator<=>(const UUID&, const UUID&) = default;  // byte order

 private:
  static constexpr int hexValue(std::uint8_t c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  constexpr std::uint64_t word(std::size_t at) const noexcept {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < 8; ++i) w = w << 8 | bytes_[at + i];
    return w;
  }
  std::array<std::uint8_t, 16> bytes_{};
};

template <>
struct Show<UUID> {
  static void showsPrec(int, const UUID& u, std::string& out) { out += u.toString(); }
};
template <>
struct Hash<UUID> {
  static std::uint64_t hashWithSalt(std::uint64_t s, const UUID& u) {
    return hashMix(hashMix(s, u.highWord()), u.lowWord());
  }
};

}  // namespace platform
