// The records of which containers have the position-aware interfaces
// (functor, foldable, traversable with an index) and the operations each holds.
#include "Instances.hpp"

#include <array>

namespace keyedwalk {

namespace {
// The records keep spans into these arrays, so the arrays need static storage. Required records
// come before operations.
constexpr std::array<std::string_view, 2> functorFields{"Functor", "imap"};
constexpr std::array<std::string_view, 7> foldableFields{"Foldable", "ifoldMap", "ifoldMap_", "ifoldr",
                                                         "ifoldl",   "ifoldr_",  "ifoldl_"};
constexpr std::array<std::string_view, 4> traversableFields{"FunctorWithIndex", "FoldableWithIndex", "Traversable",
                                                            "itraverse"};

// A name other than the first two gets the traversable fields. Both arguments are kept as views,
// so they must outlive the record, as string literals do.
constexpr InstanceRecord record(std::string_view interface, std::string_view container) {
  if (interface == "FunctorWithIndex") return {interface, container, functorFields};
  if (interface == "FoldableWithIndex") return {interface, container, foldableFields};
  return {interface, container, traversableFields};
}

// Three records per container, so an index is 3 * container + interface: HashMap's foldable record
// is 3 * 2 + 1 = 7. Callers can depend on this order.
constexpr std::array<InstanceRecord, 12> records{
    record("FunctorWithIndex", "Tagged"),     record("FoldableWithIndex", "Tagged"),
    record("TraversableWithIndex", "Tagged"), record("FunctorWithIndex", "Vector"),
    record("FoldableWithIndex", "Vector"),    record("TraversableWithIndex", "Vector"),
    record("FunctorWithIndex", "HashMap"),    record("FoldableWithIndex", "HashMap"),
    record("TraversableWithIndex", "HashMap"), record("FunctorWithIndex", "Solo"),
    record("FoldableWithIndex", "Solo"),      record("TraversableWithIndex", "Solo"),
};
}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const InstanceRecord> instanceRecords() { return records; }

}  // namespace keyedwalk
