#include <platform/text/text.hpp>
#include <platform/text/utf8.hpp>
#include <platform/detail/simd.hpp>

#include <gtest/gtest.h>

#include <random>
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

#if defined(PLATFORM_SIMD_SSE2) || defined(PLATFORM_SIMD_NEON)
// Both forms of the block check (the table form where this processor runs
// it) give the position a walk of one sequence at a time gives, for texts
// long enough for every step of each form: a well-formed or ill-formed
// sequence at every offset up to past two 64-byte steps, after ASCII or
// after multi-byte characters (so that no block is passed as ASCII), with
// nothing, a little or a block and more after it, so that faults fall
// across the 16-, 32- and 64-byte steps and on the text's last bytes.
TEST(TextValidate, BothBlockFormsGiveTheSequenceWalksPosition) {
  using platform::detail::simd::Utf8Form;
  // The first position whose sequence is ill-formed (the size when none is).
  const auto walked = [](std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
      const auto d = utf8::decodeOne(s.substr(i));
      if (!d) return i;
      i += d->length;
    }
    return s.size();
  };
  const std::vector<std::string> pieces = {
      // well-formed, at the edges of each length's range
      "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF", "\xF0\x90\x80\x80",
      "\xF4\x8F\xBF\xBF",
      // overlong, surrogate, above U+10FFFF
      "\xC0\x80", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "\xFE",
      // stray or missing continuation bytes, cut short
      "\x80", "\xBF", "\xC3\xA9\x80", "\xF0\x9F\x98\x80\x80", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xC3\x41",
      "\xE2\x41\x82", "\xE2\x82\x41", "\xF0\x9F\x41\x80"};
  std::vector<Utf8Form> forms = {Utf8Form::blocks};
  if (platform::detail::simd::hasUtf8Form(Utf8Form::tables)) forms.push_back(Utf8Form::tables);
  for (const std::string fill : {"a", "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"}) {
    for (const auto& piece : pieces) {
      for (std::size_t at = 0; at <= 150; ++at) {
        std::string before;
        while (before.size() < at) before += fill;
        for (std::size_t after : {0, 1, 2, 3, 15, 16, 17, 33, 70}) {
          std::string s = before + piece;
          while (s.size() < before.size() + piece.size() + after) s += fill.size() == 1 ? "z" : fill;
          const std::size_t want = walked(s);
          const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
          ASSERT_EQ(utf8::validPrefix(s), want) << hex(s);
          ASSERT_EQ(utf8::isValid(s), want == s.size()) << hex(s);
          for (const Utf8Form f : forms) ASSERT_EQ(platform::detail::simd::validUtf8PrefixBy(f, p, s.size()), want)
              << (f == Utf8Form::tables ? "tables " : "blocks ") << hex(s);
        }
      }
    }
  }
}
#endif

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

namespace {

// The longest prefix of whole well-formed sequences, by decoding each one
// and checking its code point: the reference the block check must agree
// with, position for position.
std::size_t referencePrefix(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<std::uint8_t>(s[i]);
    std::size_t len = b0 < 0x80 ? 1 : b0 < 0xC0 ? 0 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : b0 < 0xF8 ? 4 : 0;
    if (len == 0 || s.size() - i < len) return i;
    char32_t cp = len == 1 ? b0 : b0 & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<std::uint8_t>(s[i + k]);
      if (b < 0x80 || b > 0xBF) return i;
      cp = (cp << 6) | (b & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += len;
  }
  return s.size();
}

// A well-formed run of exactly n bytes, of three-, two- and one-byte
// characters, so that the blocks before a case are not plain ASCII.
std::string wideRun(std::size_t n) {
  std::string s;
  while (n - s.size() >= 3) s += "\xE6\x97\xA5";
  if (n - s.size() == 2) s += "\xC3\xA9";
  if (n - s.size() == 1) s += "a";
  return s;
}

}  // namespace

// Every sequence of one to four bytes (bytes taken from each range that the
// rules tell apart, and the edges of each range) at every place against the
// blocks: near the start (texts shorter than a block, just over one, and
// longer), at the end, and before more text, after ASCII and after
// multi-byte text. isValid and validPrefix must both agree with the
// reference.
TEST(TextValidate, BlockCheckAgreesWithReferenceForEverySequence) {
  const std::uint8_t ranges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
                                 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF7, 0xF8, 0xFF};
  // The third and fourth bytes of a four-byte case: the second byte
  // already tells the lead bytes' rules apart.
  const std::uint8_t later[] = {0x41, 0x80, 0x8F, 0x90, 0xBF, 0xC2, 0xE1, 0xF0};
  std::vector<std::string> cases;
  for (std::uint8_t a : ranges) {
    cases.emplace_back(1, static_cast<char>(a));
    for (std::uint8_t b : ranges) {
      cases.push_back({static_cast<char>(a), static_cast<char>(b)});
      for (std::uint8_t c : ranges) cases.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
      for (std::uint8_t c : later)
        for (std::uint8_t d : later)
          cases.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)});
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> places;  // bytes before, bytes after
  for (std::size_t before = 0; before < 20; ++before)
    for (std::size_t after : {0, 21}) places.emplace_back(before, after);
  // Across the step of four blocks, and in the last blocks of a long text.
  for (std::size_t before : {77, 78, 79, 80, 81}) places.emplace_back(before, 70);
  for (std::size_t before : {125, 126, 127, 128, 129}) places.emplace_back(before, 0);
  std::string s;
  for (const auto& [before, after] : places) {
    for (bool wide : {false, true}) {
      const std::string head = wide ? wideRun(before) : std::string(before, 'a');
      for (const std::string& c : cases) {
        s = head;
        s += c;
        s.append(after, 'z');
        const std::size_t want = referencePrefix(s);
        ASSERT_EQ(utf8::validPrefix(s), want) << hex(s);
        ASSERT_EQ(utf8::isValid(s), want == s.size()) << hex(s);
      }
    }
  }
}

// Random texts of well-formed characters, stray bytes and ASCII runs, and
// long well-formed texts with one byte changed anywhere.
TEST(TextValidate, BlockCheckAgreesWithReferenceOnRandomTexts) {
  std::mt19937 rng(20261217);
  const std::vector<std::string> pieces = {
      "a", " ", "plain words ", "\xC3\xA9", "\xD0\x96", "\xE3\x81\x82", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE0\xA4\x95",
      "\xED\x9F\xBF", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xF0\x90\x80\x80", "\xE0\xB8\x81"};
  const auto anyByte = [&] { return static_cast<char>(rng() & 0xFF); };
  std::string s;
  for (int round = 0; round < 20000; ++round) {
    s.clear();
    const std::size_t parts = rng() % 120;
    for (std::size_t k = 0; k < parts; ++k) {
      if (rng() % 40 == 0) s.push_back(anyByte());
      else s += pieces[rng() % pieces.size()];
    }
    const std::size_t want = referencePrefix(s);
    ASSERT_EQ(utf8::validPrefix(s), want) << hex(s);
    ASSERT_EQ(utf8::isValid(s), want == s.size()) << hex(s);
  }
  std::string text;
  while (text.size() < 700) text += pieces[rng() % pieces.size()];
  ASSERT_EQ(referencePrefix(text), text.size());
  for (int round = 0; round < 20000; ++round) {
    s = text.substr(0, rng() % text.size());
    if (s.empty()) continue;
    s[rng() % s.size()] = anyByte();
    const std::size_t want = referencePrefix(s);
    ASSERT_EQ(utf8::validPrefix(s), want) << hex(s);
    ASSERT_EQ(utf8::isValid(s), want == s.size()) << hex(s);
  }
}
