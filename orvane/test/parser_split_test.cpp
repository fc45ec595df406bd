// Input in pieces: every way of cutting an input gives the value, position,
// labels and message of the whole input in one piece, for direct lazy runs
// and for runs on the platform facility.

#include <Data/Orvane/Decoding.hpp>
#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>
#include <parse_result_text.hpp>

#include <algorithm>
#include <optional>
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

platform::Bytes chunkOf(std::string_view s) { return platform::Bytes::copy(s); }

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
  EXPECT_EQ(describe(p.runLazy(platform::LazyBytes(chunkOf(in)))), whole) << in;
  for (std::size_t i = 0; i <= in.size(); ++i) {
    const std::string a = in.substr(0, i);
    const std::string b = in.substr(i);
    EXPECT_EQ(describe(p.runLazy(platform::LazyBytes::fromChunks({chunkOf(a), chunkOf(b)}))), whole)
        << in << " cut at " << i;
    EXPECT_EQ(describe(pp::parse(p.parser(), a).feed(b).feed("")), whole) << in << " cut at " << i;
  }
  std::vector<platform::Bytes> singles;
  for (char c : in) singles.push_back(chunkOf(std::string(1, c)));
  EXPECT_EQ(describe(p.runLazy(platform::LazyBytes::fromChunks(singles))), whole) << in << " byte by byte";
}

TEST(Split, EveryCutGivesTheWholeOutcome) {
  for (const ValueParser* p : {&json_(), &jsonEOF_(), &jsonNoDup_(), &jsonAccum_(), &json(), &jsonEOF(), &jsonNoDup(), &jsonLast()}) {
    for (const auto& in : inputs) checkSplits(*p, in);
  }
}

// String bodies of every shape at every offset across the scanners' 8- and
// 16-byte blocks, as a value and as a key: the value road (eager and on
// demand, whole, in two pieces at every cut and byte by byte) and the token
// road (whole and in two pieces) give the expected text or failure.
struct Body {
  std::string bytes;                // inside the quotation marks
  std::optional<std::string> text;  // the text made, or nothing when refused
  bool control = false;             // refused at its first byte, a control byte
};
const std::vector<Body> bodies = {
    {"", ""},
    {"\x7F", "\x7F"},
    {"\\n", "\n"},
    {"\\\"", "\""},
    {"\\\\", "\\"},
    {"\\/", "/"},
    {"\\u00e9", "\xC3\xA9"},
    {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},
    {"\\u0000", std::string(1, '\0')},
    {"\xC3\xA9", "\xC3\xA9"},
    {"\xE2\x82\xAC", "\xE2\x82\xAC"},
    {"\xE0\xA0\x80", "\xE0\xA0\x80"},
    {"\xED\x9F\xBF", "\xED\x9F\xBF"},
    {"\xEE\x80\x80", "\xEE\x80\x80"},
    {"\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
    {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xC3\xA9\xE6\x97\xA5",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xC3\xA9\xE6\x97\xA5"},
    {"\xC3\xA9\\n", "\xC3\xA9\n"},
    {"\\t\xE2\x82\xAC", "\t\xE2\x82\xAC"},
    // A control byte after the plain run is taken as it stands.
    {"\xC3\xA9\t", "\xC3\xA9\t"},
    {"\\n\x01", "\n\x01"},
    // Ill-formed UTF-8 of each kind.
    {"\x80", {}},
    {"\xBF", {}},
    {"\xC0\x80", {}},
    {"\xC1\xBF", {}},
    {"\xC3", {}},
    {"\xC3(", {}},
    {"\xE0\x80\x80", {}},
    {"\xE0\x9F\xBF", {}},
    {"\xED\xA0\x80", {}},
    {"\xED\xBF\xBF", {}},
    {"\xE2\x82", {}},
    {"\xE2(\xAC", {}},
    {"\xF0\x80\x80\x80", {}},
    {"\xF0\x8F\xBF\xBF", {}},
    {"\xF0\x9F\x98", {}},
    {"\xF4\x90\x80\x80", {}},
    {"\xF5\x80\x80\x80", {}},
    {"\xF8\x88\x80\x80\x80", {}},
    {"\xFF", {}},
    {"\xC3\xA9\xE2\x82\xAC\x80", {}},
    // Bad escapes.
    {"\\x", {}},
    {"\\u12G4", {}},
    {"\\u12", {}},
    {"\\uDE00", {}},
    {"\\uD83D", {}},
    {"\\uD83D\\u0041", {}},
    {"\\n\xC3", {}},
    // Control bytes in the plain run.
    {"\t", {}, true},
    {"\x01", {}, true},
    {"\x1F", {}, true},
};

std::optional<std::string> textOf(const Value& v, bool asKey) {
  if (asKey) {
    const ValueMap* m = v.asObject();
    if (m == nullptr || keymap::size(*m) != 1) return std::nullopt;
    return std::string(m->begin()->first.toText().view());
  }
  const ValueVector* a = v.asArray();
  if (a == nullptr || a->size() != 1 || (*a)[0].asString() == nullptr) return std::nullopt;
  return std::string((*a)[0].asString()->view());
}

std::string tokenOutcome(const platform::Either<std::string, Value>& r, bool asKey) {
  if (r.isLeft()) return "fail " + r.left();
  return "ok " + textOf(r.right(), asKey).value_or("?");
}

TEST(Split, StringBodiesOfEveryShapeOnBothRoads) {
  const std::string badUtf8 = "Failed reading: platform::decodeUtf8: Invalid UTF-8 stream";
  const std::string control = "Failed reading: unescaped control character";
  const std::string tokenBadUtf8 = "platform::decodeUtf8: Invalid UTF-8 stream";
  const std::string tokenControl = "Unespected control character while parsing string literal";
  for (const Body& b : bodies) {
    for (std::size_t k = 0; k <= 33; ++k) {
      for (std::size_t m : {0, 9}) {
        for (bool asKey : {false, true}) {
          const std::string body = std::string(k, 'a') + b.bytes + std::string(m, 'z');
          const std::string in = asKey ? "{\"" + body + "\":0}" : "[\"" + body + "\"]";
          const std::string where = platform::show(in);
          for (const ValueParser* p : {&json_(), &json()}) {
            const ParseResult r = p->runStrict(in);
            if (b.text) {
              ASSERT_TRUE(r.ok) << where << " " << r.failureText();
              EXPECT_EQ(textOf(r.value, asKey), std::string(k, 'a') + *b.text + std::string(m, 'z')) << where;
            } else {
              ASSERT_FALSE(r.ok) << where;
              EXPECT_EQ(r.message, b.control ? control : badUtf8) << where;
              EXPECT_EQ(r.position, b.control ? 2 + k : 3 + body.size()) << where;
            }
          }
          const std::string tokens = tokenOutcome(decoding::eitherDecodeStrict<Value>(in), asKey);
          if (b.text) {
            EXPECT_EQ(tokens, "ok " + std::string(k, 'a') + *b.text + std::string(m, 'z')) << where;
          } else {
            EXPECT_EQ(tokens, "fail " + (b.control ? tokenControl : tokenBadUtf8)) << where;
          }
          if (k % 8 == 0 || k % 8 == 7) {
            checkSplits(json_(), in);
            checkSplits(json(), in);
            for (std::size_t i = 0; i <= in.size(); ++i) {
              const auto two = platform::LazyBytes::fromChunks({chunkOf(in.substr(0, i)), chunkOf(in.substr(i))});
              EXPECT_EQ(tokenOutcome(decoding::eitherDecode<Value>(two), asKey), tokens) << where << " cut at " << i;
            }
          }
        }
      }
    }
  }
}

// Bodies long enough for every step of the UTF-8 check: each body of the
// table after up to 150 bytes of ASCII or of multi-byte characters (so that
// no block of it is passed as ASCII), with nothing, a little or more than a
// block after it, so that its sequence falls across the 16-, 32- and
// 64-byte steps and on the body's last bytes; the outcome, message and
// position are those of the body's short form.
TEST(Split, LongBodiesGiveTheOutcomeOfTheirShortForm) {
  const std::string badUtf8 = "Failed reading: platform::decodeUtf8: Invalid UTF-8 stream";
  const std::string control = "Failed reading: unescaped control character";
  for (const Body& b : bodies) {
    for (const std::string fill : {"a", "\xC3\xA9", "\xE6\x97\xA5"}) {
      for (std::size_t k = 0; k <= 150; k += fill.size() == 1 ? 1 : 5) {
        std::string before;
        while (before.size() < k) before += fill;
        for (std::size_t m : {0, 1, 2, 3, 16, 33, 70}) {
          std::string after;
          while (after.size() < m) after += fill.size() == 1 ? "z" : fill;  // ('a' would extend "\\u12")
          // (A control byte past a plain run of multi-byte characters is
          // taken as it stands: not the case here.)
          if (b.control && fill.size() != 1) continue;
          const std::string body = before + b.bytes + after;
          const std::string in = "[\"" + body + "\",1]";
          const std::string where = platform::show(in);
          const ParseResult r = json_().runStrict(in);
          if (b.text) {
            ASSERT_TRUE(r.ok) << where << " " << r.failureText();
            EXPECT_EQ(textOf(json_().runStrict("[\"" + body + "\"]").value, false), before + *b.text + after) << where;
          } else {
            ASSERT_FALSE(r.ok) << where;
            EXPECT_EQ(r.message, b.control ? control : badUtf8) << where;
            EXPECT_EQ(r.position, b.control ? 2 + k : 3 + body.size()) << where;
          }
          EXPECT_EQ(decoding::eitherDecodeStrict<Value>(in).isLeft(), !r.ok) << where;
        }
      }
    }
  }
}

// Whitespace runs of every length up to past two blocks, of spaces after a
// line break or of spaces alone, ended by each kind of byte that can end
// one, at every place of a document and at its end: the outcome (value or
// message and position) is that of the same document with the spaces
// written as tabs (which the whitespace step takes a byte at a time).
TEST(Split, WhitespaceRunsGiveTheOutcomeOfTabs) {
  for (std::size_t n = 0; n <= 40; ++n) {
    for (const std::string_view lead : {"\n", "", "\r\n", "\n\t"}) {
      for (const std::string_view stop : {"", "\t", "\r\n ", "\x01", "\x0b", "\n\n", "\n  \t"}) {
        std::string ws(lead);
        ws.append(n, ' ').append(stop);
        std::string tabs = ws;
        std::replace(tabs.begin(), tabs.end(), ' ', '\t');
        const auto doc = [](const std::string& w) {
          return w + "{" + w + "\"a\"" + w + ":" + w + "[" + w + "1" + w + "," + w + "true" + w + "]" + w + "," + w +
                 "\"b\":{" + w + "}}" + w;
        };
        for (const ValueParser* p : {&jsonEOF_(), &jsonEOF()}) {
          const ParseResult r = p->runStrict(doc(ws)), t = p->runStrict(doc(tabs));
          EXPECT_EQ(r.ok, t.ok) << platform::show(doc(ws));
          EXPECT_EQ(r.ok ? r.value : Value(), t.ok ? t.value : Value()) << platform::show(doc(ws));
          EXPECT_EQ(r.message, t.message) << platform::show(doc(ws));
          EXPECT_EQ(r.position, t.position) << platform::show(doc(ws));
        }
      }
    }
  }
}

TEST(Split, LazyInputIsDrawnOnlyAsFarAsNeeded) {
  int drawn = 0;
  std::vector<std::string> pieces = {"[1,", "2]", " trailing", " more"};
  std::size_t next = 0;
  const platform::LazyBytes input = platform::LazyBytes::generate([&]() -> std::optional<platform::Bytes> {
    if (next == pieces.size()) return std::nullopt;
    ++drawn;
    return chunkOf(pieces[next++]);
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
  for (std::size_t i = 0; i < s.size(); i += 1024) chunks.push_back(chunkOf(std::string_view(s).substr(i, 1024)));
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
