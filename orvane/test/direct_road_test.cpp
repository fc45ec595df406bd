// The entry points read typed values straight from the bytes; these tests
// hold them to the value road (parse into a Value, then FromJSON) on the
// cases where the two could part: numbers at the edges of their forms,
// strings, repeated and unknown members, nesting at the depth limit, bad
// syntax inside members that are passed over, and decoders of the user's.

#include <Data/Orvane.hpp>
#include <Data/Orvane/Collections.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

using namespace orvane;

namespace direct {
struct Item {
  std::string sku;
  long long qty;
  double price;
  friend bool operator==(const Item&, const Item&) = default;
};
PLATFORM_RECORD(Item, "Direct", sku, qty, price)

struct Order {
  long long id;
  std::string customer;
  double total;
  bool paid;
  std::vector<Item> items;
  std::vector<std::string> tags;
  std::optional<int> note;
  friend bool operator==(const Order&, const Order&) = default;
};
PLATFORM_RECORD(Order, "Direct", id, customer, total, paid, items, tags, note)

struct Tree {
  long long v;
  std::vector<Tree> kids;
  friend bool operator==(const Tree&, const Tree&) = default;
};
PLATFORM_RECORD(Tree, "Direct", v, kids)

// Fields with initialisers of their own.
struct Defaulted {
  std::optional<int> n = 7;
  std::string s = "d";
  long long k = 3;
  friend bool operator==(const Defaulted&, const Defaulted&) = default;
};
PLATFORM_RECORD(Defaulted, "Direct", n, s, k)

// Labels that begin with one another, an optional text.
struct Named {
  long long id;
  std::string id_str;
  std::optional<std::string> idx;
  friend bool operator==(const Named&, const Named&) = default;
};
PLATFORM_RECORD(Named, "Direct", id, id_str, idx)

// Labels (the name quoted, and its ':') of 15, 16 and 17 bytes and of 33:
// compared as one block, or a block and words after it.
struct LongNames {
  long long abcdefghijkl;
  long long abcdefghijklm;
  long long abcdefghijklmn;
  long long abcdefghijklmnopqrstuvwxyz0123;
  friend bool operator==(const LongNames&, const LongNames&) = default;
};
PLATFORM_RECORD(LongNames, "Direct", abcdefghijkl, abcdefghijklm, abcdefghijklmn, abcdefghijklmnopqrstuvwxyz0123)

// Decoded under rejectUnknownFields through a decoder of its own.
struct Strict {
  long long a;
  friend bool operator==(const Strict&, const Strict&) = default;
};
PLATFORM_RECORD(Strict, "Direct", a)

// A decoder over values only: it gets the Value of its own sub-document.
struct Celsius {
  double degrees;
  friend bool operator==(const Celsius&, const Celsius&) = default;
};
// A decoder with an operation for this road that refuses what it does not know.
struct Flag {
  bool on;
  friend bool operator==(const Flag&, const Flag&) = default;
};
// A decoder that throws on any value.
struct Boom {
  friend bool operator==(const Boom&, const Boom&) = default;
};

// Constructors of every shape: a record, one with an optional field, none,
// two positional fields, one positional field; and a positional type that
// holds itself.
struct Circle {
  double radius;
  friend bool operator==(const Circle&, const Circle&) = default;
};
PLATFORM_RECORD(Circle, "Direct", radius)
struct Rect {
  long long w;
  std::optional<long long> h;
  friend bool operator==(const Rect&, const Rect&) = default;
};
PLATFORM_RECORD(Rect, "Direct", w, h)
struct Dot {
  friend bool operator==(const Dot&, const Dot&) = default;
};
PLATFORM_POSITIONAL(Dot, "Direct")
struct Pair {
  long long first;
  bool second;
  friend bool operator==(const Pair&, const Pair&) = default;
};
PLATFORM_POSITIONAL(Pair, "Direct", first, second)
struct Wrapped {
  std::string text;
  friend bool operator==(const Wrapped&, const Wrapped&) = default;
};
PLATFORM_POSITIONAL(Wrapped, "Direct", text)
struct Shape : std::variant<Circle, Rect, Dot, Pair, Wrapped> {
  using variant::variant;
};
PLATFORM_SUM(Shape, "Direct")
struct Nest {
  std::vector<Nest> xs;
  friend bool operator==(const Nest&, const Nest&) = default;
};
PLATFORM_POSITIONAL(Nest, "Direct", xs)
enum class Colour { Red, Green };
PLATFORM_ENUM(Colour, "Direct", Red, Green)
// Enumerations as a field, an optional field and elements.
struct Palette {
  Colour main;
  std::optional<Colour> accent;
  std::vector<Colour> all;
  friend bool operator==(const Palette&, const Palette&) = default;
};
PLATFORM_RECORD(Palette, "Direct", main, accent, all)

// Lists of words as one text through a list decoder of the user's, beside
// a list the library decodes.
struct Word {
  std::string w;
  friend bool operator==(const Word&, const Word&) = default;
};
PLATFORM_RECORD(Word, "Direct", w)
struct Sentence {
  std::vector<Word> words;
  std::vector<Item> items;
  friend bool operator==(const Sentence&, const Sentence&) = default;
};
PLATFORM_RECORD(Sentence, "Direct", words, items)
// A text-keyed map with a decoder of the user's (from one text of words).
struct Glossary {
  std::map<std::string, Word> index;
  friend bool operator==(const Glossary&, const Glossary&) = default;
};
PLATFORM_RECORD(Glossary, "Direct", index)

// Maps keyed by text and lists of scalars as fields (the engine's member
// and element loops straight into the field).
struct Ledger {
  std::map<std::string, long long> counts;
  std::unordered_map<std::string, std::optional<std::string>> notes;
  std::map<std::string, Item> items;
  std::vector<double> ratios;
  std::vector<std::optional<long long>> slots;
  std::vector<bool> flags;
  friend bool operator==(const Ledger&, const Ledger&) = default;
};
PLATFORM_RECORD(Ledger, "Direct", counts, notes, items, ratios, slots, flags)
}  // namespace direct

template <>
struct orvane::FromJSON<direct::Strict> {
  static IResult<direct::Strict> decode(const Value& v, const ParseContext& c) {
    static const GenericDecoder<direct::Strict> d([] {
      Options o = defaultOptions();
      o.rejectUnknownFields = true;
      return o;
    }());
    return d.decode(v, c);
  }
};
template <>
struct orvane::FromJSON<direct::Celsius> {
  static IResult<direct::Celsius> decode(const Value& v, const ParseContext& c) {
    return withScientific("Celsius", v, c, [](const platform::Decimal& d, const ParseContext&) {
      return IResult<direct::Celsius>::pure(direct::Celsius{d.toDouble()});
    });
  }
};
template <>
struct orvane::FromJSON<direct::Flag> {
  static IResult<direct::Flag> decode(const Value& v, const ParseContext& c) {
    if (v.isNull()) return IResult<direct::Flag>::pure(direct::Flag{false});
    return withBool("Flag", v, c, [](bool b, const ParseContext&) { return IResult<direct::Flag>::pure(direct::Flag{b}); });
  }
  static std::optional<direct::Flag> readJSON(Reader& r) {
    bool b = false;
    if (!r.readBool(b)) return std::nullopt;
    return direct::Flag{b};
  }
};

template <>
struct orvane::FromJSON<std::vector<direct::Word>> {
  static std::vector<direct::Word> split(std::string_view t) {
    std::vector<direct::Word> out;
    for (std::size_t i = 0; i <= t.size();) {
      const std::size_t j = std::min(t.find(' ', i), t.size());
      out.push_back({std::string(t.substr(i, j - i))});
      i = j + 1;
    }
    return out;
  }
  static IResult<std::vector<direct::Word>> decode(const Value& v, const ParseContext& c) {
    return withText("Words", v, c, [](const platform::Text& t, const ParseContext&) {
      return IResult<std::vector<direct::Word>>::pure(split(t.view()));
    });
  }
  static std::optional<std::vector<direct::Word>> readJSON(Reader& r) {
    std::string t;
    if (r.peek() != Reader::Kind::String || !r.readString(t)) return std::nullopt;
    return split(t);
  }
};

template <>
struct orvane::FromJSON<std::map<std::string, direct::Word>> {
  static IResult<std::map<std::string, direct::Word>> decode(const Value& v, const ParseContext& c) {
    return withText("Index", v, c, [](const platform::Text& t, const ParseContext&) {
      std::map<std::string, direct::Word> m;
      for (direct::Word& w : FromJSON<std::vector<direct::Word>>::split(t.view())) m[w.w] = w;
      return IResult<std::map<std::string, direct::Word>>::pure(std::move(m));
    });
  }
};

template <>
struct orvane::FromJSON<direct::Boom> {
  static IResult<direct::Boom> decode(const Value&, const ParseContext&) { throw CallError("boom"); }
};

namespace {

std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The text in pieces of n bytes.
platform::LazyBytes pieces(const std::string& s, std::size_t n) {
  std::vector<platform::Bytes> cs;
  for (std::size_t i = 0; i < s.size(); i += n) cs.push_back(platform::Bytes::copy(std::string_view(s).substr(i, n)));
  return platform::LazyBytes::fromChunks(cs);
}

// Values compare by ==, doubles by their bits (NaN and the sign of zero
// included), variants by their alternative.
template <class T>
bool same(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>)
    return std::memcmp(&a, &b, sizeof a) == 0;
  else
    return a == b;
}
// Variants by their alternative, then as above.
template <class... Ts>
bool same(const std::variant<Ts...>& a, const std::variant<Ts...>& b) {
  return a.index() == b.index() &&
         std::visit([&](const auto& x) { return same(x, std::get<std::decay_t<decltype(x)>>(b)); }, a);
}
// How a direct road's outcome parts from the one it is held to (null when
// they agree): failing on one side only, or with another message, or
// succeeding with a different value (sameValue false).
std::optional<std::string> parting(const char* form, const std::string* got, const std::string* want,
                                   bool sameValue) {
  if ((got != nullptr) != (want != nullptr))
    return std::string(form) + ": " + (want ? "value road fails: " + *want : "value road succeeds") + ", direct " +
           (got ? "fails: " + *got : "succeeds");
  if (got && *got != *want) return std::string(form) + ": " + *got + " | " + *want;
  if (!got && !sameValue) return std::string(form) + ": different values";
  return std::nullopt;
}
::testing::AssertionResult failOn(const std::string& what, const std::string& text) {
  return ::testing::AssertionFailure() << what << " on " << text;
}
template <class T>
std::optional<std::string> parting(const platform::Either<std::string, T>& got,
                                   const platform::Either<std::string, T>& w, const char* form) {
  return parting(form, got.isLeft() ? &got.left() : nullptr, w.isLeft() ? &w.left() : nullptr,
                 got.isLeft() || w.isLeft() || same(got.right(), w.right()));
}
template <class T>
::testing::AssertionResult agrees(const std::string& text) {
  const platform::Either<std::string, T> want = internal::eitherDecodeStrictViaValue<T>(jsonEOF(), bytesOf(text));
  const platform::Either<std::string, T> wantLazy =
      internal::eitherDecodeLazyViaValue<T>(jsonEOF(), pieces(text, 3));
  if (auto m = parting(eitherDecodeStrict<T>(text), want, "strict")) return failOn(*m, text);
  if (auto m = parting(eitherDecodeStrict_<T>(text), want, "strict, eager")) return failOn(*m, text);
  if (auto m = parting(eitherDecode<T>(pieces(text, 3)), wantLazy, "lazy")) return failOn(*m, text);
  if (auto m = parting(eitherDecode<T>(std::string_view(text)),
                       internal::eitherDecodeLazyViaValue<T>(jsonEOF(), pieces(text, text.size() + 1)),
                       "lazy, one piece"))
    return failOn(*m, text);
  if (decodeStrict<T>(text).has_value() != want.isRight()) return failOn("decodeStrict", text);
  const platform::Either<std::string, T> tokens = internal::tokenRoad<T>(internal::borrowed(bytesOf(text)));
  if (auto m = parting(decoding::eitherDecodeStrict<T>(std::string_view(text)), tokens, "token road"))
    return failOn(*m, text);
  if (auto m = parting(decoding::eitherDecode<T>(pieces(text, 3)),
                       internal::tokenRoad<T>(internal::tokenizer::Cursor(pieces(text, 3))), "token road, lazy"))
    return failOn(*m, text);
  return ::testing::AssertionSuccess();
}

std::string nested(const std::string& open, const std::string& inner, const std::string& close, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += open;
  s += inner;
  for (int i = 0; i < n; ++i) s += close;
  return s;
}

TEST(DirectRoad, Integers) {
  for (const char* t : {"0", "-0", "7", " 12 ", "-9223372036854775808", "9223372036854775807", "9223372036854775808",
                        "123456789012345678", "1234567890123456789", "1.0", "1e2", "1.5", "-1e0", "1E400", "01", "-",
                        "1.", "1e", "+1", "\"1\"", "null", "[1]", "1 2", "99999999999999999999999999999999"})
    EXPECT_TRUE(agrees<long long>(t));
  for (const char* t : {"127", "128", "-128", "-129", "2e1", "-0"}) EXPECT_TRUE(agrees<signed char>(t));
  for (const char* t : {"-1", "-0", "0", "255", "256", "18446744073709551615", "18446744073709551616"}) {
    EXPECT_TRUE(agrees<unsigned char>(t));
    EXPECT_TRUE(agrees<unsigned long long>(t));
  }
}

TEST(DirectRoad, Floating) {
  for (const char* t : {"0", "-0", "-0.0", "0e10", "0.1", "-2.5e-3", "1e308", "1e309", "-1e309", "4.9e-324", "2e-324",
                        "-1e-400", "1e-999", "123456789012345678", "1234567890123456789012345678901234567890",
                        "0.30000000000000004441", "9007199254740993", "1.7976931348623157e308", "null", "\"+inf\"",
                        "\"-inf\"", "\"inf\"", "true", "1e18446744073709551617", "1e9999"}) {
    EXPECT_TRUE(agrees<double>(t));
    EXPECT_TRUE(agrees<float>(t));
  }
  // Hard conversions (ties, the edges of the subnormals and of the largest
  // value, floats next to ties that a double in between would move): the
  // nearest value, as the C library reads it.
  for (const char* t : {"9007199254740995", "4503599627370496.5", "2.2250738585072011e-308", "2.4703282292062327e-324",
                        "2.4703282292062328e-324", "1.7976931348623158e308", "16777217.000000001",
                        "16777218.999999999", "3.4028235677973366e38", "7.006492321624086e-46",
                        "0.1000000000000000055511151231257827", "123456789012345678e-30", "-1.5e-45"}) {
    EXPECT_TRUE(agrees<double>(t));
    EXPECT_TRUE(agrees<float>(t));
    EXPECT_EQ(decodeStrict<double>(t), std::optional<double>(std::strtod(t, nullptr))) << t;
    EXPECT_EQ(decodeStrict<float>(t), std::optional<float>(std::strtof(t, nullptr))) << t;
  }
}

// The reader's one-pass number step at the edges of its fast forms: 18 and
// 19 digits with and without a fraction, exponents of three and four
// digits (leading zeros counted), signs, and bytes the grammar refuses
// after each part; read as values and passed over as unknown members.
TEST(DirectRoad, NumbersAtTheFastFormsEdges) {
  for (const char* t : {"123456789012345678", "1234567890123456789", "12345678901234567.8", "123456789012345678.9",
                        "0.000000000000000001", "0.0000000000000000001", "1e22", "1e23", "1e-22", "1e-23", "1e999",
                        "1e-999", "1e1000", "1e0001", "1e099", "1E+2", "1e+", "1e-", "1e+-1", "-0.0e0", "-0e-0",
                        "1.5e308", "9.9e-324", "00.1", "-.5", "1.e2", "1.2.3", "1e2e3", "-", "--1", "0x1", "1ee2",
                        "12345678901234567890e-5", "1.00000000000000000000e2", "7E0007"}) {
    EXPECT_TRUE(agrees<double>(t));
    EXPECT_TRUE(agrees<long long>(t));
    EXPECT_TRUE(agrees<direct::Rect>(std::string(R"({"x":)") + t + R"(,"w":1})"));
  }
  // Integers of every length to 26 digits, and each with a fraction, an
  // exponent or a byte that ends no number after it, followed by enough
  // bytes for the forms read in line.
  for (std::size_t n = 1; n <= 26; ++n)
    for (const char* first : {"9", "0", "-1"})
      for (const char* after : {"", ".5", "e2", "E-1", ".", "x", "0"}) {
        const std::string t = first + std::string("1234567890123456789012345").substr(0, n - 1) + after;
        EXPECT_TRUE(agrees<long long>(t));
        EXPECT_TRUE(agrees<direct::Rect>(R"({"w":)" + t + R"(,"h":)" + t + R"(,"zz":"a text of some length"})"));
      }
}

TEST(DirectRoad, Strings) {
  for (const char* t : {"\"\"", "\"abc\"", "\"a\\\"b\\\\c\\/\\n\"", "\"\\u00e9\\ud83d\\ude00\"", "\"\\ud800\"",
                        "\"\\x\"", "\"caf\xc3\xa9\"", "\"\xc3\"", "\"\xed\xa0\x80\"", "\"a\tb\"", "\"abc",
                        "\"ab\\", "1", "[\"a\"]"}) {
    EXPECT_TRUE(agrees<std::string>(t));
    EXPECT_TRUE(agrees<platform::Text>(t));
  }
  for (const char* t : {"[\"a\",\"b\"]", "[]", "[ ]", "[\"a\",]", "[\"a\" \"b\"]", "[[\"a\"]]", "{}", "[\"a\",1]"})
    EXPECT_TRUE(agrees<std::vector<std::string>>(t));
}

// The reader itself takes the strings the value parser takes (a raw control
// byte is refused in the plain run and taken past it) to the same text.
TEST(DirectRoad, ReaderStringsAsTheValueParserTakesThem) {
  for (std::string_view t : {"\"a\tb\"", "\"\\n\t\"", "\"caf\xc3\xa9\x01\"", "\"\xc3\x01\"", "\"\\u00e9\x1f x\"",
                             "\"\\q\x01\"", "\"plain\""}) {
    const internal::ParseResult v = internal::jsonEOF_().runStrict(t);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(t.data()), t.size());
    std::string s;
    platform::Text x;
    Reader a(bytes), b(bytes), c(bytes);
    EXPECT_EQ(a.readString(s), v.ok) << t;
    EXPECT_EQ(b.readText(x), v.ok) << t;
    EXPECT_EQ(c.skip(), v.ok) << t;
    if (v.ok) {
      EXPECT_EQ(Value(String(x)), v.value) << t;
      EXPECT_EQ(s, std::string(x.view())) << t;
      EXPECT_TRUE(a.atEnd() && b.atEnd() && c.atEnd()) << t;
    }
  }
}

// The UTF-8 check of a text starts at the byte that ended its plain run:
// sequences well and ill formed (cut, overlong, surrogate, above U+10FFFF,
// a stray continuation byte, one beside an escape) after ASCII prefixes of
// every length across two blocks, read as texts and passed over as values
// and as member names, as the value parser takes them.
TEST(DirectRoad, ReaderTextsPastThePlainRun) {
  for (const std::string_view tail : {"\xc3\xa9", "\xc3", "\xe2\x82\xac", "\xe2\x82", "\xed\xa0\x80", "\xf0\x9f\x98\x80",
                                      "\xf4\x90\x80\x80", "\xc0\xaf", "\x80", "\xc3\xa9\\n\xe2\x82\xac", "\\t\xff"}) {
    // (Past 40 bytes, a few lengths at each step of the UTF-8 check, and
    // bodies of multi-byte characters that no block passes as ASCII.)
    for (std::size_t n = 0; n <= 150; n += n < 40 ? 1 : 7) {
      for (const std::string_view fill : {"a", "\xe6\x97\xa5"}) {
        std::string body;
        while (body.size() < n) body += fill;
        body.append(tail).append("z");
        for (const std::string& t :
             {"\"" + body + "\"", "{\"" + body + "\":1}", "[\"" + body + "\",{\"k\":\"" + body + "\"}]"}) {
          const internal::ParseResult v = internal::jsonEOF_().runStrict(t);
          const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(t.data()), t.size());
          Reader skipped(bytes);
          EXPECT_EQ(skipped.skip() && skipped.atEnd(), v.ok) << t;
          if (t[0] != '"') continue;
          EXPECT_TRUE(agrees<platform::Text>(t));
          std::string s;
          platform::Text x;
          Reader a(bytes), b(bytes);
          EXPECT_EQ(a.readString(s), v.ok) << t;
          EXPECT_EQ(b.readText(x), v.ok) << t;
          if (v.ok) {
            EXPECT_EQ(Value(String(x)), v.value) << t;
            EXPECT_EQ(s, std::string(x.view())) << t;
          }
        }
      }
    }
  }
}

// Texts with escapes on the typed road: an escape, good or bad, after runs
// of every length across the unescaper's 16-byte steps (and a second one
// a step later), read into a text field and an optional one, and passed
// over as an unknown member's name and value.
TEST(DirectRoad, EscapesAcrossTheCopySteps) {
  const struct {
    std::string_view escape;
    std::optional<std::string_view> text;
  } escapes[] = {{"\\n", "\n"},         {"\\u00e9", "\xC3\xA9"}, {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
                 {"\\q", std::nullopt}, {"\\ud800", std::nullopt}, {"\\u12g4", std::nullopt},
                 {"\\udc00", std::nullopt}, {"\\ud800\\u0041", std::nullopt}, {"\\", std::nullopt}};
  for (std::size_t n = 0; n <= 40; ++n)
    for (const auto& e : escapes)
      for (const std::string_view after : {"", "0123456789abcdef\\\"x"}) {
        const std::string run(n, 'k');
        const std::string body = run + std::string(e.escape) + std::string(after);
        const std::string read = R"({"id":1,"id_str":")" + body + R"(","idx":")" + body + R"("})";
        EXPECT_TRUE(agrees<direct::Named>(read));
        EXPECT_TRUE(agrees<direct::Named>(R"({"id":1,")" + body + R"(":")" + body + R"(","id_str":"a"})"));
        const auto got = eitherDecodeStrict<direct::Named>(read);
        ASSERT_EQ(got.isRight(), e.text.has_value()) << read;
        if (!e.text) continue;
        const std::string want = run + std::string(*e.text) + (after.empty() ? "" : "0123456789abcdef\"x");
        EXPECT_EQ(got.right().id_str, want) << read;
        EXPECT_EQ(got.right().idx, want) << read;
      }
}

// The literals are matched a word at a time where their bytes are at hand:
// each with any one byte changed, cut short at every length or run on, as
// a value, a field and a member passed over (whole and in pieces).
TEST(DirectRoad, LiteralsWithAnyByteWrong) {
  for (const std::string lit : {"true", "false", "null"}) {
    std::vector<std::string> forms = {lit, lit + "x", lit + " ", " " + lit};
    for (std::size_t i = 0; i < lit.size(); ++i) {
      forms.push_back(lit.substr(0, i));
      std::string bad = lit;
      bad[i] = 'x';
      forms.push_back(bad);
      bad[i] = static_cast<char>(lit[i] - 'a' + 'A');
      forms.push_back(bad);
    }
    for (const std::string& f : forms) {
      EXPECT_TRUE(agrees<bool>(f));
      EXPECT_TRUE(agrees<std::optional<bool>>(f));
      EXPECT_TRUE(agrees<std::vector<std::optional<bool>>>("[" + f + "," + f + "]"));
      EXPECT_TRUE(agrees<direct::Order>(R"({"id":1,"customer":"c","total":1,"paid":)" + f +
                                        R"(,"items":[],"tags":[],"note":)" + f + "}"));
      EXPECT_TRUE(agrees<direct::Named>(R"({"id":1,"x":)" + f + R"(,"id_str":"a","y":[)" + f + "]}"));
    }
  }
}

TEST(DirectRoad, Records) {
  const std::string order =
      R"({"id":1,"customer":"Ann","total":12.5,"paid":true,"items":[{"sku":"a","qty":2,"price":1.25}],"tags":["x"]})";
  for (const std::string& t : std::vector<std::string>{
           order,
           // Members in any order, unknown ones passed over, whitespace anywhere.
           R"( { "tags" : [ ] , "paid" : false , "extra" : {"deep":[1,{"x":null}],"n":1e999999} , "items" : [ ] ,
               "total" : 0 , "customer" : "" , "id" : -3 , "note" : 5 } )",
           // A repeated member: the first wins, the later one is never decoded.
           R"({"id":1,"customer":"a","total":1,"paid":true,"items":[],"tags":[],"id":"not a number"})",
           R"({"id":1,"id":2,"customer":"a","total":1,"paid":true,"items":[],"tags":[]})",
           // ... but it is checked for syntax.
           R"({"id":1,"customer":"a","total":1,"paid":true,"items":[],"tags":[],"id":[1,}")",
           R"({"id":1,"customer":"a","total":1,"paid":true,"items":[],"tags":[],"zz":"\ud800"})",
           R"({"id":1,"customer":"a","total":1,"paid":true,"items":[],"tags":[],"zz":01})",
           // Optional fields: null or absent is nothing, another kind fails.
           R"({"id":1,"customer":"a","total":1,"paid":true,"items":[],"tags":[],"note":null})",
           R"({"id":1,"customer":"a","total":1,"paid":true,"items":[],"tags":[],"note":"x"})",
           R"({"id":1,"customer":"a","total":1,"paid":true,"items":[],"tags":[],"note":3000000000})",
           // Missing fields, wrong kinds at depth, truncation, trailing bytes.
           R"({"id":1,"customer":"a","total":1,"paid":true,"items":[]})",
           R"({"id":1,"customer":"a","total":1,"paid":true,"items":[{"sku":"a","qty":"2","price":1}],"tags":[]})",
           R"({"id":1,"customer":"a","total":1,"paid":true,"items":[{"sku":"a","qty":2,"price":1}],"tags":[1]})",
           order.substr(0, order.size() - 1), order + " x", order + " {}", "[]", "null", "",
           // Escaped member names match their labels.
           R"({"\u0069d":1,"customer":"a","total":1,"paid":true,"items":[],"tags":[]})",
       })
    EXPECT_TRUE(agrees<direct::Order>(t));
}

// A record is made whole from the document: an absent optional field is
// nothing, not its initialiser, and an absent required field fails.
TEST(DirectRoad, RecordsWithInitialisers) {
  const direct::Defaulted want{std::nullopt, "x", 1};
  const auto direct = eitherDecodeStrict<direct::Defaulted>(std::string_view(R"({"s":"x","k":1})"));
  const std::string text = R"({"k":1,"s":"x"})";
  const auto byValue = internal::eitherDecodeStrictViaValue<direct::Defaulted>(jsonEOF(), bytesOf(text));
  ASSERT_TRUE(direct.isRight());
  ASSERT_TRUE(byValue.isRight());
  EXPECT_EQ(direct.right(), want);
  EXPECT_EQ(byValue.right(), want);
  for (const char* t : {R"({"s":"x","k":1})", R"({"k":1})", R"({"n":2,"s":"x"})", R"({"n":null,"s":"x","k":2})"})
    EXPECT_TRUE(agrees<direct::Defaulted>(t));
}

TEST(DirectRoad, PairsAndTuples) {
  for (const char* t : {"[1,\"a\"]", "[1]", "[1,\"a\",2]", "[]", "[1 \"a\"]", "[1,\"a\",]", "[\"a\",1]", "{}"}) {
    EXPECT_TRUE((agrees<std::pair<int, std::string>>(t)));
    EXPECT_TRUE((agrees<std::tuple<int, std::string>>(t)));
    EXPECT_TRUE((agrees<std::tuple<int, std::string, std::optional<long long>>>(t)));
  }
  EXPECT_TRUE((agrees<std::tuple<int, std::string, std::optional<long long>>>("[1,\"a\",null]")));
}

TEST(DirectRoad, VariantsAndClockTimes) {
  using V = std::variant<long long, std::string>;
  using M = std::variant<std::monostate, bool, std::vector<long long>>;
  // Alternatives the bytes read (kinds passed over) and ones whose own
  // road refuses what their value road takes (a float's null, a string
  // for a float, a decoder of the user's that refuses null).
  using Mixed = std::variant<int, direct::Flag, double, std::string, Value>;
  for (const char* t : {"1", "-7", "\"a\"", "true", "null", "1.5", "1e400", "[1]", "{}", "\"\\ud800\"", "\"+inf\"",
                        "9223372036854775808", "[", "\"a", "nul", "1 2", ""}) {
    EXPECT_TRUE(agrees<V>(t));
    EXPECT_TRUE(agrees<M>(t));
    EXPECT_TRUE(agrees<Mixed>(t));
    EXPECT_TRUE((agrees<std::variant<double, long long>>(t)));
    EXPECT_TRUE((agrees<std::variant<std::string, std::monostate, long long>>(t)));
    EXPECT_TRUE((agrees<std::variant<std::vector<V>, direct::Celsius>>(t)));
  }
  for (const char* t : {"[1,\"a\",null]", "[1,\"a\"]", "[[1],true,null]", "[{\"sku\":\"a\",\"qty\":1,\"price\":2},3]"}) {
    EXPECT_TRUE(agrees<std::vector<V>>(t));
    EXPECT_TRUE(agrees<std::vector<M>>(t));
    EXPECT_TRUE((agrees<std::vector<std::variant<direct::Item, long long>>>(t)));
  }
  using Clock = std::chrono::system_clock::time_point;
  for (const char* t : {"\"2023-11-14T22:13:20.123456789Z\"", "\"2023-11-14T22:13:20.123456789012Z\"",
                        "\"2024-01-01T00:00:00+01:00\"", "\"2300-01-01T00:00:00Z\"", "\"2023-02-29T00:00:00Z\"",
                        "\"\\u0032024-01-01T00:00:00Z\"", "1", "null"}) {
    EXPECT_TRUE(agrees<Clock>(t));
    EXPECT_TRUE(agrees<std::chrono::sys_seconds>(t));
    EXPECT_TRUE((agrees<std::variant<Clock, std::string>>(t)));
  }
  EXPECT_TRUE((agrees<std::map<std::chrono::sys_seconds, int>>(R"({"1970-01-01T00:01:00Z":1,"1970-01-01T00:00:00Z":2})")));
  EXPECT_TRUE((agrees<std::map<std::chrono::sys_seconds, int>>(R"({"1970-01-01T00:01:00Z":1,"x":2})")));
}

// The field after the last one read is matched against the bytes first; a
// name that only begins or ends like it, an escaped one, a cut one or one
// without its ':' takes the way of any other name.
TEST(DirectRoad, MemberNamesMatchedInFieldOrder) {
  for (const char* t : {
           R"({"id":1,"id_str":"a","idx":"b"})", R"({"id_str":"a","id":1})", R"({"id":1,"id_st":"a","id_str":"b"})",
           R"({"id":1,"id_strx":"a","id_str":"b"})", R"({"id" :1,"id_str"  :  "a"})", R"({"id":1,"id_str""a"})",
           R"({"id":1,"id_str":"a","id_str":2})", R"({"id":1,"id\u005fstr":"a"})", R"({"id":1,"id_str\"":"a"})",
           R"({"id":1,"i":2,"id_str":"a"})", R"({"id":1,"":2,"id_str":"a"})", R"({"id":1,"id_str")", R"({"id":1,"id_)",
           R"({"id":1,"id_str":"a","idx":null})", R"({"id":1,"id_str":"a","idx":"\u00e9\/"})",
           R"({"id":1,"id_str":"a\nb","idx":"x"})", R"({"id":1,"id_str":"a\q","idx":"x"})", R"({"id":1,"id_str":"a","idx":1})",
           // Not a name "id" followed by ':' (a name "id::1," without its ':').
           R"({"id::1,"id_str":"a"})", R"({"id" "id_str":"a"})"})
    EXPECT_TRUE(agrees<direct::Named>(t));
  // Out of field order, among unknown names of the labels' lengths: found
  // by the direct road itself.
  for (const char* t : {R"({"idx":"b","id_str":"a","id":1})",
                        R"({"ix":0,"idx":"b","idy":2,"id_str":"a","id_stx":3,"id":1,"iz":4})"}) {
    EXPECT_TRUE(internal::readStrict<direct::Named>(bytesOf(t)).has_value()) << t;
    EXPECT_TRUE(agrees<direct::Named>(t));
  }
}

// A name one byte away from the guessed label (each byte of the name
// changed, the name one byte shorter or longer) is not that label, on each
// side of the label's 16th byte: the record misses that field. Spacing
// before the ':' takes the way of any other name, which finds the field.
TEST(DirectRoad, GuessedLabelsOfEveryLengthAroundABlock) {
  const std::string names[] = {"abcdefghijkl", "abcdefghijklm", "abcdefghijklmn", "abcdefghijklmnopqrstuvwxyz0123"};
  // The record's members in field order, the k-th one's name and ':' as given.
  const auto doc = [&](std::size_t k, const std::string& member) {
    std::string t = "{";
    for (std::size_t i = 0; i < 4; ++i)
      t += (i ? "," : "") + (i == k ? member : "\"" + names[i] + "\":") + std::to_string(i + 1);
    return t + "}";
  };
  const direct::LongNames want{1, 2, 3, 4};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string& n = names[k];
    for (const std::string& member : {"\"" + n + "\":", "\"" + n + "\" :", "\"" + n + "\"\n:"}) {
      const std::string t = doc(k, member);
      EXPECT_TRUE(agrees<direct::LongNames>(t));
      EXPECT_EQ(internal::readStrict<direct::LongNames>(bytesOf(t)), std::optional(want)) << t;
    }
    std::vector<std::string> near = {n.substr(0, n.size() - 1), n + "a"};
    for (std::size_t j = 0; j < n.size(); ++j) {
      std::string m = n;
      m[j] = 'Z';
      near.push_back(m);
    }
    for (const std::string& m : near) {
      const std::string t = doc(k, "\"" + m + "\":");
      EXPECT_TRUE(agrees<direct::LongNames>(t));
      EXPECT_FALSE(internal::readStrict<direct::LongNames>(bytesOf(t)).has_value()) << t;
    }
  }
}

// Elements are read into room made in doubling steps: every count around
// a step, and a failure in each position.
TEST(DirectRoad, ListsOfEveryLength) {
  const std::string item = R"({"sku":"s\/","qty":2,"price":1.5})";
  for (std::size_t n = 0; n <= 17; ++n) {
    std::string xs = "[";
    for (std::size_t i = 0; i < n; ++i) xs += (i ? "," : "") + item;
    EXPECT_TRUE(agrees<std::vector<direct::Item>>(xs + "]"));
    std::string kids = "[";
    for (std::size_t i = 0; i < n; ++i) kids += std::string(i ? "," : "") + R"({"v":2,"kids":[]})";
    EXPECT_TRUE(agrees<direct::Tree>(R"({"v":1,"kids":)" + kids + "]}"));
    for (std::size_t bad = 0; bad < n; ++bad) {
      std::string ys = "[";
      for (std::size_t i = 0; i < n; ++i) ys += std::string(i ? "," : "") + (i == bad ? R"({"sku":1})" : item);
      EXPECT_TRUE(agrees<std::vector<direct::Item>>(ys + "]"));
    }
    EXPECT_TRUE(agrees<std::vector<direct::Item>>(xs));
  }
  // Lists longer and shorter than the one read before them into a vector of
  // the same type (whose length is where the next starts); lists nested in
  // lists of their own type.
  for (const std::size_t n : {40, 3, 17, 0, 9, 40, 5, 1, 64}) {
    std::string xs = "[", kids = "[";
    for (std::size_t i = 0; i < n; ++i) {
      xs += (i ? "," : "") + item;
      kids += std::string(i ? "," : "") + R"({"v":2,"kids":[)";
      for (std::size_t k = 0; k < (n + i) % 7; ++k) kids += std::string(k ? "," : "") + R"({"v":3,"kids":[]})";
      kids += "]}";
    }
    EXPECT_TRUE(agrees<std::vector<direct::Item>>(xs + "]"));
    EXPECT_TRUE(agrees<direct::Tree>(R"({"v":1,"kids":)" + kids + "]}"));
    EXPECT_TRUE(agrees<std::vector<direct::Item>>(xs + R"(,{"sku":1}])"));
  }
}

// Whitespace runs of every length up to past two vector blocks, of spaces
// with a line break, tab or carriage return at any place, and at the end
// of the input.
TEST(DirectRoad, WhitespaceRuns) {
  for (std::size_t n = 0; n <= 40; ++n)
    for (const char other : {' ', '\n', '\t', '\r', 'x'})
      for (std::size_t at : {std::size_t(0), n / 2, n == 0 ? 0 : n - 1}) {
        std::string ws(n, ' ');
        if (n != 0) ws[at] = other;
        EXPECT_TRUE(agrees<direct::Named>("{" + ws + R"("id":)" + ws + "1," + ws + R"("id_str")" + ws + ":" + ws +
                                          R"("a")" + ws + "}" + ws));
        EXPECT_TRUE(agrees<std::vector<long long>>("[1," + ws + "2" + ws + "]"));
      }
}

// Line breaks and their indentation (passed as one class, a block a step)
// of every length up to past two blocks, ended by the bytes that stop that
// class: another kind of whitespace, a byte below SPACE that is none, a
// value; and at the end of the input.
TEST(DirectRoad, IndentationRuns) {
  for (std::size_t n = 0; n <= 40; ++n)
    for (const std::string_view stop : {"", "\t", "\r\n ", "\x01", "\x0b", "\n\n"}) {
      // (Built by appending: GCC 12 warns falsely on a literal + string here.)
      std::string ws(1, '\n');
      ws.append(n, ' ').append(stop);
      EXPECT_TRUE(agrees<direct::Named>("{" + ws + R"("id":)" + ws + "1," + ws + R"("id_str":)" + ws + R"("a")" + ws +
                                        "}" + ws));
      EXPECT_TRUE(agrees<std::vector<long long>>("[" + ws + "1," + ws + "2.5e1" + ws + "]" + ws));
      // Between the members of one passed over.
      EXPECT_TRUE(agrees<direct::Named>("{" + ws + R"("x":{"a":1,)" + ws + R"("b":[1,)" + ws + "2]," + ws +
                                        R"("c":null},)" + ws + R"("id":1,"id_str":"a"})"));
    }
}

TEST(DirectRoad, MapsKeepTheFirstMember) {
  for (const char* t : {R"({"b":1,"a":2,"b":"x"})", R"({"a":1,"a":2})", R"({"a":"x","a":1})", "{}", R"({"a":1,})",
                        R"({"\u00e9":1,"é":2})", R"({"a":1,"b":2,"c":3,"b":"x","a":"y","d":4})",
                        R"({"d":1,"c":2,"b":3,"a":4,"c":"x","e":5})", R"({"b":1,"c":2,"a":3,"bb":4,"a":"x"})"}) {
    EXPECT_TRUE((agrees<std::map<std::string, long long>>(t)));
    EXPECT_TRUE((agrees<std::unordered_map<std::string, long long>>(t)));
  }
}

TEST(DirectRoad, MapAndListFieldsOfARecord) {
  const std::string rest = R"("items":{},"ratios":[],"slots":[],"flags":[])";
  const std::string full =
      R"({"counts":{"b":2,"a":1},"notes":{"x":null,"y":"why"},"items":{"i":{"sku":"s","qty":1,"price":2.5}},)"
      R"("ratios":[0.5,-1e3],"slots":[null,7],"flags":[true,false]})";
  const auto r = eitherDecodeStrict<direct::Ledger>(full);
  ASSERT_TRUE(r.isRight()) << r.left();
  EXPECT_EQ(r.right(), (direct::Ledger{{{"a", 1}, {"b", 2}},
                                       {{"x", std::nullopt}, {"y", "why"}},
                                       {{"i", {"s", 1, 2.5}}},
                                       {0.5, -1e3},
                                       {std::nullopt, 7},
                                       {true, false}}));
  const std::vector<std::string> docs = {
      full, R"({"counts":{},"notes":{},)" + rest + "}",
      // A repeated name keeps its first value and passes the other over.
      R"({"counts":{"a":1,"a":"x"},"notes":{"n":"1","n":2},)" + rest + "}",
      R"({"counts":{"a":1,"b":"x"},"notes":{},)" + rest + "}", R"({"counts":{},"notes":{"n":1},)" + rest + "}",
      R"({"counts":{},"notes":{},"items":{"i":{"sku":"s"}},"ratios":[],"slots":[],"flags":[]})",
      R"({"counts":{},"notes":{},"items":{},"ratios":[1,"x"],"slots":[],"flags":[]})",
      R"({"counts":{},"notes":{},"items":{},"ratios":[],"slots":[1.5],"flags":[]})",
      R"({"counts":{},"notes":{},"items":{},"ratios":[],"slots":[],"flags":[1]})",
      R"({"counts":[],"notes":{},)" + rest + "}", R"({"counts":{"a":1,},"notes":{},)" + rest + "}",
      R"({"counts":{"a":1}"notes":{},)" + rest + "}", R"({"counts":{},"notes":{}})"};
  for (const std::string& t : docs) EXPECT_TRUE(agrees<direct::Ledger>(t));
  for (const char* t : {"[]", "[1,2.5,-0]", "[1,null]", "[\"a\"]", "{}", "[1,]", "null"}) {
    EXPECT_TRUE(agrees<std::vector<std::optional<int>>>(t));
    EXPECT_TRUE(agrees<std::vector<std::string>>(t));
  }
  // (A null double is NaN, which no vector compares equal to.)
  for (const char* t : {"[]", "[1,2.5,-0]", "[\"a\"]", "{}", "[1,]", "null"}) EXPECT_TRUE(agrees<std::vector<double>>(t));
}

TEST(DirectRoad, NestingAtTheDepthLimit) {
  // Each tree level is a member and an element: two levels of decoding.
  for (int n : {10, 498, 499, 500, 501, 3000}) {
    const std::string t = nested(R"({"v":1,"kids":[)", R"({"v":2,"kids":[]})", "]}", n);
    EXPECT_TRUE(agrees<direct::Tree>(t)) << n;
  }
  for (int n : {999, 1000, 1001, 1002})
    EXPECT_TRUE(agrees<std::vector<Value>>(nested("[", "", "]", n))) << n;
  using Deep = std::vector<std::vector<std::vector<long long>>>;
  EXPECT_TRUE(agrees<Deep>("[[[1,2],[]],[[3]]]"));
  EXPECT_TRUE(agrees<Deep>("[[[1,2],[]],[[3.5]]]"));
  // Past the nesting a decoder never enters, only syntax counts.
  const std::string unknown = R"({"v":1,"kids":[],"deep":)" + nested("[", "1", "]", 100000) + "}";
  EXPECT_TRUE(agrees<direct::Tree>(unknown));
  EXPECT_TRUE(agrees<direct::Tree>(unknown.substr(0, unknown.size() - 2) + "}"));
}

// Sums, positional types and enumerations under the default options: the
// road reads each well-formed text itself (no Value), and agrees with the
// value road on every text.
TEST(DirectRoad, EachRecordLeavesTheLevelItEntered) {
  // More records in one list than the depth limit has levels, on the direct
  // road alone: read whole, and refused after a field as one alternative
  // (then read as the other).
  std::string xs = "[", vs = "[";
  for (int i = 0; i < 3000; ++i) {
    xs += std::string(i ? "," : "") + R"({"sku":"s","qty":1,"price":2})";
    vs += std::string(i ? "," : "") + R"({"w":1,"h":"x","sku":"s","qty":1,"price":2})";
  }
  EXPECT_TRUE(internal::readStrict<std::vector<direct::Item>>(bytesOf(xs + "]")).has_value());
  EXPECT_TRUE((internal::readStrict<std::vector<std::variant<direct::Rect, direct::Item>>>(bytesOf(vs + "]")).has_value()));
}

TEST(DirectRoad, SumsAndPositionalTypes) {
  struct Case {
    const char* text;
    bool read;  // read by this road, not through a Value
  };
  for (const Case& c : std::vector<Case>{
           {R"({"tag":"Circle","radius":1.5})", true},
           {R"({"radius":2,"tag":"Circle"})", true},
           {R"({"tag":"Rect","w":3})", true},
           {R"({"tag":"Rect","w":3,"h":null,"zz":[1]})", true},
           {R"({"tag":"Rect","h":4,"w":3,"tag":"Circle"})", true},
           {R"({"tag":"Dot"})", true},
           {R"({"contents":5,"tag":"Dot"})", true},
           {R"({"tag":"Pair","contents":[1,true]})", true},
           {R"({"contents":[1,true],"tag":"Pair","contents":"x"})", true},
           {R"({"tag":"Wrapped","contents":"w"})", true},
           // Refused here, decided by the value road.
           {R"({"tag":"Pair","contents":[1]})", false},
           {R"({"tag":"Pair","contents":[1,true,2]})", false},
           {R"({"tag":"Pair"})", false},
           {R"({"tag":"Circle"})", false},
           {R"({"tag":"Circle","radius":"x"})", false},
           {R"({"tag":"Nope","radius":1})", false},
           {R"({"tag":1,"radius":1})", false},
           {R"({"radius":1})", false},
           {R"({"tag":"Dot","x":[1,}")", false},
           {R"({"tag":"Rect","w":1,"w":)", false},
           {R"(["Circle",{"radius":1}])", false},
           {"[]", false},
           {"null", false},
           {"", false},
       }) {
    EXPECT_TRUE(agrees<direct::Shape>(c.text));
    EXPECT_EQ(internal::readStrict<direct::Shape>(bytesOf(c.text)).has_value(), c.read) << c.text;
  }
  for (const Case& c : std::vector<Case>{{"[1,true]", true}, {" [ -2 , false ] ", true}, {"[1]", false},
                                         {"[1,true,3]", false}, {"[1,null]", false}, {"{}", false}}) {
    EXPECT_TRUE(agrees<direct::Pair>(c.text));
    EXPECT_EQ(internal::readStrict<direct::Pair>(bytesOf(c.text)).has_value(), c.read) << c.text;
  }
  for (const Case& c : std::vector<Case>{{R"("w")", true}, {"1", false}, {R"(["w"])", false}}) {
    EXPECT_TRUE(agrees<direct::Wrapped>(c.text));
    EXPECT_EQ(internal::readStrict<direct::Wrapped>(bytesOf(c.text)).has_value(), c.read) << c.text;
  }
  for (const Case& c : std::vector<Case>{{"[]", true}, {"[ ]", true}, {"[1]", false}, {"{}", false}}) {
    EXPECT_TRUE(agrees<direct::Dot>(c.text));
    EXPECT_EQ(internal::readStrict<direct::Dot>(bytesOf(c.text)).has_value(), c.read) << c.text;
  }
  for (const Case& c : std::vector<Case>{{R"("Green")", true}, {R"("Blue")", false}, {"[]", false}}) {
    EXPECT_TRUE(agrees<direct::Colour>(c.text));
    EXPECT_EQ(internal::readStrict<direct::Colour>(bytesOf(c.text)).has_value(), c.read) << c.text;
  }
  // An enumeration's tag is read into the field or element where it lies;
  // a text that names none is left to the value road and its failure.
  for (const Case& c : std::vector<Case>{
           {R"({"main":"Green","accent":"Red","all":["Red","Green","Green"]})", true},
           {R"({"main":"Red","accent":null,"all":[]})", true},
           {R"({"main":"Red","all":["Green"]})", true},
           {R"({"main":"Blue","accent":null,"all":[]})", false},
           {R"({"main":"Red","accent":"Blue","all":[]})", false},
           {R"({"main":"Red","accent":null,"all":["Red","Blue"]})", false},
           {R"({"main":0,"accent":null,"all":[]})", false},
           {R"({"main":"Red","accent":null,"all":"Red"})", false},
       }) {
    EXPECT_TRUE(agrees<direct::Palette>(c.text));
    EXPECT_EQ(internal::readStrict<direct::Palette>(bytesOf(c.text)).has_value(), c.read) << c.text;
  }
  for (const Case& c : std::vector<Case>{{R"(["Green","Red"])", true}, {R"(["Green",1])", false}}) {
    EXPECT_TRUE(agrees<std::vector<direct::Colour>>(c.text));
    EXPECT_EQ(internal::readStrict<std::vector<direct::Colour>>(bytesOf(c.text)).has_value(), c.read) << c.text;
  }
  EXPECT_EQ(eitherDecodeStrict<direct::Palette>(R"({"main":"Green","accent":"Red","all":["Red","Green"]})").right(),
            (direct::Palette{direct::Colour::Green, direct::Colour::Red, {direct::Colour::Red, direct::Colour::Green}}));
  // One element per level, each one level of decoding.
  for (int n : {998, 999, 1000, 1001})
    EXPECT_TRUE(agrees<direct::Nest>(nested("[", "", "]", n))) << n;
}

// The engine's reading of sums under other options, held to the generic
// decoder of the same options over the Value: every encoded value is read
// by the road, and whatever the road reads, the value road decodes equally.
TEST(DirectRoad, SumsUnderEveryEncoding) {
  using direct::Shape;
  const std::vector<Shape> values{direct::Circle{1.5}, direct::Rect{3, std::nullopt}, direct::Rect{3, 4},
                                  direct::Dot{},       direct::Pair{-1, true},        direct::Wrapped{"w"}};
  const std::vector<std::string> others{
      "{}", "[]", "null", "\"Dot\"", R"({"Circle":{"radius":1},"Dot":[]})", R"({"Dot":[1]})", R"(["Dot",[],1])",
      R"(["Pair",[1]])", R"({"kind":"Pair","value":[1,true],"radius":1})", R"({"kind":"Circle","radius":1,"x":2})",
      R"({"Circle":{"radius":1,"x":2}})", R"({"Wrapped":"w"})", R"(["Wrapped",1])", R"({"kind":"Wrapped"})"};
  const auto row = [](auto change) {
    Options o = defaultOptions();
    change(o);
    return o;
  };
  for (const Options& o : std::vector<Options>{
           defaultOptions(),
           row([](Options& x) { x.sumEncoding = SumEncoding::TaggedObject("kind", "value"); }),
           row([](Options& x) { x.sumEncoding = SumEncoding::ObjectWithSingleField(); }),
           row([](Options& x) { x.sumEncoding = SumEncoding::TwoElemArray(); }),
           row([](Options& x) { x.sumEncoding = SumEncoding::UntaggedValue(); }),
           row([](Options& x) {
             x.sumEncoding = SumEncoding::TaggedObject("kind", "value");
             x.rejectUnknownFields = true;
           }),
           row([](Options& x) {
             x.sumEncoding = SumEncoding::ObjectWithSingleField();
             x.rejectUnknownFields = true;
             x.unwrapUnaryRecords = true;
           }),
           row([](Options& x) { x.tagSingleConstructors = true; }),
       }) {
    const GenericDecoder<Shape> d(o);
    const bool untagged = o.sumEncoding.kind() == SumEncoding::Kind::UntaggedValue;
    const auto check = [&](const std::string& text, bool mustRead) {
      Reader r(bytesOf(text));
      std::optional<Shape> got;
      const bool read = internal::readGeneric<Shape>(r, d.info(), nullptr, got) && r.atEnd();
      if (mustRead) {
        EXPECT_TRUE(read) << text;
      }
      if (!read) return;
      const auto v = eitherDecodeStrict<Value>(text);
      ASSERT_TRUE(v.isRight()) << text;
      IResult<Shape> want = d.decode(v.right(), ParseContext());
      ASSERT_TRUE(want.isSuccess()) << text;
      EXPECT_TRUE(same<Shape>(*got, want.value())) << text;
    };
    for (const Shape& x : values) {
      platform::Sink out;
      genericToEncoding(o, out, x);
      check(out.finishStrict().toString(), !untagged);
    }
    for (const std::string& t : others) check(t, false);
  }
}

TEST(DirectRoad, DecodersOfTheirOwn) {
  for (const char* t : {R"({"a":1})", R"({"a":1,"b":2,"aa":3})", R"({})", R"({"a":"x"})"})
    EXPECT_TRUE(agrees<direct::Strict>(t));
  EXPECT_EQ(eitherDecodeStrict<direct::Strict>(R"({"a":1,"zz":2,"b":3})").left(),
            "Error in $: parsing Direct.Strict(Strict) failed, unknown fields: [\"b\",\"zz\"]");
  for (const char* t : {"[1.5, 2]", "[\"x\"]", "[1e3000]"}) EXPECT_TRUE(agrees<std::vector<direct::Celsius>>(t));
  // The road's own operation refuses null; the value road then decodes it.
  for (const char* t : {"[true,false]", "[null,true]", "[1]"}) EXPECT_TRUE(agrees<std::vector<direct::Flag>>(t));
  EXPECT_EQ(eitherDecodeStrict<std::vector<direct::Flag>>("[null,true]").right(),
            (std::vector<direct::Flag>{{false}, {true}}));
  // A throwing decoder is not reached where the value road fails first.
  EXPECT_TRUE(agrees<std::vector<direct::Boom>>("[1,}"));
  EXPECT_THROW(eitherDecodeStrict<std::vector<direct::Boom>>("[1]"), CallError);
  EXPECT_EQ(eitherDecodeStrict<std::vector<direct::Flag>>("[1]").left(),
            "Error in $[0]: parsing Flag failed, expected Boolean, but encountered Number");
  // A record field whose list type has a decoder of the user's takes it on
  // both roads; the library's lists beside it take the engine's loop.
  const std::string sentence = R"({"words":"a bc","items":[{"sku":"s","qty":1,"price":2}]})";
  EXPECT_EQ(eitherDecodeStrict<direct::Sentence>(sentence).right(),
            (direct::Sentence{{{"a"}, {"bc"}}, {{"s", 1, 2.0}}}));
  EXPECT_EQ(internal::eitherDecodeStrictViaValue<direct::Sentence>(jsonEOF(), bytesOf(sentence)).right(),
            (direct::Sentence{{{"a"}, {"bc"}}, {{"s", 1, 2.0}}}));
  for (const char* t : {R"({"words":"","items":[]})", R"({"words":["a"],"items":[]})",
                        R"({"words":"x","items":[{"sku":"s","qty":"1","price":2}]})", R"({"words":"x"})"})
    EXPECT_TRUE(agrees<direct::Sentence>(t));
  EXPECT_EQ(eitherDecodeStrict<direct::Sentence>(R"({"words":["a"],"items":[]})").left(),
            "Error in $.words: parsing Words failed, expected String, but encountered Array");
  // So does a text-keyed map field: the direct road does not read it as
  // the library's map would.
  EXPECT_EQ(eitherDecodeStrict<direct::Glossary>(R"({"index":"a b"})").right(),
            (direct::Glossary{{{"a", {"a"}}, {"b", {"b"}}}}));
  for (const char* t : {R"({"index":"a b"})", R"({"index":{"a":{"w":"a"}}})", R"({"index":""})"})
    EXPECT_TRUE(agrees<direct::Glossary>(t));
  EXPECT_EQ(eitherDecodeStrict<direct::Glossary>(R"({"index":{"a":{"w":"a"}}})").left(),
            "Error in $.index: parsing Index failed, expected String, but encountered Object");
}

// Reader::readFloating's three outcomes: the nearest double and float
// (a zero +0 whatever its sign) with the reader after the number, bytes
// that are no number refused, and a number left to the value road with the
// reader still at it (whitespace passed).
TEST(DirectRoad, ReadFloating) {
  using R = Reader::FloatingRead;
  struct Case {
    const char* text;
    R outcome;
    double value;  // when read: what strtod gives (and, rounded once, strtof)
  };
  const Case cases[] = {
      {" 97656.250000,", R::read, 97656.25},
      {"-1.5e3]", R::read, -1500},
      {"-0.0", R::read, 0},
      {"9007199254740993", R::read, 9007199254740992.0},
      {"0.1", R::read, 0.1},
      {"123456789012345678e-30", R::read, 123456789012345678e-30},
      {"1.7976931348623157e308", R::read, 1.7976931348623157e308},
      {"4.9e-324", R::read, 4.9e-324},
      {"-x", R::refused, 0},
      {"01", R::refused, 0},
      {"1.e5", R::refused, 0},
      {" 1234567890123456789", R::other, 0},
      {"1e1000", R::other, 0},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const std::size_t at = text.find_first_not_of(' ');
    const std::size_t after = text.find_first_of(",]", at);
    {
      Reader r(bytesOf(text));
      double d = -7;
      ASSERT_EQ(r.readFloating(d), c.outcome) << text;
      const auto moved = static_cast<std::size_t>(r.position() - bytesOf(text).data());
      if (c.outcome == R::read) {
        EXPECT_TRUE(same(d, c.value)) << text;
        EXPECT_EQ(moved, after == std::string::npos ? text.size() : after) << text;
      } else {
        EXPECT_EQ(moved, at) << text;
      }
    }
    Reader r(bytesOf(text));
    float f = -7;
    ASSERT_EQ(r.readFloating(f), c.outcome) << text;
    if (c.outcome == R::read) {
      const float want = std::strtof(text.c_str() + at, nullptr);
      EXPECT_TRUE(same(f, want == 0 ? 0.0f : want)) << text;
    }
  }
}

// readFloating's short form in line, where 16 bytes follow the number's
// start (up to 7 integer digits, fractions in one word or longer ones, at
// most 18 digits), and the numbers on either side of it taken by the full
// scan: the same outcomes, values (strtod, strtof) and ends, and in arrays
// the same values as the value road.
TEST(DirectRoad, ReadFloatingShortForm) {
  using R = Reader::FloatingRead;
  const std::pair<const char*, R> cases[] = {
      {"97656.250000", R::read}, {"-97656.25", R::read}, {"1234567.1234567", R::read},
      {"7", R::read}, {"-0", R::read}, {"-0.000", R::read}, {"0.5", R::read},
      {"12345678.5", R::read}, {"0.12345678", R::read}, {"0.1234567890123456", R::read},
      {"1.23456789012345678", R::read}, {"9.99999999999999999", R::read}, {"123.456789012345678", R::read},
      {"1234567.00000000001", R::read}, {"1.234567890123456789", R::other}, {"0.5e3", R::read},
      {"1.5E-2", R::read}, {"1234567e1", R::read}, {"1.5.3", R::read}, {"01.5", R::refused},
      {"0.", R::refused}, {"-.5", R::refused}, {"1.e5", R::refused}, {"-", R::refused},
  };
  const std::string pad = ",                0]";
  for (const auto& [number, outcome] : cases) {
    const std::string text = number + pad;
    const std::string_view n = number;
    const auto end = static_cast<std::ptrdiff_t>(n == "1.5.3" ? 3 : n.size());
    Reader r(bytesOf(text));
    double d = -7;
    ASSERT_EQ(r.readFloating(d), outcome) << number;
    Reader rf(bytesOf(text));
    float f = -7;
    ASSERT_EQ(rf.readFloating(f), outcome) << number;
    if (outcome == R::read) {
      const double wantD = std::strtod(number, nullptr);
      const float wantF = std::strtof(number, nullptr);
      EXPECT_TRUE(same(d, wantD == 0 ? 0.0 : wantD)) << number;
      EXPECT_TRUE(same(f, wantF == 0 ? 0.0f : wantF)) << number;
    }
    EXPECT_EQ(r.position() - bytesOf(text).data(), outcome == R::read ? end : 0) << number;
    EXPECT_EQ(rf.position() - bytesOf(text).data(), outcome == R::read ? end : 0) << number;
    const std::string array = "[" + text;
    EXPECT_TRUE(agrees<std::vector<double>>(array)) << number;
    EXPECT_TRUE(agrees<std::vector<float>>(array)) << number;
  }
}

// The road over lazy input, cut anywhere (pieces of every small size, and
// every cut in two): what it reads over one buffer, with equal values, and
// every cut in two of a document it refuses refused too.
template <class T>
::testing::AssertionResult readsInAnyPieces(const std::string& text) {
  const std::optional<T> whole = internal::readStrict<T>(bytesOf(text));
  const auto parts = [&](const std::optional<T>& got) {
    return got.has_value() != whole.has_value() || (got && !same(*got, *whole));
  };
  for (std::size_t n = 1; n <= 5; ++n)
    if (parts(internal::readLazy<T>(pieces(text, n))))
      return failOn("pieces of " + std::to_string(n) + " bytes", text);
  for (std::size_t cut = 1; cut < text.size(); ++cut) {
    const std::string_view t = text;
    const platform::LazyBytes in = platform::LazyBytes::fromChunks(
        {platform::Bytes::copy(t.substr(0, cut)), platform::Bytes::copy(t.substr(cut))});
    if (parts(internal::readLazy<T>(in))) return failOn("a cut at " + std::to_string(cut), text);
  }
  return ::testing::AssertionSuccess();
}

TEST(DirectRoad, LazyInputInAnyPieces) {
  // Names matched and read, texts with escapes and past the plain run,
  // numbers of every form (through the value parser beyond the short ones),
  // literals, whitespace runs, members passed over.
  for (const char* t : {
           R"({"id":12,"customer":"a\"b\u00e9\ud83d\ude00c","total":-1.25e2,"paid":true,)"
           R"("items":[{"sku":"x","qty":3,"price":0.1234567890123},{"qty":-0,"sku":"","price":1E-3}],)"
           R"("tags":["\n","caf\u00e9 ok","plain text long enough"],"note":null})",
           R"(  {  "note" : 7 , "unknown" : {"a":[1,{"b":"c\"}"},12345678901234567890123,1e999],"d":false} ,)"
           "\n      \"id\" : 1 , \"customer\" : \"\" , \"total\" : 123456.7 , \"paid\" : false ,\n"
           R"(      "items" : [ ] , "tags" : [ ] , "zz" : null }  )",
           R"({"id":1,"customer":"c","total":1,"paid":true,"items":[],"tags":[],"id":"x"})",
           R"({"id":1,"customer":"c","total":1,"paid":tru,"items":[],"tags":[]})",
           R"({"id":1,"customer":"c","total":1,"paid":true,"items":[],"tags":[]} x)",
       })
    EXPECT_TRUE(readsInAnyPieces<direct::Order>(t));
  // Alternatives tried and gone back from; tags not first; a decoder over
  // values; maps; an enumeration; a record nested in itself.
  using V = std::variant<std::vector<long long>, std::vector<std::string>, long long>;
  for (const char* t : {R"([1,2,3])", R"(["a","b"])", R"(17)", R"([1,"b"])", R"([1.5])"})
    EXPECT_TRUE(readsInAnyPieces<V>(t));
  for (const char* t : {R"({"radius":2,"zz":[1,2,"x"],"tag":"Circle"})", R"({"h":null,"w":3,"tag":"Rect"})",
                        R"({"contents":[1,true],"tag":"Pair"})", R"({"tag":"Nope"})"})
    EXPECT_TRUE(readsInAnyPieces<direct::Shape>(t));
  EXPECT_TRUE(readsInAnyPieces<std::vector<direct::Celsius>>(R"([1.5, 2e3, 123456789012345678901, "x"])"));
  EXPECT_TRUE(readsInAnyPieces<std::vector<direct::Celsius>>(R"([1.5, 2e3, 123456789012345678901])"));
  EXPECT_TRUE(readsInAnyPieces<direct::Ledger>(
      R"({"counts":{"a":1,"b":-2},"notes":{"n":null,"m":"text"},"items":{"i":{"sku":"s","qty":1,"price":2.5}},)"
      R"("ratios":[0.5,1e-7,3],"slots":[null,4],"flags":[true,false]})"));
  EXPECT_TRUE(readsInAnyPieces<direct::Palette>(R"({"main":"Red","accent":null,"all":["Green","Red"]})"));
  EXPECT_TRUE(readsInAnyPieces<direct::Tree>(R"({"v":1,"kids":[{"v":2,"kids":[]},{"kids":[],"v":3}]})"));
  EXPECT_TRUE(readsInAnyPieces<Value>(R"({"a":[1,2.5,"x",null,{"b":true}]})"));
  // A reader over pieces that nothing else holds keeps the bytes it reads.
  const std::string text = R"({"id":12,"customer":"a long enough name","total":1.5,"paid":true,"items":[],"tags":["x"]})";
  std::size_t at = 0;
  Reader r(platform::LazyBytes::generate([&]() -> std::optional<platform::Bytes> {
    if (at >= text.size()) return std::nullopt;
    const std::size_t n = std::min<std::size_t>(3, text.size() - at);
    at += n;
    return platform::Bytes::copy(std::string_view(text).substr(at - n, n));
  }));
  std::optional<direct::Order> o;
  EXPECT_TRUE(readAt<direct::Order>(r, o) && r.atEnd());
  EXPECT_EQ(o, internal::readStrict<direct::Order>(bytesOf(text)));
}

TEST(DirectRoad, PassedOverAsTheValueParserTakesThem) {
  // Each file of the conformance suite as an unknown member's value: first,
  // between the line breaks and indentation of indented text, and last (a
  // value ending a few bytes before the input does, where the scan of a
  // passed-over value can read no whole block).
  const std::string dir = std::string(SUITE_DATA_DIR) + "/json-test-suite/test_parsing/";
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string text = suite_test::readFile(e.path());
    for (const std::string& doc : {R"({"zz":)" + text + R"(,"sku":"s","qty":1,"price":2})",
                                   "{\n  \"zz\": " + text + ",\n  \"sku\": \"s\",\n  \"qty\": 1,\n  \"price\": 2\n}",
                                   R"({"sku":"s","qty":1,"price":2,"zz":)" + text + "}"})
      EXPECT_TRUE(agrees<direct::Item>(doc)) << e.path();
  }
  // Every byte of an indented unknown member changed to each byte that
  // ends or begins a token, or breaks a name, a text or a number.
  const std::string doc =
      "{\n  \"sku\": \"s\",\n  \"zz\": {\n    \"a\": [\n      1,\n      -2.5e3,\n      true,\n"
      "      \"t\\u00e9\\/x\\\"y\",\n      \"caf\xc3\xa9\",\n      \"\xc3\xa9\\n\xc3\xbc\\/x\"\n    ],\n    \"b\": {},\n    \"c\": [],\n"
      "    \"d\": null,\n    \"e\": false\n  },\n  \"qty\": 1,\n  \"price\": 2\n}";
  ASSERT_TRUE(internal::readStrict<direct::Item>(bytesOf(doc)).has_value());
  const std::size_t from = doc.find("\"zz\""), to = doc.find("\"qty\"");
  for (std::size_t i = from; i < to; ++i)
    for (const char c : std::string_view(" \n\"\\:,{}[]0-.eatx\x80\xc3\x01", 21)) {
      std::string t = doc;
      t[i] = c;
      EXPECT_TRUE(agrees<direct::Item>(t)) << i << " " << static_cast<int>(c);
    }
}

// Every kind of bad value as an unknown member's value, passed over in the
// middle of a record, inside containers and in indented text: refused with
// the texts of the value road (where they are, included) and pinned here,
// so that the pass over skipped values keeps them. Nesting deeper than the
// decoders go is no refusal where no decoder enters it.
TEST(DirectRoad, SkippedBadValuesRefusedWithTheirTexts) {
  const std::string deep = nested("[", "1", "]", 5000);
  const struct {
    std::string value;
    std::string_view failure;  // after "Error in $: " where the member is the record's (empty: taken)
  } cases[] = {
      {"tru", "object value: string"},
      {"nul", "object value: string"},
      {"falsy", "object value: string"},
      {"trUe", "object value: string"},
      {"-", "object value: Failed reading: takeWhile1"},
      {"01", "object value: Failed reading: leading zero"},
      {"1.", "object value: Failed reading: takeWhile1"},
      {"1e", "',' or '}': Failed reading: satisfy"},
      {".5", "object value: Failed reading: not a valid json value"},
      {"-x", "object value: Failed reading: takeWhile1"},
      {"1e999999", ""},
      {R"("a\x")", "object value: Failed reading: platform::decodeUtf8: Invalid UTF-8 stream"},
      {R"("\u12g4")", "object value: Failed reading: platform::decodeUtf8: Invalid UTF-8 stream"},
      {R"("\ud800")", "object value: Failed reading: platform::decodeUtf8: Invalid UTF-8 stream"},
      {R"("\udc00x")", "object value: Failed reading: platform::decodeUtf8: Invalid UTF-8 stream"},
      {"\"\xc3\"", "object value: Failed reading: platform::decodeUtf8: Invalid UTF-8 stream"},
      {"\"ab\xed\xa0\x80\"", "object value: Failed reading: platform::decodeUtf8: Invalid UTF-8 stream"},
      {"\"\xff\"", "object value: Failed reading: platform::decodeUtf8: Invalid UTF-8 stream"},
      {"\"\xc0\xaf\"", "object value: Failed reading: platform::decodeUtf8: Invalid UTF-8 stream"},
      {"\"a\x01\"", "object value: Failed reading: unescaped control character"},
      {"[1 2]", "object value > ',' or ']': Failed reading: satisfy"},
      {"[1,]", "object value > json list value: Failed reading: not a valid json value"},
      {R"({"a" 1})", "object value > ':' > :: Failed reading: satisfyWith"},
      {R"({"a":1,})", "object value > object key > 34: Failed reading: satisfy"},
      {R"({1:2})", "object value > object key > 34: Failed reading: satisfy"},
      {deep, ""},
      {deep.substr(0, deep.size() - 1), "object value > ',' or ']': Failed reading: satisfy"},
  };
  const std::string inside = "object value > json list value > ";
  for (const auto& c : cases) {
    const std::string doc[] = {R"({"sku":"s","zz":)" + c.value + R"(,"qty":1,"price":2})",
                               R"({"sku":"s","zz":[true,{"y":)" + c.value + R"(}],"qty":1,"price":2})",
                               "{\n  \"sku\": \"s\",\n  \"zz\": " + c.value + ",\n  \"qty\": 1,\n  \"price\": 2\n}"};
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(agrees<direct::Item>(doc[k]));
      const auto got = eitherDecodeStrict<direct::Item>(doc[k]);
      const std::string want = c.failure.empty() ? "" : "Error in $: " + (k == 1 ? inside : "") + std::string(c.failure);
      EXPECT_EQ(got.isLeft() ? got.left() : std::string(), want) << doc[k];
    }
  }
  // Cut short: a string, an array and an object left open at the end.
  const struct {
    std::string_view doc;
    std::string_view failure;  // after "Error in $: "
  } open[] = {
      {R"({"sku":"s","qty":1,"price":2,"zz":"abc)",
       "object value: Failed reading: string without end"},
      {R"({"sku":"s","qty":1,"price":2,"zz":[1,2)",
       "object value > ',' or ']': not enough input"},
      {R"({"sku":"s","qty":1,"price":2,"zz":{"a":1)",
       "object value > ',' or '}': not enough input"},
      {R"({"sku":"s","qty":1,"price":2,"zz":{"a")",
       "object value > ':' > :: not enough input"},
      {R"({"sku":"s","qty":1,"price":2,"zz":[[[)",
       "object value > json list value > json list value: not enough input"},
  };
  for (const auto& c : open) {
    EXPECT_TRUE(agrees<direct::Item>(std::string(c.doc)));
    const auto got = eitherDecodeStrict<direct::Item>(c.doc);
    EXPECT_EQ(got.isLeft() ? got.left() : std::string(), "Error in $: " + std::string(c.failure)) << c.doc;
  }
}

TEST(DirectRoad, ConformanceSuite) {
  // Values and arrays of them: the road hands the sub-documents to the
  // value parser, so both roads accept the same files.
  const std::string dir = std::string(SUITE_DATA_DIR) + "/json-test-suite/test_parsing/";
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string text = suite_test::readFile(e.path());
    EXPECT_TRUE(agrees<Value>(text)) << e.path();
    EXPECT_TRUE(agrees<std::vector<Value>>(text)) << e.path();
    EXPECT_TRUE(agrees<std::vector<std::optional<double>>>(text)) << e.path();
    EXPECT_TRUE((agrees<std::map<std::string, std::vector<std::string>>>(text))) << e.path();
  }
}

}  // namespace
