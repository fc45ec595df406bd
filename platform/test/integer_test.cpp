/*
 * Checks Integer and Natural against results worked out by hand and, for floating conversion,
 * against the standard library. The thread through the Integer tests is the pair of forms a value
 * can take, inline for what fits a signed 64-bit word and big for the rest. Cases sit at
 * INT64_MIN, INT64_MAX and 2^64, and several compute out of the small form and back, then ask
 * isSmall() or the hash whether the result is still canonical. The tests share only constants and
 * a parsing helper, so their order does not matter.
 */
#include <platform/numeric/integer.hpp>
#include <platform/numeric/natural.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using platform::Integer;
using platform::Natural;

namespace {

// The optional is dereferenced unchecked, so s must be text that fromString accepts; malformed
// text would be undefined behaviour here, not a failed expectation.
Integer big(const char* s) { return *Integer::fromString(s); }

constexpr std::int64_t kMinInt64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

TEST(Integer, ConstructsFromEveryWidthAndKeepsSmallValuesInline) {
  EXPECT_EQ(Integer(std::int8_t{-128}).toString(), "-128");
  EXPECT_EQ(Integer(std::uint8_t{255}).toString(), "255");
  EXPECT_EQ(Integer(std::int16_t{-32768}).toString(), "-32768");
  EXPECT_EQ(Integer(std::uint32_t{4294967295U}).toString(), "4294967295");
  EXPECT_EQ(Integer(kMinInt64).toString(), "-9223372036854775808");
  EXPECT_TRUE(Integer(kMinInt64).isSmall());
  // 2^64 - 1 fits an unsigned word but not a signed one, so it has to go big, while 2^63 - 1 from
  // an unsigned type stays inline: the value decides, not the source type.
  EXPECT_EQ(Integer(std::numeric_limits<unsigned long long>::max()).toString(), "18446744073709551615");
  EXPECT_FALSE(Integer(std::numeric_limits<std::uint64_t>::max()).isSmall());
  EXPECT_TRUE(Integer(std::uint64_t{kMaxInt64}).isSmall());
}

TEST(Integer, ParsesText) {
  EXPECT_EQ(Integer::fromString("0"), Integer(0));
  EXPECT_EQ(Integer::fromString("-0"), Integer(0));
  EXPECT_EQ(Integer::fromString("+17"), Integer(17));
  EXPECT_EQ(Integer::fromString("9223372036854775807"), Integer(kMaxInt64));
  EXPECT_EQ(Integer::fromString("-9223372036854775808"), Integer(kMinInt64));
  // Nineteen digits, as many as INT64_MAX has, yet larger than it, so a digit count alone cannot
  // tell which form the text needs.
  EXPECT_EQ(Integer::fromString("9999999999999999999")->toString(), "9999999999999999999");
  const std::string forty(40, '7');
  EXPECT_EQ(Integer::fromString(forty)->toString(), forty);
  EXPECT_EQ(Integer::fromString("-" + forty)->toString(), "-" + forty);
  for (const char* bad : {"", "-", "+", "1 2", " 1", "1a", "--1", "0x10", "1.0"}) {
    EXPECT_FALSE(Integer::fromString(bad).has_value()) << bad;
  }
  // A huge value that shrinks back is held inline again.
  EXPECT_TRUE(Integer::fromString("00000000000000000000000042")->isSmall());
}

TEST(Integer, ArithmeticCrossesThe64BitBoundaryBothWays) {
  const Integer max(kMaxInt64), min(kMinInt64);
  EXPECT_EQ((max + Integer(1)).toString(), "9223372036854775808");
  EXPECT_EQ((min - Integer(1)).toString(), "-9223372036854775809");
  EXPECT_EQ((max + Integer(1) - Integer(1)), max);
  EXPECT_TRUE((max + Integer(1) - Integer(1)).isSmall());
  EXPECT_EQ((-min).toString(), "9223372036854775808");
  EXPECT_EQ(-(-min), min);
  EXPECT_EQ((max * max).toString(), "85070591730234615847396907784232501249");
  EXPECT_EQ((min * min).toString(), "85070591730234615865843651857942052864");
  EXPECT_EQ((max * max) / max, max);
  const Integer p = pow(Integer(3), 100);
  EXPECT_EQ(p.toString(), "515377520732011331036461129765621272702107522001");
  EXPECT_EQ((p - p), Integer(0));
  EXPECT_TRUE((p - p).isSmall());
  EXPECT_EQ(pow(Integer(-2), 63), min);
  EXPECT_EQ(pow(Integer(2), 64).toString(), "18446744073709551616");
  EXPECT_EQ(pow(Integer(-1), 1001), Integer(-1));
  EXPECT_EQ(Integer::pow10(20).toString(), "100000000000000000000");
}

TEST(Integer, DivisionTruncatesOrFloors) {
  struct Case {
    long long a, b, quot, rem, div, mod;
  };
  // Columns follow Case: quotRem truncates toward zero and its remainder takes the dividend's
  // sign, divMod floors and its mod takes the divisor's sign. For -7 and 2, truncation gives -3
  // and -1 (-3*2 - 1 = -7), flooring gives -4 and 1 (-4*2 + 1 = -7).
  const Case cases[] = {
      {7, 2, 3, 1, 3, 1},     {-7, 2, -3, -1, -4, 1},  {7, -2, -3, 1, -4, -1},
      {-7, -2, 3, -1, 3, -1}, {6, 3, 2, 0, 2, 0},      {-6, 3, -2, 0, -2, 0},
      {0, -5, 0, 0, 0, 0},    {kMinInt64, 1, kMinInt64, 0, kMinInt64, 0},
  };
  for (const auto& c : cases) {
    // Small and big paths must agree: repeat with both scaled by 2^70.
    for (int scale : {0, 70}) {
      // Scaling both operands leaves the quotient alone and scales the remainder with them:
      // -7*2^70 over 2*2^70 still gives -3, with -1*2^70 left over.
      const Integer a = Integer(c.a) << scale, b = Integer(c.b) << scale;
      auto [q, r] = quotRem(a, b);
      auto [d, m] = divMod(a, b);
      EXPECT_EQ(q, Integer(c.quot)) << c.a << "/" << c.b << " scale " << scale;
      EXPECT_EQ(r, Integer(c.rem) << scale);
      EXPECT_EQ(d, Integer(c.div));
      EXPECT_EQ(m, Integer(c.mod) << scale);
    }
  }
  // The one int64 division by a nonzero number whose quotient, 2^63, does not fit int64; the
  // built-in operator would overflow here, so the result must move to the big form.
  auto [q, r] = quotRem(Integer(kMinInt64), Integer(-1));
  EXPECT_EQ(q.toString(), "9223372036854775808");
  EXPECT_EQ(r, Integer(0));
  EXPECT_EQ(div(Integer(kMinInt64), Integer(-1)).toString(), "9223372036854775808");
}

TEST(Integer, TrapsAreErrors) {
  EXPECT_THROW(Integer(1) / Integer(0), platform::Error);
  EXPECT_THROW(divMod(big("123456789012345678901234567890"), Integer(0)), platform::Error);
  // EXPECT_THROW sees only the type, so the message is checked by hand; FAIL() is reached only
  // when mod returns normally.
  try {
    (void)mod(Integer(5), Integer(0));
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "divide by zero");
  }
  // The result would need more than 2^40 bits, 128 GiB, so an Error is expected rather than an
  // attempt to compute it.
  EXPECT_THROW((void)pow(Integer(2), std::uint64_t{1} << 40), platform::Error);
  EXPECT_THROW((void)(Integer(1) << (std::uint64_t{1} << 40)), platform::Error);
  EXPECT_THROW((void)(Integer(1) << -1), platform::Error);
  // Digit runs: the bit limit is decided from the count of significant
  // digits before any conversion work.
  EXPECT_NO_THROW(Integer::checkDigitCount(Integer::maxDecimalDigits));
  EXPECT_THROW(Integer::checkDigitCount(Integer::maxDecimalDigits + 1), platform::Error);
  EXPECT_THROW(Integer::checkDigitCount(std::uint64_t{1} << 31), platform::Error);
  // Trivial bases never overflow.
  EXPECT_EQ(pow(Integer(1), std::uint64_t{1} << 62), Integer(1));
  EXPECT_EQ(pow(Integer(0), std::uint64_t{1} << 62), Integer(0));
}

TEST(Integer, ComparesAcrossRepresentations) {
  const std::vector<Integer> ascending = {
      -pow(Integer(2), 100), Integer(kMinInt64) - Integer(1), Integer(kMinInt64), Integer(-1), Integer(0),
      Integer(1),            Integer(kMaxInt64),              Integer(kMaxInt64) + Integer(1), pow(Integer(2), 100)};
  // Every pair is tried in both orders, each value with itself included, so < must be strict and
  // == must hold on the diagonal only. Neighbours such as -2^63 - 1 and -2^63 put a big value next
  // to a small one.
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
  }
}

TEST(Integer, BitsAndShifts) {
  EXPECT_EQ(Integer(0).bitLength(), 0U);
  EXPECT_EQ(Integer(1).bitLength(), 1U);
  EXPECT_EQ(Integer(255).bitLength(), 8U);
  EXPECT_EQ(Integer(256).bitLength(), 9U);
  // The length is that of the magnitude: 2^63 takes 64 bits, though the value itself fits a signed
  // 64-bit word.
  EXPECT_EQ(Integer(kMinInt64).bitLength(), 64U);
  EXPECT_EQ(pow(Integer(2), 64).bitLength(), 65U);
  EXPECT_EQ((Integer(1) << 40), Integer(1099511627776LL));
  EXPECT_EQ((Integer(-1) << 63), Integer(kMinInt64));
  EXPECT_EQ((Integer(1) << 63).toString(), "9223372036854775808");
  EXPECT_EQ((Integer(-5) >> 1), Integer(-3));  // floor
  // Shifting out all the bits leaves the sign: floor(-5 / 2^100) is -1, while the same shift of 5
  // gives 0.
  EXPECT_EQ((Integer(-5) >> 100), Integer(-1));
  EXPECT_EQ((Integer(5) >> 100), Integer(0));
  EXPECT_EQ(((Integer(-5) << 100) >> 100), Integer(-5));
  const Integer b = (Integer(1) << 80) + Integer(0xF0);
  EXPECT_EQ((b & Integer(0xFF)), Integer(0xF0));
  // Negative numbers behave as two's complement with endless leading ones, so -1 is a mask that
  // keeps every bit of b, even bit 80.
  EXPECT_EQ((Integer(-1) & b), b);
  EXPECT_EQ((b | Integer(0x0F)), (Integer(1) << 80) + Integer(0xFF));
  EXPECT_EQ((b ^ b), Integer(0));
  EXPECT_EQ(~Integer(0), Integer(-1));
  EXPECT_EQ(~b, -b - Integer(1));
  // Only the low byte counts: 2^80 adds nothing to it, and -0xF0 modulo 256 is 256 - 240 = 16,
  // which is 0x10.
  EXPECT_EQ((-b).wrapTo<std::uint8_t>(), std::uint8_t{0x10});
  EXPECT_EQ((Integer(kMaxInt64) + Integer(1)).wrapTo<std::int64_t>(), kMinInt64);
  EXPECT_TRUE(Integer(-1).testBit(1000));
  EXPECT_TRUE(b.testBit(80));
  EXPECT_FALSE(b.testBit(79));
}

TEST(Integer, BoundedConversions) {
  EXPECT_EQ(Integer(255).to<std::uint8_t>(), std::uint8_t{255});
  EXPECT_FALSE(Integer(256).to<std::uint8_t>().has_value());
  EXPECT_FALSE(Integer(-1).to<std::uint64_t>().has_value());
  EXPECT_EQ(Integer(-128).to<std::int8_t>(), std::int8_t{-128});
  EXPECT_FALSE(Integer(-129).to<std::int8_t>().has_value());
  const Integer u64max = pow(Integer(2), 64) - Integer(1);
  EXPECT_EQ(u64max.to<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_FALSE((u64max + Integer(1)).to<std::uint64_t>().has_value());
  EXPECT_FALSE(u64max.to<std::int64_t>().has_value());
  EXPECT_FALSE((-u64max).to<std::uint64_t>().has_value());
}

TEST(Integer, ToFloatingRoundsToNearestEven) {
  // From 2^53 on, doubles are 2 apart, so 2^53 + 1 and 2^53 + 3 each lie exactly halfway between
  // two of them.
  const Integer two53 = Integer(1) << 53;
  EXPECT_EQ((two53 + Integer(1)).toDouble(), 9007199254740992.0);  // tie to even (down)
  EXPECT_EQ((two53 + Integer(3)).toDouble(), 9007199254740996.0);  // tie to even (up)
  // Beyond 64 bits: 2^80 + 2^27 is a tie between 2^80 and 2^80 + 2^28.
  const Integer two80 = Integer(1) << 80;
  EXPECT_EQ((two80 + (Integer(1) << 27)).toDouble(), std::ldexp(1.0, 80));
  // One more unit, 80 places below the top bit, breaks the tie upward; a conversion that dropped
  // the low bits would still round to 2^80.
  EXPECT_EQ((two80 + (Integer(1) << 27) + Integer(1)).toDouble(), std::ldexp(1.0, 80) + std::ldexp(1.0, 28));
  // 3*2^27 is halfway between 2^28 and 2^29 above 2^80; the even neighbour is the one with 2^29,
  // and the sign must not change that choice.
  EXPECT_EQ((-(two80 + (Integer(3) << 27))).toDouble(), -(std::ldexp(1.0, 80) + std::ldexp(1.0, 29)));
  EXPECT_EQ(pow(Integer(10), 400).toDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ((-pow(Integer(10), 400)).toDouble(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(pow(Integer(10), 39).toFloat(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(pow(Integer(10), 38).toFloat(), 1e38f);
  // Just below 2^1024, rounding up overflows.
  const Integer nearMax = (Integer(1) << 1024) - (Integer(1) << 970);
  // The largest double is 2^1024 - 2^971 and the next step would be 2^1024, so nearMax is the
  // exact midpoint; the tie goes to the even side, which is out of range.
  EXPECT_EQ(nearMax.toDouble(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(((Integer(1) << 1024) - (Integer(1) << 971)).toDouble(), std::numeric_limits<double>::max());
  // Random agreement with the exact decimal conversion of the standard library.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200; ++i) {
    Integer x = Integer(rng()) << (rng() % 200);
    x = x + Integer(rng());
    EXPECT_EQ(x.toDouble(), std::stod(x.toString())) << x;
    // Below 2^127 the value is in float range; past that range stof throws out_of_range instead of
    // returning infinity.
    if (x.bitLength() < 128) {
      EXPECT_EQ(x.toFloat(), std::stof(x.toString())) << x;
    }
  }
}

TEST(Integer, TruncatesDoubles) {
  EXPECT_EQ(Integer::truncateDouble(-2.7), Integer(-2));
  EXPECT_EQ(Integer::truncateDouble(0.9), Integer(0));
  EXPECT_EQ(Integer::truncateDouble(-9223372036854775808.0), Integer(kMinInt64));
  // 2^63 is exact as a double and one past INT64_MAX, so it cannot pass through an int64 cast.
  EXPECT_EQ(Integer::truncateDouble(9223372036854775808.0)->toString(), "9223372036854775808");
  EXPECT_EQ(Integer::truncateDouble(1e300)->toDouble(), 1e300);
  EXPECT_EQ(Integer::truncateDouble(-1e300)->toDouble(), -1e300);
  EXPECT_FALSE(Integer::truncateDouble(std::nan("")).has_value());
  EXPECT_FALSE(Integer::truncateDouble(std::numeric_limits<double>::infinity()).has_value());
}

TEST(Integer, GcdLcm) {
  EXPECT_EQ(gcd(Integer(0), Integer(0)), Integer(0));
  EXPECT_EQ(gcd(Integer(-12), Integer(18)), Integer(6));
  EXPECT_EQ(gcd(Integer(kMinInt64), Integer(kMinInt64)).toString(), "9223372036854775808");
  EXPECT_EQ(gcd(pow(Integer(6), 50), pow(Integer(4), 40)), pow(Integer(2), 50));
  EXPECT_EQ(lcm(Integer(-4), Integer(6)), Integer(12));
  EXPECT_EQ(lcm(Integer(0), Integer(6)), Integer(0));
}

TEST(Integer, CopiesMovesAndSelfAssignment) {
  Integer a = pow(Integer(7), 40);
  Integer b = a;
  EXPECT_EQ(a, b);
  Integer c = std::move(a);
  EXPECT_EQ(c, b);
  EXPECT_EQ(a, Integer(0));  // NOLINT: moved-from is zero
  // Assigning through a reference to the same object must keep the value: releasing the target's
  // storage before reading the source would lose it. 7^40 is beyond 64 bits, so this is the big
  // form.
  Integer& alias = c;
  c = alias;
  EXPECT_EQ(c, b);
  c = std::move(alias);
  EXPECT_EQ(c, b);
  b = Integer(3);
  EXPECT_EQ(b, Integer(3));
  b = c;
  EXPECT_EQ(b, c);
  std::vector<Integer> v;
  for (int i = 0; i < 100; ++i) v.push_back(pow(Integer(3), static_cast<std::uint64_t>(i)));
  EXPECT_EQ(v[99], pow(Integer(3), 99));
}

// Every assignment between the two forms (small: a 64-bit value with a null
// limb pointer; big: an mpz_t), at the edges where one becomes the other:
// the result holds the value, in the canonical form, and the source keeps
// its value (copies) or becomes 0 (moves). Hashes agree with the value.
TEST(Integer, AssignsBetweenTheFormsAtTheirEdges) {
  const std::vector<Integer> values = {
      Integer(0),           Integer(-1),          Integer(kMinInt64),  Integer(kMaxInt64),
      Integer(kMinInt64) - Integer(1), Integer(kMaxInt64) + Integer(1), -(Integer(kMinInt64) + Integer(0)),
      pow(Integer(2), 64),  -pow(Integer(2), 64), big("123456789012345678901234567890")};
  const auto expectCanonical = [](const Integer& x) {
    // Small exactly when the value fits 64 signed bits.
    EXPECT_EQ(x.isSmall(), x.to<std::int64_t>().has_value()) << x;
  };
  for (const Integer& from : values) {
    for (const Integer& to : values) {
      // The target starts out holding another value, so over all hundred pairs an assignment
      // replaces small by small, small by big, big by small and big by big.
      Integer copied = to;
      copied = from;
      EXPECT_EQ(copied, from);
      expectCanonical(copied);
      EXPECT_EQ(platform::hash(copied), platform::hash(from));
      Integer source = from;
      Integer moved = to;
      moved = std::move(source);
      EXPECT_EQ(moved, from);
      expectCanonical(moved);
      EXPECT_EQ(source, Integer(0));  // NOLINT: moved-from is zero
      EXPECT_TRUE(source.isSmall());
      source = to;  // a moved-from value takes either form again
      EXPECT_EQ(source, to);
      Integer built(std::move(moved));
      EXPECT_EQ(built, from);
      EXPECT_EQ(moved, Integer(0));  // NOLINT
    }
    expectCanonical(from);
    // Negation and the round trip through text keep the canonical form.
    expectCanonical(-from);
    EXPECT_EQ(-(-from), from);
    const Integer read = *Integer::fromString(from.toString());
    EXPECT_EQ(read, from);
    EXPECT_EQ(read.isSmall(), from.isSmall());
    EXPECT_EQ(platform::hash(read), platform::hash(from));
  }
  // -INT64_MIN leaves the small form; one less than it comes back.
  EXPECT_FALSE((-Integer(kMinInt64)).isSmall());
  EXPECT_TRUE((-Integer(kMinInt64) - Integer(1)).isSmall());
  EXPECT_EQ(platform::hash(-Integer(kMinInt64) - Integer(1)), platform::hash(Integer(kMaxInt64)));
  static_assert(sizeof(Integer) == 16);
}

TEST(Integer, HashAgreesWithEquality) {
  EXPECT_EQ(platform::hash(Integer(5)), platform::hash(5LL));
  const Integer x = pow(Integer(2), 100) - Integer(7);
  // Reaches 2^100 - 7 by another route, as (2^101 - 14) / 2, so that equal values with different
  // histories must hash alike.
  const Integer y = (pow(Integer(2), 101) - Integer(14)) / Integer(2);
  EXPECT_EQ(x, y);
  EXPECT_EQ(platform::hash(x), platform::hash(y));
  EXPECT_NE(platform::hash(x), platform::hash(-x));
  EXPECT_EQ(platform::hash(Integer(kMaxInt64) + Integer(1) - Integer(1)), platform::hash(Integer(kMaxInt64)));
}

TEST(Integer, Show) {
  EXPECT_EQ(platform::show(Integer(-5)), "-5");
  std::string out;
  // At precedence 11, that of a function argument, a negative number is put in parentheses and a
  // non-negative one is not.
  platform::showsPrec(11, Integer(-5), out);
  EXPECT_EQ(out, "(-5)");
  out.clear();
  platform::showsPrec(11, pow(Integer(10), 20), out);
  EXPECT_EQ(out, "100000000000000000000");
  EXPECT_EQ(Integer(255).toString(16), "ff");
  EXPECT_EQ((-pow(Integer(2), 70)).toString(16), "-400000000000000000");
}

TEST(Natural, SubtractionBelowZeroIsAnError) {
  const Natural a(3), b(5);
  EXPECT_EQ(b - a, Natural(2));
  try {
    (void)(a - b);
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "arithmetic underflow");
  }
  // checkedSub reports the same underflow as an empty optional; fromInteger and fromString also
  // return empty for a negative, while the constructors throw.
  EXPECT_FALSE(checkedSub(a, b).has_value());
  EXPECT_THROW(Natural(-1), platform::Error);
  EXPECT_THROW(Natural(Integer(-1)), platform::Error);
  EXPECT_FALSE(Natural::fromInteger(Integer(-1)).has_value());
  EXPECT_FALSE(Natural::fromString("-1").has_value());
  EXPECT_EQ(Natural::fromString("18446744073709551616"), Natural::pow2(64));
}

TEST(Natural, ArithmeticAndBits) {
  // In this test the name hides the helper function big above.
  const Natural big = Natural::pow2(64);
  EXPECT_EQ(big.toString(), "18446744073709551616");
  EXPECT_FALSE(big.to<std::uint64_t>().has_value());
  EXPECT_EQ((big - Natural(1)).to<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(big.bitLength(), 65U);
  EXPECT_EQ((big >> 8).wrapTo<std::uint8_t>(), 0);
  EXPECT_EQ(((big | Natural(5)) & Natural(0xFF)), Natural(5));
  auto [q, r] = quotRem(big + Natural(7), Natural(256));
  EXPECT_EQ(q, Natural::pow2(56));
  EXPECT_EQ(r, Natural(7));
  EXPECT_EQ(pow(Natural(10), 3), Natural(1000));
  EXPECT_TRUE(Natural(4) < big);
  EXPECT_EQ(platform::hash(Natural(9)), platform::hash(Integer(9)));
  EXPECT_EQ(platform::show(Natural(9)), "9");
  EXPECT_THROW(Natural(1) / Natural(0), platform::Error);
}

}  // namespace
