// The value road's encoding: a record's members as a Value's (or its one
// field unwrapped), a list's elements as an array, a sum's constructor
// under each sum encoding, a record type untagged or tagged.
#include <Data/Orvane/Types/Internal/Engine/Common.hpp>

#include <Data/Orvane/Types/ToJSON.hpp>
#include <Data/Orvane/Types/ToJSON/Generic.hpp>

#include <string>
#include <utility>
#include <vector>

namespace orvane::internal {

// A field through the table's context where its entry asks for it (Lifted: a
// table with a context), else as it is (Decode.cpp tells the two walks).
namespace {

template <bool Lifted>
inline Value tableFieldValue(const FieldValue& e, const void* ctx, const void* at) {
  // The choice is made at compile time, so a table without a context runs its loop with no test
  // for toValueWith in it.
  if constexpr (Lifted)
    if (e.toValueWith) return e.toValueWith(ctx, at);
  return e.toValue(at);
}

}  // namespace

// Elements are reached by stride alone: with size 24, element 2 is read at data + 48. They must
// lie contiguously, and n of 0 gives an empty array without touching data.
Value elementsValue(const FieldValue& e, const void* data, std::size_t n, std::size_t size) {
  std::vector<Value> out;
  out.reserve(n);
  const char* at = static_cast<const char*>(data);
  for (std::size_t i = 0; i < n; ++i, at += size) out.push_back(e.toValue(at));
  return Array(ValueVector(std::move(out)));
}

namespace {

template <bool Lifted>
void membersFrom(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f,
                 std::vector<std::pair<Key, Value>>& members) {
  const std::vector<Key>& labels = n.constructors[ci].labels;
  const std::size_t count = f.entries.size();
  for (std::size_t j = 0; j < count; ++j) {
    const FieldValue& e = *f.entries[j];
    // The test comes before the value is made, so an omitted field is never encoded. Labels and
    // addresses share the index j, so a skip shifts neither: with field 1 of three omitted, field
    // 2 still takes labels[2].
    if (e.isNothing && o.omitNothingFields && e.isNothing(f.at[j])) continue;
    members.emplace_back(labels[j], tableFieldValue<Lifted>(e, f.ctx, f.at[j]));
  }
}
inline void membersOf(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f,
                      std::vector<std::pair<Key, Value>>& members) {
  if (f.ctx)
    membersFrom<true>(o, n, ci, f, members);
  else
    membersFrom<false>(o, n, ci, f, members);
}

inline Value valueOf(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f) {
  // Unwrapping is decided before omission, so with both options on, a lone field holding nothing
  // still yields its own value rather than an empty object.
  if (f.entries.size() == 1 && o.unwrapUnaryRecords) return tableFieldValue<true>(*f.entries[0], f.ctx, f.at[0]);
  std::vector<std::pair<Key, Value>> members;
  members.reserve(f.entries.size());
  membersOf(o, n, ci, f, members);
  return object(std::move(members));
}

}  // namespace

// Members are appended after whatever the vector already holds, and a lone field is never
// unwrapped here.
void recordMembers(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f,
                   std::vector<std::pair<Key, Value>>& members) {
  membersOf(o, n, ci, f, members);
}
Value recordValue(const Options& o, const GenericInfo& n, std::size_t ci, ValueTable f) {
  return valueOf(o, n, ci, f);
}

// contents is called in one of two ways: with null it returns the fields as one Value, with a
// vector it appends a record's members there and its result is ignored.
Value sumValue(const Options& o, const GenericInfo& n, std::size_t ci, SumValueContents contents, const void* ctx) {
  const ConstructorInfo& k = n.constructors[ci];
  const Value tag = String(k.tag.toText());
  if (n.allNullary && o.allNullaryToStringTag) return tag;
  // A constructor without fields never reaches contents, which is why enumerationValue can pass
  // null for it.
  const auto body = [&] { return k.fieldCount == 0 ? emptyArray() : contents(ctx, nullptr); };
  switch (o.sumEncoding.kind()) {
    case SumEncoding::Kind::TaggedObject: {
      PairSeq members;
      members.emplace_back(n.tagField, tag);
      // A record's fields sit beside the tag in the same object, other fields go under
      // contentsField, and a constructor without fields leaves the tag alone.
      if (k.isRecord)
        contents(ctx, &members);
      else if (k.fieldCount > 0)
        members.emplace_back(n.contentsField, contents(ctx, nullptr));
      return fromPairs(std::move(members));
    }
    case SumEncoding::Kind::ObjectWithSingleField:
      return Object(keymap::singleton(k.tag, body()));
    case SumEncoding::Kind::TwoElemArray: {
      std::vector<Value> two;
      two.reserve(2);
      two.push_back(tag);
      two.push_back(body());
      return Array(ValueVector(std::move(two)));
    }
    case SumEncoding::Kind::UntaggedValue:
      break;
  }
  return k.fieldCount == 0 ? tag : contents(ctx, nullptr);
}
Value recordTypeValue(const Options& o, const GenericInfo& n, ValueTable f) {
  if (!o.tagSingleConstructors) return valueOf(o, n, 0, f);
  using At = RecordAt<ValueTable, GenericInfo>;
  const At at{o, n, f};
  // The address of a local is enough as context, because sumValue calls contents before it returns
  // and keeps nothing of it.
  return sumValue(
      o, n, 0,
      [](const void* p, PairSeq* members) {
        const At& a = *static_cast<const At*>(p);
        // Only this path can unwrap a lone field; beside a tag the field needs its label, so
        // membersOf is used.
        if (!members) return valueOf(a.o, a.n, 0, a.f);
        membersOf(a.o, a.n, 0, a.f, *members);
        return Value();
      },
      &at);
}

}  // namespace orvane::internal
