// The matrix operations instantiated once, exported, for exact rationals and
// for doubles.
#include "Matrix.hpp"

namespace colour {

// Emits the one compiled copy of each matrix template listed, for exact rationals, double and
// float. Each line pairs with an extern template declaration in Matrix.hpp, which stops including
// files from generating their own copy, so the two lists must change together.
template COLOUR_API Rational determinant<Rational>(const Matrix<Rational>&);
template COLOUR_API Matrix<Rational> inverse<Rational>(const Matrix<Rational>&);
template COLOUR_API Matrix<Rational> matrixMult<Rational>(const Matrix<Rational>&, const Matrix<Rational>&);
template COLOUR_API double determinant<double>(const Matrix<double>&);
template COLOUR_API Matrix<double> inverse<double>(const Matrix<double>&);
template COLOUR_API std::vector<double> mult<double>(const Matrix<double>&, const std::vector<double>&);
template COLOUR_API Matrix<double> matrixMult<double>(const Matrix<double>&, const Matrix<double>&);
template COLOUR_API float determinant<float>(const Matrix<float>&);
template COLOUR_API Matrix<float> inverse<float>(const Matrix<float>&);

}  // namespace colour
