#pragma once
// Module Data.Colour.RGBSpace.HSL: hue, saturation and lightness of an RGB
// triple, and back. Its `saturation` clashes with the HSV module's, so the
// module lives in colour::hslspace; hsl, hslView and lightness (an overload
// on RGB triples) are also declared in colour.

#include <Data/Colour/RGB.hpp>

namespace colour::hslspace {

template <class T>
std::tuple<T, T, T> hslView(const RGB<T>& t) {
  return {internal::hueOf(t), internal::hslSaturationOf(t), internal::lightnessOf(t)};
}
template <class T>
T saturation(const RGB<T>& t) {
  return internal::hslSaturationOf(t);
}
template <class T>
T lightness(const RGB<T>& t) {
  return internal::lightnessOf(t);
}

template <class T>
RGB<T> hsl(const T& h, const T& s, const T& l) {
  const T one = fromInteger<T>(1);
  const T two = fromInteger<T>(2);
  const T third = one / fromInteger<T>(3);
  const T sixth = one / fromInteger<T>(6);
  const T half = one / two;
  const T twoThirds = two / fromInteger<T>(3);
  const T hk = h / fromInteger<T>(360);
  const T tr = mod1(hk + third);
  const T tg = mod1(hk);
  const T tb = mod1(hk - third);
  const T q = l < fromFraction<T>(1, 2) ? l * (one + s) : (l + s) - (l * s);
  const T p = two * l - q;
  const T d = (q - p) * fromInteger<T>(6);
  auto c = [&](const T& t) -> T {
    if (t < sixth) return p + d * t;
    if (t < half) return q;
    if (t < twoThirds) return p + d * (twoThirds - t);
    return p;
  };
  T r = c(tr);
  T g = c(tg);
  T b = c(tb);
  return {std::move(r), std::move(g), std::move(b)};
}

extern template COLOUR_API RGB<double> hsl<double>(const double&, const double&, const double&);
extern template COLOUR_API RGB<float> hsl<float>(const float&, const float&, const float&);
extern template COLOUR_API RGB<Rational> hsl<Rational>(const Rational&, const Rational&, const Rational&);
extern template COLOUR_API std::tuple<double, double, double> hslView<double>(const RGB<double>&);

}  // namespace colour::hslspace

namespace colour {
using hslspace::hsl;
using hslspace::hslView;
using hslspace::lightness;
}  // namespace colour
