#include <Data/Serialize/Text.hpp>

#include <platform/forms/describe.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace brickle;
using platform::Bytes;
using platform::LazyText;
using platform::Text;

namespace {
Bytes frame(std::uint8_t n) { return Bytes{0, 0, 0, 0, 0, 0, 0, n}; }
const std::string kTooFew = "too few bytes\nFrom:\tdemandInput\n\n";
}  // namespace

TEST(TextSerialize, Frames) {
  EXPECT_EQ(encode(Text()), frame(0));
  EXPECT_EQ(encode(LazyText()), frame(0));
  EXPECT_EQ(decode<Text>(frame(0)).right(), Text());
  EXPECT_TRUE(decode<LazyText>(frame(0)).right().empty());
  const Bytes abc = frame(3) + Bytes::copy("abc");
  EXPECT_EQ(encode(Text("abc")), abc);
  EXPECT_EQ(runPut(Serialize<Text>::put(Text("abc"))), abc);
  const Bytes e9{0xC3, 0xA9};
  const Bytes smile{0xF0, 0x9F, 0x98, 0x80};
  EXPECT_EQ(encode(Text("\u00e9")), frame(2) + e9);
  EXPECT_EQ(encode(Text("\U0001F600")), frame(4) + smile);
  const LazyText chunked = LazyText::fromChunks({Text("ab"), Text("c")});
  EXPECT_EQ(encode(chunked), abc);
  EXPECT_EQ(decode<Text>(abc).right(), Text("abc"));
  EXPECT_EQ(runGet(Serialize<Text>::get(), abc).right(), Text("abc"));
  EXPECT_EQ(decode<LazyText>(abc).right().toStrict(), Text("abc"));
  // A byte string written by brickle reads back as text.
  EXPECT_EQ(decode<Text>(encode(Bytes::copy("abc"))).right(), Text("abc"));
  EXPECT_EQ(decode<Bytes>(encode(Text("abc"))).right(), Bytes::copy("abc"));
}

TEST(TextSerialize, Failures) {
  const Bytes negative{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const std::string negMsg = "Failed reading: getBytes: negative length requested\nEmpty call stack\n";
  EXPECT_EQ(decode<Text>(negative).left(), negMsg);
  EXPECT_EQ(decode<LazyText>(negative).left(), negMsg);
  const Bytes shortBody = frame(5) + Bytes::copy("abc");
  EXPECT_EQ(decode<Text>(shortBody).left(), kTooFew);
  EXPECT_EQ(decode<LazyText>(shortBody).left(), kTooFew);
  Result<Text> r = runGetPartial(Serialize<Text>::get(), shortBody);
  ASSERT_TRUE(r.isPartial());
  EXPECT_EQ(r.feed(Bytes::copy("de")).value(), Text("abcde"));

  // Invalid UTF-8 is no read failure: the lazy text raises when used, the
  // strict text when its value is built.
  const Bytes bad = frame(1) + Bytes{0xFF};
  auto lazy = runGetState(Serialize<LazyText>::get(), bad + Bytes{7}, 0);
  ASSERT_TRUE(lazy.isRight());
  EXPECT_EQ(lazy.right().second, Bytes::copy("\x07"));  // nine bytes consumed
  EXPECT_THROW(lazy.right().first.toStrict(), platform::DecodeException);
  EXPECT_THROW(decode<Text>(bad), platform::DecodeException);
  EXPECT_THROW(runGet(Serialize<Text>::get(), bad), platform::DecodeException);
}

TEST(TextSerialize, InContainers) {
  const std::vector<Text> xs = {Text("one"), Text(""), Text("\u00e9t\u00e9")};
  const Bytes b = encode(xs);
  EXPECT_EQ(decode<std::vector<Text>>(b).right(), xs);
  EXPECT_EQ(runGet(Serialize<std::vector<Text>>::get(), b).right(), xs);
  for (std::size_t i = 0; i <= b.size(); ++i) {
    Result<std::vector<Text>> r = runGetPartial(Serialize<std::vector<Text>>::get(), b.take(i));
    if (r.isPartial()) r = r.feed(b.drop(i));
    if (r.isPartial()) r = r.feed(Bytes());
    ASSERT_TRUE(r.isDone()) << i;
    EXPECT_EQ(r.value(), xs);
  }
}

namespace {
// One input decoded by every entry point: whole, as one lazy chunk, and as
// lazy chunks split after each byte.
template <class T>
void expectShort(const Bytes& in) {
  EXPECT_EQ(decode<T>(in).left(), kTooFew);
  EXPECT_EQ(runGet(Serialize<T>::get(), in).left(), kTooFew);
  EXPECT_EQ(decodeLazy<T>(platform::LazyBytes(in)).left(), kTooFew);
  for (std::size_t i = 1; i < in.size(); ++i)
    EXPECT_EQ(decodeLazy<T>(platform::LazyBytes::fromChunks({in.take(i), in.drop(i)})).left(), kTooFew) << i;
  Result<T> r = runGetPartial(Serialize<T>::get(), in);
  ASSERT_TRUE(r.isPartial());
  EXPECT_EQ(r.feed(Bytes()).message(), kTooFew);
}
const Bytes kBad = frame(1) + Bytes{0xFF};  // a text frame whose byte is not UTF-8
}  // namespace

TEST(TextSerialize, ShortInputFailsWhateverTheTextHolds) {
  {
    SCOPED_TRACE("text, then 2 of the 4 integer bytes");
    expectShort<std::tuple<Text, std::uint32_t>>(kBad + Bytes{0, 0});
    expectShort<std::pair<Text, std::uint32_t>>(kBad + Bytes{0, 0});
  }
  {
    SCOPED_TRACE("a list of two texts, one present");
    expectShort<std::vector<Text>>(Bytes{0, 0, 0, 0, 0, 0, 0, 2} + kBad);
  }
  {
    SCOPED_TRACE("a present optional text, its integer missing");
    expectShort<std::tuple<std::optional<Text>, std::uint16_t>>(Bytes{1} + kBad);
    expectShort<std::pair<std::optional<Text>, std::uint16_t>>(Bytes{1} + kBad);
  }
}

// A complete input: the read takes the frame's nine bytes and goes on; the
// decoding error is raised when a successful decode hands its value over.
TEST(TextSerialize, InvalidTextRaisesWhenTheValueIsHandedOver) {
  using P = std::tuple<Text, std::uint32_t>;
  const Bytes in = kBad + Bytes{0, 0, 0, 7, 9};
  EXPECT_THROW(decode<P>(in), platform::DecodeException);
  EXPECT_THROW(decodeLazy<P>(platform::LazyBytes::fromChunks({in.take(3), in.drop(3)})), platform::DecodeException);
  EXPECT_THROW(runGetState(Serialize<P>::get(), in, 0), platform::DecodeException);
  Result<P> r = runGetPartial(Serialize<P>::get(), in);
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(r.rest(), Bytes{9});
  EXPECT_THROW(r.value(), platform::DecodeException);
  // The text's nine bytes are taken whatever they hold.
  const Get<std::int64_t> after = Serialize<Text>::get().then(bytesRead());
  EXPECT_THROW(runGet(after, in), platform::DecodeException);
  EXPECT_EQ(runGet(after.then(failDesc<std::int64_t>("stop")), in).left(), "Failed reading: stop\nEmpty call stack\n");
  // A branch given back by a choice takes its error with it.
  const Get<Text> choice = Serialize<Text>::get().then(mzeroGet<Text>()) | pureGet(Text("kept"));
  EXPECT_EQ(runGet(choice, in).right(), Text("kept"));
  const Get<std::vector<Text>> attempts = many(Serialize<Text>::get().then(mzeroGet<Text>()));
  EXPECT_TRUE(runGet(attempts, in).right().empty());
  // Valid text around an invalid one in a list still raises.
  const std::vector<Text> xs = {Text("a"), Text("b")};
  Bytes list = encode(xs);
  EXPECT_EQ(decode<std::vector<Text>>(list).right(), xs);
  EXPECT_THROW(decode<std::vector<Text>>(Bytes{0, 0, 0, 0, 0, 0, 0, 2} + kBad + encode(Text("b"))),
               platform::DecodeException);
}

// A described record that holds itself, its texts framed as above: it
// encodes and decodes on both roads up to the library's nesting limit, and
// deeper values and inputs are refused.
namespace {
struct Thread {
  Text title;
  std::vector<Thread> replies;
  friend bool operator==(const Thread&, const Thread&) = default;
};
PLATFORM_RECORD(Thread, "TextNesting", title, replies)

Thread threadOf(int depth) {
  Thread t{Text("\u00e9nd"), {}};
  for (int i = 1; i < depth; ++i) t = Thread{Text("re " + std::to_string(i)), {std::move(t)}};
  return t;
}
Result<Thread> inPieces(const Bytes& b, std::size_t step) {
  Result<Thread> r = runGetPartial(Serialize<Thread>::get(), b.take(std::min(step, b.size())));
  for (std::size_t i = step; i < b.size() && r.isPartial(); i += step) r = r.feed(b.slice(i, std::min(step, b.size() - i)));
  return r.isPartial() ? r.feed(Bytes()) : r;
}
}  // namespace

TEST(TextSerialize, RecordsThatHoldThemselves) {
  for (const int depth : {1, 2, 50, nestingLimit}) {
    SCOPED_TRACE(depth);
    const Thread t = threadOf(depth);
    const Bytes b = encode(t);
    EXPECT_EQ(b.take(8), frame(static_cast<std::uint8_t>(t.title.encodeUtf8().size())));
    EXPECT_EQ(decode<Thread>(b).right(), t);
    const Result<Thread> r = inPieces(b, 11);
    ASSERT_TRUE(r.isDone()) << r.message();
    EXPECT_EQ(r.value(), t);
  }
  const Thread deep = threadOf(nestingLimit + 1);
  EXPECT_THROW((void)encode(deep), platform::Error);
  // The deep thread's own bytes, written by hand: the frame, "x", one reply.
  Bytes claim;
  for (int i = 0; i <= nestingLimit; ++i) claim = claim + frame(1) + Bytes::copy("x") + frame(i < nestingLimit ? 1 : 0);
  const std::string tooDeep = "Failed reading: nested deeper than 1000 levels\nEmpty call stack\n";
  EXPECT_EQ(decode<Thread>(claim).left(), tooDeep);
  EXPECT_EQ(inPieces(claim, 29).message(), tooDeep);
}
