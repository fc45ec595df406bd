/*
 * Checks the encoding of floats and doubles in both byte orders, first against literal bytes and
 * then by writing and reading back. Round trips start and end as integer words, so they compare
 * exact bits rather than numeric values. The reader checks also cover leftover, missing and split
 * input.
 */
#include <Data/Serialize/IEEE754.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace brickle;
using platform::Bytes;
using V = std::vector<std::uint8_t>;

TEST(IEEE754, Layouts) {
  struct Case {
    Put put;
    V want;
  } cases[] = {
      {putFloat32be(1.0f), {0x3F, 0x80, 0, 0}},
      {putFloat32le(1.0f), {0, 0, 0x80, 0x3F}},
      {putFloat64be(1.0), {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {putFloat64le(1.0), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {putFloat32be(-0.0f), {0x80, 0, 0, 0}},
      {putFloat32be(-2.5f), {0xC0, 0x20, 0, 0}},
      {putFloat64be(-2.5), {0xC0, 0x04, 0, 0, 0, 0, 0, 0}},
      {putFloat32be(std::numeric_limits<float>::infinity()), {0x7F, 0x80, 0, 0}},
      {putFloat64be(std::numeric_limits<double>::infinity()), {0x7F, 0xF0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(runPut(c.put).toVector(), c.want);
  // Unaligned little-endian write: same bytes after a one-byte prefix.
  EXPECT_EQ(runPut(putWord8(0).then(putFloat64le(1.0))).drop(1), runPut(putFloat64le(1.0)));
}

TEST(IEEE754, BitPatternsRoundTrip) {
  // These include negative zero, NaNs with payload bits and the smallest subnormal.
  const std::uint32_t w32[] = {0x80000000u, 0x7FC12345u, 0x7F812345u, 0xFFFFFFFFu, 0x00000001u};
  for (std::uint32_t w : w32) {
    float x = wordToFloat(w);
    // Comparing words matters because a NaN is unequal even to itself.
    EXPECT_EQ(floatToWord(runGet(getFloat32be(), runPut(putFloat32be(x))).right()), w);
    EXPECT_EQ(floatToWord(runGet(getFloat32le(), runPut(putFloat32le(x))).right()), w);
  }
  const std::uint64_t w64[] = {0x8000000000000000ULL, 0x7FF8000000ABCDEFULL, 0x7FF0000000000001ULL, 1ULL};
  for (std::uint64_t w : w64) {
    double x = wordToDouble(w);
    EXPECT_EQ(doubleToWord(runGet(getFloat64be(), runPut(putFloat64be(x))).right()), w);
    EXPECT_EQ(doubleToWord(runGet(getFloat64le(), runPut(putFloat64le(x))).right()), w);
  }
  // Negative zero equals zero, so only the sign bit can tell them apart.
  EXPECT_TRUE(std::signbit(runGet(getFloat32be(), Bytes{0x80, 0, 0, 0}).right()));
}

TEST(IEEE754, Readers) {
  auto r = runGetState(getFloat64le(), Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 9}, 0);
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(r.right().first, 1.0);
  EXPECT_EQ(r.right().second, (Bytes{9}));
  auto f = runGetPartial(getFloat32be(), Bytes{1, 2, 3}).feed(Bytes());
  ASSERT_TRUE(f.isFail());
  EXPECT_EQ(f.message(), "too few bytes\nFrom:\tdemandInput\n\n");
  EXPECT_EQ(f.rest(), (Bytes{1, 2, 3}));
  // The first chunk ends halfway through the float, and the second completes 0x3F800000, which is
  // 1.
  auto split = runGetPartial(getFloat32be(), Bytes{0x3F, 0x80}).feed(Bytes{0, 0});
  ASSERT_TRUE(split.isDone());
  EXPECT_EQ(split.value(), 1.0f);
}
