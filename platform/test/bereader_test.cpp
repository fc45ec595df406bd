/*
 * Checks the big-endian byte writer and reader against each other and against bytes worked out by
 * hand. A fixed sample with one value of each width is written, compared byte for byte, and read
 * back from one piece and from many splits, so that values straddling a chunk boundary are
 * covered. Other tests feed the reader from sources that count their draws, which shows how lazily
 * it pulls input. The rest pin the failure rules: a shortage consumes nothing, the first failure
 * stands, and later reads give nothing.
 */
#include <platform/text/bereader.hpp>
#include <platform/text/bewriter.hpp>
#include <platform/text/sink.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using platform::BeReader;
using platform::BeWriter;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Splits `all` into chunks at the given offsets.
std::vector<BeReader::Chunk> split(const Bytes& all, std::vector<std::size_t> cuts) {
  // The cuts must ascend and stay within the input; the end is added as the last one. Five bytes
  // cut at 2 and 4 give chunks of 2, 2 and 1 bytes, and equal cuts give an empty chunk.
  std::vector<BeReader::Chunk> out;
  std::size_t from = 0;
  cuts.push_back(all.size());
  for (std::size_t c : cuts) {
    out.emplace_back(all.data() + from, c - from);
    from = c;
  }
  return out;
}

// The order and widths here must match readSample and the byte table in the writer's first test:
// 42 bytes in all. The values include negative numbers and the lowest int16_t and int64_t, so sign
// handling shows up.
Bytes sample() {
  BeWriter w;
  w.u8(0xAB);
  w.i8(-2);
  w.u16(0xBEEF);
  w.i16(-32768);
  w.u32(0xDEADBEEF);
  w.i32(-2);
  w.u64(0x0102030405060708ULL);
  w.i64(std::numeric_limits<std::int64_t>::min());
  w.f32(0.1f);
  w.f64(-2.5);
  return w.take();
}

// Reads come back as optionals, so a missing value fails its comparison. The reads must follow the
// order of the writes in sample().
void readSample(BeReader& r) {
  EXPECT_EQ(r.u8(), 0xAB);
  EXPECT_EQ(r.i8(), -2);
  EXPECT_EQ(r.u16(), 0xBEEF);
  EXPECT_EQ(r.i16(), -32768);
  EXPECT_EQ(r.u32(), 0xDEADBEEFu);
  EXPECT_EQ(r.i32(), -2);
  EXPECT_EQ(r.u64(), 0x0102030405060708ULL);
  EXPECT_EQ(r.i64(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(r.f32(), 0.1f);
  EXPECT_EQ(r.f64(), -2.5);
  EXPECT_TRUE(r.atEnd());
  EXPECT_TRUE(r.ok());
}

}  // namespace

TEST(BeWriter, WritesMostSignificantByteFirst) {
  Bytes b = sample();
  // Negative integers appear in two's complement, so -2 is FE in one byte and FF FF FF FE in four.
  // Floats appear as their IEEE 754 bits: 0.1f is 3D CC CC CD, and -2.5 starts with C0 04.
  Bytes expected = {0xAB, 0xFE, 0xBE, 0xEF, 0x80, 0x00, 0xDE, 0xAD, 0xBE, 0xEF,
                    0xFF, 0xFF, 0xFF, 0xFE, 1,    2,    3,    4,    5,    6,
                    7,    8,    0x80, 0,    0,    0,    0,    0,    0,    0,
                    0x3D, 0xCC, 0xCC, 0xCD, 0xC0, 0x04, 0,    0,    0,    0,
                    0,    0};
  EXPECT_EQ(b, expected);
}

TEST(BeWriter, StreamsFixedSizeChunks) {
  std::vector<Bytes> chunks;
  // The callback copies each chunk into its own vector, so the checks do not depend on the
  // writer's buffer after the call returns.
  BeWriter w([&](BeWriter::Chunk c) { chunks.emplace_back(c.begin(), c.end()); }, 3);
  w.u32(0x01020304);
  w.u8(5);
  Bytes big(7, 9);
  w.bytes(big);
  // size() counts all bytes written, including those already handed out: 4 + 1 + 7 = 12.
  EXPECT_EQ(w.size(), 12u);
  ASSERT_EQ(chunks.size(), 4u);  // 12 bytes in chunks of 3, all full
  w.u8(10);
  // A chunk that is not full goes out only on flush, here the single byte 10.
  w.flush();
  ASSERT_EQ(chunks.size(), 5u);
  EXPECT_EQ(chunks[0], (Bytes{1, 2, 3}));
  // A chunk may mix writes: the last byte of the u32, the u8, and the first byte of the block.
  EXPECT_EQ(chunks[1], (Bytes{4, 5, 9}));
  EXPECT_EQ(chunks[4], (Bytes{10}));
  w.flush();  // nothing left: no empty chunk
  EXPECT_EQ(chunks.size(), 5u);
}

TEST(BeReader, ReadsEveryWidthInOnePieceAndAcrossEverySplit) {
  Bytes all = sample();
  {
    BeReader r{BeReader::Chunk(all)};
    readSample(r);
  }
  // The first cut visits every offset from 0 to 42, while the second moves in steps of 3 to keep
  // the run short. Where a equals b the middle chunk is empty, and the reader must pass over it.
  for (std::size_t a = 0; a <= all.size(); ++a) {
    for (std::size_t b = a; b <= all.size(); b += 3) {
      BeReader r(split(all, {a, b}));
      readSample(r);
    }
  }
}

TEST(BeReader, FloatBitPatternsComeThroughUnchanged) {
  // Three big-endian floats given by their bits: positive infinity, a quiet NaN and 1.0.
  Bytes b = {0x7F, 0x80, 0, 0, 0x7F, 0xC0, 0, 0, 0x3F, 0x80, 0, 0};
  BeReader r{BeReader::Chunk(b)};
  EXPECT_EQ(r.f32(), std::numeric_limits<float>::infinity());
  auto nan = r.f32();
  ASSERT_TRUE(nan);
  // A NaN is not equal even to itself, so it needs isnan and not EXPECT_EQ.
  EXPECT_TRUE(std::isnan(*nan));
  EXPECT_EQ(r.f32(), 1.0f);
}

TEST(BeReader, ShortageFailsWithoutConsuming) {
  Bytes b = {0x12, 0x34, 0x56};
  BeReader r(split(b, {1}));
  EXPECT_EQ(r.u8(), 0x12);
  EXPECT_EQ(r.u32(), std::nullopt);
  ASSERT_FALSE(r.ok());
  // Four bytes were asked for and two remain, so the position stays at 1, where the failed read
  // began.
  EXPECT_EQ(*r.failure(), (platform::BeFailure{1, "not enough bytes"}));
  // Sticky: later reads yield nothing, even those the input could serve.
  EXPECT_EQ(r.u8(), std::nullopt);
  EXPECT_EQ(r.position(), 1u);
}

TEST(BeReader, ShortageOnEmptyInputAndOnSkipAndBytes) {
  {
    BeReader r{BeReader::Chunk()};
    // Being at the end is not a failure by itself; only the read that follows makes one.
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.u8(), std::nullopt);
    EXPECT_EQ(r.failure()->message, "not enough bytes");
    EXPECT_EQ(r.failure()->position, 0u);
  }
  Bytes b = {1, 2, 3, 4, 5};
  {
    BeReader r(split(b, {2, 4}));
    EXPECT_TRUE(r.skip(2));
    // The three bytes lie on both sides of the cut at 4 and come back joined.
    EXPECT_EQ(r.bytes(3), (Bytes{3, 4, 5}));
    // Asking for zero bytes succeeds even at the end of the input.
    EXPECT_EQ(r.bytes(0), Bytes{});
    EXPECT_FALSE(r.skip(1));
    EXPECT_EQ(r.failure()->position, 5u);
  }
  {
    BeReader r(split(b, {2}));
    // One byte more than the input holds fails at position 0, although the chunks could have
    // served part of it.
    EXPECT_EQ(r.bytes(6), std::nullopt);
    EXPECT_EQ(*r.failure(), (platform::BeFailure{0, "not enough bytes"}));
  }
}

TEST(BeReader, HugeAnnouncedCountFailsWithoutAllocatingIt) {
  // A count far beyond memory must fail from the shortage, not try to
  // allocate (which would throw or crash).
  Bytes b = {1, 2, 3};
  BeReader r{BeReader::Chunk(b)};
  EXPECT_EQ(r.bytes(std::uint64_t{1} << 62), std::nullopt);
  EXPECT_EQ(r.failure()->message, "not enough bytes");
  BeReader s{BeReader::Chunk(b)};
  // The largest 64-bit count must be refused by skip as well, not wrap round in a sum with the
  // position.
  EXPECT_FALSE(s.skip(~std::uint64_t{0}));
}

TEST(BeReader, DrawsChunksOnlyWhenNeeded) {
  std::vector<Bytes> pieces = {{0x00, 0x01}, {}, {0x02}, {0x03, 0x04}};
  std::size_t drawn = 0;
  // The source ends by returning nothing; an empty chunk does not mean the end.
  BeReader r{BeReader::Source([&]() -> std::optional<BeReader::Chunk> {
    if (drawn == pieces.size()) return std::nullopt;
    return BeReader::Chunk(pieces[drawn++]);
  })};
  EXPECT_EQ(r.u8(), 0x00);
  EXPECT_EQ(drawn, 1u);
  // The value takes 01 from the first chunk and 02 from the third, so the draw count jumps from 1
  // to 3.
  EXPECT_EQ(r.u16(), 0x0102);  // skips the empty chunk
  EXPECT_EQ(drawn, 3u);
  EXPECT_EQ(r.u8(), 0x03);
  EXPECT_EQ(drawn, 4u);
  // One byte, 04, is left, so the read fails at position 4.
  EXPECT_EQ(r.u16(), std::nullopt);
  EXPECT_EQ(r.failure()->position, 4u);
}

TEST(BeReader, CallerFailureKeepsItsMessageAndPosition) {
  Bytes b = {10, 0};
  BeReader r{BeReader::Chunk(b)};
  auto code = r.u8();
  ASSERT_TRUE(code);
  // A caller can report its own error through the reader. It is placed at the current position, 1,
  // just after the byte that was read.
  r.fail("Unrecognized IDX content type: " + std::to_string(*code));
  EXPECT_EQ(*r.failure(), (platform::BeFailure{1, "Unrecognized IDX content type: 10"}));
  r.fail("second");  // the first failure stands
  EXPECT_EQ(r.failure()->message, "Unrecognized IDX content type: 10");
  EXPECT_EQ(r.u8(), std::nullopt);
}

TEST(BeReader, ReadsLazyBytesChunkByChunk) {
  std::vector<Bytes> pieces = {{0x00, 0x00, 0x08}, {0x01, 0x00}, {0x00, 0x00, 0x02, 0x01}, {0xFF}, {0xEE}};
  std::size_t drawn = 0;
  platform::LazyBytes input = platform::LazyBytes::generate([&]() -> std::optional<platform::Bytes> {
    if (drawn == pieces.size()) return std::nullopt;
    return platform::Bytes(std::span<const std::uint8_t>(pieces[drawn++]));
  });
  BeReader r(input);
  EXPECT_TRUE(r.skip(2));
  EXPECT_EQ(r.u8(), 0x08);
  EXPECT_EQ(r.u8(), 1);
  // The four bytes 00 00 00 02 span the second and third chunks.
  EXPECT_EQ(r.i32(), 2);
  EXPECT_EQ(r.bytes(2), (Bytes{0x01, 0xFF}));
  EXPECT_EQ(drawn, 4u);  // the last chunk is not drawn
  EXPECT_EQ(r.u16(), std::nullopt);
  // Ten bytes were consumed: 2 skipped, 1 + 1 + 4 read as numbers, and 2 as a block. The one left,
  // EE, is too few for a u16.
  EXPECT_EQ(*r.failure(), (platform::BeFailure{10, "not enough bytes"}));
}

TEST(BeWriter, WritesIntoASink) {
  platform::Sink sink;
  {
    // The writer's scope ends before the sink is finished. No flush is called, yet all 1 + 2 + 8 +
    // 2 = 13 bytes must be in the result.
    BeWriter w(sink);
    w.u8(0);
    w.i16(-2);
    w.f64(1.0);
    Bytes tail = {7, 8};
    w.bytes(tail);
    EXPECT_EQ(w.size(), 13u);
  }
  platform::Bytes out = sink.finishStrict();
  EXPECT_EQ(Bytes(out.begin(), out.end()),
            (Bytes{0x00, 0xFF, 0xFE, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 7, 8}));
}

TEST(BeReader, OwnsStrictPlatformBytes) {
  // The Bytes passed in is a temporary that is gone after this statement, so the read below relies
  // on the reader keeping the data alive. The explicit length 2 sets the view's size without a
  // search for a NUL.
  BeReader r(platform::Bytes::copy(std::string_view("\x12\x34", 2)));
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_TRUE(r.atEnd());
}

TEST(BeReader, GatherThenPeekAndSkipReadInPlace) {
  // Lazy chunks that only the reader holds: a peeked view stays valid until
  // the reader moves past it.
  const std::vector<Bytes> pieces = {{1, 2, 3}, {4}, {5, 6, 7, 8}};
  std::size_t drawn = 0;
  BeReader r(platform::LazyBytes::generate([&]() -> std::optional<platform::Bytes> {
    if (drawn == pieces.size()) return std::nullopt;
    return platform::Bytes::copy(std::span<const std::uint8_t>(pieces[drawn++]));
  }));
  EXPECT_EQ(r.u8(), 1);
  // Two bytes remain in the first chunk, so six need the second and third as well: 2 + 1 + 4 = 7.
  EXPECT_TRUE(r.gather(6));
  EXPECT_EQ(drawn, 3u);  // drawn, not consumed
  EXPECT_EQ(r.position(), 1u);
  const auto view = [](BeReader::Chunk c) { return Bytes(c.begin(), c.end()); };
  // peek does not join chunks: it asks for 10 but gets the rest of the current one, so a caller
  // has to loop with skip to see more.
  EXPECT_EQ(view(r.peek(10)), (Bytes{2, 3}));  // within its one chunk
  EXPECT_EQ(view(r.peek(1)), Bytes{2});        // at most n
  EXPECT_TRUE(r.peek(0).empty());
  EXPECT_TRUE(r.skip(2));
  EXPECT_EQ(view(r.peek(5)), Bytes{4});
  EXPECT_EQ(r.u8(), 4);
  const BeReader::Chunk last = r.peek(3);
  EXPECT_EQ(view(last), (Bytes{5, 6, 7}));
  EXPECT_EQ(r.u16(), 0x0506);
  // The reader now stands at 7 in the same chunk, so the view taken before the read still holds
  // its bytes.
  EXPECT_EQ(view(last), (Bytes{5, 6, 7}));  // not moved past yet
  EXPECT_EQ(r.position(), 6u);
  // A shortage fails as a read of that many bytes would, consuming nothing;
  // after a failure, and at the end, nothing is peeked.
  EXPECT_FALSE(r.gather(3));
  // Only 7 and 8 are left, so gathering three fails at position 6.
  EXPECT_EQ(*r.failure(), (platform::BeFailure{6, "not enough bytes"}));
  EXPECT_TRUE(r.peek(1).empty());
  BeReader s{BeReader::Chunk()};
  EXPECT_TRUE(s.peek(1).empty());
  // Peeking at the end gives an empty view without recording a failure, unlike a read.
  EXPECT_TRUE(s.ok());
  EXPECT_TRUE(s.gather(0));
}
