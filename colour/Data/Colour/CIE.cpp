// The exact matrices between sRGB (Rec. 709 primaries) and CIE XYZ, each
// worked out once and kept.
#include "CIE.hpp"

namespace colour {

// The matrix is built on the first call, which C++ guarantees happens once even with several
// threads, and the reference stays valid for later calls.
const Matrix<Rational>& rgb7092xyz() {
  static const Matrix<Rational> m = rgb2xyz(sRGBGamut());
  return m;
}
const Matrix<Rational>& xyz2rgb709() {
  // The inverse is taken in exact fractions, so no rounding separates the two directions until the
  // entries are converted into another type.
  static const Matrix<Rational> m = inverse(rgb7092xyz());
  return m;
}

namespace internal {
// These are the definitions behind the extern template lines in the header, so code using these
// types links to one copy of each matrix.
template COLOUR_API const Matrix<double>& rgb7092xyzIn<double>();
template COLOUR_API const Matrix<double>& xyz2rgb709In<double>();
template COLOUR_API const Matrix<float>& rgb7092xyzIn<float>();
template COLOUR_API const Matrix<float>& xyz2rgb709In<float>();
template COLOUR_API const Matrix<Rational>& rgb7092xyzIn<Rational>();
template COLOUR_API const Matrix<Rational>& xyz2rgb709In<Rational>();
}  // namespace internal

// The list has to match COLOUR_CIE_EXTERN in the header: a function declared there but not
// instantiated here would have no definition to link to.
#define COLOUR_CIE_INSTANTIATE(T)                                                                 \
  template COLOUR_API Colour<T> cieXYZ<T>(const T&, const T&, const T&);                          \
  template COLOUR_API std::tuple<T, T, T> cieXYZView<T>(const Colour<T>&);                        \
  template COLOUR_API T luminance<T>(const Colour<T>&);                                           \
  template COLOUR_API Colour<T> chromaColour<T>(const Chromaticity<T>&, const T&);
// The L*a*b* functions are kept in a separate list because they go through power with an exponent
// of one third; they are instantiated for the floating types only.
#define COLOUR_LAB_INSTANTIATE(T)                                                                 \
  template COLOUR_API T lightness<T>(const Chromaticity<T>&, const Colour<T>&);                   \
  template COLOUR_API std::tuple<T, T, T> cieLABView<T>(const Chromaticity<T>&, const Colour<T>&); \
  template COLOUR_API Colour<T> cieLAB<T>(const Chromaticity<T>&, const T&, const T&, const T&);
COLOUR_CIE_INSTANTIATE(double)
COLOUR_CIE_INSTANTIATE(float)
COLOUR_CIE_INSTANTIATE(Rational)
COLOUR_LAB_INSTANTIATE(double)
COLOUR_LAB_INSTANTIATE(float)

}  // namespace colour
