/*
 * Checks the 3x3 matrix routines, then what is built from them: gamuts, chromaticities,
 * illuminants, transfer functions and RGB spaces. A gamut's matrix puts the primaries in its
 * columns and scales them so that equal RGB gives the white point at Y = 1; a space adds a
 * transfer function to that. Rational data lets these relations be tested for equality, while
 * double cases pin rounding and special values. The small gamuts use primaries simple enough to
 * work out by hand.
 */
#include <Data/Colour/CIE/Illuminant.hpp>
#include <Data/Colour/Matrix.hpp>
#include <Data/Colour/RGB.hpp>
#include <Data/Colour/RGBSpace.hpp>
#include <Data/Colour/SRGB.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace matrix_test {

using namespace colour;

namespace {
Rational q(long long n, long long d = 1) { return Rational(Integer(n), Integer(d)); }
Chromaticity<Rational> ch(Rational x, Rational y) { return mkChromaticity(std::move(x), std::move(y)); }
// Whole numbers in the nested lists convert to Rational implicitly; each inner list becomes one
// row.
Matrix<Rational> qm(std::initializer_list<std::initializer_list<Rational>> rows) {
  Matrix<Rational> m;
  for (auto r : rows) m.emplace_back(r);
  return m;
}
const double inf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(Matrix, ExactInverse) {
  // The determinant is 1 * 2 - 2 * (-2) + 3 * (-3) = -3, so the inverse holds thirds, which
  // Rational keeps without loss.
  const Matrix<Rational> m = qm({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
  EXPECT_EQ(determinant(m), q(-3));
  const Matrix<Rational> inv = inverse(m);
  EXPECT_EQ(inv, qm({{q(-2, 3), q(-4, 3), 1}, {q(-2, 3), q(11, 3), -2}, {1, -2, 1}}));
  EXPECT_EQ(inverse(inv), m);
  const Matrix<Rational> id = qm({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  EXPECT_EQ(matrixMult(m, inv), id);
  EXPECT_EQ(determinant(id), q(1));
  EXPECT_EQ(inverse(id), id);
}

TEST(Matrix, Singular) {
  EXPECT_THROW(inverse(qm({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})), platform::Error);
  const Matrix<double> m{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  EXPECT_EQ(determinant(m), 0.0);
  // In doubles the cofactors, such as -3 and 6, are divided by +0.0 and become signed infinities;
  // the exact form above throws.
  EXPECT_EQ(inverse(m), (Matrix<double>{{-inf, inf, -inf}, {inf, -inf, inf}, {-inf, inf, -inf}}));
  // Just the 3x3 shape is accepted, and others raise the library's own Error.
  EXPECT_THROW(determinant(Matrix<double>{{1, 2}, {3, 4}}), Error);
}

TEST(Matrix, MultGrouping) {
  // Row and vector are paired up to the shorter length: 1 * 10 + 2 * 20 = 50, and the 3 is
  // ignored.
  EXPECT_EQ(mult(Matrix<double>{{1, 2, 3}}, {10, 20}), (std::vector<double>{50}));
  // The 1 is lost against 1e16, so the sum is 0 where exact arithmetic gives 1.
  EXPECT_EQ(mult(Matrix<double>{{1e16, 1, -1e16}}, {1, 1, 1}), (std::vector<double>{0}));
  EXPECT_FALSE(std::signbit(mult(Matrix<double>{{-0.0}}, {1})[0]));
  EXPECT_TRUE(mult(Matrix<double>{}, {1}).empty());
  // A row without entries still yields an element, the empty sum 0, while a matrix without rows
  // yields an empty vector.
  EXPECT_EQ(mult(Matrix<double>{{}}, {1, 2}), (std::vector<double>{0}));
  EXPECT_EQ(matrixMult(Matrix<double>{{1, 2}, {3, 4}}, Matrix<double>{{5, 6}, {7, 8}}),
            (Matrix<double>{{19, 22}, {43, 50}}));
  EXPECT_TRUE(matrixMult(Matrix<double>{{1, 2}}, Matrix<double>{}).empty());
}

TEST(Gamut, SmallGamuts) {
  const auto p = RGB<Chromaticity<Rational>>{ch(1, 0), ch(0, 1), ch(0, 0)};
  const Matrix<Rational> id = qm({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // The white point (1/3, 1/3) is XYZ (1, 1, 1), so the unit primaries need no scaling.
  const RGBGamut g1 = mkRGBGamut(p, ch(q(1, 3), q(1, 3)));
  EXPECT_EQ(primaryMatrix(p), id);
  EXPECT_EQ(rgb2xyz(g1), id);
  EXPECT_EQ(xyz2rgb(g1), id);
  // White (1/4, 1/2) has z = 1/4, and dividing by y gives XYZ (1/2, 1, 1/2), which are the scale
  // factors of the columns.
  const RGBGamut g2 = mkRGBGamut(p, ch(q(1, 4), q(1, 2)));
  EXPECT_EQ(rgb2xyz(g2), qm({{q(1, 2), 0, 0}, {0, 1, 0}, {0, 0, q(1, 2)}}));
  EXPECT_EQ(xyz2rgb(g2), qm({{2, 0, 0}, {0, 1, 0}, {0, 0, 2}}));
  // The red column is (1/2, 1/4, 1/4). Reaching white (1, 1, 1) needs 2 of it and 1/2 of each
  // other primary, which gives the matrix checked below.
  const RGBGamut g3 = mkRGBGamut({ch(q(1, 2), q(1, 4)), ch(0, 1), ch(0, 0)}, ch(q(1, 3), q(1, 3)));
  EXPECT_EQ(primaryMatrix(g3.primaries), qm({{q(1, 2), 0, 0}, {q(1, 4), 1, 0}, {q(1, 4), 0, 1}}));
  EXPECT_EQ(rgb2xyz(g3), qm({{1, 0, 0}, {q(1, 2), q(1, 2), 0}, {q(1, 2), 0, q(1, 2)}}));
  EXPECT_EQ(xyz2rgb(g3), qm({{1, 0, 0}, {-1, 2, 0}, {-1, 0, 2}}));
}

TEST(Gamut, SRGBMatrices) {
  const Matrix<Rational> m = rgb2xyz(sRGBGamut());
  // Each row sums to one XYZ component of white: Y is 1, X is x / y = 31271/32902 and Z is z / y =
  // 35827/32902.
  EXPECT_EQ(m[1][0] + m[1][1] + m[1][2], q(1));
  EXPECT_EQ(m[1][0].toDouble(), 0.21263682167732384);
  EXPECT_EQ(m[1][1].toDouble(), 0.7151829818412507);
  EXPECT_EQ(m[1][2].toDouble(), 0.07218019648142547);
  EXPECT_EQ(m[0][0] + m[0][1] + m[0][2], q(31271, 32902));
  EXPECT_EQ(m[2][0] + m[2][1] + m[2][2], q(35827, 32902));
  EXPECT_EQ(matrixMult(xyz2rgb(sRGBGamut()), m), qm({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(sRGBGamut().whitePoint, illuminant::d65<Rational>());
}

TEST(Gamut, DegenerateFailsOnlyInMatrices) {
  // These primaries all lie on x + y = 1, so every z is 0 and the matrix has no inverse. In zeroY
  // the white point cannot be scaled to Y = 1.
  const RGBGamut flat = mkRGBGamut({ch(1, 0), ch(0, 1), ch(q(1, 2), q(1, 2))}, ch(q(1, 3), q(1, 3)));
  const RGBGamut zeroY = mkRGBGamut({ch(1, 0), ch(0, 1), ch(0, 0)}, ch(q(1, 3), 0));
  EXPECT_THROW(rgb2xyz(flat), platform::Error);
  EXPECT_THROW(rgb2xyz(zeroY), platform::Error);
  EXPECT_EQ(flat, flat);
  EXPECT_NE(flat, zeroY);
  EXPECT_FALSE(platform::show(flat).empty());
  // Creating the space must not touch the matrix; the error appears once a colour is converted.
  const RGBSpace<double> s = linearRGBSpace<double>(flat);
  EXPECT_THROW(rgbUsingSpace(s, 0.1, 0.2, 0.3), platform::Error);
  EXPECT_THROW(inGamut(flat, rgb(0.1, 0.2, 0.3)), platform::Error);
  // Fractions are reduced, so 2/4 and 1/2 give equal gamuts.
  EXPECT_EQ(mkRGBGamut({ch(q(2, 4), 0), ch(0, 1), ch(0, 0)}, ch(q(1, 3), q(1, 3))),
            mkRGBGamut({ch(q(1, 2), 0), ch(0, 1), ch(0, 0)}, ch(q(1, 3), q(1, 3))));
}

TEST(Gamut, PrimaryMatrixDoubleZ) {
  const auto p = RGB<Chromaticity<double>>{{0.3, 0.6}, {0, 1}, {0, 0}};
  // z is formed as (1 - x) - y: 1 - 0.3 = 0.7, and 0.7 - 0.6 falls just below 0.1 in doubles.
  EXPECT_EQ(primaryMatrix(p)[2][0], 0.09999999999999998);
}

TEST(Chromaticity, Coordinates) {
  EXPECT_EQ(chromaZ(mkChromaticity(0.3127, 0.329)), (1 - 0.3127) - 0.329);
  // Subtracting the sum x + y instead rounds differently, so the order in chromaZ must stay.
  EXPECT_NE(chromaZ(mkChromaticity(0.3127, 0.329)), 1 - (0.3127 + 0.329));
  EXPECT_EQ(chromaCoords(ch(q(1, 3), q(1, 3))), std::make_tuple(q(1, 3), q(1, 3), q(1, 3)));
  EXPECT_EQ(chromaConvert<double>(ch(q(1, 3), q(1, 3))), mkChromaticity(1.0 / 3, 1.0 / 3));
  // Every finite double is an exact fraction, so going through Rational and back changes nothing.
  EXPECT_EQ(chromaConvert<double>(chromaConvert<Rational>(mkChromaticity(0.3127, 0.329))),
            mkChromaticity(0.3127, 0.329));
  EXPECT_NE(mkChromaticity(0.3, 0.4), mkChromaticity(0.3, 0.5));
  const auto n = mkChromaticity(std::nan(""), 0.1);
  EXPECT_NE(n, n);
}

TEST(Illuminant, Values) {
  EXPECT_EQ(illuminant::d65<Rational>(), ch(q(31271, 100000), q(16451, 50000)));
  EXPECT_EQ(illuminant::d65<double>(), mkChromaticity(0.31271, 0.32902));
  EXPECT_EQ(illuminant::e<double>(), mkChromaticity(0.3333333333333333, 0.3333333333333333));
  EXPECT_EQ(chromaZ(illuminant::e<Rational>()), q(1, 3));
  // The chromaticities are decimal fractions in lowest terms: 988/3125 is 0.31616 and 287/800 is
  // 0.35875.
  EXPECT_EQ(illuminant::c<Rational>().y, q(988, 3125));
  EXPECT_EQ(illuminant::f8<Rational>().y, q(287, 800));
  EXPECT_EQ(illuminant::f2<Rational>().x, q(4651, 12500));
  EXPECT_EQ(platform::show(illuminant::c<Rational>()), "mkChromaticity (15503 % 50000) (988 % 3125)");
  struct Case {
    Chromaticity<double> c;
    double x, y;
  } const cases[] = {{illuminant::a<double>(), 0.44757, 0.40745},   {illuminant::b<double>(), 0.34842, 0.35161},
                     {illuminant::d50<double>(), 0.34567, 0.3585},  {illuminant::d55<double>(), 0.33242, 0.34743},
                     {illuminant::d75<double>(), 0.29902, 0.31485}, {illuminant::f1<double>(), 0.3131, 0.33727},
                     {illuminant::f3<double>(), 0.4091, 0.3943},    {illuminant::f4<double>(), 0.44018, 0.40329},
                     {illuminant::f5<double>(), 0.31379, 0.34531},  {illuminant::f6<double>(), 0.3779, 0.38835},
                     {illuminant::f7<double>(), 0.31292, 0.32933},  {illuminant::f9<double>(), 0.37417, 0.37281},
                     {illuminant::f10<double>(), 0.34609, 0.35986}, {illuminant::f11<double>(), 0.38052, 0.37713},
                     {illuminant::f12<double>(), 0.43695, 0.40441}};
  // Exact equality requires converting each fraction to the same double as its decimal literal.
  for (const auto& c : cases) EXPECT_EQ(c.c, mkChromaticity(c.x, c.y)) << c.x;
}

TEST(RGBSpace, TransferFunctions) {
  const auto a = powerTransferFunction(2.0);
  const TransferFunction<double> b([](const double& x) { return x + 1; }, [](const double& y) { return y - 1; }, 1.0);
  // combine applies its second argument first: ab takes 2 to 3 and then to 9, while ba takes 2 to
  // 4 and then to 5. The inverses run in the opposite order, and the gammas multiply.
  const auto ab = combine(a, b), ba = combine(b, a);
  EXPECT_EQ(ab.transfer(2), 9);
  EXPECT_EQ(ab.transferInverse(9), 2);
  EXPECT_EQ(ab.transferGamma(), 2);
  EXPECT_EQ(ba.transfer(2), 5);
  EXPECT_EQ(ba.transferInverse(5), 2);
  const auto p6 = combine(powerTransferFunction(2.0), powerTransferFunction(3.0));
  EXPECT_EQ(p6.transfer(2), 64);
  EXPECT_EQ(p6.transferGamma(), 6);
  const auto inv = inverseTransferFunction(powerTransferFunction(2.0));
  EXPECT_EQ(inv.transfer(9), 3);
  EXPECT_EQ(inv.transferInverse(3), 9);
  EXPECT_EQ(inv.transferGamma(), 0.5);
  // Combining nothing gives the identity curve with gamma 1.
  const auto none = combineAll(std::vector<TransferFunction<double>>{});
  EXPECT_EQ(none.transfer(0.3), 0.3);
  EXPECT_EQ(none.transferGamma(), 1);
  // Three copies of gamma 2 multiply to 2 * 2 * 2 = 8.
  EXPECT_EQ(combineN(3, a).transferGamma(), 8);
  // An exact gamma of 0: only reading the inverse's gamma fails.
  const TransferFunction<Rational> z([](const Rational& x) { return x; }, [](const Rational& x) { return x; },
                                     Rational(0));
  const auto iz = inverseTransferFunction(z);
  EXPECT_EQ(iz.transfer(q(1, 2)), q(1, 2));
  EXPECT_THROW(iz.transferGamma(), platform::Error);
}

TEST(RGBSpace, Conversions) {
  const RGBSpace<double> lin = linearRGBSpace<double>(sRGBGamut());
  EXPECT_EQ(rgbUsingSpace(lin, 0.25, -0.5, 2.0), rgb(0.25, -0.5, 2.0));
  // Passing through the matrix adds the products up, which turns -0.0 into +0.0.
  EXPECT_FALSE(std::signbit(rgbUsingSpace(lin, -0.0, 0.0, 0.0).red.value));
  EXPECT_EQ(toRGBUsingSpace(lin, rgb(0.25, -0.5, 2.0)), (RGB<double>{0.25, -0.5, 2.0}));
  // Channels given in a space are encoded, so they are decoded with the inverse curve before the
  // gamut conversion, just as sRGB does.
  EXPECT_EQ(rgbUsingSpace(sRGBSpace<double>(), 0.5, 0.2, 0.9), sRGB(0.5, 0.2, 0.9));
  EXPECT_EQ(toRGBUsingSpace(sRGBSpace<double>(), rgb(0.5, 0.2, 0.9)), toSRGB(rgb(0.5, 0.2, 0.9)));
  EXPECT_EQ(sRGBSpace<double>().transferFunction.transferGamma(), 0.45454545454545453);
  // Both bounds belong to the gamut and -0.0 counts as 0; the next double above 1 is already
  // outside, and NaN fails the comparisons.
  EXPECT_TRUE(inGamut(sRGBGamut(), rgb(0.0, 0.5, 1.0)));
  EXPECT_TRUE(inGamut(sRGBGamut(), rgb(-0.0, 0.5, 1.0)));
  EXPECT_FALSE(inGamut(sRGBGamut(), rgb(1.0000000000000002, 0.5, 1.0)));
  EXPECT_FALSE(inGamut(sRGBGamut(), rgb(0.0, -0.0000001, 1.0)));
  EXPECT_FALSE(inGamut(sRGBGamut(), rgb(0.0, 0.5, std::nan(""))));
  // Exact: another gamut there and back.
  const RGBGamut g3 = mkRGBGamut({ch(q(1, 2), q(1, 4)), ch(0, 1), ch(0, 0)}, ch(q(1, 3), q(1, 3)));
  const RGBSpace<Rational> s = linearRGBSpace<Rational>(g3);
  const Colour<Rational> c = rgbUsingSpace(s, q(1, 2), q(1, 3), q(1, 5));
  // The gamut matrices are exact inverses of each other, so the round trip can be compared without
  // a tolerance.
  EXPECT_EQ(toRGBUsingSpace(s, c), (RGB<Rational>{q(1, 2), q(1, 3), q(1, 5)}));
}

}  // namespace matrix_test
