/*
 * Checks hue, saturation, lightness and value, the HSL and HSV constructors, and the mod1 helper.
 * Most double expectations are exact, so literals such as 0.49999999999999994 fix the order of the
 * arithmetic as well as the formula. Rational cases show which components can fail on their own.
 */
#include <Data/Colour/RGBSpace/HSL.hpp>
#include <Data/Colour/RGBSpace/HSV.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace colour;

TEST(Hue, Values) {
  // With red largest, hue is 60 * (g - b) / (max - min): {0.75, 0.25, 0.5} gives -30, which wraps
  // to 330. For {1, 0, 1e-20} the tiny negative angle rounds to 360 when wrapped, so 360 is a
  // possible result. Greys give 0.
  struct Case {
    double r, g, b, h;
  } const cases[] = {{1, 0, 0, 0},       {0, 1, 0, 120},   {0, 0, 1, 240},          {1, 1, 0, 60},
                     {0, 1, 1, 180},     {1, 0, 1, 300},   {1, 0.5, 0, 30},         {0.75, 0.25, 0.5, 330},
                     {1, 0, 1e-20, 360}, {0.5, 0.5, 0.5, 0}, {0.2, 0.4, 0.6, 210}};
  for (const auto& c : cases) EXPECT_EQ(hue(RGB<double>{c.r, c.g, c.b}), c.h) << c.r << " " << c.g << " " << c.b;
  EXPECT_TRUE(std::isnan(hue(RGB<double>{std::nan(""), 0.5, 0.25})));
}

TEST(Hue, Views) {
  EXPECT_EQ(hslView(RGB<double>{1, 0, 0}), std::make_tuple(0.0, 1.0, 0.5));
  EXPECT_EQ(hsvView(RGB<double>{1, 0, 0}), std::make_tuple(0.0, 1.0, 1.0));
  // Greys have max equal to min, and both saturations must then be 0; black and white would
  // otherwise divide by zero.
  EXPECT_EQ(hslView(RGB<double>{0.5, 0.5, 0.5}), std::make_tuple(0.0, 0.0, 0.5));
  EXPECT_EQ(hsvView(RGB<double>{0.5, 0.5, 0.5}), std::make_tuple(0.0, 0.0, 0.5));
  EXPECT_EQ(hslView(RGB<double>{0, 0, 0}), std::make_tuple(0.0, 0.0, 0.0));
  EXPECT_EQ(hslView(RGB<double>{1, 1, 1}), std::make_tuple(0.0, 0.0, 1.0));
  EXPECT_EQ(hslsv(RGB<double>{0.2, 0.4, 0.6}),
            std::make_tuple(210.0, 0.49999999999999994, 0.4, 0.6666666666666666, 0.6));
  EXPECT_EQ(hslspace::saturation(RGB<double>{0.2, 0.4, 0.6}), 0.49999999999999994);
  EXPECT_EQ(hsvspace::saturation(RGB<double>{0.2, 0.4, 0.6}), 0.6666666666666666);
  EXPECT_EQ(value(RGB<double>{0.2, 0.4, 0.6}), 0.6);
  EXPECT_EQ(hslspace::lightness(RGB<double>{0.2, 0.4, 0.6}), 0.4);
}

TEST(Hue, ExactComponentsFailAlone) {
  const Rational m(Integer(-1), Integer(2));
  // Green is the maximum and red equals blue, so hue is exactly 120, and lightness is (0 - 1/2) /
  // 2 = -1/4.
  const RGB<Rational> t{m, Rational(0), m};  // mx = 0: HSV saturation divides by zero
  EXPECT_THROW(hsvspace::saturation(t), platform::Error);
  EXPECT_EQ(hue(t), Rational(120));
  EXPECT_EQ(value(t), Rational(0));
  EXPECT_EQ(hslspace::lightness(t), Rational(Integer(-1), Integer(4)));
}

TEST(HSL, Construct) {
  // Hue wraps, so -120 acts as 240. The last row is 0.2, 0.4, 0.6 with the rounding errors of the
  // construction kept.
  struct Case {
    double h, s, l, r, g, b;
  } const cases[] = {{0, 1, 0.5, 1, 0, 0},
                     {120, 1, 0.5, 0, 1, 0},
                     {240, 1, 0.5, 0, 0, 1},
                     {-120, 1, 0.5, 0, 0, 1},
                     {30, 1, 0.5, 1, 0.5, 0},
                     {77, 0, 0.3, 0.3, 0.3, 0.3},
                     {45, 0.7, 0, 0, 0, 0},
                     {45, 1, 1, 1, 1, 1},
                     {210, 0.5, 0.4, 0.19999999999999996, 0.39999999999999986, 0.6000000000000001}};
  for (const auto& c : cases) EXPECT_EQ(hsl(c.h, c.s, c.l), (RGB<double>{c.r, c.g, c.b})) << c.h << " " << c.s;
}

TEST(HSV, Construct) {
  struct Case {
    double h, s, v, r, g, b;
  } const cases[] = {{0, 1, 1, 1, 0, 0},   {360, 1, 1, 1, 0, 0},    {-60, 1, 1, 1, 0, 1},
                     {60, 1, 1, 1, 1, 0},  {30, 1, 1, 1, 0.5, 0},   {210, 0.5, 0.8, 0.4, 0.6000000000000001, 0.8},
                     {123, 0, 0.7, 0.7, 0.7, 0.7}};
  for (const auto& c : cases) EXPECT_EQ(hsv(c.h, c.s, c.v), (RGB<double>{c.r, c.g, c.b})) << c.h;
  // An infinite hue has no fractional part, so green becomes NaN while red still comes out as the
  // value 1.0.
  const RGB<double> n = hsv(double(INFINITY), 1.0, 1.0);
  EXPECT_EQ(n.channelRed, 1.0);
  EXPECT_TRUE(std::isnan(n.channelGreen));
  EXPECT_TRUE(std::isnan(hsv(std::nan(""), 1.0, 1.0).channelGreen));
  EXPECT_EQ(hsv(Rational(-60), Rational(1), Rational(1)), (RGB<Rational>{Rational(1), Rational(0), Rational(1)}));
}

TEST(Mod1, Values) {
  // The result is x minus its floor, except that -1e-17 rounds up to 1, so for doubles the upper
  // end is included.
  struct Case {
    double x, r;
  } const cases[] = {{1.25, 0.25}, {-0.25, 0.75}, {-1, 0}, {2, 0}, {-1e-17, 1}};
  for (const auto& c : cases) EXPECT_EQ(mod1(c.x), c.r) << c.x;
  EXPECT_EQ(mod1(Rational(Integer(-7), Integer(4))), Rational(Integer(1), Integer(4)));
}
