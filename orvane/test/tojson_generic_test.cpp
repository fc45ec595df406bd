/*
 * Checks the encoders derived from PLATFORM_ descriptions of records, sums and enums, on two
 * roads: bytes written straight into a Sink, and a Value built first and written afterwards. The
 * gen types and the helpers that compare both roads serve the tests of options, keys and
 * one-parameter types. The plan types serve the later tests, which encode the same value
 * repeatedly, at many chunk sizes, because the first encoding makes a plan that later ones run.
 * Those tests also pin down the nesting limit and how it recovers after a refusal.
 */
#include <Data/Orvane/Types/ToJSON.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace orvane;
using platform::Sink;

namespace gen {
// A to E are the shapes a constructor can take in S: records of two fields and of one, and
// positional types of two, one and no fields.
struct A {
  int x;
  int y;
};
PLATFORM_RECORD(A, "Gen", x, y)
struct B {
  int f;
};
PLATFORM_POSITIONAL(B, "Gen", f)
struct C {
  int a;
  int b;
};
PLATFORM_POSITIONAL(C, "Gen", a, b)
struct D {};
PLATFORM_POSITIONAL(D, "Gen")
struct E {
  int z;
};
PLATFORM_RECORD(E, "Gen", z)
struct S : std::variant<A, B, C, D, E> {
  using variant::variant;
};
PLATFORM_SUM(S, "Gen")

enum class Colour { Red, Green };
PLATFORM_ENUM(Colour, "Gen", Red, Green)

struct Opt {
  std::optional<int> a;
  std::optional<int> b;
};
PLATFORM_RECORD(Opt, "Gen", a, b)
struct Three {
  int p;
  std::string q;
  bool r;
};
PLATFORM_POSITIONAL(Three, "Gen", p, q, r)
struct WithTag {
  // Has the same name as the default tag key, so inside T1 the field and the tag compete for one
  // key.
  int tag;
  int v;
};
PLATFORM_RECORD(WithTag, "Gen", tag, v)
struct T1 : std::variant<WithTag, D> {
  using variant::variant;
};
PLATFORM_SUM(T1, "Gen")
struct Rec {
  // Declared in reverse alphabetical order, which makes declaration order and key order tell apart
  // in the output.
  int b;
  int a;
};
PLATFORM_RECORD(Rec, "Gen", b, a)
template <class A>
struct Box {
  A x;
  std::vector<A> ys;
  // In Box<int> this has the same C++ type as k, yet it counts as a use of the parameter and k
  // does not; the tests of omitted fields rely on that difference.
  std::optional<A> m;
  std::optional<int> k;
  int n;
  PLATFORM_RECORD_IN(Box, "Gen", x, ys, m, k, n)
};
template <class A>
struct Boxed : std::variant<D, Box<A>> {
  using std::variant<D, Box<A>>::variant;
  PLATFORM_SUM_IN(Boxed, "Gen")
};
template <class A>
struct Only {
  std::vector<A> xs;
  PLATFORM_RECORD_IN(Only, "Gen", xs)
};
}  // namespace gen

namespace {

// Encodes x at chunk sizes 1 to 32, requires the same text from each, then compares the Value road
// with that text parsed back. Every expectation made through this helper therefore covers both
// roads, and it suits just those values on which the roads agree in structure.
template <class T>
std::string bytesWith(const Options& o, const T& x) {
  std::string first;
  for (std::size_t n = 1; n <= 32; ++n) {
    Sink s(n);
    genericToEncoding(o, s, x);
    std::string out = s.finishStrict().toString();
    if (n == 1)
      first = out;
    else
      EXPECT_EQ(out, first) << "chunk size " << n;
  }
  // The value road has the same structure.
  EXPECT_EQ(genericToJSON(o, x), internal::valueOfBytes(platform::Bytes::copy(first))) << first;
  return first;
}
std::string written(const Value& v) {
  Sink s;
  builder::encodeToBuilder(s, v);
  return s.finishStrict().toString();
}
Options with(SumEncoding e) {
  Options o = defaultOptions();
  o.sumEncoding = std::move(e);
  return o;
}

}  // namespace

TEST(GenericToJSON, SumEncodingsTable) {
  using namespace gen;
  const std::vector<S> xs = {A{1, 2}, B{5}, C{1, 2}, D{}, E{3}};
  // Row i belongs to xs[i] and column j to encs[j]. A record's fields sit beside the tag, whereas
  // positional fields go under "contents", bare when there is one and as an array when there are
  // two. D has no contents at all, and untagged it is written as its name.
  const std::vector<std::vector<std::string>> expect = {
      {R"({"tag":"A","x":1,"y":2})", R"({"A":{"x":1,"y":2}})", R"(["A",{"x":1,"y":2}])", R"({"x":1,"y":2})"},
      {R"({"tag":"B","contents":5})", R"({"B":5})", R"(["B",5])", "5"},
      {R"({"tag":"C","contents":[1,2]})", R"({"C":[1,2]})", R"(["C",[1,2]])", "[1,2]"},
      {R"({"tag":"D"})", R"({"D":[]})", R"(["D",[]])", R"("D")"},
      {R"({"tag":"E","z":3})", R"({"E":{"z":3}})", R"(["E",{"z":3}])", R"({"z":3})"}};
  const std::vector<SumEncoding> encs = {defaultTaggedObject(), SumEncoding::ObjectWithSingleField(),
                                         SumEncoding::TwoElemArray(), SumEncoding::UntaggedValue()};
  for (std::size_t i = 0; i < xs.size(); ++i)
    for (std::size_t j = 0; j < encs.size(); ++j) EXPECT_EQ(bytesWith(with(encs[j]), xs[i]), expect[i][j]);
  // Unwrapping drops the label z except in the tagged object, where the field still needs a key
  // next to the tag.
  const std::vector<std::string> unwrapped = {R"({"tag":"E","z":3})", R"({"E":3})", R"(["E",3])", "3"};
  for (std::size_t j = 0; j < encs.size(); ++j) {
    Options o = with(encs[j]);
    o.unwrapUnaryRecords = true;
    EXPECT_EQ(bytesWith(o, S(E{3})), unwrapped[j]);
  }
  Options tagged = defaultOptions();
  tagged.constructorTagModifier = [](const std::string& s) { return "k" + s; };
  EXPECT_EQ(bytesWith(tagged, S(B{5})), R"({"tag":"kB","contents":5})");
  // Renames the two keys of the object; the modifier still applies to the constructor's name, so
  // "B" stays "kB".
  tagged.sumEncoding = SumEncoding::TaggedObject("t", "c");
  EXPECT_EQ(bytesWith(tagged, S(B{5})), R"({"t":"kB","c":5})");
}

TEST(GenericToJSON, AllNullaryAndSingleConstructors) {
  using namespace gen;
  EXPECT_EQ(bytesWith(defaultOptions(), Colour::Green), R"("Green")");
  Options o = defaultOptions();
  // Without the string form an enum follows the sum encoding like any other sum; untagged, the
  // name is again all that is written.
  o.allNullaryToStringTag = false;
  EXPECT_EQ(bytesWith(o, Colour::Red), R"({"tag":"Red"})");
  o.sumEncoding = SumEncoding::UntaggedValue();
  EXPECT_EQ(bytesWith(o, Colour::Red), R"("Red")");

  EXPECT_EQ(bytesWith(defaultOptions(), A{1, 2}), R"({"x":1,"y":2})");
  EXPECT_EQ(bytesWith(defaultOptions(), B{5}), "5");
  EXPECT_EQ(bytesWith(defaultOptions(), C{1, 2}), "[1,2]");
  EXPECT_EQ(bytesWith(defaultOptions(), D{}), "[]");
  EXPECT_EQ(bytesWith(defaultOptions(), Three{1, "q", true}), R"([1,"q",true])");
  Options t = defaultOptions();
  // A type with one constructor is now treated as a sum. D has no fields, so it first takes the
  // string form, and becomes a tagged object once allNullaryToStringTag is off.
  t.tagSingleConstructors = true;
  EXPECT_EQ(bytesWith(t, A{1, 2}), R"({"tag":"A","x":1,"y":2})");
  EXPECT_EQ(bytesWith(t, D{}), R"("D")");
  t.allNullaryToStringTag = false;
  EXPECT_EQ(bytesWith(t, D{}), R"({"tag":"D"})");
  Options u = defaultOptions();
  u.unwrapUnaryRecords = true;
  // E's field is not optional, so nothing is omitted and the unwrapped number remains.
  u.omitNothingFields = true;
  EXPECT_EQ(bytesWith(u, E{3}), "3");
}

TEST(GenericToJSON, OmittedFieldsAndModifiers) {
  using namespace gen;
  Options o = defaultOptions();
  o.omitNothingFields = true;
  EXPECT_EQ(bytesWith(o, Opt{}), "{}");
  EXPECT_EQ(bytesWith(o, Opt{std::nullopt, 2}), R"({"b":2})");
  EXPECT_EQ(bytesWith(defaultOptions(), Opt{}), R"({"a":null,"b":null})");
  Options f = defaultOptions();
  // The added quote must come out escaped, which shows that modified labels pass through string
  // escaping.
  f.fieldLabelModifier = [](const std::string& s) { return s + "\""; };
  EXPECT_EQ(bytesWith(f, A{1, 2}), R"({"x\"":1,"y\"":2})");
}

TEST(GenericToJSON, MemberOrderOnTheTwoRoads) {
  using namespace gen;
  // Declaration order on the byte road, key order through a value.
  Sink s;
  toEncoding(s, Rec{1, 2});
  EXPECT_EQ(s.finishStrict().toString(), R"({"b":1,"a":2})");
  EXPECT_EQ(written(toJSON(Rec{1, 2})), R"({"a":2,"b":1})");
  EXPECT_EQ(toEncoding(Generically<Rec>{{1, 2}}).toBytes().toString(), R"({"b":1,"a":2})");
  Sink l;
  toEncodingList<Rec>(l, std::vector<Rec>{{1, 2}, {3, 4}});
  EXPECT_EQ(l.finishStrict().toString(), R"([{"b":1,"a":2},{"b":3,"a":4}])");
  // A field named like the tag: bytes keep both, the value keeps the field.
  EXPECT_EQ(genericToEncoding(defaultOptions(), T1(WithTag{7, 8})).toBytes().toString(),
            R"({"tag":"WithTag","tag":7,"v":8})");
  EXPECT_EQ(genericToJSON(defaultOptions(), T1(WithTag{7, 8})), object({{"tag", Number(7)}, {"v", Number(8)}}));
}

TEST(GenericToJSON, CollidingFieldKeysAreRefused) {
  using namespace gen;
  Options o = defaultOptions();
  // Maps x and y to the same key, which both roads refuse with CallError; E has a single field and
  // so nothing to collide with.
  o.fieldLabelModifier = [](const std::string&) { return std::string("same"); };
  EXPECT_THROW(genericToEncoding(o, A{1, 2}).toBytes(), CallError);
  EXPECT_THROW(genericToJSON(o, A{1, 2}), CallError);
  EXPECT_NO_THROW(genericToJSON(o, E{1}));
}

TEST(GenericToJSON, ConstructorNamesAsKeys) {
  using namespace gen;
  JSONKeyOptions k{[](const std::string& s) { return "c" + s; }};
  auto kf = genericToJSONKey<Colour>(k);
  EXPECT_TRUE(kf.isText());
  EXPECT_EQ(std::string(kf.toKey(Colour::Green).toText().view()), "cGreen");
  Sink s;
  kf.write(s, Colour::Red);
  EXPECT_EQ(s.finishStrict().toString(), R"("cRed")");
}

TEST(GenericToJSON, DescribedFieldsOfEveryKind) {
  using namespace gen;
  const std::vector<S> xs = {A{1, 2}, D{}};
  Sink s;
  toEncoding(s, xs);
  EXPECT_EQ(s.finishStrict().toString(), R"([{"tag":"A","x":1,"y":2},{"tag":"D"}])");
  // Through a Value the keys are sorted, so "contents" comes before "tag", the reverse of the byte
  // road.
  EXPECT_EQ(written(toJSON(std::optional<S>(B{5}))), R"({"contents":5,"tag":"B"})");
}

TEST(GenericToJSON, OneParameterTypesThroughTheGivenEncoders) {
  using namespace gen;
  using F = platform::Tag<Box<int>>;
  const Box<int> b{1, {2, 3}, std::nullopt, std::nullopt, 4};
  // The element encoder writes every use of the parameter; other fields
  // keep their own encoders.
  auto twice = [](const int& v) { return Number(2 * v); };
  // Lists of the parameter go through a list encoder of their own, so it has to double the
  // elements too: ys {2, 3} becomes [4,6]. The field n is also an int but is not declared with the
  // parameter, so it stays 4.
  auto twiceList = [&](const auto& vs) { return listValue(twice, vs); };
  EXPECT_EQ(written(liftToJSON<F>(twice, twiceList, b)), R"({"k":null,"m":null,"n":4,"x":2,"ys":[4,6]})");
  auto twiceE = [](Sink& s, const int& v) { builder::int64Dec(s, 2 * v); };
  auto twiceListE = [&](Sink& s, const auto& vs) { listEncoding(s, twiceE, vs); };
  Sink s;
  liftToEncoding<F>(s, twiceE, twiceListE, b);
  EXPECT_EQ(s.finishStrict().toString(), R"({"x":2,"ys":[4,6],"m":null,"k":null,"n":4})");
  // An optional of the parameter is an application, never left out.
  Options o = defaultOptions();
  o.omitNothingFields = true;
  Sink t;
  // Both m and k are empty here: k disappears, while m is still written as null.
  genericLiftToEncoding<F>(o, t, twiceE, twiceListE, b);
  EXPECT_EQ(t.finishStrict().toString(), R"({"x":2,"ys":[4,6],"m":null,"n":4})");
  // toJSON1 hands over the element type's own encoders; the plain encoder
  // of an instantiation gives the same.
  EXPECT_EQ(toJSON1(b), toJSON(b));
  Sink u;
  toEncoding1(u, b);
  EXPECT_EQ(u.finishStrict().toString(), R"({"x":1,"ys":[2,3],"m":null,"k":null,"n":4})");
}

// A sum whose record constructor uses the parameter, and a record of one
// field, under each sum encoding and the options that change a record's
// form: the given encoders write each use, on both roads alike.
TEST(GenericToJSON, OneParameterSumsUnderEveryEncoding) {
  using namespace gen;
  auto twice = [](const int& v) { return Number(2 * v); };
  auto twiceList = [&](const auto& vs) { return listValue(twice, vs); };
  auto twiceE = [](Sink& s, const int& v) { builder::int64Dec(s, 2 * v); };
  auto twiceListE = [&](Sink& s, const auto& vs) { listEncoding(s, twiceE, vs); };
  // Runs the byte road and the Value road with matching encoders, requires the same structure from
  // both, and returns the bytes. F is taken from the argument's type with const and reference
  // removed, so one lambda serves Boxed<int> and Only<int>.
  const auto both = [&](const Options& o, const auto& x) {
    using F = platform::Tag<std::remove_cvref_t<decltype(x)>>;
    Sink s;
    genericLiftToEncoding<F>(o, s, twiceE, twiceListE, x);
    std::string bytes = s.finishStrict().toString();
    EXPECT_EQ(genericLiftToJSON<F>(o, twice, twiceList, x), internal::valueOfBytes(platform::Bytes::copy(bytes)))
        << bytes;
    return bytes;
  };
  // The optional m holds 3 and is doubled to 6; k is empty, so it shows as null or vanishes
  // depending on the omit argument.
  const Boxed<int> b = Box<int>{1, {2}, 3, std::nullopt, 4};
  const auto opts = [](SumEncoding e, bool omit, bool tagSingle) {
    Options o = defaultOptions();
    o.sumEncoding = std::move(e);
    o.omitNothingFields = omit;
    o.tagSingleConstructors = tagSingle;
    return o;
  };
  EXPECT_EQ(both(opts(defaultTaggedObject(), true, false), b), R"({"tag":"Box","x":2,"ys":[4],"m":6,"n":4})");
  EXPECT_EQ(both(opts(SumEncoding::ObjectWithSingleField(), false, false), b),
            R"({"Box":{"x":2,"ys":[4],"m":6,"k":null,"n":4}})");
  EXPECT_EQ(both(opts(SumEncoding::TwoElemArray(), true, false), b), R"(["Box",{"x":2,"ys":[4],"m":6,"n":4}])");
  EXPECT_EQ(both(opts(SumEncoding::UntaggedValue(), true, false), b), R"({"x":2,"ys":[4],"m":6,"n":4})");
  EXPECT_EQ(both(defaultOptions(), Boxed<int>(D{})), R"({"tag":"D"})");
  const Only<int> one{{1, 2}};
  EXPECT_EQ(both(defaultOptions(), one), R"({"xs":[2,4]})");
  EXPECT_EQ(both(opts(defaultTaggedObject(), false, true), one), R"({"tag":"Only","xs":[2,4]})");
  Options unwrap = defaultOptions();
  // The record's one field is the list itself, so the label goes and the doubled list stands
  // alone.
  unwrap.unwrapUnaryRecords = true;
  EXPECT_EQ(both(unwrap, one), "[2,4]");
}

// Records written by their member plans: each kind of member, keys about
// the 16- and 32-byte copies, records and lists nested, and types with an
// encoder of their own inside them.
namespace plan {
struct Inner {
  long long n;
  std::vector<long long> ns;
};
PLATFORM_RECORD(Inner, "Plan", n, ns)
struct Every {
  bool b;
  int i;
  long long ll;
  std::optional<long long> some, none;
  double d, nan, inf;
  std::string s;
  std::optional<std::string> os, noString;
  Inner inner;
  std::vector<Inner> inners;
  std::vector<double> ds;
  std::vector<bool> bs;
  std::vector<std::string> ss;
  std::vector<long long> empty;
  // The last three keys have 17, 30 and 35 characters, before the quotes and the colon are added.
  int key_of_fourteen_b;
  int key_of_thirty_one_bytes_long_x;
  int a_key_of_more_than_thirty_two_bytes;
};
PLATFORM_RECORD(Every, "Plan", b, i, ll, some, none, d, nan, inf, s, os, noString, inner, inners, ds, bs, ss, empty,
                key_of_fourteen_b, key_of_thirty_one_bytes_long_x, a_key_of_more_than_thirty_two_bytes)
// Described, with encoders of their own.
struct Own {
  int v;
};
PLATFORM_RECORD(Own, "Plan", v)
struct Listed {
  // The element type keeps its generic form; it is std::vector<Listed> that gets its own encoder
  // below.
  int v;
};
PLATFORM_RECORD(Listed, "Plan", v)
struct Holder {
  Own own;
  std::vector<Own> owns;
  std::vector<Listed> listed;
};
PLATFORM_RECORD(Holder, "Plan", own, owns, listed)
struct Tree {
  std::vector<Tree> kids;
};
PLATFORM_RECORD(Tree, "Plan", kids)
// Nesting that goes through an encoder of the user's own at every other
// level (Link's, below).
struct Link;
struct Ring {
  std::vector<Link> links;
};
struct Link {
  std::vector<Ring> rings;
};
// Comes after Link's definition, because a std::vector member may name an incomplete type but the
// type must be complete before the vector is used.
PLATFORM_RECORD(Ring, "Plan", links)
// Members whose size is known only as they are written: a list of
// integers longer than one reservation's batch, texts longer than what a
// plan writes at its pointer (one of them not UTF-8), text-keyed maps of
// integers, texts and records, optional texts in a list, and lists of
// integers, optional integers and texts (a long one, one not UTF-8).
struct Sized {
  std::vector<long long> many;
  std::string longText;
  std::string longBad;
  std::map<std::string, long long> counts;
  std::map<std::string, std::string> names;
  std::map<std::string, Inner> inners;
  std::vector<std::optional<std::string>> maybe;
  std::map<std::string, long long> none;
  std::vector<int> ints;
  std::vector<std::optional<long long>> someNumbers;
  std::vector<std::string> texts;
};
PLATFORM_RECORD(Sized, "Plan", many, longText, longBad, counts, names, inners, maybe, none, ints, someNumbers, texts)
}  // namespace plan

// A specialization has to be declared before the first use that would instantiate the general
// template, so these stand ahead of the tests. The text differs from the generic {"v":1}, which
// makes it visible in the output which encoder ran.
template <>
struct orvane::ToJSON<plan::Own> {
  // The qualified name reaches the free function; a plain toJSON here would find this member
  // instead.
  static Value toJSON(const plan::Own& x) { return orvane::toJSON(x.v); }
  static void toEncoding(platform::Sink& s, const plan::Own& x) { s.append(std::string_view(x.v ? "\"own\"" : "0")); }
};
template <>
struct orvane::ToJSON<plan::Link> {
  static Value toJSON(const plan::Link& x) { return orvane::toJSON(x.rings); }
  static void toEncoding(platform::Sink& s, const plan::Link& x) { orvane::toEncoding(s, x.rings); }
};
// Replaces the encoding of the whole list, brackets included, so a list holding one element is
// written as "listed".
template <>
struct orvane::ToJSON<std::vector<plan::Listed>> {
  static Value toJSON(const std::vector<plan::Listed>& xs) { return orvane::toJSON(xs.size()); }
  static void toEncoding(platform::Sink& s, const std::vector<plan::Listed>& xs) {
    s.append(std::string_view(xs.empty() ? "0" : "\"listed\""));
  }
};

TEST(GenericToJSON, MemberPlans) {
  using namespace plan;
  const double inf = std::numeric_limits<double>::infinity();
  // The smallest long long is spelled as a subtraction because its magnitude does not fit the type
  // as a literal. The text s mixes characters that need escapes, a two-byte é and a lone 0xff,
  // which comes out as the replacement character. NaN is written as null, the infinities as
  // strings, and -0.0 keeps its sign.
  const Every e{true, -7, -9223372036854775807LL - 1, 12, std::nullopt, 0.1, std::numeric_limits<double>::quiet_NaN(), -inf,
                "a\"\\\n\x01 \xc3\xa9\xff", "x", std::nullopt, {3, {1, 2}}, {{4, {}}, {5, {-6}}}, {1.5, -0.0, inf},
                {true, false}, {"p", "\xe2\x82\xac"}, {}, 14, 31, 33};
  const std::string expected =
      R"({"b":true,"i":-7,"ll":-9223372036854775808,"some":12,"none":null,"d":0.1,"nan":null,"inf":"-inf",)"
      R"("s":"a\"\\\n\u0001 é�","os":"x","noString":null,"inner":{"n":3,"ns":[1,2]},)"
      R"("inners":[{"n":4,"ns":[]},{"n":5,"ns":[-6]}],"ds":[1.5,-0.0,"+inf"],"bs":[true,false],"ss":["p","€"],)"
      R"("empty":[],"key_of_fourteen_b":14,"key_of_thirty_one_bytes_long_x":31,)"
      R"("a_key_of_more_than_thirty_two_bytes":33})";
  // The first encoding makes the plans, the later ones run them; every
  // chunk size and the contiguous sink give the text.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t n = 1; n <= 40; ++n) {
      Sink s(n);
      toEncoding(s, e);
      EXPECT_EQ(s.finishStrict().toString(), expected) << "chunk size " << n;
    }
    EXPECT_EQ(encodeStrict(e).toString(), expected);
    EXPECT_EQ(encodeStrict(std::vector<Every>{e, e}).toString(), "[" + expected + "," + expected + "]");
  }

  // A described type with an encoder of its own keeps it inside a plan,
  // also once the generic form of it has been written (and planned).
  EXPECT_EQ(encodeStrict(Generically<Own>{{1}}).toString(), R"({"v":1})");
  EXPECT_EQ(encodeStrict(std::vector<Generically<Own>>{{{2}}}).toString(), R"([{"v":2}])");
  // Own 1 gives "own" and 0 gives 0, both as a direct member and inside the list owns.
  const Holder h{{1}, {{0}, {1}}, {{1}}};
  for (int round = 0; round < 2; ++round)
    EXPECT_EQ(encodeStrict(h).toString(), R"({"own":"own","owns":[0,"own"],"listed":"listed"})");
}

TEST(GenericToJSON, MemberPlansOfSizesKnownAsTheyAreWritten) {
  using namespace plan;
  Sized x;
  std::string many = "[";
  // Values run from -500000 to 149 * 7919 - 500000 = 679931 and change sign after i = 63, so the
  // lengths vary. The expected text is built alongside with std::to_string, independently of the
  // encoder.
  for (long long i = 0; i < 150; ++i) {
    x.many.push_back(i * 7919 - 500000);
    if (i != 0) many += ',';
    many += std::to_string(i * 7919 - 500000);
  }
  many += "]";
  // The characters after the 5000 plain ones test that escaping still works at the end of a long
  // run: a quote, a two-byte é and a control character.
  x.longText = std::string(5000, 'a') + "\"\xc3\xa9\x01";
  // The one bad byte becomes the three bytes of U+FFFD, so the output is two bytes longer than the
  // input, with plain text on both sides.
  x.longBad = std::string(4090, 'b') + "\xff" + std::string(6000, 'c');
  x.counts = {{"a", 1}, {"b\"", -2}, {std::string(40, 'k'), 123456789012LL}};
  x.names = {{"k", "v"}, {"\xc3\xa9", "\xff"}};
  x.inners = {{"x", {1, {2, 3}}}, {"y", {4, {}}}};
  x.maybe = {"p", std::nullopt, "q\n"};
  std::string ints = "[";
  for (int i = 0; i < 70; ++i) {
    // The first and last elements are the extremes of int, the smallest taking 11 characters with
    // its sign; those between run from 29012 to 2039749.
    const int v = i == 0 ? std::numeric_limits<int>::min() : i == 69 ? std::numeric_limits<int>::max() : i * 30011 - 999;
    x.ints.push_back(v);
    if (i != 0) ints += ',';
    ints += std::to_string(v);
  }
  ints += "]";
  x.someNumbers = {std::nullopt, -1, 9223372036854775807LL};
  // The third text ends in the first byte of a two-byte sequence, so the replacement happens at
  // the very end of the string.
  x.texts = {"", "\xff", std::string(4100, 'd') + "\xc3", "a\tb\xe2\x82\xac"};
  // Ordinary literals alternate with raw ones because a raw literal would keep \xc3 as four
  // characters instead of one byte.
  const std::string expected =
      "{\"many\":" + many + ",\"longText\":\"" + std::string(5000, 'a') + "\\\"\xc3\xa9\\u0001\"" +
      ",\"longBad\":\"" + std::string(4090, 'b') + "\xef\xbf\xbd" + std::string(6000, 'c') + "\"" +
      R"(,"counts":{"a":1,"b\"":-2,")" + std::string(40, 'k') + R"(":123456789012})" +
      R"(,"names":{"k":"v",")" + "\xc3\xa9\":\"\xef\xbf\xbd" +
      R"("},"inners":{"x":{"n":1,"ns":[2,3]},"y":{"n":4,"ns":[]}})" +
      R"(,"maybe":["p",null,"q\n"],"none":{},"ints":)" + ints +
      R"(,"someNumbers":[null,-1,9223372036854775807],"texts":["",")" + "\xef\xbf\xbd\",\"" + std::string(4100, 'd') +
      "\xef\xbf\xbd\",\"a\\tb\xe2\x82\xac\"]}";
  for (int round = 0; round < 2; ++round) {
    // Sizes range from one byte to more than each of the long texts needs alone, so members get
    // split across chunks at many different points.
    for (std::size_t n : {1, 2, 3, 5, 8, 13, 21, 34, 64, 100, 4096, 5003, 9000}) {
      Sink s(n);
      toEncoding(s, x);
      EXPECT_EQ(s.finishStrict().toString(), expected) << "chunk size " << n;
    }
    EXPECT_EQ(encodeStrict(x).toString(), expected);
    EXPECT_EQ(encode(std::vector<Sized>{x, x}).toStrict().toString(), "[" + expected + "," + expected + "]");
  }
}

TEST(GenericToJSON, PlannedRecordsKeepTheNestingLimit) {
  using namespace plan;
  // Wraps an empty Tree the given number of times, so deep(n) has n + 1 nested records; deep(2)
  // shows three "kids".
  const auto deep = [](int levels) {
    Tree t;
    for (int i = 0; i < levels; ++i) t = Tree{{std::move(t)}};
    return t;
  };
  EXPECT_EQ(encodeStrict(deep(2)).toString(), R"({"kids":[{"kids":[{"kids":[]}]}]})");
  EXPECT_NO_THROW(encodeStrict(deep(990)));
  EXPECT_THROW(encodeStrict(deep(1100)), OrvaneException);
  // The limit is exact, also where every other level is written by an
  // encoder of the user's own (the plans' count handed to it and back), and
  // a failure leaves the count as it was before.
  const auto ring = [](int levels) {
    Ring r;
    // Each step adds a Link and a Ring around it. Link's encoder forwards to its list of rings,
    // hence the doubled brackets in the text.
    for (int i = 0; i < levels; ++i) r = Ring{{Link{{std::move(r)}}}};
    return r;
  };
  EXPECT_EQ(encodeStrict(ring(2)).toString(), R"({"links":[[{"links":[[{"links":[]}]]}]]})");
  // 1000 wraps, or 1001 nested records, is the deepest value accepted, and one more is refused.
  // The rings stop at the same number, so the Link levels between them do not count towards the
  // limit.
  EXPECT_NO_THROW(encodeStrict(deep(1000)));
  EXPECT_THROW(encodeStrict(deep(1001)), OrvaneException);
  EXPECT_NO_THROW(encodeStrict(ring(1000)));
  EXPECT_THROW(encodeStrict(ring(1001)), OrvaneException);
  // Repeated after the two refusals on the same thread: these values sit exactly at the limit, so
  // a count left even one too high would make them throw.
  EXPECT_NO_THROW(encodeStrict(deep(1000)));
  EXPECT_NO_THROW(encodeStrict(ring(1000)));
}
