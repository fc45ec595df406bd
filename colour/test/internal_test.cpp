/*
 * Checks the arithmetic on channels, colours and colours with opacity that the colour spaces build
 * on: summing, conversion, rounding to integers, compositing and mixing. Colours with opacity hold
 * premultiplied channels, so several tests scale by opacity and divide it out again. Sums of 1e16
 * and 1 expose the order of additions, because doubles there are 2 apart and a lone 1 is lost.
 */
#include <Data/Colour/Internal.hpp>
#include <Data/Colour/SRGB/Linear.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace colour;

TEST(Chan, OrderedArithmetic) {
  using C = Chan<Red, double>;
  EXPECT_EQ(chan::sum(std::vector<C>{}).value, 0.0);
  // The sum starts from +0.0, which turns a lone -0.0 positive; signbit is needed because the two
  // zeros compare equal.
  EXPECT_FALSE(std::signbit(chan::sum(std::vector<C>{{-0.0}}).value));
  // Adding from the left loses each 1 in turn; adding 1 + 1 first would give 1e16 + 2.
  EXPECT_EQ(chan::sum(std::vector<C>{{1e16}, {1}, {1}}).value, 1e16);
  // The lower channel is scaled by 1 - opacity: 0.25 + 0 * 7 here, and 0.25 + 1 * 0.5 = 0.75 next.
  EXPECT_EQ(chan::over(C{0.25}, 1.0, C{7}).value, 0.25);
  EXPECT_EQ(chan::over(C{0.25}, 0.0, C{0.5}).value, 0.75);
  EXPECT_EQ(chan::invert(C{1.5}).value, -0.5);
  EXPECT_EQ((chan::convert<float>(C{0.1}).value), 0.1f);
  EXPECT_TRUE(std::isnan(chan::convert<float>(C{std::nan("")}).value));
  // A Rational has no infinity, so this conversion throws, whereas float keeps NaN.
  EXPECT_THROW(chan::convert<Rational>(C{INFINITY}), Error);
  EXPECT_EQ(chan::convert<Rational>(C{0.75}).value, Rational(Integer(3), Integer(4)));
}

TEST(Colour, OpacityAndEquality) {
  const Colour<double> c = rgb(0.2, -0.4, 3.0);
  EXPECT_EQ(withOpacity(c, 0.0), transparent<double>());
  EXPECT_EQ(opaque(c), withOpacity(c, 1.0));
  const AlphaColour<double> h = dissolve(0.5, opaque(c));
  EXPECT_EQ(alphaChannel(h), 0.5);
  EXPECT_EQ(h.premultiplied, rgb(0.1, -0.2, 1.5));
  EXPECT_EQ(colourChannel(withOpacity(c, 0.5)), c);
  // Opacity 0 makes every channel 0 / 0, and the resulting NaN makes the colour unequal even to
  // itself.
  const Colour<double> n = colourChannel(transparent<double>());
  EXPECT_TRUE(std::isnan(n.red.value));
  EXPECT_NE(n, n);
  // Opacity is not clamped; a negative one flips the sign of the premultiplied channels.
  EXPECT_EQ(withOpacity(c, -1.0).premultiplied, rgb(-0.2, 0.4, -3.0));
  EXPECT_EQ(rgb(0.0, 1.0, 1.0), rgb(-0.0, 1.0, 1.0));
}

TEST(Colour, TinyOpacityStaysFinite) {
  // 1 / 1e-310 overflows; the channels are divided instead.
  const AlphaColour<double> a = withOpacity(rgb(1.0, 0.0, 0.5), 1e-310);
  const Colour<double> c = colourChannel(a);
  EXPECT_TRUE(std::isfinite(c.red.value));
  // Multiplying 0 by an overflowed reciprocal would give NaN; dividing keeps it 0.
  EXPECT_EQ(c.green.value, 0.0);
  // At 1e-310 doubles are subnormal and carry fewer digits, hence the tolerance.
  EXPECT_NEAR(c.red.value, 1.0, 1e-9);
  EXPECT_NEAR(c.blue.value, 0.5, 1e-9);
}

TEST(Colour, ConvertRounds) {
  const Colour<float> f = colourConvert<float>(rgb(0.1, 0.2, 0.3));
  EXPECT_EQ(f, rgb(0.1f, 0.2f, 0.3f));
  // Widening is exact, so the rounding error of the float step stays visible.
  EXPECT_EQ(colourConvert<double>(f), rgb(double(0.1f), double(0.2f), double(0.3f)));
  EXPECT_EQ(colourConvert<Rational>(rgb(0.5, 0.25, 2.0)), rgb(Rational(Integer(1), Integer(2)),
                                                              Rational(Integer(1), Integer(4)), Rational(2)));
}

TEST(Colour, Quantize) {
  // Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, 254.5 gives 254.
  // Results beyond the type's range are clamped.
  struct Case {
    double x;
    int u8;
  } const u8cases[] = {{-0.3, 0},    {0.5, 0},     {1.5, 2},     {2.5, 2},   {127.5, 128},
                       {254.5, 254}, {254.6, 255}, {255.4, 255}, {1000, 255}};
  for (const auto& c : u8cases) EXPECT_EQ(quantize<std::uint8_t>(c.x), c.u8) << c.x;
  EXPECT_EQ(quantize<std::int8_t>(-128.5), -128);
  // 127.5 rounds to 128, which does not fit, and is then clamped to 127.
  EXPECT_EQ(quantize<std::int8_t>(127.5), 127);
  // Values a cast could not hold: clamped or, for NaN, 0.
  EXPECT_EQ(quantize<std::uint8_t>(std::nan("")), 0);
  EXPECT_EQ(quantize<std::int64_t>(std::nan("")), 0);
  EXPECT_EQ(quantize<std::int64_t>(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(quantize<std::uint64_t>(-INFINITY), 0u);
  EXPECT_EQ(quantize<std::uint8_t>(Rational(Integer(5), Integer(2))), 2);
  EXPECT_EQ(quantize<std::uint8_t>(Rational(Integer(7), Integer(2))), 4);
}

TEST(Compositing, OverAtopDarken) {
  const Colour<double> c = rgb(0.25, 0.5, 0.75), y = rgb(0.1, 0.2, 0.3);
  EXPECT_EQ(over(opaque(c), y), c);
  EXPECT_EQ(over(transparent<double>(), y), y);
  const AlphaColour<double> x = withOpacity(c, 0.5);
  EXPECT_EQ(alphaChannel(over(opaque(c), x)), 1.0);
  EXPECT_EQ(over(x, transparent<double>()), x);
  EXPECT_EQ(darken(0.0, y), black<double>());
  EXPECT_EQ(alphaChannel(darken(0.5, x)), 0.5);
  const AlphaColour<double> z = withOpacity(y, 0.25);
  // atop keeps the opacity of the lower colour, so over an opaque one it agrees with over.
  EXPECT_EQ(alphaChannel(atop(x, z)), 0.25);
  EXPECT_EQ(atop(x, opaque(y)).premultiplied, over(x, opaque(y)).premultiplied);
}

TEST(Compositing, AffineAndBlend) {
  const Colour<double> a = rgb(0.25, 0.5, 1.0), b = rgb(0.5, 0.25, 0.0);
  EXPECT_EQ(affineCombo(std::vector<std::pair<double, Colour<double>>>{}, b), b);
  // Weight 2 on a leaves -1 for b: red is -0.5 + 0.5 = 0, green 0.75 and blue 2.
  EXPECT_EQ(affineCombo(std::vector<std::pair<double, Colour<double>>>{{2.0, a}}, b),
            rgb((1 - 2.0) * 0.5 + 2 * 0.25, (1 - 2.0) * 0.25 + 2 * 0.5, (1 - 2.0) * 0.0 + 2 * 1.0));
  EXPECT_EQ(blend(0.0, a, b), b);
  EXPECT_EQ(blend(1.0, a, b), a);
  const AlphaColour<double> m = blend(0.5, opaque(rgb(1.0, 0.0, 0.0)), transparent<double>());
  EXPECT_EQ(m.premultiplied, rgb(0.5, 0.0, 0.0));
  EXPECT_EQ(alphaChannel(m), 0.5);
  // Mixing with transparent lowers the opacity but not the hue, since dividing 0.5 by opacity 0.5
  // restores pure red.
  EXPECT_EQ(colourChannel(m), rgb(1.0, 0.0, 0.0));
}

TEST(Compositing, Combination) {
  const std::vector<Colour<double>> cs{rgb(1e16, 0.0, 0.0), rgb(1.0, 0.0, 0.0), rgb(1.0, 0.0, 0.0)};
  // combineNonEmpty groups from the right, so 1 + 1 = 2 survives; combineAll groups from the left
  // and loses both.
  EXPECT_EQ(combineNonEmpty(cs).red.value, 1e16 + 2);
  EXPECT_EQ(combineAll(cs).red.value, 1e16);
  EXPECT_EQ(combineAll(std::vector<Colour<double>>{}), black<double>());
  EXPECT_EQ(combineAll(std::vector<AlphaColour<double>>{}), transparent<double>());
  const AlphaColour<double> x = withOpacity(rgb(0.5, 0.5, 0.5), 0.5);
  EXPECT_EQ(combineAll(std::vector<AlphaColour<double>>{x}), over(x, transparent<double>()));
  EXPECT_EQ(combineN(3, rgb(1.0, 2.0, 0.5)), rgb(3.0, 6.0, 1.5));
  // The count is far too large for one addition per step.
  EXPECT_EQ(combineN(1000000000000LL, rgb(1.0, 0.0, 0.0)).red.value, 1e12);
  // Neither function has a neutral result to return here, unlike combineAll, which gives black or
  // transparent for an empty list.
  EXPECT_THROW(combineN(0, rgb(1.0, 2.0, 0.5)), Error);
  EXPECT_THROW(combineNonEmpty(std::vector<Colour<double>>{}), Error);
}
