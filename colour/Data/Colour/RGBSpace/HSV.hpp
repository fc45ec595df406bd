#pragma once
// Module Data.Colour.RGBSpace.HSV: hue, saturation and value of an RGB
// triple, and back. Lives in colour::hsvspace (its `saturation` clashes with
// the HSL module's); hsv, hsvView and value are also declared in colour.

#include <Data/Colour/RGB.hpp>

namespace colour::hsvspace {

template <class T>
std::tuple<T, T, T> hsvView(const RGB<T>& t) {
  return {internal::hueOf(t), internal::hsvSaturationOf(t), internal::valueOf(t)};
}
template <class T>
T saturation(const RGB<T>& t) {
  return internal::hsvSaturationOf(t);
}
template <class T>
T value(const RGB<T>& t) {
  return internal::valueOf(t);
}

// Sector floor(h / 60) mod 6 (0 for a hue without an integer part), the
// fraction mod1(h / 60).
template <class T>
RGB<T> hsv(const T& h, const T& s, const T& v) {
  const T one = fromInteger<T>(1);
  const T h60 = h / fromInteger<T>(60);
  const int i = internal::floorMod6(h60);
  const T f = mod1(h60);
  const T p = v * (one - s);
  const T q = v * (one - (f * s));
  const T t = v * (one - ((one - f) * s));
  switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

extern template COLOUR_API RGB<double> hsv<double>(const double&, const double&, const double&);
extern template COLOUR_API RGB<float> hsv<float>(const float&, const float&, const float&);
extern template COLOUR_API RGB<Rational> hsv<Rational>(const Rational&, const Rational&, const Rational&);
extern template COLOUR_API std::tuple<double, double, double> hsvView<double>(const RGB<double>&);

}  // namespace colour::hsvspace

namespace colour {
using hsvspace::hsv;
using hsvspace::hsvView;
using hsvspace::value;
}  // namespace colour
