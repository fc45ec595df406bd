#pragma once
// The options that steer derived encoders and decoders, their defaults and
// printed forms, and the camel-case name helpers.

#include <Data/Orvane/Types/Internal/CallError.hpp>

#include <platform/core/export.hpp>
#include <platform/forms/show.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace orvane {

// A name modifier: names are UTF-8 strings of code points.
using NameModifier = std::function<std::string(const std::string&)>;

// How an alternative of a sum type is laid out.
class SumEncoding {
 public:
  enum class Kind : unsigned char { TaggedObject = 0, UntaggedValue = 1, ObjectWithSingleField = 2, TwoElemArray = 3 };

  static SumEncoding TaggedObject(std::string tagFieldName, std::string contentsFieldName) {
    return SumEncoding(Kind::TaggedObject, std::move(tagFieldName), std::move(contentsFieldName));
  }
  static SumEncoding UntaggedValue() { return SumEncoding(Kind::UntaggedValue, {}, {}); }
  static SumEncoding ObjectWithSingleField() { return SumEncoding(Kind::ObjectWithSingleField, {}, {}); }
  static SumEncoding TwoElemArray() { return SumEncoding(Kind::TwoElemArray, {}, {}); }

  Kind kind() const noexcept { return kind_; }
  bool isTaggedObject() const noexcept { return kind_ == Kind::TaggedObject; }
  // Only on TaggedObject; otherwise CallError naming the field.
  const std::string& tagFieldName() const {
    if (!isTaggedObject()) throw CallError("tagFieldName: not a TaggedObject");
    return tag_;
  }
  const std::string& contentsFieldName() const {
    if (!isTaggedObject()) throw CallError("contentsFieldName: not a TaggedObject");
    return contents_;
  }

  friend bool operator==(const SumEncoding&, const SumEncoding&) = default;

 private:
  SumEncoding(Kind k, std::string t, std::string c) : kind_(k), tag_(std::move(t)), contents_(std::move(c)) {}
  Kind kind_;
  std::string tag_, contents_;
};

// TaggedObject "tag" "contents".
ORVANE_API const SumEncoding& defaultTaggedObject();

// A record: derive new options by copying defaultOptions() and assigning.
struct Options {
  NameModifier fieldLabelModifier;
  NameModifier constructorTagModifier;
  bool allNullaryToStringTag;
  bool omitNothingFields;
  SumEncoding sumEncoding;
  bool unwrapUnaryRecords;
  bool tagSingleConstructors;
  bool rejectUnknownFields;
};

// identity, identity, true, false, defaultTaggedObject, false, false, false.
ORVANE_API const Options& defaultOptions();

struct JSONKeyOptions {
  NameModifier keyModifier;
};
// keyModifier = identity.
ORVANE_API const JSONKeyOptions& defaultJSONKeyOptions();

// Camel case to lower case with the separator before each new word:
// camelTo('_', "CamelCaseAPI") == "camel_case_api".
ORVANE_API std::string camelTo(char32_t separator, std::string_view name);
// Word boundaries by two passes, then lower case:
// camelTo2('_', "APIKey") == "api_key".
ORVANE_API std::string camelTo2(char32_t separator, std::string_view name);

ORVANE_API void showsPrecSumEncoding(int prec, const SumEncoding& s, std::string& out);
ORVANE_API void showOptions(const Options& o, std::string& out);

}  // namespace orvane

// TaggedObject {tagFieldName = "tag", contentsFieldName = "contents"}
// (parenthesised at 11 and above); the others by name alone.
template <>
struct platform::Show<orvane::SumEncoding> {
  static void showsPrec(int prec, const orvane::SumEncoding& s, std::string& out) {
    orvane::showsPrecSumEncoding(prec, s, out);
  }
};

// Options {fieldLabelModifier =~ "exampleField", ...}, never parenthesised;
// each modifier is shown by its result on an example name.
template <>
struct platform::Show<orvane::Options> {
  static void showsPrec(int, const orvane::Options& o, std::string& out) { orvane::showOptions(o, out); }
};
