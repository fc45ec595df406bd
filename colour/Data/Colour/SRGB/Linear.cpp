// The sRGB gamut: its primaries and white point as exact chromaticities.
#include "Linear.hpp"

namespace colour {

namespace {
Chromaticity<Rational> chroma(long long xn, long long xd, long long yn, long long yd) {
  return {Rational(Integer(xn), Integer(xd)), Rational(Integer(yn), Integer(yd))};
}
}  // namespace

const RGBGamut& sRGBGamut() {
  static const RGBGamut g{{chroma(16, 25, 33, 100), chroma(3, 10, 3, 5), chroma(3, 20, 3, 50)},
                          chroma(31271, 100000, 16451, 50000)};
  return g;
}

}  // namespace colour
