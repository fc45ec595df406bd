#pragma once
// The record walk of the generated codecs, compiled once here: each record
// constructor is a constant worked out by the compiler (RecordText: its
// labels, escaped member bytes and the names its failure texts carry) and
// the field tables of Types/Internal/Engine.hpp (where each field lies, and
// each field type's codec entry, made once per field type in the program).
// The failure texts are the generated codecs' own ("When parsing the record
// R of type M.R the key k was not present."), made only when read.
//
//   const RecordText& t = RecordPlan<O, T, 0>::text;      // constant
//   const RecordNames& n = RecordPlan<O, T, 0>::names();  // made on first use
//   T out{};
//   const auto at = orvane::internal::fieldAddresses(out);
//   decodeRecord(t, n, {at, decoderEntries}, v, c);      // the failure, if any

#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/Types/FromJSON/Direct.hpp>
#include <Data/Orvane/Types/Internal/Engine.hpp>
#include <Data/Orvane/Types/Internal/GenericInfo.hpp>
#include <Data/Orvane/Types/Internal/Path.hpp>

#include <platform/core/export.hpp>
#include <platform/detail/atomic.hpp>

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class Sink;
}

namespace orvane::mintcast {

// What the compiler works out for one record constructor under an options
// policy.
struct RecordText {
  std::string_view type;         // "Module.Type"
  std::string_view constructor;  // as declared
  std::string_view tag;          // the constructor's tag
  std::span<const std::string_view> labels;   // each field's key
  std::span<const std::string_view> members;  // each field's `"key":`, escaped
  std::string_view tagField;     // a tagged object's tag member ("" if none)
  bool rejectUnknownFields;
  bool omitNothingFields;
  bool unwrapped;  // one field under unwrapUnaryRecords: the contents are that field
};

// The run-time forms of a record's labels, made once per record: the keys
// and path elements of the value road, the member names of the direct one.
struct ORVANE_API RecordNames {
  explicit RecordNames(const RecordText& t);
  std::vector<Key> keys;
  std::vector<JSONPathElement> elements;
  Key tagKey;
  // The labels in key order (indices), to match an object's members in one
  // merge.
  std::vector<std::size_t> sorted;
  ::orvane::internal::RecordLabels direct;
};

// Where a record's names are kept once made: a constant-initialised cell
// per record, filled by the engine on first use and kept for the run, so
// that the record's entries carry no guarded static of their own.
struct RecordNamesCell {
  platform::detail::Atomic<const RecordNames*> made{nullptr};
  // The byte road's member plan of a record whose members are all written.
  ::orvane::internal::PlanCell plan{};
};
ORVANE_API const RecordNames& recordNames(const RecordText& t, RecordNamesCell& cell);

// The record's contents from v (its one field when unwrapped, else an
// object); the failure, if any.
ORVANE_API std::optional<IError> decodeRecord(const RecordText& t, const RecordNames& n,
                                              ::orvane::internal::DecodeTable f, const Value& v,
                                              const ParseContext& c);
// The fields from an object (tagged: the tag member is not an unknown one).
ORVANE_API std::optional<IError> decodeRecordObject(const RecordText& t, const RecordNames& n,
                                                    ::orvane::internal::DecodeTable f, const ValueMap& o,
                                                    const ParseContext& c, bool tagged);

// The record read from the bytes into the fields of f: by its labels, or,
// one field unwrapped (or labels the road cannot match), through the Value
// of the sub-document by viaValue into `out`; false when this road refuses
// the text.
ORVANE_API bool readRecordFields(const RecordText& t, const RecordNames& n, ::orvane::internal::ReadTable f, Reader& r,
                                 ::orvane::internal::DocumentDecoder viaValue, void* out);

// The record on the byte road: its contents, or (tagged) each member after
// a ',' behind the tag member already written. Under omitNothingFields the
// optional fields that hold a value come first, absent ones are left out.
ORVANE_API void encodeRecord(const RecordText& t, ::orvane::internal::EncodeTable f, platform::Sink& s, bool tagged);
// The same on the value road: the contents, or the members appended.
ORVANE_API Value recordValue(const RecordText& t, const RecordNames& n, ::orvane::internal::ValueTable f);
ORVANE_API void recordMembers(const RecordText& t, const RecordNames& n, ::orvane::internal::ValueTable f,
                              std::vector<std::pair<Key, Value>>& members);
// A type that is the record alone, at one more level of the encoders'
// nesting: its contents on each road.
ORVANE_API void encodeRecordWhole(const RecordText& t, ::orvane::internal::EncodeTable f, platform::Sink& s);
ORVANE_API Value recordValueWhole(const RecordText& t, const RecordNames& n, ::orvane::internal::ValueTable f);

}  // namespace orvane::mintcast
