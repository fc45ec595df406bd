// A described type's info (its constructors, labels and keys under the
// options) and its tables under the default options, each made once on first use.
#include <Data/Orvane/Types/Internal/GenericInfo.hpp>

#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Types/FromJSON/Direct.hpp>
#include <Data/Orvane/Types/FromJSON/Generic.hpp>
#include <Data/Orvane/Types/Internal/Engine.hpp>
#include <Data/Orvane/Types/ToJSON/Generic.hpp>

#include <platform/detail/once.hpp>

#include <algorithm>

namespace orvane::internal {

namespace {

// Takes its argument by value, so a caller passing ci.labels keeps its own list in declaration
// order. The sort has to come first because std::unique drops only neighbouring equals.
std::vector<Key> sortedUnique(std::vector<Key> keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace

// Runs every name through the modifiers once, so later coding reads finished keys. ci.labels stays
// in declaration order, so labels[j] belongs to field j; the sorted lists are separate copies.
GenericInfo::GenericInfo(const TypeDescription& d, const Options& o) : options(o) {
  context.assign(d.module);
  // An empty module adds no dot, so the context is then the bare type name.
  if (!context.empty()) context.push_back('.');
  context.append(d.name);
  // The two accessors throw CallError for any other encoding, so the kind is tested before they
  // are called; otherwise both keys stay default-constructed.
  if (o.sumEncoding.isTaggedObject()) {
    tagField = Key(o.sumEncoding.tagFieldName());
    contentsField = Key(o.sumEncoding.contentsFieldName());
  }
  constructors.reserve(d.constructors.size());
  for (const ConstructorDescription& c : d.constructors) {
    ConstructorInfo ci;
    ci.name.assign(c.name);
    ci.context = context + "(" + ci.name + ")";
    ci.tag = Key(o.constructorTagModifier(ci.name));
    ci.isRecord = c.isRecord;
    ci.fieldCount = c.fieldNames.size();
    // Starts true and is only ever cleared, so one constructor with fields settles it, and a type
    // with no constructors keeps true.
    if (ci.fieldCount > 0) allNullary = false;
    if (c.isRecord) {
      ci.labels.reserve(ci.fieldCount);
      for (std::string_view f : c.fieldNames) ci.labels.emplace_back(o.fieldLabelModifier(std::string(f)));
      // A repeated label shrinks the sorted list: a, b, a becomes a, b, and 2 differs from 3
      // fields. Above 64 fields the size test alone decides and no sort is run.
      if (ci.fieldCount > 64 || sortedUnique(ci.labels).size() != ci.fieldCount) labelsReadable = false;
      if (o.rejectUnknownFields) {
        ci.knownKeys = sortedUnique(ci.labels);
        std::vector<Key> tagged = ci.labels;
        // Added before the sort because unknownKeys walks the known list in ascending order. A tag
        // field named like a label merges into one entry.
        if (o.sumEncoding.isTaggedObject()) tagged.push_back(tagField);
        ci.knownKeysTagged = sortedUnique(std::move(tagged));
      }
    }
    constructors.push_back(std::move(ci));
  }
}

GenericInfo::GenericInfo(const GenericInfo&) = default;
GenericInfo::GenericInfo(GenericInfo&&) noexcept = default;
GenericInfo& GenericInfo::operator=(const GenericInfo&) = default;
GenericInfo& GenericInfo::operator=(GenericInfo&&) noexcept = default;
GenericInfo::~GenericInfo() = default;

// Linear scan in declaration order, so when a modifier gives two constructors the same tag the
// earlier one wins. Compare the result with constructors.size() before indexing.
std::size_t GenericInfo::findTag(std::string_view t) const noexcept {
  for (std::size_t i = 0; i < constructors.size(); ++i)
    if (constructors[i].tag.view() == t) return i;
  return constructors.size();
}

std::string GenericInfo::tagList() const {
  std::string out = "[";
  for (std::size_t i = 0; i < constructors.size(); ++i) {
    if (i > 0) out.push_back(',');
    showQuoted(constructors[i].tag.view(), out);
  }
  out.push_back(']');
  return out;
}

std::vector<Key> constructorKeys(const TypeDescription& d, const JSONKeyOptions& o) {
  std::vector<Key> out;
  out.reserve(d.constructors.size());
  for (const ConstructorDescription& c : d.constructors) out.emplace_back(o.keyModifier(std::string(c.name)));
  return out;
}

// module and name are views of the description's text, which must outlive this object; the keys
// are its own.
ConstructorKeys::ConstructorKeys(const TypeDescription& d, const JSONKeyOptions& o)
    : keys(constructorKeys(d, o)), module(d.module), name(d.name) {}
ConstructorKeys::~ConstructorKeys() = default;

const Key& ConstructorKeys::at(std::size_t i) const {
  // Tested before indexing because find returns keys.size() for unknown text, and that value
  // passed back here must end in the CallError, not read past the end.
  if (i >= keys.size()) noConstructor(module, name);
  return keys[i];
}
void ConstructorKeys::write(platform::Sink& s, std::size_t i) const { builder::text(s, at(i).toText()); }
std::size_t ConstructorKeys::find(std::string_view text) const noexcept {
  std::size_t i = 0;
  while (i < keys.size() && keys[i].view() != text) ++i;
  return i;
}
std::string ConstructorKeys::invalid(std::string_view text) const { return invalidKeyMessage(text, keys); }

std::string showKeyList(std::span<const Key> keys) {
  std::string out = "[";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) out.push_back(',');
    showQuoted(keys[i].view(), out);
  }
  out.push_back(']');
  return out;
}

// ---- a type's tables under defaultOptions ------------------------------------------------------

// Each table is made once per type and published in its cell
// (platform/detail/once.hpp); the tables live as long as the program, so a
// static destructor of the user's that codes a value still finds them.

const GenericInfo& makeDefaultInfo(TypeTables& t) {
  // Reached when the inline defaultInfo finds the cell empty. The info published here has not been
  // tested for colliding labels; makeCheckedInfo does that.
  return *platform::detail::publishOnce(
      t.info, [&] { return std::make_unique<const GenericInfo>(*t.description, defaultOptions()); });
}

const GenericInfo& makeCheckedInfo(TypeTables& t) {
  // The acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees the finished info behind it.
  if (const GenericInfo* p = t.checkedInfo.load(platform::detail::Order::acquire)) return *p;
  const GenericInfo& info = makeDefaultInfo(t);
  // Runs before the store, so a non-null checkedInfo means the labels passed. If this throws, the
  // cell stays null and the next call checks again.
  refuseCollidingLabels(info);
  // Every thread that gets here stores the same pointer.
  t.checkedInfo.store(&info, platform::detail::Order::release);
  return info;
}

namespace {

// A table made from the type's info, kept in its cell of the tables.
template <class V>
const V& tableFromInfo(TypeTables& t, platform::detail::Atomic<const V*> TypeTables::*cell) {
  // The info is made or found first, in its own cell, and V is built from it, so every table of a
  // type made here derives from the same GenericInfo.
  return *platform::detail::publishOnce(t.*cell, [&] { return std::make_unique<const V>(makeDefaultInfo(t)); });
}

}  // namespace

const GenericDecoding& makeDefaultDecoding(TypeTables& t) { return tableFromInfo(t, &TypeTables::decoding); }
const RecordLabels& makeDefaultLabels(TypeTables& t) { return tableFromInfo(t, &TypeTables::labels); }
const EncodedNames& makeDefaultNames(TypeTables& t) { return tableFromInfo(t, &TypeTables::names); }

}  // namespace orvane::internal
