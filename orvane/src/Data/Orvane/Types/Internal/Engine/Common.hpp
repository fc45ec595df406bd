#pragma once
// What the engine's pieces (Engine/*.cpp) share: the test of a described
// type that the direct road reads through a Value, the context of a whole
// record type's walk under the sum encoding, and a record's member plan
// (its steps and their kinds), which Plans.cpp makes and Cursor.cpp runs.
// Within the library only.

#include <Data/Orvane/Types/Internal/Engine.hpp>
#include <Data/Orvane/Types/Internal/GenericInfo.hpp>
#include <Data/Orvane/Types/Internal/Options.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orvane::internal {

// Whether the direct road reads a type of constructors under info's
// options through the Value of its sub-document: an untagged sum, or
// labels the road cannot match.
inline bool readThroughValue(const GenericInfo& info) {
  const Options& o = info.options;
  const bool untagged = o.sumEncoding.kind() == SumEncoding::Kind::UntaggedValue;
  return !info.labelsReadable || (untagged && !(info.constructors.size() == 1 && !o.tagSingleConstructors) &&
                                  !(info.allNullary && o.allNullaryToStringTag));
}

// A whole record type's options, names and fields, as its walk under the
// sum encoding reaches them.
template <class Table, class Names>
struct RecordAt {
  const Options& o;
  const Names& n;
  Table f;
};

// One member of a plan.
struct PlanStep {
  const std::uint8_t* key;  // the separator and `"key":`; 32 bytes may be read from it
  std::uint32_t keyLen;
  std::uint32_t offset;     // of the field in the record
  std::uint32_t need;       // the reservation after a call out: the run up to the next one
  // How the step writes its field (None: through its entry): a number,
  // boolean or null within the record's reservation (Double too when
  // finite); the others call out (the reservation is committed first and
  // taken anew after).
  InlineField kind;
  const FieldEncoder* entry;
};

// A field's kind as a plan's step writes it.
inline InlineField stepKind(const FieldEncoder& e) {
  if (e.inlined != InlineField::None) return e.inlined;
  if (e.record) return InlineField::Record;
  if (e.list) return InlineField::List;
  return InlineField::None;
}

// Key bytes past a run's end that a step's copy may write (a key of up to
// 32 bytes is copied in whole 16-byte moves).
constexpr std::uint32_t kKeySlack = 32;

struct MemberPlan {
  std::vector<PlanStep> steps;
  std::unique_ptr<std::uint8_t[]> keys;  // each step's key, padded to be read 32 bytes at a time
  std::uint32_t need;                    // the first run's reservation
};

// The plan of a record whose members are all written, each after its key,
// the first after '{'; null when a field is written through a table's
// context (a one-parameter form's parameter). (Plans.cpp)
const MemberPlan* makePlan(PlanCell& cell, std::size_t count, std::string_view (*member)(const void*, std::size_t),
                           const void* names, EncodeTable f, const void* self);

}  // namespace orvane::internal
