/*
 * Checks the conversions between linear sRGB colours and XYZ, luminance, lightness and L*a*b*, and
 * the weighted mixing of chromaticities. Rational inputs test the formulas exactly. Double inputs
 * compared with EXPECT_EQ also pin the rounding, so merely reordering arithmetic in the library
 * can fail them. The Lab cases run there and back within a tolerance.
 */
#include <Data/Colour/CIE.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace colour;

namespace {
Rational q(long long n, long long d = 1) { return Rational(Integer(n), Integer(d)); }
}  // namespace

TEST(CIE, MatrixEntries) {
  const Matrix<double> a = internal::convertMatrix<double>(rgb7092xyz());
  EXPECT_EQ(a, (Matrix<double>{{0.4123865632529917, 0.35759149092062537, 0.18045049120356368},
                               {0.21263682167732384, 0.7151829818412507, 0.07218019648142547},
                               {0.019330620152483987, 0.11919716364020845, 0.9503725870054354}}));
  const Matrix<double> b = internal::convertMatrix<double>(xyz2rgb709());
  EXPECT_EQ(b, (Matrix<double>{{3.2410032329763587, -1.5373989694887855, -0.4986158819963629},
                               {-0.9692242522025166, 1.875929983695176, 0.041554226340084724},
                               {0.055639419851975444, -0.20401120612390997, 1.0571489771875335}}));
  // (29/3)^3 is nearer to 903.2962962962963, so this literal records the rounding of the library's
  // own sequence of operations.
  EXPECT_EQ(internal::labKappa<double>(), 903.2962962962961);
  EXPECT_EQ(internal::labEpsilon<double>(), 0.008856451679035631);
}

TEST(CIE, ExactXYZ) {
  // The middle row of the RGB to XYZ matrix sums to exactly 1, which makes white's luminance 1.
  EXPECT_EQ(luminance(rgb(q(1), q(1), q(1))), q(1));
  EXPECT_EQ(chromaColour(illuminant::d65<Rational>(), q(1)), rgb(q(1), q(1), q(1)));
  // Channels below 0 and above 1 must survive the round trip, so neither direction may clamp.
  const Colour<Rational> c = rgb(q(1, 3), q(-2, 7), q(5, 4));
  const auto [x, y, z] = cieXYZView(c);
  EXPECT_EQ(cieXYZ(x, y, z), c);
  EXPECT_EQ(chromaColour(mkChromaticity(q(1, 3), q(1, 4)), q(0)), black<Rational>());
  // Scaling to a luminance divides by y, and an exact division by zero throws instead of giving
  // infinity.
  EXPECT_THROW(chromaColour(mkChromaticity(q(1, 3), q(0)), q(1)), platform::Error);
}

TEST(CIE, LuminanceAndLab) {
  const auto d65 = illuminant::d65<double>();
  EXPECT_EQ(luminance(rgb(1.0, 0.0, 0.0)), 0.21263682167732384);
  EXPECT_EQ(lightness(d65, black<double>()), 0.0);
  EXPECT_EQ(cieLABView(d65, black<double>()), std::make_tuple(0.0, 0.0, 0.0));
  // Grey 0.5 takes the cube-root branch, 116 * 0.793701 - 16 = 76.0693; grey 0.001 lies below
  // labEpsilon and takes the linear one, 903.296 * 0.001 = 0.903296.
  struct Case {
    double r, g, b, l, a, bb;
  } const cases[] = {{1, 1, 1, 100, 0, 0},
                     {1, 0, 0, 53.2369, 80.0935, 67.2005},
                     {0, 1, 0, 87.7362, -86.1787, 83.1826},
                     {0, 0, 1, 32.2982, 79.1936, -107.8586},
                     {0.5, 0.5, 0.5, 76.0693, 0, 0},
                     {0.001, 0.001, 0.001, 0.903296, 0, 0}};
  for (const auto& c : cases) {
    const Colour<double> col = rgb(c.r, c.g, c.b);
    const auto [l, a, b] = cieLABView(d65, col);
    EXPECT_NEAR(l, c.l, 1e-4) << c.r << c.g << c.b;
    EXPECT_NEAR(a, c.a, 1e-4);
    EXPECT_NEAR(b, c.bb, 1e-4);
    const Colour<double> back = cieLAB(d65, l, a, b);
    EXPECT_NEAR(back.red.value, c.r, 1e-12);
    EXPECT_NEAR(back.green.value, c.g, 1e-12);
    EXPECT_NEAR(back.blue.value, c.b, 1e-12);
  }
  EXPECT_EQ(cieLAB(d65, 0.0, 0.0, 0.0), black<double>());
  // Lightness continues past both ends of the scale: luminance 2 gives about 130.15 and -0.1 about
  // -90.33.
  EXPECT_GT(lightness(d65, rgb(2.0, 2.0, 2.0)), 100);
  EXPECT_LT(lightness(d65, rgb(-0.1, -0.1, -0.1)), 0);
  // L* = 8 gives fy = 24/116, which is delta in doubles: the linear branch.
  EXPECT_EQ(24.0 / 116, internal::labDelta<double>());
  EXPECT_NEAR(luminance(cieLAB(d65, 8.0, 0.0, 0.0)), internal::labEpsilon<double>(), 1e-15);
}

TEST(CIE, ChromaticityAffine) {
  const auto z = mkChromaticity(0.25, 0.5), p = mkChromaticity(0.75, 0.125);
  EXPECT_EQ(affineCombo(std::vector<std::pair<double, Chromaticity<double>>>{}, z), z);
  // p has weight 0.5 and z receives the remaining 1 - 0.5, giving (0.5, 0.3125); an empty list
  // leaves z the whole weight.
  EXPECT_EQ(affineCombo(std::vector<std::pair<double, Chromaticity<double>>>{{0.5, p}}, z),
            mkChromaticity(0.5 * 0.25 + 0.5 * 0.75, 0.5 * 0.5 + 0.5 * 0.125));
  EXPECT_EQ(blend(0.0, p, z), z);
}
