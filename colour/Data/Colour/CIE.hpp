/*
 * Converts between linear RGB colours and CIE XYZ, and builds chromaticity, lightness and L*a*b*
 * on top of that. The exact matrices are worked out as fractions and converted once per number
 * type, and cieXYZ and cieXYZView are the two functions that apply them. Whatever needs a white
 * point first turns it into a colour of luminance 1 through chromaColour. cieLABView and cieLAB
 * are inverses up to rounding, so their constants and branch limits must change together.
 */
#pragma once
// Module Data.Colour.CIE: CIE XYZ, chromaticity with luminance, luminance,
// CIE L*, L*a*b* relative to a white point, and weighted averages of
// chromaticities.

#include <Data/Colour/CIE/Illuminant.hpp>
#include <Data/Colour/SRGB/Linear.hpp>

#include <tuple>

namespace colour {

// Exact linear sRGB (Rec. 709) -> XYZ and back; computed once.
COLOUR_API const Matrix<Rational>& rgb7092xyz();
COLOUR_API const Matrix<Rational>& xyz2rgb709();

namespace internal {
// The two matrices converted into T, entry by entry; kept once per T.
template <class T>
const Matrix<T>& rgb7092xyzIn() {
  // Conversion comes after the exact arithmetic, so each entry is rounded from its exact value and
  // carries no error from earlier steps.
  static const Matrix<T> m = convertMatrix<T>(rgb7092xyz());
  return m;
}
template <class T>
const Matrix<T>& xyz2rgb709In() {
  static const Matrix<T> m = convertMatrix<T>(xyz2rgb709());
  return m;
}
// Keeps including files from instantiating these themselves; the definitions are in CIE.cpp.
extern template COLOUR_API const Matrix<double>& rgb7092xyzIn<double>();
extern template COLOUR_API const Matrix<double>& xyz2rgb709In<double>();
extern template COLOUR_API const Matrix<float>& rgb7092xyzIn<float>();
extern template COLOUR_API const Matrix<float>& xyz2rgb709In<float>();
extern template COLOUR_API const Matrix<Rational>& rgb7092xyzIn<Rational>();
extern template COLOUR_API const Matrix<Rational>& xyz2rgb709In<Rational>();
}  // namespace internal

template <class T>
Colour<T> cieXYZ(const T& x, const T& y, const T& z) {
  // The last three arguments of mult3 receive the product, so r, g and b are separate copies and
  // the inputs x, y and z stay unchanged while it is computed.
  T r = x, g = y, b = z;
  internal::mult3(internal::xyz2rgb709In<T>(), x, y, z, r, g, b);
  return internal::mkColour(std::move(r), std::move(g), std::move(b));
}

template <class T>
std::tuple<T, T, T> cieXYZView(const Colour<T>& c) {
  T x = c.red.value, y = x, z = x;
  internal::mult3(internal::rgb7092xyzIn<T>(), c.red.value, c.green.value, c.blue.value, x, y, z);
  return {std::move(x), std::move(y), std::move(z)};
}
template <class T>
std::tuple<T, T, T> toCIEXYZ(const Colour<T>& c) {
  return cieXYZView(c);
}
template <class T>
T luminance(const Colour<T>& c) {
  // Luminance is the Y of XYZ, the middle entry.
  return std::get<1>(cieXYZView(c));
}

// z = (1 - x) - y; s = Y / y; cieXYZ(s x, Y, s z).
template <class T>
Colour<T> chromaColour(const Chromaticity<T>& ch, const T& lum) {
  const T z = chromaZ(ch);
  // Scales the coordinates so that Y becomes lum; y must not be zero. With x = 0.25, y = 0.5 and
  // lum = 1, z is 0.25 and s is 2, so XYZ is (0.5, 1, 0.5).
  const T s = lum / ch.y;
  return cieXYZ<T>(s * ch.x, lum, s * z);
}

namespace internal {
template <class T>
T labDelta() {
  return fromInteger<T>(6) / fromInteger<T>(29);
}
// The cube of 6/29, 216/24389 or about 0.00886: the luminance ratio at which the cube root gives
// way to a straight line.
template <class T>
T labEpsilon() {
  const T d = labDelta<T>();
  return (d * d) * d;
}
// The slope of L* in the dark range, (29/3)^3 or about 903.3. Times epsilon it gives exactly 8,
// the same as 116 * 6/29 - 16, so the two branches meet.
template <class T>
T labKappa() {
  const T q = fromInteger<T>(29) / fromInteger<T>(3);
  return (q * q) * q;
}
template <class T>
T oneThird() {
  return fromInteger<T>(1) / fromInteger<T>(3);
}
// The XYZ of the white point at luminance 1, by which the ratios in L*a*b* are formed.
template <class T>
std::tuple<T, T, T> whiteReference(const Chromaticity<T>& w) {
  return cieXYZView(chromaColour(w, fromInteger<T>(1)));
}
template <class T>
T labF(const T& t) {
  // At epsilon both branches give 6/29: the line yields 2/29 + 4/29. Below it the line avoids the
  // cube root's unbounded slope near zero.
  if (labEpsilon<T>() < t) return power(t, oneThird<T>());
  return (fromInteger<T>(841) / fromInteger<T>(108)) * t + fromInteger<T>(4) / fromInteger<T>(29);
}
}  // namespace internal

// L* relative to the white point: 116 t^(1/3) - 16 above epsilon, kappa t
// at or below it, t the ratio of the luminances.
template <class T>
T lightness(const Chromaticity<T>& w, const Colour<T>& c) {
  // The white point itself has t = 1 and so L* = 116 - 16 = 100; black has t = 0 and falls to the
  // linear branch, giving 0.
  const T t = luminance(c) / luminance(chromaColour(w, fromInteger<T>(1)));
  if (internal::labEpsilon<T>() < t) {
    return (fromInteger<T>(116) * internal::power(t, internal::oneThird<T>())) - fromInteger<T>(16);
  }
  return internal::labKappa<T>() * t;
}

template <class T>
std::tuple<T, T, T> cieLABView(const Chromaticity<T>& w, const Colour<T>& c) {
  const auto [x, y, z] = cieXYZView(c);
  const auto [xn, yn, zn] = internal::whiteReference(w);
  T l = lightness(w, c);
  const T fx = internal::labF(x / xn), fy = internal::labF(y / yn), fz = internal::labF(z / zn);
  // Only differences of the three values count, so a colour with equal ratios to the white point
  // has a and b of zero.
  T a = fromInteger<T>(500) * (fx - fy);
  T b = fromInteger<T>(200) * (fy - fz);
  return {std::move(l), std::move(a), std::move(b)};
}

template <class T>
Colour<T> cieLAB(const Chromaticity<T>& w, const T& l, const T& a, const T& b) {
  const auto [xn, yn, zn] = internal::whiteReference(w);
  // One formula undoes both branches of lightness, because the linear branch of labF is matched to
  // it: L* = 100 gives 1, and L* = 8 gives 24/116 = 6/29, the limit used below.
  const T fy = (l + fromInteger<T>(16)) / fromInteger<T>(116);
  const T delta = internal::labDelta<T>();
  // The inverse of labF. The limit is delta here and not epsilon, since it is compared with the
  // function's value and not with its argument. In the linear part 16/116 is the offset 4/29, and
  // 3 * delta^2 = 108/841 is the inverse of the slope.
  auto g = [&](const T& t) {
    if (t > delta) return (t * t) * t;
    return ((t - fromInteger<T>(16) / fromInteger<T>(116)) * fromInteger<T>(3)) * (delta * delta);
  };
  // Solves a = 500 (fx - fy) for fx; for z the sign turns, because b = 200 (fy - fz).
  const T x = xn * g(fy + a / fromInteger<T>(500));
  const T y = yn * g(fy);
  const T z = zn * g(fy - b / fromInteger<T>(200));
  return cieXYZ(x, y, z);
}

// (1 - sum w) z + sum w_i p_i, coordinate by coordinate, left to right.
template <class T>
Chromaticity<T> affineCombo(const std::vector<std::pair<T, Chromaticity<T>>>& l, const Chromaticity<T>& z) {
  // The point z takes whatever weight the list leaves over: weights 0.25 and 0.25 leave it 0.5,
  // and an empty list leaves it all.
  const T w0 = internal::remainingWeight(l);
  T x = w0 * z.x, y = w0 * z.y;
  // The terms are added in list order; with floating types another order could round differently.
  for (const auto& [w, p] : l) {
    x = x + w * p.x;
    y = y + w * p.y;
  }
  return {std::move(x), std::move(y)};
}

// The macros serve only the lines below and are undefined afterwards, so they do not leak into
// files that include this header.
#define COLOUR_CIE_EXTERN(T)                                                                             \
  extern template COLOUR_API Colour<T> cieXYZ<T>(const T&, const T&, const T&);                          \
  extern template COLOUR_API std::tuple<T, T, T> cieXYZView<T>(const Colour<T>&);                        \
  extern template COLOUR_API T luminance<T>(const Colour<T>&);                                           \
  extern template COLOUR_API Colour<T> chromaColour<T>(const Chromaticity<T>&, const T&);
#define COLOUR_LAB_EXTERN(T)                                                                             \
  extern template COLOUR_API T lightness<T>(const Chromaticity<T>&, const Colour<T>&);                   \
  extern template COLOUR_API std::tuple<T, T, T> cieLABView<T>(const Chromaticity<T>&, const Colour<T>&); \
  extern template COLOUR_API Colour<T> cieLAB<T>(const Chromaticity<T>&, const T&, const T&, const T&);
COLOUR_CIE_EXTERN(double)
COLOUR_CIE_EXTERN(float)
COLOUR_CIE_EXTERN(Rational)
COLOUR_LAB_EXTERN(double)
COLOUR_LAB_EXTERN(float)
#undef COLOUR_CIE_EXTERN
#undef COLOUR_LAB_EXTERN

}  // namespace colour
