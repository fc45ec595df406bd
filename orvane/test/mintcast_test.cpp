// The generated codecs: exact bytes and messages, failures, lifted forms,
// the functions alone, the vocabulary and the run-time helpers.

#include <Data/Orvane.hpp>
#include <Data/Orvane/Mintcast.hpp>
#include <Data/Orvane/Parser/Internal.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "mintcast_fixture.hpp"

// Attaches codecs to the fixture's types at namespace scope, then pins their exact JSON texts and
// error messages. Derived types are exercised through the library's ordinary entry points, while
// option variants skip derivation and call GenEncoder or GenDecoder with a policy type. J turns
// expected text into a Value, bytes runs the byte road, and outcome folds a result into "ok" or
// its formatted error, so successes and failures compare as plain strings. A derivation has to
// follow its type's description and come before the first use of that type's codec.
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, Example::Person)
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, Example::AB)
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, Example::P)
ORVANE_DERIVE_JSON1(orvane::mintcast::DefaultOptions, Example::Box)
ORVANE_DERIVE_JSON2(orvane::mintcast::DefaultOptions, Example::Two)
using TwoOptions = orvane::mintcast::DefaultOptions::withFieldLabelModifier<
    orvane::mintcast::mod::Chain<orvane::mintcast::mod::DropPrefix<0>, orvane::mintcast::mod::Lower>>;
// This derivation covers the full instances of Two, beside the lifted one above. Its modifier
// drops no characters and lowers the rest, so the labels a, bs and p come out unchanged and the
// expected texts show the plain names.
ORVANE_DERIVE_JSON_OF(TwoOptions, Example::Two)
namespace both_check {
// The member has a capital so that the label modifier of TwoOptions shows: Count is written and
// read as "count".
struct Both {
  long long Count;
  friend bool operator==(const Both&, const Both&) = default;
};
PLATFORM_RECORD(Both, "Example", Count)
}  // namespace both_check
// The combined derivation written out from its two sides.
ORVANE_DERIVE_JSON_BOTH(ORVANE_DERIVE_TO_JSON, ORVANE_DERIVE_FROM_JSON, TwoOptions, both_check::Both)
namespace Example {
// Two with its first parameter bound: lifted over the second.
template <class B>
using TwoOfText = Two<std::string, B>;
// The parameter also stands in the bound argument: keyed by the alias.
template <class B>
using TwoSame = Two<B, B>;
}  // namespace Example
// Each with... replaces its own setting and keeps every other one.
namespace policy_check {
namespace mc = orvane::mintcast;
using L = mc::mod::Lower;
using F = mc::mod::LowerFirst;
using U = mc::UntaggedValue;
using I = mc::mod::Identity;
using T = mc::TwoElemArray;
using Set = mc::OptionsPolicy<L, F, false, true, U, true, false, true>;
// The arguments after the two modifiers are allNullaryToStringTag, omitNothingFields, the sum
// encoding, unwrapUnaryRecords, tagSingleConstructors and rejectUnknownFields. Each check up to
// the last passes a value that differs from the one in Set, so a setter that did nothing, or that
// touched a neighbouring flag, would fail to compile.
static_assert(std::is_same_v<Set::withFieldLabelModifier<I>, mc::OptionsPolicy<I, F, false, true, U, true, false, true>>);
static_assert(std::is_same_v<Set::withConstructorTagModifier<I>, mc::OptionsPolicy<L, I, false, true, U, true, false, true>>);
static_assert(std::is_same_v<Set::withAllNullaryToStringTag<true>, mc::OptionsPolicy<L, F, true, true, U, true, false, true>>);
static_assert(std::is_same_v<Set::withOmitNothingFields<false>, mc::OptionsPolicy<L, F, false, false, U, true, false, true>>);
static_assert(std::is_same_v<Set::withSumEncoding<T>, mc::OptionsPolicy<L, F, false, true, T, true, false, true>>);
static_assert(std::is_same_v<Set::withUnwrapUnaryRecords<false>, mc::OptionsPolicy<L, F, false, true, U, false, false, true>>);
static_assert(std::is_same_v<Set::withTagSingleConstructors<true>, mc::OptionsPolicy<L, F, false, true, U, true, true, true>>);
static_assert(std::is_same_v<Set::withRejectUnknownFields<false>, mc::OptionsPolicy<L, F, false, true, U, true, false, false>>);
// Setting a value that is already there gives the very same type, not an equivalent one.
static_assert(std::is_same_v<Set::withSumEncoding<U>, Set>);
}  // namespace policy_check

using TaggedOne = orvane::mintcast::DefaultOptions::withTagSingleConstructors<true>;
// Tagging the sole constructor makes this derivation recognisable: its output starts with
// "tag":"Two", which the untagged derivations of Two above do not write.
ORVANE_DERIVE_JSON1(TaggedOne, Example::TwoOfText)
ORVANE_DERIVE_TO_JSON1(TaggedOne, Example::TwoSame)

namespace Example {
// A described type holding a list of itself.
struct Kids {
  // A vector may have an incomplete element type as a member, as long as the type is complete
  // before the vector's members are used.
  std::vector<Kids> kids;
  friend bool operator==(const Kids&, const Kids&) = default;
};
// The description stands after the closing brace because it needs the complete type, and the
// derivation below needs the description.
PLATFORM_RECORD(Kids, "Example", kids)
}  // namespace Example
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, Example::Kids)

namespace Example {
// It has neither a description nor a codec, which makes an instance of Two that holds it a case
// where no derivation applies.
struct NoJson {};

// A generic record holding derived ones, and a derived one-field record
// written unwrapped.
struct Holder {
  Person p;
  std::optional<Person> q;
  std::vector<Person> ps;
};
// No derivation follows, so Holder goes through the generic codec, which has to find the derived
// one of Person for a plain member, an optional and a list.
PLATFORM_RECORD(Holder, "Example", p, q, ps)
struct Bare {
  long long n;
};
PLATFORM_RECORD(Bare, "Example", n)
}  // namespace Example
// With unwrapping on, Bare{5} is the JSON 5, and the object {"n":5} is refused when read.
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions::withUnwrapUnaryRecords<true>, Example::Bare)

namespace Example {
// Labels that the writer escapes: the modifier puts a quote before each
// name and a tab after it.
struct Quoted {
  // The names are one, two and three characters long, so a label length taken from the wrong
  // member would show in the output.
  long long a;
  std::string bb;
  std::optional<long long> ccc;
};
PLATFORM_RECORD(Quoted, "Example", a, bb, ccc)
struct QuoteTab {
  // Out only needs push_back, and the function is constexpr so that labels can be built at compile
  // time. For "bb" it yields four characters, a quote, b, b and a tab, which take six once escaped
  // in JSON.
  template <class Out>
  static constexpr void apply(std::string_view in, Out& out) {
    out.push_back('"');
    for (char c : in) out.push_back(c);
    out.push_back('\t');
  }
};
}  // namespace Example
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions::withFieldLabelModifier<Example::QuoteTab>, Example::Quoted)

namespace {

using namespace orvane;
namespace mc = orvane::mintcast;

// Throws on malformed text, so a typing slip in a test's own JSON ends that test instead of being
// compared as some other value.
Value J(std::string_view text) {
  internal::ParseResult r = internal::jsonEOF().runStrict(text);
  if (!r.ok) throw std::runtime_error("bad test JSON: " + std::string(text));
  return r.value;
}
// Uses the byte road alone, with a new sink for each call. The road through a Value is toJSON, so
// a test that wants both has to call both.
template <class T>
std::string bytes(const T& x) {
  platform::Sink s;
  toEncoding(s, x);
  return s.finishStrict().toString();
}
// The decoded value is dropped here, so a test that cares about it must look at the result
// separately.
template <class T>
std::string outcome(const IResult<T>& r) {
  return r.isSuccess() ? "ok" : formatError(r.path(), r.message());
}

TEST(Mintcast, RecordBytesAndMissingKey) {
  EXPECT_EQ(bytes(Example::AB{1, "x"}), R"({"a":1,"b":"x"})");
  // Only name is missing, so the message has to pick that key and stay at the root path, since an
  // absent member has no path of its own.
  EXPECT_EQ(outcome(ifromJSON<Example::Person>(J(R"({"age":3})"))),
            "Error in $: When parsing the record Person of type Example.Person the key name was not present.");
  const IResult<Example::Person> ok = ifromJSON<Example::Person>(J(R"({"age":3,"name":"Ann"})"));
  ASSERT_TRUE(ok.isSuccess());
  EXPECT_EQ(ok.value().name, "Ann");
  // The first 16 characters are exactly "Error in $.age: ", so the path is pinned and the wording
  // of the number decoder is left open.
  EXPECT_EQ(outcome(ifromJSON<Example::Person>(J(R"({"age":"x","name":"Ann"})"))).substr(0, 16), "Error in $.age: ");
}

TEST(Mintcast, BothSidesFromTheirOwnDerivations) {
  EXPECT_EQ(bytes(both_check::Both{4}), R"({"count":4})");
  EXPECT_EQ(toJSON(both_check::Both{4}), J(R"({"count":4})"));
  const IResult<both_check::Both> back = ifromJSON<both_check::Both>(J(R"({"count":4})"));
  ASSERT_TRUE(back.isSuccess());
  EXPECT_EQ(back.value(), both_check::Both{4});
}

// Renamed labels of different lengths, each escaped in its member, on
// every road.
TEST(Mintcast, RenamedLabelsThatNeedEscapes) {
  // In this raw string the backslashes belong to the JSON: each label is a quote, the name and a
  // tab, in escaped form.
  const std::string b = R"({"\"a\t":1,"\"bb\t":"x","\"ccc\t":3})";
  EXPECT_EQ(bytes(Example::Quoted{1, "x", 3}), b);
  EXPECT_EQ(toJSON(Example::Quoted{1, "x", 3}), J(b));
  const auto r = eitherDecodeStrict<Example::Quoted>(b);
  ASSERT_FALSE(r.isLeft()) << r.left();
  EXPECT_EQ(r.right().a, 1);
  EXPECT_EQ(r.right().bb, "x");
  EXPECT_EQ(r.right().ccc, 3);
  // The message carries the label unescaped, with a real quote and a real tab. Here bb is the
  // required member that is missing, while ccc is optional.
  EXPECT_NE(outcome(ifromJSON<Example::Quoted>(J(R"({"\"a\t":1})"))).find("the key \"bb\t was not present."),
            std::string::npos);
}

// The direct road (nothing when it refuses the text), the value road, and
// the entry point that takes the first and falls back on the second.
template <class T, class Show>
std::string onEachRoad(std::string_view in, Show&& show) {
  // An empty result means only that this road refused the text; it carries no message, so nothing
  // is compared for it in that case.
  const std::optional<T> direct = internal::readDocument<T>(internal::bytesOf(in));
  const auto value = internal::eitherDecodeStrictViaValue<T>(internal::jsonEOF(), internal::bytesOf(in));
  const auto both = eitherDecodeStrict<T>(in);
  const std::string shown = value.isLeft() ? value.left() : show(value.right());
  // The public entry point must agree with the value road on failures too, which shows that a
  // refusal by the direct road leads to the value road's message.
  EXPECT_EQ(both.isLeft() ? both.left() : show(both.right()), shown) << in;
  if (direct) {
    EXPECT_EQ(show(*direct), shown) << in;
  }
  // The value road's text is returned, so the expected errors in the callers' tables are that
  // road's wording.
  return shown;
}

TEST(Mintcast, DerivedRecordsInsideOtherTypesAndAtTheTop) {
  using Example::Holder;
  // Prints p as name and age, then a slash with q's name or a dash, then each element of ps after
  // a comma. The age of q is left out: a1/b,c3,d4 has p = a, 1 and q = b.
  const auto people = [](const Holder& h) {
    std::string out = h.p.name + std::to_string(h.p.age) + (h.q ? "/" + h.q->name : std::string("/-"));
    for (const auto& x : h.ps) out += "," + x.name + std::to_string(x.age);
    return out;
  };
  // The rows cover members out of order, an absent q that reads like null, and failures whose
  // paths must lead through the generic Holder into the derived Person, such as $.q.name and
  // $.ps[1].
  const struct {
    std::string_view in, out;
  } holders[] = {
      {R"({"p":{"name":"a","age":1},"q":null,"ps":[]})", "a1/-"},
      {R"({"p":{"age":1,"name":"a"},"q":{"name":"b","age":2},"ps":[{"name":"c","age":3},{"name":"d","age":4}]})",
       "a1/b,c3,d4"},
      {R"({"p":{"name":"a","age":1},"ps":[{"name":"c","age":3}]})", "a1/-,c3"},
      {R"({"p":{"name":"a"},"q":null,"ps":[]})",
       "Error in $.p: When parsing the record Person of type Example.Person the key age was not present."},
      {R"({"p":{"name":"a","age":1},"q":{"name":7,"age":2},"ps":[]})",
       "Error in $.q.name: parsing Text failed, expected String, but encountered Number"},
      {R"({"p":{"name":"a","age":1},"ps":[{"name":"c","age":3},[]]})",
       "Error in $.ps[1]: When parsing the constructor Person of type Example.Person expected Object but got Array."},
  };
  for (const auto& h : holders) EXPECT_EQ(onEachRoad<Holder>(h.in, people), h.out) << h.in;

  const auto bare = [](const Example::Bare& b) { return std::to_string(b.n); };
  // The unwrapped field is decoded at the record's own position, so the errors stay at $ and speak
  // of Int, not of Bare. An array is refused as a whole, without a path to its first element.
  const struct {
    std::string_view in, out;
  } bares[] = {
      {"5", "5"},
      {R"({"n":5})", "Error in $: parsing Int failed, expected Number, but encountered Object"},
      {R"([{"n":1},{"n":2}])", "Error in $: parsing Int failed, expected Number, but encountered Array"},
  };
  for (const auto& b : bares) EXPECT_EQ(onEachRoad<Example::Bare>(b.in, bare), b.out) << b.in;
  // As list elements the records are bare numbers as well, and the list writes back to the same
  // text.
  const auto list = eitherDecodeStrict<std::vector<Example::Bare>>(std::string_view("[1,2,3]"));
  ASSERT_TRUE(list.isRight());
  EXPECT_EQ(list.right().size(), 3u);
  EXPECT_EQ(bytes(list.right()), "[1,2,3]");
}

TEST(Mintcast, PositionalLengthAndKind) {
  EXPECT_EQ(bytes(Example::P{1, 2}), "[1,2]");
  EXPECT_EQ(outcome(ifromJSON<Example::P>(J("[1,2,3]"))),
            "Error in $: When parsing the constructor P of type Example.P expected Array of length 2 but got Array of "
            "length 3.");
  EXPECT_EQ(outcome(ifromJSON<Example::P>(J("{}"))),
            "Error in $: When parsing the constructor P of type Example.P expected Array but got Object.");
}


// ---- exact bytes ------------------------------------------------------------------------------

TEST(Mintcast, KeyConstants) {
  // A constant holds the quoted key and its colon but no comma, so whatever separates members has
  // to be written apart from it.
  EXPECT_EQ(mc::KeyBytes<"name">::view(), "\"name\":");
  EXPECT_EQ(mc::KeyBytes<"">::view(), "\"\":");
  EXPECT_EQ(mc::KeyBytes<"a\"b">::view(), "\"a\\\"b\":");
  EXPECT_EQ(mc::escapeKeyChars(std::string_view("\x1f\x08\x00/\x7f\xC3\xA9\n\\", 9)),
            "\\u001f\\u0008\\u0000/\x7f\xC3\xA9\\n\\\\\":");
  // One constant per distinct key, whichever constructor writes it.
  using TF = mc::TagFields<mc::TaggedObject<>>;
  // Comparing addresses, not contents, shows that the tag member refers to the one shared object.
  EXPECT_EQ(&TF::TagMember::bytes, &mc::KeyBytes<"tag">::bytes);
}

// Each call also checks the Value road. The bytes are parsed before that comparison, so a
// different member order between the roads is accepted there, while the caller's literal pins the
// order of the bytes.
template <class O, class T>
std::string generated(const T& x) {
  platform::Sink s;
  mc::GenEncoder<O, T, mc::PlainCoder>::write(s, x, mc::PlainCoder{});
  const std::string b = s.finishStrict().toString();
  // Both roads write the same JSON.
  EXPECT_EQ(J(b), (mc::GenEncoder<O, T, mc::PlainCoder>::value(x, mc::PlainCoder{}))) << b;
  return b;
}

TEST(Mintcast, SumForms) {
  using namespace Example;
  using KV = mc::DefaultOptions::withSumEncoding<mc::TaggedObject<"kind", "value">>;
  using U = mc::DefaultOptions::withSumEncoding<mc::UntaggedValue>;
  using S1 = mc::DefaultOptions::withSumEncoding<mc::ObjectWithSingleField>;
  using S2 = mc::DefaultOptions::withSumEncoding<mc::TwoElemArray>;
  using Low = S1::withConstructorTagModifier<mc::mod::Lower>;
  using Omit = mc::DefaultOptions::withOmitNothingFields<true>;
  // The contents name is used where a constructor has no field names to merge: Pair puts its array
  // under "value", while Circle below places radius directly beside the tag.
  EXPECT_EQ(generated<KV>(Shape(Pair{7, true})), R"({"kind":"Pair","value":[7,true]})");
  EXPECT_EQ(generated<KV>(Shape(Wrapped{"w"})), R"({"kind":"Wrapped","value":"w"})");
  // A constructor without fields writes no contents member at all.
  EXPECT_EQ(generated<KV>(Shape(Dot{})), R"({"kind":"Dot"})");
  EXPECT_EQ(generated<KV>(Shape(Circle{5})), R"({"kind":"Circle","radius":5.0})");
  // Untagged output does not say which constructor wrote it: Dot{} gives "Dot", and so would
  // Wrapped{"Dot"}, because a single positional field stands without an array.
  EXPECT_EQ(generated<U>(Shape(Dot{})), R"("Dot")");
  EXPECT_EQ(generated<U>(Shape(Wrapped{"w"})), R"("w")");
  // The single member needs some value, so a constructor without fields gets an empty array here,
  // where the untagged form uses its name.
  EXPECT_EQ(generated<S1>(Shape(Dot{})), R"({"Dot":[]})");
  EXPECT_EQ(generated<S1>(Shape(Circle{5})), R"({"Circle":{"radius":5.0}})");
  EXPECT_EQ(generated<Low>(Shape(Circle{5})), R"({"circle":{"radius":5.0}})");
  EXPECT_EQ(generated<S2>(Shape(Pair{1, false})), R"(["Pair",[1,false]])");
  // Optional fields first under omitNothingFields; an absent one writes nothing.
  EXPECT_EQ(generated<Omit>(Shape(Rect{3, 4, "r"})), R"({"tag":"Rect","h":4,"w":3,"label":"r"})");
  // The absent h disappears, where the default options below keep its place with a null.
  EXPECT_EQ(generated<Omit>(Shape(Rect{3, std::nullopt, "r"})), R"({"tag":"Rect","w":3,"label":"r"})");
  EXPECT_EQ(generated<mc::DefaultOptions>(Shape(Rect{3, std::nullopt, "r"})),
            R"({"tag":"Rect","w":3,"h":null,"label":"r"})");
  // All-nullary types as strings, or tagged when that is off.
  EXPECT_EQ(generated<mc::DefaultOptions>(Colour::Green), R"("Green")");
  EXPECT_EQ(generated<mc::DefaultOptions::withAllNullaryToStringTag<false>>(Colour::Green), R"({"tag":"Green"})");
  // A sole constructor: its contents, unless tagged.
  using Unwrap = mc::DefaultOptions::withUnwrapUnaryRecords<true>;
  // The same value under three policies: an object, the bare field, and a tagged object. In the
  // third the tag wins over unwrapping, since a tag beside the contents needs the field's name.
  EXPECT_EQ(generated<mc::DefaultOptions>(Only{5}), R"({"n":5})");
  EXPECT_EQ(generated<Unwrap>(Only{5}), "5");
  EXPECT_EQ(generated<Unwrap::withTagSingleConstructors<true>>(Only{5}), R"({"tag":"Only","n":5})");
  EXPECT_EQ(generated<mc::DefaultOptions::withTagSingleConstructors<true>>(P{1, 2}),
            R"({"tag":"P","contents":[1,2]})");
  // None is the sole constructor of its own type here, so it is written as empty contents and not
  // as its name.
  EXPECT_EQ(generated<mc::DefaultOptions>(None{}), "[]");
  // The one-field record under unwrapUnaryRecords reads back under every
  // encoding (written unwrapped wherever its contents stand on their own).
  using UW2 = Unwrap::withSumEncoding<mc::TwoElemArray>;
  // In an array the contents have a slot of their own, so the one-field record can be unwrapped to
  // 5.0.
  EXPECT_EQ(generated<UW2>(Shape(Circle{5})), R"(["Circle",5.0])");
  // The text holds the integer 5, which must read back as the double of the radius.
  const auto back = mc::GenDecoder<UW2, Shape, mc::PlainFieldDecoder>::decode(J(R"(["Circle",5])"), ParseContext(),
                                                                            mc::PlainFieldDecoder{});
  ASSERT_TRUE(back.isSuccess()) << back.message();
  EXPECT_TRUE(back.value() == Shape(Circle{5}));
}

// ---- decoding failures -------------------------------------------------------------------

template <class O, class T>
std::string failure(std::string_view json) {
  // Returns "ok" when decoding succeeds, so the tests also use it to show that a text is accepted.
  // The text itself must be valid JSON, because J throws otherwise.
  return outcome(mc::GenDecoder<O, T, mc::PlainFieldDecoder>::decode(J(json), ParseContext(), mc::PlainFieldDecoder{}));
}

TEST(Mintcast, DecodingFailures) {
  using namespace Example;
  using D = mc::DefaultOptions;
  using S1 = D::withSumEncoding<mc::ObjectWithSingleField>;
  using S2 = D::withSumEncoding<mc::TwoElemArray>;
  using Reject = D::withRejectUnknownFields<true>;
  const std::string e = "Error in $: ";
  const std::string shape = "When parsing Example.Shape expected ";
  EXPECT_EQ((failure<D, Shape>(R"({"tag":"Box"})")),
            e + shape + "an Object with a tag field where the value is one of [Circle, Rect, Dot, Pair, Wrapped], but got Box.");
  // A contents member alone does not help: the tag is looked up first, and its absence is reported
  // at the root.
  EXPECT_EQ((failure<D, Shape>(R"({"contents":1})")), e + "key \"tag\" not found");
  // A tag of the wrong kind is reported at the path of the tag, unlike a tag that is missing or
  // unknown.
  EXPECT_EQ((failure<D, Shape>(R"({"tag":1})")).substr(0, 16), "Error in $.tag: ");
  EXPECT_EQ((failure<D, Shape>(R"({"tag":"Pair"})")), e + "key \"contents\" not found");
  EXPECT_EQ((failure<D, Shape>(R"({"tag":"Pair","contents":[1]})")),
            e + "When parsing the constructor Pair of type Example.Shape expected Array of length 2 but got Array of length 1.");
  EXPECT_EQ((failure<D, Shape>("[]")), e + shape + "Object but got Array.");
  // An object with no members is reported by its count, before there is a tag to look at.
  EXPECT_EQ((failure<S1, Shape>("{}")), e + shape + "an Object with a single tag/contents pair but got 0 pairs.");
  EXPECT_EQ((failure<S1, Shape>(R"({"Hex":1})")),
            e + shape + "an Object with a single tag/contents pair where the tag is one of [Circle, Rect, Dot, Pair, Wrapped], but got Hex.");
  EXPECT_EQ((failure<S2, Shape>(R"(["Circle"])")), e + shape + "an Array of 2 elements but got 1 elements");
  EXPECT_EQ((failure<S2, Shape>("[1,2]")),
            e + shape + "an Array of 2 elements where the first element is a String but got Number at the first element.");
  EXPECT_EQ((failure<S2, Shape>(R"(["Hex",2])")),
            e + shape + "a 2-element Array with a tag and contents element where the tag is one of [Circle, Rect, Dot, Pair, Wrapped], but got Hex.");
  EXPECT_EQ((failure<S2, Shape>("{}")), e + shape + "Array but got Object.");
  // For a constructor without fields the contents must be an empty array; extra elements are
  // refused, not ignored.
  EXPECT_EQ((failure<S2, Shape>(R"(["Dot",[1,2]])")),
            e + "When parsing the constructor Dot of type Example.Shape expected an empty Array but got Array of length 2.");
  EXPECT_EQ((failure<S2, Shape>(R"(["Circle",[]])")),
            e + "When parsing the constructor Circle of type Example.Shape expected Object but got Array.");
  // Tags are compared with case: the constructor is Green, so "green" is no match.
  EXPECT_EQ((failure<D, Colour>(R"("green")")),
            e + "When parsing Example.Colour expected a String with the tag of a constructor but got green.");
  EXPECT_EQ((failure<D, Colour>("null")), e + "When parsing Example.Colour expected String but got Null.");
  // Unknown members before any field is read, in key order; the tag member
  // of a tagged record is known, a contents member is not.
  EXPECT_EQ((failure<Reject, Shape>(R"({"tag":"Rect","w":"x","z":1,"a":2})")), e + R"(Unknown fields: ["a","z"])");
  EXPECT_EQ((failure<Reject, Shape>(R"({"tag":"Circle","radius":1,"contents":2})")),
            e + R"(Unknown fields: ["contents"])");
  EXPECT_EQ((failure<D, Shape>(R"({"tag":"Rect","h":1,"label":"x"})")),
            e + "When parsing the record Rect of type Example.Shape the key w was not present.");
  // The message names the constructor by its modified tag, rect, while the same failure above says
  // Rect.
  EXPECT_EQ((failure<D::withConstructorTagModifier<mc::mod::Lower>, Shape>(R"({"tag":"rect","h":1,"label":"x"})")),
            e + "When parsing the record rect of type Example.Shape the key w was not present.");
  // An optional member may be absent, but one that is present with the wrong type is an error at
  // its own path and does not read as nothing.
  EXPECT_EQ((failure<D, Shape>(R"({"tag":"Rect","w":1,"h":"x","label":"x"})")).substr(0, 14), "Error in $.h: ");
  // Objects much larger than the record take the lookup per field.
  std::string big = R"({"tag":"Rect","w":1,"label":"x")";
  // Adds 30 members to the three already there, 33 against the three fields of Rect.
  for (int i = 0; i < 30; ++i) big += ",\"m" + std::to_string(i) + "\":" + std::to_string(i);
  EXPECT_EQ((failure<D, Shape>(big + "}")), "ok");
  // The 39 characters compared end after "m1" and its comma, so the order of the names after those
  // is not checked.
  EXPECT_EQ((failure<Reject, Shape>(big + "}")).substr(0, 39), e + R"(Unknown fields: ["m0","m1",)");
  // The missing h is fine here too, and neither it nor the tag counts as an unknown field.
  EXPECT_EQ((failure<Reject, Shape>(R"({"tag":"Rect","w":1,"label":"x"})")), "ok");
  // Untagged: the last constructor's failure.
  using U = D::withSumEncoding<mc::UntaggedValue>;
  EXPECT_EQ((failure<U, NumFirst>(R"("Other")")),
            e + "When parsing the constructor None of type Example.NumFirst expected String but got String.");
  // Num is tried last in this type, so its failure is the one reported, and its first 12
  // characters show that it stays at the root.
  EXPECT_EQ((failure<U, NoneFirst>(R"("Other")")).substr(0, 12), e);
  // The type's own name, NoneFirst, contains "None" as well, so this also shows that the message
  // names neither the first constructor nor the type.
  EXPECT_EQ((failure<U, NoneFirst>(R"("Other")")).find("None"), std::string::npos);
}

TEST(Mintcast, DroppedMessagesAreNotMade) {
  using namespace Example;
  using U = mc::DefaultOptions::withSumEncoding<mc::UntaggedValue>;
  // Under this context a failure is still a failure, but its message stays empty, so only the fact
  // that decoding failed may be relied on.
  const ParseContext dropped(nullptr, false, 0, false);
  const auto r = mc::GenDecoder<U, NumFirst, mc::PlainFieldDecoder>::decode(J(R"("Other")"), dropped,
                                                                          mc::PlainFieldDecoder{});
  ASSERT_TRUE(r.isFailure());
  EXPECT_EQ(r.message(), "");
  // An optional result has no room for a message, so a missing key shows only as an empty
  // optional.
  EXPECT_FALSE(decode<Person>(std::string_view(R"({"age":1})")).has_value());
  EXPECT_EQ(decode<Person>(std::string_view(R"({"age":1,"name":"a"})"))->name, "a");
}

// ---- lifted forms and the functions alone ---------------------------------------------------------

TEST(Mintcast, LiftedRoundTrips) {
  using namespace Example;
  // Only x and xs depend on the parameter. The members maybe and n are long long in every Box, so
  // they take their own codec and not the functions passed in.
  const Box<long long> box{1, {2, 3}, 9, 4};
  const Value v = liftToJSON<platform::TemplateTag<Box>>(ToJSONFn<long long>{}, ToJSONListFn<long long>{}, box);
  EXPECT_EQ(v, J(R"({"x":1,"xs":[2,3],"maybe":9,"n":4})"));
  platform::Sink s;
  liftToEncoding<platform::TemplateTag<Box>>(s, ToEncodingFn<long long>{}, ToEncodingListFn<long long>{}, box);
  EXPECT_EQ(s.finishStrict().toString(), R"({"x":1,"xs":[2,3],"maybe":9,"n":4})");
  // The lifted parse returns a parser, and nothing is known about success until it is run with a
  // context.
  const auto back = liftParseJSON<platform::TemplateTag<Box>, long long>(decoder<long long>(), listDecoder<long long>(), v)
                        .run(ParseContext());
  ASSERT_TRUE(back.isSuccess()) << back.message();
  EXPECT_TRUE(back.value() == box);

  // The first pair of functions serves a. The second pair serves the rest: its list function
  // writes bs, and its element function writes the second half of p.
  const Two<std::string, bool> two{"a", {true}, {5, false}};
  const Value w = liftToJSON2<mc::Tag2<Two>>(ToJSONFn<std::string>{}, ToJSONListFn<std::string>{}, ToJSONFn<bool>{},
                                             ToJSONListFn<bool>{}, two);
  EXPECT_EQ(w, J(R"({"a":"a","bs":[true],"p":[5,false]})"));
  const auto back2 = liftParseJSON2<mc::Tag2<Two>, std::string, bool>(decoder<std::string>(), listDecoder<std::string>(),
                                                                     decoder<bool>(), listDecoder<bool>(), w)
                         .run(ParseContext());
  ASSERT_TRUE(back2.isSuccess()) << back2.message();
  EXPECT_TRUE(back2.value() == two);
  // A parameter's element function is the one given, not the type's own.
  const auto shout = [](const std::string& x) { return Value(String(platform::Text(x + "!"))); };
  // Only a turns into "a!", because it is the one place where the first parameter stands as a
  // single element. These functions are built from options at the call and do not go through the
  // derived instance.
  const Value loud = mc::mkLiftToJSON2<mc::DefaultOptions, Two>()(shout, ToJSONListFn<std::string>{},
                                                                   ToJSONFn<bool>{}, ToJSONListFn<bool>{}, two);
  EXPECT_EQ(loud, J(R"({"a":"a!","bs":[true],"p":[5,false]})"));
}

TEST(Mintcast, LiftedWithTheFirstParameterBound) {
  using namespace Example;
  // Keyed where an instance's tag leads: a Two<std::string, bool> finds it.
  using F = platform::TemplateTag<Two, std::string>;
  static_assert(std::is_same_v<decltype(mc::tag1Of<TwoOfText>()), F>);
  static_assert(std::is_same_v<platform::Tag<Two<std::string, bool>>, F>);
  // Both arguments of Two vary together here, so no tag with a fixed first argument can describe
  // it, and callers must name TemplateTag<TwoSame> themselves.
  static_assert(std::is_same_v<decltype(mc::tag1Of<TwoSame>()), platform::TemplateTag<TwoSame>>);
  static_assert(std::is_same_v<decltype(mc::tag1Of<Box>()), platform::TemplateTag<Box>>);
  const Two<std::string, bool> two{"a", {true, false}, {5, false}};
  const char* tagged = R"({"tag":"Two","a":"a","bs":[true,false],"p":[5,false]})";
  // No functions are passed, so the ones belonging to bool are used, and the tag in the text shows
  // that the TaggedOne derivation was found.
  EXPECT_EQ(toJSON1(two), J(tagged));
  platform::Sink s;
  toEncoding1(s, two);
  EXPECT_EQ(s.finishStrict().toString(), tagged);
  // The bound field takes its own encoder, the lifted ones the function given.
  const auto word = [](bool b) { return Value(String(platform::Text(b ? "yes" : "no"))); };
  // The element function reaches only the second half of p, which becomes "no". The list bs goes
  // through the separate list function and keeps its plain booleans.
  EXPECT_EQ(liftToJSON<F>(word, ToJSONListFn<bool>{}, two),
            J(R"({"tag":"Two","a":"a","bs":[true,false],"p":[5,"no"]})"));
  const auto back = liftParseJSON<F, bool>(decoder<bool>(), listDecoder<bool>(), J(tagged)).run(ParseContext());
  ASSERT_TRUE(back.isSuccess()) << back.message();
  EXPECT_TRUE(back.value() == two);
  // The bound field a is text, so the number 1 fails in its own decoder, and the path must still
  // lead to $.a.
  const auto bad = liftParseJSON<F, bool>(decoder<bool>(), listDecoder<bool>(), J(R"({"tag":"Two","a":1,"bs":[],"p":[5,false]})"))
                       .run(ParseContext());
  ASSERT_TRUE(bad.isFailure());
  EXPECT_EQ(formatError(bad.path(), bad.message()).substr(0, 14), "Error in $.a: ");
  // With the same parameter in both places the function is applied twice: a gives "yes" and the
  // second half of p gives "no".
  EXPECT_EQ(liftToJSON<platform::TemplateTag<TwoSame>>(word, ToJSONListFn<bool>{}, Two<bool, bool>{true, {}, {1, false}}),
            J(R"({"tag":"Two","a":"yes","bs":[],"p":[1,"no"]})"));
}

// Holds while the primary ToJSON template is the one chosen, which is recognised by a member type
// that a derived specialisation does not have.
template <class T>
concept Underived = requires { typename ToJSON<T>::Unspecialised; };

TEST(Mintcast, EveryInstanceOfATemplate) {
  using namespace Example;
  // The instance is derived exactly when its parameters have the interface
  // (otherwise the primary template stands).
  static_assert(!Underived<Two<long long, bool>>);
  // One parameter without a codec is enough to keep the instance underived, in the first place or
  // the second.
  static_assert(Underived<Two<NoJson, bool>>);
  static_assert(Underived<Two<long long, NoJson>>);
  const Two<long long, bool> x{1, {true}, {2, false}};
  EXPECT_EQ(bytes(x), R"({"a":1,"bs":[true],"p":[2,false]})");
  const auto back = ifromJSON<Two<long long, bool>>(toJSON(x));
  ASSERT_TRUE(back.isSuccess()) << back.message();
  EXPECT_TRUE(back.value() == x);
}

TEST(Mintcast, FunctionsAloneAreTheDerivedOnes) {
  using namespace Example;
  const AB x{3, "q"};
  EXPECT_EQ((mc::mkToJSON<mc::DefaultOptions, AB>()(x)), toJSON(x));
  platform::Sink s;
  mc::mkToEncoding<mc::DefaultOptions, AB>()(s, x);
  EXPECT_EQ(s.finishStrict().toString(), bytes(x));
  // The member b is missing, so both parsers fail, and comparing the outcomes compares their paths
  // and messages.
  const Value v = J(R"({"a":3})");
  EXPECT_EQ(outcome((mc::mkParseJSON<mc::DefaultOptions, AB>()(v).run(ParseContext()))), outcome(ifromJSON<AB>(v)));
  // The text has no "maybe", which must read as nothing, and xs is an empty list.
  const auto ok = mc::mkLiftParseJSON<mc::DefaultOptions, Box>()(decoder<long long>(), listDecoder<long long>(),
                                                                J(R"({"x":1,"xs":[],"n":0})"))
                      .run(ParseContext());
  ASSERT_TRUE(ok.isSuccess()) << ok.message();
  EXPECT_EQ(ok.value().maybe, std::nullopt);
}

// ---- vocabulary, texts and run-time helpers ------------------------------------------------------

TEST(Mintcast, Vocabulary) {
  using mc::Arity;
  using suite_test::errorOf;
  // The valid tags are 0 to 2. The values just past each end, 3 and -1, raise instead of giving an
  // Arity out of range.
  EXPECT_EQ(errorOf<CallError>([] { mc::toEnumArity(3); }),
            "toEnum{Arity}: tag (3) is outside of enumeration's range (0,2)");
  EXPECT_EQ(errorOf<CallError>([] { mc::toEnumArity(-1); }),
            "toEnum{Arity}: tag (-1) is outside of enumeration's range (0,2)");
  EXPECT_EQ(errorOf<CallError>([] { mc::pred(Arity::Arity0); }),
            "pred{Arity}: tried to take `pred' of first tag in enumeration");
  EXPECT_EQ(errorOf<CallError>([] { mc::succ(Arity::Arity2); }),
            "succ{Arity}: tried to take `succ' of last tag in enumeration");
  EXPECT_EQ(mc::enumFrom(Arity::Arity1), (std::vector<Arity>{Arity::Arity1, Arity::Arity2}));
  // The step is the difference of the first two, here -1, and the list runs on to the last
  // enumerator in that direction: 2, 1, 0.
  EXPECT_EQ(mc::enumFromThen(Arity::Arity2, Arity::Arity1),
            (std::vector<Arity>{Arity::Arity2, Arity::Arity1, Arity::Arity0}));
  // With a step of 2 the limit itself is reached and included.
  EXPECT_EQ(mc::enumFromThenTo(Arity::Arity0, Arity::Arity2, Arity::Arity2), (std::vector<Arity>{Arity::Arity0, Arity::Arity2}));
  // The arity becomes a suffix of the name, except that arity 0 adds none, as the next check
  // shows.
  static_assert(mc::operationNameOf(mc::JSONFun::ToEncoding, Arity::Arity2) ==
                mc::GlobalName{"Data.Orvane.Types.ToJSON", "liftToEncoding2"});
  static_assert(mc::listOperationNameOf(mc::JSONFun::ParseJSON, Arity::Arity0) ==
                mc::GlobalName{"Data.Orvane.Types.FromJSON", "parseJSONList"});
  static_assert(mc::interfaceNameOf(mc::fromJSON1Class).base == "FromJSON1");
  EXPECT_EQ(mc::kindVariableOf(mc::StarKindStatus{mc::StarKindStatus::Kind::KindStar, ""}), std::nullopt);
  EXPECT_EQ(mc::valueConName(J("true")), "Boolean");
  EXPECT_EQ(mc::valueConName(J("{}")), "Object");
  EXPECT_EQ(mc::valueConName(J("[]")), "Array");
  EXPECT_EQ(mc::misplacedTypeVariableError(Arity::Arity1, "Wrap"),
            "Constructor \u2018Wrap\u2018 must only use its last 1 type variable(s) within the last 1 argument(s) of a data type");
  EXPECT_EQ(mc::kindDiagnostic(mc::toJSON1Class, "Unit"),
            "Cannot derive well-kinded instance of form \u2018ToJSON1 (Unit ...)\u2018\n\tClass ToJSON1 expects an argument of kind * -> *");
  EXPECT_EQ(mc::kindDiagnostic(mc::fromJSON2Class, "Box"),
            "Cannot derive well-kinded instance of form \u2018FromJSON2 (Box ...)\u2018\n\tClass FromJSON2 expects an argument of kind * -> * -> *");
  // The texts are constant expressions too.
  static_assert([] {
    // Filling the buffer inside a lambda evaluated at compile time proves that the text builder
    // needs nothing from run time.
    mc::NameBuffer b;
    mc::misplacedTypeVariableText(b, Arity::Arity2, "W");
    return b.view().ends_with("last 2 argument(s) of a data type");
  }());
}

TEST(Mintcast, FailureHelpers) {
  const std::vector<std::string> tags{"circle", "square"};
  auto run = [](const Parser<int>& p) { return outcome(p.run(ParseContext())); };
  EXPECT_EQ(run(mc::noObjectFail<int>("Example.Shape", "Array")),
            "Error in $: When parsing Example.Shape expected Object but got Array.");
  EXPECT_EQ(run(mc::not2ElemArray<int>("Example.Pair", 3)),
            "Error in $: When parsing Example.Pair expected an Array of 2 elements but got 3 elements");
  // The count is printed as it is given; the helper does not reject a negative one.
  EXPECT_EQ(run(mc::not2ElemArray<int>("Example.Pair", -1)),
            "Error in $: When parsing Example.Pair expected an Array of 2 elements but got -1 elements");
  EXPECT_EQ(run(mc::conNotFoundFailTaggedObject<int>("Example.Shape", tags, "box")),
            "Error in $: When parsing Example.Shape expected an Object with a tag field where the value is one of "
            "[circle, square], but got box.");
  // With no tags the brackets are still printed, empty.
  EXPECT_EQ(run(mc::conNotFoundFailTaggedObject<int>("T", {}, "box")),
            "Error in $: When parsing T expected an Object with a tag field where the value is one of [], but got box.");
  // Percent signs in the names must come out as they are, so the names may not be used as a format
  // string.
  EXPECT_EQ(run(mc::parseTypeMismatch_<int>("C%s", "T%i", "E", "A")),
            "Error in $: When parsing the constructor C%s of type T%i expected E but got A.");
  EXPECT_EQ(run(mc::noArrayFail<int>("T", "Null")), "Error in $: When parsing T expected Array but got Null.");
  EXPECT_EQ(run(mc::wrongPairCountFail<int>("T", "2")),
            "Error in $: When parsing T expected an Object with a single tag/contents pair but got 2 pairs.");
  // At the current path, unchanged.
  const Parser<int> deep = label(label(mc::noStringFail<int>("T", "Number"), JSONPathElement::Index(2)),
                                 JSONPathElement::Key(Key("a")));
  EXPECT_EQ(run(deep), "Error in $.a[2]: When parsing T expected String but got Number.");
  // lookupField: required, optional.
  const Value o = J(R"({"age":1,"n":null})");
  // The map belongs to the Value o, which therefore has to stay alive as long as m is used.
  const ValueMap& m = *o.asObject();
  EXPECT_EQ(outcome(mc::lookupField<std::string>(decoder<std::string>(), "Example.Person", "Person", m, Key("name"))
                        .run(ParseContext())),
            "Error in $: When parsing the record Person of type Example.Person the key name was not present.");
  EXPECT_EQ(outcome(mc::lookupField<std::string>(decoder<std::string>(), "T", "C", m, Key("age")).run(ParseContext()))
                .substr(0, 16),
            "Error in $.age: ");
  // Turns null into an empty optional and hands other values to the long long parser.
  const Decoder<std::optional<long long>> opt = [](const Value& v) {
    return v.isNull() ? Parser<std::optional<long long>>::pure(std::nullopt)
                      : fmap([](long long x) { return std::optional<long long>(x); }, parseJSON<long long>(v));
  };
  // The key is missing, yet this succeeds with nothing because the field's type is optional. The
  // same lookup for a std::string above is a failure.
  const auto absent = mc::lookupField<std::optional<long long>>(opt, "T", "C", m, Key("zz")).run(ParseContext());
  ASSERT_TRUE(absent.isSuccess());
  EXPECT_EQ(absent.value(), std::nullopt);
  EXPECT_EQ(mc::lookupField<std::optional<long long>>(opt, "T", "C", m, Key("age")).run(ParseContext()).value(), 1);
}

}  // namespace

namespace {
// n values of Kids, each the only kid of the one around it.
Example::Kids nestedKids(int n) {
  Example::Kids k;
  // Starts at 1 because the innermost value already counts as one, so an n of 1 or less gives a
  // single value without kids.
  for (int i = 1; i < n; ++i) {
    Example::Kids up;
    // Each step moves the chain built so far into a new outer value, so building is a loop without
    // recursion and copies no level.
    up.kids.push_back(std::move(k));
    k = std::move(up);
  }
  return k;
}
}  // namespace

TEST(Mintcast, DeepValuesRaiseInsteadOfExhaustingTheStack) {
  // Only the library's own exception becomes text; another kind would leave the lambda and fail
  // the test.
  const auto message = [](auto&& f) -> std::string {
    try {
      f();
    } catch (const OrvaneException& e) {
      return e.message();
    }
    return "no exception";
  };
  const std::string refused = "nesting deeper than 1000 levels while encoding";
  // Destroying this value also recurses, one vector within another, so its depth has to stay
  // within what the stack can bear.
  const Example::Kids deep = nestedKids(5000);
  EXPECT_EQ(message([&] { (void)toJSON(deep); }), refused);
  EXPECT_EQ(message([&] { (void)bytes(deep); }), refused);
  // On the byte road 1002 nested values are refused, while the last check of this test encodes
  // 1000. The count of 1001 is not tested.
  EXPECT_EQ(message([&] { (void)bytes(nestedKids(1002)); }), refused);
  // What decodes encodes again: 500 values are 1000 levels of JSON.
  const Example::Kids fits = nestedKids(500);
  const std::string b = bytes(fits);
  EXPECT_EQ(toJSON(fits), J(b));
  const IResult<Example::Kids> back = ifromJSON<Example::Kids>(J(b));
  ASSERT_TRUE(back.isSuccess()) << back.message();
  EXPECT_TRUE(back.value() == fits);
  EXPECT_EQ(bytes(back.value()), b);
  // Every value adds the 11 characters of {"kids":[]} around the next one, so the text must be
  // 11000 characters long, with nothing cut off at the depth limit.
  EXPECT_EQ(bytes(nestedKids(1000)).size(), 1000 * std::string("{\"kids\":[]}").size());
}
