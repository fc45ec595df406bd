// The HSL conversions instantiated once, exported, for the common number
// types.
#include "HSL.hpp"

namespace colour::hslspace {
template COLOUR_API RGB<double> hsl<double>(const double&, const double&, const double&);
template COLOUR_API RGB<float> hsl<float>(const float&, const float&, const float&);
template COLOUR_API RGB<Rational> hsl<Rational>(const Rational&, const Rational&, const Rational&);
template COLOUR_API std::tuple<double, double, double> hslView<double>(const RGB<double>&);
}  // namespace colour::hslspace
