/*
 * Runs small decoders and encoders over literal bytes and compares the value, the exact failure
 * text, the bytes left or the count of bytes read. A decoder is either run whole with runGet, or
 * started with runGetPartial and given further chunks with feed, where an empty chunk ends the
 * input. withRead adds the running byte count to a result, which shows whether a look-ahead or a
 * window really consumed input. Later tests cover counter wrap-around, repetition and input that
 * arrives in very many small chunks.
 */
#include <Data/Serialize/Get.hpp>
#include <Data/Serialize/Put.hpp>

#include <gtest/gtest.h>

#include "brickle_test_util.hpp"

#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace brickle;
using platform::Bytes;

namespace {
using brickle_test::kTooFew;
// Failures raised inside a decoder end with this call-stack tail. Running out of input does not,
// so kTooFew is compared as it stands.
std::string msg(const std::string& m) { return m + "\nEmpty call stack\n"; }
template <class T>
Get<std::pair<T, std::int64_t>> withRead(const Get<T>& g) {
  // bytesRead runs after g, so n counts from the start of the run and equals what g consumed when
  // g comes first.
  return g.bind([](const T& x) { return bytesRead().map([x](std::int64_t n) { return std::make_pair(x, n); }); });
}
}  // namespace

TEST(Combinators, Isolate) {
  const Bytes in{1, 2, 3, 4, 5};
  auto two = withRead(isolate(2, getWord16be()).keepFirst(Get<Unit>::pure(Unit{})));
  EXPECT_EQ(runGet(two, in).right(), (std::pair<std::uint16_t, std::int64_t>{0x0102, 2}));
  // The 16-bit read takes 2 of the 3 bytes in the window, and the one left over is an error.
  EXPECT_EQ(runGet(isolate(3, getWord16be()), in).left(), msg("Failed reading: not all bytes parsed in isolate"));
  EXPECT_EQ(runGet(isolate(-1, getWord8()), Bytes()).left(),
            msg("Failed reading: Attempted to isolate a negative number of bytes"));
  // The window of 9 is longer than the 5 bytes of input, so the run reports missing input and not
  // leftover bytes.
  EXPECT_EQ(runGet(isolate(9, getWord8()), in).left(), kTooFew);
  EXPECT_EQ(runGet(isolate(1, getWord16be()), in).left(), kTooFew);  // demand beyond the window
  EXPECT_EQ(runGet(isolate(0, bytesRead()), in).right(), 0);
  EXPECT_EQ(runGet(isolate(0, getWord8()), in).left(), kTooFew);
  // The window may arrive in pieces.
  auto r = runGetPartial(isolate(3, getBytes(3)).then(getWord8()), Bytes{1}).feed(Bytes{2, 3, 4});
  // The first chunk holds one of the three window bytes. The feed supplies 2 and 3, and 4 stays
  // outside the window for getWord8.
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value(), 4);
  auto nested = getNested(getInt64be(), getWord16be());
  EXPECT_EQ(runGet(nested, Bytes{0, 0, 0, 0, 0, 0, 0, 2, 7, 8}).right(), 0x0708);
  // Eight FF bytes are the size -1, refused with the same text as isolate(-1).
  EXPECT_EQ(runGet(nested, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).left(),
            msg("Failed reading: Attempted to isolate a negative number of bytes"));
}

TEST(Combinators, PutNestedReadsBack) {
  // The body is 2 + 1 = 3 bytes long, and that length is handed to the prefix writer.
  Put p = putNested([](std::int64_t n) { return putInt64be(n); }, putWord16be(0x0708).then(putWord8(9)));
  EXPECT_EQ(runPut(p), (Bytes{0, 0, 0, 0, 0, 0, 0, 3, 7, 8, 9}));
  Put empty = putNested([](std::int64_t n) { return putWord8(static_cast<std::uint8_t>(n)); }, emptyPut());
  EXPECT_EQ(runPut(empty), (Bytes{0}));
  auto g = getNested(getInt64be(), getWord16be().keepFirst(getWord8()));
  EXPECT_EQ(runGet(g, runPut(p)).right(), 0x0708);
}

TEST(Combinators, ConditionalLookAhead) {
  const Bytes in{1, 2, 3, 4, 5};
  // Four bytes are read in both cases; only the result decides whether they stay consumed.
  auto reads = [](bool present) {
    return getWord32be().map([present](std::uint32_t v) { return present ? std::optional<std::uint32_t>(v) : std::nullopt; });
  };
  EXPECT_EQ(runGet(withRead(lookAheadM(reads(false))), in).right().second, 0);
  EXPECT_EQ(runGet(withRead(lookAheadM(reads(true))), in).right().second, 4);
  using E = platform::Either<int, int>;
  auto either = [](bool right) {
    return getWord32be().map([right](std::uint32_t) { return right ? E::makeRight(1) : E::makeLeft(0); });
  };
  EXPECT_EQ(runGet(withRead(lookAheadE(either(false))), in).right().second, 0);
  EXPECT_EQ(runGet(withRead(lookAheadE(either(true))), in).right().second, 4);
  // Given back with the chunk that arrived meanwhile.
  auto r = runGetPartial(lookAheadM(reads(false)).then(getBytes(7)), Bytes{1, 2}).feed(Bytes{3, 4, 5, 6, 7});
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value(), (Bytes{1, 2, 3, 4, 5, 6, 7}));
}

TEST(Combinators, UncheckedAndNeutral) {
  const Bytes in{1, 2, 3};
  // Only 3 of the 5 bytes exist and they are returned without an error. getWord8 still finds a
  // byte afterwards, so nothing was consumed.
  EXPECT_EQ(runGet(uncheckedLookAhead(5).keepFirst(getWord8()), in).right(), in);
  // The count advances by the full 5 although only 3 bytes were there to skip.
  EXPECT_EQ(runGet(withRead(uncheckedSkip(5).then(isEmpty())), in).right(), (std::pair<bool, std::int64_t>{true, 5}));
  EXPECT_EQ(runGet(emptyGet<int>(), in).left(), msg("Failed reading: empty"));
  EXPECT_EQ(runGet(mzeroGet<int>(), in).left(), msg("Failed reading: mzero"));
  EXPECT_EQ(runGet(mzeroGet<int>() | Get<int>::pure(3), in).right(), 3);
}

// The counters are 64-bit two's-complement values: extreme skips and
// counts wrap instead of overflowing.
TEST(Combinators, CountersWrapAtTheExtremes) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const Bytes in{1, 2, 3};
  EXPECT_EQ(runGet(getWord8().then(uncheckedSkip(kMax)).then(bytesRead()), in).right(), kMin);
  EXPECT_EQ(runGet(uncheckedSkip(kMin).then(uncheckedSkip(-1)).then(bytesRead()), in).right(), kMax);
  auto r = runGetChunk(getWord32be().then(remaining()), kMin, Bytes{1, 2}).feed(Bytes{3, 4, 5});
  ASSERT_TRUE(r.isDone());
  // kMin - 1 wraps to kMax, so kMin - 3 is kMax - 2. The brackets keep the test's own sum from
  // overflowing.
  EXPECT_EQ(r.value(), 1 + (kMax - 2));  // kMin - 3 wrapped, plus the one byte held
}

TEST(Combinators, Repetition) {
  // Zero is consumed before the failure, so the rest {0, 9} below shows that many gives back what
  // its failed last attempt read.
  auto notZero = getWord8().bind([](std::uint8_t b) { return b == 0 ? failDesc<std::uint8_t>("zero") : pureGet(b); });
  auto r = runGetState(many(notZero), Bytes{3, 2, 1, 0, 9}, 0);
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(r.right().first, (std::vector<std::uint8_t>{3, 2, 1}));
  EXPECT_EQ(r.right().second, (Bytes{0, 9}));
  EXPECT_TRUE(runGet(many(notZero), Bytes()).right().empty());
  EXPECT_EQ(runGet(some(notZero), Bytes{0}).left(), msg("Failed reading: zero"));
  EXPECT_EQ(runGet(some(notZero), Bytes{5, 0}).right(), (std::vector<std::uint8_t>{5}));
  // A decoder that consumes nothing ends the repetition instead of looping.
  EXPECT_TRUE(runGet(many(bytesRead()), Bytes{1}).right().empty());
  // Long repetitions over incremental input.
  std::vector<std::uint8_t> ones(50000, 1);
  auto p = runGetPartial(many(notZero), Bytes::adopt(std::move(ones)));
  // The repetition cannot end at a chunk boundary, since the next chunk may hold another element.
  ASSERT_TRUE(p.isPartial());
  auto d = p.feed(Bytes{1, 0});
  ASSERT_TRUE(d.isDone());
  EXPECT_EQ(d.value().size(), 50001u);
  EXPECT_EQ(d.rest(), (Bytes{0}));
}

TEST(Combinators, ManySmallChunksStayLinear) {
  // One large demand and a long repetition, each fed one byte at a time.
  const int n = 30000;
  auto big = runGetPartial(getBytes(n), Bytes());
  for (int i = 0; i < n && big.isPartial(); ++i) big = big.feed(Bytes{static_cast<std::uint8_t>(i)});
  ASSERT_TRUE(big.isDone());
  EXPECT_EQ(big.value().size(), static_cast<std::size_t>(n));
  EXPECT_EQ(big.value()[n - 1], static_cast<std::uint8_t>(n - 1));

  auto rep = runGetPartial(many(getWord8()), Bytes());
  for (int i = 0; i < n; ++i) rep = rep.feed(Bytes{1});
  // The empty chunk ends the input; without it the repetition would go on waiting.
  rep = rep.feed(Bytes());
  ASSERT_TRUE(rep.isDone());
  EXPECT_EQ(rep.value().size(), static_cast<std::size_t>(n));
}
