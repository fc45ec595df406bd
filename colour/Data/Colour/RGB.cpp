// The exact matrices between a gamut's RGB and CIE XYZ, from its primaries and
// white point.
#include "RGB.hpp"

namespace colour {

// Scales the columns of the primary matrix so that RGB (1, 1, 1) lands on the white point, and
// inverts the result for the way back.
Matrix<Rational> rgb2xyz(const RGBGamut& g) {
  const Matrix<Rational> m = primaryMatrix(g.primaries);
  const auto [xw, yw, zw] = chromaCoords(g.whitePoint);
  const std::vector<Rational> w{xw / yw, Rational(1), zw / yw};
  // Solves m * s = w for the weight of each primary; a white with x = y = z gives w = (1, 1, 1).
  const std::vector<Rational> s = mult(inverse(m), w);
  Matrix<Rational> out = m;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t k = 0; k < 3; ++k) out[i][k] = s[k] * m[i][k];
  }
  return out;
}

Matrix<Rational> xyz2rgb(const RGBGamut& g) { return inverse(rgb2xyz(g)); }

template COLOUR_API double hue<double>(const RGB<double>&);
template COLOUR_API float hue<float>(const RGB<float>&);
template COLOUR_API Rational hue<Rational>(const RGB<Rational>&);
template COLOUR_API std::tuple<double, double, double, double, double> hslsv<double>(const RGB<double>&);
template COLOUR_API Matrix<double> primaryMatrix<double>(const RGB<Chromaticity<double>>&);

}  // namespace colour
