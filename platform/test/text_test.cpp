#include <platform/text/text.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Bytes;
using platform::DecodeError;
using platform::DecodeException;
using platform::LazyBytes;
using platform::LazyText;
using platform::Text;
namespace utf8 = platform::utf8;

namespace {

std::string hex(std::string_view s) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (char c : s) {
    const auto b = static_cast<std::uint8_t>(c);
    if (!out.empty()) out.push_back(' ');
    out.push_back(d[b >> 4]);
    out.push_back(d[b & 15]);
  }
  return out;
}

}  // namespace

TEST(TextPack, SurrogatesBecomeReplacementAndScalarsPass) {
  struct Case {
    char32_t cp;
    const char* bytes;
  } cases[] = {
      {0x41, "41"},          {0x7F, "7F"},          {0x80, "C2 80"},          {0x7FF, "DF BF"},
      {0x800, "E0 A0 80"},   {0xD7FF, "ED 9F BF"},  {0xD800, "EF BF BD"},     {0xDBFF, "EF BF BD"},
      {0xDC00, "EF BF BD"},  {0xDFFF, "EF BF BD"},  {0xE000, "EE 80 80"},     {0xFFFF, "EF BF BF"},
      {0x10000, "F0 90 80 80"}, {0x10FFFF, "F4 8F BF BF"}, {0x110000, "EF BF BD"}, {0xFFFFFFFF, "EF BF BD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(Text::pack(std::u32string(1, c.cp)).view()), c.bytes) << std::hex << static_cast<std::uint32_t>(c.cp);
  }
  EXPECT_TRUE(Text::pack(U"").empty());
  EXPECT_EQ(Text::pack(U"").data(), nullptr);  // the one shared empty text
  const std::u32string in = U"a\xD800\xE9\x1F600\xDFFFz";
  EXPECT_EQ(Text(std::u32string_view(in)).unpack(), std::u32string(U"a\xFFFD\xE9\x1F600\xFFFDz"));
  EXPECT_EQ(Text::singleton(0xDC00), Text("\xEF\xBF\xBD"));
  std::vector<char32_t> v = {U'h', 0xD800, U'i'};
  EXPECT_EQ(Text::packRange(v), Text("h\xEF\xBF\xBDi"));
}

TEST(TextValidate, AcceptsWellFormedSequences) {
  const char* ok[] = {
      "",          "plain ascii that is longer than eight bytes", "\xC2\x80", "\xDF\xBF",
      "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF", "\xF0\x90\x80\x80",
      "\xF4\x8F\xBF\xBF", "abcdefgh\xC3\xA9ijklmnop\xF0\x9F\x98\x80",
  };
  for (const char* s : ok) {
    EXPECT_TRUE(utf8::isValid(s)) << hex(s);
    ASSERT_TRUE(Text::fromUtf8(std::string_view(s)).has_value()) << hex(s);
    EXPECT_EQ(Text::fromUtf8(std::string_view(s))->view(), s);
  }
}

TEST(TextValidate, RejectsEveryClassOfIllFormedInput) {
  struct Case {
    std::string in;
    std::size_t validPrefix;
  } cases[] = {
      // overlong forms
      {"\xC0\x80", 0}, {"\xC1\xBF", 0}, {"\xE0\x80\x80", 0}, {"\xE0\x9F\xBF", 0}, {"\xF0\x80\x80\x80", 0},
      {"\xF0\x8F\xBF\xBF", 0},
      // surrogates
      {"\xED\xA0\x80", 0}, {"\xED\xBF\xBF", 0}, {"a\xED\xB0\x80", 1},
      // above U+10FFFF
      {"\xF4\x90\x80\x80", 0}, {"\xF5\x80\x80\x80", 0}, {"\xF7\xBF\xBF\xBF", 0}, {"\xF8\x88\x80\x80\x80", 0},
      {"\xFF", 0}, {"\xFE", 0},
      // stray continuation bytes
      {"\x80", 0}, {"\xBF", 0}, {"ab\x80", 2},
      // truncated sequences
      {"\xC3", 0}, {"abc\xC3", 3}, {"\xE2\x82", 0}, {"\xF0\x9F\x98", 0}, {"\xF0\x9F", 0},
      // bad continuation
      {"\xC3\x41", 0}, {"\xE2\x41\x82", 0}, {"\xE2\x82\x41", 0}, {"\xF0\x9F\x98\x41", 0},
      // a fault after a long ASCII run (the eight-byte fast path)
      {"0123456789abcdef\xC0\xAF", 16}, {std::string("01234567\x00\x01\xFF", 11), 10},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(utf8::isValid(c.in)) << hex(c.in);
    EXPECT_EQ(utf8::validPrefix(c.in), c.validPrefix) << hex(c.in);
    EXPECT_FALSE(Text::fromUtf8(std::string_view(c.in)).has_value()) << hex(c.in);
    EXPECT_FALSE(Text::fromUtf8(Bytes::copy(c.in)).has_value()) << hex(c.in);
  }
}

// The validator agrees with the single-sequence decoder on every one-, two-
// and three-byte input and on four-byte inputs around every boundary.
TEST(TextValidate, AgreesWithDecoderExhaustively) {
  auto expected = [](std::string_view s) {
    auto d = utf8::decodeOne(s);
    return d && d->length == s.size();
  };
  std::string s;
  for (int a = 0; a < 256; ++a) {
    s.assign(1, static_cast<char>(a));
    ASSERT_EQ(utf8::isValid(s), expected(s)) << hex(s);
    for (int b = 0; b < 256; ++b) {
      s.assign({static_cast<char>(a), static_cast<char>(b)});
      if (a < 0x80 || b < 0x80) continue;  // those are pairs of shorter inputs
      ASSERT_EQ(utf8::isValid(s), expected(s)) << hex(s);
    }
  }
  for (int a = 0xE0; a < 0x100; ++a)
    for (int b = 0; b < 256; ++b)
      for (int c = 0; c < 256; ++c) {
        s.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        ASSERT_EQ(utf8::isValid(s), expected(s)) << hex(s);
      }
  const int edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  for (int a = 0xF0; a < 0x100; ++a)
    for (int b = 0; b < 256; ++b)
      for (int c : edges)
        for (int d : edges) {
          s.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)});
          ASSERT_EQ(utf8::isValid(s), expected(s)) << hex(s);
        }
}

// The block-wise check agrees with the sequence-wise validPrefix wherever
// sequences fall against 16-byte blocks: one at every offset of runs of
// ASCII, two- and three-byte characters, and two with every gap between.
TEST(TextValidate, BlockCheckAgreesAtEveryOffset) {
  const std::vector<std::string> pieces = {
      "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xED\x9F\xBF", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF",
      "\xE0\xA0\x80", "\xF0\x90\x80\x80", "\x80", "\xBF", "\xC3", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80",
      "\xE2\x82", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xF0\x9F\x98"};
  const auto agree = [](const std::string& s) { return utf8::isValid(s) == (utf8::validPrefix(s) == s.size()); };
  for (const std::string fill : {"a", "\xC3\xA9", "\xE6\x97\xA5"}) {
    for (const auto& piece : pieces) {
      for (std::size_t at = 0; at < 40; ++at) {
        for (std::size_t after : {0, 1, 2, 3, 17}) {
          std::string s;
          while (s.size() < at) s += fill;
          s += piece;
          s.append(after, 'z');
          EXPECT_TRUE(agree(s)) << hex(s);
        }
      }
    }
  }
  for (const auto& a : pieces) {
    for (const auto& b : pieces) {
      for (std::size_t gap = 0; gap < 20; ++gap) {
        const std::string s = std::string(13, 'a') + a + std::string(gap, 'a') + b;
        EXPECT_TRUE(agree(s)) << hex(s);
      }
    }
  }
}

TEST(TextDecode, StrictDecodingRaisesTheOneErrorValue) {
  try {
    (void)Text::decodeUtf8(Bytes{0x61, 0xFF});
    FAIL() << "no exception";
  } catch (const DecodeException& e) {
    EXPECT_EQ(e.error(), DecodeError::invalidUtf8());
    EXPECT_EQ(e.error().description, "platform::decodeUtf8: Invalid UTF-8 stream");
    EXPECT_FALSE(e.error().offendingByte.has_value());
    EXPECT_STREQ(e.what(), "platform::decodeUtf8: Invalid UTF-8 stream");
  }
  EXPECT_EQ((DecodeError{"x", 0xC3}.message()), "x (byte 0xc3)");
  const Bytes b = Bytes::copy("caf\xC3\xA9");
  const Text t = Text::decodeUtf8(b);
  EXPECT_TRUE(t.bytes().sameStorage(b));  // no copy
}

TEST(TextDecode, LenientConstructionReplacesEachBadByte) {
  EXPECT_EQ(Text("a\xFF" "b").view(), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Text("\xE2\x82").view(), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Text(std::string("\xC0\x80")).view(), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Text::decodeUtf8Lenient(Bytes{0xED, 0xA0, 0x80}).length(), 3u);
  EXPECT_EQ(Text("ok \xC3\xA9").view(), "ok \xC3\xA9");
  std::string big(100, 'x');
  const char* p = big.data();
  Text adopted(std::move(big));
  EXPECT_EQ(adopted.data(), p);  // a well-formed string is taken over, not copied
}

TEST(TextAccess, LengthIterationAndSlices) {
  const Text t("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");  // a é € 😀 z
  EXPECT_EQ(t.size(), 11u);
  EXPECT_EQ(t.length(), 5u);
  EXPECT_EQ(t.unpack(), std::u32string(U"a\xE9\x20AC\x1F600z"));
  EXPECT_EQ(t.front(), U'a');
  EXPECT_EQ(t.take(2).view(), "a\xC3\xA9");
  EXPECT_EQ(t.drop(3).view(), "\xF0\x9F\x98\x80z");
  EXPECT_EQ(t.take(99), t);
  EXPECT_TRUE(t.drop(99).empty());
  auto [l, r] = t.splitAt(4);
  EXPECT_EQ(l + r, t);
  EXPECT_EQ(r.view(), "z");
  // Byte slices move an offset inside a sequence to the next boundary.
  EXPECT_EQ(t.sliceBytes(2).view(), "\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(t.sliceBytes(1, 2).view(), "\xC3\xA9");
  EXPECT_EQ(t.sliceBytes(1, 3).view(), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_TRUE(t.sliceBytes(100).empty());
  for (std::size_t i = 0; i <= t.size(); ++i)
    for (std::size_t n = 0; n <= t.size(); ++n) EXPECT_TRUE(utf8::isValid(t.sliceBytes(i, n).view()));
  // Slices share storage.
  EXPECT_EQ(t.drop(1).data(), t.data() + 1);
  EXPECT_TRUE(t.startsWith("a\xC3"));
  EXPECT_TRUE(t.endsWith("z"));
  EXPECT_FALSE(t.endsWith("zz" "zzzzzzzzzzzzzzz"));
}

TEST(TextOrder, ByUnsignedBytesShorterFirst) {
  const std::vector<Text> ascending = {
      Text(""), Text("Z"), Text("a"), Text("ab"), Text("b"), Text("z"),
      Text("\xC3\xA9"), Text("\xEF\xBF\xBF"), Text("\xF0\x90\x80\x80"),
  };
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
  const Text a("abc");
  EXPECT_TRUE(a == "abc");
  EXPECT_TRUE(a == std::string("abc"));
  EXPECT_TRUE(a == std::string_view("abc"));
  EXPECT_TRUE(a < "abd");
  EXPECT_TRUE(a > std::string("ab"));
  EXPECT_TRUE(Text("\xC3\xA9") > "z");
}

TEST(TextConcat, AppendsInOrder) {
  EXPECT_EQ(Text("ab") + Text("c"), Text("abc"));
  const Text x("x");
  EXPECT_TRUE((x + Text()).sameStorage(x));
  EXPECT_EQ(Text::concat({Text("a"), Text(), Text("\xC3\xA9"), Text("z")}), Text("a\xC3\xA9z"));
  EXPECT_TRUE(Text::concat(std::vector<Text>{}).empty());
  Text acc;
  acc += Text("p");
  acc += Text("q");
  EXPECT_EQ(acc, "pq");
}

TEST(LazyTextTest, ChunksCompareAndJoin) {
  const LazyText ab_c = LazyText::fromChunks({Text("ab"), Text(), Text("c")});
  EXPECT_EQ(ab_c.chunks().size(), 2u);  // the empty chunk is dropped
  EXPECT_EQ(ab_c.toStrict(), Text("abc"));
  EXPECT_EQ(ab_c, LazyText(Text("abc")));
  EXPECT_LT(ab_c, LazyText(Text("abd")));
  EXPECT_EQ(ab_c.size(), 3u);
  EXPECT_EQ(LazyText::fromChunks({Text("\xC3\xA9"), Text("x")}).length(), 2u);
  EXPECT_TRUE(LazyText().empty());
  EXPECT_EQ((ab_c + LazyText(Text("d"))).toStrict(), Text("abcd"));
  int calls = 0;
  LazyText g = LazyText::generate([&]() -> std::optional<Text> {
    ++calls;
    if (calls > 3) return std::nullopt;
    return calls == 2 ? Text() : Text("k");
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(g.toStrict(), Text("kk"));
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(g.toStrict(), Text("kk"));
  EXPECT_EQ(calls, 4);  // produced once
}

// Decoding lazy bytes gives the same text wherever the input is split, also
// inside a sequence.
TEST(LazyTextTest, DecodeIsSplitInvariant) {
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
  for (std::size_t i = 0; i <= s.size(); ++i)
    for (std::size_t j = i; j <= s.size(); ++j) {
      LazyBytes in = LazyBytes::fromChunks(
          {Bytes::copy(s.substr(0, i)), Bytes::copy(s.substr(i, j - i)), Bytes::copy(s.substr(j))});
      const LazyText t = LazyText::decodeUtf8(in);
      EXPECT_EQ(t.toStrict().view(), s) << i << " " << j;
      for (const Text& c : t.chunks()) EXPECT_TRUE(utf8::isValid(c.view()));
    }
}

TEST(LazyTextTest, DecodeFaultIsRaisedWhenReached) {
  for (const char* bad : {"\xFF", "\xC3", "\xED\xA0", "\xF0\x9F\x98", "\xC3z", "\x80"}) {
    LazyBytes in = LazyBytes::fromChunks({Bytes::copy("good"), Bytes::copy(bad), Bytes::copy("tail")});
    const LazyText t = LazyText::decodeUtf8(in);
    auto first = t.uncons();  // the chunk before the fault is delivered
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->first, Text("good"));
    EXPECT_THROW((void)first->second.toStrict(), DecodeException) << hex(bad);
    EXPECT_THROW((void)first->second.toStrict(), DecodeException) << hex(bad);  // and again
  }
  // A sequence cut off by the end of the input.
  EXPECT_THROW((void)LazyText::decodeUtf8(LazyBytes(Bytes{0x61, 0xE2, 0x82})).toStrict(), DecodeException);
  EXPECT_TRUE(LazyText::decodeUtf8(LazyBytes()).empty());
}
