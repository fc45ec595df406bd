// The JSON text grammar, numbers, strings and builders over complete input:
// values, failure positions, context labels and messages.

#include <Data/Orvane/Decoding.hpp>
#include <platform/core/inline.hpp>
#include <Data/Orvane/Internal/Integer.hpp>
#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Parser/UnescapePure.hpp>

#include <gtest/gtest.h>
#include <parse_result_text.hpp>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <span>

#include <string>
#include <vector>

namespace {

using namespace orvane;
using orvane::internal::Member;
namespace pp = platform::parser;

using suite_test::describe;

struct Case {
  std::string input;
  std::string expected;
};

void runTable(const ValueParser& p, const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(describe(p.runStrict(c.input)), c.expected) << c.input;
}

TEST(Grammar, ValuesAndPositions) {
  runTable(json_(), {
      {" \t\r\n true", "ok Bool True @9"},
      {"truex", "ok Bool True @4"},
      {"null  rest", "ok Null @4"},
      {"[ ]", "ok Array [] @3"},
      {"{ }", "ok Object (fromList []) @3"},
      {"[1, \"a\" ,[false]] x", "ok Array [Number 1.0,String \"a\",Array [Bool False]] @17"},
      {R"({"b":1,"a":{"c":null}})", "ok Object (fromList [(\"a\",Object (fromList [(\"c\",Null)])),(\"b\",Number 1.0)]) @22"},
      {"\"\"", "ok String \"\" @2"},
      {"12abc", "ok Number 12.0 @2"},
      {"1.5.3", "ok Number 1.5 @3"},
      {"1e", "ok Number 1.0 @1"},
      {"1E-x", "ok Number 1.0 @1"},
  });
}

TEST(Grammar, FailuresWithLabels) {
  const std::string eoi(pp::notEnoughInputMessage);
  runTable(json_(), {
      {"", "fail @0 [] " + eoi},
      {"  ", "fail @2 [] " + eoi},
      {"\f1", "fail @0 [] Failed reading: not a valid json value"},
      {std::string("\0", 1), "fail @0 [] Failed reading: not a valid json value"},
      {"\xEF\xBB\xBF{}", "fail @0 [] Failed reading: not a valid json value"},
      {"+1", "fail @0 [] Failed reading: not a valid json value"},
      {"/", "fail @0 [] Failed reading: not a valid json value"},
      {"'a'", "fail @0 [] Failed reading: not a valid json value"},
      {"NaN", "fail @0 [] Failed reading: not a valid json value"},
      {"tru", "fail @3 [] " + eoi},
      {"trux", "fail @0 [] string"},
      {"[1,]", "fail @3 [json list value] Failed reading: not a valid json value"},
      {"[1 2]", "fail @3 [',' or ']'] Failed reading: satisfy"},
      {"[1", "fail @2 [',' or ']'] " + eoi},
      {"[", "fail @1 [] " + eoi},
      {"[[", "fail @2 [json list value] " + eoi},
      {"{\"a\":1,}", "fail @7 [object key|34] Failed reading: satisfy"},
      {"{1:2}", "fail @1 [object key|34] Failed reading: satisfy"},
      {"{\"a\" 1}", "fail @5 [':'|:] Failed reading: satisfyWith"},
      {"{\"a\"", "fail @4 [':'|:] " + eoi},
      {"{\"a\":1 \"b\":2}", "fail @7 [',' or '}'] Failed reading: satisfy"},
      {"{\"a\":", "fail @5 [object value] " + eoi},
      {"{\"a\":1,", "fail @7 [object key|34] " + eoi},
      {"[{\"a\"1}]", "fail @5 [json list value|':'|:] Failed reading: satisfyWith"},
      {"{\"k\":[{\"x\":tru}]}", "fail @11 [object value|json list value|object value] string"},
      {"{\"a\\x\":1}", "fail @6 [object key] Failed reading: platform::decodeUtf8: Invalid UTF-8 stream"},
  });
  EXPECT_EQ(json_().runStrict("{1:2}").failureText(), "object key > 34: Failed reading: satisfy");
}

TEST(Grammar, Numbers) {
  struct N {
    std::string text;
    std::string coefficient;
    long long exponent;
  };
  const std::vector<N> ok = {
      {"0", "0", 0},         {"-0", "0", 0},          {"0.0", "0", -1},    {"-0.0", "0", -1},
      {"1.50", "150", -2},   {"100", "100", 0},       {"12e3", "12", 3},   {"1.5E-3", "15", -4},
      {"1E+2", "1", 2},      {"1.5e3", "15", 2},      {"-12.345e-1", "-12345", -4},
      {"123456789012345678901234567890.5", "1234567890123456789012345678905", -1},
      {"1e9223372036854775807", "1", INT64_MAX},
      {"1e-9223372036854775808", "1", INT64_MIN},
      {"1e000000000000000000000000000001", "1", 1},
      // Around the 64-bit coefficient: 18, 19 and 20 significant digits,
      // with and without a fraction, and the edges of the signed range.
      {"999999999999999999", "999999999999999999", 0},
      {"9999999999999999999", "9999999999999999999", 0},
      {"99999999999999999999", "99999999999999999999", 0},
      {"-99999999999999999.99", "-9999999999999999999", -2},
      {"1234567890.1234567890", "12345678901234567890", -10},
      {"9223372036854775807", "9223372036854775807", 0},
      {"9223372036854775808", "9223372036854775808", 0},
      {"-9223372036854775808", "-9223372036854775808", 0},
      {"-9223372036854775809", "-9223372036854775809", 0},
      {"922337203685477580.8", "9223372036854775808", -1},
      {"18446744073709551615", "18446744073709551615", 0},
      {"18446744073709551616e-3", "18446744073709551616", -3},
      {"0.0000000000000000001", "1", -19},
      {"-0e-5", "0", -5},
      {"1.000000000000000000000e5", "1000000000000000000000", -16},
  };
  for (const auto& n : ok) {
    const ParseResult r = json_().runStrict(n.text);
    ASSERT_TRUE(r.ok) << n.text << ": " << r.failureText();
    const auto d = r.value.asNumber();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(platform::show(d->coefficient()), n.coefficient) << n.text;
    EXPECT_EQ(d->base10Exponent(), n.exponent) << n.text;
    // The coefficient is held small exactly when it fits 64 signed bits.
    EXPECT_EQ(d->coefficient().isSmall(), d->coefficient().to<std::int64_t>().has_value()) << n.text;
    // The same number as an element (a node of the document's region) and
    // kept past the document: the same value.
    Value kept;
    {
      const ParseResult inArray = json_().runStrict("[" + n.text + "]");
      ASSERT_TRUE(inArray.ok) << n.text;
      kept = (*inArray.value.asArray())[0];
    }
    ASSERT_NE(kept.asNumber(), nullptr);
    EXPECT_EQ(kept.asNumber()->coefficient(), d->coefficient()) << n.text;
    EXPECT_EQ(kept.asNumber()->base10Exponent(), d->base10Exponent()) << n.text;
  }
  const std::string eoi(pp::notEnoughInputMessage);
  runTable(json_(), {
      {"01", "fail @2 [] Failed reading: leading zero"},
      {"-01", "fail @3 [] Failed reading: leading zero"},
      {"00", "fail @2 [] Failed reading: leading zero"},
      {"-00.5", "fail @3 [] Failed reading: leading zero"},
      {"[1,012345678901234567890]", "fail @24 [json list value] Failed reading: leading zero"},
      {"1.e5", "fail @2 [] Failed reading: takeWhile1"},
      {"1.x", "fail @2 [] Failed reading: takeWhile1"},
      {"1.", "fail @2 [] " + eoi},
      {"-", "fail @1 [] " + eoi},
      {"-a", "fail @1 [] Failed reading: takeWhile1"},
      // Exponents beyond 64 bits, written or after the fraction, fail
      // instead of wrapping.
      {"1e18446744073709551617", "fail @1 [] Failed reading: exponent out of range"},
      {"1e9223372036854775808", "fail @1 [] Failed reading: exponent out of range"},
      {"[1.5e-9223372036854775808]", "fail @4 [json list value] Failed reading: exponent out of range"},
  });
  // The bare number parser accepts a plus sign.
  const auto s = pp::parseOnly(orvane::internal::scientific(), "+7 ");
  ASSERT_TRUE(s.isDone());
  EXPECT_EQ(s.value(), platform::Decimal(7));
  EXPECT_EQ(s.position(), 2u);
}

TEST(Grammar, LongDigitRunsKeepTheirValue) {
  // A long fraction is converted without a quadratic step and keeps the
  // value of its digits.
  std::string digits(200000, '7');
  digits[0] = '3';
  const ParseResult r = json_().runStrict(std::string("0.").append(digits));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.asNumber()->coefficient(), platform::Integer::fromDigits(digits));
  EXPECT_EQ(r.value.asNumber()->base10Exponent(), -200000);
}

// Digits just beyond the big integers' bit limit (over 1.29 billion), in a
// buffer backed by one small page of digits mapped over and over (no real
// memory): the number fails as a parse failure, without converting them,
// on the value parser and on the token road alike.
TEST(Grammar, NumbersBeyondTheBitLimitFail) {
  constexpr std::size_t page = 1 << 16;
  constexpr std::size_t total = (platform::Integer::maxDecimalDigits / page + 1) * page;
  const int fd = static_cast<int>(syscall(SYS_memfd_create, "digits", 0));
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, page), 0);
  std::string ones(page, '1');
  ASSERT_EQ(pwrite(fd, ones.data(), page, 0), static_cast<ssize_t>(page));
  void* base = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(base, MAP_FAILED);
  for (std::size_t off = 0; off < total; off += page) {
    void* at = static_cast<char*>(base) + off;
    ASSERT_EQ(mmap(at, page, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0), at);
  }
  close(fd);
  const std::span<const std::uint8_t> digits(static_cast<const std::uint8_t*>(base), total);
  const ParseResult r = json_().runStrict(digits);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Failed reading: Integer too large");
  EXPECT_EQ(r.position, 0u);
  EXPECT_THROW((void)platform::Integer::fromDigits(std::string_view(static_cast<const char*>(base), total)),
               platform::Error);
  // The token road refuses it with the same failure.
  const internal::TokenDecode t = internal::decodeTokens(
      internal::tokenizer::Cursor(platform::Bytes(nullptr, static_cast<const std::uint8_t*>(base), total)));
  EXPECT_FALSE(t.ok);
  EXPECT_EQ(t.message, "Failed reading: Integer too large");
  munmap(base, total);
}

TEST(Grammar, ScannerPieces) {
  // Each scanner over complete input, and over the same input in two pieces:
  // what it yields (or its message) and the position after it.
  const auto show = [](const auto& r, auto describeValue) {
    if (r.isPartial()) return std::string("partial");
    if (!r.isDone()) return "fail @" + std::to_string(r.position()) + " " + r.message();
    return "ok " + describeValue(r.value()) + " @" + std::to_string(r.position());
  };
  const auto bytesText = [](const platform::Bytes& b) { return std::string(b.begin(), b.end()); };
  const auto integerText = [](const platform::Integer& i) { return platform::show(i); };
  const auto check = [&](const auto& parser, auto describeValue, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      EXPECT_EQ(show(pp::parseOnly(parser, c.input), describeValue), c.expected) << c.input;
      for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
        const auto r = pp::parse(parser, c.input.substr(0, cut)).feed(c.input.substr(cut)).feed("");
        EXPECT_EQ(show(r, describeValue), c.expected) << c.input << " cut at " << cut;
      }
    }
  };
  const std::string eoi(pp::notEnoughInputMessage);
  check(internal::scanDigits(), bytesText, {{"0123x", "ok 0123 @4"}, {"x", "ok  @0"}, {"", "ok  @0"}, {"99", "ok 99 @2"}});
  check(internal::integerPart(), integerText,
        {{"120.5", "ok 120 @3"}, {"0e1", "ok 0 @1"}, {"012", "fail @3 Failed reading: leading zero"},
         {"-1", "fail @0 Failed reading: takeWhile1"}, {"", "fail @0 " + eoi},
         {"123456789012345678901234567890123456789012345", "ok 123456789012345678901234567890123456789012345 @45"}});
  check(internal::scanStringFast(), bytesText,
        {{"ab c\x7F\"", "ok ab c\x7F @5"}, {"a\\n\"", "ok a @1"}, {"ab\tc", "ok ab @2"}, {"a\xC3\xA9", "ok a @1"},
         {"abc", "ok abc @3"}});
  check(internal::finishStringSlow(), bytesText,
        {{"a\\\"b\"c", "ok a\\\"b @4"}, {"\\\\\"x", "ok \\\\ @2"}, {"\t\xC3\xA9\"", "ok \t\xC3\xA9 @3"},
         {"ab\\", "ok ab\\ @3"}, {"", "ok  @0"}});
}

TEST(Integer, DigitRuns) {
  using orvane::internal::bsToInteger;
  using orvane::internal::bsToIntegerSimple;
  const std::string d40 = "1234567890123456789012345678901234567890";
  for (const std::string& s : {std::string(), std::string("0"), std::string("007"), d40, d40 + "1",
                               d40 + d40 + "9", std::string(1000, '9')}) {
    EXPECT_EQ(bsToInteger(s), platform::Integer::fromDigits(s)) << s;
    EXPECT_EQ(bsToIntegerSimple(s), platform::Integer::fromDigits(s)) << s;
  }
  // A byte other than a digit counts as (b - 0x30) mod 256 on both paths.
  std::string odd = d40 + d40;
  odd[3] = 'a';  // 49
  odd[70] = '/';  // 255
  EXPECT_EQ(bsToInteger(odd), bsToIntegerSimple(odd));
  EXPECT_EQ(bsToIntegerSimple("a"), platform::Integer(49));
  EXPECT_EQ(bsToIntegerSimple("1/"), platform::Integer(265));
}

TEST(Strings, ScanAndUnescape) {
  const std::string bad = "Failed reading: platform::decodeUtf8: Invalid UTF-8 stream";
  const std::string eoi(pp::notEnoughInputMessage);
  runTable(json_(), {
      {"\"a\x7F \"", "ok String \"a\\DEL \" @5"},
      {"\"a\tb\"", "fail @2 [] Failed reading: unescaped control character"},
      {"\"\\n\tb\"", "ok String \"\\n\\tb\" @6"},
      {"\"\xC3\xA9\tb\"", "ok String \"\\233\\tb\" @6"},
      {"\"abc", "fail @4 [] Failed reading: string without end"},
      {"\"a\\", "fail @3 [] " + eoi},
      {"\"a\\n", "fail @4 [] " + eoi},
      {"\"a\\\"b\"", "ok String \"a\\\"b\" @6"},
      {"\"a\\\\\"x", "ok String \"a\\\\\" @5"},
      {"\"\\/\"", "ok String \"/\" @4"},
      {"\"\\u00e9\\u00E9\"", "ok String \"\\233\\233\" @14"},
      {"\"\\uD83D\\uDE00\"", "ok String \"\\128512\" @14"},
      {"\"\\u0000\"", "ok String \"\\NUL\" @8"},
      {"\"\\uDE00\"", "fail @8 [] " + bad},
      {"\"\\uD83D\"", "fail @8 [] " + bad},
      {"\"\\uD83D\\u0041\"", "fail @14 [] " + bad},
      {"\"\\u12\"", "fail @6 [] " + bad},
      {"\"\\x\"", "fail @4 [] " + bad},
      {"\"\xC0\x80\"", "fail @4 [] " + bad},
      {"\"\xED\xA0\x80\"", "fail @5 [] " + bad},
      {"\"\xF4\x90\x80\x80\"", "fail @6 [] " + bad},
      {"\"\x80\"", "fail @3 [] " + bad},
      {"\"\xC3\"", "fail @3 [] " + bad},
      {"\"\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80\"", "ok String \"\\128\\2048\\65536\" @11"},
  });
  // jstring wants its quotation mark.
  const auto r = pp::parseOnly(orvane::internal::jstring(), "'a'");
  ASSERT_TRUE(r.isFail());
  EXPECT_EQ(r.failureText(), "34: Failed reading: satisfy");
  const auto body = pp::parse(orvane::internal::jstring_(), "a\\").feed("\"b\" tail").feed("");
  ASSERT_TRUE(body.isDone());
  EXPECT_EQ(body.value(), platform::Text("a\"b"));
  EXPECT_EQ(body.position(), 5u);
  // skipSpace waits for more input at the end of a piece and never fails.
  const auto ws = pp::parse(orvane::internal::skipSpace(), " \t").feed("\n x").feed("");
  ASSERT_TRUE(ws.isDone());
  EXPECT_EQ(ws.position(), 4u);
  EXPECT_TRUE(pp::parseOnly(orvane::internal::skipSpace(), "").isDone());
  EXPECT_TRUE(pp::parse(orvane::internal::skipSpace(), "  ").isPartial());
  // The unescaper on its own.
  EXPECT_TRUE(orvane::internal::unescapeText("\\u00e9").isRight());
  EXPECT_EQ(orvane::internal::unescapeText("\\u00e9").right(), platform::Text("\xC3\xA9"));
  EXPECT_EQ(orvane::internal::unescapeText("\\q").left(), platform::DecodeError::invalidUtf8());
  // An escape or a multi-byte character at every offset of a longer run.
  for (std::size_t at = 0; at <= 20; ++at) {
    std::string plain(24, 'k');
    std::string esc = plain;
    esc.replace(at, 1, "\\t");
    plain[at] = '\t';
    EXPECT_EQ(orvane::internal::unescapeText(esc).right(), platform::Text(plain)) << at;
    std::string utf = std::string(24, 'k');
    utf.replace(at, 1, "\xC3\xA9");
    EXPECT_EQ(orvane::internal::unescapeText(utf).right(), platform::Text(utf)) << at;
    utf.replace(at, 2, "\xC3(");
    EXPECT_TRUE(orvane::internal::unescapeText(utf).isLeft()) << at;
  }
  // Multi-byte sequences next to escapes: whole ones on either side are
  // kept; one cut by an escape, a continuation byte after one, or an
  // escaped byte of 0x80 and above is refused (no text given).
  const struct {
    std::string_view body;
    std::optional<std::string_view> text;
  } nextToEscapes[] = {
      {"\xC3\xA9\\n\xE3\x81\x82", "\xC3\xA9\n\xE3\x81\x82"},
      {"\\u00e9\xF0\x9F\x98\x80\\\"", "\xC3\xA9\xF0\x9F\x98\x80\""},
      {"\xF4\x8F\xBF\xBF\\r", "\xF4\x8F\xBF\xBF\r"},
      {"\xE3\x81\\n\x82", std::nullopt},
      {"\xE3\\u0081\x81", std::nullopt},
      {"\\n\x82", std::nullopt},
      {"\\\xC3\xA9", std::nullopt},
      {"\xC3\\", std::nullopt},
      {"\\t\xED\xA0\x80", std::nullopt},
      {"\\t\xF4\x90\x80\x80", std::nullopt},
  };
  for (const auto& c : nextToEscapes) {
    const auto got = orvane::internal::unescapeText(c.body);
    if (c.text) {
      ASSERT_TRUE(got.isRight()) << c.body;
      EXPECT_EQ(got.right(), platform::Text(*c.text)) << c.body;
    } else {
      EXPECT_TRUE(got.isLeft()) << c.body;
    }
  }
}

// The unescaper copies a body 16 bytes a step up to each backslash: escapes
// of every kind (good ones, and unknown, cut or unpaired ones) after runs of
// every length across three steps, with a second escape a step after the
// first, and a bare quotation mark (only a body handed in on its own holds
// one) taken as a byte like any other.
TEST(Grammar, UnescapingAcrossTheCopySteps) {
  const struct {
    std::string_view escape;
    std::optional<std::string_view> text;
  } escapes[] = {
      {"\\\\", "\\"}, {"\\n", "\n"}, {"\\u00e9", "\xC3\xA9"}, {"\\u20AC", "\xE2\x82\xAC"},
      {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"}, {"\\u0000", std::string_view("\0", 1)}, {"\\q", std::nullopt},
      {"\\u12g4", std::nullopt}, {"\\ud800", std::nullopt}, {"\\ud800\\n", std::nullopt},
      {"\\ud83d\\u0041", std::nullopt}, {"\\udc00", std::nullopt},
  };
  // What follows the escape, and its text.
  const struct {
    std::string_view body;
    std::string_view text;
  } afters[] = {{"", ""},
                {"z", "z"},
                {"\"\xC3\xA9", "\"\xC3\xA9"},
                {"\"\xC3\xA9 0123456789abcdef", "\"\xC3\xA9 0123456789abcdef"},
                {"0123456789abcdef\\t-", "0123456789abcdef\t-"},
                {"0123456789abcdefg\\u0041", "0123456789abcdefgA"}};
  for (std::size_t n = 0; n <= 50; ++n) {
    const std::string run(n, 'k');
    // Escapes cut by the body's end.
    for (const std::string_view cut : {"\\", "\\u", "\\u12", "\\ud83d", "\\ud83d\\", "\\ud83d\\ude0"})
      EXPECT_TRUE(orvane::internal::unescapeText(run + std::string(cut)).isLeft()) << n << cut;
    for (const auto& e : escapes)
      for (const auto& a : afters) {
        const std::string body = run + std::string(e.escape) + std::string(a.body);
        const auto got = orvane::internal::unescapeText(body);
        if (!e.text) {
          EXPECT_TRUE(got.isLeft()) << body;
          continue;
        }
        ASSERT_TRUE(got.isRight()) << body;
        EXPECT_EQ(got.right(), platform::Text(run + std::string(*e.text) + std::string(a.text))) << body;
      }
  }
}

TEST(Strings, PlainStringOwnsItsText) {
  std::string input = "\"hello world\"";
  const ParseResult r = json_().runStrict(input);
  input.assign(input.size(), 'x');
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(*r.value.asString(), platform::Text("hello world"));
}

TEST(Builders, DuplicateKeyPolicies) {
  const std::string in = R"({"a":1,"b":2,"a":3})";
  EXPECT_EQ(describe(json_().runStrict(in)), "ok Object (fromList [(\"a\",Number 1.0),(\"b\",Number 2.0)]) @19");
  EXPECT_EQ(describe(jsonLast_().runStrict(in)), "ok Object (fromList [(\"a\",Number 3.0),(\"b\",Number 2.0)]) @19");
  EXPECT_EQ(describe(jsonAccum_().runStrict(in)),
            "ok Object (fromList [(\"a\",Array [Number 1.0,Number 3.0]),(\"b\",Array [Number 2.0])]) @19");
  EXPECT_EQ(describe(jsonNoDup_().runStrict(in)), "fail @19 [] Failed reading: found duplicate key: \"a\"");
  runTable(jsonNoDup_(), {
      {R"({"a":1,"a":1})", "fail @13 [] Failed reading: found duplicate key: \"a\""},
      {R"({"b":1,"a":2,"b":3,"a":4})", "fail @25 [] Failed reading: found duplicate key: \"a\""},
      {R"({"y":1,"x":2,"y":3})", "fail @19 [] Failed reading: found duplicate key: \"y\""},
      {R"({"\u0061":1,"a":2})", "fail @18 [] Failed reading: found duplicate key: \"a\""},
      {R"({"q\"":1,"q\"":2})", "fail @17 [] Failed reading: found duplicate key: \"q\\\"\""},
      {R"({"a":1,"A":2})", "ok Object (fromList [(\"A\",Number 2.0),(\"a\",Number 1.0)]) @13"},
      {R"([{"a":1},{"a":2}])", "ok Array [Object (fromList [(\"a\",Number 1.0)]),Object (fromList [(\"a\",Number 2.0)])] @17"},
      {R"([{"x":1,"x":2}])", "fail @14 [json list value] Failed reading: found duplicate key: \"x\""},
      {R"({"k":[{"x":1,"x":2}]})", "fail @19 [object value|json list value] Failed reading: found duplicate key: \"x\""},
      {R"({"a":{"x":1,"x":2},"a":3})", "fail @18 [object value] Failed reading: found duplicate key: \"x\""},
      {R"({"a":1,"a":2,"b":tru})", "fail @17 [object value] string"},
      {"{}", "ok Object (fromList []) @2"},
  });
  runTable(jsonAccum_(), {
      {R"({"a":[1],"a":[2,3]})", "ok Object (fromList [(\"a\",Array [Array [Number 1.0],Array [Number 2.0,Number 3.0]])]) @19"},
      {R"([1,{"a":null}])", "ok Array [Number 1.0,Object (fromList [(\"a\",Array [Null])])] @14"},
      {R"({"a":{"x":1,"x":2}})", "ok Object (fromList [(\"a\",Array [Object (fromList [(\"x\",Array [Number 1.0,Number 2.0])])])]) @19"},
  });
  // Key order: unsigned bytes, a prefix first, whatever the text order
  // (long keys that share their first eight bytes too).
  runTable(json_(), {
      {R"({"xy":1,"x":2,"\u00e9":3,"":4,"z":5,"abcdefghij":6,"abcdefghi":7,"abcdefgh\u0000":8})",
       "ok Object (fromList [(\"\",Number 4.0),(\"abcdefgh\\NUL\",Number 8.0),(\"abcdefghi\",Number 7.0),"
       "(\"abcdefghij\",Number 6.0),(\"x\",Number 2.0),(\"xy\",Number 1.0),(\"z\",Number 5.0),"
       "(\"\\233\",Number 3.0)]) @84"},
  });
  runTable(jsonLast_(), {
      {R"({"x":{"k":1,"k":2},"x":{"k":3}})", "ok Object (fromList [(\"x\",Object (fromList [(\"k\",Number 3.0)]))]) @31"},
      {R"({"x":1,"x":tru})", "fail @11 [object value] string"},
  });
  // The builders called directly, with lists last member first.
  const std::vector<Member> list = {{"apple", Bool(true)}, {"apple", Bool(false)}, {"orange", Bool(false)}};
  EXPECT_EQ(platform::show(Object(internal::fromListAccum(list))),
            "Object (fromList [(\"apple\",Array [Bool False,Bool True]),(\"orange\",Array [Bool False])])");
  EXPECT_EQ(internal::parseListNoDup(list).left(), "found duplicate key: \"apple\"");
  const std::vector<Member> distinct = {{"b", Null()}, {"a", Null()}, {"c", Null()}};
  EXPECT_EQ(internal::parseListNoDup(distinct).right(),
            internal::parseListNoDup({distinct[2], distinct[0], distinct[1]}).right());
}

// Keys of every kind the member sort meets (empty, short, around eight
// bytes, beyond the key cache's 48, escaped, repeated), with an object
// nested between its parent's members, twice in a row so that the second
// object takes its order from the key-order cache: each map walks in key
// order and finds the value its policy keeps for every key.
TEST(Builders, MemberOrderOverEveryKindOfKey) {
  const std::string longA(60, 'a'), longB = std::string(59, 'a') + "b";
  const std::string object = R"({"z":1,")" + longB + R"(":2,"\u0041bc":{"y":3,"x":4},"":5,")" + longA +
                             R"(":6,"abcdefgh":7,"abcdefg":8,"Abc":9,"abcdefgh":10})";
  struct Kept {
    const ValueParser& parser;
    std::vector<std::pair<std::string, std::string>> members;  // key, shown value
  };
  const std::string nested = "Object (fromList [(\"x\",Number 4.0),(\"y\",Number 3.0)])";
  const std::vector<Kept> policies = {
      {json_(), {{"z", "Number 1.0"}, {longB, "Number 2.0"}, {"Abc", nested}, {"", "Number 5.0"},
                 {longA, "Number 6.0"}, {"abcdefgh", "Number 7.0"}, {"abcdefg", "Number 8.0"}}},
      {jsonLast_(), {{"z", "Number 1.0"}, {longB, "Number 2.0"}, {"Abc", "Number 9.0"}, {"", "Number 5.0"},
                     {longA, "Number 6.0"}, {"abcdefgh", "Number 10.0"}, {"abcdefg", "Number 8.0"}}},
  };
  for (const Kept& k : policies) {
    const ParseResult r = k.parser.runStrict("[" + object + "," + object + "]");
    ASSERT_TRUE(r.ok) << r.failureText();
    for (const Value& v : *r.value.asArray()) {
      const ValueMap& m = *v.asObject();
      ASSERT_EQ(m.size(), static_cast<long long>(k.members.size()));
      const Key* last = nullptr;
      for (const auto& [key, value] : m) {
        if (last) {
          EXPECT_LT(*last, key);
        }
        last = &key;
      }
      for (const auto& [key, shown] : k.members) {
        const Value* found = m.find(Key(key));
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(platform::show(*found), shown) << key;
      }
    }
  }
}

// What an object's members become under each policy, built by inserting
// them in text order (the builders' reference): the object, and whether a
// key repeats.
enum class Keeps { first, last, all, refuses };
SUITE_NOINLINE std::pair<Value, bool> inserted(Keeps keeps, const std::vector<Member>& members) {
  ValueMap m;
  bool repeats = false;
  std::vector<Key> keys;
  std::vector<std::vector<Value>> values;
  for (const auto& [k, v] : members) {
    const bool seen = m.find(k) != nullptr;
    repeats = repeats || seen;
    if (keeps != Keeps::first || !seen) m = keymap::insert(k, v, m);
    const std::size_t at = static_cast<std::size_t>(std::find(keys.begin(), keys.end(), k) - keys.begin());
    if (at == keys.size()) {
      keys.push_back(k);
      values.emplace_back();
    }
    values[at].push_back(v);
  }
  if (keeps == Keeps::all) {
    m = ValueMap();
    for (std::size_t i = 0; i < keys.size(); ++i) m = keymap::insert(keys[i], Value(Array(ValueVector(values[i]))), m);
  }
  return {Value(Object(m)), repeats};
}

// Objects whose keys ascend, stop ascending after a run in order, repeat a
// key right after such a run or after the key-order cache answered for the
// same list, share their first eight bytes (so their lists hash alike), hold
// escaped or long keys, or have more members than the cache takes: each is
// a member of one outer object (nested between its members, whose keys stop
// ascending at "o10"), and the document is parsed twice, so both the
// grammar's note of ascending keys and the cache meet every case. Every
// policy, eager and on demand, gives the map made by inserting the members
// in text order; a refusing parser fails exactly when a key repeats, the
// document as a whole and each object alone.
TEST(Builders, ObjectsEqualTheirMembersInsertedInTextOrder) {
  const std::string a60(60, 'a'), a59b = std::string(59, 'a') + "b";
  std::vector<std::vector<std::string>> objects = {  // keys as written in JSON, in text order
      {"a", "b", "c"}, {"a", "c", "b"}, {"a", "b", "b"}, {"a", "b", "a"}, {"a", "b", "c"}, {"c", "b", "a"},
      {"c", "b", "a"}, {"c", "b", "a", "b"}, {"c", "b", "c"}, {"abcdefgh1", "abcdefgh2"}, {"abcdefgh2", "abcdefgh1"},
      {"abcdefgh1", "abcdefgh1"}, {"k", "abcdefgh_y", "abcdefgh_x"}, {"k", "abcdefgh_p", "abcdefgh_q"},
      {"k", "abcdefgh_q", "abcdefgh_q"}, {"a", "a\\u0000"}, {"a\\u0000", "a"}, {"", "a"}, {"a", ""}, {"", ""},
      {a60, a59b}, {a59b, a60}, {a59b, a60}, {a60, a60}, {"x", "\\u0078"}, {"\\u0079", "x"}, {"y", "x"}, {"a"}};
  for (const bool repeat : {false, true}) {
    std::vector<std::string> many;
    for (int i = 69; i >= 0; --i) many.push_back(std::string(1, 'm').append(std::to_string(i)));
    if (repeat) many.push_back("m7");
    objects.push_back(many);
  }
  std::string document = "{";
  std::vector<std::string> alone;
  std::vector<std::vector<Member>> members(objects.size());
  for (std::size_t o = 0; o < objects.size(); ++o) {
    std::string text = "{";
    for (std::size_t i = 0; i < objects[o].size(); ++i) {
      const std::string n = std::to_string(i);
      text.append(i ? ",\"" : "\"").append(objects[o][i]).append("\":").append(n);
      const ParseResult key = json_().runStrict(std::string(1, '"').append(objects[o][i]).append("\""));
      members[o].emplace_back(Key(*key.value.asString()), json_().runStrict(n).value);
    }
    text += "}";
    document.append(o ? ",\"o" : "\"o").append(std::to_string(o)).append("\":").append(text);
    alone.push_back(text);
  }
  document += "}";
  const std::vector<std::pair<const ValueParser*, Keeps>> parsers = {
      {&json_(), Keeps::first},    {&jsonEOF_(), Keeps::first},     {&jsonLast_(), Keeps::last},
      {&jsonAccum_(), Keeps::all}, {&jsonNoDup_(), Keeps::refuses}, {&json(), Keeps::first},
      {&jsonLast(), Keeps::last},  {&jsonAccum(), Keeps::all},      {&jsonNoDup(), Keeps::refuses}};
  for (const auto& [parser, keeps] : parsers) {
    const Keeps maps = keeps == Keeps::refuses ? Keeps::last : keeps;
    std::vector<Member> outer;
    bool anyRepeats = false;
    for (std::size_t o = 0; o < objects.size(); ++o) {
      const auto [object, repeats] = inserted(maps, members[o]);
      anyRepeats = anyRepeats || repeats;
      outer.emplace_back(Key(std::string(1, 'o').append(std::to_string(o))), object);
      const ParseResult r = parser->runStrict(alone[o]);
      ASSERT_EQ(r.ok, keeps != Keeps::refuses || !repeats) << alone[o];
      if (r.ok) {
        EXPECT_EQ(platform::show(r.value), platform::show(object)) << alone[o];
      }
    }
    const Value whole = inserted(maps, outer).first;
    for (int pass = 0; pass < 2; ++pass) {
      const ParseResult r = parser->runStrict(document);
      ASSERT_EQ(r.ok, keeps != Keeps::refuses || !anyRepeats);
      if (r.ok) {
        EXPECT_EQ(platform::show(r.value), platform::show(whole));
        EXPECT_TRUE(r.value == whole);
      }
    }
  }
}

TEST(Builders, CustomBuilderSeesMembersLastFirst) {
  std::vector<std::string> seen;
  int calls = 0;
  const ValueParser p = internal::jsonWith_([&](const std::vector<Member>& ms) {
    ++calls;
    seen.clear();
    for (const auto& m : ms) seen.emplace_back(m.first.view());
    return platform::Either<std::string, ValueMap>::makeLeft("no thanks");
  });
  EXPECT_EQ(describe(p.runStrict(R"([{"a":1,"b":2,"c":3,"a":4}, 5])")),
            "fail @26 [json list value] Failed reading: no thanks");
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "b", "a"}));
  EXPECT_EQ(calls, 1);
  // An inner refusal stops the parse before the outer object's next member.
  calls = 0;
  EXPECT_FALSE(p.runStrict(R"({"o":{"i":1},"x":tru})").ok);
  EXPECT_EQ(calls, 1);
  // Empty objects never reach the builder.
  calls = 0;
  EXPECT_EQ(describe(p.runStrict("[{},{ }]")), "ok Array [Object (fromList []),Object (fromList [])] @8");
  EXPECT_EQ(calls, 0);
}

TEST(Grammar, SharedConstants) {
  const Value a = json_().runStrict("[]").value;
  const Value o1 = json_().runStrict("{}").value;
  const Value o2 = jsonNoDup_().runStrict("{ }").value;
  EXPECT_EQ(a.node(), emptyArray().node());
  EXPECT_EQ(o1.node(), o2.node());
  EXPECT_EQ(json_().runStrict("true").value.node(), Bool(true).node());
}

TEST(Grammar, DeepNestingAndLongStrings) {
  constexpr int depth = 100000;
  const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
  ParseResult r = jsonEOF_().runStrict(arrays);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value, jsonEOF_().runStrict(arrays).value);
  std::string objects;
  for (int i = 0; i < depth; ++i) objects += "{\"k\":";
  objects += '1';
  objects.append(depth, '}');
  r = jsonEOF_().runStrict(objects);
  ASSERT_TRUE(r.ok);
  // A deep failure names every level.
  const ParseResult f = json_().runStrict(std::string(depth, '['));
  EXPECT_EQ(f.contexts.size(), static_cast<std::size_t>(depth - 1));
  // A long string with an escape at each end takes the slow path.
  const std::string body(3'000'000, 'x');
  std::string quoted = "\"\\n";
  quoted.append(body);
  quoted.append("\\t\"");
  r = jsonEOF_().runStrict(quoted);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.value.asString()->size(), body.size() + 2);
}

TEST(EndOfInput, TrailingInput) {
  const std::string eoi(pp::notEnoughInputMessage);
  const std::string left(pp::endOfInputMessage);
  runTable(jsonEOF_(), {
      {" \t[1] \r\n", "ok Array [Number 1.0] @8"},
      {"", "fail @0 [] " + eoi},
      {"  ", "fail @2 [] " + eoi},
      {"1 2", "fail @2 [] " + left},
      {"[]x", "fail @2 [] " + left},
      {"truex", "fail @4 [] " + left},
      {"1e", "fail @1 [] " + left},
      {"1\f", "fail @1 [] " + left},
      {R"({"k":1,"k":2})", "ok Object (fromList [(\"k\",Number 1.0)]) @13"},
  });
  EXPECT_EQ(describe(jsonEOF().runStrict("[1] ")), describe(jsonEOF_().runStrict("[1] ")));
}

TEST(Decoding, MessagesAndViews) {
  using internal::formatErrorLine;
  const auto bytes = [](std::string_view s) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  EXPECT_EQ(formatErrorLine(bytes("ab\"c/d\\e f\ng")), " at 'abcdef'");
  EXPECT_EQ(formatErrorLine(bytes("\nabc")), "");
  EXPECT_EQ(formatErrorLine(bytes(" \t ")), "");
  EXPECT_EQ(formatErrorLine(bytes("\xC3\xA9")), " at '\xC3\x83\xC2\xA9'");
  const std::string long150(150, 'z');
  EXPECT_EQ(formatErrorLine(bytes(long150)), " at '" + std::string(100, 'z') + "'");
  EXPECT_EQ(formatErrorLine(platform::LazyBytes::fromChunks({platform::Bytes::copy(std::string(60, 'q')),
                                                             platform::Bytes::copy(std::string(60, 'q'))})),
            " at '" + std::string(100, 'q') + "'");
  // Of lazy input from an offset on: the pieces before it passed, the view
  // taken on across the pieces after it, as of the same bytes in one buffer.
  const std::string text = "[1, 2]\n" + std::string(40, 'a') + " b\"c\\" + std::string(90, 'd') + "\nxyz";
  std::vector<platform::Bytes> pieces;
  for (std::size_t i = 0; i < text.size(); i += 7) pieces.push_back(platform::Bytes::copy(text.substr(i, 7)));
  const platform::LazyBytes lazyText = platform::LazyBytes::fromChunks(pieces);
  for (const std::size_t from : {std::size_t{0}, std::size_t{3}, std::size_t{7}, std::size_t{8}, std::size_t{45},
                                 std::size_t{130}, text.size() - 1, text.size(), text.size() + 5}) {
    const std::string_view rest = from < text.size() ? std::string_view(text).substr(from) : std::string_view();
    EXPECT_EQ(formatErrorLine(lazyText, from), formatErrorLine(bytes(rest))) << from;
  }

  // The decoding forms over strict and lazy input.
  using E = platform::Either<std::pair<std::string, std::string>, int>;
  const auto conv = [](const Value& v) {
    if (const auto d = v.asNumber()) return E::makeRight(static_cast<int>(d->coefficient().toDouble()));
    return E::makeLeft({"$.x", "not a number"});
  };
  const auto strict = [&](std::string_view s) { return internal::eitherDecodeStrictWith(jsonEOF_(), conv, bytes(s)); };
  const auto lazy = [&](std::string_view s) {
    return internal::eitherDecodeWith(jsonEOF_(), conv, platform::LazyBytes(platform::Bytes::copy(s)));
  };
  EXPECT_EQ(strict("{1:2}").left().second, "object key > 34: Failed reading: satisfy");
  EXPECT_EQ(strict("{1:2}").left().first, "");
  EXPECT_EQ(lazy("{1:2}").left().second, "Failed reading: satisfy. Expecting object key at '1:2}'");
  EXPECT_EQ(lazy("[1] x").left().second, "endOfInput at 'x'");
  EXPECT_EQ(strict("null").left(), (std::pair<std::string, std::string>{"$.x", "not a number"}));
  EXPECT_EQ(lazy(" 7 ").right(), 7);
  // With the decoding outcomes: IResult keeps the conversion's path.
  const auto iconv = [](const Value& v) {
    if (v.asBool()) return IResult<bool>::pure(*v.asBool());
    return IResult<bool>(IError{JSONPath{JSONPathElement::Key(Key("k"))}, "expected Bool"});
  };
  const auto rconv = [](const Value& v) { return v.isNull() ? Result<int>::pure(0) : Result<int>::fail("no"); };
  const auto ir = internal::eitherDecodeStrictWith(jsonEOF_(), iconv, bytes("1"));
  ASSERT_TRUE(ir.isLeft());
  EXPECT_EQ(ir.left().first.size(), 1u);
  EXPECT_EQ(ir.left().second, "expected Bool");
  const auto syn = internal::eitherDecodeWith(jsonEOF_(), iconv, platform::LazyBytes(platform::Bytes::copy("[1,")));
  EXPECT_TRUE(syn.left().first.empty());
  EXPECT_EQ(syn.left().second, "not enough input. Expecting json list value");
  EXPECT_EQ(internal::eitherDecodeStrictWith(jsonEOF_(), iconv, bytes(" true ")).right(), true);
  EXPECT_EQ(internal::decodeStrictWith(jsonEOF_(), rconv, bytes("null")), std::optional<int>(0));
  EXPECT_EQ(internal::decodeStrictWith(jsonEOF_(), rconv, bytes("1")), std::nullopt);
  // Trailing input is ignored by a parser that does not check the end.
  const auto opt = [](const Value& v) { return v.asBool() ? std::optional<bool>(*v.asBool()) : std::nullopt; };
  EXPECT_EQ(internal::decodeStrictWith(json_(), opt, bytes("true false")), std::optional<bool>(true));
  EXPECT_EQ(internal::decodeWith(json_(), opt, platform::LazyBytes(platform::Bytes::copy("[")))
                .has_value(),
            false);
}

}  // namespace
