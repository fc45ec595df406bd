/*
 * Pins down exact fractions: their reduced form, arithmetic, ordering, text and hash, and their
 * conversion to and from floating point. Expected values are built with two small helpers, one for
 * machine-sized fractions and one for fractions over a power of two, where rounding boundaries can
 * be written exactly. Fixed boundary cases are backed by pseudo-random loops that compare with the
 * hardware's division or convert a value there and back. The generators have constant seeds, so a
 * failing case comes up again on the next run.
 */
#include <platform/numeric/rational.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using platform::Integer;
using platform::Rational;

namespace {

// Leaves reduction and sign to the Rational constructor, so q(2, 4) equals q(1, 2) and a zero d
// throws.
Rational q(long long n, long long d) { return Rational(Integer(n), Integer(d)); }
// Gives n / 2^k exactly, also for a k such as 100000, where the denominator is far beyond any
// machine integer.
Rational overPow2(const Integer& n, std::uint64_t k) { return Rational(n, Integer::pow2(k)); }

TEST(Rational, AlwaysReducedWithPositiveDenominator) {
  EXPECT_EQ(q(2, 4).numerator(), Integer(1));
  EXPECT_EQ(q(2, 4).denominator(), Integer(2));
  EXPECT_EQ(q(1, -2).numerator(), Integer(-1));
  EXPECT_EQ(q(1, -2).denominator(), Integer(2));
  EXPECT_EQ(q(-3, -6), q(1, 2));
  EXPECT_EQ(q(0, -7).denominator(), Integer(1));
  // The magnitude of min is 2^63, one more than long long can hold. Moving the sign to the
  // numerator therefore needs a wider denominator, which is compared as text.
  const long long min = std::numeric_limits<long long>::min();
  EXPECT_EQ(q(min, min), Rational(1));
  EXPECT_EQ(q(1, min).numerator(), Integer(-1));
  EXPECT_EQ(q(1, min).denominator().toString(), "9223372036854775808");
  try {
    (void)q(1, 0);
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "Ratio has zero denominator");
  }
  // Dividing by zero, or raising zero to a negative power, would need a zero denominator and so
  // throws as well.
  EXPECT_THROW((void)(q(1, 2) / Rational(0)), platform::Error);
  EXPECT_THROW((void)pow(Rational(0), -1), platform::Error);
}

TEST(Rational, Arithmetic) {
  EXPECT_EQ(q(1, 2) + q(1, 3), q(5, 6));
  EXPECT_EQ(q(1, 2) - q(1, 2), Rational(0));
  EXPECT_EQ(q(2, 3) * q(3, 4), q(1, 2));
  EXPECT_EQ(q(2, 3) / q(-4, 9), q(-3, 2));
  EXPECT_EQ(pow(q(-2, 3), 3), q(-8, 27));
  // A negative exponent inverts first: (-2/3)^-3 = (-3/2)^3 = -27/8, with the sign kept in the
  // numerator.
  EXPECT_EQ(pow(q(-2, 3), -3), q(-27, 8));
  EXPECT_EQ(q(-3, 4).reciprocal(), q(-4, 3));
  EXPECT_EQ(q(7, 2).floor(), Integer(3));
  EXPECT_EQ(q(-7, 2).floor(), Integer(-4));
  EXPECT_EQ(q(-7, 2).ceiling(), Integer(-3));
  EXPECT_EQ(q(-7, 2).truncate(), Integer(-3));
  // Ties go to the even neighbour: 5/2 gives 2 but 7/2 gives 4. The last case, -7/3, is no tie and
  // goes to the nearest integer, -2.
  EXPECT_EQ(q(5, 2).round(), Integer(2));
  EXPECT_EQ(q(7, 2).round(), Integer(4));
  EXPECT_EQ(q(-5, 2).round(), Integer(-2));
  EXPECT_EQ(q(-7, 3).round(), Integer(-2));
}

TEST(Rational, Ordering) {
  EXPECT_LT(q(1, 3), q(1, 2));
  EXPECT_LT(q(-1, 2), q(-1, 3));
  EXPECT_LT(q(-1, 2), q(1, 1000000));
  EXPECT_GT(overPow2(Integer(1), 200), Rational(0));
  EXPECT_LT(overPow2(Integer(1), 200), overPow2(Integer(1), 199));
  EXPECT_EQ(q(2, 4) <=> q(1, 2), std::strong_ordering::equal);
}

TEST(Rational, ToFloatingIsCorrectlyRoundedTiesToEven) {
  // Halfway between 1 and the next double: rounds to the even neighbour 1.
  EXPECT_EQ(overPow2(Integer::pow2(53) + Integer(1), 53).toDouble(), 1.0);
  // Halfway between 1 + 2^-52 and 1 + 2^-51: rounds up to the even one.
  EXPECT_EQ(overPow2(Integer::pow2(53) + Integer(3), 53).toDouble(), 1.0 + std::ldexp(1.0, -51));
  // Just above halfway rounds up.
  EXPECT_EQ(Rational(Integer::pow2(54) + Integer(3), Integer::pow2(54)).toDouble(), 1.0 + std::ldexp(1.0, -52));
  // The same for float.
  EXPECT_EQ(overPow2(Integer::pow2(24) + Integer(1), 24).toFloat(), 1.0f);
  // In units of 2^-23 the fraction is 1.5, halfway between 1 and 2, and the even 2 is 2^-22.
  EXPECT_EQ(overPow2(Integer::pow2(24) + Integer(3), 24).toFloat(), 1.0f + std::ldexp(1.0f, -22));
  // A float conversion rounds once from the exact value, not through double:
  // 1 + 2^-24 + 2^-60 lies just above the float halfway point, but its
  // nearest double is the halfway point itself.
  const Rational r = overPow2(Integer::pow2(60) + Integer::pow2(36) + Integer(1), 60);
  EXPECT_EQ(r.toFloat(), 1.0f + std::ldexp(1.0f, -23));
  EXPECT_EQ(static_cast<float>(r.toDouble()), 1.0f);
  // Subnormals and underflow.
  EXPECT_EQ(overPow2(Integer(1), 1074).toDouble(), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(overPow2(Integer(1), 1075).toDouble(), 0.0);  // tie to even zero
  // The smallest subnormal is 2^-1074. 3 * 2^-1076 is 0.75 of it and rounds up to one unit; 3 *
  // 2^-1075 is 1.5 units, a tie that goes to the even 2.
  EXPECT_EQ(overPow2(Integer(3), 1076).toDouble(), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(overPow2(Integer(3), 1075).toDouble(), 2 * std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(overPow2(Integer(1), 100000).toDouble(), 0.0);
  // Underflow keeps the sign. Since -0.0 == 0.0, a plain comparison would not notice its loss.
  EXPECT_TRUE(std::signbit(overPow2(Integer(-1), 100000).toDouble()));
  EXPECT_EQ(overPow2(Integer(1), 149).toFloat(), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(overPow2(Integer(1), 150).toFloat(), 0.0f);
  // Overflow.
  EXPECT_EQ(Rational(Integer::pow2(1024)).toDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(Rational(-Integer::pow2(100000), Integer(3)).toDouble(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(Rational(Integer::pow2(128)).toFloat(), std::numeric_limits<float>::infinity());
  // The largest float is 2^128 - 2^104. 2^128 - 2^103 lies halfway between it and 2^128, and the
  // tie goes upwards to infinity.
  EXPECT_EQ(Rational(Integer::pow2(128) - Integer::pow2(103), Integer(1)).toFloat(),
            std::numeric_limits<float>::infinity());
  EXPECT_EQ(Rational(Integer::pow2(128) - Integer::pow2(104), Integer(1)).toFloat(),
            std::numeric_limits<float>::max());
  EXPECT_EQ(Rational(0).toDouble(), 0.0);
}

TEST(Rational, ToFloatingAgreesWithIeeeDivision) {
  // n / d with both exact in the format is one correctly rounded operation.
  std::mt19937_64 rng(11);
  for (int i = 0; i < 2000; ++i) {
    // The shift leaves 53 bits, so n lies in [-2^52, 2^52) and d in [1, 2^53]. Both convert to
    // double without rounding, which leaves the division as the one rounding step.
    const auto n = static_cast<long long>(rng() >> 11) - (1LL << 52);
    const auto d = static_cast<long long>(rng() >> 11) + 1;
    EXPECT_EQ(q(n, d).toDouble(), static_cast<double>(n) / static_cast<double>(d)) << n << "/" << d;
    // The same for float: 24 bits remain, giving nf in [-2^23, 2^23) and df in [1, 2^24].
    const auto nf = static_cast<long long>(rng() >> 40) - (1LL << 23);
    const auto df = static_cast<long long>(rng() >> 40) + 1;
    EXPECT_EQ(q(nf, df).toFloat(), static_cast<float>(nf) / static_cast<float>(df)) << nf << "/" << df;
    // A numerator beyond 2^53 (an exact double times 2^20) over an odd
    // denominator takes the exact path; IEEE division still gives the answer.
    const Integer big = Integer(n) << 20;
    // An odd denominator has no factor of two in common with big, so reduction cannot cancel the
    // shift by 20.
    const long long odd = d | 1;
    EXPECT_EQ(Rational(big, Integer(odd)).toDouble(), std::ldexp(static_cast<double>(n), 20) / static_cast<double>(odd))
        << n << "*2^20/" << odd;
    EXPECT_EQ(Rational(Integer(nf) << 40, Integer(df | 1)).toFloat(),
              std::ldexp(static_cast<float>(nf), 40) / static_cast<float>(df | 1));
  }
}

TEST(Rational, ExactValueOfFloatingNumbers) {
  EXPECT_EQ(*Rational::fromDouble(0.5), q(1, 2));
  EXPECT_EQ(*Rational::fromDouble(-3.0), Rational(-3));
  // The result is the exact value of the nearest double, not 1/10, so the denominator is a power
  // of two. The float 0.1f is a different number and gives a different fraction.
  EXPECT_EQ(*Rational::fromDouble(0.1), Rational(Integer(3602879701896397LL), Integer::pow2(55)));
  EXPECT_EQ(*Rational::fromFloat(0.1f), Rational(Integer(13421773), Integer::pow2(27)));
  EXPECT_EQ(*Rational::fromDouble(std::numeric_limits<double>::denorm_min()), overPow2(Integer(1), 1074));
  EXPECT_EQ(Rational::fromDouble(std::numeric_limits<double>::max())->toDouble(), std::numeric_limits<double>::max());
  EXPECT_FALSE(Rational::fromDouble(std::nan("")).has_value());
  EXPECT_FALSE(Rational::fromDouble(-std::numeric_limits<double>::infinity()).has_value());
  // A rational has a single zero, so the sign of -0.0 is dropped.
  EXPECT_EQ(*Rational::fromDouble(-0.0), Rational(0));
  std::mt19937_64 rng(3);
  for (int i = 0; i < 1000; ++i) {
    // Using random bits as a double spreads the samples over the whole exponent range. NaNs and
    // infinities have no rational value and are skipped.
    const std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    EXPECT_EQ(Rational::fromDouble(x)->toDouble(), x);
    const float f = static_cast<float>(x);
    // A finite double can be too large for float and become infinite when narrowed, so f needs its
    // own check.
    if (std::isfinite(f)) {
      EXPECT_EQ(Rational::fromFloat(f)->toFloat(), f);
    }
  }
}

TEST(Rational, ShowAndHash) {
  EXPECT_EQ(platform::show(q(3, 4)), "3 % 4");
  EXPECT_EQ(platform::show(q(-3, 4)), "(-3) % 4");
  EXPECT_EQ(platform::show(Rational(5)), "5 % 1");
  std::string out;
  // The % form binds at precedence 7: a context of 8 adds parentheses and a context of 7 does not.
  platform::showsPrec(8, q(3, 4), out);
  EXPECT_EQ(out, "(3 % 4)");
  out.clear();
  platform::showsPrec(7, q(3, 4), out);
  EXPECT_EQ(out, "3 % 4");
  EXPECT_EQ(q(6, 8).toString(), "3 % 4");
  // Equal values must hash alike however they were written, and reduction turns 6/8 into 3/4
  // beforehand.
  EXPECT_EQ(platform::hash(q(6, 8)), platform::hash(q(3, 4)));
  EXPECT_NE(platform::hash(q(3, 4)), platform::hash(q(4, 3)));
}

}  // namespace
