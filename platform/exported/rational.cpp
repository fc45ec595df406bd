// The exact rational of a double (platform/numeric/rational.hpp). Every
// library carries this code and exports it.

#include <platform/numeric/rational.hpp>

#include <cmath>
#include <cstdint>
#include <optional>

namespace platform {

std::optional<Rational> Rational::fromDouble(double x) { return fromFloating(x); }
std::optional<Rational> Rational::fromFloat(float x) { return fromFloating(static_cast<double>(x)); }
double Rational::toDouble() const { return toFloating<double>(); }
float Rational::toFloat() const { return toFloating<float>(); }

std::optional<Rational> Rational::fromFloating(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  if (x == 0) return Rational();
  int exp = 0;
  const double frac = std::frexp(x, &exp);  // x = frac * 2^exp, 0.5 <= |frac| < 1
  // 53 significant bits as an integer mantissa.
  const auto mant = static_cast<std::int64_t>(std::ldexp(frac, 53));
  const int e2 = exp - 53;
  if (e2 >= 0) return Rational(Integer(mant).shiftLeft(static_cast<std::uint64_t>(e2)));
  return Rational(Integer(mant), Integer::pow2(static_cast<std::uint64_t>(-e2)));
}

}  // namespace platform
