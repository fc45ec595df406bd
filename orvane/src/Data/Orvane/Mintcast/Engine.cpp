// The generated codecs' record walk, compiled once: a record's names made on
// first use, and its decoding, reading and writing on each road from its constant.
#include <Data/Orvane/Mintcast/Engine.hpp>

#include <Data/Orvane/Mintcast/Runtime.hpp>
#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/ToJSON/Class.hpp>
#include <Data/Orvane/Types/Internal/FieldWalk.hpp>
#include <Data/Orvane/Types/Internal/GenericInfo.hpp>

#include <platform/detail/once.hpp>
#include <platform/text/sink.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace orvane::mintcast {

using ::orvane::internal::DecodeTable;
using ::orvane::internal::DocumentDecoder;
using ::orvane::internal::EncodeTable;
using ::orvane::internal::FieldEncoder;
using ::orvane::internal::FieldValue;
using ::orvane::internal::ReadTable;
using ::orvane::internal::ValueTable;

namespace {

std::vector<Key> keysOf(std::span<const std::string_view> labels) {
  std::vector<Key> out;
  out.reserve(labels.size());
  for (std::string_view l : labels) out.emplace_back(l);
  return out;
}

// A failure at c whose message make() gives, made only when it is read.
template <class Make>
IError failure(const ParseContext& c, Make&& make) {
  // When the context wants no message, the failure carries an empty string and make() never runs,
  // so its lambda may do costly work such as collecting names.
  return c.failure(c.wantsMessage() ? make() : std::string());
}

// The most fields whose members are found in a buffer on the stack.
constexpr std::size_t stackFields = 32;

}  // namespace

// The initialisers build the keys, tag key and direct labels; the body then fills elements and
// sorted from them. Except in sorted, index j means the same field throughout, matching t.labels.
RecordNames::RecordNames(const RecordText& t)
    : keys(keysOf(t.labels)),
      tagKey(t.tagField),
      direct(std::vector<std::string_view>(t.labels.begin(), t.labels.end()), t.rejectUnknownFields) {
  elements.reserve(keys.size());
  for (const Key& k : keys) elements.push_back(JSONPathElement::Key(k));
  sorted.resize(keys.size());
  for (std::size_t j = 0; j < sorted.size(); ++j) sorted[j] = j;
  // Only indices move, so field numbers stay valid: labels name, age, id give sorted = 1, 2, 0.
  std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) { return t.labels[a] < t.labels[b]; });
}

// A cell holds the names of one record only, so each RecordText needs its own. The reference stays
// usable because the cell keeps the object for the run.
const RecordNames& recordNames(const RecordText& t, RecordNamesCell& cell) {
  return *platform::detail::publishOnce(cell.made, [&] { return std::make_unique<const RecordNames>(t); });
}

// ---- the value road ------------------------------------------------------------------------

namespace {

// Whether k is the tag member of a tagged record.
bool isTag(const RecordText& t, bool tagged, std::string_view k) { return tagged && k == t.tagField; }

// The member of each field into found (null where absent); whether the
// object has a member that is neither a field nor the tag. A small object
// is merged with the labels in key order (the order of its members), a
// much larger one searched per field.
bool findFields(const RecordText& t, const RecordNames& n, const ValueMap& o, bool tagged,
                std::span<const Value*> found) {
  const std::size_t count = n.keys.size();
  // With 3 fields, an object of up to 16 members is merged and one of 17 is searched by key.
  if (static_cast<std::size_t>(o.size()) > 4 * count + 4) {
    std::size_t known = 0;
    for (std::size_t j = 0; j < count; ++j) known += (found[j] = o.find(n.keys[j])) != nullptr;
    if (tagged && o.find(n.tagKey)) ++known;
    // known is at most count + 1, below the size this branch requires, so a much larger object
    // always reports an unknown member.
    return static_cast<std::size_t>(o.size()) != known;
  }
  bool unknown = false;
  std::size_t i = 0;
  for (const auto& m : o) {
    const std::string_view k = m.first.view();
    // Starting at 1 means no match, which stands once the labels run out. With sorted labels age,
    // id, name and members age, name, zip: age matches, id is passed over and stays null, name
    // matches, and zip is unknown.
    int order = 1;
    while (i < count && (order = t.labels[n.sorted[i]].compare(k)) < 0) ++i;
    // A matched label is consumed, so i only moves forward. This needs the object's members to
    // come in the same byte order as sorted.
    if (order == 0)
      found[n.sorted[i++]] = &m.second;
    else if (!isTag(t, tagged, k))
      unknown = true;
  }
  return unknown;
}

std::optional<IError> decodeFields(const RecordText& t, const RecordNames& n, DecodeTable f, const ValueMap& o,
                                   const ParseContext& c, bool tagged, std::span<const Value*> found) {
  const bool unknown = findFields(t, n, o, tagged, found);
  // This check precedes the field walk, so under rejectUnknownFields an unknown member is reported
  // before any field is decoded. Otherwise unknown members are ignored.
  if (unknown && t.rejectUnknownFields)
    return failure(c, [&] {
      std::vector<Key> names;
      for (const auto& m : o)
        if (!isTag(t, tagged, m.first.view()) && std::find(t.labels.begin(), t.labels.end(), m.first.view()) == t.labels.end())
          names.push_back(m.first);
      return "Unknown fields: " + ::orvane::internal::showKeyList(names);
    });
  return ::orvane::internal::walkFields<false>(
      f, c, n.elements, [&](std::size_t j) { return found[j]; },
      [&](std::size_t j) { return failure(c, [&] { return keyNotPresentText(t.tag, t.type, t.labels[j]); }); });
}

}  // namespace

// t, n and f must describe the same record in the same field order, since one index j selects the
// label, key, path element, entry and address.
std::optional<IError> decodeRecordObject(const RecordText& t, const RecordNames& n, DecodeTable f, const ValueMap& o,
                                         const ParseContext& c, bool tagged) {
  const std::size_t count = f.entries.size();
  if (count <= stackFields) {
    // The slots must start null, because the merge writes only those it matches. 32 fields still
    // fit here; 33 go to the vector below.
    std::array<const Value*, stackFields> found{};
    return decodeFields(t, n, f, o, c, tagged, std::span<const Value*>(found.data(), count));
  }
  std::vector<const Value*> found(count, nullptr);
  return decodeFields(t, n, f, o, c, tagged, found);
}

std::optional<IError> decodeRecord(const RecordText& t, const RecordNames& n, DecodeTable f, const Value& v,
                                   const ParseContext& c) {
  // The field decodes v itself under the same context, so its label plays no part.
  if (t.unwrapped) return f.entries[0]->decode(v, c, f.at[0]);
  const ValueMap* o = v.asObject();
  if (!o) return failure(c, [&] { return typeMismatchText(t.constructor, t.type, "Object", valueConName(v)); });
  return decodeRecordObject(t, n, f, *o, c, false);
}

bool readRecordFields(const RecordText& t, const RecordNames& n, ReadTable f, Reader& r, DocumentDecoder viaValue,
                      void* out) {
  // f and out must refer to the same record: this road fills it through f, the other through out.
  if (!t.unwrapped && n.direct.direct) return ::orvane::internal::readRecord(r, n.direct, f);
  return ::orvane::internal::readViaValueWith(r, viaValue, out);
}

// ---- the encoding roads ----------------------------------------------------------------------

void encodeRecord(const RecordText& t, EncodeTable f, platform::Sink& s, bool tagged) {
  // A tagged record skips this shortcut, so even a single unwrapped field is written with its key.
  if (!tagged && t.unwrapped) {
    ::orvane::internal::encodeField(*f.entries[0], s, f.at[0]);
    return;
  }
  const std::size_t count = f.entries.size();
  // The opening brace is written along with the first member. A tagged record starts with a comma
  // instead, as its object is already open.
  bool comma = tagged, any = false;
  const auto member = [&](std::size_t j) {
    ::orvane::internal::encodeMember(s, comma ? ',' : '{', t.members[j], *f.entries[j], f.at[j]);
    comma = any = true;
  };
  if (t.omitNothingFields) {
    // The optional fields that hold a value, then the others.
    for (std::size_t j = 0; j < count; ++j) {
      const FieldEncoder& e = *f.entries[j];
      // A plain id, a set optional nick and an empty optional age come out as nick, then id.
      if (e.isNothing && !e.isNothing(f.at[j])) member(j);
    }
    for (std::size_t j = 0; j < count; ++j)
      if (!f.entries[j]->isNothing) member(j);
  } else {
    for (std::size_t j = 0; j < count; ++j) member(j);
  }
  // The caller closes a tagged object; with no members to write, nothing has been added here.
  if (tagged) return;
  // Without a member no brace was opened, so the empty object is written whole.
  if (any)
    s.put('}');
  else
    s.append(std::string_view("{}"));
}

void encodeRecordWhole(const RecordText& t, EncodeTable f, platform::Sink& s) {
  // The level must stay in scope until the record, with everything nested in it, is written.
  const ::orvane::internal::EncodingLevel level;  // refuses nesting past the encoders' limit
  encodeRecord(t, f, s, false);
}

Value recordValueWhole(const RecordText& t, const RecordNames& n, ValueTable f) {
  const ::orvane::internal::EncodingLevel level;
  return recordValue(t, n, f);
}

void recordMembers(const RecordText& t, const RecordNames& n, ValueTable f,
                   std::vector<std::pair<Key, Value>>& members) {
  const std::size_t count = f.entries.size();
  for (std::size_t j = 0; j < count; ++j) {
    const FieldValue& e = *f.entries[j];
    // Unlike the byte road, the members kept here stay in field order, optional or not.
    if (t.omitNothingFields && e.isNothing && e.isNothing(f.at[j])) continue;
    members.emplace_back(n.keys[j], e.toValue(f.at[j]));
  }
}

Value recordValue(const RecordText& t, const RecordNames& n, ValueTable f) {
  // Only this function honours unwrapped; recordMembers gives the field its key regardless.
  if (t.unwrapped) return f.entries[0]->toValue(f.at[0]);
  std::vector<std::pair<Key, Value>> members;
  members.reserve(f.entries.size());
  recordMembers(t, n, f, members);
  return object(std::move(members));
}

}  // namespace orvane::mintcast
