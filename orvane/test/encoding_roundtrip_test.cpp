#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace orvane;

namespace {

using suite_test::readFile;

}  // namespace

// Every accepted document of the conformance suite: parse, write (into small
// chunks), parse the chunks again; the values are equal.
TEST(EncodingRoundTrip, AcceptedConformanceDocuments) {
  const std::filesystem::path dir = std::filesystem::path(SUITE_DATA_DIR) / "json-test-suite" / "test_parsing";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("y_", 0) == 0 && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 90U);
  for (const auto& f : files) {
    const ParseResult first = jsonEOF_().runStrict(readFile(f));
    ASSERT_TRUE(first.ok) << f << ": " << first.failureText();
    for (std::size_t chunk : {std::size_t{3}, std::size_t{4096}}) {
      platform::Sink s(chunk);
      builder::encodeToBuilder(s, first.value);
      const ParseResult again = jsonEOF_().runLazy(s.finish());
      ASSERT_TRUE(again.ok) << f << ": " << again.failureText();
      EXPECT_EQ(again.value, first.value) << f;
    }
  }
}

// The corpus documents survive the same trip.
TEST(EncodingRoundTrip, CorpusDocuments) {
  for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    const ParseResult first =
        jsonEOF_().runStrict(readFile(std::filesystem::path(SUITE_DATA_DIR) / "json-corpus" / name));
    ASSERT_TRUE(first.ok) << name;
    const platform::Bytes out = encoding::value(first.value).toBytes();
    const ParseResult again = jsonEOF_().runStrict(out.span());
    ASSERT_TRUE(again.ok) << name << ": " << again.failureText();
    EXPECT_EQ(again.value, first.value) << name;
  }
}

// Numbers at the ends of the exponent range: what is read is written in a
// form that reads back equal, through the parser and the decimal reader,
// and values made in code at the ends write readably too.
TEST(EncodingRoundTrip, ExponentRangeEnds) {
  std::vector<platform::Decimal> values;
  for (const char* text : {"10e9223372036854775807", "1e-9223372036854775808", "12345e9223372036854775807",
                           "-120e9223372036854775807", "1.0e-9223372036854775808", "1.2e9223372036854775808",
                           "100e-9223372036854775808"}) {
    const ParseResult r = jsonEOF_().runStrict(std::string_view(text));
    ASSERT_TRUE(r.ok) << text << ": " << r.failureText();
    values.push_back(*r.value.asNumber());
  }
  constexpr std::int64_t maxE = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t minE = std::numeric_limits<std::int64_t>::min();
  for (std::int64_t c : {1, 7, 10, 120, -1000, 123456789}) {
    values.emplace_back(platform::Integer(c), maxE);
    values.emplace_back(platform::Integer(c), minE);
  }
  values.emplace_back(platform::Integer::pow10(40), maxE);
  for (const platform::Decimal& d : values) {
    const platform::Bytes out = encoding::value(Number(d)).toBytes();
    const ParseResult again = jsonEOF_().runStrict(out.span());
    ASSERT_TRUE(again.ok) << d << " written " << std::string_view(reinterpret_cast<const char*>(out.data()), out.size())
                          << ": " << again.failureText();
    EXPECT_EQ(*again.value.asNumber(), d) << d;
    EXPECT_EQ(platform::Decimal::fromString(d.toString()), d) << d;
  }
  // Beyond the range stays a failure.
  for (const char* text : {"10e9223372036854775808", "1.5e-9223372036854775808", "1e18446744073709551617"}) {
    EXPECT_FALSE(jsonEOF_().runStrict(std::string_view(text)).ok) << text;
    EXPECT_FALSE(platform::Decimal::fromString(text).has_value()) << text;
  }
}
