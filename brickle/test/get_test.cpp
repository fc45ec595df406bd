/*
 * Checks binary decoders by running them over small literal byte strings and comparing the value,
 * the failure text, the leftover bytes and the count of bytes read. Most tests go through two
 * helpers that run a decoder on complete input and unwrap either the value or the message. Others
 * start a decode on part of the input, feed it more chunks, and mark the end of input with an
 * empty chunk. The last helpers drive one composite decoder through every way of cutting its
 * input, expecting the outcome of the uncut run.
 */
#include <Data/Serialize/Get.hpp>

#include <gtest/gtest.h>

#include "brickle_test_util.hpp"

#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace get_test {

using namespace brickle;
using platform::Bytes;

namespace {
using brickle_test::kTooFew;

// Decodes input that is expected to succeed. If the decode fails, its message is added to the test
// output, so the log shows the decoder's own reason.
template <class T>
T done(const Get<T>& g, const Bytes& in) {
  auto r = runGet(g, in);
  EXPECT_TRUE(r.isRight()) << (r.isLeft() ? r.left() : "");
  return r.right();
}
// The counterpart for input that must fail. An unexpected success gives an empty string, so a
// caller comparing with a real message reports a mismatch too.
template <class T>
std::string failed(const Get<T>& g, const Bytes& in) {
  auto r = runGet(g, in);
  EXPECT_TRUE(r.isLeft());
  return r.isLeft() ? r.left() : "";
}
}  // namespace

TEST(Get, FixedWidthReaders) {
  const Bytes b12{1, 2};
  EXPECT_EQ(done(getWord16be(), b12), 0x0102);
  EXPECT_EQ(done(getWord16le(), b12), 0x0201);
  // The expected value holds only where the low byte comes first, so the check is compiled out of
  // the comparison on other hosts.
  if constexpr (std::endian::native == std::endian::little) {
    EXPECT_EQ(done(getWord16host(), b12), 0x0201);
  }
  EXPECT_EQ(done(getWord8(), b12), 1);
  EXPECT_EQ(done(getInt8(), Bytes{0x80}), -128);
  EXPECT_EQ(done(getInt16be(), Bytes{0xFF, 0xFE}), -2);
  EXPECT_EQ(done(getInt16le(), Bytes{0xFE, 0xFF}), -2);
  EXPECT_EQ(done(getInt32le(), Bytes{0xFE, 0xFF, 0xFF, 0xFF}), -2);
  EXPECT_EQ(done(getInt32be(), Bytes{0xFF, 0xFF, 0xFF, 0xFE}), -2);
  EXPECT_EQ(done(getWord32be(), Bytes{1, 2, 3, 4}), 0x01020304u);
  EXPECT_EQ(done(getWord32le(), Bytes{1, 2, 3, 4}), 0x04030201u);
  const Bytes b8{0x80, 0, 0, 0, 0, 0, 0, 1};
  // The bytes form 0x8000000000000001, which in two's complement is the smallest 64-bit value plus
  // one.
  EXPECT_EQ(done(getInt64be(), b8), std::numeric_limits<std::int64_t>::min() + 1);
  EXPECT_EQ(done(getWord64be(), b8), 0x8000000000000001ULL);
  EXPECT_EQ(done(getWord64le(), b8), 0x0100000000000080ULL);
  EXPECT_EQ(done(getInt64le(), Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), -2);
  // The two host-order readers are compared with each other rather than with a literal, so this
  // holds for either byte order.
  EXPECT_EQ(done(getWordhost(), b8), done(getWord64host(), b8));
  EXPECT_EQ(done(getWord64be().then(bytesRead()), b8), 8);
}

TEST(Get, ByteStringReaders) {
  const Bytes in{1, 2, 3, 4, 5};
  Bytes shared = done(getBytes(3), in);
  EXPECT_EQ(shared, (Bytes{1, 2, 3}));
  // Equal data pointers show that getBytes returns a view into the input's storage. The
  // getByteString and getShortByteString results below must have a different address, which shows
  // they own a copy.
  EXPECT_EQ(shared.data(), in.data());
  Bytes copied = done(getByteString(3), in);
  EXPECT_EQ(copied, shared);
  EXPECT_NE(copied.data(), in.data());
  EXPECT_EQ(done(getLazyByteString(2), in).toStrict(), (Bytes{1, 2}));
  Bytes shortCopy = done(getShortByteString(3), in);
  EXPECT_EQ(shortCopy, shared);
  EXPECT_NE(shortCopy.data(), in.data());
  EXPECT_EQ(done(getShortByteString(5).then(bytesRead()), in), 5);
  // Zero-length reads never demand input, even on empty complete input.
  EXPECT_TRUE(done(getBytes(0), Bytes()).empty());
  EXPECT_TRUE(done(getByteString(0), Bytes()).empty());
  EXPECT_TRUE(done(getLazyByteString(0), Bytes()).empty());
  EXPECT_TRUE(done(getShortByteString(0), Bytes()).empty());
  const std::string neg = "Failed reading: getBytes: negative length requested\nEmpty call stack\n";
  EXPECT_EQ(failed(getBytes(-1), in), neg);
  EXPECT_EQ(failed(getByteString(-1), in), neg);
  EXPECT_EQ(failed(getLazyByteString(-1), in), neg);
  EXPECT_EQ(failed(getShortByteString(-1), in), neg);
  // A negative length fails before anything is consumed, so the whole input is still in the rest.
  EXPECT_EQ(runGetPartial(getShortByteString(-1), in).rest(), in);
  // Too little input: a wait while more may come, else the demand's failure
  // with the bytes left unconsumed.
  EXPECT_EQ(failed(getShortByteString(6), in), kTooFew);
  // Seven bytes are wanted and five are at hand, so the decode suspends. The same suspended result
  // is then fed twice, once with the two missing bytes and once with the end of input.
  Result<Bytes> waiting = runGetPartial(getShortByteString(7), in);
  ASSERT_TRUE(waiting.isPartial());
  EXPECT_EQ(waiting.feed(Bytes{6, 7}).value(), (Bytes{1, 2, 3, 4, 5, 6, 7}));
  Result<Bytes> ended = waiting.feed(Bytes());
  EXPECT_EQ(ended.message(), kTooFew);
  EXPECT_EQ(ended.rest(), in);
  EXPECT_EQ(runGetPartial(getBytes(-1), in).rest(), in);
  EXPECT_EQ(done(getBytes(4).then(bytesRead()), in), 4);
}

TEST(Get, ShortInputFailures) {
  // The same three bytes suspend here but fail under runGet, which treats its input as complete.
  auto r = runGetPartial(getWord32be(), Bytes{1, 2, 3});
  ASSERT_TRUE(r.isPartial());
  EXPECT_EQ(failed(getWord32be(), Bytes{1, 2, 3}), kTooFew);
  EXPECT_EQ(failed(getWord16be(), Bytes{9}), kTooFew);
  // The failure carries the unconsumed bytes.
  auto f = r.feed(Bytes());
  ASSERT_TRUE(f.isFail());
  EXPECT_EQ(f.message(), kTooFew);
  EXPECT_EQ(f.rest(), (Bytes{1, 2, 3}));
  // The text has a fixed prefix before the given message and an empty call stack line because no
  // label surrounds the failure.
  EXPECT_EQ(failed(getWord8().then(failDesc<int>("bad")), Bytes{1}), "Failed reading: bad\nEmpty call stack\n");
}

// Feeding a suspended result must leave it unchanged, so one result can be continued several times
// with different chunks and each continuation sees only its own.
TEST(Get, PartialResumesIndependently) {
  auto r = runGetPartial(getWord32be(), Bytes{1, 2, 3});
  ASSERT_TRUE(r.isPartial());
  auto one = r.feed(Bytes{4});
  ASSERT_TRUE(one.isDone());
  EXPECT_EQ(one.value(), 0x01020304u);
  EXPECT_TRUE(one.rest().empty());
  // Only one byte is missing, so the word is 1, 2, 3, 9 and the other nine bytes of the chunk come
  // back as the rest.
  auto ten = r.feed(Bytes{9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
  ASSERT_TRUE(ten.isDone());
  EXPECT_EQ(ten.value(), 0x01020309u);
  EXPECT_EQ(ten.rest(), (Bytes{8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_TRUE(r.feed(Bytes()).isFail());
  EXPECT_EQ(r.feed(Bytes{4}).value(), 0x01020304u);  // again, after the others

  auto le = runGetPartial(getWord32le(), Bytes{1, 2});
  ASSERT_TRUE(le.isPartial());
  EXPECT_EQ(le.feed(Bytes{3, 4}).value(), 0x04030201u);
}

TEST(Get, RemainingAndIsEmpty) {
  // The second argument is the number of bytes still to come after this chunk: 2 in hand plus 5 to
  // come gives 7.
  auto rem = runGetChunk(remaining(), 5, Bytes{1, 2});
  ASSERT_TRUE(rem.isDone());
  EXPECT_EQ(rem.value(), 7);
  // The count drops by every chunk fed.
  auto later = runGetChunk(getWord32be().then(remaining()), 5, Bytes{1, 2}).feed(Bytes{3, 4, 5});
  ASSERT_TRUE(later.isDone());
  // Of the 5 bytes announced, 3 have arrived, leaving 2 to come. The word took bytes 1 to 4,
  // leaving 1 in hand.
  EXPECT_EQ(later.value(), 2 + 1);
  EXPECT_TRUE(runGetPartial(isEmpty(), Bytes()).value());
  // No bytes are in hand here, but one is announced, so the input does not count as empty.
  EXPECT_FALSE(runGetChunk(isEmpty(), 1, Bytes()).value());
  EXPECT_TRUE(done(isEmpty(), Bytes()));
}

TEST(Get, EnsureAndSkip) {
  EXPECT_TRUE(done(ensure(0), Bytes()).empty());
  EXPECT_TRUE(done(ensure(-3), Bytes()).empty());
  // ensure only demands that bytes be present and consumes none, so the count stays at 0.
  EXPECT_EQ(done(ensure(2).then(bytesRead()), Bytes{1, 2}), 0);
  EXPECT_EQ(failed(ensure(3), Bytes{1, 2}), kTooFew);
  EXPECT_EQ(done(skip(2).then(getWord8()), Bytes{1, 2, 3}), 3);
  EXPECT_EQ(failed(skip(4), Bytes{1, 2, 3}), kTooFew);
  auto r = runGetPartial(ensure(3), Bytes{1}).feed(Bytes{2}).feed(Bytes{3, 4});
  ASSERT_TRUE(r.isDone());
  // The result is everything in hand, not just the three bytes asked for, so the extra 4 from the
  // last chunk is included.
  EXPECT_EQ(r.value(), (Bytes{1, 2, 3, 4}));
}

TEST(Get, ChoiceBacktracks) {
  auto first = getWord16be().then(failDesc<std::int64_t>("no"));
  auto second = bytesRead().keepFirst(getWord8());
  auto g = getWord8().then(first | second);
  // The first branch consumes 2 and 3 before failing. The second must start again after byte 1,
  // with the count also put back, so it reports 1 and not 3.
  EXPECT_EQ(done(g, Bytes{1, 2, 3, 4}), 1);
  // Both fail: only the second's message and labels.
  auto both = label("a", failDesc<int>("x")) | label("b", failDesc<int>("y"));
  EXPECT_EQ(failed(both, Bytes()), "Failed reading: y\nFrom:\tb\n\n");
  // Chunks that arrived during the first branch reach the second.
  auto far = getBytes(4).then(failDesc<Bytes>("no")) | getBytes(3);
  auto r = runGetPartial(far, Bytes{1}).feed(Bytes{2, 3, 4, 5});
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.value(), (Bytes{1, 2, 3}));
  EXPECT_EQ(r.rest(), (Bytes{4, 5}));
}

TEST(Get, LookAheadAndLabels) {
  auto g = lookAhead(getWord32be()).bind([](std::uint32_t v) {
    return bytesRead().map([v](std::int64_t n) { return std::make_pair(v, n); });
  });
  // Decoding starts at offset 1, so the 9 is skipped and is not counted by bytesRead. The
  // look-ahead gives its four bytes back, which is why the count is 0 and all five remain.
  auto r = runGetState(g, Bytes{9, 1, 2, 3, 4, 5}, 1);
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(r.right().first, (std::pair<std::uint32_t, std::int64_t>{0x01020304u, 0}));
  EXPECT_EQ(r.right().second, (Bytes{1, 2, 3, 4, 5}));
  // Labels are listed from the outermost inward, ending with the library's own label for the
  // demand that failed.
  EXPECT_EQ(failed(label("outer", label("inner", getWord8())), Bytes()),
            "too few bytes\nFrom:\touter\n\tinner\n\tdemandInput\n\n");
  // An offset beyond the two bytes leaves nothing to read and gives the ordinary short-input
  // failure.
  EXPECT_EQ(runGetState(getWord8(), Bytes{1, 2}, 7).left(), kTooFew);
}

TEST(Get, LongInputsDoNotRecurse) {
  // A decoder of n bytes as a right-nested chain, and a left-nested sum.
  const int n = 200000;
  std::vector<std::uint8_t> v(n, 1);
  Bytes in = Bytes::adopt(std::move(v));
  Get<std::int64_t> sum = Get<std::int64_t>::pure(0);
  // Each pass wraps the previous decoder in another bind, nesting 200000 deep on the left. A
  // runner that used a native stack frame per bind could run out of stack here.
  for (int i = 0; i < n; ++i)
    sum = sum.bind([](std::int64_t s) { return getWord8().map([s](std::uint8_t b) { return s + b; }); });
  EXPECT_EQ(done(sum, in), n);
}

namespace {
// A decoder touching every kind of step.
Get<std::vector<std::int64_t>> mixed() {
  // Widens any numeric result to one type, so the values can share a vector.
  auto grab = [](auto g) { return g.map([](auto x) { return static_cast<std::int64_t>(x); }); };
  // The first branch reads four bytes and then fails, forcing a step back before two bytes are
  // read from the same place.
  auto alt = label("alt", getWord32be().then(failDesc<std::int64_t>("back"))) | grab(getWord16le());
  // On the bytes 7, 1, 2 up to 14, this reads 7, then 0x0201, peeks at 3 to 6, takes 3 to 5 and
  // reads the 64-bit word from 6 to 13. That is 14 bytes consumed, with the last one left over.
  return grab(getWord8()).bind([=](std::int64_t a) {
    return alt.bind([=](std::int64_t b) {
      return lookAhead(grab(getInt32be())).bind([=](std::int64_t c) {
        return getBytes(3).bind([=](const Bytes& d) {
          return grab(getWord64be()).bind([=](std::int64_t e) {
            return bytesRead().map([=](std::int64_t w) {
              return std::vector<std::int64_t>{a, b, c, static_cast<std::int64_t>(d.size()), e, w};
            });
          });
        });
      });
    });
  });
}

// Feeds the chunks from index next onward until the decode ends, then flattens the outcome into a
// tuple that can be compared: 2 for done or 0 for failed, the message, the leftover bytes and the
// value.
template <class T>
std::tuple<int, std::string, Bytes, T> finish(Result<T> r, std::vector<Bytes> chunks, std::size_t next) {
  for (;;) {
    if (r.isDone()) {
      // Chunks not yet fed are joined to the rest, since the decoder may finish before reaching
      // them. Without this, the leftovers would depend on the cuts.
      std::vector<Bytes> rest{r.rest()};
      rest.insert(rest.end(), chunks.begin() + static_cast<std::ptrdiff_t>(next), chunks.end());
      return {2, "", Bytes::concat(rest), r.value()};
    }
    if (r.isFail()) return {0, r.message(), r.rest(), T{}};
    // Once the chunks run out, an empty one signals the end of input, so a waiting decoder must
    // finish or fail.
    r = r.feed(next < chunks.size() ? chunks[next] : Bytes());
    ++next;
  }
}
}  // namespace

TEST(Get, EveryCutGivesTheSameOutcome) {
  const std::vector<std::uint8_t> all{7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  for (std::size_t len : {all.size(), std::size_t{12}}) {  // enough input, and too little
    Bytes in(std::span<const std::uint8_t>(all.data(), len));
    auto g = mixed();
    auto whole = finish(runGetPartial(g, in), {}, 0);
    EXPECT_EQ(std::get<0>(whole), len == all.size() ? 2 : 0);
    // Each bit stands for one gap between bytes, so the masks cover all 2^(len-1) ways to cut:
    // 16384 for 15 bytes and 2048 for 12. Mask 5 cuts after the first and third bytes, giving 7,
    // then 1 and 2, then the remainder.
    for (std::uint32_t cuts = 0; cuts < (1u << (len - 1)); ++cuts) {
      std::vector<Bytes> chunks;
      std::size_t start = 0;
      for (std::size_t i = 1; i <= len; ++i) {
        if (i == len || (cuts >> (i - 1)) & 1) {
          chunks.push_back(in.slice(start, i - start));
          start = i;
        }
      }
      auto got = finish(runGetPartial(g, chunks[0]), chunks, 1);
      ASSERT_EQ(got, whole) << "cuts " << cuts;
    }
  }
}

TEST(Get, LazyRunners) {
  using platform::LazyBytes;
  LazyBytes two = LazyBytes::fromChunks({Bytes{1, 2}, Bytes{3, 4}});
  // The word spans both chunks, so the runner has to carry the decode across the boundary.
  EXPECT_EQ(runGetLazy(getWord32be(), two).right(), 0x01020304u);
  EXPECT_EQ(runGetLazy(getWord64be(), two).left(), kTooFew);
  EXPECT_EQ(runGetLazy(bytesRead(), LazyBytes()).right(), 0);
  EXPECT_EQ(runGetLazy(getWord8(), LazyBytes()).left(), kTooFew);
  auto st = runGetLazyState(getWord8(), LazyBytes::fromChunks({Bytes{1, 2}, Bytes{3}, Bytes{4, 5}}));
  ASSERT_TRUE(st.isRight());
  EXPECT_EQ(st.right().first, 1);
  // What is left of the first chunk is followed by the untouched later chunks.
  EXPECT_EQ(st.right().second.toStrict(), (Bytes{2, 3, 4, 5}));
  // The count still to come is the length of the later chunks.
  EXPECT_EQ(runGetLazy(remaining(), LazyBytes::fromChunks({Bytes{1}, Bytes{2, 3}})).right(), 3);
}

TEST(Get, TextualFormAndMore) {
  auto done5 = runGetPartial(getWord8().replace(5), Bytes{0, 'a', 'b'});
  // The text of a finished decode shows the value and then the unconsumed bytes.
  EXPECT_EQ(platform::show(done5), "Done 5 \"ab\"");
  EXPECT_EQ(platform::show(runGetPartial(getWord8(), Bytes())), "Partial _");
  EXPECT_EQ(platform::show(runGetPartial(failDesc<int>("x"), Bytes{1})),
            "Fail \"Failed reading: x\\nEmpty call stack\\n\"");
  std::vector<Result<int>> list{runGetPartial(getWord8().replace(-1), Bytes{0})};
  EXPECT_EQ(platform::show(list), "[Done -1 \"\"]");
  // A suspended result has no value to give, and a finished one accepts no more input; both
  // misuses throw.
  EXPECT_THROW((void)runGetPartial(getWord8(), Bytes()).value(), platform::Error);
  EXPECT_THROW((void)done5.feed(Bytes{1}), platform::Error);
  EXPECT_EQ(Complete(), Complete());
  EXPECT_EQ(Incomplete(), Incomplete());
  EXPECT_EQ(Incomplete(3), Incomplete(3));
  EXPECT_NE(Incomplete(3), Incomplete(4));
  // An unknown amount still to come is distinct from a known amount of zero.
  EXPECT_NE(Incomplete(), Incomplete(0));
  EXPECT_NE(Complete(), Incomplete());
}

}  // namespace get_test
