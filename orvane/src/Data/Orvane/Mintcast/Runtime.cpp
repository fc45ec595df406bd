// The failure texts of the generated codecs (wrong kinds, missing keys,
// unknown constructors and tags), built here so no codec instantiates them.
#include <Data/Orvane/Mintcast/Runtime.hpp>

#include <Data/Orvane/Types/Internal/GenericInfo.hpp>

#include <algorithm>

namespace orvane::mintcast {

// Gives the word for a value's kind as the messages print it; Bool reads "Boolean", so the result
// is not always the enumerator's name.
std::string_view valueConName(const Value& v) {
  switch (v.tag()) {
    case Tag::Object: return "Object";
    case Tag::Array: return "Array";
    case Tag::String: return "String";
    case Tag::Number: return "Number";
    case Tag::Bool: return "Boolean";
    // Null leaves the switch and shares the final return, which also covers a tag outside the
    // listed cases. With no default label, a compiler can still warn when a new kind is left
    // unhandled.
    case Tag::Null: break;
  }
  return "Null";
}

namespace {
// The pieces joined; parameters are never read as formats.
std::string cat(std::initializer_list<std::string_view> parts) {
  // The lengths are summed first so that the appends fit in one reservation. The result owns its
  // bytes, which matters because callers pass views of temporaries, such as the strings from
  // joinTags and std::to_string, that die at the end of the calling expression.
  std::size_t n = 0;
  for (std::string_view p : parts) n += p.size();
  std::string out;
  out.reserve(n);
  for (std::string_view p : parts) out.append(p);
  return out;
}
}  // namespace

// Throws instead of returning a text, so control never comes back to the caller.
void noConstructorToWrite(std::string_view type) {
  throw CallError("the generated encoder of " + std::string(type) + " met a value that names no constructor");
}

// The separator goes before every tag but the first: "A" and "B" give "A, B". An empty span gives
// an empty string, and the messages that bracket the list then read "[]".
std::string joinTags(std::span<const std::string_view> tags) {
  std::string out;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (i > 0) out.append(", ");
    out.append(tags[i]);
  }
  return out;
}

// The constructor comes before the type here and in keyNotPresentText, while the other texts take
// the type first. All are string views, so swapped arguments still compile.
std::string typeMismatchText(std::string_view constructor, std::string_view type, std::string_view expected,
                             std::string_view actual) {
  return cat({"When parsing the constructor ", constructor, " of type ", type, " expected ", expected, " but got ",
              actual, "."});
}
std::string conNotFound2ElemArrayText(std::string_view type, std::span<const std::string_view> tags,
                                      std::string_view met) {
  return cat({"When parsing ", type,
              " expected a 2-element Array with a tag and contents element where the tag is one of [", joinTags(tags),
              "], but got ", met, "."});
}
std::string conNotFoundObjectSingleFieldText(std::string_view type, std::span<const std::string_view> tags,
                                             std::string_view met) {
  return cat({"When parsing ", type, " expected an Object with a single tag/contents pair where the tag is one of [",
              joinTags(tags), "], but got ", met, "."});
}
std::string conNotFoundTaggedObjectText(std::string_view type, std::span<const std::string_view> tags,
                                        std::string_view met) {
  return cat({"When parsing ", type, " expected an Object with a tag field where the value is one of [",
              joinTags(tags), "], but got ", met, "."});
}
// Takes the count as a number and formats it here, whereas wrongPairCountText expects it already
// as text. This sentence ends without a full stop, which matters to anything comparing exact
// messages.
std::string not2ElemArrayText(std::string_view type, std::int64_t count) {
  return cat({"When parsing ", type, " expected an Array of 2 elements but got ", std::to_string(count), " elements"});
}
std::string noMatchText(std::string_view type, std::string_view met) {
  return cat({"When parsing ", type, " expected a String with the tag of a constructor but got ", met, "."});
}
std::string noStringText(std::string_view type, std::string_view kind) {
  return cat({"When parsing ", type, " expected String but got ", kind, "."});
}
std::string wrongPairCountText(std::string_view type, std::string_view count) {
  return cat({"When parsing ", type, " expected an Object with a single tag/contents pair but got ", count, " pairs."});
}
std::string firstElemNoStringText(std::string_view type, std::string_view kind) {
  return cat({"When parsing ", type, " expected an Array of 2 elements where the first element is a String but got ",
              kind, " at the first element."});
}
std::string noObjectText(std::string_view type, std::string_view kind) {
  return cat({"When parsing ", type, " expected Object but got ", kind, "."});
}
std::string noArrayText(std::string_view type, std::string_view kind) {
  return cat({"When parsing ", type, " expected Array but got ", kind, "."});
}
std::string keyNotPresentText(std::string_view constructor, std::string_view type, std::string_view key) {
  return cat({"When parsing the record ", constructor, " of type ", type, " the key ", key, " was not present."});
}


namespace {
// The views borrow the characters of the strings in tags, so that vector must outlive the result
// and stay unmodified while the views are in use.
std::vector<std::string_view> viewsOf(const std::vector<std::string>& tags) {
  return std::vector<std::string_view>(tags.begin(), tags.end());
}
}  // namespace

// Adapts owned strings to the span overload. The temporary vector of views lives until the end of
// the return expression, and the callee has by then copied the tags into its own string, so no
// view escapes. The two functions below rely on the same lifetime.
std::string conNotFound2ElemArrayTagsText(
    std::string_view type, const std::vector<std::string>& tags, std::string_view met) {
  return conNotFound2ElemArrayText(type, std::span<const std::string_view>(viewsOf(tags)), met);
}
std::string conNotFoundObjectSingleFieldTagsText(
    std::string_view type, const std::vector<std::string>& tags, std::string_view met) {
  return conNotFoundObjectSingleFieldText(type, std::span<const std::string_view>(viewsOf(tags)), met);
}
std::string conNotFoundTaggedObjectTagsText(
    std::string_view type, const std::vector<std::string>& tags, std::string_view met) {
  return conNotFoundTaggedObjectText(type, std::span<const std::string_view>(viewsOf(tags)), met);
}

// Lists the keys of o that are neither a label nor, when tagged is set, the tag field. With labels
// "a" and "b", tag field "t" and keys "a", "t", "z", only "z" is listed; with tagged false, "t" is
// listed too. The prefix is written even when nothing is unknown, so the caller must decide
// beforehand whether there is a failure.
std::string unknownFieldsText(const ValueMap& o, std::span<const std::string_view> labels, bool tagged,
                              std::string_view tagField) {
  std::vector<Key> unknown;
  for (const auto& m : o) {
    const std::string_view k = m.first.view();
    // tagField counts only under tagged, so an untagged caller may pass an empty view without an
    // empty key being accepted by it.
    const bool known = (tagged && k == tagField) || std::find(labels.begin(), labels.end(), k) != labels.end();
    if (!known) unknown.push_back(m.first);
  }
  return "Unknown fields: " + internal::showKeyList(unknown);
}

}  // namespace orvane::mintcast
