#include <Data/Serialize/Text.hpp>

#include <gtest/gtest.h>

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
