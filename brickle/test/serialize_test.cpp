/*
 * Checks the public entry points with a handwritten codec for Point, then the exact forms of byte
 * strings, scalars and characters. encode and encodeLazy must agree on the bytes, and decode,
 * decodeLazy and runGet must read them back, including when input is cut into chunks or fed in
 * pieces. Failures are compared as complete message texts, so a change of wording in the library
 * shows up here.
 */
#include <Data/Serialize.hpp>

#include <gtest/gtest.h>

namespace {
struct Point {
  std::int32_t x, y;
  friend bool operator==(const Point&, const Point&) = default;
};
}  // namespace

// An explicit specialization has to be declared before the first use that would instantiate it, so
// it stands ahead of the tests.
template <>
struct brickle::Serialize<Point> {
  static Put put(const Point& p) { return putInt32be(p.x).then(putInt32be(p.y)); }
  static Get<Point> get() {
    // combine runs the left reader first, so x and y are read in the order in which put writes
    // them. Swapping either side alone would exchange the coordinates.
    return getInt32be().combine(getInt32be(), [](std::int32_t x, std::int32_t y) { return Point{x, y}; });
  }
};

using namespace brickle;
using platform::Bytes;

TEST(Serialize, EntryPoints) {
  const Point p{1, -2};
  const Bytes b = encode(p);
  EXPECT_EQ(b, (Bytes{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(encodeLazy(p).toStrict(), b);
  EXPECT_EQ(decode<Point>(b + Bytes{9}).right(), p);  // trailing input ignored
  // The cut after three bytes falls inside x, so one integer has to be gathered from two chunks.
  auto split = platform::LazyBytes::fromChunks({b.take(3), b.drop(3)});
  EXPECT_EQ(decodeLazy<Point>(split).right(), p);
  EXPECT_EQ(decode<Point>(Bytes()).left(), "too few bytes\nFrom:\tdemandInput\n\n");
  // expect reads a value with the type's own codec and succeeds only if it equals the one given; a
  // different value fails as mzero.
  EXPECT_EQ(runGet(expect(p), b).right(), p);
  EXPECT_EQ(runGet(expect(Point{1, 2}), b).left(), "Failed reading: mzero\nEmpty call stack\n");
  // A mismatch inside a choice starts the next branch before the value.
  EXPECT_EQ(runGet(expect(Point{1, 2}) | Get<Point>(Serialize<Point>::get()), b).right(), p);
}

// The short kind's frame is the byte string's: length, then the bytes.
TEST(Serialize, ShortByteStringFrame) {
  const Bytes abc{0x61, 0x62, 0x63};
  const Bytes framed = runPut(putInt64be(3).then(putShortByteString(abc)));
  EXPECT_EQ(framed, encode(abc));
  // The length read first decides how many bytes the second reader takes, which is why this needs
  // bind and not combine.
  const Get<Bytes> shortGet = getInt64be().bind([](std::int64_t n) { return getShortByteString(n); });
  EXPECT_EQ(runGet(shortGet, encode(abc)).right(), abc);
  EXPECT_EQ(decode<Bytes>(framed).right(), abc);
  // Ten bytes are the whole eight-byte length and two of the three bytes it announces.
  EXPECT_EQ(runGet(shortGet, framed.take(10)).left(), "too few bytes\nFrom:\tdemandInput\n\n");
}

TEST(Serialize, Scalars) {
  EXPECT_TRUE(encode(Unit{}).empty());
  // Unit takes no bytes, so even empty input decodes.
  EXPECT_TRUE(decode<Unit>(Bytes()).isRight());
  EXPECT_EQ(encode(true), (Bytes{1}));
  EXPECT_EQ(encode(false), (Bytes{0}));
  EXPECT_EQ(decode<bool>(Bytes{1}).right(), true);
  // Only 0 and 1 are bools; other bytes are refused, not taken as true.
  EXPECT_EQ(decode<bool>(Bytes{2}).left(), "Failed reading: Invalid Bool encoding 2\nEmpty call stack\n");
  EXPECT_EQ(decode<bool>(Bytes{0xFF}).left(), "Failed reading: Invalid Bool encoding 255\nEmpty call stack\n");
  EXPECT_EQ(encode(std::uint16_t{0x0102}), (Bytes{1, 2}));
  EXPECT_EQ(encode(std::int16_t{-2}), (Bytes{0xFF, 0xFE}));
  EXPECT_EQ(encode(std::int8_t{-1}), (Bytes{0xFF}));
  EXPECT_EQ(encode(std::int64_t{1}), (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(encode(~std::uint64_t{0}), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(decode<std::uint32_t>(Bytes{1, 2, 3}).left(), "too few bytes\nFrom:\tdemandInput\n\n");
  // Floating values are their IEEE 754 bits in big-endian order: 1.0f is 0x3F800000.
  EXPECT_EQ(encode(1.0f), (Bytes{0x3F, 0x80, 0, 0}));
  EXPECT_EQ(encode(1.0), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
}

TEST(Serialize, Characters) {
  // The cases sit on both sides of each change in length: 7F and 80, 7FF and 800, FFFF and 10000.
  // The surrogate D800 is written as an ordinary three-byte form.
  struct Case {
    char32_t c;
    Bytes form;
  } cases[] = {
      {0x0, {0}}, {0x41, {0x41}}, {0x7F, {0x7F}}, {0x80, {0xC2, 0x80}}, {0xE9, {0xC3, 0xA9}},
      {0x7FF, {0xDF, 0xBF}}, {0x800, {0xE0, 0xA0, 0x80}}, {0x20AC, {0xE2, 0x82, 0xAC}},
      {0xD800, {0xED, 0xA0, 0x80}}, {0xFFFF, {0xEF, 0xBF, 0xBF}}, {0x10000, {0xF0, 0x90, 0x80, 0x80}},
      {0x1F600, {0xF0, 0x9F, 0x98, 0x80}}, {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode(c.c), c.form);
    // The extra byte 9 must be left unread, which shows that the reader stops at the end of its
    // own form.
    auto back = runGetState(Serialize<char32_t>::get(), c.form + Bytes{9}, 0);
    ASSERT_TRUE(back.isRight());
    EXPECT_EQ(back.right().first, c.c);
    EXPECT_EQ(back.right().second, (Bytes{9}));
  }
  // One past the last code point, 0x10FFFF, is an error when writing.
  EXPECT_THROW(encode(char32_t{0x110000}), platform::Error);
  // Overlong forms, stray continuation bytes and surrogates are read by plain bit arithmetic. C3
  // 28 gives 3 * 64 + 0x28 = 0xE8, although 28 is no continuation byte. 80 80 is read as a
  // two-byte form in which the first byte adds 0x40 * 64 = 0x1000.
  struct Lenient {
    Bytes form;
    char32_t c;
  } lenient[] = {{{0xC0, 0x80}, 0}, {{0xE0, 0x80, 0x80}, 0}, {{0xF0, 0x80, 0x80, 0x80}, 0},
                 {{0xC3, 0x28}, 0xE8}, {{0x80, 0x80}, 0x1000}, {{0xED, 0xA0, 0x80}, 0xD800}};
  for (const auto& l : lenient) EXPECT_EQ(decode<char32_t>(l.form).right(), l.c);
  // The lead gives 4 * 2^18 = 1048576 and the second byte 16 * 2^12 = 65536, together 1114112, one
  // past the limit.
  EXPECT_EQ(decode<char32_t>(Bytes{0xF4, 0x90, 0x80, 0x80}).left(),
            "Failed reading: bad argument: 1114112\nEmpty call stack\n");
  // With the data bits all set, the four bytes make 22 ones, 2^22 - 1 = 4194303.
  EXPECT_EQ(decode<char32_t>(Bytes{0xFF, 0xFF, 0xFF, 0xFF}).left(),
            "Failed reading: bad argument: 4194303\nEmpty call stack\n");
  EXPECT_EQ(decode<char32_t>(Bytes{0xC3}).left(), "too few bytes\nFrom:\tdemandInput\n\n");
  // The lead byte E2 calls for two more, so the read is suspended until they are fed.
  auto r = runGetPartial(Serialize<char32_t>::get(), Bytes{0xE2}).feed(Bytes{0x82, 0xAC});
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value(), char32_t{0x20AC});
}
