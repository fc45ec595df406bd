/*
 * Checks the readers for unbounded integers, naturals, rationals, decimals and floating numbers.
 * Each kind is tried on accepted spellings, and rejected ones are tried for all but the floating
 * kind. Where a printed form exists to compare with, the value is also sent through text and back.
 * Precedence matters throughout: a negative number or a fraction inside a tighter context has to
 * be in parentheses.
 */
#include <platform/forms/readnumber.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using platform::Decimal;
using platform::Integer;
using platform::Natural;
using platform::Rational;
using platform::read;

namespace {

TEST(ReadNumbers, Integers) {
  EXPECT_EQ(read<Integer>("42"), Integer(42));
  EXPECT_EQ(read<Integer>(" -5 "), Integer(-5));
  EXPECT_EQ(read<Integer>("(-5)"), Integer(-5));
  EXPECT_EQ(read<Integer>("((7))"), Integer(7));
  EXPECT_EQ(read<Integer>("0xff"), Integer(255));
  // Thirty digits are beyond 64 bits, so the digits must be gathered without a machine-sized
  // intermediate.
  EXPECT_EQ(read<Integer>("123456789012345678901234567890")->toString(), "123456789012345678901234567890");
  EXPECT_FALSE(read<Integer>("1.5").has_value());
  EXPECT_FALSE(read<Integer>("- ").has_value());
  EXPECT_TRUE(platform::readsPrec<Integer>(11, "-5").empty());
  EXPECT_EQ(platform::readsPrec<Integer>(11, "(-5)").size(), 1U);
  EXPECT_EQ(read<Natural>("18446744073709551616"), Natural::pow2(64));
  EXPECT_FALSE(read<Natural>("-1").has_value());
}

TEST(ReadNumbers, Rationals) {
  EXPECT_EQ(read<Rational>("3 % 4"), Rational(Integer(3), Integer(4)));
  EXPECT_EQ(read<Rational>("(-3) % 4"), Rational(Integer(-3), Integer(4)));
  // The fraction is reduced while it is read, so 6 % 8 equals 3/4.
  EXPECT_EQ(read<Rational>("6 % 8"), Rational(Integer(3), Integer(4)));
  // A zero denominator yields no reading here, although constructing such a Rational directly
  // throws.
  EXPECT_FALSE(read<Rational>("1 % 0").has_value());
  EXPECT_FALSE(read<Rational>("-3 % 4").has_value());  // the part is read at precedence 8
  EXPECT_TRUE(platform::readsPrec<Rational>(8, "3 % 4").empty());
  EXPECT_EQ(platform::readsPrec<Rational>(8, "(3 % 4)").size(), 1U);
  const Rational r(Integer(-7), Integer::pow2(70));
  EXPECT_EQ(read<Rational>(platform::show(r)), r);
}

TEST(ReadNumbers, Decimals) {
  const auto d = read<Decimal>("1.50");
  ASSERT_TRUE(d.has_value());
  // The trailing zero counts: 1.50 is kept as 150 * 10^-2, not as 15 * 10^-1.
  EXPECT_EQ(d->coefficient(), Integer(150));
  EXPECT_EQ(d->base10Exponent(), -2);
  EXPECT_EQ(read<Decimal>("1.0e-2"), Decimal(Integer(1), -2));
  EXPECT_EQ(read<Decimal>("-2.5"), Decimal(Integer(-25), -1));
  EXPECT_EQ(read<Decimal>("(-2.5)"), Decimal(Integer(-25), -1));
  EXPECT_TRUE(platform::readsPrec<Decimal>(11, "-2.5").empty());
  // An exponent too large for 64 bits gives no reading instead of wrapping.
  EXPECT_FALSE(read<Decimal>("1e99999999999999999999").has_value());
  // Two of these exponents are the extremes of a signed 64-bit integer, and all five texts must
  // print back unchanged.
  for (const char* text : {"0.0", "1.0e9223372036854775807", "1.0e-9223372036854775808", "123456.789", "-1.0e-7"}) {
    const auto x = read<Decimal>(text);
    ASSERT_TRUE(x.has_value()) << text;
    EXPECT_EQ(x->toString(), text);
  }
}

TEST(ReadNumbers, FloatingNumbers) {
  EXPECT_EQ(read<double>("0.1"), 0.1);
  EXPECT_EQ(read<double>("1.0e-2"), 0.01);
  EXPECT_EQ(read<double>("(-1.5)"), -1.5);
  EXPECT_EQ(read<double>("Infinity"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(read<double>("-Infinity"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(*read<double>("NaN")));
  // -0.0 compares equal to 0.0, so the sign bit is tested directly.
  EXPECT_TRUE(std::signbit(*read<double>("-0.0")));
  // Too large a magnitude rounds to infinity and still counts as a reading, unlike an oversized
  // Decimal exponent.
  EXPECT_EQ(read<double>("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(read<float>("0.1"), 0.1f);
  EXPECT_EQ(read<float>("3.4028235e38"), std::numeric_limits<float>::max());
  // The samples include 0.1 + 0.2, which needs 17 digits to survive, and the smallest and largest
  // positive doubles. Precedence 11 makes showsPrec put the negative one in parentheses, which
  // readsPrec at 11 requires.
  for (double x : {0.1 + 0.2, 5e-324, 1.7976931348623157e308, -123456.789, 1e7}) {
    std::string out;
    platform::showsPrec(11, x, out);
    EXPECT_EQ(platform::readsPrec<double>(11, out).at(0).first, x) << out;
  }
}

}  // namespace
