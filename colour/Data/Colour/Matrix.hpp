#pragma once
// Module Data.Colour.Matrix: determinant and inverse of a 3x3 matrix, matrix
// times column vector and matrix product, each with a fixed order of
// arithmetic. A matrix is a list of rows; rows may differ in length where
// mult and matrixMult accept them.

#include <Data/Colour/Internal/Number.hpp>

#include <cstddef>
#include <vector>

namespace colour {

template <class T>
using Matrix = std::vector<std::vector<T>>;

namespace internal {
template <class T>
void requireSquare3(const Matrix<T>& m) {
  if (m.size() != 3 || m[0].size() != 3 || m[1].size() != 3 || m[2].size() != 3) {
    throw Error("Data.Colour.Matrix: a 3x3 matrix is required");
  }
}
}  // namespace internal

// (a*P - b*Q) + c*R along the first row. Other shapes throw colour::Error.
template <class T>
T determinant(const Matrix<T>& m) {
  internal::requireSquare3(m);
  const T &a = m[0][0], &b = m[0][1], &c = m[0][2];
  const T &d = m[1][0], &e = m[1][1], &f = m[1][2];
  const T &g = m[2][0], &h = m[2][1], &i = m[2][2];
  const T p = e * i - f * h;
  const T q = d * i - f * g;
  const T r = d * h - e * g;
  return (a * p - b * q) + c * r;
}

// The adjugate divided by the determinant (computed once); no pivoting.
// Over exact fractions a singular matrix throws the division failure.
template <class T>
Matrix<T> inverse(const Matrix<T>& m) {
  const T det = determinant(m);
  const T &a = m[0][0], &b = m[0][1], &c = m[0][2];
  const T &d = m[1][0], &e = m[1][1], &f = m[1][2];
  const T &g = m[2][0], &h = m[2][1], &i = m[2][2];
  return {{(e * i - f * h) / det, -((b * i - c * h) / det), (b * f - c * e) / det},
          {-((d * i - f * g) / det), (a * i - c * g) / det, -((a * f - c * d) / det)},
          {(d * h - e * g) / det, -((a * h - b * g) / det), (a * e - b * d) / det}};
}

// One element per row: ((0 + v1*r1) + v2*r2) + ..., over the shorter of the
// row and v.
template <class T>
std::vector<T> mult(const Matrix<T>& m, const std::vector<T>& v) {
  std::vector<T> out;
  out.reserve(m.size());
  for (const auto& row : m) {
    T s = fromInteger<T>(0);
    const std::size_t n = row.size() < v.size() ? row.size() : v.size();
    for (std::size_t k = 0; k < n; ++k) s = s + v[k] * row[k];
    out.push_back(std::move(s));
  }
  return out;
}

// General transposition of a list of lists (rows of unequal length allowed).
template <class T>
Matrix<T> transpose(const Matrix<T>& m) {
  std::size_t width = 0;
  for (const auto& row : m) width = row.size() > width ? row.size() : width;
  Matrix<T> out(width);
  for (const auto& row : m) {
    for (std::size_t k = 0; k < row.size(); ++k) out[k].push_back(row[k]);
  }
  return out;
}

// transpose (map (mult a) (transpose b)).
template <class T>
Matrix<T> matrixMult(const Matrix<T>& a, const Matrix<T>& b) {
  Matrix<T> cols;
  for (const auto& col : transpose(b)) cols.push_back(mult(a, col));
  return transpose(cols);
}

namespace internal {
// mult of a 3x3 matrix and three values, the same grouping, no allocation.
template <class T>
void mult3(const Matrix<T>& m, const T& x, const T& y, const T& z, T& o0, T& o1, T& o2) {
  const T zero = fromInteger<T>(0);
  o0 = ((zero + x * m[0][0]) + y * m[0][1]) + z * m[0][2];
  o1 = ((zero + x * m[1][0]) + y * m[1][1]) + z * m[1][2];
  o2 = ((zero + x * m[2][0]) + y * m[2][1]) + z * m[2][2];
}
template <class T>
Matrix<T> convertMatrix(const Matrix<Rational>& m) {
  Matrix<T> out;
  for (const auto& row : m) {
    std::vector<T> r;
    for (const auto& q : row) r.push_back(fromRational<T>(q));
    out.push_back(std::move(r));
  }
  return out;
}
}  // namespace internal

extern template COLOUR_API Rational determinant<Rational>(const Matrix<Rational>&);
extern template COLOUR_API Matrix<Rational> inverse<Rational>(const Matrix<Rational>&);
extern template COLOUR_API Matrix<Rational> matrixMult<Rational>(const Matrix<Rational>&, const Matrix<Rational>&);
extern template COLOUR_API double determinant<double>(const Matrix<double>&);
extern template COLOUR_API Matrix<double> inverse<double>(const Matrix<double>&);
extern template COLOUR_API std::vector<double> mult<double>(const Matrix<double>&, const std::vector<double>&);
extern template COLOUR_API Matrix<double> matrixMult<double>(const Matrix<double>&, const Matrix<double>&);
extern template COLOUR_API float determinant<float>(const Matrix<float>&);
extern template COLOUR_API Matrix<float> inverse<float>(const Matrix<float>&);

}  // namespace colour
