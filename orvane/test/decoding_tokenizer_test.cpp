// The tokenizers over strict and lazy bytes: tokens, number forms, rests
// and messages, the same whatever the chunks; the token road's entry points.
#include <Data/Orvane.hpp>
#include <Data/Orvane/Decoding.hpp>

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

using namespace orvane;
using platform::Bytes;
using platform::Decimal;
using platform::Integer;
using platform::LazyBytes;

namespace {

// Both overloads give plain text, and the lazy one joins its chunks first, so a rest reads the
// same in walk whichever tokenizer made the chain and wherever its chunks were cut.
std::string str(const Bytes& b) { return b.toString(); }
std::string str(const LazyBytes& b) { return b.toStrict().toString(); }

// Walks a chain to its end: one line per token, then "rest <bytes>" or
// "error <message>".
template <class K>
std::vector<std::string> walk(const tokens::Tokens<K, std::string>& t0) {
  using T = tokens::Tokens<K, std::string>;
  using A = tokens::TkArray<K, std::string>;
  using R = tokens::TkRecord<K, std::string>;
  using Kind = typename T::Kind;
  // The position is held in one variant and moved in a loop, not by recursion, because the same
  // walk is used on arrays nested 200,000 deep and on a million items. For "[1]" the lines are
  // "[", "item", "NumInteger 1", "]" and "rest ".
  std::vector<std::string> out;
  std::variant<T, A, R> at = t0;
  // Follows what comes after a finished value. Inside a container it moves back to the enclosing
  // array or record and returns true. At the top it records the unread bytes and returns false,
  // which ends the walk.
  auto goOn = [&](const tokens::Cont<K, std::string>& c) -> bool {
    if (c.isTop()) {
      out.push_back("rest " + str(c.top()));
      return false;
    }
    if (c.isArray())
      at = c.array();
    else
      at = c.record();
    return true;
  };
  for (;;) {
    if (auto* t = std::get_if<T>(&at)) {
      // An opening token carries its contents directly, so those cases continue the loop at once.
      // A literal, text or number breaks out to the shared goOn call below, since its continuation
      // says which container, if any, it sits in.
      switch (t->kind()) {
        case Kind::TkArrayOpen:
          out.push_back("[");
          at = t->array();
          continue;
        case Kind::TkRecordOpen:
          out.push_back("{");
          at = t->record();
          continue;
        case Kind::TkErr:
          // An error has no continuation, so the walk returns here without a "rest" line.
          out.push_back("error " + t->error());
          return out;
        case Kind::TkLit:
          out.push_back(platform::show(t->lit()));
          break;
        case Kind::TkText:
          // Text is written raw and not through show, so expected lines hold the decoded
          // characters themselves, such as a real newline for an escaped one.
          out.push_back("text " + t->text().bytes().toString());
          break;
        default:
          out.push_back(platform::show(t->number()));
          break;
      }
      if (!goOn(t->rest())) return out;
    } else if (auto* a = std::get_if<A>(&at)) {
      if (a->kind() == Kind::TkItem) {
        out.push_back("item");
        at = a->item();
      } else if (a->kind() == Kind::TkArrayErr) {
        out.push_back("array error " + a->error());
        return out;
      } else {
        // The end of an array is treated like a finished scalar: its continuation leads to the
        // parent container or to the top.
        out.push_back("]");
        if (!goOn(a->end())) return out;
      }
    } else {
      const R& r = std::get<R>(at);
      if (r.kind() == Kind::TkPair) {
        // A pair holds both key and value, so the value follows the "key" line directly, with no
        // "item" line as in arrays.
        out.push_back("key " + r.key().unKey().bytes().toString());
        at = r.value();
      } else if (r.kind() == Kind::TkRecordErr) {
        out.push_back("record error " + r.error());
        return out;
      } else {
        out.push_back("}");
        if (!goOn(r.end())) return out;
      }
    }
  }
}

std::vector<std::string> strictWalk(const std::string& s) { return walk(bsToTokens(s)); }

// Every cut of s into two chunks, and s in one-byte chunks.
std::vector<LazyBytes> splits(const std::string& s) {
  // The bound is inclusive, so the first and last cuts have an empty chunk on one side. An input
  // of 3 bytes gives 4 cuts plus the one-byte version, 5 in all. An empty input still gives two: a
  // pair of empty chunks and no chunks at all.
  std::vector<LazyBytes> out;
  for (std::size_t i = 0; i <= s.size(); ++i)
    out.push_back(LazyBytes::fromChunks({Bytes::copy(s.substr(0, i)), Bytes::copy(s.substr(i))}));
  // One-byte chunks put a boundary inside every literal, number, escape and multi-byte character
  // at once, which a single cut cannot do.
  std::vector<Bytes> ones;
  for (char ch : s) ones.push_back(Bytes::copy(std::string(1, ch)));
  out.push_back(LazyBytes::fromChunks(ones));
  return out;
}

// An input that decodes by mistake yields "accepted", so the comparison fails with readable text
// and left() is not called on a success.
std::string roadMessage(const std::string& s) {
  auto r = decoding::eitherDecodeStrict<Value>(s);
  return r.isLeft() ? r.left() : "accepted";
}

// Failure texts of the token road, strict and under every split of the input.
struct MessageCase {
  std::string input;
  std::string message;
};
// Excerpts quote the unread input from the point of failure and stop at 30 bytes: forty x's are
// expected back as thirty. A bad key after a comma is quoted from the comma, a bad array item from
// the byte after it. In number literals a bad byte after the sign or the point appears as its
// decimal code (120 for x), but after the exponent mark as a quoted character.
const MessageCase messageCases[] = {
    {"", "Unexpected end-of-input, expecting JSON value"},
    {" \t\r\n", "Unexpected end-of-input, expecting JSON value"},
    {"nul", "Unexpected \"nul\", expecting JSON value"},
    {"nulx", "Unexpected \"nulx\", expecting JSON value"},
    {"fals", "Unexpected \"fals\", expecting JSON value"},
    {"True", "Unexpected \"True\", expecting JSON value"},
    {"\xc3\xa9", "Unexpected \"\\195\\169\", expecting JSON value"},
    {"[,1]", "Unexpected \",1]\", expecting JSON value"},
    {"[1,]", "Unexpected \"]\", expecting JSON value"},
    {"[1 2]", "Unexpected \"2]\", expecting , or ]"},
    {"[", "Unexpected end-of-input, expecting JSON value or ]"},
    {"[1", "Unexpected end-of-input, expecting , or ]"},
    {"[1,", "Unexpected end-of-input, expecting JSON value"},
    {"{\"a\":1, x}", "Unexpected \", x}\", expecting key literal"},
    {"{\"a\" 1}", "Unexpected \"1}\", expecting :"},
    {"{", "Unexpected end-of-input, expecting record key literal or }"},
    {"{1}", "Unexpected \"1}\", expecting record key literal or }"},
    {"{\"a\"", "Unexpected end-of-input, expecting :"},
    {"{\"a\":1", "Unexpected end-of-input, expecting , or }"},
    {"{\"a\":1 x", "Unexpected \"x\", expecting , or }"},
    {"{\"a\":1, ", "Unexpected end-of-input, expecting key literal"},
    {"{\"a\":", "Unexpected end-of-input, expecting JSON value"},
    {"\"abc", "Unexpected end-of-input while parsing string literal"},
    {"\"ab\\", "Unexpected end-of-input while parsing string literal"},
    {"{\"ab", "Unexpected end-of-input while parsing string literal"},
    {"\"a\tb\"", "Unespected control character while parsing string literal"},
    {"\"\\x\"", "platform::decodeUtf8: Invalid UTF-8 stream"},
    {"\"\\ud800\"", "platform::decodeUtf8: Invalid UTF-8 stream"},
    {"01", "Number literal with leading zero"},
    {"-01", "Number literal with leading zero"},
    {"-", "Unexpected end-of-input while parsing number literal"},
    {"1.", "Unexpected end-of-input while parsing number literal"},
    {"1e", "Unexpected end-of-input while parsing number literal"},
    {"1e+", "Unexpected end-of-input while parsing number literal"},
    {"-x", "Unexpected 120 while parsing number literal"},
    {"- ", "Unexpected 32 while parsing number literal"},
    {"1.x", "Unexpected 120 while parsing number literal"},
    {"1.e5", "Unexpected 101 while parsing number literal"},
    {"1ex", "Unexpected 'x' while parsing number literal"},
    {"1e+x", "Unexpected 'x' while parsing number literal"},
    {"1e'", "Unexpected '\\'' while parsing number literal"},
    {"1e\xc3", "Unexpected '\\195' while parsing number literal"},
    // Beyond the exponent range of the value road: refused, as there.
    {"1e18446744073709551617", "Failed reading: exponent out of range"},
    {"1e9223372036854775808", "Failed reading: exponent out of range"},
    {"[1.5e-9223372036854775808]", "Failed reading: exponent out of range"},
    {"[1 " + std::string(40, 'x'), "Unexpected \"" + std::string(30, 'x') + "\", expecting , or ]"},
    {"[1 xxxxx", "Unexpected \"xxxxx\", expecting , or ]"},
};

TEST(Tokenizer, MessagesStrictAndUnderEverySplit) {
  // The strict message is checked against the table first, then each split must give that same
  // message, so a chunk boundary cannot change the wording or shorten an excerpt.
  for (const auto& c : messageCases) {
    EXPECT_EQ(roadMessage(c.input), c.message) << c.input;
    for (const LazyBytes& in : splits(c.input)) {
      auto r = decoding::eitherDecode<Value>(in);
      // This must be an ASSERT, because the next line reads left(), which is there only on
      // failure.
      ASSERT_TRUE(r.isLeft()) << c.input;
      EXPECT_EQ(r.left(), c.message) << c.input;
      // The message alone would not show a wrong token before the error, so the whole walk is
      // compared too. The decoder has already read this input once, so the walk also relies on
      // lazy bytes being readable again from the start.
      EXPECT_EQ(walk(lbsToTokens(in)), strictWalk(c.input)) << c.input;
    }
  }
}

// Tokens and rests, strict and under every split.
struct TokenCase {
  std::string input;
  std::vector<std::string> tokens;
};
// The tokenizer stops after one complete value and hands back what follows untouched, so "nullx"
// is a literal with rest "x" and not an error. Repeated keys both stay in the chain. In two rows a
// raw tab is accepted after an escape or a non-ASCII byte, while the message table refuses it in a
// plain string.
const TokenCase tokenCases[] = {
    {" {\"a\":[1,true]} x", {"{", "key a", "[", "item", "NumInteger 1", "item", "LitTrue", "]", "}", "rest  x"}},
    {"nullx", {"LitNull", "rest x"}},
    {"1 ", {"NumInteger 1", "rest  "}},
    {"0x", {"NumInteger 0", "rest x"}},
    {"12abc", {"NumInteger 12", "rest abc"}},
    {"-0", {"NumInteger 0", "rest "}},
    {"1.50", {"NumDecimal 1.5", "rest "}},
    {"1.5.3", {"NumDecimal 1.5", "rest .3"}},
    {"1e5e3", {"NumScientific 100000.0", "rest e3"}},
    {"[]", {"[", "]", "rest "}},
    {"{}", {"{", "}", "rest "}},
    {"\"\"", {"text ", "rest "}},
    {"\"\\\"a\\n\tb\"z", {"text \"a\n\tb", "rest z"}},
    {"\"\xc3\xa9\tx\"", {"text \xc3\xa9\tx", "rest "}},
    {"[\"a\\\\\",{\"k\":\"v\"}]", {"[", "item", "text a\\", "item", "{", "key k", "text v", "}", "]", "rest "}},
    {"{\"a\":1,\"a\":2}", {"{", "key a", "NumInteger 1", "key a", "NumInteger 2", "}", "rest "}},
};

TEST(Tokenizer, TokensAndRestsUnderEverySplit) {
  for (const auto& c : tokenCases) {
    EXPECT_EQ(strictWalk(c.input), c.tokens) << c.input;
    // Each split is checked against the written expectation and not against strictWalk, so a
    // mistake shared by both tokenizers would still show.
    for (const LazyBytes& in : splits(c.input)) EXPECT_EQ(walk(lbsToTokens(in)), c.tokens) << c.input;
  }
}

TEST(Tokenizer, NumberForms) {
  // Looks at the first token alone; whatever follows the number is ignored.
  auto number = [](const std::string& s) { return bsToTokens(s).number(); };
  // Builds c times ten to the power e, so dec(150, -2) is 1.50.
  auto dec = [](long long c, std::int64_t e) { return Decimal(Integer(c), e); };
  EXPECT_EQ(number("12"), tokens::NumInteger(Integer(12)));
  EXPECT_EQ(number("1.50"), tokens::NumDecimal(dec(150, -2)));
  EXPECT_EQ(number("0.0"), tokens::NumDecimal(dec(0, -1)));
  EXPECT_EQ(number("1.500"), tokens::NumDecimal(dec(1500, -3)));
  // Each fraction digit lowers the exponent by one: "1.5e3" has coefficient 15 and exponent 3 - 1
  // = 2.
  EXPECT_EQ(number("1.5e3"), tokens::NumScientific(dec(15, 2)));
  EXPECT_EQ(number("2E+3"), tokens::NumScientific(dec(2, 3)));
  EXPECT_EQ(number("1E-2"), tokens::NumScientific(dec(1, -2)));
  EXPECT_EQ(number("0e5"), tokens::NumScientific(dec(0, 5)));
  EXPECT_EQ(number("1e007"), tokens::NumScientific(dec(1, 7)));
  EXPECT_EQ(number("-1.5"), tokens::NumDecimal(dec(-15, -1)));
  EXPECT_EQ(number("-0.5"), tokens::NumDecimal(dec(-5, -1)));
  // The largest exponents the value road reads.
  EXPECT_EQ(number("1e9223372036854775807"), tokens::NumScientific(dec(1, INT64_MAX)));
  // Taking the fraction digit into the coefficient would give 10 with an exponent one below
  // INT64_MIN, which does not fit in 64 bits. The expected form is the equal value 1 with exponent
  // INT64_MIN.
  EXPECT_EQ(number("1.0e-9223372036854775808"), tokens::NumScientific(dec(1, INT64_MIN)));
  // At 45 digits this is far beyond 64 bits, so the coefficient has to be built with
  // arbitrary-precision arithmetic.
  const std::string big = "123456789012345678901234567890123456789012345";
  EXPECT_EQ(number(big + "." + big),
            tokens::NumDecimal(Decimal(*Integer::fromString(big + big), -static_cast<std::int64_t>(big.size()))));
  // The cuts fall among the digits, around the point and inside the exponent. The one fraction
  // digit and the written -3 make the expected exponent -1 - 3 = -4.
  for (const LazyBytes& in : splits(big + ".5e-3"))
    EXPECT_EQ(lbsToTokens(in).number(), tokens::NumScientific(Decimal(*Integer::fromString(big + "5"), -4)));
}

TEST(TokenRoad, FailurePrecedenceAndTrailingBytes) {
  // JSON whitespace after the value is not garbage; the next line shows that any other byte, here
  // x, is.
  EXPECT_EQ(decoding::eitherDecodeStrict<long long>("1 \t\r\n").right(), 1);
  EXPECT_EQ(decoding::eitherDecodeStrict<long long>("1 x").left(), "Trailing garbage");
  // A decoding failure hides trailing garbage; it is worded as on the value road.
  EXPECT_EQ(decoding::eitherDecodeStrict<std::string>("1 x").left(), orvane::eitherDecodeStrict<std::string>("1").left());
  // A syntax error anywhere in the value, even where the decoder would not look.
  EXPECT_EQ(decoding::eitherDecodeStrict<std::vector<Value>>("[1,2").left(),
            "Unexpected end-of-input, expecting , or ]");
  // The same failure through the optional form: the message is dropped and only the absence of a
  // value is left.
  EXPECT_EQ(decoding::decodeStrict<long long>("1 x"), std::nullopt);
  EXPECT_EQ(decoding::decode<long long>(std::string_view("7")), 7);
  // The thrown form keeps the message, and displayException puts "orvane: " in front of it.
  // ADD_FAILURE is reached only when nothing was thrown.
  try {
    decoding::throwDecode<long long>(std::string_view("1 x"));
    ADD_FAILURE() << "no exception";
  } catch (const OrvaneException& e) {
    EXPECT_EQ(displayException(e), "orvane: Trailing garbage");
  }
  EXPECT_EQ(decoding::throwDecodeStrict<long long>("2"), 2);
  // The first occurrence of a repeated key wins.
  EXPECT_EQ(decoding::eitherDecodeStrict<Value>("{\"a\":1,\"a\":2}").right(),
            Object(keymap::fromList<Value>({{Key("a"), Number(Decimal(1))}})));
}

TEST(TokenRoad, FoldOfStreams) {
  // The fold returns the value together with the unread bytes, and trailing x is no error at this
  // level. Refusing it is left to the decode functions, which report "Trailing garbage" for such
  // input.
  auto r = decoding::toEitherValue(bsToTokens("[true,null]x"));
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(r.right().first, Array(ValueVector(std::vector<Value>{Bool(true), Null()})));
  EXPECT_EQ(r.right().second.toString(), "x");
  auto e = decoding::toEitherValue(lbsToTokens(LazyBytes(Bytes::copy("[1,\"a\",null,true"))));
  EXPECT_EQ(e.left(), "Unexpected end-of-input, expecting , or ]");
  // The two documents list their keys in opposite order and must still give equal values.
  auto v = decoding::toEitherValue(bsToTokens("{\"b\":{},\"a\":[10,\"x\"]}"));
  EXPECT_EQ(v.right().first, *decoding::decodeStrict<Value>("{\"a\":[10,\"x\"],\"b\":{}}"));
  // The failure handler adds 1 and the success handler adds 10, so a total of 10 shows that
  // success ran exactly once and failure not at all.
  int calls = 0;
  decoding::foldTokens(bsToTokens("1")).unResult([&](const std::string&) { return ++calls; },
                                                 [&](const Value&, const Bytes&) { return calls += 10; });
  EXPECT_EQ(calls, 10);
}

// A counting producer: how many chunks each step has asked for.
TEST(Tokenizer, FetchesOnlyWhatATokenNeeds) {
  auto counted = [](std::vector<std::string> parts, int& fetched) {
    // The position is behind a shared pointer so that copies of the producer go on from the same
    // chunk. The counter is captured by reference and must outlive the stream.
    auto i = std::make_shared<std::size_t>(0);
    return LazyBytes::generate([parts, i, &fetched]() -> std::optional<Bytes> {
      // The end is reported before the counter moves, so fetched counts chunks handed out and not
      // calls made.
      if (*i == parts.size()) return std::nullopt;
      ++fetched;
      return Bytes::copy(parts[(*i)++]);
    });
  };
  int fetched = 0;
  auto t = lbsToTokens(counted({"[", "1", ",", "x", "]"}, fetched));
  using Kind = tokens::detail::Kind;
  EXPECT_EQ(t.kind(), Kind::TkArrayOpen);
  EXPECT_EQ(fetched, 2);  // the bracket, and the chunk after it
  auto item = t.array();
  EXPECT_EQ(fetched, 2);
  auto one = item.item();
  EXPECT_EQ(one.number(), tokens::NumInteger(Integer(1)));
  EXPECT_EQ(fetched, 3);  // a number is done only when the byte after it is seen
  // An error token ends the chain: the last chunk is never asked for.
  auto second = one.rest().array().item();
  EXPECT_EQ(second.kind(), Kind::TkErr);
  EXPECT_EQ(second.error(), "Unexpected \"x]\", expecting JSON value");
  EXPECT_EQ(fetched, 5);  // the excerpt reads on to 30 bytes
  int none = 0;
  auto nothing = lbsToTokens(counted({}, none));
  EXPECT_EQ(nothing.error(), "Unexpected end-of-input, expecting JSON value");
}

TEST(Tokenizer, LongAndDeepStreamsInBoundedStack) {
  constexpr std::size_t n = 1000000;
  std::string flat = "[";
  // The loop adds n zeros with commas and the line after it adds one more, so the array has n + 1
  // elements.
  for (std::size_t i = 0; i < n; ++i) flat += "0,";
  flat += "0]";
  {
    auto t = bsToTokens(flat);
    auto w = walk(t);
    // Each element gives two lines, "item" and its number, and the brackets and the rest give
    // three more: 2 * 1,000,001 + 3 = 2,000,005.
    EXPECT_EQ(w.size(), 2 * (n + 1) + 3);
    EXPECT_EQ(w.back(), "rest ");
    // The stream is read a second time here, after walk, so its tokens must survive being walked.
    EXPECT_EQ(decoding::toEitherValue(t).right().first.asArray()->size(), n + 1);
  }  // a million memoised tokens dropped here
  // Here depth is tested instead of length: walking, folding, printing and dropping must each cope
  // with 200,000 open arrays without a native call per level.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  {
    auto t = bsToTokens(deep);
    EXPECT_EQ(walk(t).back(), "rest ");
    EXPECT_TRUE(decoding::toEitherValue(t).isRight());
    EXPECT_EQ(platform::show(t).size() > deep.size(), true);
  }
  EXPECT_TRUE(decoding::eitherDecodeStrict<Value>(deep).isRight());
  // The input ends right after an opening bracket, so both a value and a closing bracket are still
  // possible, and the message names both.
  EXPECT_EQ(decoding::eitherDecodeStrict<Value>(std::string(200000, '[')).left(),
            "Unexpected end-of-input, expecting JSON value or ]");
}

}  // namespace
