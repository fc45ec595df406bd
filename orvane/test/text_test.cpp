// Values as JSON text: compact output, key order, escapes, the number rule,
// output made chunk by chunk, and the byte encoder's text beside it.
#include <Data/Orvane/Decoding.hpp>
#include <Data/Orvane/Text.hpp>

#include <gtest/gtest.h>

#include <string>

using namespace orvane;
using platform::Decimal;
using platform::Integer;

namespace {

// Joins the lazy chunks into one strict text before comparing, so the expectations don't depend on
// where chunks break.
std::string render(const Value& v) { return encodeToTextBuilder(v).toStrict().bytes().toString(); }
Value num(long long c, std::int64_t e) { return Number(Decimal(Integer(c), e)); }
// The decoded result is dereferenced directly, so s must be valid JSON.
Value parse(const std::string& s) { return *decoding::decodeStrict<Value>(s); }

TEST(TextRender, ValuesKeysAndEscapes) {
  EXPECT_EQ(render(Null()), "null");
  EXPECT_EQ(render(Bool(true)), "true");
  EXPECT_EQ(render(Bool(false)), "false");
  EXPECT_EQ(render(parse("[ [ ] , { } ]")), "[[],{}]");
  EXPECT_EQ(render(parse("{\"b\":1,\"a\":[null],\"ab\":{\"\":\"\"}}")), "{\"a\":[null],\"ab\":{\"\":\"\"},\"b\":1}");
  // The NUL is added as a counted string because a zero byte inside the literal would end the
  // conversion to std::string there.
  const std::string raw = std::string("\"\\\n\r\t\b\f") + std::string(1, '\0') + "\x1f/\x7f\xc3\xa9\xf0\x9f\x98\x80";
  const std::string escaped = "\"\\\"\\\\\\n\\r\\t\\u0008\\u000c\\u0000\\u001f/\x7f\xc3\xa9\xf0\x9f\x98\x80\"";
  EXPECT_EQ(render(String(platform::Text::unchecked(raw))), escaped);
  EXPECT_EQ(render(Object(keymap::fromList<Value>({{Key(platform::Text::unchecked(raw)), Null()}}))), "{" + escaped + ":null}");
}

// The stored coefficient decides the digits shown: 10e-1 keeps its zero as 1.0, while 1e2 and
// 100e0 both give 100.
TEST(TextRender, Numbers) {
  EXPECT_EQ(render(num(0, 0)), "0");
  EXPECT_EQ(render(num(-5, 0)), "-5");
  EXPECT_EQ(render(num(1, 2)), "100");
  EXPECT_EQ(render(num(100, 0)), "100");
  EXPECT_EQ(render(num(-12, 3)), "-12000");
  EXPECT_EQ(render(num(10, -1)), "1.0");
  EXPECT_EQ(render(num(15, -1)), "1.5");
  EXPECT_EQ(render(num(0, 5)), "0");
  // Written out in full up to the bound, in general notation past it.
  EXPECT_EQ(render(num(1, 2000)), "1" + std::string(2000, '0'));
  // 10^(maxFixedDigits - 1) has exactly maxFixedDigits digits and is the last power of ten written
  // in full; the next line is one past the bound.
  EXPECT_EQ(render(num(1, static_cast<std::int64_t>(maxFixedDigits) - 1)), "1" + std::string(maxFixedDigits - 1, '0'));
  EXPECT_EQ(render(num(1, static_cast<std::int64_t>(maxFixedDigits))), Decimal(Integer(1), maxFixedDigits).toString());
  EXPECT_EQ(render(num(1, 1000000000)), "1.0e1000000000");
  EXPECT_EQ(render(num(1, INT64_MAX)), Decimal(Integer(1), INT64_MAX).toString());
  // The byte encoder writes exponents above 1024 in general notation.
  EXPECT_NE(encodeToLazyText(num(1, 2000)).toStrict().bytes().toString(), render(num(1, 2000)));
}

TEST(TextRender, LongAndDeepValuesInChunks) {
  std::string s;
  for (int i = 0; i < 20000; ++i) s += "ab\"\xc3\xa9";
  const Value v = String(platform::Text::unchecked(s));
  const platform::LazyText t = encodeToTextBuilder(v);
  // The string is 100,000 bytes before escaping, so more than two chunks shows that the output is
  // not built as one piece.
  EXPECT_GT(t.chunks().size(), 2u);
  std::string expected = "\"";
  for (int i = 0; i < 20000; ++i) expected += "ab\\\"\xc3\xa9";
  EXPECT_EQ(t.toStrict().bytes().toString(), expected + "\"");
  // Nesting of 100,000 levels must pass through both the parser and the renderer.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(render(parse(deep)), deep);
}

TEST(TextRender, LazyTextIsTheByteEncoding) {
  const Value v = parse("{\"k\":[1.5,\"x\\u0001\",true,-3e-7]}");
  EXPECT_EQ(encodeToLazyText(v).toStrict().bytes(), encode(v).toStrict());
  EXPECT_EQ(encodeToLazyText(std::vector<int>{1, 2}).toStrict().bytes().toString(), "[1,2]");
}

}  // namespace
