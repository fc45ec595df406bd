/*
 * Checks how JSON values become C++ values and, above all, the exact wording and path of failures.
 * J parses literal text into a Value and N builds a number from coefficient and exponent; outcome
 * and ok then run the type's decoder, outcome giving a string to compare and ok the decoded value.
 * keyOutcome and keyOk do the same for the text of an object key, which goes through a separate
 * key function. The tests begin with the running, lifting and accessor machinery and then go
 * through the types group by group.
 */
#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Types/FromJSON.hpp>
#include <Data/Orvane/Time.hpp>

#include <platform/values/uuid.hpp>
#include <platform/values/version.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace orvane;
using platform::Decimal;
using platform::Integer;

// Throws on text that does not parse to its end, so a typo in a test literal stops the test with
// its own error and cannot pass for a decoder failure that an expectation was waiting for.
Value J(std::string_view text) {
  internal::ParseResult r = internal::jsonEOF().runStrict(text);
  if (!r.ok) throw std::runtime_error("bad test JSON: " + std::string(text));
  return r.value;
}
// Builds c times 10^e without going through JSON text: N(15, -1) is 1.5. The two parts reach the
// decoder as given, so N(10, -1) and N(1, 0) test two forms of the same value.
Value N(long long c, std::int64_t e) { return Number(Decimal(Integer(c), e)); }
// Takes the coefficient as decimal digits, for values that no long long can hold, such as
// 18446744073709551616, which is 2^64.
Value N(const std::string& digits, std::int64_t e) { return Number(Decimal(Integer::fromDigits(digits), e)); }

// "Error in <path>: <message>", or "ok".
template <class T>
std::string outcome(const Value& v) {
  // The result keeps path and message apart; formatError joins them, with $ for the root, so one
  // string comparison checks both the place and the wording.
  IResult<T> r = ifromJSON<T>(v);
  if (r.isSuccess()) return "ok";
  return formatError(r.path(), r.message());
}
template <class T>
T ok(const Value& v) {
  // ADD_FAILURE is used because the fatal ASSERT macros return void and do not compile in a
  // function that returns T. Streaming the formatted error shows why the decoder refused the
  // value, which a bare comparison would not.
  IResult<T> r = ifromJSON<T>(v);
  if (r.isFailure()) ADD_FAILURE() << formatError(r.path(), r.message());
  return std::move(r).value();
}
template <class T>
std::string keyOutcome(std::string_view text) {
  // Gives the bare message and drops the path, so expected texts for keys lack the "Error in $: "
  // that outcome puts in front.
  const FromJSONKeyFunction<T>& f = fromJSONKey<T>();
  IResult<T> r = decodeKeyText(f, platform::Text(text), ParseContext());
  return r.isSuccess() ? "ok" : r.message();
}
template <class T>
T keyOk(std::string_view text) {
  IResult<T> r = decodeKeyText(fromJSONKey<T>(), platform::Text(text), ParseContext());
  if (r.isFailure()) ADD_FAILURE() << r.message();
  return std::move(r).value();
}

// ---- interfaces and running ---------------------------------------------------------------

TEST(FromJSONInterfaces, ListDecodersDifferInPrefixAndIndex) {
  // The vector decoder adds "parsing [] failed, " when the value itself is no array; a failing
  // element keeps its own message and gains its index instead.
  EXPECT_EQ(outcome<std::vector<long long>>(J("\"x\"")),
            "Error in $: parsing [] failed, expected Array, but encountered String");
  // Indices count from 0, so the string after 1 and 2 is reported at $[2].
  EXPECT_EQ(outcome<std::vector<long long>>(J("[1,2,\"x\",4]")),
            "Error in $[2]: parsing Int failed, expected Number, but encountered String");
  EXPECT_EQ(ok<std::vector<long long>>(J("[]")), std::vector<long long>{});
  // listParser: no prefix, no index.
  Parser<std::vector<long long>> lp = listParser<long long>(decoder<long long>(), J("{}"));
  // Same mismatch as for the vector above, but the message starts at "expected": whoever calls
  // listParser has to add the name and the index.
  EXPECT_EQ(lp.run(ParseContext()).message(), "expected Array, but encountered Object");
  IResult<std::vector<long long>> el = listParser<long long>(decoder<long long>(), J("[1,true]")).run(ParseContext());
  EXPECT_TRUE(el.path().empty());
  // Lists of lists push both indices; the lifted list form only the inner one.
  EXPECT_EQ(outcome<std::vector<std::vector<int>>>(J("[[1,2],[3,true]]")),
            "Error in $[1][1]: parsing Int32 failed, expected Number, but encountered Boolean");
  // The lifted form is handed an element decoder and a list decoder by the caller. The bad value
  // sits at outer index 1 and inner index 1, so the two forms are told apart here by the length of
  // the path: $[1][1] above, $[1] here.
  IResult<std::vector<std::vector<int>>> lifted =
      liftParseJSONList<platform::StdVectorTag, int>(decoder<int>(), listDecoder<int>(), J("[[1,2],[3,true]]")).run(ParseContext());
  EXPECT_EQ(formatError(lifted.path(), lifted.message()),
            "Error in $[1]: parsing Int32 failed, expected Number, but encountered Boolean");
}

TEST(FromJSONInterfaces, RunnersAndTheComputationOperation) {
  const Value v = J("{\"a\":[1,{\"b\":\"x\"}]}");
  // A local struct gives the test a named function, with each nested callback receiving the
  // context it must use. The context carries the path, so a callback that used an outer one would
  // report the wrong place.
  struct Inner {
    static IResult<long long> at(const Value& v, const ParseContext& c) {
      return withObject("O", v, c, [](const ValueMap& o, const ParseContext& c1) {
        // Decoding "a" as a list of plain Values serves as a check that the member exists and is
        // an array. The dereference of find in the other branch depends on it.
        return fieldAt<std::vector<Value>>(o, "a", c1).isFailure()
                   ? failAt<long long>(c1, "no a")
                   : withArray("A", (*o.find("a")), c1, [](const ValueVector& a, const ParseContext& c2) {
                       const JSONPathElement e = JSONPathElement::Index(1);
                       // Extends the path by index 1 for the callback alone. Nothing enters the
                       // key "a" on the way, which is why the expected path is $[1].b and not
                       // $.a[1].b; the ".b" comes from fieldAt.
                       return entering(c2, e, [&](const ParseContext& c3) {
                         return withObject("B", a[1], c3, [](const ValueMap& b, const ParseContext& c4) {
                           return fieldAt<long long>(b, "b", c4);
                         });
                       });
                     });
      });
    }
  };
  IResult<long long> r = Inner::at(v, ParseContext());
  EXPECT_EQ(formatError(r.path(), r.message()),
            "Error in $[1].b: parsing Int failed, expected Number, but encountered String");
  // fromJSON gives a Result, compared here by message alone; the expected text therefore starts at
  // "parsing", with no "Error in" part.
  Result<long long> plain = fromJSON<long long>(J("true"));
  ASSERT_TRUE(plain.isFailure());
  EXPECT_EQ(plain.message(), "parsing Int failed, expected Number, but encountered Boolean");
  // parseJSON of a direct decoder is a computation that can be labelled.
  IResult<long long> lab = label(parseJSON<long long>(J("null")), JSONPathElement::Key("k")).run(ParseContext());
  // The label wraps the whole computation, so its key appears in the path even though the value is
  // a bare null and no object was visited.
  EXPECT_EQ(formatError(lab.path(), lab.message()),
            "Error in $.k: parsing Int failed, expected Number, but encountered Null");
}

// Has a decoder that offers just the computation form, parseJSON, to show that the direct and list
// forms can be derived from it.
struct OnlyParser {
  int v;
};

}  // namespace

// The unnamed namespace is closed before this and opened again after it, because a specialization
// must be declared in a namespace that encloses the primary template. It also has to come before
// the first use that would instantiate the template for this type.
template <>
struct orvane::FromJSON<OnlyParser> {
  static Parser<OnlyParser> parseJSON(const Value& v) {
    // The qualified name is needed: inside this member, a plain parseJSON would find the member
    // itself and hide the namespace's template. Doubling the number makes it visible that this
    // code ran, as 21 comes out as 42.
    return fmap([](long long x) { return OnlyParser{static_cast<int>(x) * 2}; }, orvane::parseJSON<long long>(v));
  }
};

namespace {

TEST(FromJSONInterfaces, AComputationOperationServesTheDirectOne) {
  EXPECT_EQ(ok<OnlyParser>(J("21")).v, 42);
  // The element index is present although the specialization defines no list form, so the default
  // list decoder is the one that adds it.
  EXPECT_EQ(outcome<std::vector<OnlyParser>>(J("[1,\"x\"]")),
            "Error in $[1]: parsing Int failed, expected Number, but encountered String");
}

TEST(FromJSONInterfaces, KeyFunctions) {
  // A key function comes in several forms, and the form decides how a map is read: coerce and text
  // take the key's text, while the value form decodes a JSON value.
  FromJSONKeyFunction<platform::Text> coerce = fromJSONKey<platform::Text>();
  EXPECT_TRUE(coerce.isCoerce());
  // Mapping changes the form from coerce to text, since the mapped function must now run on each
  // key; "abc" becomes its length, 3.
  auto mapped = mapFromJSONKeyFunction([](platform::Text t) { return t.size(); }, coerce);
  EXPECT_TRUE(mapped.isText());
  EXPECT_EQ(decodeKeyText(mapped, platform::Text("abc"), ParseContext()).value(), 3u);
  // A list of numbers has no single text for a key and takes the value form, whereas a list of
  // characters is a string and takes the text form. A pair also needs the value form.
  EXPECT_TRUE(fromJSONKeyList<long long>().isValue());
  EXPECT_TRUE(fromJSONKey<std::vector<char32_t>>().isText());
  EXPECT_TRUE((fromJSONKey<std::pair<int, int>>().isValue()));
}

// ---- accessors and shape checks ----------------------------------------------------------

TEST(FromJSONAccessors, MissingNullAndPresentMembers) {
  const Value a = J("{\"a\":{\"n\":null,\"t\":\"x\"}}");
  // A reference into the tree owned by a, which therefore has to stay alive for the whole test.
  const ValueMap& inner = *a.asObject()->find("a")->asObject();
  const JSONPathElement ka = JSONPathElement::Key("a");
  // Runs an accessor as if its object had been reached through the key "a", so the expected paths
  // below start with $.a.
  auto atA = [&](auto f) {
    return entering(ParseContext(), ka, f);
  };
  // An absent member is reported on the object's path, $.a, with the key named in the message. A
  // member that is there but wrong is reported on its own path, $.a.n, as the next case shows.
  IResult<platform::Text> missing = atA([&](const ParseContext& c) { return fieldAt<platform::Text>(inner, "name", c); });
  EXPECT_EQ(formatError(missing.path(), missing.message()), "Error in $.a: key \"name\" not found");
  IResult<platform::Text> nul = atA([&](const ParseContext& c) { return fieldAt<platform::Text>(inner, "n", c); });
  EXPECT_EQ(formatError(nul.path(), nul.message()),
            "Error in $.a.n: parsing Text failed, expected String, but encountered Null");
  // Null and absent both come out as nullopt. A member of the wrong type is still a failure, as
  // the string under "t" shows, and is not treated as missing.
  EXPECT_EQ(fieldMaybeAt<long long>(inner, "n", ParseContext()).value(), std::nullopt);
  EXPECT_EQ(fieldMaybeAt<long long>(inner, "zz", ParseContext()).value(), std::nullopt);
  IResult<std::optional<long long>> bad = fieldMaybeAt<long long>(inner, "t", ParseContext());
  EXPECT_EQ(formatError(bad.path(), bad.message()),
            "Error in $.t: parsing Int failed, expected Number, but encountered String");
  // .:! runs the decoder on null.
  IResult<std::optional<platform::Text>> strict = fieldMaybeStrict<platform::Text>(inner, "n").run(ParseContext());
  // Contrast with fieldMaybeAt above, which turns the same null member into nullopt. An absent key
  // would be the way to get nullopt here.
  EXPECT_EQ(formatError(strict.path(), strict.message()),
            "Error in $.n: parsing Text failed, expected String, but encountered Null");
  // The default replaces the empty result of an absent member, so the caller gets a plain 7 and no
  // optional.
  EXPECT_EQ(withDefault(fieldMaybe<long long>(inner, "zz"), 7LL).run(ParseContext()).value(), 7);
  const Value e = J("{}");
  // The literal is split in two because "1" is a hex digit and \xa91 would be read as one escape.
  // The message has the same problem in decimal: U+00E9 is 233, and \& ends the escape so that the
  // following 1 is not read as part of the number.
  IResult<long long> accent = fieldAt<long long>(*e.asObject(), Key("\xc3\xa9" "1"), ParseContext());
  EXPECT_EQ(accent.message(), "key \"\\233\\&1\" not found");
}

TEST(FromJSONAccessors, ShapeChecksAndContexts) {
  // Fails with "m" if it is called. Since the first message below is the shape mismatch, the
  // callback was not run on a value of the wrong type.
  auto never = [](bool, const ParseContext& c) { return failAt<int>(c, "m"); };
  EXPECT_EQ(withBool("N", J("1"), ParseContext(), never).message(),
            "parsing N failed, expected Boolean, but encountered Number");
  // Once the shape fits, the callback's failure passes through unchanged; "parsing N failed"
  // belongs to the shape check alone.
  EXPECT_EQ(withObject("N", J("{}"), ParseContext(), [](const ValueMap&, const ParseContext& c) {
              return failAt<int>(c, "m");
            }).message(),
            "m");
  // Contexts are put in front as the failure travels outwards, so the outermost name, A, comes
  // first in the text.
  Parser<int> nested = failureContext("A", failureContext("B", typeMismatch<int>("Object", J("1"))));
  EXPECT_EQ(nested.run(ParseContext()).message(),
            "parsing A failed, parsing B failed, expected Object, but encountered Number");
  auto okNum = [](const Decimal&, const ParseContext&) { return IResult<int>::pure(1); };
  // The limit of 1024 is inclusive and holds for positive exponents: -2000 passes, 1025 does not.
  // A type that must also bound small exponents, as ratios do further down, needs a check of its
  // own.
  EXPECT_TRUE(withBoundedScientific("X", N(1, 1024), ParseContext(), okNum).isSuccess());
  EXPECT_TRUE(withBoundedScientific("X", N(1, -2000), ParseContext(), okNum).isSuccess());
  EXPECT_EQ(withBoundedScientific("X", N(1, 1025), ParseContext(), okNum).message(),
            "parsing X failed, found a number with exponent 1025, but it must not be greater than 1024");
}

TEST(FromJSONAccessors, EmbeddedJSON) {
  auto inner = [](const Value& v) { return parseJSON<std::vector<long long>>(v); };
  // Two steps in one: the string's content is parsed as JSON and the resulting value goes to the
  // inner decoder.
  EXPECT_EQ(withEmbeddedJSON<std::vector<long long>>("E", inner, String("[1, 2]")).run(ParseContext()).value(),
            (std::vector<long long>{1, 2}));
  // rfind with position 0 can match at the start alone, so comparing it with 0 means "starts
  // with". The nested parse puts its own "Error in $: " inside the message, here for the text left
  // after [1].
  std::string trailing = withEmbeddedJSON<std::vector<long long>>("E", inner, String("[1] x")).run(ParseContext()).message();
  EXPECT_EQ(trailing.rfind("Error in $: ", 0), 0u) << trailing;
  // An empty string is a JSON string but holds no JSON document, so the inner parse fails.
  EXPECT_TRUE(withEmbeddedJSON<std::vector<long long>>("E", inner, String("")).run(ParseContext()).isFailure());
  EXPECT_EQ(withEmbeddedJSON<std::vector<long long>>("E", inner, N(1, 0)).run(ParseContext()).message(),
            "parsing E failed, expected String, but encountered Number");
}

// ---- bounded integers ------------------------------------------------------------------------

TEST(FromJSONIntegers, RangesNamesAndForms) {
  // Each type is tried at its limit and one step beyond: 255 and 256 for unsigned char, -128 and
  // -129 for signed char. Messages use the names Word8 and Int8.
  EXPECT_EQ(ok<unsigned char>(N(255, 0)), 255);
  EXPECT_EQ(outcome<unsigned char>(N(256, 0)),
            "Error in $: parsing Word8 failed, value is either floating or will cause over or underflow 256.0");
  EXPECT_EQ(ok<signed char>(N(-128, 0)), -128);
  EXPECT_EQ(outcome<signed char>(N(-129, 0)).rfind("Error in $: parsing Int8 failed, value is either", 0), 0u);
  // Position 12 is the length of "Error in $: ", so the message has to begin directly after it.
  // The value is 2^63, one more than the largest int64_t, while its negative in the next case is
  // exactly the smallest.
  EXPECT_EQ(outcome<std::int64_t>(N("9223372036854775808", 0)).find("parsing Int64 failed, value"), 12u);
  EXPECT_EQ(ok<std::int64_t>(N("-9223372036854775808", 0)), std::numeric_limits<std::int64_t>::min());
  // 2^64 - 1 is the largest uint64_t and 2^64 must fail. A negative number must fail as well, not
  // wrap round to a large unsigned one.
  EXPECT_EQ(ok<std::uint64_t>(N("18446744073709551615", 0)), std::numeric_limits<std::uint64_t>::max());
  EXPECT_NE(outcome<std::uint64_t>(N("18446744073709551616", 0)), "ok");
  EXPECT_NE(outcome<unsigned long long>(N(-1, 0)), "ok");
  // What counts is the value, not the way it is written: 1e2 is 100 and 10e-1 is 1. 15e-1 is 1.5
  // and fails with the same message as a number out of range.
  EXPECT_EQ(ok<long long>(N(1, 2)), 100);
  EXPECT_EQ(ok<long long>(N(10, -1)), 1);
  EXPECT_EQ(ok<long long>(N(1, 0)), 1);
  EXPECT_EQ(outcome<long long>(N(15, -1)),
            "Error in $: parsing Int failed, value is either floating or will cause over or underflow 1.5");
  EXPECT_EQ(outcome<long long>(J("\"x\"")), "Error in $: parsing Int failed, expected Number, but encountered String");
  EXPECT_EQ(intTypeName, "Int");
  // CTime borrows the 64-bit integer decoder, name included, so its failures speak of Int64.
  EXPECT_EQ(outcome<CTime>(J("{}")), "Error in $: parsing Int64 failed, expected Number, but encountered Object");
  EXPECT_EQ(outcome<CTime>(N(15, -1)).find("parsing Int64 failed, value is either"), 12u);
  EXPECT_EQ(ok<CTime>(N(7, 0)).value, 7);
  // Decoding stops at the first bad element: 1.5 would fail too, but the report is for "a" at
  // index 1.
  EXPECT_EQ(outcome<std::vector<short>>(J("[1,\"a\",1.5]")),
            "Error in $[1]: parsing Int16 failed, expected Number, but encountered String");
  EXPECT_EQ(outcome<std::vector<unsigned char>>(J("[1,300]")).find("Error in $[1]: parsing Word8 failed, value"), 0u);
  // Zero stays an integer whatever its exponent, so 0e-7 is accepted although the exponent is
  // negative.
  EXPECT_EQ(ok<unsigned short>(N(0, -7)), 0);
}

// Writing 1e5000000 out would take five million digits, and the extreme exponents could not be
// written out at all. The decoders must therefore settle the answer from the exponent, and the
// time limit at the end catches one that expands the power first.
TEST(FromJSONIntegers, HugeExponentsArePromptForEveryWidth) {
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t e : {std::int64_t{5000000}, std::int64_t{-5000000}, std::numeric_limits<std::int64_t>::max(),
                         std::numeric_limits<std::int64_t>::min()}) {
    // Both signs of the exponent must fail: 1e5000000 is out of range for the type, and 1e-5000000
    // is not a whole number.
    EXPECT_NE(outcome<signed char>(N(1, e)), "ok");
    EXPECT_NE(outcome<int>(N(1, e)), "ok");
    EXPECT_NE(outcome<long long>(N(1, e)), "ok");
    EXPECT_NE(outcome<std::uint64_t>(N(-1, e)), "ok");
    // A zero coefficient makes the value 0 at every exponent in the list, so a decoder that
    // rejects on the exponent alone would break this.
    EXPECT_EQ(ok<long long>(N(0, e)), 0);
    // Floats saturate at once too.
    EXPECT_EQ(std::isinf(ok<double>(N(1, e))), e > 0);
    EXPECT_EQ(std::isinf(ok<float>(N(-1, e))), e > 0);
  }
  // Uses steady_clock, so a change of the system's time cannot affect the measurement. The bound
  // covers all four exponents and all types together.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(FromJSONIntegers, KeyTexts) {
  // Key texts are read by a number parser that takes more than JSON does: a leading plus and
  // leading zeros are accepted, which JSON's grammar forbids. Forms such as 12.0 and 1.2e1 pass
  // because both equal 12.
  EXPECT_EQ(keyOk<long long>("42"), 42);
  EXPECT_EQ(keyOk<unsigned char>("+5"), 5);
  EXPECT_EQ(keyOk<int>("007"), 7);
  EXPECT_EQ(keyOk<int>("12.0"), 12);
  EXPECT_EQ(keyOk<int>("1.2e1"), 12);
  // After parsing, a key goes through the same range and wholeness check as a number value: 200
  // exceeds 127, and 4.5 has a fraction.
  EXPECT_EQ(keyOutcome<signed char>("200").rfind("parsing Int8 failed, value is either", 0), 0u);
  EXPECT_EQ(keyOutcome<signed char>("4.5").rfind("parsing Int8 failed, value is either", 0), 0u);
  EXPECT_EQ(keyOutcome<signed char>(""), "parsing Int8 failed, not enough input");
  // White space is not skipped, and the number must use up the whole key. The two messages tell
  // the cases apart: nothing readable at the start, or something left at the end.
  EXPECT_EQ(keyOutcome<signed char>(" 1"), "parsing Int8 failed, Failed reading: takeWhile1");
  EXPECT_EQ(keyOutcome<signed char>("1 "), "parsing Int8 failed, endOfInput");
  EXPECT_EQ(keyOutcome<signed char>("1x"), "parsing Int8 failed, endOfInput");
  // The exponent itself is close to 10^20 and too large for 64 bits, so it must lead to a failure
  // and not wrap to some smaller exponent.
  EXPECT_NE(keyOutcome<long long>("1e99999999999999999999"), "ok");
}

// ---- floating and decimal numbers -------------------------------------------------------------

TEST(FromJSONFloating, ValueFormsAndSaturation) {
  // null reads as NaN, which compares unequal even to itself, hence isnan and not EXPECT_EQ.
  EXPECT_TRUE(std::isnan(ok<double>(J("null"))));
  EXPECT_EQ(ok<double>(J("\"+inf\"")), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ok<float>(J("\"-inf\"")), -std::numeric_limits<float>::infinity());
  // As a value, the string "NaN" is refused although "+inf" and "-inf" are accepted; as a key text
  // it is allowed, as the key test below shows.
  EXPECT_EQ(outcome<double>(J("\"NaN\"")), "Error in $: parsing Double failed, unexpected String");
  EXPECT_EQ(outcome<double>(J("true")), "Error in $: parsing Double failed, unexpected Boolean");
  EXPECT_EQ(outcome<float>(J("[]")), "Error in $: parsing Float failed, unexpected Array");
  // Numbers beyond the type's range saturate and do not fail: 1e400 becomes infinity with its sign
  // kept, and 1e-400 becomes 0.
  EXPECT_EQ(ok<double>(N(1, 400)), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ok<double>(N(-1, 400)), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ok<double>(N(1, -400)), 0.0);
  // 1e39 lies above the largest float, about 3.4e38, but well inside double, so the pair shows
  // that each type uses its own range.
  EXPECT_TRUE(std::isinf(ok<float>(N(1, 39))));
  EXPECT_FALSE(std::isinf(ok<double>(N(1, 39))));
  // Rounded once, not through double.
  EXPECT_EQ(ok<float>(N("10000000596046447753906250001", -28)), 1.0f + std::ldexp(1.0f, -23));
  // The null at index 1 is a valid NaN, so the first failure is the string at index 2.
  EXPECT_EQ(outcome<std::vector<double>>(J("[1,null,\"x\"]")), "Error in $[2]: parsing Double failed, unexpected String");
  // Coefficient and exponent are kept as given: 150e-2 is not reduced to 15e-1. A decoder that
  // normalized the number would still be equal in value but fail here.
  const Decimal d = ok<Decimal>(N(150, -2));
  EXPECT_EQ(d.coefficient(), Integer(150));
  EXPECT_EQ(d.base10Exponent(), -2);
  EXPECT_EQ(outcome<Decimal>(J("\"1.5\"")),
            "Error in $: parsing Scientific failed, expected Number, but encountered String");
}

TEST(FromJSONFloating, KeyTexts) {
  // The three special names are matched exactly, so "nan" and "Infinity" fall through to the
  // number parser, whose bare message appears. Unlike integer keys, no "parsing Double failed" is
  // put in front.
  EXPECT_TRUE(std::isnan(keyOk<double>("NaN")));
  EXPECT_EQ(keyOk<double>("+inf"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(keyOk<float>("-inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(keyOk<double>("2.5"), 2.5);
  EXPECT_EQ(keyOutcome<double>("nan"), "Failed reading: takeWhile1");
  EXPECT_EQ(keyOutcome<double>("Infinity"), "Failed reading: takeWhile1");
  EXPECT_EQ(keyOutcome<double>(""), "not enough input");
}

// ---- texts, characters, values, unit ------------------------------------------------------

TEST(FromJSONText, TextKeyCharValueUnit) {
  EXPECT_EQ(ok<std::string>(J("\"\"")), "");
  EXPECT_EQ(ok<Key>(J("\"k\"")), Key("k"));
  // Each text type reports under its own label: "Lazy Text" here, and "Text" for std::string in
  // the next case.
  EXPECT_EQ(outcome<platform::LazyText>(N(1, 0)),
            "Error in $: parsing Lazy Text failed, expected String, but encountered Number");
  EXPECT_EQ(outcome<std::string>(J("null")), "Error in $: parsing Text failed, expected String, but encountered Null");
  // Length is counted in code points, not bytes: this character takes two bytes in UTF-8 and the
  // next one four, yet both are a single char32_t.
  EXPECT_EQ(ok<char32_t>(J("\"\xc3\xa9\"")), U'\u00e9');
  EXPECT_EQ(ok<char32_t>(J("\"\xf0\x9f\x98\x80\"")), U'\U0001F600');
  // The last text is the letter e followed by a combining accent: it is displayed as one character
  // but consists of two code points, so it is refused like "ab".
  for (const char* s : {"\"\"", "\"ab\"", "\"e\xcc\x81\""})
    EXPECT_EQ(outcome<char32_t>(J(s)), "Error in $: parsing Char failed, expected a string of length 1") << s;
  EXPECT_EQ(outcome<char32_t>(J("null")), "Error in $: parsing Char failed, expected String, but encountered Null");
  // A list of characters is read from a string. The array ["a"] is refused below, and its message
  // lacks the "parsing [] failed" of ordinary lists.
  EXPECT_EQ(ok<std::vector<char32_t>>(J("\"abcde\"")).size(), 5u);
  EXPECT_EQ(ok<std::u32string>(J("\"ab\"")), U"ab");
  EXPECT_EQ(outcome<std::vector<char32_t>>(J("[\"a\"]")), "Error in $: expected String, but encountered Array");
  EXPECT_EQ(keyOutcome<char32_t>("ab"), "parsing Char failed, expected a string of length 1");
  // A Value decodes to itself, null included, so as an element type it accepts whatever the array
  // holds.
  EXPECT_EQ(ok<Value>(J("null")), Null());
  EXPECT_EQ(ok<std::vector<Value>>(J("[1,\"a\",null]")).size(), 3u);
  EXPECT_EQ(outcome<std::vector<Value>>(J("{}")),
            "Error in $: parsing [] failed, expected Array, but encountered Object");
  // nullptr_t accepts an object here, and monostate accepts a number, an object and null below:
  // the content is ignored. A list of them must still be an array.
  EXPECT_EQ(outcome<std::nullptr_t>(J("{\"a\":1}")), "ok");
  EXPECT_EQ(ok<std::vector<std::monostate>>(J("[1,{},null]")).size(), 3u);
  EXPECT_EQ(outcome<std::vector<std::nullptr_t>>(J("\"x\"")),
            "Error in $: parsing [] failed, expected Array, but encountered String");
}

// ---- booleans, orderings, UUIDs, versions, Void ----------------------------------------------

TEST(FromJSONSmall, BoolOrderingUuidVersionVoid) {
  EXPECT_TRUE(ok<bool>(J("true")));
  // Boolean failures say "Bool" and have no "parsing" part, unlike the numeric types.
  EXPECT_EQ(outcome<bool>(J("\"true\"")), "Error in $: expected Bool, but encountered String");
  EXPECT_FALSE(keyOk<bool>("false"));
  // Key texts for booleans are case-sensitive, and the message quotes the text it was given, even
  // when that is empty.
  EXPECT_EQ(keyOutcome<bool>("True"), "cannot parse key \"True\" into Bool");
  EXPECT_EQ(keyOutcome<bool>(""), "cannot parse key \"\" into Bool");
  EXPECT_EQ(ok<std::strong_ordering>(J("\"GT\"")), std::strong_ordering::greater);
  // Also case-sensitive. The offending text is quoted and escaped in the message, so the embedded
  // quotation mark in the list case below comes out with a backslash.
  EXPECT_EQ(outcome<std::strong_ordering>(J("\"gt\"")),
            "Error in $: parsing Ordering failed, unexpected \"gt\" (expected \"LT\", \"EQ\", or \"GT\")");
  EXPECT_EQ(outcome<std::strong_ordering>(N(0, 0)),
            "Error in $: parsing Ordering failed, expected String, but encountered Number");
  EXPECT_EQ(outcome<std::vector<std::strong_ordering>>(J("[\"LT\",\"X\\\"\",3]")),
            "Error in $[1]: parsing Ordering failed, unexpected \"X\\\"\" (expected \"LT\", \"EQ\", or \"GT\")");
  const std::string u = "123e4567-e89b-12d3-a456-426614174000";
  // Decoding and printing again must return the same 36 characters, which checks the value and not
  // just the success.
  EXPECT_EQ(ok<platform::UUID>(String(platform::Text(u))).toString(), u);
  EXPECT_EQ(outcome<platform::UUID>(J("\"\"")), "Error in $: invalid UUID");
  EXPECT_EQ(outcome<platform::UUID>(N(1, 0)), "Error in $: parsing UUID failed, expected String, but encountered Number");
  EXPECT_EQ(outcome<platform::Version>(J("\"1.2.3\"")), "ok");
  // A version must fill the string completely and start with a number: a trailing blank, an empty
  // text and a leading letter are each refused.
  for (const char* s : {"\"1.2.3 \"", "\"\"", "\"a1\""})
    EXPECT_EQ(outcome<platform::Version>(J(s)), "Error in $: parsing Version failed") << s;
  EXPECT_EQ(outcome<platform::Void>(J("null")), "Error in $: Cannot parse Void");
  // No value decodes to Void, but an empty array has no element to decode and succeeds. With one
  // element, the failure carries index 0.
  EXPECT_EQ(ok<std::vector<platform::Void>>(J("[]")).size(), 0u);
  EXPECT_EQ(outcome<std::vector<platform::Void>>(J("[null]")), "Error in $[0]: Cannot parse Void");
}

// ---- calendar and clock ------------------------------------------------------------------------

TEST(FromJSONTime, CalendarAndClockTexts) {
  // 2024 is a leap year and 2023 is not, so the same day of the year is accepted here and rejected
  // in the next case. The check is on the calendar, not just on the digits.
  EXPECT_EQ(platform::show(ok<platform::Day>(J("\"2024-02-29\""))), "2024-02-29");
  EXPECT_EQ(outcome<platform::Day>(J("\"2023-02-29\"")), "Error in $: could not parse date: Failed reading: invalid date");
  EXPECT_EQ(outcome<platform::Day>(J("\"2024-02-29 \"")).rfind("Error in $: could not parse date: ", 0), 0u);
  EXPECT_EQ(outcome<platform::Day>(N(1, 0)), "Error in $: parsing Day failed, expected String, but encountered Number");
  EXPECT_EQ(ok<platform::UTCTime>(J("\"2024-01-01T00:00:00Z\"")), ok<platform::UTCTime>(J("\"2024-01-01T00:00:00+00:00\"")));
  // Midnight at an offset of +01:00 is 23:00 UTC of the day before, so the offset is subtracted
  // and the date changes with it.
  EXPECT_EQ(ok<platform::UTCTime>(J("\"2024-01-01T00:00:00+01:00\"")), ok<platform::UTCTime>(J("\"2023-12-31T23:00:00Z\"")));
  // A blank may stand in place of the T, and the seconds may be left out.
  EXPECT_EQ(outcome<platform::LocalTime>(J("\"2024-01-01 10:00\"")), "ok");
  // Case does not matter for day names: "MONDAY" works here and "monday" in the list below.
  // Abbreviations and surrounding blanks are still refused.
  EXPECT_EQ(ok<platform::DayOfWeek>(J("\"MONDAY\"")), platform::DayOfWeek::Monday);
  for (const char* s : {"\"mon\"", "\" monday\"", "\"\""})
    EXPECT_EQ(outcome<platform::DayOfWeek>(J(s)), "Error in $: Invalid week day") << s;
  EXPECT_EQ(outcome<platform::DayOfWeek>(J("true")),
            "Error in $: parsing DaysOfWeek failed, expected String, but encountered Boolean");
  EXPECT_EQ(ok<platform::QuarterOfYear>(J("\"Q4\"")), platform::QuarterOfYear::Q4);
  // The letter q may be lower case, so the failure comes from the number: there is no fifth
  // quarter.
  EXPECT_EQ(outcome<platform::QuarterOfYear>(J("\"q5\"")), "Error in $: Invalid quarter of year");
  EXPECT_EQ(outcome<std::vector<platform::DayOfWeek>>(J("[\"monday\",3]")),
            "Error in $[1]: parsing DaysOfWeek failed, expected String, but encountered Number");
  EXPECT_EQ(keyOutcome<platform::Day>("tomorrow").rfind("could not parse date: ", 0), 0u);
  EXPECT_EQ(keyOutcome<platform::Quarter>("2024-q3"), "ok");
}

TEST(FromJSONTime, SystemClockTimesReadUTCTimes) {
  using namespace std::chrono;
  using Tick = duration<long long, std::ratio<1, 3>>;
  // All nine decimals must survive. The equality needs a system_clock whose tick is a nanosecond
  // or finer.
  EXPECT_EQ(ok<system_clock::time_point>(J("\"2023-11-14T22:13:20.123456789Z\"")).time_since_epoch(),
            nanoseconds(1700000000123456789LL));
  // 01:00 at +01:00 is midnight UTC, and 2024-01-01 is day 19723 after 1970-01-01: 54 years of 365
  // days make 19710, plus 13 leap days.
  EXPECT_EQ(ok<sys_seconds>(J("\"2024-01-01T01:00:00+01:00\"")), sys_days(days(19723)));
  // Rounded down to the tick; a leap second is the end of its day.
  EXPECT_EQ(ok<sys_seconds>(J("\"1969-12-31T23:59:59.5Z\"")).time_since_epoch(), seconds(-1));
  // With a tick of a third of a second, one second is 3 ticks and 0.999 s is 2.997 ticks, which
  // gives 2. This exercises a tick that is not a power of ten.
  EXPECT_EQ(ok<sys_time<Tick>>(J("\"1970-01-01T00:00:01Z\"")).time_since_epoch(), Tick(3));
  EXPECT_EQ(ok<sys_time<Tick>>(J("\"1970-01-01T00:00:00.999Z\"")).time_since_epoch(), Tick(2));
  // Second 60 ends the day, so rounding down to whole days gives 1. Treating it as a moment just
  // before midnight would give 0.
  EXPECT_EQ(ok<sys_days>(J("\"1970-01-01T23:59:60Z\"")).time_since_epoch(), days(1));
  // The largest count an unsigned 64-bit number of seconds can hold, 2^64 - 1. A conversion that
  // passed through a signed count or through nanoseconds would overflow.
  EXPECT_EQ(ok<sys_time<duration<unsigned long long>>>(J("\"584554051223-11-09T07:00:15Z\"")).time_since_epoch().count(),
            ~0ULL);
  // Pairs of actual and expected text. Signed 64-bit nanoseconds reach about 292 years from 1970,
  // so 2300 is out of range; an unsigned count cannot hold the second before 1970; and 180 seconds
  // exceed the 127 of signed char. Malformed texts are compared with what UTCTime itself reports,
  // so both types must word them alike.
  const std::vector<std::pair<std::string, std::string>> rows{
      {outcome<system_clock::time_point>(J("\"2300-01-01T00:00:00Z\"")),
       "Error in $: time \"2300-01-01T00:00:00Z\" is out of the range of std::chrono::sys_time"},
      {outcome<sys_time<duration<unsigned>>>(J("\"1969-12-31T23:59:59Z\"")),
       "Error in $: time \"1969-12-31T23:59:59Z\" is out of the range of std::chrono::sys_time"},
      {outcome<sys_seconds>(N(1, 0)), "Error in $: parsing UTCTime failed, expected String, but encountered Number"},
      {outcome<sys_seconds>(J("\"2023-02-29T00:00:00Z\"")), outcome<platform::UTCTime>(J("\"2023-02-29T00:00:00Z\""))},
      {keyOutcome<sys_seconds>("1970-01-01T00:01:00Z"), "ok"},
      {keyOutcome<sys_seconds>("tomorrow"), keyOutcome<platform::UTCTime>("tomorrow")},
      {keyOutcome<sys_time<duration<signed char>>>("1970-01-01T00:03:00Z"),
       "time \"1970-01-01T00:03:00Z\" is out of the range of std::chrono::sys_time"},
  };
  for (const auto& [got, want] : rows) EXPECT_EQ(got, want);
  EXPECT_EQ(keyOk<sys_seconds>("1970-01-01T00:01:00Z").time_since_epoch(), seconds(60));
}

TEST(FromJSONTime, DurationsClocksDifferencesAndDotNet) {
  // 1.5 s is 1.5 times 10^12 picoseconds, the unit in which these durations are compared.
  EXPECT_EQ(ok<platform::DiffTime>(N(15, -1)).picoseconds(), Integer(1500000000000LL));
  EXPECT_EQ(outcome<platform::DiffTime>(N(1, 1025)),
            "Error in $: parsing DiffTime failed, found a number with exponent 1025, but it must not be greater than 1024");
  // Rounding is downwards, not towards zero. 1e-13 s is a tenth of a picosecond and gives 0, while
  // the negative one gives -1. Even -1e-5000 must give -1, however small it is.
  EXPECT_EQ(ok<platform::NominalDiffTime>(N(1, -13)).picoseconds(), Integer(0));
  EXPECT_EQ(ok<platform::NominalDiffTime>(N(-1, -13)).picoseconds(), Integer(-1));
  EXPECT_EQ(ok<platform::NominalDiffTime>(N(-1, -5000)).picoseconds(), Integer(-1));
  EXPECT_EQ(ok<platform::SystemTime>(N(2000000001, -9)), (platform::SystemTime{2, 1}));
  // The nanosecond part stays within 0 to 999999999 and the seconds carry the sign: -1.5 s is -2 s
  // plus 500000000 ns. By the same rule, -1e-10 s is first rounded down to -1 ns and then stored
  // as -1 s plus 999999999 ns.
  EXPECT_EQ(ok<platform::SystemTime>(N(-15, -1)), (platform::SystemTime{-2, 500000000}));
  EXPECT_EQ(ok<platform::SystemTime>(N(-1, -10)), (platform::SystemTime{-1, 999999999}));
  EXPECT_EQ(outcome<platform::SystemTime>(J("\"x\"")),
            "Error in $: parsing SystemTime failed, parsing Fixed failed, expected Number, but encountered String");
  // 1e20 passes the exponent limit of 1024 but exceeds the 64-bit range of the seconds, about
  // 9.2e18, so this failure comes from a second check.
  EXPECT_EQ(outcome<platform::SystemTime>(N(1, 20)),
            "Error in $: parsing SystemTime failed, parsing Fixed failed, seconds out of the 64-bit range");
  EXPECT_EQ(outcome<platform::CalendarDiffDays>(J("{\"days\":1}")), "Error in $: key \"months\" not found");
  EXPECT_EQ(outcome<platform::CalendarDiffDays>(J("{\"months\":1.5,\"days\":1}")),
            "Error in $.months: parsing Integer failed, unexpected floating number 1.5");
  // Members that the type does not know, such as "x", are ignored.
  EXPECT_EQ(ok<platform::CalendarDiffDays>(J("{\"months\":1,\"days\":-3,\"x\":0}")),
            (platform::CalendarDiffDays{Integer(1), Integer(-3)}));
  EXPECT_EQ(outcome<platform::CalendarDiffTime>(J("{\"months\":0,\"time\":\"s\"}")),
            "Error in $.time: parsing NominalDiffTime failed, expected Number, but encountered String");
  // Brings the decoded time to picoseconds since 1970, so that the expectations can be plain
  // integers: 1500 in the text means milliseconds and gives 1.5 s.
  auto posix = [](const DotNetTime& t) { return platform::utcTimeToPOSIXSeconds(t.fromDotNetTime).picoseconds(); };
  EXPECT_EQ(posix(ok<DotNetTime>(J("\"/Date(1500)/\""))), Integer(1500000000000LL));
  EXPECT_EQ(posix(ok<DotNetTime>(J("\"/Date(-1500)/\""))), Integer(-500000000000LL));
  // White space around the pattern is trimmed before the point goes in.
  for (const char* s : {"\" /Date(1500)/\"", "\"/Date(1500)/ \"", "\"\\t/Date(1500)/\\n \""})
    EXPECT_EQ(posix(ok<DotNetTime>(J(s))), Integer(1500000000000LL)) << s;
  // One-digit counts and a zone offset after the number are not accepted.
  for (const char* s : {"\"/Date(0)/\"", "\"/Date(1)/\"", "\"/Date(1500+0100)/\""})
    EXPECT_EQ(outcome<DotNetTime>(J(s)), "Error in $: could not parse .NET time") << s;
  EXPECT_EQ(outcome<DotNetTime>(N(5, 0)),
            "Error in $: parsing DotNetTime failed, expected String, but encountered Number");
}

// ---- pairs ------------------------------------------------------------------------------------

TEST(FromJSONPairs, FormsAndFailures) {
  EXPECT_EQ((ok<std::pair<long long, long long>>(J("[1,2]"))), (std::pair<long long, long long>(1, 2)));
  // The length is checked before the elements are decoded, and the message gives both the actual
  // and the wanted length.
  EXPECT_EQ((outcome<std::pair<long long, long long>>(J("[]"))),
            "Error in $: cannot unpack array of length 0 into a tuple of length 2");
  EXPECT_EQ((outcome<std::pair<long long, long long>>(J("[1,2,3]"))),
            "Error in $: cannot unpack array of length 3 into a tuple of length 2");
  EXPECT_EQ((outcome<std::pair<long long, long long>>(J("{}"))),
            "Error in $: parsing (a, b) failed, expected Array, but encountered Object");
  // Both elements are wrong for a number; the components are decoded from left to right, so the
  // report is for index 0.
  EXPECT_EQ((outcome<std::pair<long long, long long>>(J("[true,\"x\"]"))),
            "Error in $[0]: parsing Int failed, expected Number, but encountered Boolean");
  EXPECT_EQ((outcome<std::vector<std::pair<long long, long long>>>(J("[[1,2],[3]]"))),
            "Error in $[1]: cannot unpack array of length 1 into a tuple of length 2");
  // The tag fixes the first component as int, and the decoders passed in serve the second. As with
  // other lifted lists of one parameter, the message has no "parsing [] failed".
  IResult<std::vector<std::pair<int, long long>>> l =
      liftParseJSONList<platform::StdPairTag::With<int>, long long>(decoder<long long>(), listDecoder<long long>(), J("\"s\""))
          .run(ParseContext());
  EXPECT_EQ(l.message(), "expected Array, but encountered String");
  IResult<std::pair<int, bool>> two = parseJSON2<platform::StdPairTag, int, bool>(J("[1,true]")).run(ParseContext());
  EXPECT_EQ(two.value(), (std::pair<int, bool>(1, true)));
  // The list form lifted over two parameters does add "parsing [] failed", unlike the
  // one-parameter form above.
  IResult<std::vector<std::pair<int, bool>>> twoList =
      liftParseJSONList2<platform::StdPairTag, int, bool>(decoder<int>(), listDecoder<int>(), decoder<bool>(), listDecoder<bool>(),
                                           J("{}"))
          .run(ParseContext());
  EXPECT_EQ(twoList.message(), "parsing [] failed, expected Array, but encountered Object");
}

// ---- Integer, Natural, Rational -----------------------------------------------------------------

TEST(FromJSONExact, IntegerNaturalRational) {
  EXPECT_EQ(ok<Integer>(N(1, 1024)), Integer::pow10(1024));
  EXPECT_EQ(outcome<Integer>(N(1, 1025)),
            "Error in $: parsing Integer failed, found a number with exponent 1025, but it must not be greater than 1024");
  // The limit is on the exponent, not on the number of digits: 15e1024 has 1026 digits and is
  // accepted.
  EXPECT_EQ(ok<Integer>(N(15, 1024)), Integer(15) * Integer::pow10(1024));
  EXPECT_EQ(outcome<Integer>(N(15, -1)), "Error in $: parsing Integer failed, unexpected floating number 1.5");
  // 100e-2 is exactly 1, so a negative exponent is fine when the value is whole.
  EXPECT_EQ(ok<Integer>(N(100, -2)), Integer(1));
  EXPECT_EQ(ok<Integer>(N(0, -50)), Integer(0));
  EXPECT_NE(outcome<Integer>(N(1, -100000000)), "ok");
  EXPECT_EQ(outcome<platform::Natural>(N(-1, 0)), "Error in $: parsing Natural failed, unexpected negative number -1");
  // These two cases fix the order of the checks for a negative number: -0.5 is reported as
  // floating and -1e1025 for its exponent, so the sign is looked at last.
  EXPECT_EQ(outcome<platform::Natural>(N(-5, -1)).find("parsing Natural failed, unexpected floating number"), 12u);
  EXPECT_EQ(outcome<platform::Natural>(N(-1, 1025)).find("parsing Natural failed, found a number with exponent"), 12u);
  EXPECT_EQ(outcome<platform::Natural>(N(0, 0)), "ok");
  EXPECT_EQ(keyOk<Integer>("+7"), Integer(7));
  EXPECT_EQ(keyOk<Integer>("1.0"), Integer(1));
  EXPECT_EQ(keyOutcome<Integer>("12abc"), "parsing Integer failed, endOfInput");
  // 24 is the length of "parsing Integer failed, ", so the exponent message must follow it
  // directly. Keys obey the same limit as number values.
  EXPECT_EQ(keyOutcome<Integer>("1e1025").find("found a number with exponent 1025"), 24u);
  EXPECT_EQ(keyOutcome<platform::Natural>("-3"), "parsing Natural failed, unexpected negative number -3");
  using R = platform::Rational;
  // The result is in lowest terms with the sign in the numerator: 2/4 becomes 1/2, and 1 over -2
  // becomes -1/2.
  EXPECT_EQ(ok<R>(J("{\"numerator\":2,\"denominator\":4}")), R(Integer(1), Integer(2)));
  EXPECT_EQ(ok<R>(J("{\"numerator\":1,\"denominator\":-2}")), R(Integer(-1), Integer(2)));
  EXPECT_EQ(outcome<R>(J("{\"numerator\":1,\"denominator\":0}")), "Error in $: Ratio denominator was 0");
  EXPECT_EQ(outcome<R>(J("{\"denominator\":2}")), "Error in $: key \"numerator\" not found");
  // The denominator is 0 as well, but the members are decoded before it is tested, so the
  // numerator's failure is the one reported.
  EXPECT_EQ(outcome<R>(J("{\"numerator\":1.5,\"denominator\":0}")),
            "Error in $.numerator: parsing Integer failed, unexpected floating number 1.5");
  EXPECT_EQ(ok<R>(N(75, -2)), R(Integer(3), Integer(4)));
  // For ratios the exponent is bounded on both sides, because a negative one builds a power of ten
  // in the denominator. Both limits are inclusive, as the next two cases show.
  EXPECT_EQ(outcome<R>(N(1, -1025)),
            "Error in $: parsing Ratio failed, found a number with exponent -1025, but it must not be greater than "
            "1024 or less than -1024");
  EXPECT_EQ(outcome<R>(N(1, 1024)), "ok");
  EXPECT_EQ(outcome<R>(N(1, -1024)), "ok");
  // A ratio can be read from an object or from a number; any other shape is reported as a missing
  // object.
  EXPECT_EQ(outcome<R>(J("\"1/2\"")), "Error in $: parsing Rational failed, expected Object, but encountered String");
}

TEST(FromJSONExact, FixedAndBoundedRatios) {
  using F = platform::Fixed<platform::Resolution<100>>;
  // units counts hundredths, so 1.239 is held as 123.
  auto units = [](const F& x) { return x.units(); };
  EXPECT_EQ(units(ok<F>(N(1239, -3))), Integer(123));
  // Rounding is downwards here too: -1.231 is -123.1 hundredths and becomes -124. A tiny negative
  // number still gives -1 unit.
  EXPECT_EQ(units(ok<F>(N(-1231, -3))), Integer(-124));
  EXPECT_EQ(units(ok<F>(N(1, -5000))), Integer(0));
  EXPECT_EQ(units(ok<F>(N(-1, -5000))), Integer(-1));
  EXPECT_EQ(outcome<F>(N(1, 1025)),
            "Error in $: parsing Fixed failed, found a number with exponent 1025, but it must not be greater than 1024");
  EXPECT_EQ(outcome<F>(J("\"1.5\"")), "Error in $: parsing Fixed failed, expected Number, but encountered String");
  using R8 = platform::Ratio<signed char>;
  EXPECT_EQ(ok<R8>(J("{\"numerator\":2,\"denominator\":-4}")), R8(-1, 2));
  EXPECT_EQ(ok<R8>(N(75, -2)), R8(3, 4));
  // 300 is refused by the element type's own decoder, so the failure lies on the member's path; a
  // result that is too large only after reduction is reported on the ratio itself.
  EXPECT_EQ(outcome<R8>(J("{\"numerator\":300,\"denominator\":1}")).find("Error in $.numerator: parsing Int8 failed"), 0u);
  // A numerator or denominator beyond the element type, and a sign change out of it, fail.
  EXPECT_EQ(outcome<R8>(N(300, 0)), "Error in $: parsing Ratio failed, numerator or denominator out of range");
  // -128 and -1 each fit signed char, but moving the sign gives 128 over 1, and 128 does not fit.
  // The range must therefore be checked after reduction.
  EXPECT_EQ(outcome<R8>(J("{\"numerator\":-128,\"denominator\":-1}")),
            "Error in $: parsing Ratio failed, numerator or denominator out of range");
  EXPECT_EQ(outcome<R8>(J("{\"numerator\":1,\"denominator\":0}")), "Error in $: Ratio denominator was 0");
}

}  // namespace
