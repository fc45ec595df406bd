// Reading a colour written as six hexadecimal digits (with or without "#").
#include "SRGB.hpp"

namespace colour {

namespace internal {

namespace {
// Parses colours of the form rrggbb or #rrggbb and instantiates the sRGB templates for double and
// float. readHex24 calls readPair three times on one shrinking view, and readPair relies on
// hexValue returning -1 for a character that is not a hex digit.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Advances t only on success, leaving it unchanged when text is short or a digit is bad. "ff"
// gives 15 * 16 + 15 = 255, the largest result, so the cast loses nothing.
std::optional<std::uint8_t> readPair(std::string_view& t) {
  if (t.size() < 2) return std::nullopt;
  const int hi = hexValue(t[0]), lo = hexValue(t[1]);
  if (hi < 0 || lo < 0) return std::nullopt;
  t.remove_prefix(2);
  return static_cast<std::uint8_t>(hi * 16 + lo);
}
}  // namespace

// Sets rest only on success. Text after the sixth digit is handed back, not rejected: "#ff8000zz"
// gives (255, 128, 0) with rest "zz".
std::optional<RGB<std::uint8_t>> readHex24(std::string_view s, std::string_view& rest) {
  if (s.empty()) return std::nullopt;
  if (s.front() == '#') s.remove_prefix(1);
  auto r = readPair(s);
  if (!r) return std::nullopt;
  auto g = readPair(s);
  if (!g) return std::nullopt;
  auto b = readPair(s);
  if (!b) return std::nullopt;
  rest = s;
  return RGB<std::uint8_t>{*r, *g, *b};
}

}  // namespace internal

// The expansion ends in its own semicolon, so the uses below add none.
#define COLOUR_SRGB_INSTANTIATE(T)                                                       \
  template COLOUR_API T srgb::transferFunction<T>(const T&);                             \
  template COLOUR_API T srgb::invTransferFunction<T>(const T&);                          \
  template COLOUR_API Colour<T> sRGB<T>(const T&, const T&, const T&);                   \
  template COLOUR_API Colour<T> sRGB24<T>(std::uint8_t, std::uint8_t, std::uint8_t);     \
  template COLOUR_API RGB<T> toSRGB<T>(const Colour<T>&);                                \
  template COLOUR_API RGB<std::uint8_t> toSRGB24<T>(const Colour<T>&);                   \
  template COLOUR_API std::string sRGB24shows<T>(const Colour<T>&, std::string_view);    \
  template COLOUR_API std::string sRGB24show<T>(const Colour<T>&);                       \
  template COLOUR_API Reads<Colour<T>> sRGB24reads<T>(std::string_view);                 \
  template COLOUR_API Colour<T> sRGB24read<T>(std::string_view);
COLOUR_SRGB_INSTANTIATE(double)
COLOUR_SRGB_INSTANTIATE(float)
#undef COLOUR_SRGB_INSTANTIATE

}  // namespace colour
