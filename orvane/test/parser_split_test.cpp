// Input in pieces: every way of cutting an input gives the value, position,
// labels and message of the whole input in one piece, for direct lazy runs
// and for runs on the platform facility.

#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>
#include <parse_result_text.hpp>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace orvane;
namespace pp = platform::parser;

using suite_test::describe;

std::string describe(const pp::Result<Value>& r) {
  if (r.isPartial()) return "partial";
  ParseResult p;
  p.ok = r.isDone();
  if (p.ok) p.value = r.value();
  p.position = r.position();
  p.contexts = r.contexts();
  p.message = r.message();
  return describe(p);
}

platform::Bytes bytes(std::string_view s) { return platform::Bytes::copy(s); }

const std::vector<std::string> inputs = {
    R"( {"key":[1,-2.5e+3,true,false,null,"x\"y\\z\u00e9\uD83D\uDE00"],"k\u0032":{"":[]} , "b":"caf)"
    "\xC3\xA9" R"("} )",
    "[123456789012345678901234567890123456789012345.678901234567890e-12, 0, -0.0, 1E2]",
    "[1,2 3]",
    R"({"a":1,"a":2})",
    R"({"a" 1})",
    "[\"abc\tdef\"]",
    "\"\\u12",
    "[1e, 2]",
    "[tru",
    "  007",
    "{\"s\":\"\xC3\x28\"}",
    "[1.]",
    "[] x",
    "1e99999999999999999999",
};

void checkSplits(const ValueParser& p, const std::string& in) {
  const std::string whole = describe(p.runStrict(in));
  EXPECT_EQ(describe(pp::parseOnly(p.parser(), in)), whole) << in;
  EXPECT_EQ(describe(p.runLazy(platform::LazyBytes(bytes(in)))), whole) << in;
  for (std::size_t i = 0; i <= in.size(); ++i) {
    const std::string a = in.substr(0, i);
    const std::string b = in.substr(i);
    EXPECT_EQ(describe(p.runLazy(platform::LazyBytes::fromChunks({bytes(a), bytes(b)}))), whole)
        << in << " cut at " << i;
    EXPECT_EQ(describe(pp::parse(p.parser(), a).feed(b).feed("")), whole) << in << " cut at " << i;
  }
  std::vector<platform::Bytes> singles;
  for (char c : in) singles.push_back(bytes(std::string(1, c)));
  EXPECT_EQ(describe(p.runLazy(platform::LazyBytes::fromChunks(singles))), whole) << in << " byte by byte";
}

TEST(Split, EveryCutGivesTheWholeOutcome) {
  for (const ValueParser* p : {&json_(), &jsonEOF_(), &jsonNoDup_(), &jsonAccum_(), &json(), &jsonEOF(), &jsonNoDup(), &jsonLast()}) {
    for (const auto& in : inputs) checkSplits(*p, in);
  }
}

TEST(Split, LazyInputIsDrawnOnlyAsFarAsNeeded) {
  int drawn = 0;
  std::vector<std::string> pieces = {"[1,", "2]", " trailing", " more"};
  std::size_t next = 0;
  const platform::LazyBytes input = platform::LazyBytes::generate([&]() -> std::optional<platform::Bytes> {
    if (next == pieces.size()) return std::nullopt;
    ++drawn;
    return bytes(pieces[next++]);
  });
  const ParseResult r = json_().runLazy(input);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.position, 5u);
  EXPECT_EQ(drawn, 2);
}

TEST(Split, LongTokensInSmallPiecesStayLinear) {
  // A 2 MB string and a 200,000-digit number in 1 KB pieces.
  std::string s = "[\"";
  s.append(2'000'000, 'a');
  s += "\\n\",";
  s.append(200'000, '9');
  s += "]";
  std::vector<platform::Bytes> chunks;
  for (std::size_t i = 0; i < s.size(); i += 1024) chunks.push_back(bytes(std::string_view(s).substr(i, 1024)));
  const ParseResult r = jsonEOF_().runLazy(platform::LazyBytes::fromChunks(chunks));
  ASSERT_TRUE(r.ok) << r.failureText();
  EXPECT_EQ(r.value, jsonEOF_().runStrict(s).value);
}

TEST(Split, FacilityRunsResumeWhereTheyStopped) {
  // Each object is built once however finely the input is cut: the
  // machine resumes instead of parsing the received input again.
  std::string in = "[";
  for (int i = 0; i < 40; ++i) {
    if (i) in += ',';
    in += R"({"k":[1,{"n":"x"}],"v":)";
    in += std::to_string(i);
    in += '}';
  }
  in += "]";
  const Value whole = json_().runStrict(in).value;
  for (bool onDemand : {false, true}) {
    int built = 0;
    const internal::ObjectBuilder count = [&built](const std::vector<internal::Member>& ms) {
      ++built;
      return platform::Either<std::string, ValueMap>::makeRight(keymap::fromList(std::vector<internal::Member>(ms.rbegin(), ms.rend())));
    };
    const ValueParser p = onDemand ? internal::jsonWith(count) : internal::jsonWith_(count);
    pp::Result<Value> r = pp::parse(p.parser(), std::string_view());
    for (char c : in) r = std::move(r).feed(std::string_view(&c, 1));
    r = std::move(r).feed("");
    ASSERT_TRUE(r.isDone()) << onDemand;
    EXPECT_EQ(r.value(), whole);
    EXPECT_EQ(built, 80) << onDemand;
  }
  // A partial result fed two ways gives each its own outcome; so does a
  // parser with combinators around the value.
  const pp::Result<Value> half = pp::parse(json_().parser(), "[1,[2,");
  EXPECT_EQ(describe(half.feed("3]]").feed("")), describe(json_().runStrict("[1,[2,3]]")));
  EXPECT_EQ(describe(half.feed("4]]").feed("")), describe(json_().runStrict("[1,[2,4]]")));
  EXPECT_EQ(describe(std::move(half).feed("5],6").feed("")), describe(json_().runStrict("[1,[2,5],6")));
  const auto both = pp::seqLeft(json_().parser(), pp::endOfInput());
  pp::Result<Value> r = pp::parse(both, " {\"a\"");
  r = std::move(r).feed(":[true");
  r = std::move(r).feed("]}");
  r = std::move(r).feed("");
  ASSERT_TRUE(r.isDone());
  EXPECT_EQ(platform::show(r.value()), "Object (fromList [(\"a\",Array [Bool True])])");
  // A 1 MB array in 64-byte pieces.
  std::string big = "[";
  while (big.size() < 1'000'000) big += "12345,\"abcdef\",";
  big += "0]";
  std::size_t at = 0;
  const pp::Result<Value> all = pp::parseWith(json_().parser(), [&]() -> std::optional<std::span<const std::uint8_t>> {
    if (at == big.size()) return std::nullopt;
    const std::size_t n = std::min<std::size_t>(64, big.size() - at);
    const auto* d = reinterpret_cast<const std::uint8_t*>(big.data()) + at;
    at += n;
    return std::span<const std::uint8_t>(d, n);
  });
  ASSERT_TRUE(all.isDone());
  EXPECT_EQ(all.value(), json_().runStrict(big).value);
}

}  // namespace
