/*
 * Checks the bytes given by the low-level encoding pieces and joins, from fixed tokens and series
 * up to numbers, strings and whole values. Most cases pass through the two bytes helpers, which
 * run an encoding at several chunk sizes, compare those results with one another and with the lazy
 * output, and return one string to set against a literal. A Series is closed into an object on the
 * way, so its expected text carries braces. The cases on emptiness, comparison and display work on
 * the encodings directly. The tests share no changing state and can run in any order.
 */
#include <Data/Orvane/Encoding.hpp>

#include <gtest/gtest.h>

#include "encoding_support.hpp"

#include <cmath>
#include <limits>
#include <initializer_list>
#include <map>
#include <string_view>
#include <string>
#include <vector>

using namespace orvane;
namespace e = orvane::encoding;
using platform::Decimal;
using platform::Integer;
using platform::Sink;
using platform::Text;

namespace {

using namespace encoding_support;

// Uses EXPECT_EQ, since a gtest ASSERT needs a function returning void. A mismatch is therefore
// reported with its chunk size, and the caller still gets the bytes of the first size to compare.
template <class Tag>
std::string bytes(const Encoding_<Tag>& enc) {
  std::string first;
  for (std::size_t n : kChunkSizes) {
    Sink s(n);
    enc.run(s);
    std::string out = s.finishStrict().toString();
    // The size itself marks the first round, which works because the entries of kChunkSizes are
    // distinct. If the first size came up again later, that round would replace the reference
    // instead of being checked against it.
    if (n == kChunkSizes[0]) {
      first = out;
    } else {
      EXPECT_EQ(out, first) << "chunk size " << n;
    }
  }
  // Lazy output is a separate road from the sinks above, so it is held to the same reference.
  EXPECT_EQ(e::encodingToLazyByteString(enc).toStrict().toString(), first);
  return first;
}

// Goes through e::pairs, so an empty Series gives "{}" and not the empty string.
std::string bytes(const Series& s) { return bytes(e::pairs(s)); }

}  // namespace

TEST(EncodingInternal, FixedPiecesAndJoins) {
  EXPECT_EQ(bytes(e::empty()), "");
  EXPECT_EQ(bytes(e::null_()), "null");
  EXPECT_EQ(bytes(e::emptyArray_()), "[]");
  EXPECT_EQ(bytes(e::emptyObject_()), "{}");
  EXPECT_EQ(bytes(e::econcat<Value>({e::comma(), e::colon(), e::openBracket(), e::closeBracket(), e::openCurly(),
                                     e::closeCurly()})),
            ",:[]{}");
  EXPECT_EQ(bytes(e::append(e::null_(), e::bool_(true))), "nulltrue");
  // commaJoin puts only the comma between its two sides and tuple adds the brackets, which is why
  // the nested joins in the next case come out as one flat list.
  EXPECT_EQ(bytes(e::tuple(e::commaJoin(e::int_(1), e::text("a")))), "[1,\"a\"]");
  EXPECT_EQ(bytes(e::tuple(e::commaJoin(e::commaJoin(e::int_(1), e::int_(2)), e::int_(3)))), "[1,2,3]");
  EXPECT_EQ(bytes(e::wrapArray(e::empty())), "[]");
  EXPECT_EQ(bytes(e::wrapObject(e::empty())), "{}");
  EXPECT_EQ(bytes(e::retagEncoding<Key>(e::text("k"))), "\"k\"");
  // The builder's bytes go through unchecked and unescaped, so the result need not be valid JSON.
  EXPECT_EQ(bytes(e::unsafeToEncoding(builder::Builder::literal("raw{"))), "raw{");
}

TEST(EncodingInternal, NullEncoding) {
  EXPECT_TRUE(e::nullEncoding(e::empty()));
  EXPECT_TRUE(e::nullEncoding(e::econcat<Value>({})));
  EXPECT_TRUE(e::nullEncoding(e::econcat<Value>({e::empty(), e::empty()})));
  // A writer that puts nothing into the sink counts as empty too: what matters is the output, not
  // how the encoding was built.
  EXPECT_TRUE(e::nullEncoding(e::unsafeToEncoding(builder::Builder::writer([](Sink&) {}))));
  EXPECT_FALSE(e::nullEncoding(e::wrapArray(e::empty())));
  EXPECT_FALSE(e::nullEncoding(e::comma()));
  // With its quotes this text is 100002 bytes, far more than a single small buffer, and must still
  // be seen as not empty.
  EXPECT_FALSE(e::nullEncoding(e::text(Text(std::string(100000, 'a')))));
}

TEST(EncodingInternal, SeriesAndPairs) {
  const Series a = e::pair("a", e::int_(1));
  const Series b = e::pair("b\"", e::null_());
  // U+D800 is a lone surrogate with no UTF-8 form. The key is written with U+FFFD in its place,
  // the bytes EF BF BD expected below.
  const Series c = e::pairStr(U"c\xD800", e::bool_(false));
  EXPECT_EQ(bytes(Series()), "{}");
  EXPECT_EQ(bytes(a), "{\"a\":1}");
  EXPECT_EQ(bytes(a + b), "{\"a\":1,\"b\\\"\":null}");
  // The empty series is neutral on both sides: no stray comma appears before or after the one
  // pair.
  EXPECT_EQ(bytes(a + Series()), bytes(a));
  EXPECT_EQ(bytes(Series() + a), bytes(a));
  EXPECT_EQ(bytes((a + b) + c), bytes(a + (b + c)));
  EXPECT_EQ(bytes(c), "{\"c\xEF\xBF\xBD\":false}");
  // Repeated keys are both written.
  EXPECT_EQ(bytes(a + a), "{\"a\":1,\"a\":1}");
  EXPECT_EQ(bytes(e::pair_(e::text<Key>("k"), e::emptyArray_())), "{\"k\":[]}");
  EXPECT_EQ(bytes(mconcat({a, Series(), b})), bytes(a + b));
  EXPECT_EQ(bytes(mconcat(std::vector<Series>{})), "{}");
  EXPECT_EQ(bytes(sconcat(a, {b, c})), bytes(a + b + c));
  EXPECT_EQ(bytes(stimes(3, a)), "{\"a\":1,\"a\":1,\"a\":1}");
  EXPECT_EQ(bytes(stimes(1, Series())), "{}");
  // A count below one throws; zero does not give the empty series.
  EXPECT_THROW(stimes(0, a), platform::Error);
  EXPECT_THROW(stimes(-1, a), platform::Error);
}

TEST(EncodingInternal, UnsafePairSBS) {
  using internal::ShortByteString;
  // The key bytes are copied as they stand, so the caller must supply the quotes and the colon.
  // The next case leaves out the colon and gets {"k"5}, which is not JSON.
  EXPECT_EQ(bytes(e::unsafePairSBS(ShortByteString::fromString("\"k\":"), e::int_(5))), "{\"k\":5}");
  EXPECT_EQ(bytes(e::unsafePairSBS(ShortByteString::fromString("\"k\""), e::int_(5))), "{\"k\"5}");
  // The key is 5003 bytes with its quotes and colon, longer than the largest chunk size of 4096,
  // so it cannot fit in one chunk at any tested size.
  const std::string longKey = cat({"\"", std::string(5000, 'z'), "\":"});
  EXPECT_EQ(bytes(e::unsafePairSBS(ShortByteString::fromString(longKey), e::null_())), cat({"{", longKey, "null}"}));
}

TEST(EncodingInternal, ListsAndDicts) {
  auto f = [](int x) { return e::int_(x * 10); };
  EXPECT_EQ(bytes(e::list(f, std::vector<int>{})), "[]");
  EXPECT_EQ(bytes(e::list(f, std::vector<int>{1})), "[10]");
  EXPECT_EQ(bytes(e::list(f, std::vector<int>{1, 2})), "[10,20]");

  const std::map<std::string, int> m{{"x", 1}, {"y", 2}};
  auto fk = [](const std::string& k) { return e::text<Key>(Text(k)); };
  auto fv = [](int v) { return e::int_(v); };
  // A right fold over the map's entries.
  auto foldr = [](auto step, Series z, const std::map<std::string, int>& c) {
    // Walks from the last entry to the first, each step putting its pair in front of z. For x and
    // y, y joins the empty series first and x then goes before it, so the output is in ascending
    // key order.
    for (auto it = c.rbegin(); it != c.rend(); ++it) z = step(it->first, it->second, z);
    return z;
  };
  EXPECT_EQ(bytes(e::dict(fk, fv, foldr, std::map<std::string, int>{})), "{}");
  EXPECT_EQ(bytes(e::dict(fk, fv, foldr, std::map<std::string, int>{{"x", 1}})), "{\"x\":1}");
  EXPECT_EQ(bytes(e::dict(fk, fv, foldr, m)), "{\"x\":1,\"y\":2}");
  // This overload takes no fold and must give the same bytes as the one above.
  EXPECT_EQ(bytes(e::dict(fk, fv, m)), "{\"x\":1,\"y\":2}");
  EXPECT_EQ(bytes(e::dict(fk, fv, std::map<std::string, int>{})), "{}");
}

TEST(EncodingInternal, ComparisonAndDisplay) {
  // Same bytes, built differently.
  EXPECT_EQ(e::append(e::openBracket(), e::closeBracket()), e::emptyArray_());
  EXPECT_NE(e::null_(), e::emptyArray_());
  // Order follows the bytes: '[' is 0x5B and '{' is 0x7B. For the texts below, the third byte
  // decides, the closing quote 0x22 against 'b' 0x62.
  EXPECT_LT(e::emptyArray_(), e::emptyObject_());
  EXPECT_LT(e::empty(), e::comma());
  EXPECT_LT(e::text("a"), e::text("ab"));
  EXPECT_EQ(compare(e::emptyObject_(), e::emptyArray_()), 1);
  EXPECT_EQ(compare(e::null_(), e::unsafeToEncoding(builder::Builder::literal("null"))), 0);
  // Of two equal encodings max gives the second and min the first.
  const Encoding x = e::null_(), y = e::append(e::unsafeToEncoding(builder::Builder::literal("nu")),
                                               e::unsafeToEncoding(builder::Builder::literal("ll")));
  // x and y compare equal, so only their addresses can tell which one came back. This needs max
  // and min to return references to their arguments.
  EXPECT_EQ(&orvane::max(x, y), &y);
  EXPECT_EQ(&orvane::min(x, y), &x);
  EXPECT_EQ(platform::show(e::null_()), "\"null\"");
  // show quotes the encoded bytes as a string: the JSON quotes gain backslashes, and the bytes C3
  // and A9, being outside ASCII, appear as decimal 195 and 169.
  EXPECT_EQ(platform::show(e::text("\xC3\xA9")), "\"\\\"\\195\\169\\\"\"");
  EXPECT_EQ(platform::show(std::vector<Encoding>{e::null_(), e::int_(1)}), "[\"null\",\"1\"]");
}

TEST(EncodingInternal, Integers) {
  struct Case {
    Encoding enc;
    std::string out;
  };
  // The fixed-width cases sit mostly at the ends of their ranges, where a sign or width slip would
  // show. Decimal takes a coefficient and a power of ten, so (15, 1) is 150 and (12, -1) is 1.2.
  const Case cases[] = {
      {e::int8(-128), "-128"},
      {e::int8(0), "0"},
      {e::int16(-32768), "-32768"},
      {e::int32(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
      {e::int64(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {e::int_(std::numeric_limits<long long>::max()), "9223372036854775807"},
      {e::word8(255), "255"},
      {e::word16(65535), "65535"},
      {e::word32(4294967295U), "4294967295"},
      {e::word64(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {e::word(0), "0"},
      {e::integer(Integer::pow10(30)), cat({"1", std::string(30, '0')})},
      {e::integer(Integer(-5)), "-5"},
      {e::scientific(Decimal(15, 1)), "150"},
      {e::scientific(Decimal(12, -1)), "1.2"},
      {e::bool_(false), "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(bytes(c.enc), c.out);
}

TEST(EncodingInternal, QuotedNumbers) {
  EXPECT_EQ(bytes(e::int8Text(-5)), "\"-5\"");
  EXPECT_EQ(bytes(e::int16Text(300)), "\"300\"");
  EXPECT_EQ(bytes(e::int32Text(-7)), "\"-7\"");
  EXPECT_EQ(bytes(e::int64Text(std::numeric_limits<std::int64_t>::min())), "\"-9223372036854775808\"");
  EXPECT_EQ(bytes(e::intText(0)), "\"0\"");
  EXPECT_EQ(bytes(e::word8Text(255)), "\"255\"");
  EXPECT_EQ(bytes(e::word16Text(1)), "\"1\"");
  EXPECT_EQ(bytes(e::word32Text(2)), "\"2\"");
  EXPECT_EQ(bytes(e::word64Text(std::numeric_limits<std::uint64_t>::max())), "\"18446744073709551615\"");
  EXPECT_EQ(bytes(e::wordText(3)), "\"3\"");
  EXPECT_EQ(bytes(e::integerText(Integer::pow10(20))), cat({"\"1", std::string(20, '0'), "\""}));
  EXPECT_EQ(bytes(e::scientificText(Decimal(15, 1))), "\"150\"");
  // A large exponent is kept in exponent form, not spelt out as 1026 digits, while (15, 1) above
  // is written as plain digits.
  EXPECT_EQ(bytes(e::scientificText<Key>(Decimal(1, 1025))), "\"1.0e1025\"");
}

TEST(EncodingInternal, FloatingPoint) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Encoding enc;
    std::string out;
  };
  // JSON has no NaN or infinity: double_ writes null for NaN and a quoted string for the
  // infinities, while doubleText gives "NaN" as a string. The float 0.1F must be printed as a
  // float; widened to double first, it would come out as 0.10000000149011612.
  const Case cases[] = {
      {e::double_(nan), "null"},
      {e::double_(inf), "\"+inf\""},
      {e::double_(-inf), "\"-inf\""},
      {e::double_(1.5), "1.5"},
      {e::double_(0.1), "0.1"},
      {e::double_(1e21), "1.0e21"},
      {e::double_(-0.0), "-0.0"},
      {e::double_(5e-324), "5.0e-324"},
      {e::float_(0.1F), "0.1"},
      {e::float_(std::numeric_limits<float>::quiet_NaN()), "null"},
      {e::float_(-std::numeric_limits<float>::infinity()), "\"-inf\""},
      {e::doubleText(inf), "\"+inf\""},
      {e::doubleText(-inf), "\"-inf\""},
      {e::doubleText(nan), "\"NaN\""},
      {e::doubleText(2.5), "\"2.5\""},
      {e::floatText(3.25F), "\"3.25\""},
      {e::floatText(std::numeric_limits<float>::infinity()), "\"+inf\""},
  };
  for (const auto& c : cases) EXPECT_EQ(bytes(c.enc), c.out);
}

TEST(EncodingInternal, Strings) {
  EXPECT_EQ(bytes(e::text("a\"\n")), "\"a\\\"\\n\"");
  EXPECT_EQ(bytes(e::key(Key("k\\"))), "\"k\\\\\"");
  EXPECT_EQ(bytes(e::shortText<Key>(ShortText("s\x1f"))), "\"s\\u001f\"");
  EXPECT_EQ(bytes(e::string(U"")), "\"\"");
  EXPECT_EQ(bytes(e::string(U"\x1F600")), "\"\xF0\x9F\x98\x80\"");
  EXPECT_EQ(bytes(e::lazyText(platform::LazyText())), "\"\"");
  // The chunk break falls between two characters that both need escaping, and the result must
  // match the same text in one piece.
  const auto ab = platform::LazyText::fromChunks(std::vector<Text>{Text("a\x01"), Text("\"b")});
  EXPECT_EQ(bytes(e::lazyText(ab)), bytes(e::text("a\x01\"b")));
}

TEST(EncodingInternal, ValueEncodingMatchesTheBuilder) {
  const Value v = object({{"z", Array(ValueVector(std::vector<Value>{Null(), Number(Decimal(25, -1))}))},
                          {"a", String(Text("\t"))}});
  // The key "a" comes out before "z" although the object was built in the other order.
  EXPECT_EQ(bytes(e::value(v)), "{\"a\":\"\\t\",\"z\":[null,2.5]}");
  EXPECT_EQ(bytes(e::value(v)), builder::encodeToBuilder(v).toStrictBytes().toString());
}
