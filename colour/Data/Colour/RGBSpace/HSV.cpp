// The HSV conversions instantiated once, exported, for the common number
// types.
#include "HSV.hpp"

namespace colour::hsvspace {
template COLOUR_API RGB<double> hsv<double>(const double&, const double&, const double&);
template COLOUR_API RGB<float> hsv<float>(const float&, const float&, const float&);
template COLOUR_API RGB<Rational> hsv<Rational>(const Rational&, const Rational&, const Rational&);
template COLOUR_API std::tuple<double, double, double> hsvView<double>(const RGB<double>&);
}  // namespace colour::hsvspace
