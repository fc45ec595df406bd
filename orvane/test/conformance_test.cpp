// Every file of the shared JSON test suite through the strict whole-document
// parser: y_ files are accepted, n_ files rejected with a failure value, and
// each i_ file gives the outcome listed here.

#include <Data/Orvane/Decoding.hpp>
#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string suiteDir = std::string(SUITE_DATA_DIR) + "/json-test-suite/test_parsing/";

using suite_test::readFile;

// The implementation-defined cases: true = accepted. Numbers are kept exact
// (huge coefficients and exponents within 64 bits are fine; an exponent
// beyond 64 bits fails); text must be well-formed UTF-8 with paired
// surrogate escapes; byte-order marks and UTF-16 are not JSON text here.
const std::map<std::string, bool> implementationDefined = {
    {"i_number_double_huge_neg_exp.json", true},
    {"i_number_huge_exp.json", false},
    {"i_number_neg_int_huge_exp.json", true},
    {"i_number_pos_double_huge_exp.json", true},
    {"i_number_real_neg_overflow.json", true},
    {"i_number_real_pos_overflow.json", true},
    {"i_number_real_underflow.json", true},
    {"i_number_too_big_neg_int.json", true},
    {"i_number_too_big_pos_int.json", true},
    {"i_number_very_big_negative_int.json", true},
    {"i_object_key_lone_2nd_surrogate.json", false},
    {"i_string_1st_surrogate_but_2nd_missing.json", false},
    {"i_string_1st_valid_surrogate_2nd_invalid.json", false},
    {"i_string_UTF-16LE_with_BOM.json", false},
    {"i_string_UTF-8_invalid_sequence.json", false},
    {"i_string_UTF8_surrogate_U+D800.json", false},
    {"i_string_incomplete_surrogate_and_escape_valid.json", false},
    {"i_string_incomplete_surrogate_pair.json", false},
    {"i_string_incomplete_surrogates_escape_valid.json", false},
    {"i_string_invalid_lonely_surrogate.json", false},
    {"i_string_invalid_surrogate.json", false},
    {"i_string_invalid_utf-8.json", false},
    {"i_string_inverted_surrogates_U+1D11E.json", false},
    {"i_string_iso_latin_1.json", false},
    {"i_string_lone_second_surrogate.json", false},
    {"i_string_lone_utf8_continuation_byte.json", false},
    {"i_string_not_in_unicode_range.json", false},
    {"i_string_overlong_sequence_2_bytes.json", false},
    {"i_string_overlong_sequence_6_bytes.json", false},
    {"i_string_overlong_sequence_6_bytes_null.json", false},
    {"i_string_truncated-utf-8.json", false},
    {"i_string_utf16BE_no_BOM.json", false},
    {"i_string_utf16LE_no_BOM.json", false},
    {"i_structure_500_nested_arrays.json", true},
    {"i_structure_UTF-8_BOM_empty_object.json", false},
};

TEST(Conformance, EveryFileOfTheSuite) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(suiteDir)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 300u);
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    const std::string text = readFile(path);
    const orvane::ParseResult r = orvane::jsonEOF_().runStrict(text);
    if (!r.ok) {
      EXPECT_FALSE(r.message.empty()) << name;
      EXPECT_LE(r.position, text.size()) << name;
    }
    switch (name[0]) {
      case 'y': EXPECT_TRUE(r.ok) << name << ": " << r.failureText(); break;
      case 'n': EXPECT_FALSE(r.ok) << name; break;
      case 'i': {
        const auto it = implementationDefined.find(name);
        ASSERT_NE(it, implementationDefined.end()) << "no documented outcome for " << name;
        EXPECT_EQ(r.ok, it->second) << name << ": " << r.failureText();
        break;
      }
      default: break;
    }
  }
}

// The token road accepts exactly what the value parser accepts, on one
// buffer and on input in small chunks.
TEST(Conformance, TokenRoadAgreesWithTheValueParser) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(suiteDir)) {
    const std::string name = e.path().filename().string();
    const std::string text = readFile(e.path());
    const bool valueRoad = orvane::jsonEOF_().runStrict(text).ok;
    const auto strict = orvane::decoding::eitherDecodeStrict<orvane::Value>(text);
    EXPECT_EQ(strict.isRight(), valueRoad) << name << ": " << (strict.isLeft() ? strict.left() : "accepted");
    std::vector<platform::Bytes> chunks;
    for (std::size_t i = 0; i < text.size(); i += 7) chunks.push_back(platform::Bytes::copy(text.substr(i, 7)));
    const auto lazy = orvane::decoding::eitherDecode<orvane::Value>(platform::LazyBytes::fromChunks(chunks));
    EXPECT_EQ(lazy.isRight(), valueRoad) << name;
    if (strict.isRight() && lazy.isRight()) {
      EXPECT_EQ(strict.right(), lazy.right()) << name;
    }
    if (strict.isLeft() && lazy.isLeft()) {
      EXPECT_EQ(strict.left(), lazy.left()) << name;
    }
    ++n;
  }
  EXPECT_GT(n, 300u);
}

}  // namespace
