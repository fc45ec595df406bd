#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
