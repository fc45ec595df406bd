#pragma once
// Every typed entry point gives the outcome of the value road (the document
// parsed to a Value, then the type's parseJSON over it, the failure shown as
// the entry points show it): value, path and message alike, on every file
// of the JSON test suite and on a table of documents for records, sums
// under every encoding, containers, tuples, maps with every key form,
// optional fields, unknown fields rejected, repeated members, deep nesting,
// numbers out of range, invalid UTF-8 and truncated text; strict input and
// lazy input whole and in pieces of several sizes.
//
// The fixture and the check are shared by the files of this table, one per
// group of types (cases/typed_road_agreement_*_test.cpp), compiled in two
// units: each type instantiates every entry point, too much for one unit
// to compile in bounded memory.

#include <Data/Orvane.hpp>
#include <Data/Orvane/Mintcast.hpp>
#include <Data/Orvane/Collections.hpp>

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
// direct operation, and the computation operation through withObject.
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

namespace agreement {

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
inline std::vector<std::string> withPrefixes(const std::vector<std::string>& docs) {
  std::vector<std::string> out;
  for (const std::string& d : docs)
    for (std::size_t n = 0; n <= d.size(); ++n) out.push_back(d.substr(0, n));
  return out;
}
inline std::string repeated(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace agreement
