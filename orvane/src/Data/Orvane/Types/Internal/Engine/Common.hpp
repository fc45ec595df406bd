#pragma once
// What the engine's pieces (Engine/*.cpp) share: the test of a described
// type that the direct road reads through a Value, the context of a whole
// record type's walk under the sum encoding, and a record's member plan
// (its steps and their kinds), which Plans.cpp makes and Cursor.cpp runs.
// Within the library only.

#include <Data/Orvane/Types/Internal/Engine.hpp>
#include <platform/core/inline.hpp>
#include <Data/Orvane/Types/Internal/GenericInfo.hpp>
#include <Data/Orvane/Types/Internal/Options.hpp>

#include <platform/detail/digits.hpp>
#include <platform/numeric/floatfmt.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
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

// The room the writers take, named once:
// a key of up to this many bytes is copied in whole 16-byte moves;
inline constexpr std::size_t kShortKey = 32;
// the most bytes of an integer of 64 bits, its sign included
// ("-9223372036854775808");
inline constexpr std::size_t kIntegerMax = 20;
// the most bytes of a quoted text of n bytes: six a byte (an escape
// \u00XX) and the two quotes.
constexpr std::size_t textRoom(std::size_t n) { return 6 * n + 2; }

// Key bytes past a run's end that a step's copy may write (a short key is
// copied in whole 16-byte moves).
constexpr std::uint32_t kKeySlack = kShortKey;

struct MemberPlan {
  std::vector<PlanStep> steps;
  std::unique_ptr<std::uint8_t[]> keys;  // each step's key, padded to be read 32 bytes at a time
  std::uint32_t need;                    // the first run's reservation
};

// The kinds a fixed room holds (a finite double's shortest form at most).
constexpr bool fixedSize(InlineField k) {
  return k == InlineField::LongLong || k == InlineField::Int || k == InlineField::Bool ||
         k == InlineField::OptionalLongLong || k == InlineField::Double;
}
// The field at `at` of fixed kind K written at p (room for kShortestMax
// bytes): an integer, a boolean, an optional integer or null, a finite
// double's shortest form; the end of what is written, or null for a double
// that is not finite (which its encoder writes) and for any other kind.
template <InlineField K>
SUITE_INLINE inline std::uint8_t* fixedValueAt(std::uint8_t* p, const char* at) {
  if constexpr (K == InlineField::LongLong) {
    return platform::detail::digits::writeI64(p, *reinterpret_cast<const long long*>(at));
  } else if constexpr (K == InlineField::Int) {
    return platform::detail::digits::writeI64(p, *reinterpret_cast<const int*>(at));
  } else if constexpr (K == InlineField::Bool) {
    if (*reinterpret_cast<const bool*>(at)) {
      std::memcpy(p, "true", 4);
      return p + 4;
    }
    std::memcpy(p, "false", 5);
    return p + 5;
  } else if constexpr (K == InlineField::OptionalLongLong) {
    if (const auto& x = *reinterpret_cast<const std::optional<long long>*>(at))
      return platform::detail::digits::writeI64(p, *x);
    std::memcpy(p, "null", 4);
    return p + 4;
  } else if constexpr (K == InlineField::Double) {
    if (const double d = *reinterpret_cast<const double*>(at); std::isfinite(d))
      return reinterpret_cast<std::uint8_t*>(platform::detail::writeShortest(reinterpret_cast<char*>(p), d));
    return nullptr;
  } else {
    return nullptr;
  }
}
// The same for a kind known at run time.
SUITE_INLINE inline std::uint8_t* fixedAt(std::uint8_t* p, InlineField kind, const char* at) {
  switch (kind) {
    case InlineField::LongLong:
      return fixedValueAt<InlineField::LongLong>(p, at);
    case InlineField::Int:
      return fixedValueAt<InlineField::Int>(p, at);
    case InlineField::Bool:
      return fixedValueAt<InlineField::Bool>(p, at);
    case InlineField::OptionalLongLong:
      return fixedValueAt<InlineField::OptionalLongLong>(p, at);
    case InlineField::Double:
      return fixedValueAt<InlineField::Double>(p, at);
    default:
      return nullptr;
  }
}

// The plan of a record whose members are all written, each after its key,
// the first after '{'; null when a field is written through a table's
// context (a one-parameter form's parameter). (Plans.cpp)
const MemberPlan* makePlan(PlanCell& cell, std::size_t count, std::string_view (*member)(const void*, std::size_t),
                           const void* names, EncodeTable f, const void* self);

}  // namespace orvane::internal
