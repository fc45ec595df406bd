#include <platform/detail/decimalfloat.hpp>
#include <platform/numeric/integer.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

namespace {

using platform::detail::nearestDouble;
using platform::detail::nearestFloat;

// The standard library's correctly rounded reading of "we q" (out-of-range
// results as the nearest: an infinity or zero).
template <class F>
F reference(std::uint64_t w, std::int64_t q) {
  const std::string text = std::to_string(w) + "e" + std::to_string(q);
  F x{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
  if (r.ec == std::errc::result_out_of_range) {
    const auto magnitude = static_cast<std::int64_t>(std::to_string(w).size()) + q;
    return magnitude > 0 ? std::numeric_limits<F>::infinity() : F(0);
  }
  return x;
}

template <class F>
using BitsOf = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;

// Either undecided or the reference, bit for bit.
template <class F>
::testing::AssertionResult agrees(std::uint64_t w, std::int64_t q) {
  F x{};
  bool decided;
  if constexpr (std::is_same_v<F, double>)
    decided = nearestDouble(w, q, x);
  else
    decided = nearestFloat(w, q, x);
  const F want = reference<F>(w, q);
  // The in-line form (one exact step for short numbers) agrees too.
  F y{};
  if (platform::detail::nearestFloating(w, q, y) && std::bit_cast<BitsOf<F>>(y) != std::bit_cast<BitsOf<F>>(want))
    return ::testing::AssertionFailure() << w << "e" << q << ": in line " << y << " (want " << want << ")";
  if (!decided || std::bit_cast<BitsOf<F>>(x) == std::bit_cast<BitsOf<F>>(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << w << "e" << q << ": " << x << " (want " << want << ")";
}

double toDouble(std::uint64_t w, std::int64_t q) {
  double x = -1;
  EXPECT_TRUE(nearestDouble(w, q, x)) << w << "e" << q;
  return x;
}
float toFloat(std::uint64_t w, std::int64_t q) {
  float x = -1;
  EXPECT_TRUE(nearestFloat(w, q, x)) << w << "e" << q;
  return x;
}

TEST(DecimalFloat, HardCases) {
  struct Case {
    std::uint64_t w;
    std::int64_t q;
  };
  const Case cases[] = {
      {9007199254740993ULL, 0},    // 2^53 + 1: a tie, to the even 2^53
      {9007199254740995ULL, 0},    // 2^53 + 3: a tie, to the even 2^53 + 4
      {9007199254740993ULL, 1},    // past the exact one-step range
      {45035996273704965ULL, -1},  // 2^52 + 0.5: a tie with a truncated power of five
      {45035996273704966ULL, -1},
      {18014398509481985ULL, 0},   // 2^54 + 1
      {9999999999999999999ULL, 0}, {9999999999999999999ULL, -19}, {9999999999999999999ULL, 289},
      {18446744073709551615ULL, 0}, {18446744073709551615ULL, -342}, {18446744073709551615ULL, 288},
      {1000000000000000000ULL, -18}, {1, 22}, {1, 23}, {1, -22}, {1, -23}, {3, -1}, {7, -1},
      {17976931348623157ULL, 292},  // the largest double
      {17976931348623158ULL, 292},  // still the largest: below half a unit above it
      {17976931348623159ULL, 292},  // an infinity
      {1, 309}, {1, 308},
      {22250738585072014ULL, -324},  // the least normal double
      {22250738585072011ULL, -324},  // the largest subnormal side of it
      {22250738585072009ULL, -324},
      {49406564584124654ULL, -340},  // the least subnormal
      {24703282292062327ULL, -340},  // just under half of it: zero
      {24703282292062328ULL, -340},  // just over: the least subnormal
      {1, -324}, {2, -324}, {3, -324}, {25, -325}, {1, -343}, {9, -325},
      {34028234663852886ULL, 22},  // the largest float
      {34028235677973366ULL, 22},  // half a float unit above it
      {34028236ULL, 31},
      {14012984643248171ULL, -61},  // the least float subnormal
      {7006492321624085ULL, -61},   // half of it
      {7006492321624086ULL, -61},
      {11754943508222875ULL, -54},  // the least normal float
      {16777217ULL, 0},              // float ties
      {16777219ULL, 0},
      {16777217000000001ULL, -9},  // just above a float tie: double then float would round down
      {16777218999999999ULL, -9},  // just below one: double then float would round up
      {33554433ULL, 0},            // 2^25 + 1
      {1, 0}, {0, 0}, {0, 400}, {5, 0}, {123456789, -5}, {7, -400}, {7, 400},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(agrees<double>(c.w, c.q));
    EXPECT_TRUE(agrees<float>(c.w, c.q));
  }
  EXPECT_EQ(toDouble(9007199254740993ULL, 0), 9007199254740992.0);
  EXPECT_EQ(toDouble(9007199254740995ULL, 0), 9007199254740996.0);
  EXPECT_EQ(toDouble(17976931348623158ULL, 292), std::numeric_limits<double>::max());
  EXPECT_EQ(toDouble(17976931348623159ULL, 292), std::numeric_limits<double>::infinity());
  EXPECT_EQ(toDouble(24703282292062327ULL, -340), 0.0);
  EXPECT_EQ(toDouble(24703282292062328ULL, -340), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(toDouble(0, 5), 0.0);
  EXPECT_FALSE(std::signbit(toDouble(0, 5)));
  EXPECT_EQ(toFloat(16777217000000001ULL, -9), 16777218.0f);
  EXPECT_EQ(static_cast<float>(16777217.000000001), 16777216.0f);  // the double-then-float outcome
  EXPECT_EQ(toFloat(16777218999999999ULL, -9), 16777218.0f);
  EXPECT_EQ(toFloat(16777217ULL, 0), 16777216.0f);
  EXPECT_EQ(toFloat(16777219ULL, 0), 16777220.0f);
  EXPECT_EQ(toFloat(34028236ULL, 31), std::numeric_limits<float>::infinity());
  EXPECT_EQ(toFloat(7006492321624085ULL, -61), 0.0f);
  EXPECT_EQ(toFloat(7006492321624086ULL, -61), std::numeric_limits<float>::denorm_min());
  // Exact values and ties below 1 in the last written digit: 5^-q divides w.
  EXPECT_EQ(toDouble(45035996273704965ULL, -1), 4503599627370496.0);
  EXPECT_EQ(toDouble(45035996273704975ULL, -1), 4503599627370498.0);
  EXPECT_EQ(toDouble(25, -1), 2.5);
  EXPECT_EQ(toDouble(125, -3), 0.125);
  EXPECT_EQ(toFloat(1677721625ULL, -2), 16777216.0f);
  EXPECT_EQ(toDouble(7450580596923828125ULL, -27), std::ldexp(1.0, -27));
}

// Every digit count and the whole exponent range, against the standard
// library: where the product decides, it decides as the exact reading.
TEST(DecimalFloat, AgreesWithFromChars) {
  std::mt19937_64 g(20261216);
  for (int i = 0; i < 400000; ++i) {
    const int digits = 1 + static_cast<int>(g() % 19);
    std::uint64_t w = g();
    std::uint64_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    w %= limit;
    if (i % 4 == 0) w = g();  // the full 64 bits
    if (i % 4 == 1) {
      // A multiple of 5^n over 10^n: a dyadic value, often exact.
      const int n = 1 + static_cast<int>(g() % 27);
      std::uint64_t p = 1;
      for (int d = 0; d < n; ++d) p *= 5;
      w = (g() % (~std::uint64_t{0} / p)) * p;
      ASSERT_TRUE(agrees<double>(w, -n));
      ASSERT_TRUE(agrees<float>(w, -n));
    }
    const std::int64_t q = static_cast<std::int64_t>(g() % 680) - 360;
    ASSERT_TRUE(agrees<double>(w, q));
    const std::int64_t qf = static_cast<std::int64_t>(g() % 130) - 85 + (digits < 10 ? 10 - digits : 0);
    ASSERT_TRUE(agrees<float>(w, qf));
  }
}

// Values next to the halfway points between neighbouring doubles and
// floats, (2m + 1) × 2^e: their exact decimals cut to 19 digits and the
// numbers a unit either side; short ones are the ties themselves.
template <class F>
void nearHalfway(std::mt19937_64& g, int bits, int minE, int maxE) {
  const std::uint64_t odd = ((g() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1))) | 1;
  const int e = minE + static_cast<int>(g() % static_cast<std::uint64_t>(maxE - minE + 1));
  // odd × 2^e = odd × 5^-e × 10^e for e < 0.
  const auto magnitude = static_cast<std::uint64_t>(e >= 0 ? e : -e);
  const platform::Integer n = platform::Integer(odd) * (e >= 0 ? platform::Integer::pow2(magnitude)
                                                               : pow(platform::Integer(5), magnitude));
  const std::string s = n.toString();
  const std::size_t kept = s.size() < 19 ? s.size() : 19;
  const std::uint64_t w = std::stoull(s.substr(0, kept));
  const std::int64_t q = (e >= 0 ? 0 : e) + static_cast<std::int64_t>(s.size() - kept);
  for (std::uint64_t d : {w - 1, w, w + 1, w + 2}) {
    ASSERT_TRUE(agrees<F>(d, q));
  }
}

TEST(DecimalFloat, NearHalfwayPoints) {
  std::mt19937_64 g(4711);
  for (int i = 0; i < 20000; ++i) {
    nearHalfway<double>(g, 54, -1130, 970);
    nearHalfway<float>(g, 25, -175, 105);
  }
}

}  // namespace
