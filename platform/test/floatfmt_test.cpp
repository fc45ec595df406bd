#include <platform/numeric/floatfmt.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using platform::formatShortest;

namespace {

TEST(FloatFormat, PrintedNumberStyle) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {1.0, "1.0"},
      {0.1, "0.1"},
      {0.01, "1.0e-2"},
      {0.05, "5.0e-2"},
      {0.25, "0.25"},
      {-0.25, "-0.25"},
      {1.5, "1.5"},
      {100.0, "100.0"},
      {1234.5, "1234.5"},
      {123456.789, "123456.789"},
      {9999999.0, "9999999.0"},
      {1e7, "1.0e7"},
      {12345678.0, "1.2345678e7"},
      {1e21, "1.0e21"},
      {0.1 + 0.2, "0.30000000000000004"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {5e-324, "5.0e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatShortest(c.x), c.text) << c.text;
}

TEST(FloatFormat, FloatUsesItsOwnDigits) {
  EXPECT_EQ(formatShortest(0.1f), "0.1");
  EXPECT_EQ(formatShortest(0.3f), "0.3");
  EXPECT_EQ(formatShortest(16777216.0f), "1.6777216e7");
  EXPECT_EQ(formatShortest(3.4028235e38f), "3.4028235e38");
  EXPECT_EQ(formatShortest(1e-45f), "1.0e-45");
  EXPECT_EQ(formatShortest(-2.5f), "-2.5");
  // The widened double has different digits.
  EXPECT_EQ(formatShortest(static_cast<double>(0.1f)), "0.10000000149011612");
}

TEST(FloatFormat, ShortestDigits) {
  const auto d = platform::shortestDigits(1234.5);
  EXPECT_EQ(d.digits(), "12345");
  EXPECT_EQ(d.exponent, 4);
  const auto h = platform::shortestDigits(100.0);
  EXPECT_EQ(h.digits(), "1");
  EXPECT_EQ(h.exponent, 3);
  const auto z = platform::shortestDigits(0.0);
  EXPECT_EQ(z.digits(), "0");
  EXPECT_EQ(z.exponent, 0);
}

TEST(FloatFormat, ShowParenthesisesNegativesAbovePrecedenceSix) {
  auto at = [](int prec, auto x) {
    std::string out;
    platform::showsPrec(prec, x, out);
    return out;
  };
  EXPECT_EQ(at(11, -1.5), "(-1.5)");
  EXPECT_EQ(at(6, -1.5), "-1.5");
  EXPECT_EQ(at(7, -0.0), "(-0.0)");
  EXPECT_EQ(at(11, -std::numeric_limits<double>::infinity()), "(-Infinity)");
  EXPECT_EQ(at(11, std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(at(11, 2.0), "2.0");
  EXPECT_EQ(at(11, -0.5f), "(-0.5)");
  EXPECT_EQ(platform::show(1e-3), "1.0e-3");
}

TEST(FloatFormat, EveryFiniteOutputReadsBack) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 3000; ++i) {
    const std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    const std::string s = formatShortest(x);
    EXPECT_EQ(std::strtod(s.c_str(), nullptr), x) << s;
    const auto fbits = static_cast<std::uint32_t>(bits);
    float f;
    std::memcpy(&f, &fbits, sizeof f);
    if (!std::isfinite(f)) continue;
    const std::string t = formatShortest(f);
    EXPECT_EQ(std::strtof(t.c_str(), nullptr), f) << t;
  }
}

}  // namespace
