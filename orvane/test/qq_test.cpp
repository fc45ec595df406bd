// JSON literals: the compile-time recogniser against jsonEOF on every file
// of the conformance suite, the literal's value, and the exact diagnostics.

#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/QQ/Simple.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace orvane;
using namespace orvane::literals;

Value J(std::string_view text) {
  internal::ParseResult r = internal::jsonEOF().runStrict(text);
  if (!r.ok) throw std::runtime_error("bad test JSON: " + std::string(text));
  return r.value;
}

TEST(JsonLiteral, RecogniserAgreesWithJsonEOFOnTheSuite) {
  const std::string dir = std::string(SUITE_DATA_DIR) + "/json-test-suite/test_parsing/";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 300u);
  for (const auto& path : files) {
    const std::string text = suite_test::readFile(path);
    EXPECT_EQ(qq::acceptsJson(text), internal::jsonEOF().runStrict(std::string_view(text)).ok)
        << path.filename().string();
  }
}

TEST(JsonLiteral, RecogniserEdges) {
  // Numbers at the edges of the exponent range, nesting deeper than any
  // native recursion would allow, white space around the value.
  for (std::string_view t : {"1e9223372036854775807", "1e9223372036854775808", "1.5e-9223372036854775808",
                             "1.50e-9223372036854775807", "0.0e18446744073709551616", "1e18446744073709551617",
                             "-0", "01", "1.", ".1", "1e", "[1e]", "\"\\ud834\\udd1e\"", "\"\\udd1e\"",
                             " \t\n\r{} ", "{\"a\" : [true, false, null]}", "{\"a\":1,}", "[1,]", "\"\xC3\xA9\"",
                             "\"\xC3\"", "\"\xF4\x90\x80\x80\"",
                             // Raw control bytes: refused in the plain run, taken as they are past it.
                             "\"a\x01\"", "\"\\n\x01\"", "\"\xC3\xA9\t\"", "[\"\\u00e9\x1f\", \"\x1f\"]"}) {
    EXPECT_EQ(qq::acceptsJson(t), internal::jsonEOF().runStrict(t).ok) << t;
  }
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(qq::acceptsJson(deep), internal::jsonEOF().runStrict(std::string_view(deep)).ok);
  static_assert(qq::acceptsJson(" [1, 2] "));
  static_assert(!qq::acceptsJson("[1, 2] x"));
  static_assert(!qq::acceptsJson(""));
}

// Number forms and multi-byte sequences, recognised while compiling (the
// scanners' byte-by-byte paths) and at run time (their word-at-a-time
// paths), against jsonEOF.
constexpr std::string_view kScanForms[] = {
    "-0", "-0.0e-0", "0e0", "1E+2", "1E-5", "00", "-01", "-", "+1", "1.e5", "1e+", "1.0e-", "1ee5", "1e5e5", "0.1.2",
    "[1,-]", "2.", "1x", "12345678901234567890123.456e-7", "[12345678, 123456789, 0.123456789012345678901]",
    "1.0e-9223372036854775808", "1.00e-9223372036854775809", "1e-18446744073709551616", "1e-18446744073709551617",
    "\"\xC3\xA9\"", "\"\xE0\x80\x80\"", "\"\xED\xA0\x80\"", "\"\xF0\x9F\x98\x80\"", "\"\xF0\x9F\x98\"",
    "\"\\u00e9\xC2\xA9\"", "\"\xC2\xA9\xFF\""};
constexpr auto kScanFormsAtCompileTime = [] {
  std::array<bool, std::size(kScanForms)> r{};
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = qq::acceptsJson(kScanForms[i]);
  return r;
}();

TEST(JsonLiteral, RecogniserAgreesWhileCompiling) {
  for (std::size_t i = 0; i < std::size(kScanForms); ++i) {
    const bool parsed = internal::jsonEOF().runStrict(kScanForms[i]).ok;
    EXPECT_EQ(kScanFormsAtCompileTime[i], parsed) << kScanForms[i];
    EXPECT_EQ(qq::acceptsJson(kScanForms[i]), parsed) << kScanForms[i];
  }
}

TEST(JsonLiteral, Values) {
  const Value dup = R"({"a":1,"a":2})"_orvane;
  EXPECT_EQ(dup, J(R"({"a":1})"));
  EXPECT_EQ(R"( [1, 2] )"_orvane, J("[1,2]"));
  // The same literal is made once and shared.
  auto once = [] { return R"({"k":[1,2,3]})"_orvane; };
  EXPECT_EQ(once(), once());
  // An encoded surrogate stands for U+FFFD.
  EXPECT_EQ("\"a\xED\xA0\x80z\""_orvane, J("\"a\xEF\xBF\xBDz\""));
}

TEST(JsonLiteral, Diagnostics) {
  const auto empty = qq::orvaneExp("");
  ASSERT_TRUE(empty.isLeft());
  EXPECT_EQ(empty.left().rfind("Error in orvaneExp: \"Error in $: ", 0), 0u) << empty.left();
  const auto trailing = qq::orvaneExp("[1, 2] x");
  ASSERT_TRUE(trailing.isLeft());
  EXPECT_EQ(trailing.left(), "Error in orvaneExp: \"Error in $: endOfInput\"");
  // Labels joined by " > " before the message, the whole in its printed form.
  EXPECT_EQ(qq::orvaneExp("{1:2}").left(), "Error in orvaneExp: \"Error in $: object key > 34: Failed reading: satisfy\"");
  EXPECT_EQ(qq::orvaneExp("{\"a\" 1}").left(),
            "Error in orvaneExp: \"Error in $: ':' > :: Failed reading: satisfyWith\"");
  for (std::string_view t : {"", "[1]"}) {
    EXPECT_EQ(qq::orvaneQQ().quotePat(t).left(), "No quotePat defined for jsonQQ");
    EXPECT_EQ(qq::orvaneQQ().quoteType(t).left(), "No quoteType defined for jsonQQ");
    EXPECT_EQ(qq::orvaneQQ().quoteDec(t).left(), "No quoteDec defined for jsonQQ");
  }
  EXPECT_EQ(qq::orvaneQQ().quoteExp("[1]").right(), J("[1]"));
}

}  // namespace
