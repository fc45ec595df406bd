#pragma once
// Module Data.Colour.SRGB: sRGB-encoded channels (floating, bounded integer
// and 24-bit), the "#rrggbb" text and the sRGB space. The curve itself is
// colour::srgb::transferFunction / invTransferFunction.

#include <Data/Colour/Internal/Text.hpp>
#include <Data/Colour/RGBSpace.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace colour {

namespace srgb {

// Linear to encoded: exactly 1 at 1; 12.92 x up to 0.0031308; otherwise
// 1.055 x^(1/2.4) - 0.055.
namespace detail {
// The curve's constants in T, converted once per type.
template <class T>
struct Curve {
  T one = fromInteger<T>(1);
  T linearThreshold = fromFraction<T>(7827, 2500000);
  T slope = fromFraction<T>(323, 25);
  T offset = fromFraction<T>(11, 200);
  T exponent = fromFraction<T>(12, 5);
  T encodedThreshold = fromFraction<T>(809, 20000);
  T scale = one + offset;                 // 1.055, formed in T
  T invExponent = one / exponent;         // 1 / 2.4, formed in T
  static const Curve& get() {
    static const Curve c;
    return c;
  }
};
}  // namespace detail

// Linear to encoded: exactly 1 at 1; 12.92 x up to 0.0031308; otherwise
// 1.055 x^(1/2.4) - 0.055.
template <class T>
T transferFunction(const T& x) {
  const auto& k = detail::Curve<T>::get();
  if (x == k.one) return k.one;
  if (x <= k.linearThreshold) return k.slope * x;
  return k.scale * internal::power(x, k.invExponent) - k.offset;
}

// Encoded to linear: exactly 1 at 1; v / 12.92 up to 0.04045; otherwise
// ((v + 0.055) / 1.055)^2.4.
template <class T>
T invTransferFunction(const T& v) {
  const auto& k = detail::Curve<T>::get();
  if (v == k.one) return k.one;
  if (v <= k.encodedThreshold) return v / k.slope;
  return internal::power((v + k.offset) / k.scale, k.exponent);
}

}  // namespace srgb

template <class T>
Colour<T> sRGB(const T& r, const T& g, const T& b) {
  T lr = srgb::invTransferFunction(r);
  T lg = srgb::invTransferFunction(g);
  T lb = srgb::invTransferFunction(b);
  return internal::mkColour(std::move(lr), std::move(lg), std::move(lb));
}

// Each integer divided by the type's largest value, then decoded.
template <class T, class I>
Colour<T> sRGBBounded(I r, I g, I b) {
  static const T m = fromRational<T>(Rational(Integer(std::numeric_limits<I>::max())));
  auto q = [&](I v) { return fromRational<T>(Rational(Integer(v))) / m; };
  return sRGB<T>(q(r), q(g), q(b));
}

template <class T>
Colour<T> sRGB24(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return sRGBBounded<T, std::uint8_t>(r, g, b);
}

template <class T>
RGB<T> toSRGB(const Colour<T>& c) {
  T r = srgb::transferFunction(c.red.value);
  T g = srgb::transferFunction(c.green.value);
  T b = srgb::transferFunction(c.blue.value);
  return {std::move(r), std::move(g), std::move(b)};
}

template <class I, class T>
RGB<I> toSRGBBounded(const Colour<T>& c) {
  static const T m = fromRational<T>(Rational(Integer(std::numeric_limits<I>::max())));
  const RGB<T> e = toSRGB(c);
  return {quantize<I>(m * e.channelRed), quantize<I>(m * e.channelGreen), quantize<I>(m * e.channelBlue)};
}

template <class T>
RGB<std::uint8_t> toSRGB24(const Colour<T>& c) {
  return toSRGBBounded<std::uint8_t>(c);
}

namespace internal {
inline void showHex2(std::uint8_t x, std::string& out) {
  static constexpr char digits[] = "0123456789abcdef";
  if (x > 15) {
    out.push_back(digits[x >> 4]);
    out.push_back(digits[x & 15]);
  } else {
    out.push_back('0');
    out.push_back(digits[x]);
  }
}
COLOUR_API std::optional<RGB<std::uint8_t>> readHex24(std::string_view s, std::string_view& rest);
}  // namespace internal

// "#" and six lower-case hexadecimal digits, then rest.
template <class T>
std::string sRGB24shows(const Colour<T>& c, std::string_view rest) {
  const RGB<std::uint8_t> b = toSRGB24(c);
  std::string out = "#";
  internal::showHex2(b.channelRed, out);
  internal::showHex2(b.channelGreen, out);
  internal::showHex2(b.channelBlue, out);
  out += rest;
  return out;
}
template <class T>
std::string sRGB24show(const Colour<T>& c) {
  return sRGB24shows(c, "");
}

// An optional "#" and six hexadecimal digits (either case) at the start.
template <class T>
Reads<Colour<T>> sRGB24reads(std::string_view s) {
  Reads<Colour<T>> out;
  std::string_view rest;
  if (auto b = internal::readHex24(s, rest)) {
    out.emplace_back(sRGB24<T>(b->channelRed, b->channelGreen, b->channelBlue), rest);
  }
  return out;
}

inline constexpr const char* sRGB24readMessage = "Data.Colour.SRGB.sRGB24read: no parse";

// The whole text must be one 24-bit colour; otherwise throws colour::Error
// with "Data.Colour.SRGB.sRGB24read: no parse".
template <class T>
Colour<T> sRGB24read(std::string_view s) {
  Reads<Colour<T>> rx = sRGB24reads<T>(s);
  if (rx.size() == 1 && rx[0].second.empty()) return rx[0].first;
  throw Error(sRGB24readMessage);
}

// The sRGB gamut with the sRGB curve; gamma 1 / 2.2.
template <class T>
RGBSpace<T> sRGBSpace() {
  return {sRGBGamut(),
          TransferFunction<T>([](const T& x) { return srgb::transferFunction(x); },
                              [](const T& v) { return srgb::invTransferFunction(v); },
                              fromInteger<T>(1) / fromFraction<T>(11, 5))};
}

#define COLOUR_SRGB_EXTERN(T)                                                                   \
  extern template COLOUR_API T srgb::transferFunction<T>(const T&);                             \
  extern template COLOUR_API T srgb::invTransferFunction<T>(const T&);                          \
  extern template COLOUR_API Colour<T> sRGB<T>(const T&, const T&, const T&);                   \
  extern template COLOUR_API Colour<T> sRGB24<T>(std::uint8_t, std::uint8_t, std::uint8_t);     \
  extern template COLOUR_API RGB<T> toSRGB<T>(const Colour<T>&);                                \
  extern template COLOUR_API RGB<std::uint8_t> toSRGB24<T>(const Colour<T>&);                   \
  extern template COLOUR_API std::string sRGB24shows<T>(const Colour<T>&, std::string_view);    \
  extern template COLOUR_API std::string sRGB24show<T>(const Colour<T>&);                       \
  extern template COLOUR_API Reads<Colour<T>> sRGB24reads<T>(std::string_view);                 \
  extern template COLOUR_API Colour<T> sRGB24read<T>(std::string_view);
COLOUR_SRGB_EXTERN(double)
COLOUR_SRGB_EXTERN(float)
#undef COLOUR_SRGB_EXTERN

}  // namespace colour
