#include <Data/Colour/CIE.hpp>
#include <Data/Colour/Names.hpp>
#include <Data/Colour/RGBSpace/HSL.hpp>
#include <Data/Colour/RGBSpace/HSV.hpp>

#include <gtest/gtest.h>

using namespace colour;

// The single-precision and exact forms run the same algorithms in their own
// arithmetic: constants are the nearest floats of the exact fractions.
TEST(Float, SRGBAndNames) {
  EXPECT_EQ(srgb::transferFunction(1.0f), 1.0f);
  EXPECT_EQ(sRGB24show(rgb(0.5f, 0.5f, 0.5f)), "#bcbcbc");
  for (const auto& e : colourNameTable()) {
    EXPECT_EQ(toSRGB24(readColourName<Colour<float>>(e.name)), (RGB<std::uint8_t>{e.red, e.green, e.blue})) << e.name;
  }
  EXPECT_EQ(luminance(rgb(1.0f, 0.0f, 0.0f)), rgb7092xyz()[1][0].toFloat());
  EXPECT_EQ(illuminant::d65<float>(), mkChromaticity(0.31271f, 0.32902f));
  EXPECT_NEAR(std::get<0>(cieLABView(illuminant::d65<float>(), rgb(1.0f, 0.0f, 0.0f))), 53.2369f, 1e-3f);
  // In single precision mod1(-1/3) lies below 2/3, so blue is a tiny
  // positive value rather than 0 (the double case takes the last branch).
  const RGB<float> r = hsl(0.0f, 1.0f, 0.5f);
  EXPECT_EQ(r.channelRed, 1.0f);
  EXPECT_NEAR(r.channelBlue, 0.0f, 1e-6f);
  EXPECT_EQ(hsv(210.0f, 0.5f, 0.8f).channelBlue, 0.8f);
}

TEST(Exact, Conversions) {
  const Rational h(Integer(1), Integer(2));
  EXPECT_EQ(hsl(Rational(0), Rational(1), h), (RGB<Rational>{Rational(1), Rational(0), Rational(0)}));
  EXPECT_EQ(hue(RGB<Rational>{Rational(1), h, Rational(0)}), Rational(30));
  const Colour<Rational> c = colourChannel(withOpacity(rgb(h, Rational(1), Rational(0)), Rational(Integer(1), Integer(3))));
  EXPECT_EQ(c, rgb(h, Rational(1), Rational(0)));
  EXPECT_THROW(colourChannel(transparent<Rational>()), platform::Error);
}
