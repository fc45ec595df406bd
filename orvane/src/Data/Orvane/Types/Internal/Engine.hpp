#pragma once
// The one engine behind the derived codecs of described records: the
// walk over a record's fields on each of the four roads (from a Value, from
// the bytes, to the bytes, to a Value) is compiled once, here, and reads a
// table per record: where each field lies in the record object and each
// field type's codec entry. A codec entry is a few function pointers made
// once per field TYPE in the whole program (FieldDecoder, FieldReader,
// FieldEncoder), so a further record costs its table and a small shim, not
// a copy of the walk.
//
//   struct R { std::string a; long long b; };  PLATFORM_RECORD(R, "M", a, b)
//   R out{};
//   std::array<void*, 2> at = fieldAddresses(out);   // &out.a, &out.b
//   internal::decodeRecord(decoding, 0, {at, decoderEntries<R>()}, v, c, &out);

#include <Data/Orvane/Types/Internal.hpp>

#include <platform/core/export.hpp>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {
class Sink;
}

namespace orvane {

class Reader;
struct EncodedNames;

namespace internal {

struct GenericDecoding;
struct GenericInfo;
struct RecordLabels;
struct TypeDescription;
struct TypeTables;
struct PlanCell;
struct ListEntry;

// A field type's entry on the value road.
struct FieldDecoder {
  // The field's type decoded from v into the field at `out`; the failure.
  std::optional<IError> (*decode)(const Value& v, const ParseContext& c, void* out);
  // A record field's rule: a std::optional's element (absence and null are
  // the engine's); the same as decode for any other type.
  std::optional<IError> (*decodeSome)(const Value& v, const ParseContext& c, void* out);
  // Nothing into a std::optional field; null for any other type.
  void (*setNothing)(void* out);
  // A field that uses a one-parameter form's parameter: decoded through
  // the decoders in the table's context (`ctx`); the three above are then
  // null. Null for every other field.
  std::optional<IError> (*decodeWith)(const void* ctx, const Value& v, const ParseContext& c, void* out) = nullptr;
};

// A field's kind as the engine reaches it: the field types that the byte
// roads read and write in the engine itself, without a call through their
// entry (the common scalars and texts; None for any other type), and, as a
// member plan's step sees a field of another type, a record or list whose
// elements the engine writes itself. An entry's `inlined` is None or one of
// the common types, never Record or List (FieldEncoder::record and ::list
// tell those).
enum class InlineField : unsigned char {
  None,
  Bool,
  Int,
  LongLong,
  Double,
  String,
  OptionalString,
  OptionalLongLong,
  Record,
  List
};
template <class F>
constexpr InlineField inlineField() {
  if constexpr (std::is_same_v<F, bool>) return InlineField::Bool;
  else if constexpr (std::is_same_v<F, int>) return InlineField::Int;
  else if constexpr (std::is_same_v<F, long long>) return InlineField::LongLong;
  else if constexpr (std::is_same_v<F, double>) return InlineField::Double;
  else if constexpr (std::is_same_v<F, std::string>) return InlineField::String;
  else if constexpr (std::is_same_v<F, std::optional<std::string>>) return InlineField::OptionalString;
  else if constexpr (std::is_same_v<F, std::optional<long long>>) return InlineField::OptionalLongLong;
  else return InlineField::None;
}

// A field type's entry on the direct road (false: the road refuses).
struct FieldReader {
  bool (*read)(Reader& r, void* out);
  void (*setNothing)(void* out);
  InlineField inlined;
};

// A field type's entry on the byte road.
struct FieldEncoder {
  void (*encode)(platform::Sink& s, const void* in);
  // Whether a std::optional field holds nothing; null for any other type.
  bool (*isNothing)(const void* in);
  InlineField inlined;
  // A field that uses a one-parameter form's parameter: written through the
  // encoders in the table's context (encode then null, inlined None).
  void (*encodeWith)(const void* ctx, platform::Sink& s, const void* in) = nullptr;
  // A record type whose `encode` runs a member plan (encodeDefaultRecord,
  // encodePlannedRecord): where that plan is kept once made, so that the
  // engine runs it itself. Null for every other type.
  PlanCell* record = nullptr;
  // A std::vector whose `encode` writes each element by its entry: the
  // elements as the engine reaches them. Null for every other type.
  const ListEntry* list = nullptr;
};
// A std::vector's elements: `items` gives their storage and count; they are
// `size` bytes apart and each written by `element`.
struct ListEntry {
  const FieldEncoder* element;
  std::size_t size;
  std::pair<const void*, std::size_t> (*items)(const void* xs);
};
// One field on the byte road: the common types written by the engine
// itself, any other through its entry (within the library).
void encodeField(const FieldEncoder& e, platform::Sink& s, const void* at);
// A record member: the separator, the key's bytes (`"key":`) and the field.
void encodeMember(platform::Sink& s, std::uint8_t separator, std::string_view key, const FieldEncoder& e,
                  const void* at);

// A field type's entry on the value road (a program that writes only bytes
// never makes it).
struct FieldValue {
  Value (*toValue)(const void* in);
  bool (*isNothing)(const void* in);
  // As FieldEncoder::encodeWith, on the value road.
  Value (*toValueWith)(const void* ctx, const void* in) = nullptr;
};

// One constructor's fields: the address of each in the object at hand and
// each field type's entry, in declaration order; `ctx` what the entries of
// fields that use a one-parameter form's parameter call through (the
// parameter's decoders or encoders), null in plain coding.
template <class Address, class Entry>
struct FieldTable {
  std::span<const Address> at;
  std::span<const Entry* const> entries;
  const void* ctx = nullptr;
};
using DecodeTable = FieldTable<void*, FieldDecoder>;
using ReadTable = FieldTable<void*, FieldReader>;
using EncodeTable = FieldTable<const void*, FieldEncoder>;
using ValueTable = FieldTable<const void*, FieldValue>;

// Record constructor ci decoded from v into the fields (unwrapped under
// unwrapUnaryRecords, else from an object); the failure, if any.
ORVANE_API std::optional<IError> decodeRecord(const GenericDecoding& d, std::size_t ci, DecodeTable f, const Value& v,
                                              const ParseContext& c);
// Under rejectUnknownFields, the failure of an object with a member that
// is not a label of record constructor ci (nor, tagged, the tag field).
ORVANE_API std::optional<IError> unknownFields(const GenericDecoding& d, std::size_t ci, const ValueMap& o,
                                               const ParseContext& c, bool tagged);
// The same from an object (tagged: the known keys take the tag field).
ORVANE_API std::optional<IError> decodeRecordObject(const GenericDecoding& d, std::size_t ci, DecodeTable f,
                                                    const ValueMap& o, const ParseContext& c, bool tagged);

// A sum's constructors as the engine reaches them: each decodes
// constructor i (as a body, from a tagged object, as an untagged try) into
// the type's destination `out`, which is left alone on a failure; `self`
// is the type's decoder. The engine decodes a constructor without fields
// itself and only builds it by `nullary`, so the first three are called
// for constructors with fields only (null for a type of none).
struct SumBodies {
  std::optional<IError> (*body)(const void* self, std::size_t i, const Value& v, const ParseContext& c, void* out);
  std::optional<IError> (*tagged)(const void* self, std::size_t i, const ValueMap& o, const ParseContext& c,
                                  void* out);
  std::optional<IError> (*untagged)(const void* self, std::size_t i, const Value& v, const ParseContext& c,
                                    void* out);
  void (*nullary)(std::size_t i, void* out);
};

// A type of several constructors (or tagged under tagSingleConstructors)
// decoded under its options' sum encoding into `out`; the failure, if any.
ORVANE_API std::optional<IError> decodeSum(const GenericDecoding& d, bool allNullary, const SumBodies& b,
                                           const void* self, const Value& v, const ParseContext& c, void* out);

// A described enumeration of several enumerators (GenericInfo.hpp): the
// engine decodes and writes it whole, with no code of the type's own.
struct EnumValues;
// Decoded under d's options into the enumeration at `out` (left alone on a
// failure); the failure, if any.
ORVANE_API std::optional<IError> decodeEnumeration(const GenericDecoding& d, const EnumValues& e, const Value& v,
                                                   const ParseContext& c, void* out);

// A type that is one record (its own constructor): decoded into the fields
// of f untagged, or, under tagSingleConstructors, by the sum encoding.
ORVANE_API std::optional<IError> decodeRecordType(const GenericDecoding& d, DecodeTable f, const Value& v,
                                                  const ParseContext& c);

// A std::vector of one element type as the engine's list loops reach it,
// made once per element type: `resize` makes it n elements (new ones
// default, kept ones to be overwritten) and gives their storage; elements
// are `size` bytes apart. The element type's codec entries do the rest.
struct VectorEntry {
  void* (*resize)(void* xs, std::size_t n);
  std::size_t size;
};
// An array's elements decoded by e into the vector at xs, element i one
// path element Index i deeper ("parsing [] failed, ..." on another kind);
// the failure, if any.
ORVANE_API std::optional<IError> decodeElementsInto(const Value& v, const ParseContext& c, const FieldDecoder& e,
                                                    const VectorEntry& x, void* xs);
// The same from the bytes, the elements one level deeper (false: refused).
ORVANE_API bool readElementsInto(Reader& r, const FieldReader& e, const VectorEntry& x, void* xs);
// n elements from `data`, `size` bytes apart, as an array on each road.
ORVANE_API void encodeElements(platform::Sink& s, const FieldEncoder& e, const void* data, std::size_t n,
                               std::size_t size);
ORVANE_API Value elementsValue(const FieldValue& e, const void* data, std::size_t n, std::size_t size);

// A record's fields read from an object by the member names of `labels`.
ORVANE_API bool readRecord(Reader& r, const RecordLabels& labels, ReadTable f);

// A described type's constructors on the direct road, as the engine
// reaches them: `construct` makes constructor i (one with fields) with its
// fields defaulted, hands their table to fill(ctx, table), and on success
// builds the value into the type's std::optional at `out` (left empty on a
// refusal); `nullary` builds constructor i, one without fields.
using FillFields = bool (*)(const void* ctx, ReadTable f);
struct ConstructorReaders {
  bool (*construct)(std::size_t i, FillFields fill, const void* ctx, void* out);
  void (*nullary)(std::size_t i, void* out);
};
// A type's decoder over a Value, into the std::optional of the type at
// `out`; the failure, if any.
using DocumentDecoder = std::optional<IError> (*)(const Value& v, const ParseContext& c, void* out);
// The next value read as the value road decodes it under info's options:
// a type of one constructor as its body (untagged), else by the sum
// encoding (tags, bodies, records by their labels, positional fields as
// arrays); an untagged sum, and records whose labels the road cannot match,
// through the Value of the sub-document by `viaValue` (refused when null).
// False when this road refuses the text.
ORVANE_API bool readDescribed(Reader& r, const GenericInfo& info, const ConstructorReaders& b,
                              DocumentDecoder viaValue, void* out);

// A described enumeration read under info's options (as readDescribed
// does) into the enumeration at `out`; through the Value of the
// sub-document by `viaValue` (into the same `out`) where that road reads
// it so. False when this road refuses the text.
ORVANE_API bool readEnumeration(Reader& r, const GenericInfo& info, const EnumValues& e, DocumentDecoder viaValue,
                                void* out);

// Record constructor ci's members on the byte road: an object (its one
// field under unwrapUnaryRecords), or, tagged, each member after a ','
// behind the tag member already written.
ORVANE_API void encodeRecord(const Options& o, const EncodedNames& n, std::size_t ci, EncodeTable f, platform::Sink& s,
                             bool tagged);
// The same on the value road: the members appended to `members`, or the
// object (its one field under unwrapUnaryRecords).
ORVANE_API void recordMembers(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f,
                              std::vector<std::pair<Key, Value>>& members);
ORVANE_API Value recordValue(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f);

// A sum's constructor ci under the options' sum encoding (or as its tag
// string, every constructor without fields under allNullaryToStringTag):
// the engine writes the tags and the contents of a constructor without
// fields; the type's `contents` writes the contents of one with fields
// (`ctx` is the type's own, the value at hand): on their own, or, under
// `taggedRecord`, a record's members each after a ',' behind the tag
// member. A type of no fields at all passes null.
using SumContents = void (*)(const void* ctx, platform::Sink& s, bool taggedRecord);
ORVANE_API void encodeSum(const Options& o, const EncodedNames& n, std::size_t ci, platform::Sink& s,
                          SumContents contents, const void* ctx);
// The same on the value road: the contents as a Value, or, given the tagged
// object's members, a record's members appended to them.
using SumValueContents = Value (*)(const void* ctx, std::vector<std::pair<Key, Value>>* taggedMembers);
ORVANE_API Value sumValue(const Options& o, const GenericInfo& n, std::size_t ci, SumValueContents contents,
                          const void* ctx);
// A record type's members as one plan (a step per member: the separator and
// key bytes, the field's offset in the record, how the engine writes it),
// made once per type on first use and kept in its cell, then run by one
// loop per record. `self` is the record, `f` its fields (their addresses in
// `self`); `members` each member's `"key":` bytes. Under the default
// options (encodeDefaultRecord, the type's tables and names) or a generated
// codec's plain record (encodePlannedRecord, every member written; false
// when the record has no plan, and nothing is written).
ORVANE_API void encodeDefaultRecord(TypeTables& t, EncodeTable f, const void* self, platform::Sink& s);
ORVANE_API bool encodePlannedRecord(PlanCell& cell, std::span<const std::string_view> members, EncodeTable f,
                                    const void* self, platform::Sink& s);
// A type that is one record on the two encoding roads: untagged, or, under
// tagSingleConstructors, by the sum encoding.
ORVANE_API void encodeRecordType(const Options& o, const EncodedNames& n, EncodeTable f, platform::Sink& s);
ORVANE_API Value recordTypeValue(const Options& o, const GenericInfo& n, ValueTable f);
// The enumeration at `in` under the sum encoding, on each road (a value
// that names no enumerator: noConstructor).
ORVANE_API void encodeEnumeration(const Options& o, const EncodedNames& n, const EnumValues& e, platform::Sink& s,
                                  const void* in);
ORVANE_API Value enumerationValue(const Options& o, const GenericInfo& n, const EnumValues& e, const void* in);
// A value of the type `module.name` that names no constructor (CallError).
[[noreturn]] ORVANE_API void noConstructor(std::string_view module, std::string_view name);

// ---- a type's destination and its entries straight into an existing value -----------------------

// A type's entry that decodes it straight into an existing value at `out`
// (every field assigned; the failure, if any), on the value road and on
// the direct road (false: the road refuses the text).
using InPlaceDecode = std::optional<IError> (*)(const Value& v, const ParseContext& c, void* out);
using InPlaceRead = bool (*)(Reader& r, void* out);
// The std::optional of a type as the entry points hold it: `emplace` makes
// a default value in the destination and gives its address, `reset` empties it.
struct DestinationEntry {
  void* (*emplace)(void* destination);
  void (*reset)(void* destination);
};
// The value decoded (read) by f into a default one made in the destination; the
// destination is left empty on a failure (refusal).
ORVANE_API std::optional<IError> decodeIntoDestination(InPlaceDecode f, const DestinationEntry& s, const Value& v,
                                                       const ParseContext& c, void* destination);
ORVANE_API bool readIntoDestination(InPlaceRead f, const DestinationEntry& s, Reader& r, void* destination);

}  // namespace internal
}  // namespace orvane
