#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Types/ToJSON.hpp>

#include <gtest/gtest.h>

#include "encoding_support.hpp"

#include <cstdint>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <initializer_list>
#include <string_view>
#include <limits>
#include <span>
#include <string>
#include <vector>

using namespace orvane;
namespace b = orvane::builder;
using platform::Decimal;
using platform::Integer;
using platform::Sink;
using platform::Text;

namespace {

using namespace encoding_support;

std::string renderB(const b::Builder& bl) {
  return render([&](Sink& s) { bl.run(s); });
}

// The escaping rules written out plainly, byte by byte.
std::string referenceEscape(std::string_view in) {
  std::string out;
  static const char hex[] = "0123456789abcdef";
  for (char ch : in) {
    const auto c = static_cast<std::uint8_t>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(ch);
        }
    }
  }
  return out;
}

}  // namespace

TEST(EncodingBuilder, EscapesEachKindOfCharacter) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", "\"\""},
      {std::string(1, '\0'), "\"\\u0000\""},
      {"\x1f", "\"\\u001f\""},
      {"\x08", "\"\\u0008\""},
      {"\x0c", "\"\\u000c\""},
      {"\x1b", "\"\\u001b\""},
      {"\x0b", "\"\\u000b\""},
      {"\"", "\"\\\"\""},
      {"\\", "\"\\\\\""},
      {"\n\r\t", "\"\\n\\r\\t\""},
      {"/\x7f", "\"/\x7f\""},
      {"\xC3\xA9", "\"\xC3\xA9\""},
      {"\xE2\x80\xA8", "\"\xE2\x80\xA8\""},
      {"abc\"def\\ghi\x01jklmnopqrstu", "\"abc\\\"def\\\\ghi\\u0001jklmnopqrstu\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render([&](Sink& s) { b::text(s, Text(c.in)); }), c.out) << c.in;
    EXPECT_EQ(renderB(b::text(Text(c.in))), c.out);
    EXPECT_EQ(renderB(b::unquoted(Text(c.in))), c.out.substr(1, c.out.size() - 2));
  }
}

TEST(EncodingBuilder, EveryAsciiByteAndLongMixedTextsAcrossChunks) {
  std::string all;
  for (int i = 0; i < 128; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(render([&](Sink& s) { b::unquoted(s, Text(all)); }), referenceEscape(all));
  // Every byte value at every offset of the 16-byte block scan, as raw
  // bytes.
  for (std::size_t shift = 0; shift < 16; ++shift) {
    std::string raw(shift, 'a');
    for (int i = 255; i >= 0; --i) raw.push_back(static_cast<char>(i));
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
    EXPECT_EQ(render([&](Sink& s) { b::unquotedBytes(s, bytes); }), referenceEscape(raw));
    EXPECT_EQ(render([&](Sink& s) { b::textBytes(s, bytes); }), cat({"\"", referenceEscape(raw), "\""}));
  }

  // Clean runs of every length around the 8-byte scan, escapes at every
  // offset, multi-byte characters.
  std::string mixed;
  for (int run = 0; run < 40; ++run) {
    mixed.append(static_cast<std::size_t>(run), 'x');
    mixed += run % 3 == 0 ? "\"" : run % 3 == 1 ? "\x01" : "\xC3\xA9\\";
  }
  const std::string big = mixed + std::string(10000, 'y') + mixed;
  EXPECT_EQ(render([&](Sink& s) { b::text(s, Text(big)); }), cat({"\"", referenceEscape(big), "\""}));
}

// Bytes that may not be UTF-8 (a std::string's): the same text as the
// lenient Text made of them, whether the fault comes before, inside or after
// a block of clean bytes, after an escape or not at all, in a roomy sink and
// in one of tiny chunks.
TEST(EncodingBuilder, LenientBytesAgreeWithTheLenientText) {
  const std::string pieces[] = {"",         "a",        "\"",        "\x01",     "\xC3\xA9",   "\xE2\x82\xAC",
                                "\xF0\x9F\x98\x80", "\xff",     "\xC3",      "\xED\xA0\x80", "\xC0\xAF", "\x80"};
  std::vector<std::string> inputs;
  const std::size_t pads[] = {0, 1, 15, 16, 17, 40};
  for (std::size_t pad : pads)
    for (const std::string& a : pieces)
      for (const std::string& c : pieces) inputs.push_back(std::string(pad, 'x') + a + std::string(pad % 7, 'y') + c + "z");
  for (const std::string& in : inputs) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(in.data()), in.size());
    const std::string want = render([&](Sink& s) { b::text(s, Text(std::string_view(in))); });
    EXPECT_EQ(render([&](Sink& s) { b::textBytesLenient(s, bytes); }), want) << in;
    Sink tiny(Sink::Options{1, 3, 2});
    b::textBytesLenient(tiny, bytes);
    EXPECT_EQ(tiny.finishStrict().toString(), want) << in;
  }
}

// The same, checked where the bytes are escaped, a block at a time: every
// byte a writer escapes, well-formed sequences at the edges of each length
// and range, and each kind of ill-formed one (stray continuation bytes,
// overlong forms, surrogates, past U+10FFFF, bytes that start nothing,
// sequences cut short by the end or by an ASCII byte), at every position
// around the 16-byte blocks, after ASCII and inside runs of two- and
// three-byte characters, the text ending 0 to 19 bytes after. Each is
// written at every chunk size of render (in one step and in passes whose
// ends fall inside the sequences) and must be the escaped lenient Text.
TEST(EncodingBuilder, LenientBytesCheckedAsTheyAreEscaped) {
  std::vector<std::string> pieces;
  for (int c = 0; c < 0x20; ++c) pieces.emplace_back(1, static_cast<char>(c));
  for (const char* x : {"\"", "\\", "\x7f",
                        // well-formed
                        "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF",
                        "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",
                        // ill-formed
                        "\x80", "\xBF", "\xC0\xAF", "\xC1\xBF", "\xC2", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF",
                        "\xE2\x82", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF0\x9F\x98", "\xFE",
                        "\xFF", "\xC3\"", "\xE2\x82\n", "\xC3\xA9\xA9", "\xE2\x82\xAC\x80"})
    pieces.emplace_back(x);
  const std::string fills[] = {"a", "\xC3\xA9", "\xE2\x82\xAC"};
  const std::size_t tails[] = {0, 1, 3, 16, 19};
  const auto hex = [](const std::string& in) {
    std::string h;
    for (char c : in) h += std::to_string(static_cast<unsigned>(static_cast<std::uint8_t>(c))) + " ";
    return h;
  };
  int failures = 0;
  for (const std::string& fill : fills)
    for (std::size_t at = 0; at <= 36; ++at)
      for (const std::string& piece : pieces)
        for (std::size_t tail : tails) {
          // ASCII first, then whole fill characters up to the piece.
          std::string in(at % fill.size(), 'b');
          while (in.size() < at) in += fill;
          in += piece;
          for (std::size_t k = 0; k < tail; k += fill.size()) in += fill;
          const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(in.data()), in.size());
          const std::string want = cat({"\"", referenceEscape(Text(std::string_view(in)).view()), "\""});
          const std::string got = render([&](Sink& s) { b::textBytesLenient(s, bytes); });
          if (got != want) {
            ADD_FAILURE() << "bytes " << hex(in) << "\n  got  " << hex(got) << "\n  want " << hex(want);
            if (++failures == 10) return;
          }
        }
}

TEST(EncodingBuilder, CharacterLists) {
  struct Case {
    std::u32string in;
    std::string out;
  };
  const Case cases[] = {
      {U"", "\"\""},
      {U"a\"\\\n\x1b", "\"a\\\"\\\\\\n\\u001b\""},
      {U"\x7f\x80", "\"\x7f\xC2\x80\""},
      {U"\x7ff\x800\xffff", "\"\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\""},
      {U"\x1F600", "\"\xF0\x9F\x98\x80\""},
      {U"\x10FFFF", "\"\xF4\x8F\xBF\xBF\""},
      // Surrogates and values beyond U+10FFFF become U+FFFD.
      {std::u32string{0xD800, 0xDFFF, 0x110000}, "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render([&](Sink& s) { b::string(s, c.in); }), c.out);
    EXPECT_EQ(renderB(b::string(c.in)), c.out);
    // Any range of code points, read one at a time.
    std::vector<char32_t> v(c.in.begin(), c.in.end());
    EXPECT_EQ(render([&](Sink& s) { b::string(s, v); }), c.out);
  }
}

TEST(EncodingBuilder, LiteralsQuoteAndAscii) {
  EXPECT_EQ(renderB(b::null_()), "null");
  EXPECT_EQ(renderB(b::bool_(true)), "true");
  EXPECT_EQ(renderB(b::bool_(false)), "false");
  EXPECT_EQ(renderB(b::emptyArray_()), "[]");
  EXPECT_EQ(renderB(b::emptyObject_()), "{}");
  EXPECT_EQ(renderB(b::quote(b::text(Text("a\"b")))), "\"\"a\\\"b\"\"");
  EXPECT_EQ(renderB(b::quote(b::Builder())), "\"\"");
  EXPECT_EQ(renderB(b::ascii2({U'a', char32_t(0x80 + 'b')})), "ab");
  EXPECT_EQ(renderB(b::ascii4({{U'1', U'2'}, {U'-', U':'}})), "12-:");
  EXPECT_EQ(renderB(b::ascii5({U'T', {{U'0', U'9'}, {U'Z', char32_t(0x100 + 'q')}}})), "T09Zq");
  EXPECT_EQ(renderB(b::null_() + b::Builder() + b::bool_(true)), "nulltrue");
}

TEST(EncodingBuilder, Integers) {
  EXPECT_EQ(render([](Sink& s) { b::int64Dec(s, -128); }), "-128");
  EXPECT_EQ(render([](Sink& s) { b::int64Dec(s, 0); }), "0");
  EXPECT_EQ(render([](Sink& s) { b::int64Dec(s, std::numeric_limits<std::int64_t>::min()); }),
            "-9223372036854775808");
  EXPECT_EQ(render([](Sink& s) { b::word64Dec(s, std::numeric_limits<std::uint64_t>::max()); }),
            "18446744073709551615");
  // Every digit count, at both ends of it.
  std::uint64_t pow = 1;
  for (int k = 0; k < 20; ++k) {
    for (std::uint64_t v : {pow, pow - 1, pow + 7, pow * 9 + (pow - 1)}) {
      Sink s;
      b::word64Dec(s, v);
      EXPECT_EQ(s.finishStrict().toString(), std::to_string(v));
      b::int64Dec(s, -static_cast<std::int64_t>(v / 2));
      EXPECT_EQ(s.finishStrict().toString(), std::to_string(-static_cast<std::int64_t>(v / 2)));
    }
    if (k < 19) pow *= 10;
  }
  EXPECT_EQ(render([](Sink& s) { b::integerDec(s, Integer::pow10(30)); }), cat({"1", std::string(30, '0')}));
  EXPECT_EQ(render([](Sink& s) { b::integerDec(s, -Integer::pow10(30)); }), cat({"-1", std::string(30, '0')}));
}

TEST(EncodingBuilder, DecimalNumbers) {
  struct Case {
    Integer c;
    std::int64_t e;
    std::string out;
  };
  const std::int64_t maxE = std::numeric_limits<std::int64_t>::max();
  const std::int64_t minE = std::numeric_limits<std::int64_t>::min();
  const Case cases[] = {
      {0, 5, "0"},
      {0, 0, "0"},
      {-7, 0, "-7"},
      {15, 1, "150"},
      {1, 3, "1000"},
      {1, 1024, cat({"1", std::string(1024, '0')})},
      {-3, 1024, cat({"-3", std::string(1024, '0')})},
      {Integer::pow10(25), 2, cat({"1", std::string(27, '0')})},
      // Every other exponent takes the general format.
      {1, 1025, "1.0e1025"},
      {1, maxE, "1.0e9223372036854775807"},
      {-25, maxE, "-2.5e9223372036854775808"},
      {12, -1, "1.2"},
      {25, -1, "2.5"},
      {10, -1, "1.0"},
      {0, -3, "0.0"},
      {5, -2, "5.0e-2"},
      {-5, -1, "-0.5"},
      {1, -1, "0.1"},
      {99999999, -1, "9999999.9"},
      {10000000, 0, "10000000"},
      {100000000, -1, "1.0e7"},
      {-65613616999999977, -15, "-65.613616999999977"},
      {std::numeric_limits<std::int64_t>::min(), -3, "-9.223372036854775808e15"},
      {7, minE, "7.0e-9223372036854775808"},
      {Integer::pow10(30) + 1, -2, cat({"1.", std::string(29, '0'), "1e28"})},
      {Integer::pow10(30), -28, "100.0"},
  };
  for (const auto& c : cases) {
    const Decimal d(c.c, c.e);
    EXPECT_EQ(render([&](Sink& s) { b::scientific(s, d); }), c.out) << c.c << "e" << c.e;
    EXPECT_EQ(renderB(b::scientific(d)), c.out);
  }
}

TEST(EncodingBuilder, NegativeExponentsAgreeWithTheDecimalFormat) {
  const std::int64_t coeffs[] = {1,        -1,         7,           10,          123,    -4500,
                                 99999999, 1000000001, -1234567890123456789, 3000000};
  for (std::int64_t c : coeffs) {
    for (std::int64_t e = -25; e < 0; ++e) {
      const Decimal d(c, e);
      Sink s;
      b::scientific(s, d);
      EXPECT_EQ(s.finishStrict().toString(), d.toString()) << c << "e" << e;
    }
  }
}

namespace {

Value num(long long c, std::int64_t e = 0) { return Number(Decimal(Integer(c), e)); }

}  // namespace

TEST(EncodingBuilder, Values) {
  struct Case {
    Value v;
    std::string out;
  };
  const Case cases[] = {
      {Null(), "null"},
      {Bool(true), "true"},
      {Object(ValueMap()), "{}"},
      {emptyArray(), "[]"},
      {Array(ValueVector(std::vector<Value>{emptyArray(), Object(ValueMap())})), "[[],{}]"},
      {object({{"b", num(2)}, {"a", num(1)}}), "{\"a\":1,\"b\":2}"},
      {object({{"q\"\\\x01", Null()}}), "{\"q\\\"\\\\\\u0001\":null}"},
      {num(1, 3), "1000"},
      {num(0, 0), "0"},
      {num(25, -1), "2.5"},
      {String(Text("\xE2\x80\xA8")), "\"\xE2\x80\xA8\""},
      {Array(ValueVector(std::vector<Value>{num(1), String(Text("x")), object({{"k", emptyArray()}}), Bool(false)})),
       "[1,\"x\",{\"k\":[]},false]"},
      {object({{"", object({{"a", Array(ValueVector(std::vector<Value>{Null(), Null()}))}, {"b", object({})}})}}),
       "{\"\":{\"a\":[null,null],\"b\":{}}}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render([&](Sink& s) { b::encodeToBuilder(s, c.v); }), c.out);
    EXPECT_EQ(renderB(b::encodeToBuilder(c.v)), c.out);
    if (const ValueVector* a = c.v.asArray()) {
      EXPECT_EQ(render([&](Sink& s) { b::array(s, *a); }), c.out);
      EXPECT_EQ(renderB(b::array(*a)), c.out);
    }
    if (const ValueMap* m = c.v.asObject()) {
      EXPECT_EQ(render([&](Sink& s) { b::object(s, *m); }), c.out);
      EXPECT_EQ(renderB(b::object(*m)), c.out);
    }
  }
}

TEST(EncodingBuilder, DeepValuesWithoutRecursion) {
  constexpr int depth = 100000;
  Value arrays = Null();
  Value objects = num(1);
  for (int i = 0; i < depth; ++i) {
    arrays = Array(ValueVector(std::vector<Value>{arrays}));
    objects = object({{"k", objects}});
  }
  Sink s(4096);
  b::encodeToBuilder(s, arrays);
  const std::string arraysText = cat({std::string(depth, '['), "null", std::string(depth, ']')});
  EXPECT_EQ(s.finishStrict().toString(), arraysText);

  b::encodeToBuilder(s, objects);
  std::string expected;
  for (int i = 0; i < depth; ++i) expected += "{\"k\":";
  expected += "1";
  expected.append(depth, '}');
  EXPECT_EQ(s.finishStrict().toString(), expected);

  // The same walk paused at chunk ends and resumed.
  EXPECT_EQ(encode(arrays).toStrict().toString(), arraysText);
  EXPECT_EQ(encode(objects).toStrict().toString(), expected);
}

TEST(EncodingBuilder, LongChainsOfBuildersRunAndDropWithoutRecursion) {
  b::Builder left, right;
  const b::Builder x = b::Builder::literal("x");
  for (int i = 0; i < 200000; ++i) {
    left = left + x;
    right = x + right;
  }
  EXPECT_EQ(left.toStrictBytes().toString(), std::string(200000, 'x'));
  EXPECT_EQ(right.toStrictBytes().size(), 200000U);
  // Run many times, same bytes.
  EXPECT_EQ(left.toStrictBytes(), right.toStrictBytes());
  // And walked a chunk at a time.
  EXPECT_EQ(left.toLazyBytes().toStrict(), left.toStrictBytes());
  EXPECT_EQ(right.toLazyBytes().toStrict(), left.toStrictBytes());
}

// ---- lazy output: chunks made as they are read ------------------------------------------

namespace {

// A builder part that counts its runs and writes `n` bytes.
b::Builder counting(int& runs, std::size_t n = 0, char c = 'w') {
  return b::Builder::writer([&runs, n, c](Sink& s) {
    ++runs;
    s.append(std::string(n, c));
  });
}

Value bigValue(int n) {
  std::vector<Value> xs;
  for (int i = 0; i < n; ++i)
    xs.push_back(object({{"id", num(i)}, {"name", String(Text("item \"" + std::to_string(i) + "\""))},
                         {"tags", Array(ValueVector(std::vector<Value>{Bool(i % 2 == 0), Null()}))}}));
  return Array(ValueVector(std::move(xs)));
}

// Reads the chunks one by one, calling `after(i)` after chunk i.
template <class F>
std::string readChunks(const platform::LazyBytes& lb, F&& after, std::size_t* largest = nullptr) {
  std::string out;
  std::size_t i = 0;
  lb.forEachChunk([&](const platform::Bytes& c) {
    if (largest) *largest = std::max(*largest, c.size());
    out += c.toString();
    after(i++, out.size());
  });
  return out;
}

}  // namespace

TEST(EncodingLazy, AValueIsWrittenAChunkAtATime) {
  const Value v = bigValue(40000);
  const std::string whole = encodeStrict(v).toString();
  ASSERT_GT(whole.size(), 1500000u);
  int before = 0, after = 0;
  const b::Builder bl = counting(before) + b::encodeToBuilder(v) + counting(after);
  const platform::LazyBytes lb = bl.toLazyBytes();
  EXPECT_EQ(before + after, 0);  // nothing written before the first read
  std::size_t largest = 0, chunks = 0;
  const std::string got = readChunks(
      lb,
      [&](std::size_t, std::size_t read) {
        ++chunks;
        EXPECT_EQ(before, 1);
        // The part after the value runs only once the value's bytes are out.
        if (read + 65536 <= whole.size()) {
          EXPECT_EQ(after, 0) << "after " << read << " bytes";
        }
      },
      &largest);
  EXPECT_EQ(got, whole);
  EXPECT_EQ(after, 1);
  EXPECT_LE(largest, 65536u);
  // Every chunk is full but the last.
  EXPECT_EQ(chunks, (whole.size() + 65535) / 65536);

  // encode of a value: the same bytes, the same chunks.
  std::size_t encLargest = 0;
  EXPECT_EQ(readChunks(encode(v), [](std::size_t, std::size_t) {}, &encLargest), whole);
  EXPECT_LE(encLargest, 65536u);
}

// A parsed document's keys and strings of every length up to a few blocks,
// plain (copied as they stand) and not (an escape, a character of two
// bytes, a quotation mark), each byte told apart by its position: the
// value writers give the text back as it was.
TEST(EncodingBuilder, AParsedDocumentsTextsOfEveryLength) {
  constexpr std::string_view kPlainBytes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_.,;:!?/";
  std::string text = "[";
  for (std::size_t n = 0; n <= 70; ++n) {
    std::string plain;
    for (std::size_t i = 0; i < n; ++i) plain += kPlainBytes[(i * 7 + n) % kPlainBytes.size()];
    for (const std::string& t : {plain, plain + "\\n", "\xc3\xa9" + plain, plain + "\\\"" + plain}) {
      if (text.size() > 1) text += ',';
      text += "{\"" + t + "\":\"" + t + "\"}";
    }
  }
  text += "]";
  const ParseResult r = jsonEOF_().runStrict(text);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(encodeStrict(r.value).toString(), text);
  EXPECT_EQ(render([&](Sink& s) { b::encodeToBuilder(s, r.value); }), text);
}

// A parsed value (its scalars read from the parser's tape as the walk
// pauses and goes on): the same bytes as the strict writer, chunk by chunk.
TEST(EncodingLazy, AParsedValueIsWrittenAChunkAtATime) {
  std::string text = "[";
  for (int i = 0; i < 20000; ++i) {
    if (i > 0) text += ',';
    text += "{\"i\":";
    text += std::to_string(i - 10000);
    text += ",\"d\":[";
    text += std::to_string(i);
    text += ".375,-";
    text += std::to_string(i % 97);
    text += "e-7,1e300],\"b\":";
    text += i % 3 ? "true" : "false";
    text += ",\"n\":null,\"s\":\"x";
    text += std::to_string(i);
    text += "\",\"e\":[{},[]]}";
  }
  text += "]";
  const ParseResult r = jsonEOF_().runStrict(text);
  ASSERT_TRUE(r.ok);
  const std::string whole = encodeStrict(r.value).toString();
  ASSERT_GT(whole.size(), 3u * 65536);
  std::size_t largest = 0;
  EXPECT_EQ(readChunks(encode(r.value), [](std::size_t, std::size_t) {}, &largest), whole);
  EXPECT_LE(largest, 65536u);
  EXPECT_EQ(jsonEOF_().runStrict(whole).value, r.value);
}

TEST(EncodingLazy, ABuilderIsWalkedAChunkAtATime) {
  // 4000 parts of 100 bytes, joined both ways: when chunk i is read, the
  // parts that have run wrote at most one part beyond it.
  int runs = 0;
  b::Builder left, right;
  for (int i = 0; i < 2000; ++i) {
    left = left + counting(runs, 100, static_cast<char>('a' + i % 26));
    right = counting(runs, 100, static_cast<char>('a' + i % 26)) + right;
  }
  const b::Builder bl = left + right;
  runs = 0;
  const std::string strict = bl.toStrictBytes().toString();
  ASSERT_EQ(runs, 4000);
  runs = 0;
  std::size_t largest = 0;
  const std::string got = readChunks(
      bl.toLazyBytes(),
      [&](std::size_t, std::size_t read) { EXPECT_LE(static_cast<std::size_t>(runs) * 100, read + 65536 + 100); },
      &largest);
  EXPECT_EQ(got, strict);
  EXPECT_EQ(runs, 4000);
  EXPECT_LE(largest, 65536u);
  // Parts longer than a chunk (a spliced literal, a long writer) are cut too.
  const std::string bs(300000, 'b');
  const platform::Bytes big(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bs.data()), bs.size()));
  int longRuns = 0;
  const b::Builder parts = b::Builder::bytes(big) + counting(longRuns, 200000) + b::Builder::literal("!");
  std::size_t partsLargest = 0;
  EXPECT_EQ(readChunks(parts.toLazyBytes(), [](std::size_t, std::size_t) {}, &partsLargest),
            cat({std::string(300000, 'b'), std::string(200000, 'w'), "!"}));
  EXPECT_LE(partsLargest, 65536u);
}

TEST(EncodingLazy, AFailingPartRaisesAtItsChunkAndAgainOnTheNextRead) {
  // 200,000 bytes, then a part that throws: the first three chunks
  // (196,608 bytes) come out, the fourth raises, every later read too.
  struct Boom : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  int filler = 0, rest = 0;
  const b::Builder bl = counting(filler, 200000) +
                        b::Builder::writer([](Sink&) -> void { throw Boom("part failed"); }) +
                        counting(rest, 10);
  const platform::LazyBytes lb = bl.toLazyBytes();
  std::size_t good = 0;
  EXPECT_THROW(lb.forEachChunk([&](const platform::Bytes&) { ++good; }), Boom);
  EXPECT_EQ(good, 3u);
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      (void)lb.toStrict();
      ADD_FAILURE() << "no exception";
    } catch (const Boom& e) {
      EXPECT_STREQ(e.what(), "part failed");
    }
  }
  EXPECT_EQ(filler, 1);  // the walk is not run again
  EXPECT_EQ(rest, 0);
}
