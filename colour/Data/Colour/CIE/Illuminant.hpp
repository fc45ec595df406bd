#pragma once
// Module Data.Colour.CIE.Illuminant: white points of the CIE standard
// illuminants (1931 observer) over the caller's number type. The names
// (a, b, c, e, ...) are too short for the library namespace, so they live in
// colour::illuminant: colour::illuminant::d65<double>().

#include <Data/Colour/CIE/Chromaticity.hpp>

namespace colour::illuminant {

namespace detail {
template <class T>
Chromaticity<T> make(long long xn, long long xd, long long yn, long long yd) {
  T x = fromFraction<T>(xn, xd);
  T y = fromFraction<T>(yn, yd);
  return {std::move(x), std::move(y)};
}
}  // namespace detail

#define COLOUR_ILLUMINANT(name, xn, xd, yn, yd) \
  template <class T>                            \
  Chromaticity<T> name() {                      \
    return detail::make<T>(xn, xd, yn, yd);     \
  }
COLOUR_ILLUMINANT(a, 44757, 100000, 8149, 20000)
COLOUR_ILLUMINANT(b, 17421, 50000, 35161, 100000)
COLOUR_ILLUMINANT(c, 15503, 50000, 988, 3125)
COLOUR_ILLUMINANT(d50, 34567, 100000, 717, 2000)
COLOUR_ILLUMINANT(d55, 16621, 50000, 34743, 100000)
COLOUR_ILLUMINANT(d65, 31271, 100000, 16451, 50000)
COLOUR_ILLUMINANT(d75, 14951, 50000, 6297, 20000)
COLOUR_ILLUMINANT(f1, 3131, 10000, 33727, 100000)
COLOUR_ILLUMINANT(f2, 4651, 12500, 37529, 100000)
COLOUR_ILLUMINANT(f3, 4091, 10000, 3943, 10000)
COLOUR_ILLUMINANT(f4, 22009, 50000, 40329, 100000)
COLOUR_ILLUMINANT(f5, 31379, 100000, 34531, 100000)
COLOUR_ILLUMINANT(f6, 3779, 10000, 7767, 20000)
COLOUR_ILLUMINANT(f7, 7823, 25000, 32933, 100000)
COLOUR_ILLUMINANT(f8, 8647, 25000, 287, 800)
COLOUR_ILLUMINANT(f9, 37417, 100000, 37281, 100000)
COLOUR_ILLUMINANT(f10, 34609, 100000, 17993, 50000)
COLOUR_ILLUMINANT(f11, 9513, 25000, 37713, 100000)
COLOUR_ILLUMINANT(f12, 8739, 20000, 40441, 100000)
#undef COLOUR_ILLUMINANT

// The equal-energy illuminant: 1 / 3 computed in T, for both coordinates.
template <class T>
Chromaticity<T> e() {
  const T v = fromInteger<T>(1) / fromInteger<T>(3);
  return {v, v};
}

}  // namespace colour::illuminant
