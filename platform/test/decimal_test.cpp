/*
 * Checks a decimal number type held as a coefficient times a power of ten, from reading text
 * through comparison, hashing, conversion, printing and arithmetic. Values come from two helpers,
 * one taking a raw coefficient and exponent and one taking text, and the tests share no state.
 * Many cases sit at the ends of the 64-bit exponent, where a sum could overflow and a power of ten
 * could not be written out. The floating-point tests compare results with the C library's reader
 * and, bit for bit, with a quotient of big integers.
 */
#include <platform/numeric/decimal.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using platform::Decimal;
using platform::Integer;
using platform::Rational;

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Sets the stored pair directly, so dec(150, -2) is 1.50 and keeps its trailing zero.
Decimal dec(long long c, std::int64_t e) { return Decimal(Integer(c), e); }
// Throws when the literal does not read, so a mistyped input fails its test with the text named
// instead of dereferencing an empty optional.
Decimal parse(const std::string& s) {
  const auto d = Decimal::fromString(s);
  if (!d) throw std::invalid_argument("test input does not read: " + s);
  return *d;
}

// The stored exponent is the written one less the number of fraction digits, and zeros are kept.
// "1.5E-3" gives 15 and -3 - 1 = -4; "-12.34e5" gives -1234 and 5 - 2 = 3.
TEST(Decimal, ReadsTextWithoutNormalising) {
  struct Case {
    const char* text;
    // Kept as text because one case has a 21-digit coefficient, which no built-in integer here
    // could hold.
    const char* coefficient;
    std::int64_t exponent;
  };
  const Case cases[] = {
      {"1.50", "150", -2},
      {"100", "100", 0},
      {"1e2", "1", 2},
      {"1E+2", "1", 2},
      {"1.5E-3", "15", -4},
      {"0.0", "0", -1},
      {"-0.0", "0", -1},
      {"+7", "7", 0},
      {"007", "7", 0},
      {"-12.34e5", "-1234", 3},
      {"1e-9223372036854775808", "1", kMin},
      {"1e9223372036854775807", "1", kMax},
      {"12345678901234567890.5", "123456789012345678905", -1},
      {"1234567890123456789", "1234567890123456789", 0},
  };
  for (const auto& c : cases) {
    const auto d = Decimal::fromString(c.text);
    ASSERT_TRUE(d.has_value()) << c.text;
    EXPECT_EQ(d->coefficient().toString(), c.coefficient) << c.text;
    EXPECT_EQ(d->base10Exponent(), c.exponent) << c.text;
  }
  // Near the limits it is the stored exponent that must fit: "0.1e-9223372036854775808" has a
  // written exponent in range, but its fraction digit takes the stored one to kMin - 1.
  for (const char* bad : {"", "-", "1.", ".5", "1e", "1e+", "--1", "1 ", " 1", "e5", "1.5.3", "0x1", "1e9223372036854775808",
                          "1e-9223372036854775809", "0.1e-9223372036854775808", "1e99999999999999999999"}) {
    EXPECT_FALSE(Decimal::fromString(bad).has_value()) << bad;
  }
}

TEST(Decimal, EqualityIsNumeric) {
  EXPECT_EQ(parse("1"), parse("1.0"));
  EXPECT_EQ(parse("1"), parse("10e-1"));
  EXPECT_EQ(parse("100e-2"), parse("1.000"));
  EXPECT_NE(parse("1"), parse("1.01"));
  EXPECT_NE(parse("1"), parse("-1"));
  // Zero has no magnitude for the exponent to scale, so zeros are equal even with exponents at
  // opposite ends of the range.
  EXPECT_EQ(dec(0, 5), dec(0, -300));
  EXPECT_EQ(dec(0, kMax), dec(0, kMin));
  EXPECT_EQ(dec(1, kMax - 1), dec(10, kMax - 2));
  // The coefficient has 401 digits, and the next line changes just the last of them, so a
  // comparison by leading digits or through a double would wrongly call the two equal.
  EXPECT_EQ(Decimal(Integer::pow10(400), -400), Decimal(1));
  EXPECT_NE(Decimal(Integer::pow10(400) + Integer(1), -400), Decimal(1));
  // Extreme exponents compare at once, without expanding any power.
  EXPECT_NE(dec(1, kMax), dec(1, kMin));
  EXPECT_GT(dec(1, kMax), dec(1, kMin));
  EXPECT_LT(dec(-1, kMax), dec(-1, kMin));
  // 10 × 10^kMax is 10^(kMax + 1), a power whose exponent no longer fits 64 bits, so the
  // comparison has to avoid overflow when it combines digit count and exponent.
  EXPECT_GT(dec(10, kMax), dec(1, kMax));
  // 99 × 10^kMin against 100 × 10^kMin: the larger coefficient belongs to the smaller number.
  EXPECT_LT(dec(99, kMin), dec(1, kMin + 2));
}

TEST(Decimal, OrderingIsNumeric) {
  // The values must stay strictly ascending with no two equal, since the loop below derives the
  // expected result from the positions alone. A new value has to go in at its numeric place.
  const std::vector<Decimal> ascending = {
      dec(-1, kMax), parse("-1e400"), parse("-2.5"), parse("-2.49"), dec(-1, kMin), dec(0, 7),
      dec(1, kMin),  parse("1e-400"), parse("0.1"),  parse("0.11"),  parse("1"),    parse("1.000000000000000000000001"),
      parse("9.99"), parse("10"),     parse("1e400"), dec(1, kMax),  dec(12, kMax),
  };
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      // The expression yields 1, 0 or -1. All 289 ordered pairs are tried, so each comparison is
      // also checked with its sides swapped, and each value against itself.
      EXPECT_EQ(compare(ascending[i], ascending[j]), (i > j) - (i < j)) << ascending[i] << " vs " << ascending[j];
    }
  }
}

// Numbers that compare equal must hash equal however they are written, or hashed containers would
// hold duplicates of one value.
TEST(Decimal, HashAgreesWithEquality) {
  const auto h = [](const Decimal& d) { return platform::hash(d); };
  EXPECT_EQ(h(parse("1")), h(parse("1.0")));
  EXPECT_EQ(h(parse("1")), h(parse("10e-1")));
  EXPECT_EQ(h(parse("1")), h(parse("100e-2")));
  EXPECT_EQ(h(dec(0, 5)), h(dec(0, -3)));
  EXPECT_EQ(h(Decimal(Integer::pow10(50))), h(dec(1, 50)));
  // 10^30 × 10^(kMax - 30) is 10^kMax, so bringing both to one form moves thirty zeros into the
  // exponent and lands exactly on its upper limit.
  EXPECT_EQ(h(Decimal(Integer::pow10(30), kMax - 30)), h(dec(1, kMax)));
  // Differing hashes are not something equality demands. These three lines pin that sign,
  // coefficient and exponent each affect the result for the chosen values, and a new hash function
  // could collide here by chance.
  EXPECT_NE(h(parse("1")), h(parse("-1")));
  EXPECT_NE(h(parse("1")), h(parse("1.5")));
  EXPECT_NE(h(dec(1, kMax)), h(dec(1, kMin)));
}

// A value converts when it is a whole number within the target's range, whatever its written form;
// otherwise the result is empty, with no rounding or wrapping.
TEST(Decimal, BoundedConversionRefusesFractionsAndRange) {
  EXPECT_EQ(parse("255").toBounded<std::uint8_t>(), std::uint8_t{255});
  EXPECT_FALSE(parse("256").toBounded<std::uint8_t>().has_value());
  EXPECT_EQ(parse("-128").toBounded<std::int8_t>(), std::int8_t{-128});
  EXPECT_FALSE(parse("-129").toBounded<std::int8_t>().has_value());
  EXPECT_FALSE(parse("-1").toBounded<unsigned long long>().has_value());
  EXPECT_EQ(parse("-0e-7").toBounded<std::uint8_t>(), std::uint8_t{0});
  EXPECT_EQ(dec(0, kMax).toBounded<std::uint8_t>(), std::uint8_t{0});
  EXPECT_FALSE(parse("1.5").toBounded<long long>().has_value());
  // The last form has a coefficient of 10^30, far beyond 64 bits, though its value is 1. Range has
  // to be judged on the value and not on the coefficient.
  for (const char* one : {"1.0", "10e-1", "1e0", "1000000000000000000000000000000e-30"}) {
    EXPECT_EQ(parse(one).toBounded<long long>(), 1LL) << one;
  }
  EXPECT_EQ(parse("1e2").toBounded<long long>(), 100LL);
  EXPECT_FALSE(parse("9223372036854775808").toBounded<std::int64_t>().has_value());
  EXPECT_EQ(parse("-9223372036854775808").toBounded<std::int64_t>(), kMin);
  EXPECT_EQ(parse("18446744073709551615").toBounded<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_FALSE(parse("18446744073709551616").toBounded<std::uint64_t>().has_value());
  // 10^19 lies below the unsigned limit of about 1.8 × 10^19 but above the signed one; 10^20 on
  // the next line exceeds both.
  EXPECT_EQ(parse("1e19").toBounded<std::uint64_t>(), 10000000000000000000ULL);
  EXPECT_FALSE(parse("1e20").toBounded<std::uint64_t>().has_value());
  // The exponent's size already settles this and the next three cases, so no answer here needs a
  // power with millions of digits.
  EXPECT_FALSE(parse("1e5000000").toBounded<long long>().has_value());
  EXPECT_FALSE(parse("1e-5000000").toBounded<long long>().has_value());
  EXPECT_FALSE(dec(1, kMax).toBounded<std::int16_t>().has_value());
  EXPECT_FALSE(dec(-1, kMin).toBounded<std::int16_t>().has_value());
}

// The 1024 passed to these conversions bounds the power of ten they may expand. Beyond it they
// return empty, unless the answer can be known without the power.
TEST(Decimal, IntegerRationalAndFixedConversions) {
  EXPECT_EQ(parse("1e1024").toInteger(1024), Integer::pow10(1024));
  EXPECT_FALSE(parse("1e1025").toInteger(1024).has_value());
  // The bound applies to the stored exponent: 1.5e1025 is 15 × 10^1024 and passes, while 1e1025
  // above is 1 × 10^1025 and does not.
  EXPECT_EQ(parse("1.5e1025").toInteger(1024), Integer(15) * Integer::pow10(1024));
  EXPECT_FALSE(parse("1.5").toInteger(1024).has_value());
  EXPECT_EQ(parse("100e-2").toInteger(1024), Integer(1));
  EXPECT_EQ(parse("0e-50").toInteger(1024), Integer(0));
  EXPECT_FALSE(parse("1e-100000000").toInteger(1024).has_value());
  EXPECT_FALSE(dec(1, kMin).isInteger());
  EXPECT_TRUE(dec(1, kMax).isInteger());
  EXPECT_TRUE(parse("1.000").isInteger());

  const Integer r(100);
  EXPECT_EQ(parse("1.239").floorTimes(r, 1024), Integer(123));
  // Rounding goes towards minus infinity: -1.231 × 100 is -123.1, which gives -124, where
  // truncation would give -123.
  EXPECT_EQ(parse("-1.231").floorTimes(r, 1024), Integer(-124));
  EXPECT_EQ(parse("0.001").floorTimes(r, 1024), Integer(0));
  EXPECT_EQ(parse("-0.001").floorTimes(r, 1024), Integer(-1));
  // Past the bound but still answered, because a product this close to zero has a floor of 0 or,
  // when negative, -1. Large positive exponents have no such shortcut and stay refused.
  EXPECT_EQ(parse("1e-5000").floorTimes(r, 1024), Integer(0));
  EXPECT_EQ(parse("-1e-5000").floorTimes(r, 1024), Integer(-1));
  EXPECT_EQ(dec(-1, kMin).floorTimes(r, 1024), Integer(-1));
  EXPECT_FALSE(parse("1e1025").floorTimes(r, 1024).has_value());
  EXPECT_EQ(parse("3.14").floorTimes(r, 1024), Integer(314));

  EXPECT_EQ(parse("0.75").toRational(1024), Rational(Integer(3), Integer(4)));
  EXPECT_EQ(parse("1e1024").toRational(1024), Rational(Integer::pow10(1024)));
  // A negative exponent puts the power in the denominator, and the bound holds there just as it
  // does for the numerator.
  EXPECT_EQ(parse("1e-1024").toRational(1024), Rational(Integer(1), Integer::pow10(1024)));
  EXPECT_FALSE(parse("1e1025").toRational(1024).has_value());
  EXPECT_FALSE(parse("1e-1025").toRational(1024).has_value());
  EXPECT_FALSE(dec(1, kMin).toRational(1024).has_value());

  // A fraction has a finite decimal when its reduced denominator has no prime factor but 2 and 5.
  // So 157/50 becomes 314/100 and -1/20 becomes -5/100, while 1/3 and 1/6 give nothing because of
  // the factor 3.
  const auto exact = [](long long n, long long d) { return Decimal::fromRational(Rational(Integer(n), Integer(d))); };
  EXPECT_EQ(exact(157, 50)->coefficient(), Integer(314));
  EXPECT_EQ(exact(157, 50)->base10Exponent(), -2);
  EXPECT_EQ(exact(3, 1)->coefficient(), Integer(3));
  EXPECT_EQ(exact(3, 1)->base10Exponent(), 0);
  EXPECT_EQ(exact(-1, 20)->coefficient(), Integer(-5));
  EXPECT_EQ(exact(-1, 20)->base10Exponent(), -2);
  // 1/1024 is 5^10/10^10, or 9765625 × 10^-10.
  EXPECT_EQ(exact(1, 1024)->toString(), "9.765625e-4");
  EXPECT_FALSE(exact(1, 3).has_value());
  EXPECT_FALSE(exact(1, 6).has_value());
}

TEST(Decimal, ToFloatingSaturatesAndRoundsOnce) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(parse("1e400").toDouble(), inf);
  EXPECT_EQ(parse("-1e400").toDouble(), -inf);
  EXPECT_EQ(parse("1e-400").toDouble(), 0.0);
  EXPECT_EQ(dec(1, kMax).toDouble(), inf);
  EXPECT_EQ(dec(-1, kMin).toDouble(), 0.0);
  // The comparison above cannot see the sign, since -0.0 equals 0.0.
  EXPECT_TRUE(std::signbit(dec(-1, kMin).toDouble()));
  // 1e39 is above the largest float, about 3.4e38, yet an ordinary double, so each target type
  // needs its own limit.
  EXPECT_EQ(parse("1e39").toFloat(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse("1e39").toDouble(), 1e39);
  EXPECT_EQ(parse("0.1").toDouble(), 0.1);
  EXPECT_EQ(parse("0.1").toFloat(), 0.1f);
  EXPECT_EQ(parse("1.7976931348623157e308").toDouble(), std::numeric_limits<double>::max());
  // Above the midpoint between the largest double and 2^1024, so it rounds to infinity, while the
  // line before stays finite.
  EXPECT_EQ(parse("1.7976931348623159e308").toDouble(), inf);
  EXPECT_EQ(parse("4.9e-324").toDouble(), std::numeric_limits<double>::denorm_min());
  // Less than half of the least subnormal, about 4.94e-324, so the nearest double is zero.
  EXPECT_EQ(parse("2e-324").toDouble(), 0.0);
  EXPECT_EQ(parse("0e5").toDouble(), 0.0);
  // 1 + 2^-24 + 2^-60: just above a float halfway point whose nearest double
  // is that halfway point; a single rounding gives the upper float.
  const Rational r(Integer::pow2(60) + Integer::pow2(36) + Integer(1), Integer::pow2(60));
  // A power-of-two denominator always has a finite decimal, so the result is dereferenced
  // unchecked.
  const Decimal d = *Decimal::fromRational(r);
  EXPECT_EQ(d.toFloat(), 1.0f + std::ldexp(1.0f, -23));
  EXPECT_EQ(static_cast<float>(d.toDouble()), 1.0f);
  // Short coefficients with small exponents (the exact fast path and its
  // edges) against the C library's correctly rounded reader.
  std::mt19937_64 fast(11);
  for (int i = 0; i < 20000; ++i) {
    // From 0 to 55, which makes the shift below 63 down to 8 and the coefficient at most 56 bits,
    // a few past the 53 a double holds exactly.
    const int bits = static_cast<int>(fast() % 56);
    const long long c = static_cast<long long>(fast() >> (64 - bits - 1)) * ((fast() & 1) ? -1 : 1);
    // From -25 to 25, just past the ±22 within which a power of ten is an exact double. The cast
    // comes before the subtraction so that it cannot wrap as unsigned.
    const std::int64_t e = static_cast<std::int64_t>(fast() % 51) - 25;
    const std::string text = std::to_string(c) + "e" + std::to_string(e);
    EXPECT_EQ(dec(c, e).toDouble(), std::strtod(text.c_str(), nullptr)) << text;
    EXPECT_EQ(dec(c, e).toFloat(), std::strtof(text.c_str(), nullptr)) << text;
  }
  EXPECT_EQ(dec(9007199254740993LL, 0).toDouble(), 9007199254740992.0);  // 2^53 + 1: past the exact range
  // 10^22 is the largest power of ten a double holds exactly, because 5^22 is below 2^53. The next
  // line takes the first power beyond it.
  EXPECT_EQ(dec(1, -22).toDouble(), 1e-22);
  EXPECT_EQ(dec(1, 23).toDouble(), 1e23);
  // Long coefficients against the C library's correctly rounded reader.
  std::mt19937_64 rng(9);
  for (int i = 0; i < 1500; ++i) {
    // The first digit is 1 to 9, so there is no leading zero, and up to 39 more follow.
    std::string digits = std::to_string(rng() % 9 + 1);
    const auto len = static_cast<int>(rng() % 40);
    for (int k = 0; k < len; ++k) digits.push_back(static_cast<char>('0' + rng() % 10));
    const auto e = static_cast<long long>(rng() % 700) - 360;
    const std::string text = digits + "e" + std::to_string(e);
    const Decimal x = parse(text);
    EXPECT_EQ(x.toDouble(), std::strtod(text.c_str(), nullptr)) << text;
    EXPECT_EQ(x.toFloat(), std::strtof(text.c_str(), nullptr)) << text;
  }
}

// The exact reading of d as F: the quotient of its whole numerator and
// denominator, rounded once (the conversion's own last resort, here the
// reference for every number).
template <class F>
F exactly(const Decimal& d) {
  // Returning first gives +0 for any exponent and avoids building a power for nothing.
  if (d.isZero()) return F(0);
  const Integer mag = abs(d.coefficient());
  const std::int64_t e = d.base10Exponent();
  // Callers keep exponents within ±400, so negating e cannot overflow and the power stays small.
  // The extreme exponents are checked without this template.
  const auto m = static_cast<std::uint64_t>(e < 0 ? -e : e);
  // The power goes to whichever side keeps both numbers whole: 15e2 is 1500/1 and 15e-1 is 15/10.
  const Integer num = e >= 0 ? mag * Integer::pow10(m) : mag;
  const Integer den = e >= 0 ? Integer(1) : Integer::pow10(m);
  return num.withMpz([&](mpz_srcptr n) {
    return den.withMpz([&](mpz_srcptr q) { return platform::detail::quotientToFloating<F>(d.isNegative(), n, q); });
  });
}

// Every conversion to double and float gives the bits of the exact reading:
// coefficients of every length up to 64 bits and beyond (19 and 20 digits),
// both signs, exponents through the subnormals and past the largest finite
// values, zeros of any exponent (+0: a decimal has no negative zero).
TEST(Decimal, ToFloatingMatchesTheExactQuotient) {
  std::mt19937_64 g(2026);
  const auto check = [](const Decimal& d) {
    const double x = d.toDouble(), wantX = exactly<double>(d);
    const float f = d.toFloat(), wantF = exactly<float>(d);
    // Comparing bytes tells -0.0 from +0.0, which == would not. A failed assertion leaves just
    // this lambda, so the loop calling it carries on.
    ASSERT_EQ(std::memcmp(&x, &wantX, sizeof x), 0) << d << ": " << x << " want " << wantX;
    ASSERT_EQ(std::memcmp(&f, &wantF, sizeof f), 0) << d << ": " << f << " want " << wantF;
  };
  for (int i = 0; i < 200000; ++i) {
    const int bits = 1 + static_cast<int>(g() % 64);
    // bits runs from 1 to 64, so the shift stays between 63 and 0; a shift by 64 would be
    // undefined.
    Integer c(static_cast<std::uint64_t>(g() >> (64 - bits)));
    if (i % 7 == 0) c = c * Integer(10) + Integer(static_cast<long long>(g() % 10));  // up to 20 digits
    // Replaces the coefficient with one at or just above -2^63, also when the line before has run.
    // Negated below, -2^63 becomes 2^63, one more than a signed 64-bit integer holds.
    if (i % 11 == 0) c = Integer(kMin) + Integer(static_cast<long long>(g() % 3));
    if (g() & 1) c = -c;
    std::int64_t e;
    // The five ranges take turns, 40000 numbers each. Since 5 shares no factor with 7 or 11, the
    // special coefficients above meet all of them.
    switch (i % 5) {
      case 0: e = static_cast<std::int64_t>(g() % 720) - 370; break;  // the whole range and past it
      case 1: e = static_cast<std::int64_t>(g() % 40) - 345; break;   // the subnormals and below
      case 2: e = static_cast<std::int64_t>(g() % 30) + 285; break;   // about the largest double
      case 3: e = static_cast<std::int64_t>(g() % 60) - 70; break;    // the floats' range
      default: e = static_cast<std::int64_t>(g() % 70) - 35; break;   // the short cases and their edges
    }
    check(Decimal(c, e));
  }
  // At ±400 these nonzero coefficients must overflow or vanish: even 10^19 × 10^-400 is 10^-381,
  // far below the least subnormal.
  for (const std::int64_t e : {std::int64_t{-400}, std::int64_t{-1}, std::int64_t{0}, std::int64_t{400}}) {
    check(Decimal(Integer(0), e));
    check(Decimal(Integer(kMin), e));
    check(Decimal(Integer(kMax), e));
    check(Decimal(-Integer::pow10(19), e));
  }
  // Exponents whose power no reference builds: an infinity or a zero of
  // the sign, and +0 for a zero coefficient.
  const double inf = std::numeric_limits<double>::infinity();
  for (const Integer& c : {Integer(kMin), Integer(kMax), Integer(1), -Integer::pow10(19)}) {
    EXPECT_EQ(Decimal(c, kMax).toDouble(), c.isNegative() ? -inf : inf);
    EXPECT_EQ(Decimal(c, kMax).toFloat(), c.isNegative() ? -std::numeric_limits<float>::infinity()
                                                          : std::numeric_limits<float>::infinity());
    EXPECT_EQ(Decimal(c, kMin).toDouble(), 0.0);
    EXPECT_EQ(std::signbit(Decimal(c, kMin).toDouble()), c.isNegative());
    EXPECT_EQ(std::signbit(Decimal(c, kMin + 1).toFloat()), c.isNegative());
  }
  for (const std::int64_t e : {kMin, std::int64_t{-1}, std::int64_t{0}, kMax}) {
    EXPECT_FALSE(std::signbit(Decimal(Integer(0), e).toDouble()));
    EXPECT_FALSE(std::signbit(Decimal(Integer(0), e).toFloat()));
  }
  EXPECT_FALSE(std::signbit(parse("-0.0").toDouble()));
  EXPECT_TRUE(std::signbit(parse("-1e-400").toDouble()));
  // 1e-50 is an ordinary double but far below the least float, about 1.4e-45, so the sign has to
  // survive an underflow that happens in float alone.
  EXPECT_TRUE(std::signbit(parse("-1e-50").toFloat()));
}

// The digits are the fewest that read back to the same value of that type: 0.1f is really about
// 0.10000000149, yet gives 1 × 10^-1. Trailing zeros go to the exponent, so 100.0 gives 1 × 10^2,
// where reading the text "100" keeps all three digits.
TEST(Decimal, FromFloatingGivesShortestDigits) {
  EXPECT_EQ(Decimal::fromFloat(0.1f)->coefficient(), Integer(1));
  EXPECT_EQ(Decimal::fromFloat(0.1f)->base10Exponent(), -1);
  EXPECT_EQ(Decimal::fromDouble(100.0)->coefficient(), Integer(1));
  EXPECT_EQ(Decimal::fromDouble(100.0)->base10Exponent(), 2);
  EXPECT_EQ(Decimal::fromDouble(-2.5)->coefficient(), Integer(-25));
  EXPECT_EQ(Decimal::fromDouble(-0.0)->coefficient(), Integer(0));
  EXPECT_EQ(Decimal::fromDouble(-0.0)->base10Exponent(), 0);
  EXPECT_EQ(Decimal::fromDouble(5e-324)->base10Exponent(), -324);
  EXPECT_FALSE(Decimal::fromDouble(std::nan("")).has_value());
  EXPECT_FALSE(Decimal::fromFloat(std::numeric_limits<float>::infinity()).has_value());
  EXPECT_EQ(Decimal::fromDouble(1.7976931348623157e308)->toDouble(), 1.7976931348623157e308);
}

TEST(Decimal, PrintedForm) {
  struct Case {
    Decimal d;
    const char* text;
  };
  // The cases bracket the switch of notation: 0.1 and 9999999.0 are written plainly, 5.0e-2 and
  // 1.0e7 with an exponent. A printed exponent can pass 64 bits: 12 × 10^kMax shows kMax + 1, and
  // reading takes one off again for the fraction digit.
  const Case cases[] = {
      {dec(150, -2), "1.5"},
      {dec(12, -1), "1.2"},
      {dec(10, -1), "1.0"},
      {dec(100, 0), "100.0"},
      {dec(-25, -2), "-0.25"},
      {dec(5, -2), "5.0e-2"},
      {dec(1, -1), "0.1"},
      {dec(1, 7), "1.0e7"},
      {dec(9999999, 0), "9999999.0"},
      {dec(1, 1025), "1.0e1025"},
      {dec(15, 1024), "1.5e1025"},
      {dec(0, 5), "0.0"},
      {dec(0, -1), "0.0"},
      {dec(-1234, -10), "-1.234e-7"},
      {dec(1, kMax), "1.0e9223372036854775807"},
      {dec(12, kMax), "1.2e9223372036854775808"},
      {dec(1, kMin), "1.0e-9223372036854775808"},
      {dec(-15, kMin), "-1.5e-9223372036854775807"},
      {Decimal(Integer::pow10(30) + Integer(1), -30), "1.000000000000000000000000000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.d.toString(), c.text) << c.text;
  // A scientific form whose exponent would not read back is written with
  // the whole coefficient instead; either form reads back to the value.
  EXPECT_EQ(dec(120, kMax).toString(), "120e9223372036854775807");
  EXPECT_EQ(Decimal::fromString(dec(120, kMax).toString()), dec(120, kMax));
  // One fraction digit leaves a stored exponent of 9223372036854775808, one past kMax. That is why
  // 120 × 10^kMax cannot be printed as 1.2 with an exponent.
  EXPECT_FALSE(Decimal::fromString("1.2e9223372036854775809").has_value());
  std::string out;
  // 11 is the precedence of a constructor argument, where a negative number needs parentheses. The
  // text is appended, hence the clear before the second call.
  platform::showsPrec(11, dec(-15, -1), out);
  EXPECT_EQ(out, "(-1.5)");
  out.clear();
  platform::showsPrec(11, dec(15, -1), out);
  EXPECT_EQ(out, "1.5");
  // The printed form reads back to an equal number.
  for (const auto& c : cases) {
    // This includes "1.0e-9223372036854775808", which taken digit by digit is 10 × 10^(kMin - 1).
    // The reader has to accept it as equal to 1 × 10^kMin.
    const auto back = Decimal::fromString(c.d.toString());
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, c.d) << c.text;
  }
}

TEST(Decimal, ArithmeticChecksTheExponent) {
  // Coefficients multiply and exponents add: 30 × 10^2, equal to 3 × 10^3.
  EXPECT_EQ(dec(15, -1) * dec(2, 3), dec(3, 3));
  EXPECT_EQ(-dec(15, -1), dec(-15, -1));
  // The exponent sum would be kMax + 1, so the product throws instead of wrapping to a tiny
  // number.
  EXPECT_THROW((void)(dec(1, kMax) * dec(1, 1)), platform::Error);
  EXPECT_THROW((void)(dec(1, kMin) * dec(1, -1)), platform::Error);
  EXPECT_EQ(dec(1200, 3).normalized()->coefficient(), Integer(12));
  EXPECT_EQ(dec(1200, 3).normalized()->base10Exponent(), 5);
  // Moving the zero out of 10 would need the exponent kMax + 1, so there is no normal form and the
  // result is empty.
  EXPECT_FALSE(dec(10, kMax).normalized().has_value());
  EXPECT_EQ(dec(0, 9).normalized()->base10Exponent(), 0);
}

}  // namespace
