#pragma once
// The one engine behind the derived codecs of described types: the walk
// over a constructor's fields on three roads (the output computation
// `put`, the decoder `get` and the direct reader) is compiled once, here,
// and reads a table per constructor: the address of each field in the
// object at hand and each field type's entry. An entry is a function
// pointer (with, on the direct read, the kind of the common fixed-width
// types, which the engine reads itself) made once per field TYPE in the
// whole program, so a further record costs its tables and a few small
// shims, not a copy of the walk. The direct writer stays inline in the
// type's own code: it runs per element of a list, where a call per field
// costs more than it saves.
//
//   struct R { std::string a; long long b; };  PLATFORM_RECORD(R, "M", a, b)
//   R out{};
//   std::array<void*, 2> at = fieldAddresses<void*>(out);   // &out.a, &out.b
//   bool ok = internal::readRecordFields(cursor, at, EntriesOf<R, ReadEntry, ReadEntryOf>::value.data());

#include <Data/Serialize/Class.hpp>
#include <Data/Serialize/Get.hpp>
#include <Data/Serialize/Put.hpp>

#include <platform/core/export.hpp>
#include <platform/forms/fieldtable.hpp>

#include <any>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brickle::internal {

// The field types the direct read takes in the engine itself, without a
// call through their entry: big-endian integers and floats by their width
// (the bits as they lie in the field), booleans and strings.
enum class FieldKind : unsigned char { Other, Be1, Be2, Be4, Be8, Bool, String };

using PutField = Put (*)(const void* in);
using GetField = NodeP (*)();
struct ReadEntry {
  FieldKind kind;
  // The field's value from held input into the field at `out`; false (the
  // field then holds anything) when the general reader must decide.
  bool (*read)(Cursor& c, void* out);  // null for an inline kind
};

// The output of constructor `code` among n (a tag first when n >= 2) with
// the fields at `at`.
BRICKLE_API Builder putRecordFields(std::uint64_t n, std::uint64_t code, std::span<const void* const> at,
                                    const PutField* entries);
// The fields at `at` from held input, in order; false as soon as one
// cannot be read directly (see ReadEntry).
BRICKLE_API bool readRecordFields(Cursor& c, std::span<void* const> at, const ReadEntry* entries);

// Up to `remaining` records appended to the vector at `xs`, each read in
// place from held input; the number read. Stops (the cursor as it was
// before that record, the record dropped) at one that cannot be read
// directly, or past the budget of elements that take no input.
BRICKLE_API std::uint64_t readRecordsInPlace(const InPlaceRead& r, void* xs, Cursor& c, std::uint64_t remaining);
// The list form into the empty vector at `xs` by the direct road: the
// count, then each record in place, with nothing reserved beyond what the
// held input could fill; false when the general reader must decide.
BRICKLE_API bool readRecordListInPlace(const ListOps& ops, void* xs, Cursor& c);

// Each field's value (a std::any of its type) moved into the field at
// at[j] by its entry.
using AssignField = void (*)(void* out, std::any& v);
BRICKLE_API void assignFields(std::any* const* values, std::span<void* const> at, const AssignField* entries);
// A record built from its fields' values by the library: a value-initialised
// one made in a std::any of its type (`make`, which gives its address), each
// field assigned by its entry.
struct RecordBuild {
  void* (*make)(std::any& out);
  void (*addresses)(void* record, void** at);
  const AssignField* entries;
};
// One constructor on the decoding road: its fields' decoders (the first
// made with the constructor's decoder, each other one when the decode
// reaches its field, so that a recursive type's decoder can be made while
// its own is being made) and how the constructor is made from its fields'
// values (in order, each the field's type in a std::any, moved out of it),
// itself as a std::any of the type: by `inPlace` when it is a record built
// field by field, else by `build`.
struct ConsGet {
  std::size_t count;
  const GetField* fields;
  std::any (*build)(std::any* const* values);
  const RecordBuild* inPlace = nullptr;
};
// The record of `count` fields that `b` describes, from the values.
BRICKLE_API std::any buildRecord(const RecordBuild& b, std::size_t count, std::any* const* values);

// ---- the entries of one field type on the decoding road ----
//
// Shared by the described types and by the pairs, which the decoder reads
// as records of two fields.
template <class F>
NodeP getField() {
  return nodeOf(Serialize<F>::get());
}
template <class F>
struct GetEntryOf {
  static constexpr GetField value = &getField<F>;
};
// The decoder keeps a field's value in a std::any of its type, and moves
// it into the field.
template <class F>
void assignField(void* out, std::any& v) {
  platform::moveFieldFrom<F>(out, std::any_cast<F>(&v));
}
template <class F>
struct AssignEntryOf {
  static constexpr AssignField value = &assignField<F>;
};
// A value-initialised T made in `out`; its address.
template <class T>
void* makeRecordIn(std::any& out) {
  return &out.emplace<T>();
}
// The decoder of one constructor: its fields in order, then the value. One
// node of the decoder's machine (Get.cpp), whose frame keeps the values
// read so far in a list that the snapshots of a suspended decode share and
// never change, so each resumption is independent of the others.
BRICKLE_API NodeP recordGetNode(const ConsGet& spec);
// The tag among n (see getSumTag), then the constructor it names.
BRICKLE_API NodeP sumGetNode(std::uint64_t n, std::vector<NodeP> constructors);

}  // namespace brickle::internal
