/*
 * Pins the exact byte forms of big integers, naturals, ratios, machine words, orderings,
 * characters and small wrapper types. Expected bytes are written as hex text and compared with
 * what encode gives, and decode has to bring the value back. Many cases also go through the
 * composed route, runPut over a put and runGet over a get, so the direct and the general codecs
 * are held to the same bytes and values. Rejected input is checked either through the text in
 * left() or, for impossible ratios, through a thrown platform::Error.
 */
#include <Data/Serialize.hpp>

#include <gtest/gtest.h>

#include "brickle_test_util.hpp"


namespace numbers_test {

using namespace brickle;
using platform::Bytes;
using platform::Integer;
using platform::Natural;

namespace {
using brickle_test::hex;
using brickle_test::kTooFew;
Integer pow2(std::uint64_t n) { return Integer::pow2(n); }
}  // namespace

TEST(BigNumbers, WriterTable) {
  struct Case {
    Integer value;
    const char* bytes;
  };
  // A value that fits a signed 32-bit word is tag 00 and four big-endian bytes. Beyond that come
  // tag 01, a sign byte (01 or FF), an eight-byte big-endian count and the magnitude, least
  // significant byte first. So -2147483649 has magnitude 0x80000001, count 4 and bytes 01 00 00
  // 80. The rows on both sides of 2^31 fix where the form changes.
  const std::vector<Case> ints = {
      {Integer(0), "00 00 00 00 00"},
      {Integer(5), "00 00 00 00 05"},
      {Integer(-1), "00 FF FF FF FF"},
      {Integer(2147483647), "00 7F FF FF FF"},
      {Integer(-2147483648LL), "00 80 00 00 00"},
      {pow2(31), "01 01 00 00 00 00 00 00 00 04 00 00 00 80"},
      {Integer(-2147483649LL), "01 FF 00 00 00 00 00 00 00 04 01 00 00 80"},
      {pow2(40), "01 01 00 00 00 00 00 00 00 06 00 00 00 00 00 01"},
      {-pow2(40), "01 FF 00 00 00 00 00 00 00 06 00 00 00 00 00 01"},
  };
  for (const Case& c : ints) {
    SCOPED_TRACE(c.value.toString());
    EXPECT_EQ(encode(c.value), hex(c.bytes));
    EXPECT_EQ(runPut(Serialize<Integer>::put(c.value)), hex(c.bytes));
    EXPECT_EQ(decode<Integer>(hex(c.bytes)).right(), c.value);
    EXPECT_EQ(runGet(Serialize<Integer>::get(), hex(c.bytes)).right(), c.value);
  }
  // Naturals have no sign byte, and their short form is tag 00 with eight big-endian bytes, so it
  // reaches 2^64 - 1. 2^64 is the first value in the long form: nine magnitude bytes, low byte
  // first, with the single 1 at the end.
  const std::vector<std::pair<Natural, const char*>> nats = {
      {Natural(0), "00 00 00 00 00 00 00 00 00"},
      {Natural::pow2(40), "00 00 00 01 00 00 00 00 00"},
      {Natural(~std::uint64_t{0}), "00 FF FF FF FF FF FF FF FF"},
      {Natural::pow2(64), "01 00 00 00 00 00 00 00 09 00 00 00 00 00 00 00 00 01"},
  };
  for (const auto& [v, bytes] : nats) {
    SCOPED_TRACE(v.toString());
    EXPECT_EQ(encode(v), hex(bytes));
    EXPECT_EQ(runPut(Serialize<Natural>::put(v)), hex(bytes));
    EXPECT_EQ(decode<Natural>(hex(bytes)).right(), v);
    EXPECT_EQ(runGet(Serialize<Natural>::get(), hex(bytes)).right(), v);
  }
}

TEST(BigNumbers, NrBits) {
  // The bit length of the value, except that zero counts as one bit. 255 needs 8 bits and 256
  // needs 9; the last two rows step over the 64-bit word boundary.
  const std::vector<std::pair<Integer, long long>> table = {
      {Integer(0), 1}, {Integer(1), 1}, {Integer(2), 2}, {Integer(3), 2}, {Integer(4), 3}, {Integer(255), 8},
      {Integer(256), 9}, {pow2(40), 41}, {pow2(64) - Integer(1), 64}, {pow2(64), 65}};
  for (const auto& [k, bits] : table) EXPECT_EQ(nrBits(k), bits) << k.toString();
}

// Readers accept more than the writer produces. After the first row, the table has a tag of 02
// taken as the long form, a sign byte of 00 taken as negative, an empty magnitude giving zero
// under either sign, and a small value in the long form.
TEST(BigNumbers, LenientReaders) {
  struct Case {
    const char* bytes;
    Integer value;
  };
  const std::vector<Case> ints = {
      {"00 FF FF FF FE", Integer(-2)},
      {"02 01 00 00 00 00 00 00 00 01 05", Integer(5)},
      {"01 00 00 00 00 00 00 00 00 01 05", Integer(-5)},
      {"01 01 00 00 00 00 00 00 00 00", Integer(0)},
      {"01 FF 00 00 00 00 00 00 00 00", Integer(0)},
      {"01 01 00 00 00 00 00 00 00 01 07", Integer(7)},
  };
  for (const Case& c : ints) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(decode<Integer>(hex(c.bytes)).right(), c.value);
    EXPECT_EQ(runGet(Serialize<Integer>::get(), hex(c.bytes)).right(), c.value);
  }
  // The magnitude is low byte first, so 05 00 is 5 + 0 * 256 and the padding byte at the high end
  // changes nothing.
  EXPECT_EQ(decode<Natural>(hex("01 00 00 00 00 00 00 00 02 05 00")).right(), Natural(5));
  // The short form needs nine bytes, the tag and eight more; only eight are given.
  EXPECT_EQ(decode<Natural>(hex("00 00 00 00 00 00 00 00")).left(), kTooFew);
  // The count promises three magnitude bytes and two follow.
  EXPECT_EQ(decode<Integer>(hex("01 01 00 00 00 00 00 00 00 03 0A 0B")).left(), kTooFew);
  // The natural reader on the integer big form of 2^40 reads a count of 2^56.
  EXPECT_EQ(decode<Natural>(encode(pow2(40))).left(), kTooFew);
  // Consumes exactly one form.
  auto st = runGetState(Serialize<Integer>::get(), hex("00 00 00 00 05 AA"), 0).right();
  // The second half of the pair is the unread input: five bytes belong to the value, so AA is left
  // over.
  EXPECT_EQ(st.second, hex("AA"));
}

TEST(BigNumbers, LargeMagnitudesRoundTrip) {
  // A 1 MB magnitude decodes in linear time; both readers agree.
  const Integer big = pow2(8 * 1000000) - Integer(12345);
  const Bytes b = encode(big);
  // Just below 2^8000000 the magnitude fills exactly 1000000 bytes. The other ten are the tag, the
  // sign and the eight-byte count.
  EXPECT_EQ(b.size(), 10u + 1000000u);
  EXPECT_EQ(decode<Integer>(b).right(), big);
  EXPECT_EQ(runGet(Serialize<Integer>::get(), b).right(), big);
  EXPECT_EQ(decode<Integer>(encode(-big)).right(), -big);
  const Bytes split = b;
  // The first piece holds the ten header bytes and 499990 bytes of magnitude, so the read is
  // suspended inside the magnitude and has to carry on from there when fed.
  Result<Integer> r = runGetPartial(Serialize<Integer>::get(), split.take(500000));
  ASSERT_TRUE(r.isPartial());
  r = r.feed(split.drop(500000));
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value(), big);
}

TEST(Ratios, FormsAndCraftedInput) {
  using R = Ratio<long long>;
  // A ratio is its numerator followed by its denominator, with nothing in between.
  const Bytes oneHalf = encode(1LL) + encode(2LL);
  EXPECT_EQ(encode(R(1, 2)), oneHalf);
  // Pairs are brought to lowest terms while being read, so 2 over 4 compares equal to 1 over 2.
  EXPECT_EQ(decode<R>(encode(2LL) + encode(4LL)).right(), R(1, 2));
  // The sign is moved to the numerator: 1 over -2 becomes -1 over 2.
  const R minusHalf = decode<R>(encode(1LL) + encode(-2LL)).right();
  EXPECT_EQ(minusHalf.numerator(), -1);
  EXPECT_EQ(minusHalf.denominator(), 2);
  // A zero denominator and the least value over -1 raise errors, never trap.
  EXPECT_THROW(decode<R>(encode(1LL) + encode(0LL)), platform::Error);
  // The least long long, -2^63, has no positive counterpart, so making the denominator -1 positive
  // would overflow the numerator. Over itself it reduces to 1, and over 2 to -2^62, which both
  // fit.
  const long long least = std::numeric_limits<long long>::min();
  EXPECT_THROW(decode<R>(encode(least) + encode(-1LL)), platform::Error);
  EXPECT_EQ(decode<R>(encode(least) + encode(least)).right(), R(1, 1));
  EXPECT_EQ(decode<R>(encode(least) + encode(2LL)).right(), R(least / 2, 1));
  // A list of ratios raises while the list is read.
  EXPECT_THROW(decode<std::vector<R>>(encode(std::vector<long long>{1, 2, 3, 0})), platform::Error);
  // 6 over -4 is divided by 2 and the sign is moved up, giving -3 over 2.
  EXPECT_EQ(decode<platform::Rational>(encode(Integer(6)) + encode(Integer(-4))).right(),
            platform::Rational(Integer(-3), Integer(2)));
  EXPECT_THROW(decode<platform::Rational>(encode(Integer(1)) + encode(Integer(0))), platform::Error);
}

TEST(Scalars, MachineWordsAndOrderings) {
  // Machine words are eight big-endian bytes in two's complement, which is why -1 and the largest
  // unsigned value share one form.
  EXPECT_EQ(encode(1LL), hex("00 00 00 00 00 00 00 01"));
  EXPECT_EQ(encode(-1LL), hex("FF FF FF FF FF FF FF FF"));
  EXPECT_EQ(encode(~0ULL), hex("FF FF FF FF FF FF FF FF"));
  EXPECT_EQ(decode<long long>(hex("FF FF FF FF FF FF FF FE")).right(), -2);
  EXPECT_EQ(encode(std::strong_ordering::less), hex("00"));
  EXPECT_EQ(encode(std::strong_ordering::equal), hex("01"));
  EXPECT_EQ(encode(std::strong_ordering::greater), hex("02"));
  EXPECT_EQ(decode<std::strong_ordering>(hex("02")).right(), std::strong_ordering::greater);
  EXPECT_EQ(decode<std::strong_ordering>(hex("03")).left(), "Failed reading: Invalid Ordering encoding 3\nEmpty call stack\n");
  // The rejected byte is reported as an unsigned decimal, so 80 appears as 128.
  EXPECT_EQ(decode<std::strong_ordering>(hex("80")).left(),
            "Failed reading: Invalid Ordering encoding 128\nEmpty call stack\n");
  // The direct and general character readers agree on lenient forms.
  for (const char* form : {"C0 80", "E0 80 80", "F0 80 80 80", "C3 28", "80 80", "ED A0 80", "F4 90 80 80"}) {
    const Bytes b = hex(form);
    // Success or failure is compared first, and the values only when there is one, since some of
    // these forms end in a left.
    EXPECT_EQ(decode<char32_t>(b).isRight(), runGet(Serialize<char32_t>::get(), b).isRight()) << form;
    if (decode<char32_t>(b).isRight()) {
      EXPECT_EQ(decode<char32_t>(b).right(), runGet(Serialize<char32_t>::get(), b).right()) << form;
    }
  }
  EXPECT_EQ(decode<char32_t>(hex("F4 90 80 80")).left(), "Failed reading: bad argument: 1114112\nEmpty call stack\n");
}

// Sum, Product, Dual, All and Any take the form of the value inside and add no byte. First and
// Last take the form of an optional instead: 01 and the value, or 00 alone when empty.
TEST(Scalars, Wrappers) {
  EXPECT_EQ(encode(Sum<std::uint8_t>{7}), hex("07"));
  EXPECT_EQ(encode(Product<std::uint8_t>{7}), hex("07"));
  EXPECT_EQ(encode(Dual<std::uint8_t>{7}), hex("07"));
  EXPECT_EQ(decode<Sum<std::uint8_t>>(hex("07")).right(), Sum<std::uint8_t>{7});
  EXPECT_EQ(encode(All{true}), hex("01"));
  EXPECT_EQ(decode<Any>(hex("00")).right(), Any{false});
  // The message is the plain bool reader's, as the wrapper adds nothing of its own.
  EXPECT_EQ(decode<All>(hex("02")).left(), "Failed reading: Invalid Bool encoding 2\nEmpty call stack\n");
  EXPECT_EQ(runGet(Serialize<Any>::get(), hex("FF")).left(), "Failed reading: Invalid Bool encoding 255\nEmpty call stack\n");
  EXPECT_EQ(encode(First<std::uint8_t>{7}), hex("01 07"));
  EXPECT_EQ(decode<Last<std::uint8_t>>(encode(std::optional<std::uint8_t>(7))).right(), Last<std::uint8_t>{7});
  EXPECT_EQ(runGet(Serialize<First<std::uint8_t>>::get(), hex("00")).right(), First<std::uint8_t>{});
}

}  // namespace numbers_test
