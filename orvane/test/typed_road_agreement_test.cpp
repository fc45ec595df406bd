// Every typed entry point gives the outcome of the value road (the document
// parsed to a Value, then the type's parseJSON over it, the failure shown as
// the entry points show it): value, path and message alike, on every file
// of the JSON test suite and on a table of documents for records, sums
// under every encoding, containers, tuples, maps with every key form,
// optional fields, unknown fields rejected, repeated members, deep nesting,
// numbers out of range, invalid UTF-8 and truncated text; strict input and
// lazy input whole and in pieces of several sizes.

#include <Data/Orvane.hpp>
#include <Data/Orvane/Mintcast.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>
#include <typed_road.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace agreement {

struct Item {
  std::string sku;
  long long qty;
  double price;
};
PLATFORM_RECORD(Item, "Agreement", sku, qty, price)
struct Order {
  long long id;
  std::string customer;
  double total;
  bool paid;
  std::vector<Item> items;
  std::vector<std::string> tags;
  std::optional<std::string> note;
};
PLATFORM_RECORD(Order, "Agreement", id, customer, total, paid, items, tags, note)

// The same records with generated codecs.
struct GenItem {
  std::string sku;
  long long qty;
  double price;
};
PLATFORM_RECORD(GenItem, "Agreement", sku, qty, price)
struct GenOrder {
  long long id;
  std::string customer;
  double total;
  bool paid;
  std::vector<GenItem> items;
  std::vector<std::string> tags;
  std::optional<std::string> note;
};
PLATFORM_RECORD(GenOrder, "Agreement", id, customer, total, paid, items, tags, note)

// Constructors of every shape: a record, one with an optional field, none,
// two positional fields, one positional field.
struct Circle {
  double radius;
};
PLATFORM_RECORD(Circle, "Agreement", radius)
struct Rect {
  long long w;
  std::optional<long long> h;
};
PLATFORM_RECORD(Rect, "Agreement", w, h)
struct Dot {};
PLATFORM_POSITIONAL(Dot, "Agreement")
struct Pair {
  long long first;
  bool second;
};
PLATFORM_POSITIONAL(Pair, "Agreement", first, second)
struct Wrapped {
  std::string text;
};
PLATFORM_POSITIONAL(Wrapped, "Agreement", text)

// One sum per encoding: the generic decoder under the default options, and
// the generated decoders under each of the four encodings.
#define AGREEMENT_SHAPE_(NAME)                                \
  struct NAME : std::variant<Circle, Rect, Dot, Pair, Wrapped> { \
    using variant::variant;                                   \
  };                                                          \
  PLATFORM_SUM(NAME, "Agreement")
AGREEMENT_SHAPE_(Shape)
AGREEMENT_SHAPE_(TaggedShape)
AGREEMENT_SHAPE_(UntaggedShape)
AGREEMENT_SHAPE_(SingleFieldShape)
AGREEMENT_SHAPE_(TwoElemShape)
#undef AGREEMENT_SHAPE_

enum class Colour { Red, Green, Blue };
PLATFORM_ENUM(Colour, "Agreement", Red, Green, Blue)

// Recursive types: two path elements per level (a key and an index), and
// one (an index: a single positional field is its value directly).
struct Tree {
  long long v;
  std::vector<Tree> kids;
};
PLATFORM_RECORD(Tree, "Agreement", v, kids)
struct Nest {
  std::vector<Nest> xs;
};
PLATFORM_POSITIONAL(Nest, "Agreement", xs)

// Unknown fields rejected: generated, and generic through a decoder of the
// user's own.
struct Strict {
  long long a;
  std::string b;
  std::optional<bool> c;
};
PLATFORM_RECORD(Strict, "Agreement", a, b, c)
struct GenericStrict {
  long long a;
  std::string b;
  std::optional<bool> c;
};
PLATFORM_RECORD(GenericStrict, "Agreement", a, b, c)

// Users' own decoders over the whole Value of their sub-document: the
// direct slot, and the computation slot through withObject.
struct Celsius {
  double degrees;
};
PLATFORM_RECORD(Celsius, "Agreement", degrees)
struct Labelled {
  std::string label;
  long long n;
};
PLATFORM_RECORD(Labelled, "Agreement", label, n)
struct Reading {
  Celsius at;
  std::vector<Labelled> marks;
  std::optional<Celsius> peak;
};
PLATFORM_RECORD(Reading, "Agreement", at, marks, peak)

}  // namespace agreement

namespace agreement {
namespace mc = orvane::mintcast;
using TaggedOptions = mc::DefaultOptions::withSumEncoding<mc::TaggedObject<"kind", "value">>;
using UntaggedOptions = mc::DefaultOptions::withSumEncoding<mc::UntaggedValue>;
using SingleFieldOptions = mc::DefaultOptions::withSumEncoding<mc::ObjectWithSingleField>;
using TwoElemOptions = mc::DefaultOptions::withSumEncoding<mc::TwoElemArray>;
using RejectOptions = mc::DefaultOptions::withRejectUnknownFields<true>;
}  // namespace agreement

ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, agreement::GenItem)
ORVANE_DERIVE_JSON(orvane::mintcast::DefaultOptions, agreement::GenOrder)
ORVANE_DERIVE_JSON(agreement::TaggedOptions, agreement::TaggedShape)
ORVANE_DERIVE_JSON(agreement::UntaggedOptions, agreement::UntaggedShape)
ORVANE_DERIVE_JSON(agreement::SingleFieldOptions, agreement::SingleFieldShape)
ORVANE_DERIVE_JSON(agreement::TwoElemOptions, agreement::TwoElemShape)
ORVANE_DERIVE_JSON(agreement::RejectOptions, agreement::Strict)

template <>
struct orvane::FromJSON<agreement::GenericStrict> {
  static IResult<agreement::GenericStrict> decode(const Value& v, const ParseContext& c) {
    static const GenericDecoder<agreement::GenericStrict> d(agreement::RejectOptions::toOptions());
    return d.decode(v, c);
  }
};
template <>
struct orvane::FromJSON<agreement::Celsius> {
  static IResult<agreement::Celsius> decode(const Value& v, const ParseContext& c) {
    return withScientific("Celsius", v, c, [](const platform::Decimal& d, const ParseContext& ci) {
      if (d.toDouble() < -273.15) return failAt<agreement::Celsius>(ci, "below absolute zero");
      return IResult<agreement::Celsius>::pure(agreement::Celsius{d.toDouble()});
    });
  }
};
// Keys read from text by the generic key decoder.
template <>
struct orvane::FromJSONKey<agreement::Colour> {
  static FromJSONKeyFunction<agreement::Colour> fromJSONKey() {
    return genericFromJSONKey<agreement::Colour>(defaultJSONKeyOptions());
  }
};
template <>
struct orvane::FromJSON<agreement::Labelled> {
  static Parser<agreement::Labelled> parseJSON(const Value& v) {
    return withObject<agreement::Labelled>(
        "Labelled",
        [](const ValueMap& o) {
          return orvane::bind(field<std::string>(o, Key("label")), [o](std::string label) {
            return fmap([label](long long n) { return agreement::Labelled{label, n}; }, field<long long>(o, Key("n")));
          });
        },
        v);
  }
};

namespace {

using namespace orvane;
using namespace agreement;

// Whole, and cut into pieces of these sizes.
constexpr std::array<std::size_t, 3> pieceSizes{1, 7, 64};

// Documents beyond a few pieces of the parser's buffer are cut coarsely
// only: cutting them byte by byte checks nothing the small ones do not.
constexpr std::array<std::size_t, 1> largePieceSizes{4096};

template <class T>
void agreeOn(const std::vector<std::string>& docs, const char* type) {
  for (const std::string& doc : docs) {
    const std::span<const std::size_t> sizes =
        doc.size() > 16384 ? std::span<const std::size_t>(largePieceSizes) : std::span<const std::size_t>(pieceSizes);
    const std::vector<std::string> d = suite_test::typedRoadDisagreements<T>(doc, suite_test::cutsOf(doc, sizes));
    std::string shown;
    for (const std::string& line : d) shown += "\n  " + line;
    EXPECT_TRUE(d.empty()) << type << " on " << doc << ":" << shown;
  }
}
template <class... Ts>
struct Types {};
template <class... Ts>
void agreeOnAll(Types<Ts...>, const std::vector<std::string>& docs) {
  (agreeOn<Ts>(docs, typeid(Ts).name()), ...);
}

// Every prefix of each document, the whole ones included.
std::vector<std::string> withPrefixes(const std::vector<std::string>& docs) {
  std::vector<std::string> out;
  for (const std::string& d : docs)
    for (std::size_t n = 0; n <= d.size(); ++n) out.push_back(d.substr(0, n));
  return out;
}
std::string repeated(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

const std::string order =
    R"({"id":7,"customer":"Ann \u00e9","total":12.5,"paid":true,)"
    R"("items":[{"sku":"a-1","qty":2,"price":1.25},{"sku":"b","qty":1,"price":10e0}],"tags":["x","y"]})";

TEST(TypedRoadAgreement, EveryFileOfTheTestSuite) {
  std::vector<std::filesystem::path> files;
  for (const char* dir : {"json-test-suite/test_parsing", "json-test-suite/test_transform"})
    for (const auto& e : std::filesystem::directory_iterator(suite_test::dataPath(dir))) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 300u);
  std::vector<std::string> docs;
  for (const auto& f : files) docs.push_back(suite_test::readFile(f));
  agreeOnAll(Types<Value, std::vector<Value>, std::map<std::string, Value>, std::vector<double>,
                   std::vector<std::optional<long long>>, std::string, std::optional<bool>, Tree, Nest, Order,
                   GenOrder, Shape>{},
             docs);
}

TEST(TypedRoadAgreement, Records) {
  const std::vector<std::string> docs = {
      order,
      // Optional fields: null, present, absent; fields in any order.
      R"({"tags":[],"items":[],"paid":false,"total":0,"customer":"","id":-1,"note":null})",
      R"({"id":1,"customer":"c","total":1,"paid":true,"items":[],"tags":[],"note":"n"})",
      // Unknown fields are skipped; repeated members: the first one wins and
      // a later one is never decoded.
      R"({"id":1,"zz":[1,{"a":2}],"customer":"c","total":1,"paid":true,"items":[],"tags":[]})",
      R"({"id":1,"id":"x","customer":"c","total":1,"paid":true,"items":[],"tags":[],"tags":7})",
      R"({"id":"x","id":1,"customer":"c","total":1,"paid":true,"items":[],"tags":[]})",
      // A missing field, wrong types at depth, the first failing field.
      R"({"customer":"c","total":1,"paid":true,"items":[],"tags":[]})",
      R"({"id":1,"customer":"c","total":1,"paid":true,"items":[{"sku":"a","qty":1,"price":1},{"sku":"b","qty":"2","price":1}],"tags":[]})",
      R"({"id":1,"customer":"c","total":1,"paid":true,"items":[{"sku":"a","price":1}],"tags":[1]})",
      R"({"id":1.5,"customer":2,"total":"t","paid":null,"items":{},"tags":[null]})",
      // Numbers out of range, and the exponent limit of exact decoders.
      R"({"id":9223372036854775808,"customer":"c","total":1e400,"paid":true,"items":[],"tags":[]})",
      R"({"id":-9223372036854775808,"customer":"c","total":-1e-400,"paid":true,"items":[],"tags":[]})",
      R"({"id":1e1025,"customer":"c","total":1,"paid":true,"items":[],"tags":[]})",
      R"({"id":1e18,"customer":"c","total":1,"paid":true,"items":[],"tags":[]})",
      // Invalid UTF-8 in a value and in a key.
      "{\"id\":1,\"customer\":\"\xC3\x28\",\"total\":1,\"paid\":true,\"items\":[],\"tags\":[]}",
      "{\"id\":1,\"\xFF\":1,\"customer\":\"c\",\"total\":1,\"paid\":true,\"items\":[],\"tags\":[]}",
      // Not an object; trailing text.
      "[]", "null", order + " x", order + " " + order,
  };
  agreeOnAll(Types<Order, GenOrder>{}, docs);
  // Truncated at every byte.
  agreeOnAll(Types<Order, GenOrder>{}, withPrefixes({order}));
}

TEST(TypedRoadAgreement, SumsUnderEveryEncoding) {
  const std::vector<std::string> docs = {
      // Tagged objects, with the default and other member names.
      R"({"tag":"Circle","radius":2})", R"({"tag":"Rect","w":3})", R"({"tag":"Rect","w":3,"h":null})",
      R"({"tag":"Dot"})", R"({"tag":"Pair","contents":[1,true]})", R"({"tag":"Wrapped","contents":"w"})",
      R"({"contents":"w","tag":"Wrapped","tag":"Dot"})", R"({"tag":"Nope"})", R"({"tag":1})", R"({"radius":2})",
      R"({"tag":"Pair","contents":[1]})", R"({"tag":"Pair"})", R"({"kind":"Circle","radius":2})",
      R"({"kind":"Pair","value":[7,false]})", R"({"kind":"Wrapped","value":"w"})", R"({"kind":"Dot"})",
      // Untagged values.
      R"({"radius":2.5})", R"({"w":1,"h":2})", "[]", "[1,true]", R"("w")", "2", "null",
      // Objects with a single field.
      R"({"Circle":{"radius":1}})", R"({"Dot":[]})", R"({"Pair":[1,false]})", R"({"Wrapped":"w"})",
      R"({"Circle":{"radius":1},"Dot":[]})", R"({})", R"({"Rect":{"w":"x"}})",
      // Two-element arrays.
      R"(["Circle",{"radius":1}])", R"(["Dot",[]])", R"(["Pair",[1,true]])", R"(["Wrapped","w"])",
      R"(["Wrapped"])", R"(["Nope",1])", R"([1,2])", R"(["Pair",[1,true],3])",
      // Truncated and malformed.
      R"({"tag":"Circle","radius":)", R"(["Pair",[1,tru])", "{\"Wrapped\":\"\xE2\x82\"}",
  };
  agreeOnAll(Types<Shape, TaggedShape, UntaggedShape, SingleFieldShape, TwoElemShape, Colour>{}, docs);
  agreeOnAll(Types<Shape, TaggedShape, UntaggedShape, SingleFieldShape, TwoElemShape, Colour,
                   std::vector<Colour>>{},
             {R"("Red")", R"("Blue")", R"("red")", R"(["Green","Red"])", R"({"tag":"Green"})"});
}

TEST(TypedRoadAgreement, UnknownFieldsRejected) {
  // The unknown keys are reported in ascending order before any field is
  // decoded; a repeated known key is no unknown one.
  const std::vector<std::string> docs = {
      R"({"a":1,"b":"x"})", R"({"a":1,"b":"x","c":true})", R"({"z":1,"a":1,"b":"x","y":2})",
      R"({"a":"wrong","zz":1,"b":2})", R"({"a":1,"a":"x","b":"x"})", R"({"b":"x"})", R"({"a":1,"b":"x","c":"x"})",
      R"({"a":1,"b":"x","":0})", "[1,\"x\"]", "{\"a\":1,\"b\":\"x\",\"\xC3\xA9\":0,\"e\":1}",
  };
  agreeOnAll(Types<Strict, GenericStrict>{}, docs);
}

TEST(TypedRoadAgreement, UsersDecodersOverTheirSubDocument) {
  const std::vector<std::string> docs = {
      R"({"at":21.5,"marks":[{"label":"a","n":1},{"n":2,"label":"b"}]})",
      R"({"at":21.5,"marks":[],"peak":30})", R"({"at":-300,"marks":[]})", R"({"at":"hot","marks":[]})",
      R"({"at":1,"marks":[{"label":"a"}]})", R"({"at":1,"marks":[{"label":"a","n":1.5}]})",
      R"({"at":1,"marks":[[]],"peak":null})", R"({"at":1,"marks":[{"label":"a","n":1}],"peak":-274})",
      R"({"at":1,"marks":[{"label":"a","n":1,"label":7}]})",
  };
  agreeOnAll(Types<Reading>{}, docs);
}

TEST(TypedRoadAgreement, ContainersAndTuples) {
  const std::vector<std::string> docs = {
      "[]", "[1,2,3]", "[1,2,3,4]", "[1,\"2\",3]", "[[1],[2,3],[]]", "[null,1]", "[true,false]", "{}", "1",
      "[\"a\",\"b\",\"a\"]", "[1.5,-0,1e2]", "[1,[2,[3]]]", "[\"x\",[1,2]]", "[1,\"s\",true]", "[[1,2],[3,4]]",
      "[1,2,3", "[1,,2]", "[1 2]",
  };
  agreeOnAll(Types<std::vector<long long>, std::array<long long, 3>, std::set<std::string>, std::list<double>,
                   std::deque<bool>, std::vector<std::vector<long long>>, std::optional<std::vector<long long>>,
                   platform::NonEmpty<long long>, std::tuple<long long, std::string, bool>,
                   std::pair<double, std::vector<long long>>, std::tuple<>, std::pair<std::string, long long>>{},
             docs);
}

TEST(TypedRoadAgreement, MapsWithEveryKeyForm) {
  const std::vector<std::string> docs = {
      "{}", R"({"a":1,"b":2})", R"({"b":2,"a":1,"b":3})", R"({"1":1,"-2":2,"10":3})", R"({"1.5":1,"x":2})",
      R"({"true":1,"false":0})", R"({"Red":1,"Green":2})", R"({"Red":1,"Mauve":2})", R"({"a":"x"})",
      R"({"300":1})", "[[1,2],[3,4]]", "[[[1,2],\"a\"],[[3,4],\"b\"],[[1,2],\"c\"]]", "[[1,\"a\"],[1,\"b\"]]",
      "[[1]]", "[1]", "[]", "null", R"({"9223372036854775808":1})", "{\"\xC3\x28\":1}",
  };
  agreeOnAll(Types<std::map<std::string, long long>, std::unordered_map<std::string, double>,
                   std::map<long long, std::string>, std::map<std::uint8_t, long long>, std::map<double, long long>,
                   std::map<bool, long long>, std::map<Colour, long long>, std::map<Key, Value>,
                   std::map<std::pair<long long, long long>, std::string>, platform::IntMap<std::string>,
                   KeyMap<long long>, platform::HashMap<std::string, long long>>{},
             docs);
}

TEST(TypedRoadAgreement, NumbersAndStrings) {
  const std::vector<std::string> docs = {
      "0", "-0", "127", "128", "-129", "255", "256", "-1", "1e2", "1.5", "1E-2", "2147483648",
      "9223372036854775807", "9223372036854775808", "-9223372036854775809", "18446744073709551616", "1e400",
      "-1e400", "1e-400", "1e1024", "1e1025", "1e99999999999999999999", "0.1e-1024", "3.4e39", "\"1\"", "null",
      "true", R"("")", R"("a\u0000b")", R"("\ud83d\ude00")", R"("\ud83d")", "\"\xC3\xA9\"", "\"\xC3\x28\"",
      "\"\xED\xA0\x80\"", "\"\xF0\x9F\x98\"", "\"\xFF\"", "\"ab", "\"a\\", R"("\x")", "01", "-", "1.", ".5",
  };
  agreeOnAll(Types<std::int8_t, std::uint8_t, int, long long, unsigned long long, double, float, platform::Integer,
                   std::string, platform::Text, char32_t, bool, std::optional<long long>>{},
             docs);
}

TEST(TypedRoadAgreement, NestingAroundTheDecodingLimit) {
  std::vector<std::string> trees, nests;
  for (std::size_t depth : {1u, 499u, 500u, 501u, 999u, 1000u, 1001u, 3000u}) {
    trees.push_back(repeated(R"({"v":1,"kids":[)", depth) + R"({"v":0,"kids":[]})" + repeated("]}", depth));
    nests.push_back(repeated("[", depth) + repeated("]", depth));
  }
  // Unclosed past the limit: the syntax failure is what is reported.
  nests.push_back(repeated("[", 5000));
  agreeOnAll(Types<Tree>{}, trees);
  agreeOnAll(Types<Nest, Value, std::vector<Value>>{}, nests);
}

}  // namespace
