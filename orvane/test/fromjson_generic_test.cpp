/*
 * Checks the decoders built from the registered shape of a type: which JSON they accept under
 * various Options, and the exact text and path of their failures. The geometry types supply the
 * shapes, J turns a literal into a Value, and a decoder run under a ParseContext gives an IResult
 * that the tests compare as "ok", as an error text or as the decoded value. The later tests hand
 * in the decoders of a template's parameter and run the Parser that results. Messages are compared
 * whole, so renaming a type, member or enumerator here, or reordering a sum's constructors,
 * changes expected texts too.
 */
#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Types/FromJSON.hpp>
#include <Data/Orvane/Collections.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace geometry {

// A constructor without fields is read from an empty array: [] decodes, [1] fails on its length.
struct U {};
PLATFORM_POSITIONAL(U, "Geometry")
using Unit1 = std::variant<U>;
// A sum with a single constructor takes no tag under the default options, yet its messages name
// both the sum and the constructor, as in Geometry.Unit1(U).
PLATFORM_SUM(Unit1, "Geometry")
enum class Never {};
// Registered with no enumerators, so there is no value a decoder could return and even null must
// fail.
PLATFORM_ENUM(Never, "Geometry")
struct R {
  long long a;
};
// With one field this record also serves the unwrapUnaryRecords option: {"a":7} by default, a bare
// 7 when unwrapped.
PLATFORM_RECORD(R, "Geometry", a)
struct P {
  long long x, y, z;
};
// Positional fields are matched by index, so the order listed here is the order of the array:
// [1,2,3] is x, y, z.
PLATFORM_POSITIONAL(P, "Geometry", x, y, z)
struct M {
  // Being optional, this key may be missing or null; any other value has to decode as the number.
  std::optional<long long> m;
  std::string name;
};
PLATFORM_RECORD(M, "Geometry", m, name)
struct W {
  std::string w;
};
PLATFORM_POSITIONAL(W, "Geometry", w)

// The sum of the encoder's table: A record, B one field, C two, D none, E a
// one-field record.
struct A {
  long long x, y;
  // std::variant can be compared only when its alternatives can, and the tests compare whole Shape
  // values, so each of the five constructors defines equality.
  friend bool operator==(const A&, const A&) = default;
};
PLATFORM_RECORD(A, "Geometry", x, y)
struct B {
  long long v;
  friend bool operator==(const B&, const B&) = default;
};
PLATFORM_POSITIONAL(B, "Geometry", v)
struct C {
  long long p, q;
  friend bool operator==(const C&, const C&) = default;
};
PLATFORM_POSITIONAL(C, "Geometry", p, q)
struct D {
  friend bool operator==(const D&, const D&) = default;
};
PLATFORM_POSITIONAL(D, "Geometry")
struct E {
  long long z;
  friend bool operator==(const E&, const E&) = default;
};
PLATFORM_RECORD(E, "Geometry", z)
using Shape = std::variant<A, B, C, D, E>;
// The order of the alternatives shows in results: it is the order of the tag lists in messages, it
// settles which constructor wins when tags coincide, and in the untagged encoding it decides whose
// failure is reported.
PLATFORM_SUM(Shape, "Geometry")

enum class Colour { Red, Green };
PLATFORM_ENUM(Colour, "Geometry", Red, Green)

struct Tree {
  long long v;
  std::vector<Tree> kids;
};
// The kids are Trees themselves, so decoding recurses once for each level of the document. The
// depth test relies on this.
PLATFORM_RECORD(Tree, "Geometry", v, kids)

// Enumerations as fields: the library's decoder, and one of the user's.
enum class Size { Small, Large };
// The names registered here are not what a Size field reads: the FromJSON specialisation below
// takes precedence, so "Small" is refused and 0 accepted.
PLATFORM_ENUM(Size, "Geometry", Small, Large)
struct Paint {
  Colour colour;
  std::optional<Colour> trim;
  std::vector<Colour> stripes;
  Size size;
  friend bool operator==(const Paint&, const Paint&) = default;
};
PLATFORM_RECORD(Paint, "Geometry", colour, trim, stripes, size)

template <class A>
struct Box {
  // The three fields use the parameter in different ways: x takes the element decoder, ys the list
  // decoder, and n does not mention A and so keeps its own decoder.
  A x;
  std::vector<A> ys;
  std::optional<long long> n;
  PLATFORM_RECORD_IN(Box, "Geometry", x, ys, n)
};
template <class A>
struct Pt {
  A a;
  // Here the parameter sits two containers deep, which makes the decoder of the inner vector come
  // from the given ones and changes the error path.
  std::vector<std::vector<A>> bs;
  PLATFORM_POSITIONAL_IN(Pt, "Geometry", a, bs)
};
// A sum of a constructor without fields and a record that uses the
// parameter directly, inside an optional and inside a vector of optionals.
template <class A>
struct Node {
  A v;
  // An optional of the parameter must be present as a key, while n, an optional of a fixed type,
  // may be left out.
  std::optional<A> o;
  std::vector<std::optional<A>> vs;
  std::optional<long long> n;
  PLATFORM_RECORD_IN(Node, "Geometry", v, o, vs, n)
};
template <class A>
struct Grown : std::variant<D, Node<A>> {
  using std::variant<D, Node<A>>::variant;
  // Alternative 0 is D and alternative 1 is Node. Deriving from the variant lets the tests use
  // index() and std::get on the decoded value directly.
  PLATFORM_SUM_IN(Grown, "Geometry")
};

}  // namespace geometry

// Size as a number: 0 or 1.
template <>
struct orvane::FromJSON<geometry::Size> {
  // An explicit specialisation has to be declared before the first use that would instantiate the
  // general one, so it stands ahead of the tests that decode Paint.
  static IResult<geometry::Size> decode(const Value& v, const ParseContext& c) {
    IResult<long long> n = decodeAt<long long>(v, c);
    if (n.isSuccess() && (n.value() == 0 || n.value() == 1))
      return IResult<geometry::Size>::pure(n.value() == 0 ? geometry::Size::Small : geometry::Size::Large);
    // Both a value that is not an integer and a number out of range end here, so the inner
    // failure's text is dropped: "Small" and 2 give the same message. Failing at c keeps the path
    // of the field, as in $.size.
    return failAt<geometry::Size>(c, "size: 0 or 1");
  }
};

namespace {

using namespace orvane;
using namespace geometry;

// Bad text throws rather than returning a failed result, so a mistyped literal cannot pass for a
// decoding failure that a test expects.
Value J(std::string_view text) {
  internal::ParseResult r = internal::jsonEOF().runStrict(text);
  if (!r.ok) throw std::runtime_error("bad test JSON: " + std::string(text));
  return r.value;
}

// Joins path and message into one string, so a single comparison covers both, for example "Error
// in $.a: parsing Int failed, ...".
template <class T>
std::string outcomeOf(const IResult<T>& r) {
  return r.isSuccess() ? "ok" : formatError(r.path(), r.message());
}
// Goes through the FromJSON instance of T, which is how a user's specialisation or a library
// decoder gets tested.
template <class T>
std::string outcomeOf(const Value& v) {
  return outcomeOf(ifromJSON<T>(v));
}
// Builds the generic decoder directly with the given options, without consulting a FromJSON
// instance for T itself.
template <class T>
std::string outcomeOf(const Options& o, const Value& v) {
  return outcomeOf(GenericDecoder<T>(o).decode(v, ParseContext()));
}
// Gives the decoded value itself for tests that inspect it, and records a test failure with path
// and message when decoding fails.
template <class T>
T okUnder(const Options& o, const Value& v) {
  IResult<T> r = GenericDecoder<T>(o).decode(v, ParseContext());
  if (r.isFailure()) ADD_FAILURE() << formatError(r.path(), r.message());
  return std::move(r).value();
}

// Takes a plain function pointer, so the lambdas passed in cannot capture. Each call starts from
// fresh defaults, so a test states just the settings it changes.
Options with(void (*f)(Options&)) {
  Options o = defaultOptions();
  f(o);
  return o;
}

TEST(GenericDecoder, ConstructorsWithoutFieldsAndEmptyTypes) {
  EXPECT_EQ(outcomeOf<Unit1>(J("[]")), "ok");
  EXPECT_EQ(outcomeOf<Unit1>(J("[1]")),
            "Error in $: parsing Geometry.Unit1(U) failed, expected an empty Array, but encountered an Array of length 1");
  // The kind of the value is reported in its own words, apart from the length message above.
  EXPECT_EQ(outcomeOf<Unit1>(J("\"x\"")),
            "Error in $: parsing Geometry.Unit1(U) failed, expected Array, but encountered String");
  EXPECT_EQ(outcomeOf<Never>(J("null")), "Error in $: Attempted to parse empty type");
}

TEST(GenericDecoder, RecordsAndUnknownFields) {
  EXPECT_EQ(outcomeOf<R>(J("{\"a\":1,\"zz\":2}")), "ok");
  const Options reject = with([](Options& o) { o.rejectUnknownFields = true; });
  // The text has zz before b, but the message lists b first: the names come out sorted, not in
  // input order.
  EXPECT_EQ(outcomeOf<R>(reject, J("{\"a\":1,\"zz\":2,\"b\":3}")),
            "Error in $: parsing Geometry.R(R) failed, unknown fields: [\"b\",\"zz\"]");
  // Checked before any field: a missing field is reported only afterwards.
  EXPECT_EQ(outcomeOf<R>(reject, J("{\"q\":1}")), "Error in $: parsing Geometry.R(R) failed, unknown fields: [\"q\"]");
  // With no unknown key to report, the check for the missing field gets its turn.
  EXPECT_EQ(outcomeOf<R>(reject, J("{}")), "Error in $: parsing Geometry.R(R) failed, key \"a\" not found");
  EXPECT_EQ(outcomeOf<R>(J("[]")), "Error in $: parsing Geometry.R(R) failed, expected Object, but encountered Array");
  // A failure inside a field carries the field's path and the field type's message; the record's
  // own name is not added.
  EXPECT_EQ(outcomeOf<R>(J("{\"a\":\"s\"}")),
            "Error in $.a: parsing Int failed, expected Number, but encountered String");
  // Labels after the modifier.
  const Options upper = with([](Options& o) { o.fieldLabelModifier = [](const std::string&) { return std::string("A"); }; });
  // The modified label is the one looked up in the object: the member a is read from the key "A".
  EXPECT_EQ(okUnder<R>(upper, J("{\"A\":5}")).a, 5);
  // One-field records unwrap.
  const Options unwrap = with([](Options& o) { o.unwrapUnaryRecords = true; });
  EXPECT_EQ(okUnder<R>(unwrap, J("7")).a, 7);
  // Once unwrapped, the whole value goes to the field's decoder, so the usual object form is now a
  // type error at $ and not at $.a.
  EXPECT_EQ(outcomeOf<R>(unwrap, J("{\"a\":7}")), "Error in $: parsing Int failed, expected Number, but encountered Object");
}

TEST(GenericDecoder, OptionalFieldsAndProducts) {
  EXPECT_EQ(outcomeOf<M>(J("{\"name\":\"n\"}")), "ok");
  EXPECT_EQ(outcomeOf<M>(J("{\"m\":null,\"name\":\"n\"}")), "ok");
  EXPECT_EQ(outcomeOf<M>(J("{\"m\":\"x\",\"name\":\"n\"}")),
            "Error in $.m: parsing Int failed, expected Number, but encountered String");
  EXPECT_EQ(okUnder<M>(defaultOptions(), J("{\"m\":3,\"name\":\"n\"}")).m, 3);
  // A wrong length is reported against the array as a whole, a bad element at its own index, as
  // the next case shows with $[1].
  EXPECT_EQ(outcomeOf<P>(J("[1,2]")),
            "Error in $: parsing Geometry.P(P) failed, expected an Array of length 3, but encountered an Array of length 2");
  EXPECT_EQ(outcomeOf<P>(J("[1,\"x\",3]")),
            "Error in $[1]: parsing Int failed, expected Number, but encountered String");
  EXPECT_EQ(outcomeOf<P>(J("{}")), "Error in $: parsing Geometry.P(P) failed, expected Array, but encountered Object");
  // One positional field: its own decoder, nothing added.
  EXPECT_EQ(outcomeOf<W>(J("1")), "Error in $: parsing Text failed, expected String, but encountered Number");
  // Paths nest from the outside in: [1] is the second element of the vector, [2] the third field
  // of that P.
  EXPECT_EQ(outcomeOf<std::vector<P>>(J("[[1,2,3],[1,2,null]]")),
            "Error in $[1][2]: parsing Int failed, expected Number, but encountered Null");
}

TEST(GenericDecoder, TaggedObjects) {
  // A missing tag fails at the object itself, since there is no tag to point to. A tag that is
  // present but null or unknown fails at $.tag.
  EXPECT_EQ(outcomeOf<Shape>(J("{}")),
            "Error in $: parsing Geometry.Shape failed, expected Object with key \"tag\" containing one of "
            "[\"A\",\"B\",\"C\",\"D\",\"E\"], key \"tag\" not found");
  EXPECT_EQ(outcomeOf<Shape>(J("{\"tag\":null}")),
            "Error in $.tag: parsing Geometry.Shape failed, expected Object with key \"tag\" containing one of "
            "[\"A\",\"B\",\"C\",\"D\",\"E\"], parsing Text failed, expected String, but encountered Null");
  EXPECT_EQ(outcomeOf<Shape>(J("{\"tag\":\"Z\"}")),
            "Error in $.tag: parsing Geometry.Shape failed, expected tag field to be one of "
            "[\"A\",\"B\",\"C\",\"D\",\"E\"], but found tag \"Z\"");
  EXPECT_EQ(outcomeOf<Shape>(J("{\"tag\":\"B\"}")), "Error in $: parsing Geometry.Shape(B) failed, key \"contents\" not found");
  EXPECT_EQ(outcomeOf<Shape>(J("[]")), "Error in $: parsing Geometry.Shape failed, expected Object, but encountered Array");
  // The constructor's fields are read under "contents", and that step appears in the path although
  // the message names the constructor.
  EXPECT_EQ(outcomeOf<Shape>(J("{\"tag\":\"C\",\"contents\":[1]}")),
            "Error in $.contents: parsing Geometry.Shape(C) failed, expected an Array of length 2, but encountered an "
            "Array of length 1");
  const Options reject = with([](Options& o) { o.rejectUnknownFields = true; });
  // The tag counts as a known key when unknown fields are rejected, since it shares the object
  // with the record's fields.
  EXPECT_EQ(outcomeOf<Shape>(reject, J("{\"tag\":\"A\",\"x\":1,\"y\":2}")), "ok");
  // "contents" is unknown for A because a record constructor has its fields beside the tag; it
  // would be a known key for a constructor such as B.
  EXPECT_EQ(outcomeOf<Shape>(reject, J("{\"tag\":\"A\",\"x\":1,\"y\":2,\"contents\":3}")),
            "Error in $: parsing Geometry.Shape(A) failed, unknown fields: [\"contents\"]");
  // Coinciding tags: the first wins.
  const Options same = with([](Options& o) { o.constructorTagModifier = [](const std::string&) { return std::string("T"); }; });
  // The modifier turns all five names into "T", so the tag cannot tell them apart; A comes first
  // and its x and y are present.
  EXPECT_EQ(okUnder<Shape>(same, J("{\"tag\":\"T\",\"x\":1,\"y\":2}")), Shape(A{1, 2}));
}

// Every cell of the encoder's table decodes back.
TEST(GenericDecoder, EverySumEncodingReadsTheEncodersForms) {
  // The index ties this list to the texts of each form below: texts[i] must be the encoding of
  // values[i].
  const std::vector<Shape> values{A{1, 2}, B{5}, C{1, 2}, D{}, E{3}};
  struct Form {
    SumEncoding enc;
    bool unwrap;
    std::vector<const char*> texts;
  };
  // Forms come with unwrapping off and on, and the difference shows in E: {"E":{"z":3}} becomes
  // {"E":3}. The tagged object keeps "z" either way, because the field needs a key beside the tag.
  const std::vector<Form> forms{
      {defaultTaggedObject(), false,
       {"{\"tag\":\"A\",\"x\":1,\"y\":2}", "{\"tag\":\"B\",\"contents\":5}", "{\"tag\":\"C\",\"contents\":[1,2]}",
        "{\"tag\":\"D\"}", "{\"tag\":\"E\",\"z\":3}"}},
      {defaultTaggedObject(), true,
       {"{\"tag\":\"A\",\"x\":1,\"y\":2}", "{\"tag\":\"B\",\"contents\":5}", "{\"tag\":\"C\",\"contents\":[1,2]}",
        "{\"tag\":\"D\"}", "{\"tag\":\"E\",\"z\":3}"}},
      {SumEncoding::ObjectWithSingleField(), false,
       {"{\"A\":{\"x\":1,\"y\":2}}", "{\"B\":5}", "{\"C\":[1,2]}", "{\"D\":[]}", "{\"E\":{\"z\":3}}"}},
      {SumEncoding::ObjectWithSingleField(), true,
       {"{\"A\":{\"x\":1,\"y\":2}}", "{\"B\":5}", "{\"C\":[1,2]}", "{\"D\":[]}", "{\"E\":3}"}},
      {SumEncoding::TwoElemArray(), false,
       {"[\"A\",{\"x\":1,\"y\":2}]", "[\"B\",5]", "[\"C\",[1,2]]", "[\"D\",[]]", "[\"E\",{\"z\":3}]"}},
      {SumEncoding::TwoElemArray(), true,
       {"[\"A\",{\"x\":1,\"y\":2}]", "[\"B\",5]", "[\"C\",[1,2]]", "[\"D\",[]]", "[\"E\",3]"}},
      {SumEncoding::UntaggedValue(), false, {"{\"x\":1,\"y\":2}", "5", "[1,2]", "\"D\"", "{\"z\":3}"}},
  };
  for (const Form& f : forms) {
    Options o = defaultOptions();
    o.sumEncoding = f.enc;
    o.unwrapUnaryRecords = f.unwrap;
    // In the untagged form the constructors are tried in order. {"z":3} is refused by A for want
    // of x, by B, C and D for its kind, and is finally read by E.
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(okUnder<Shape>(o, J(f.texts[i])), values[i]) << f.texts[i];
  }
}

TEST(GenericDecoder, SingleFieldTwoElementAndUntaggedFailures) {
  const Options single = with([](Options& o) { o.sumEncoding = SumEncoding::ObjectWithSingleField(); });
  // Exactly one pair is required, and the count is reported before a tag is considered.
  EXPECT_EQ(outcomeOf<Shape>(single, J("{}")),
            "Error in $: parsing Geometry.Shape failed, expected an Object with a single pair, but found 0 pairs");
  EXPECT_EQ(outcomeOf<Shape>(single, J("{\"A\":1,\"B\":2}")),
            "Error in $: parsing Geometry.Shape failed, expected an Object with a single pair, but found 2 pairs");
  EXPECT_EQ(outcomeOf<Shape>(single, J("{\"Q\":1}")),
            "Error in $: parsing Geometry.Shape failed, expected an Object with a single pair where the tag is one of "
            "[\"A\",\"B\",\"C\",\"D\",\"E\"], but found tag \"Q\"");
  // The tag becomes a step of the path, $.D, because the contents are the value of that key. D
  // still wants an empty array there.
  EXPECT_EQ(outcomeOf<Shape>(single, J("{\"D\":{}}")),
            "Error in $.D: parsing Geometry.Shape(D) failed, expected Array, but encountered Object");
  const Options two = with([](Options& o) { o.sumEncoding = SumEncoding::TwoElemArray(); });
  EXPECT_EQ(outcomeOf<Shape>(two, J("[1]")),
            "Error in $: parsing Geometry.Shape failed, expected a 2-element Array, but encountered an Array of length 1");
  // A tag that is not a string and an unknown tag both fail at $[0], but with different texts.
  EXPECT_EQ(outcomeOf<Shape>(two, J("[1,2]")), "Error in $[0]: parsing Geometry.Shape failed, tag element is not a String");
  EXPECT_EQ(outcomeOf<Shape>(two, J("[\"Q\",2]")),
            "Error in $[0]: parsing Geometry.Shape failed, expected tag of the 2-element Array to be one of "
            "[\"A\",\"B\",\"C\",\"D\",\"E\"], but found tag \"Q\"");
  EXPECT_EQ(outcomeOf<Shape>(two, J("{}")), "Error in $: parsing Geometry.Shape failed, expected Array, but encountered Object");
  // For the string "s", D is refused because its tag differs, then E is tried and wants an object,
  // so E's complaint is the one returned.
  const Options untagged = with([](Options& o) { o.sumEncoding = SumEncoding::UntaggedValue(); });
  // The last constructor's failure stands.
  EXPECT_EQ(outcomeOf<Shape>(untagged, J("\"s\"")),
            "Error in $: parsing Geometry.Shape(E) failed, expected Object, but encountered String");
  // Switching this option off as well makes Colour go through the sum encoding instead of the
  // plain list of tags, so "Blue" fails in the words of Green, the last one tried.
  Options colours = untagged;
  colours.allNullaryToStringTag = false;
  EXPECT_EQ(okUnder<Colour>(colours, J("\"Green\"")), Colour::Green);
  EXPECT_EQ(outcomeOf<Colour>(colours, J("\"Blue\"")),
            "Error in $: parsing Geometry.Colour(Green) failed, expected tag \"Green\", but found tag \"Blue\"");
}

TEST(GenericDecoder, EnumerationFields) {
  const Paint p = Paint{Colour::Green, Colour::Red, {Colour::Red, Colour::Green}, Size::Large};
  // Size comes from the number 1 through the specialisation, while the three Colour fields are
  // read from tags, bare, optional and in a list.
  IResult<Paint> r = ifromJSON<Paint>(J(R"({"colour":"Green","trim":"Red","stripes":["Red","Green"],"size":1})"));
  ASSERT_TRUE(r.isSuccess()) << outcomeOf(r);
  EXPECT_EQ(r.value(), p);
  IResult<Paint> bare = ifromJSON<Paint>(J(R"({"colour":"Red","trim":null,"stripes":[],"size":0})"));
  ASSERT_TRUE(bare.isSuccess()) << outcomeOf(bare);
  EXPECT_EQ(bare.value(), (Paint{Colour::Red, std::nullopt, {}, Size::Small}));
  // A trim key that is absent gives the same empty optional as the null above.
  EXPECT_EQ(ifromJSON<Paint>(J(R"({"colour":"Red","stripes":[],"size":0})")).value().trim, std::nullopt);
  // The part shared by the messages about unknown tags. Tags are matched with their case, so "red"
  // is refused below.
  const std::string tags = "expected one of the tags [\"Red\",\"Green\"], but found tag ";
  const std::vector<std::pair<std::string, std::string>> failures = {
      {R"({"colour":"Blue","stripes":[],"size":0})",
       "Error in $.colour: parsing Geometry.Colour failed, " + tags + "\"Blue\""},
      {R"({"colour":1,"stripes":[],"size":0})",
       "Error in $.colour: parsing Geometry.Colour failed, expected String, but encountered Number"},
      {R"({"colour":"Red","trim":"red","stripes":[],"size":0})",
       "Error in $.trim: parsing Geometry.Colour failed, " + tags + "\"red\""},
      {R"({"colour":"Red","trim":[],"stripes":[],"size":0})",
       "Error in $.trim: parsing Geometry.Colour failed, expected String, but encountered Array"},
      {R"({"colour":"Red","stripes":["Red",{}],"size":0})",
       "Error in $.stripes[1]: parsing Geometry.Colour failed, expected String, but encountered Object"},
      {R"({"colour":"Red","stripes":[],"size":"Small"})", "Error in $.size: size: 0 or 1"},
      {R"({"stripes":[],"size":0})",
       "Error in $: parsing Geometry.Paint(Paint) failed, key \"colour\" not found"},
  };
  // The input is printed with a mismatch, since the line number alone would not tell which row
  // failed.
  for (const auto& [text, want] : failures) EXPECT_EQ(outcomeOf<Paint>(J(text)), want) << text;
}

TEST(GenericDecoder, NullarySumsAndKeys) {
  EXPECT_EQ(okUnder<Colour>(defaultOptions(), J("\"Green\"")), Colour::Green);
  EXPECT_EQ(outcomeOf<Colour>(J("\"Blue\"")),
            "Error in $: parsing Geometry.Colour failed, expected one of the tags [\"Red\",\"Green\"], but found tag "
            "\"Blue\"");
  EXPECT_EQ(outcomeOf<Colour>(J("{}")), "Error in $: parsing Geometry.Colour failed, expected String, but encountered Object");
  const Options tagged = with([](Options& o) { o.allNullaryToStringTag = false; });
  // With string tags off, an enumeration is read as a tagged object, and the extra key passes
  // because unknown fields are accepted by default.
  EXPECT_EQ(okUnder<Colour>(tagged, J("{\"tag\":\"Red\",\"other\":1}")), Colour::Red);
  // One constructor with tagSingleConstructors.
  const Options single = with([](Options& o) { o.tagSingleConstructors = true; });
  // The option makes the tag mandatory even though there is just one constructor to choose, so the
  // untagged {"a":4} that follows fails.
  EXPECT_EQ(okUnder<R>(single, J("{\"tag\":\"R\",\"a\":4}")).a, 4);
  EXPECT_EQ(outcomeOf<R>(single, J("{\"a\":4}")),
            "Error in $: parsing Geometry.R failed, expected Object with key \"tag\" containing one of [\"R\"], key "
            "\"tag\" not found");
  // Lowers ASCII letters only: 'R' becomes 'R' - 'A' + 'a', which is 'r', so Red is known as
  // "red".
  JSONKeyOptions lower{[](const std::string& s) {
    std::string o = s;
    for (char& ch : o) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return o;
  }};
  // The modifier is applied to the constructors' names and not to the key being read, which is why
  // "Red" is rejected below.
  FromJSONKeyFunction<Colour> k = genericFromJSONKey<Colour>(lower);
  EXPECT_EQ(decodeKeyText(k, platform::Text("red"), ParseContext()).value(), Colour::Red);
  EXPECT_EQ(decodeKeyText(k, platform::Text("Red"), ParseContext()).message(),
            "invalid key \"Red\", expected one of [\"red\",\"green\"]");
  EXPECT_EQ(outcomeOf<Generically<R>>(J("{\"a\":1}")), "ok");
}

// A recursive type nested past the depth limit fails instead of
// exhausting the stack.
TEST(GenericDecoder, DeepRecursiveDocumentsFail) {
  // Builds 5000 Trees nested around a leaf. Each level adds an object and an array, so the
  // brackets go 10002 deep, and J must parse that before the decoder sees it.
  std::string text;
  const int depth = 5000;
  for (int i = 0; i < depth; ++i) text += "{\"v\":1,\"kids\":[";
  text += "{\"v\":1,\"kids\":[]}";
  for (int i = 0; i < depth; ++i) text += "]}";
  IResult<Tree> r = ifromJSON<Tree>(J(text));
  ASSERT_TRUE(r.isFailure());
  // Either depth guard may be the one that stops the decoding, so both messages are accepted.
  EXPECT_TRUE(r.message() == decodingDepthMessage || r.message() == internal::nestingTooDeepMessage) << r.message();
  // A shallow tree still decodes, so the failure above comes from depth and not from recursion as
  // such.
  EXPECT_EQ(okUnder<Tree>(defaultOptions(), J("{\"v\":1,\"kids\":[{\"v\":2,\"kids\":[]}]}")).kids.at(0).v, 2);
}

// The parameter's decoders are the ones given; other fields their own.
TEST(GenericDecoder, OneParameterTemplates) {
  // Element decoder: a number, doubled; its list decoder reads a String.
  Decoder<long long> p = [](const Value& v) { return fmap([](long long x) { return 2 * x; }, parseJSON<long long>(v)); };
  // Reading a String and giving a 9 per character makes it plain which decoder was used: "abc"
  // yields {9,9,9}, which p could not produce.
  ListDecoder<long long> pl = [](const Value& v) {
    return fmap([](std::u32string s) { return std::vector<long long>(s.size(), 9); }, parseJSON<std::u32string>(v));
  };
  Box<long long> b = genericLiftParseJSON<Box, long long>(defaultOptions(), p, pl, J("{\"x\":3,\"ys\":\"abc\",\"n\":null}"))
                         .run(ParseContext())
                         .value();
  // Doubled from 3, which shows that x went through p and not through the ordinary decoder.
  EXPECT_EQ(b.x, 6);
  EXPECT_EQ(b.ys, (std::vector<long long>{9, 9, 9}));
  EXPECT_EQ(b.n, std::nullopt);
  IResult<Box<long long>> bad =
      liftParseJSON<platform::TemplateTag<Box>, long long>(p, pl, J("{\"x\":\"s\",\"ys\":\"\"}")).run(ParseContext());
  EXPECT_EQ(outcomeOf(bad), "Error in $.x: parsing Int failed, expected Number, but encountered String");
  // A container of a container: the outer one reads the inner decoder with
  // listParser, so only the inner position is on the path.
  IResult<Pt<long long>> pt = parseJSON1<platform::TemplateTag<Pt>, long long>(J("[1,[[2],[3,4]]]")).run(ParseContext());
  ASSERT_TRUE(pt.isSuccess()) << outcomeOf(pt);
  EXPECT_EQ(pt.value().bs, (std::vector<std::vector<long long>>{{2}, {3, 4}}));
  // The bad value sits at bs[1][0], yet the path is $[1][0]: [1] is the field bs and [0] the place
  // in the inner list, with the outer list's index left out.
  IResult<Pt<long long>> ptBad = parseJSON1<platform::TemplateTag<Pt>, long long>(J("[1,[[2],[true]]]")).run(ParseContext());
  EXPECT_EQ(outcomeOf(ptBad), "Error in $[1][0]: parsing Int failed, expected Number, but encountered Boolean");
  IResult<Generically1<Box, long long>> g =
      parseJSON1<Generically1Tag<Box>, long long>(J("{\"x\":1,\"ys\":[2]}")).run(ParseContext());
  EXPECT_EQ(g.value().value.ys, (std::vector<long long>{2}));
}

// The parameter's decoders are copied once, into the computation, however
// many fields use them and however deep inside containers.
TEST(GenericDecoder, OneParameterDecodersCopiedOnce) {
  // The count lives outside the object, so copies held within a Decoder add to the same number.
  // Declaring the copy constructor also removes the implicit move, so a move would be counted too.
  struct Counted {
    int* copies;
    explicit Counted(int* n) : copies(n) {}
    Counted(const Counted& o) : copies(o.copies) { ++*copies; }
    Counted& operator=(const Counted&) = delete;
  };
  struct Element : Counted {
    using Counted::Counted;
    Parser<long long> operator()(const Value& v) const { return parseJSON<long long>(v); }
  };
  struct Elements : Counted {
    using Counted::Counted;
    Parser<std::vector<long long>> operator()(const Value& v) const { return parseJSON<std::vector<long long>>(v); }
  };
  int pCopies = 0, plCopies = 0;
  const Decoder<long long> p = Element(&pCopies);
  const ListDecoder<long long> pl = Elements(&plCopies);
  // Wrapping the functors in Decoder and ListDecoder may copy them already, so the counts start
  // again here and cover just the lifted parser.
  pCopies = plCopies = 0;
  const Parser<Pt<long long>> parser = liftParseJSON<platform::TemplateTag<Pt>, long long>(p, pl, J("[1,[[2],[3,4]]]"));
  IResult<Pt<long long>> r = parser.run(ParseContext());
  ASSERT_TRUE(r.isSuccess()) << outcomeOf(r);
  EXPECT_EQ(r.value().a, 1);
  EXPECT_EQ(r.value().bs, (std::vector<std::vector<long long>>{{2}, {3, 4}}));
  // Running the same parser a second time must not copy the decoders again; the counts below are
  // taken after both runs.
  r = parser.run(ParseContext());
  ASSERT_TRUE(r.isSuccess()) << outcomeOf(r);
  EXPECT_EQ(pCopies, 1);
  EXPECT_EQ(plCopies, 1);
}

// The one-parameter decoder of a sum: each use of the parameter takes the
// given decoders (an optional of it is not left to absence), the other
// fields their own, with the plain decoder's paths and texts; it stays a
// computation that <|> and prependFailure see whole.
TEST(GenericDecoder, OneParameterSums) {
  Decoder<long long> p = [](const Value& v) { return fmap([](long long x) { return 2 * x; }, parseJSON<long long>(v)); };
  // The list decoder is built on p, so elements of a list are doubled as well. It holds p by
  // reference, which is fine while both live in this test.
  ListDecoder<long long> pl = [&](const Value& v) { return listParser<long long>(p, v); };
  const auto lifted = [&](const Options& o, std::string_view text) {
    return genericLiftParseJSON<Grown, long long>(o, p, pl, J(text));
  };
  // Traced: v 1 becomes 2, o 2 becomes 4, and vs [3,null] becomes {6, nullopt}. The key n is
  // missing and gives an empty optional.
  IResult<Grown<long long>> ok = lifted(defaultOptions(), R"({"tag":"Node","v":1,"o":2,"vs":[3,null]})").run(ParseContext());
  ASSERT_TRUE(ok.isSuccess()) << outcomeOf(ok);
  const Node<long long>& n = std::get<Node<long long>>(ok.value());
  EXPECT_EQ(n.v, 2);
  EXPECT_EQ(n.o, 4);
  EXPECT_EQ(n.vs, (std::vector<std::optional<long long>>{6, std::nullopt}));
  EXPECT_EQ(n.n, std::nullopt);
  EXPECT_EQ(lifted(defaultOptions(), R"({"tag":"D"})").run(ParseContext()).value().index(), 0u);

  const Options single = with([](Options& o) { o.sumEncoding = SumEncoding::ObjectWithSingleField(); });
  const Options rejecting = with([](Options& o) { o.rejectUnknownFields = true; });
  const Options untagged = with([](Options& o) { o.sumEncoding = SumEncoding::UntaggedValue(); });
  // The options are held by reference. Because the rows are initialised with braces, a temporary
  // bound to such a member lives as long as the array.
  const struct {
    const Options& o;
    std::string_view in, out;
  } cases[] = {
      {defaultOptions(), R"({"tag":"Node","v":1,"vs":[]})",
       "Error in $: parsing Geometry.Grown(Node) failed, key \"o\" not found"},
      {defaultOptions(), R"({"tag":"Node","v":1,"o":null,"vs":[3,true]})",
       "Error in $.vs: parsing Int failed, expected Number, but encountered Boolean"},
      {defaultOptions(), R"({"tag":"Node","v":1,"o":2,"vs":[],"n":"x"})",
       "Error in $.n: parsing Int failed, expected Number, but encountered String"},
      {single, R"({"Node":{"v":"x","o":2,"vs":[]}})",
       "Error in $.Node.v: parsing Int failed, expected Number, but encountered String"},
      {rejecting, R"({"tag":"Node","v":1,"o":1,"vs":[],"q":1})",
       "Error in $: parsing Geometry.Grown(Node) failed, unknown fields: [\"q\"]"},
      {untagged, R"({"v":1,"o":true,"vs":[]})",
       "Error in $.o: parsing Int failed, expected Number, but encountered Boolean"},
  };
  // The rows cover a missing "o", a bad element whose path stops at $.vs without an index, and
  // failures under three other option sets.
  for (const auto& k : cases) EXPECT_EQ(outcomeOf(lifted(k.o, k.in).run(ParseContext())), k.out) << k.in;

  // A failure inside <|> gives way to the other side; prependFailure
  // keeps the inner path.
  const std::string_view bad = R"({"tag":"Node","v":true,"o":1,"vs":[]})";
  IResult<Grown<long long>> alt =
      (lifted(defaultOptions(), bad) | lifted(defaultOptions(), R"({"tag":"D"})")).run(ParseContext());
  EXPECT_EQ(alt.value().index(), 0u);
  // When both sides fail, the failure of the right one is reported, here the array that is not an
  // object.
  EXPECT_EQ(outcomeOf((lifted(defaultOptions(), bad) | lifted(defaultOptions(), "[]")).run(ParseContext())),
            "Error in $: parsing Geometry.Grown failed, expected Object, but encountered Array");
  // The prefix goes in front of the message, after the path, so $.v is still where the failure is
  // placed.
  EXPECT_EQ(outcomeOf(prependFailure("inner: ", lifted(defaultOptions(), bad)).run(ParseContext())),
            "Error in $.v: inner: parsing Int failed, expected Number, but encountered Boolean");
}

}  // namespace
