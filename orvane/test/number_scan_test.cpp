// The number scanner under every road: parts, stops, the folded digits and
// the coefficient.

#include <Data/Orvane/Internal/Number.hpp>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

using orvane::internal::coefficientOf;
using orvane::internal::NumberScan;
using orvane::internal::scanNumber;
using Stop = NumberScan::Stop;

const std::uint8_t* bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

NumberScan scan(std::string_view s) { return scanNumber(bytes(s), bytes(s) + s.size()); }

TEST(NumberScan, PartsAndStops) {
  struct Case {
    std::string_view text;
    Stop stop;
    std::size_t end;      // offset of `end`
    std::size_t intEnd;   // offset of `intEnd`
    std::size_t frac;     // fraction digits
    long long written;    // the written exponent
    long long expAt;      // offset of the 'e', -1 for none
  };
  const Case cases[] = {
      {"0", Stop::done, 1, 1, 0, 0, -1},
      {"0.5", Stop::done, 3, 1, 1, 0, -1},
      {"12.25e-3,", Stop::done, 8, 2, 2, -3, 5},
      {"1E+10]", Stop::done, 5, 1, 0, 10, 1},
      {"1e007", Stop::done, 5, 1, 0, 7, 1},
      {"1-2", Stop::done, 1, 1, 0, 0, -1},
      {"12abc", Stop::done, 2, 2, 0, 0, -1},
      {"1.5.3", Stop::done, 3, 1, 1, 0, -1},
      {"", Stop::noDigit, 0, 0, 0, 0, -1},
      {".5", Stop::noDigit, 0, 0, 0, 0, -1},
      {"-1", Stop::noDigit, 0, 0, 0, 0, -1},
      {"01", Stop::leadingZero, 2, 2, 0, 0, -1},
      {"00012345678.5", Stop::leadingZero, 11, 11, 0, 0, -1},
      {"1.", Stop::noFraction, 2, 1, 0, 0, -1},
      {"1.e5", Stop::noFraction, 2, 1, 0, 0, -1},
      {"1e", Stop::noExponent, 2, 1, 0, 0, 1},
      {"1E-x", Stop::noExponent, 3, 1, 0, 0, 1},
      {"1.5e+", Stop::noExponent, 5, 1, 1, 0, 3},
      {"123456789012345678901234.125e-9223372036854775808", Stop::done, 49, 24, 3, INT64_MIN, 28},
  };
  for (const Case& c : cases) {
    const NumberScan s = scan(c.text);
    const std::uint8_t* b = bytes(c.text);
    EXPECT_EQ(s.stop, c.stop) << c.text;
    EXPECT_EQ(s.end - b, static_cast<std::ptrdiff_t>(c.end)) << c.text;
    EXPECT_EQ(s.intEnd - b, static_cast<std::ptrdiff_t>(c.intEnd)) << c.text;
    EXPECT_EQ(s.fracDigits(), c.frac) << c.text;
    EXPECT_EQ(s.written, static_cast<platform::detail::Int128>(c.written)) << c.text;
    EXPECT_EQ(s.expAt ? s.expAt - b : -1, c.expAt) << c.text;
    EXPECT_FALSE(s.expBeyond) << c.text;
  }
  // The written exponent is exact up to 2^64 in magnitude, beyond it only flagged.
  EXPECT_FALSE(scan("1e18446744073709551616").expBeyond);
  EXPECT_EQ(scan("1e-18446744073709551616").written, -(static_cast<platform::detail::Int128>(1) << 64));
  EXPECT_TRUE(scan("1e18446744073709551617").expBeyond);
  EXPECT_TRUE(scan("1e99999999999999999999999999999999999999999999").expBeyond);
}

// The short form the reader and the conversions to double and float take:
// the folded digits times 10^exponent, for at most 18 digits and a written
// exponent below 1000 in magnitude.
TEST(NumberScan, ShortForm) {
  struct Case {
    std::string_view text;
    bool small;
    long long exponent;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"1.25", true, -2},
      {"12.5e3", true, 2},
      {"1e999", true, 999},
      {"1E-999", true, -999},
      {"1.5e0999", true, 998},
      {"1e1000", false, 0},
      {"1e-1000", false, 0},
      {"123456789012345678", true, 0},
      {"1234567890123456789", false, 0},
      {"0.12345678901234567", true, -17},
      {"0.123456789012345678", false, 0},
      {"1e99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    const NumberScan s = scan(c.text);
    ASSERT_EQ(s.stop, Stop::done) << c.text;
    EXPECT_EQ(s.small, c.small) << c.text;
    if (c.small) {
      EXPECT_EQ(s.exponent, c.exponent) << c.text;
    }
  }
}

// Digit runs of every length, at every alignment, followed by every kind of
// byte (the neighbours of the digits included) or by the end: the folded
// value, the run's end and the coefficient.
TEST(NumberScan, DigitRunsAtEveryLength) {
  std::mt19937_64 g(7);
  for (int intLen = 1; intLen <= 26; ++intLen) {
    for (int fracLen = 0; fracLen <= 21; ++fracLen) {
      struct After {
        std::string_view text;
        std::size_t taken;  // the bytes of it the number takes
      };
      for (const After after : {After{"", 0}, {"/", 0}, {":", 0}, {" ", 0}, {",", 0}, {"e5", 2}, {"E-12x", 4},
                                {"\x80", 0}, {"a", 0}}) {
        std::string digits;
        for (int i = 0; i < intLen + fracLen; ++i) digits.push_back(static_cast<char>('0' + g() % 10));
        if (digits[0] == '0' && intLen > 1) digits[0] = '1';
        std::string text(digits, 0, static_cast<std::size_t>(intLen));
        if (fracLen > 0) {
          text.push_back('.');
          text.append(digits, static_cast<std::size_t>(intLen));
        }
        const std::size_t numberLen = text.size() + after.taken;
        text += after.text;
        for (std::size_t pad = 0; pad < 8; pad += 3) {
          const std::string buf = std::string(pad, ' ') + text;
          const std::uint8_t* b = bytes(buf) + pad;
          const NumberScan s = scanNumber(b, bytes(buf) + buf.size());
          ASSERT_EQ(s.stop, Stop::done) << buf;
          ASSERT_EQ(static_cast<std::size_t>(s.end - b), numberLen) << buf;
          ASSERT_EQ(s.intDigits(b), static_cast<std::uint64_t>(intLen)) << buf;
          ASSERT_EQ(s.fracDigits(), static_cast<std::uint64_t>(fracLen)) << buf;
          const platform::Integer c = coefficientOf(b, s);
          ASSERT_EQ(c, platform::Integer::fromDigits(digits)) << buf;
          if (digits.size() <= 19) {
            ASSERT_EQ(s.digits, std::stoull(digits)) << buf;
          }
        }
      }
    }
  }
}

TEST(NumberScan, CoefficientLessDroppedZeros) {
  const std::string_view t = "12.3400e-9223372036854775808";
  const NumberScan s = scan(t);
  EXPECT_EQ(coefficientOf(bytes(t), s, false, 2), platform::Integer(1234));
  EXPECT_EQ(coefficientOf(bytes(t), s, true, 2), platform::Integer(-1234));
  EXPECT_EQ(coefficientOf(bytes(t), s, true), platform::Integer(-123400));
  EXPECT_EQ(coefficientOf(bytes(t), s), platform::Integer(123400));
  const std::string_view z = "0.0000000000000000000000123";
  EXPECT_EQ(coefficientOf(bytes(z), scan(z)), platform::Integer(123));
}

TEST(NumberScan, DecimalPartsAndRefusals) {
  using orvane::internal::NumberRefusal;
  platform::Integer coeff;
  std::int64_t exponent = 0;
  std::string message;
  const auto parts = [&](const std::uint8_t* start, const NumberScan& s, bool negative) {
    message.clear();
    return orvane::internal::decimalParts(start, s, negative, coeff, exponent, message);
  };
  const std::string_view a = "12.50e3";
  EXPECT_EQ(parts(bytes(a), scan(a), true), NumberRefusal::none);
  EXPECT_EQ(coeff, platform::Integer(-1250));
  EXPECT_EQ(exponent, 1);
  EXPECT_EQ(message, "");
  const std::string_view b = "1.5";
  EXPECT_EQ(parts(bytes(b), scan(b), false), NumberRefusal::none);
  EXPECT_EQ(coeff, platform::Integer(15));
  EXPECT_EQ(exponent, -1);
  const std::string_view c = "1e-99999999999999999999";
  EXPECT_EQ(parts(bytes(c), scan(c), false), NumberRefusal::exponent);
  EXPECT_EQ(message, "Failed reading: exponent out of range");

  // More significant digits than an Integer holds: refused before any digit
  // is read, so the pages of the claimed digits are never touched.
  const std::size_t n = platform::Integer::maxDecimalDigits + 1;
  void* const m = mmap(nullptr, n, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) GTEST_SKIP() << "no room for the digits' addresses";
  const auto* start = static_cast<const std::uint8_t*>(m);
  NumberScan huge;
  huge.intEnd = huge.fracBegin = huge.fracEnd = huge.end = start + n;
  for (const std::uint8_t* e : {static_cast<const std::uint8_t*>(nullptr), start + n}) {
    // Without an exponent part, and with one out of range: the size is told.
    huge.expAt = e;
    huge.expBeyond = e != nullptr;
    EXPECT_EQ(parts(start, huge, false), NumberRefusal::tooLarge);
    EXPECT_EQ(message, "Failed reading: Integer too large");
  }
  munmap(m, n);
}

}  // namespace
