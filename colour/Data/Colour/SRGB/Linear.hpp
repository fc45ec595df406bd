#pragma once
// Module Data.Colour.SRGB.Linear: the library's internal space, linear RGB
// with the sRGB primaries and the D65 white point.

#include <Data/Colour/Internal.hpp>
#include <Data/Colour/RGB.hpp>

namespace colour {

template <class T>
Colour<T> rgb(T r, T g, T b) {
  return internal::mkColour(std::move(r), std::move(g), std::move(b));
}
template <class T>
RGB<T> toRGB(const Colour<T>& c) {
  return {c.red.value, c.green.value, c.blue.value};
}

// Red (16/25, 33/100), green (3/10, 3/5), blue (3/20, 3/50), white point
// d65 (31271/100000, 16451/50000); built once.
COLOUR_API const RGBGamut& sRGBGamut();

}  // namespace colour
