/*
 * Exercises the Put computations, which describe output and write it only when run. runPut gives
 * one joined Bytes, runPutLazy gives the chunks, and runPutM and runPutMLazy also hand back the
 * computation's result. With these the tests fix the integer layouts, the order of composed
 * writes, when a result is worked out, where chunks end, and whether a byte string is copied or
 * shares its storage with the output.
 */
#include <Data/Serialize/Put.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace brickle;
using platform::Bytes;
using platform::LazyBytes;

namespace {
std::vector<std::uint8_t> bytesOf(const Put& p) { return runPut(p).toVector(); }
using V = std::vector<std::uint8_t>;
}  // namespace

TEST(Put, FixedWidthLayouts) {
  // The two last rows take their expected bytes from the 64-bit host writers, so they hold for
  // either byte order of the machine.
  struct Case {
    Put put;
    V want;
  } cases[] = {
      {putWord8(0xAB), {0xAB}},
      {putInt8(-1), {0xFF}},
      {putWord16be(0x0102), {1, 2}},
      {putWord16le(0x0102), {2, 1}},
      {putWord16host(0x0102), {2, 1}},
      {putWord32be(0x01020304), {1, 2, 3, 4}},
      {putWord32le(0x01020304), {4, 3, 2, 1}},
      {putWord64be(1), {0, 0, 0, 0, 0, 0, 0, 1}},
      {putWord64le(0x0102030405060708ULL), {8, 7, 6, 5, 4, 3, 2, 1}},
      {putInt16be(-2), {0xFF, 0xFE}},
      {putInt32le(-2), {0xFE, 0xFF, 0xFF, 0xFF}},
      {putInt64be(std::numeric_limits<std::int64_t>::min()), {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {putInt64le(-2), {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {putWordhost(0x0102030405060708ULL), bytesOf(putWord64host(0x0102030405060708ULL))},
      {putInthost(-5), bytesOf(putInt64host(-5))},
  };
  for (const auto& c : cases) EXPECT_EQ(bytesOf(c.put), c.want);
  // The literal bytes are right only where the low byte comes first, so the check is chosen at
  // compile time.
  if constexpr (std::endian::native == std::endian::little) {
    EXPECT_EQ(bytesOf(putWord64host(1)), (V{1, 0, 0, 0, 0, 0, 0, 0}));
  }
}

TEST(Put, EmptyComputationsWriteNothing) {
  for (const Put& p : {Put::pure(Unit{}), emptyPut(), concatPuts({}), flush(), putByteString(Bytes()),
                       putLazyByteString(LazyBytes()), putShortByteString(Bytes())}) {
    EXPECT_TRUE(runPut(p).empty());
    // The chunk list itself must be empty; a single chunk of length zero would fail here.
    EXPECT_TRUE(runPutLazy(p).chunks().empty());
  }
}

TEST(Put, CompositionKeepsProgramOrder) {
  Put a = putWord8(1), b = putWord8(2);
  EXPECT_EQ(bytesOf(a.then(b)), (V{1, 2}));
  EXPECT_EQ(bytesOf(a.keepFirst(b)), (V{1, 2}));
  EXPECT_EQ(bytesOf(a + b), (V{1, 2}));
  EXPECT_EQ(bytesOf(concatPuts({a, b, putWord8(3)})), (V{1, 2, 3}));
  EXPECT_EQ(bytesOf(repeatPut(3, a.then(b))), (V{1, 2, 1, 2, 1, 2}));
  // A count of zero is an error, not an empty output.
  EXPECT_THROW(repeatPut(0, a), platform::Error);

  // replace keeps the bytes and swaps the result, so pi writes 7 and yields 5. The bind below then
  // writes that 5 as a byte and yields 5 * 2 = 10.
  PutM<int> pi = putWord8(7).replace(5);
  auto bound = pi.bind([](const int& n) { return putWord8(static_cast<std::uint8_t>(n)).replace(n * 2); });
  auto [v, out] = runPutM(bound);
  EXPECT_EQ(v, 10);
  EXPECT_EQ(out.toVector(), (V{7, 5}));
  // Subtraction shows the argument order: 5 - 3 is 2, where swapped operands would give -2.
  auto comb = pi.combine(putWord8(9).replace(3), [](int x, int y) { return x - y; });
  EXPECT_EQ(runPutM(comb).first, 2);
  EXPECT_EQ(runPutM(comb).second.toVector(), (V{7, 9}));
  // The function's own byte, 1, is written before pi's 7, and applying the function to 5 gives 6.
  auto ap = apPut(putWord8(1).replace(std::function<int(int)>([](int x) { return x + 1; })), pi);
  EXPECT_EQ(runPutM(ap), (std::pair<int, Bytes>{6, Bytes{1, 7}}));
}

TEST(Put, ResultIsNotComputedByByteRunners) {
  // The mapped function throws only when its result is asked for. runPut and runPutLazy need just
  // the bytes, so they finish; runPutM has to deliver the value and so raises the error.
  PutM<int> bad = putWord8(1).map([](const Unit&) -> int { throw platform::Error("boom"); });
  Put p = bad.then(putWord8(2));
  EXPECT_EQ(bytesOf(p), (V{1, 2}));
  EXPECT_EQ(runPutLazy(p).toStrict().toVector(), (V{1, 2}));
  EXPECT_THROW(runPutM(bad), platform::Error);
}

TEST(Put, FlushEndsAChunk) {
  // flush writes no byte of its own but closes the current chunk, so 1 and 2 stand apart from 3.
  // The strict output is unaffected.
  Put p = putWord8(1).then(putWord8(2)).then(flush()).then(putWord8(3));
  auto chunks = runPutMLazy(p).second.chunks();
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0], (Bytes{1, 2}));
  EXPECT_EQ(chunks[1], (Bytes{3}));
  EXPECT_EQ(bytesOf(p), (V{1, 2, 3}));
}

TEST(Put, ByteStringsCopiedOrSpliced) {
  auto filled = [](std::size_t n, std::uint8_t v) { return Bytes::adopt(std::vector<std::uint8_t>(n, v)); };
  // 8160 bytes is the longest string that is still copied into the buffer; at 8161 the output
  // refers to the string's own storage.
  Bytes at = filled(8160, 1), over = filled(8161, 2);
  for (const Bytes& b : {at, over}) {
    // The leading byte means there is already pending output when the string arrives, so order is
    // checked across a splice as well.
    Put p = putWord8(9).then(putByteString(b));
    Bytes out = runPut(p);
    ASSERT_EQ(out.size(), b.size() + 1);
    EXPECT_EQ(out.drop(1), b);
    bool spliced = false;
    for (const Bytes& c : runPutLazy(p).chunks()) spliced = spliced || c.sameStorage(b);
    EXPECT_EQ(spliced, b.size() > 8160);
    // The short kind is copied at every length, and reads back.
    Put q = putWord8(9).then(putShortByteString(b));
    EXPECT_EQ(runPut(q), out);
    for (const Bytes& c : runPutLazy(q).chunks()) EXPECT_FALSE(c.sameStorage(b));
    // putShortByteString writes no length, so the reader has to be told it.
    EXPECT_EQ(runGet(getShortByteString(static_cast<std::int64_t>(b.size())), out.drop(1)).right(), b);
  }
  Bytes big = filled(9000, 5);
  // The 9000-byte middle piece is over the copying limit and is passed on as it is, which
  // separates the 10 bytes before it from the 3 after it and gives three chunks.
  LazyBytes lz = LazyBytes::fromChunks({filled(10, 1), big, filled(3, 3)});
  Put p = putLazyByteString(lz);
  EXPECT_EQ(runPut(p), lz.toStrict());
  auto chunks = runPutLazy(p).chunks();
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_TRUE(chunks[1].sameStorage(big));
}

TEST(Put, FixedWidthValueNeverStraddlesChunks) {
  // Fill the first buffer to within 3 bytes of its end, then write 4 bytes.
  Bytes fill = Bytes::adopt(std::vector<std::uint8_t>(platform::Sink::Options{}.firstChunkSize - 3, 0));
  Put p = putByteString(fill).then(putWord32be(0x01020304));
  auto chunks = runPutLazy(p).chunks();
  // The four bytes do not fit in the three that are left, so the first chunk ends early and the
  // whole value opens the second.
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].size(), fill.size());
  EXPECT_EQ(chunks[1], (Bytes{1, 2, 3, 4}));
}

TEST(Put, LongChainsDoNotRecurse) {
  // A chain nested 200000 deep to the left; a runner that called itself once per link could run
  // out of stack. The cast wraps at 256, which does not matter as only the size is checked.
  Put p = emptyPut();
  for (int i = 0; i < 200000; ++i) p = p.then(putWord8(static_cast<std::uint8_t>(i)));
  EXPECT_EQ(runPut(p).size(), 200000u);
  PutM<int> m = PutM<int>::pure(0);
  // Each step writes one byte and adds one to the result, so both the result and the size must
  // equal the number of steps.
  for (int i = 0; i < 100000; ++i)
    m = m.bind([](const int& n) { return putWord8(1).replace(n + 1); });
  auto r = runPutM(m);
  EXPECT_EQ(r.first, 100000);
  EXPECT_EQ(r.second.size(), 100000u);
}
