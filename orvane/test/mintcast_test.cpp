// The generated codecs: exact bytes and messages, and agreement with the
// generic codecs on a fixture of record, positional, nullary, sum and
// one-parameter types under every sum encoding and option combination.

#include <Data/Orvane.hpp>
#include <Data/Orvane/Mintcast.hpp>
#include <Data/Orvane/Parser/Internal.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace Example {
struct Person {
  std::string name;
  long long age;
};
PLATFORM_RECORD(Person, "Example", name, age)

struct AB {
  long long a;
  std::string b;
};
PLATFORM_RECORD(AB, "Example", a, b)

struct P {
  long long x;
  long long y;
  friend bool operator==(const P&, const P&) = default;
};
PLATFORM_POSITIONAL(P, "Example", x, y)

// The fixture of the agreement table.
struct Circle {
  double radius;
  friend bool operator==(const Circle&, const Circle&) = default;
};
PLATFORM_RECORD(Circle, "Example", radius)
struct Rect {
  long long w;
  std::optional<long long> h;
  std::string label;
  friend bool operator==(const Rect&, const Rect&) = default;
};
PLATFORM_RECORD(Rect, "Example", w, h, label)
struct Dot {
  friend bool operator==(const Dot&, const Dot&) = default;
};
PLATFORM_POSITIONAL(Dot, "Example")
struct Pair {
  long long first;
  bool second;
  friend bool operator==(const Pair&, const Pair&) = default;
};
PLATFORM_POSITIONAL(Pair, "Example", first, second)
struct Wrapped {
  std::string text;
  friend bool operator==(const Wrapped&, const Wrapped&) = default;
};
PLATFORM_POSITIONAL(Wrapped, "Example", text)
struct Shape : std::variant<Circle, Rect, Dot, Pair, Wrapped> {
  using variant::variant;
};
PLATFORM_SUM(Shape, "Example")

enum class Colour { Red, Green, Blue };
PLATFORM_ENUM(Colour, "Example", Red, Green, Blue)

struct Only {
  long long n;
  friend bool operator==(const Only&, const Only&) = default;
};
PLATFORM_RECORD(Only, "Example", n)

template <class A>
struct Box {
  A x;
  std::vector<A> xs;
  std::optional<long long> maybe;
  long long n;
  friend bool operator==(const Box&, const Box&) = default;
  PLATFORM_RECORD_IN(Box, "Example", x, xs, maybe, n)
};

template <class A, class B>
struct Two {
  A a;
  std::vector<B> bs;
  std::pair<long long, B> p;
  friend bool operator==(const Two&, const Two&) = default;
  PLATFORM_RECORD_IN(Two, "Example", a, bs, p)
};
}  // namespace Example

using Lower = orvane::mintcast::DefaultOptions::withConstructorTagModifier<orvane::mintcast::mod::Lower>;
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, Example::Person)
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, Example::AB)
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, Example::P)
ORVANE_DERIVE_JSON1(orvane::mintcast::DefaultOptions, Example::Box)
ORVANE_DERIVE_JSON2(orvane::mintcast::DefaultOptions, Example::Two)

namespace {

using namespace orvane;
namespace mc = orvane::mintcast;

Value J(std::string_view text) {
  internal::ParseResult r = internal::jsonEOF().runStrict(text);
  if (!r.ok) throw std::runtime_error("bad test JSON: " + std::string(text));
  return r.value;
}
template <class T>
std::string bytes(const T& x) {
  platform::Sink s;
  toEncoding(s, x);
  return s.finishStrict().toString();
}
template <class T>
std::string outcome(const IResult<T>& r) {
  return r.isSuccess() ? "ok" : formatError(r.path(), r.message());
}

TEST(Mintcast, RecordBytesAndMissingKey) {
  EXPECT_EQ(bytes(Example::AB{1, "x"}), R"({"a":1,"b":"x"})");
  EXPECT_EQ(outcome(ifromJSON<Example::Person>(J(R"({"age":3})"))),
            "Error in $: When parsing the record Person of type Example.Person the key name was not present.");
  const IResult<Example::Person> ok = ifromJSON<Example::Person>(J(R"({"age":3,"name":"Ann"})"));
  ASSERT_TRUE(ok.isSuccess());
  EXPECT_EQ(ok.value().name, "Ann");
  EXPECT_EQ(outcome(ifromJSON<Example::Person>(J(R"({"age":"x","name":"Ann"})"))).substr(0, 16), "Error in $.age: ");
}

TEST(Mintcast, PositionalLengthAndKind) {
  EXPECT_EQ(bytes(Example::P{1, 2}), "[1,2]");
  EXPECT_EQ(outcome(ifromJSON<Example::P>(J("[1,2,3]"))),
            "Error in $: When parsing the constructor P of type Example.P expected Array of length 2 but got Array of "
            "length 3.");
  EXPECT_EQ(outcome(ifromJSON<Example::P>(J("{}"))),
            "Error in $: When parsing the constructor P of type Example.P expected Array but got Object.");
}

// ---- agreement with the generic codecs ----------------------------------------------------

template <class T>
std::string text(const T& x) {
  platform::Sink s;
  toEncoding(s, x);
  return s.finishStrict().toString();
}

// Both roads of the generated encoder give the generic encoder's JSON (the
// byte road may order an object's members differently, so the bytes are
// compared as parsed values), and both decoders read it back.
template <class O, class T>
void agreeOn(const T& x) {
  const Options o = O::toOptions();
  using Enc = mc::GenEncoder<O, T, mc::PlainCoder>;
  using Dec = mc::GenDecoder<O, T, mc::PlainFieldDecoder>;
  const Value ref = genericToJSON(o, x);
  const Value gen = Enc::value(x, mc::PlainCoder{});
  EXPECT_EQ(gen, ref) << text(gen) << " vs " << text(ref);
  platform::Sink s;
  Enc::write(s, x, mc::PlainCoder{});
  const std::string b = s.finishStrict().toString();
  EXPECT_EQ(J(b), ref) << b << " vs " << text(ref);
  const IResult<T> back = Dec::decode(ref, ParseContext(), mc::PlainFieldDecoder{});
  ASSERT_TRUE(back.isSuccess()) << text(ref) << ": " << back.message();
  EXPECT_TRUE(back.value() == x) << text(ref);
  const IResult<T> generic = GenericDecoder<T>(o).decode(J(b), ParseContext());
  ASSERT_TRUE(generic.isSuccess()) << b << ": " << generic.message();
  EXPECT_TRUE(generic.value() == x) << b;
}

template <class O>
void agreeOnFixture() {
  using namespace Example;
  for (const Shape& x : {Shape(Circle{2.5}), Shape(Rect{3, 4, "r"}), Shape(Rect{3, std::nullopt, "q\"uote"}),
                         Shape(Dot{}), Shape(Pair{7, true}), Shape(Wrapped{"w"})})
    agreeOn<O>(x);
  for (Colour c : {Colour::Red, Colour::Blue}) agreeOn<O>(c);
  agreeOn<O>(Only{5});
  agreeOn<O>(P{1, 2});
  // One parameter: the element functions of long long on both sides.
  const Box<long long> box{1, {2, 3}, std::nullopt, 4};
  const Options o = O::toOptions();
  using TP = Box<mc::Var<0>>;
  const auto fs = std::make_tuple(ToJSONFn<long long>{}, ToJSONListFn<long long>{});
  const Value gen = mc::GenEncoder<O, Box<long long>, mc::LiftedCoder<TP, 1, decltype(fs)>>::value(
      box, mc::LiftedCoder<TP, 1, decltype(fs)>{fs});
  const Value ref = genericLiftToJSON<platform::TemplateTag<Box>>(o, ToJSONFn<long long>{}, ToJSONListFn<long long>{}, box);
  EXPECT_EQ(gen, ref) << text(gen) << " vs " << text(ref);
  const Decoder<long long> p = decoder<long long>();
  const ListDecoder<long long> pl = listDecoder<long long>();
  const auto ds = std::tie(p, pl);
  const IResult<Box<long long>> back =
      mc::GenDecoder<O, Box<long long>, mc::LiftedFieldDecoder<TP, 1, decltype(ds)>>::decode(
          ref, ParseContext(), mc::LiftedFieldDecoder<TP, 1, decltype(ds)>{ds});
  ASSERT_TRUE(back.isSuccess()) << back.message();
  EXPECT_TRUE(back.value() == box);
}

template <class Sum>
void agreeUnderSum() {
  using D = mc::DefaultOptions::withSumEncoding<Sum>;
  agreeOnFixture<D>();
  agreeOnFixture<typename D::template withUnwrapUnaryRecords<true>::template withOmitNothingFields<true>>();
  agreeOnFixture<typename D::template withTagSingleConstructors<true>::template withConstructorTagModifier<
      mc::mod::Lower>::template withFieldLabelModifier<mc::mod::CamelTo2<'_'>>>();
  agreeOnFixture<typename D::template withAllNullaryToStringTag<false>::template withRejectUnknownFields<
      true>::template withUnwrapUnaryRecords<true>::template withTagSingleConstructors<true>>();
}

TEST(MintcastAgreement, TaggedObject) { agreeUnderSum<mc::TaggedObject<"kind", "value">>(); }
TEST(MintcastAgreement, UntaggedValue) { agreeUnderSum<mc::UntaggedValue>(); }
TEST(MintcastAgreement, ObjectWithSingleField) { agreeUnderSum<mc::ObjectWithSingleField>(); }
TEST(MintcastAgreement, TwoElemArray) { agreeUnderSum<mc::TwoElemArray>(); }

}  // namespace
