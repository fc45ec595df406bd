// Complete input in one buffer takes the parser's direct loop; lazy input and
// facility runs fed in pieces take the resumable machine. Both give the same
// outcome (value, position, labels, message; the position fixes the rest)
// for every file of the conformance suite and the corpus, for every prefix
// of the accepted suite files, under every builder, eager and on demand.

#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>
#include <parse_result_text.hpp>
#include <test_support.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace orvane;
namespace pp = platform::parser;

using suite_test::describe;

ParseResult outcome(const pp::Result<Value>& r) {
  ParseResult p;
  p.ok = r.isDone();
  if (p.ok) p.value = r.value();
  p.position = r.isPartial() ? static_cast<std::size_t>(-1) : r.position();
  p.contexts = r.contexts();
  p.message = r.message();
  return p;
}
ParseResult outcome(ParseResult r) { return r; }

// Equal outcomes: by their printed form for small documents (numbers as
// written), by value equality for large ones.
template <class A, class B>
testing::AssertionResult agree(const A& a, const B& b) {
  const ParseResult x = outcome(a);
  const ParseResult y = outcome(b);
  const bool small = x.position < (1u << 16);
  const bool same = small ? describe(x) == describe(y)
                          : x.ok == y.ok && x.position == y.position && x.contexts == y.contexts &&
                                x.message == y.message && x.value == y.value;
  if (same) return testing::AssertionSuccess();
  if (!small) return testing::AssertionFailure() << "outcomes differ at " << x.position << " / " << y.position;
  return testing::AssertionFailure() << describe(x) << "\n  vs " << describe(y);
}

platform::Bytes copied(std::string_view s) { return platform::Bytes::copy(s); }

// Refuses an object with an empty key or a repeated key: the refusal
// message comes from the builder.
platform::Either<std::string, ValueMap> refusing(const std::vector<internal::Member>& ms) {
  for (const auto& m : ms) {
    if (m.first.empty()) return platform::Either<std::string, ValueMap>::makeLeft("empty key");
  }
  return internal::parseListNoDup(ms);
}

struct Variant {
  const char* name;
  ValueParser parser;
};

const std::vector<Variant>& variants() {
  static const std::vector<Variant> all = {
      {"first-wins", json_()},           {"first-wins on demand", json()},
      {"last-wins", jsonLast_()},        {"last-wins on demand", jsonLast()},
      {"accumulate", jsonAccum_()},      {"accumulate on demand", jsonAccum()},
      {"no-duplicates", jsonNoDup_()},   {"no-duplicates on demand", jsonNoDup()},
      {"function", internal::jsonWith_(refusing)},
      {"function on demand", internal::jsonWith(refusing)},
      {"end of input", jsonEOF_()},      {"end of input on demand", jsonEOF()},
  };
  return all;
}

// The outcome through the direct loop and through the resumable machine
// agree: strict runs against lazy ones (in two pieces cut in the middle),
// facility runs over complete input against runs fed in pieces. Small
// inputs also go as shared bytes, as one lazy piece, and after a byte
// another parser consumed.
void checkAgreement(const std::string& in, const std::string& where) {
  const std::size_t mid = in.size() / 2;
  const bool small = in.size() < (1u << 16);
  for (const Variant& v : variants()) {
    const ValueParser& p = v.parser;
    const ParseResult direct = p.runStrict(in);
    const std::string what = where + " " + v.name;
    EXPECT_TRUE(agree(p.runLazy(platform::LazyBytes::fromChunks({copied(in.substr(0, mid)), copied(in.substr(mid))})),
                      direct))
        << what;
    const pp::Result<Value> facility = pp::parseOnly(p.parser(), in);
    EXPECT_TRUE(agree(facility, direct)) << what;
    EXPECT_TRUE(agree(pp::parse(p.parser(), in.substr(0, mid)).feed(in.substr(mid)).feed(""), facility)) << what;
    if (!small) continue;
    EXPECT_TRUE(agree(p.runStrict(copied(in)), direct)) << what;
    EXPECT_TRUE(agree(p.runLazy(platform::LazyBytes(copied(in))), direct)) << what;
    const auto afterHash = pp::seqRight(pp::word8('#'), p.parser());
    const std::string shifted = "#" + in;
    EXPECT_TRUE(agree(pp::parseOnly(afterHash, shifted),
                      pp::parse(afterHash, shifted.substr(0, mid + 1)).feed(shifted.substr(mid + 1)).feed("")))
        << what << " after a byte";
  }
}

std::vector<std::filesystem::path> filesIn(const std::string& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(suite_test::dataPath(dir))) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(CompleteInput, AgreesWithTheResumableMachineOnTheSuite) {
  for (const char* dir : {"json-test-suite/test_parsing", "json-test-suite/test_transform"}) {
    for (const auto& f : filesIn(dir)) checkAgreement(suite_test::readFile(f), f.filename().string());
  }
}

TEST(CompleteInput, AgreesOnEveryPrefixOfTheAcceptedFiles) {
  // Input that ends in every state of the grammar.
  for (const auto& f : filesIn("json-test-suite/test_parsing")) {
    if (f.filename().string().rfind("y_", 0) != 0) continue;
    const std::string in = suite_test::readFile(f);
    for (std::size_t n = 0; n < in.size(); ++n) checkAgreement(in.substr(0, n), f.filename().string() + " cut at " + std::to_string(n));
  }
}

TEST(CompleteInput, AgreesOnTheCorpus) {
  for (const auto& f : filesIn("json-corpus")) {
    if (f.extension() != ".json") continue;
    checkAgreement(suite_test::readFile(f), f.filename().string());
  }
}

TEST(CompleteInput, NumbersOfEveryLength) {
  // Digit runs read eight bytes at a time: every length of integer and
  // fraction part, at the end of the buffer and before a bracket.
  const std::string digits = "98765432101234567890";
  for (std::size_t ni = 1; ni <= digits.size(); ++ni) {
    for (std::size_t nf = 0; nf <= digits.size(); ++nf) {
      std::string text = "-";
      text.append(digits, 0, ni);
      if (nf > 0) text.append(".").append(digits, digits.size() - nf, nf);
      const std::optional<platform::Decimal> want = platform::Decimal::fromString(text);
      ASSERT_TRUE(want.has_value()) << text;
      for (const std::string& in : {text, std::string("[").append(text).append("]"), std::string(text).append("e0 ")}) {
        const ParseResult r = json_().runStrict(in);
        ASSERT_TRUE(r.ok) << in << ": " << r.failureText();
        const Value v = r.value.asArray() ? (*r.value.asArray())[0] : r.value;
        ASSERT_NE(v.asNumber(), nullptr) << in;
        EXPECT_EQ(v.asNumber()->coefficient(), want->coefficient()) << in;
        EXPECT_EQ(v.asNumber()->base10Exponent(), want->base10Exponent()) << in;
        checkAgreement(in, in);
      }
    }
  }
}

TEST(CompleteInput, DeepNestingRunsOnTheHeap) {
  constexpr std::size_t depth = 1'000'000;
  const std::string open(depth, '[');
  const std::string deep = open + std::string(depth, ']');
  for (const ValueParser* p : {&jsonEOF_(), &jsonEOF()}) {
    const ParseResult r = p->runStrict(deep);
    ASSERT_TRUE(r.ok) << r.failureText();
    EXPECT_EQ(r.position, deep.size());
    EXPECT_EQ(r.value, p->runLazy(platform::LazyBytes(copied(deep))).value);
    // Unclosed: one label per open array.
    const ParseResult cut = p->runStrict(open);
    ASSERT_FALSE(cut.ok);
    EXPECT_EQ(cut.position, depth);
    EXPECT_EQ(cut.contexts.size(), depth - 1);
    EXPECT_EQ(cut.message, "not enough input");
  }
  const std::string objects = [] {
    std::string s;
    for (std::size_t i = 0; i < depth; ++i) s += "{\"k\":";
    s += "1";
    return s + std::string(depth, '}');
  }();
  const ParseResult r = json_().runStrict(objects);
  ASSERT_TRUE(r.ok) << r.failureText();
  EXPECT_EQ(r.position, objects.size());
}

}  // namespace
