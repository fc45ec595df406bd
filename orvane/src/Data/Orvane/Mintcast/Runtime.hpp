#pragma once
// What generated decoders call at run time: the kind names of values, the
// failure texts (each text parameter inserted as it stands, never read as a
// format), the failing computations built from them, and `lookupField`.
// A failing computation makes its message only when the run will read it
// (ParseContext::wantsMessage), so a losing alternative costs no text.
//
//   orvane::mintcast::noObjectFail<Shape>("Example.Shape", "Array");
//   // fails with "When parsing Example.Shape expected Object but got Array."
//   orvane::mintcast::lookupField<int>(orvane::decoder<int>(), "Example.Person", "Person", obj, Key("age"));

#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/Internal.hpp>

#include <platform/core/export.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::mintcast {

// "Object", "Array", "String", "Number", "Boolean", "Null".
ORVANE_API std::string_view valueConName(const Value& v);

// The texts.
ORVANE_API std::string typeMismatchText(std::string_view constructor, std::string_view type, std::string_view expected,
                                        std::string_view actual);
ORVANE_API std::string conNotFound2ElemArrayText(std::string_view type, std::span<const std::string_view> tags,
                                                 std::string_view met);
ORVANE_API std::string conNotFoundObjectSingleFieldText(std::string_view type, std::span<const std::string_view> tags,
                                                        std::string_view met);
ORVANE_API std::string conNotFoundTaggedObjectText(std::string_view type, std::span<const std::string_view> tags,
                                                   std::string_view met);
ORVANE_API std::string not2ElemArrayText(std::string_view type, std::int64_t count);
ORVANE_API std::string noMatchText(std::string_view type, std::string_view met);
ORVANE_API std::string noStringText(std::string_view type, std::string_view kind);
ORVANE_API std::string wrongPairCountText(std::string_view type, std::string_view count);
ORVANE_API std::string firstElemNoStringText(std::string_view type, std::string_view kind);
ORVANE_API std::string noObjectText(std::string_view type, std::string_view kind);
ORVANE_API std::string noArrayText(std::string_view type, std::string_view kind);
ORVANE_API std::string keyNotPresentText(std::string_view constructor, std::string_view type, std::string_view key);
// CallError: a value of the type holds no constructor (a variant without a
// value, an enumeration value that names no enumerator).
[[noreturn]] ORVANE_API void noConstructorToWrite(std::string_view type);
// The tags joined by ", ".
ORVANE_API std::string joinTags(std::span<const std::string_view> tags);
// The same texts of tags held as strings (the failing computations below).
ORVANE_API std::string conNotFound2ElemArrayTagsText(
    std::string_view type, const std::vector<std::string>& tags, std::string_view met);
ORVANE_API std::string conNotFoundObjectSingleFieldTagsText(
    std::string_view type, const std::vector<std::string>& tags, std::string_view met);
ORVANE_API std::string conNotFoundTaggedObjectTagsText(
    std::string_view type, const std::vector<std::string>& tags, std::string_view met);
// "Unknown fields: " and the keys of o that are neither one of the labels
// nor (tagged) the tag member, in o's order.
ORVANE_API std::string unknownFieldsText(const ValueMap& o, std::span<const std::string_view> labels, bool tagged,
                                         std::string_view tagField);

// A failure at c whose message make() gives, made only when it is read.
template <class T, class Make>
IResult<T> lazyFailAt(const ParseContext& c, Make&& make) {
  return IResult<T>(c.failure(c.wantsMessage() ? make() : std::string()));
}

namespace detail {
template <class T, class Make>
Parser<T> failing(Make make) {
  return Parser<T>::make([make = std::move(make)](const ParseContext& c) { return lazyFailAt<T>(c, make); });
}
}  // namespace detail

// The failing computations, parameters in the order of their texts' use.
template <class T>
Parser<T> parseTypeMismatch_(std::string constructor, std::string type, std::string expected, std::string actual) {
  return detail::failing<T>([=] { return typeMismatchText(constructor, type, expected, actual); });
}
#define ORVANE_MINTCAST_TAGS_FAIL_(NAME, TEXT)                                                     \
  template <class T>                                                                               \
  Parser<T> NAME(std::string type, std::vector<std::string> tags, std::string met) {               \
    return detail::failing<T>([=] { return TEXT(type, tags, met); });                              \
  }
ORVANE_MINTCAST_TAGS_FAIL_(conNotFoundFail2ElemArray, conNotFound2ElemArrayTagsText)
ORVANE_MINTCAST_TAGS_FAIL_(conNotFoundFailObjectSingleField, conNotFoundObjectSingleFieldTagsText)
ORVANE_MINTCAST_TAGS_FAIL_(conNotFoundFailTaggedObject, conNotFoundTaggedObjectTagsText)
#undef ORVANE_MINTCAST_TAGS_FAIL_
template <class T>
Parser<T> not2ElemArray(std::string type, std::int64_t count) {
  return detail::failing<T>([=] { return not2ElemArrayText(type, count); });
}
#define ORVANE_MINTCAST_FAIL2_(NAME, TEXT)                                                           \
  template <class T>                                                                                 \
  Parser<T> NAME(std::string type, std::string arg) {                                                \
    return detail::failing<T>([=] { return TEXT(type, arg); });                                      \
  }
ORVANE_MINTCAST_FAIL2_(noMatchFail, noMatchText)
ORVANE_MINTCAST_FAIL2_(noStringFail, noStringText)
ORVANE_MINTCAST_FAIL2_(wrongPairCountFail, wrongPairCountText)
ORVANE_MINTCAST_FAIL2_(firstElemNoStringFail, firstElemNoStringText)
ORVANE_MINTCAST_FAIL2_(noObjectFail, noObjectText)
ORVANE_MINTCAST_FAIL2_(noArrayFail, noArrayText)
#undef ORVANE_MINTCAST_FAIL2_

// `lookupField`: a required field fails when its key is absent; an optional
// one (std::optional) is absent then. A present member is decoded with its
// key on the path.
template <class T>
struct LookupField {
  static Parser<T> lookupField(Decoder<T> p, std::string type, std::string constructor, const ValueMap& o,
                               const Key& k) {
    if (const Value* x = o.find(k)) return label(p(*x), JSONPathElement::Key(k));
    return detail::failing<T>(
        [type = std::move(type), constructor = std::move(constructor), k] {
          return keyNotPresentText(constructor, type, k.view());
        });
  }
};
template <class T>
struct LookupField<std::optional<T>> {
  static Parser<std::optional<T>> lookupField(Decoder<std::optional<T>> p, std::string, std::string,
                                              const ValueMap& o, const Key& k) {
    return parseOptionalFieldWith<T>(std::move(p), o, k);
  }
};
template <class T>
Parser<T> lookupField(Decoder<T> p, std::string type, std::string constructor, const ValueMap& o, const Key& k) {
  return LookupField<T>::lookupField(std::move(p), std::move(type), std::move(constructor), o, k);
}

}  // namespace orvane::mintcast
