#include <platform/numeric/floatfmt.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

// The printed style from std::to_chars's shortest scientific digits: the
// reference the writer is held to.
template <class F>
std::string reference(F x) {
  std::string out = std::signbit(x) ? "-" : "";
  if (x == 0 || !std::isfinite(x)) return out + "0.0";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  const std::string_view t(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = t.find('e');
  std::string digits;
  for (const char c : t.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  long long sci = 0;
  std::from_chars(t.data() + e + 1 + (t[e + 1] == '+' ? 1 : 0), t.data() + t.size(), sci);
  if (sci >= -1 && sci <= 6) {
    const auto whole = static_cast<std::size_t>(sci + 1);
    if (whole == 0) return out + "0." + digits;
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0') + ".0";
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return out + digits[0] + "." + (digits.size() > 1 ? digits.substr(1) : "0") + "e" + std::to_string(sci);
}

// writeShortest (both names, and the layout without the byte shuffle),
// appendShortest and shortestDigits agree with the reference, and the
// writer stays inside its kShortestMax bytes.
template <class F>
void expectLikeReference(F x) {
  const std::string want = reference(x);
  char buf[64];
  std::memset(buf, 0x55, sizeof buf);
  const char* const end = platform::writeShortest(buf, x);
  ASSERT_EQ(std::string_view(buf, static_cast<std::size_t>(end - buf)), want);
  for (std::size_t i = platform::kShortestMax; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0x55) << want;
  char other[platform::kShortestMax];
  ASSERT_EQ(std::string_view(other, static_cast<std::size_t>(platform::detail::writeShortest(other, x) - other)), want);
  std::memset(buf, 0x55, sizeof buf);
  const char* const unshuffled = platform::detail::writeShortestUnshuffled(buf, x);
  ASSERT_EQ(std::string_view(buf, static_cast<std::size_t>(unshuffled - buf)), want) << "without the shuffle";
  for (std::size_t i = platform::kShortestMax; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0x55) << want;
  using platform::detail::ShortestForm;
  for (const ShortestForm f : {ShortestForm::wide, ShortestForm::shuffled, ShortestForm::unshuffled}) {
    if (!platform::detail::hasShortestForm(f)) continue;
    std::memset(buf, 0x55, sizeof buf);
    const char* const by = platform::detail::writeShortestBy(f, buf, x);
    ASSERT_EQ(std::string_view(buf, static_cast<std::size_t>(by - buf)), want) << "form " << static_cast<int>(f);
    for (std::size_t i = platform::kShortestMax; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0x55) << want;
  }
  if (!std::isfinite(x)) return;
  std::string appended = "<";
  platform::appendShortest(appended, x);
  ASSERT_EQ(appended, "<" + want);
  if (x == 0) return;
  // 0.D × 10^exponent reads back as x; D has no zero at either end.
  const platform::ShortestDigits d = platform::shortestDigits(x);
  const std::string text = "0." + std::string(d.digits()) + "e" + std::to_string(d.exponent);
  if constexpr (std::is_same_v<F, double>)
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::fabs(x)) << text;
  else
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), std::fabs(x)) << text;
  ASSERT_NE(d.digits().front(), '0');
  ASSERT_NE(d.digits().back(), '0');
}

double bitsDouble(std::uint64_t b) { return std::bit_cast<double>(b); }

// A sample of each class of doubles that the writer treats apart, or whose
// digits lie at an edge: random bit patterns, the fixed form's exponents,
// subnormals, powers of two (the narrower interval below) and of ten with
// their neighbours, exact short decimals (x / 1024), two-decimal prices,
// integers, the largest values and 17-digit cases.
TEST(FloatFormat, DoublesMatchTheToCharsReference) {
  std::mt19937_64 rng(17);
  std::vector<double> xs = {0.0, -0.0, 5e-324, 1e-323, 1.5e-323, 2.2250738585072014e-308, 2.225073858507201e-308,
                            1.7976931348623157e308, 0.30000000000000004, 1234567.8901234567, 9007199254740993.0,
                            9999999.999999998, 0.09999999999999999, 0.1, 1e7, 1e23, 5e-324 * 20,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            bitsDouble(0x7FF0000000000001ULL), bitsDouble(0x7FF8000000000007ULL)};
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t r = rng();
    xs.push_back(bitsDouble(r));
    xs.push_back(bitsDouble((r & ((std::uint64_t{1} << 52) - 1)) | ((1019 + r % 28) << 52)));
    xs.push_back(bitsDouble(r >> 12));                                     // subnormal
    xs.push_back(static_cast<double>(r % 100000000) / 1024.0);             // exact short decimal
    xs.push_back(static_cast<double>(r % 10000000) / 100.0);               // price
    xs.push_back(static_cast<double>(r >> (r % 64)));                      // integer
  }
  for (std::uint64_t p = 0; p < 2098; ++p) {
    const std::uint64_t base = p < 52 ? std::uint64_t{1} << p : (p - 51) << 52;
    for (std::uint64_t off = 0; off < 3; ++off) {
      xs.push_back(bitsDouble(base + off));
      xs.push_back(bitsDouble(base - off));
    }
  }
  for (int e = -323; e <= 308; ++e) {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
    for (std::uint64_t off = 0; off < 3; ++off) {
      xs.push_back(bitsDouble(b + off));
      xs.push_back(bitsDouble(b - off));
    }
  }
  for (const double x : xs) {
    expectLikeReference(x);
    expectLikeReference(-x);
  }
}

// Values whose interval ends or the midpoint of their two nearest
// candidates fall on whole numbers at the scale the digits are chosen at:
// significands times 2^q for small q (integers from 2^53, floats from 2^24),
// where x × 10^-k and its ends are whole numbers, halves or tenths, more so
// when the significand is a multiple of a power of five. A step that
// decides from products correct to a few units must not decide these.
TEST(FloatFormat, WholeNumberEndsMatchTheReference) {
  std::mt19937_64 rng(29);
  const std::uint64_t fives[] = {1, 5, 25, 125, 625};
  for (int q = 1; q <= 12; ++q) {
    for (const std::uint64_t five : fives) {
      for (int i = 0; i < 60; ++i) {
        std::uint64_t c = (std::uint64_t{1} << 52) + 1000 + rng() % ((std::uint64_t{1} << 52) - 2000);
        c -= c % five;
        expectLikeReference(std::ldexp(static_cast<double>(c), q));
        expectLikeReference(std::ldexp(static_cast<double>(c + five), q));
        auto f = static_cast<std::uint32_t>((std::uint32_t{1} << 23) + 1000 + rng() % ((std::uint32_t{1} << 23) - 2000));
        f -= f % static_cast<std::uint32_t>(five);
        expectLikeReference(std::ldexp(static_cast<float>(f), q));
        expectLikeReference(-std::ldexp(static_cast<float>(f + five), q));
      }
    }
  }
}

// Exact decimals n × 2^-f (n odd: f digits after the point) with every
// count of digits after the point and before it, across the edges of the
// fixed form (no integer part, seven digits of one, fifteen significant
// digits, fifteen after the point and none before, whole numbers) and of
// the short decimals (past fifteen digits, past the powers of five a
// double or float holds), both signs.
TEST(FloatFormat, ExactDecimalsOfEveryLayoutMatchTheReference) {
  std::mt19937_64 rng(31);
  for (int f = -4; f <= 24; ++f) {
    for (int top = -3; top <= 17; ++top) {
      // n about 10^top × 2^f, so that x is about 10^top.
      const double scale = std::ldexp(std::pow(10.0, top), f);
      for (int i = 0; i < 12; ++i) {
        const double want = scale * (1.0 + static_cast<double>(rng() % 9000) / 1000.0);
        if (want < 1 || want >= 9007199254740992.0) continue;
        const auto n = static_cast<std::uint64_t>(want) | 1;
        const double x = std::ldexp(static_cast<double>(n), -f);
        expectLikeReference(x);
        expectLikeReference(-x);
        if (n < (std::uint64_t{1} << 24)) {
          expectLikeReference(std::ldexp(static_cast<float>(n), -f));
          expectLikeReference(-std::ldexp(static_cast<float>(n), -f));
        }
      }
    }
  }
  // Fifteen digits after the point and none before (seventeen bytes), and
  // the largest of every digit count.
  for (const double x : {3277.0 / 32768, 32767.0 / 32768, 9999999.5, 999999.75, 99999999999999.5, 0.5, 1.0, 8.0})
    expectLikeReference(x);
}

TEST(FloatFormat, FloatsMatchTheToCharsReference) {
  std::mt19937_64 rng(23);
  std::vector<float> xs = {std::bit_cast<float>(0x7F800001U), std::bit_cast<float>(0x7FC0000FU),
                           std::numeric_limits<float>::infinity()};
  for (int i = 0; i < 8000; ++i) {
    const auto r = static_cast<std::uint32_t>(rng());
    xs.push_back(std::bit_cast<float>(r));
    xs.push_back(std::bit_cast<float>(r >> 9));  // subnormal
    xs.push_back(static_cast<float>(r % 8000) / 8.0f);
    xs.push_back(static_cast<float>(r % 100000) / 100.0f);
  }
  for (std::uint32_t p = 0; p < 277; ++p) {
    const std::uint32_t base = p < 23 ? std::uint32_t{1} << p : (p - 22) << 23;
    for (std::uint32_t off = 0; off < 3; ++off) {
      xs.push_back(std::bit_cast<float>(base + off));
      xs.push_back(std::bit_cast<float>(base - off));
    }
  }
  for (const float x : xs) {
    expectLikeReference(x);
    expectLikeReference(-x);
  }
}

// Every scientific exponent a float has (its smallest subnormal to its
// largest value), each with one to nine digits and every count of trailing
// zeros among the nine, and the floats just beside each: the exponent's
// digits, its sign and where they go after the digits.
TEST(FloatFormat, FloatsOfEveryExponentAndDigitCount) {
  const char* const mantissas[] = {"1",         "1.5",        "2.25",        "3.125",      "4.0625",
                                   "5.03125",   "6.015625",   "7.0078125",   "8.00390625", "9.99999",
                                   "1.23456789", "9.87654321", "3.40282347", "1.17549435", "1.40129846"};
  for (int sci = -46; sci <= 39; ++sci) {
    for (const char* const m : mantissas) {
      const std::string text = std::string(m) + "e" + std::to_string(sci);
      const float x = std::strtof(text.c_str(), nullptr);
      if (!std::isfinite(x) || x == 0) continue;
      const auto bits = std::bit_cast<std::uint32_t>(x);
      for (const std::uint32_t b : {bits - 1, bits, bits + 1}) {
        const float y = std::bit_cast<float>(b);
        if (!std::isfinite(y)) continue;
        expectLikeReference(y);
        expectLikeReference(-y);
      }
    }
  }
  for (const float x : {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::min(), 1e-45f, 1e38f, 1e-38f}) {
    expectLikeReference(x);
    expectLikeReference(-x);
  }
}

}  // namespace
