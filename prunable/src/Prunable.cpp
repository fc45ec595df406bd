// The records of which containers have the filtering interfaces (Filterable,
// Prunable and their indexed forms) and the operations each holds.
#include "Prunable.hpp"

#include <array>
#include <vector>

namespace prunable {

namespace {
// Each list names the interfaces a record builds on first, and then its own operations.
constexpr std::array<std::string_view, 4> filterableFields{"Functor", "mapMaybe", "catMaybes", "filter"};
constexpr std::array<std::string_view, 6> prunableFields{"Traversable", "Filterable", "prune",
                                                         "pruneM",      "filterA",    "pruneMap"};
constexpr std::array<std::string_view, 4> filterableWithIndexFields{"FunctorWithIndex", "Filterable", "imapMaybe",
                                                                    "ifilter"};
constexpr std::array<std::string_view, 5> prunableWithIndexFields{"TraversableWithIndex", "Prunable", "iprune",
                                                                  "ipruneM", "ifilterA"};

// The order here is the order of the records that build makes. The array size must follow the
// list: a missing name would leave an empty entry at the end, and a surplus one does not compile.
constexpr std::array<std::string_view, 31> containers{
    "std::vector", "std::deque",   "std::list",     "ZipList",         "Seq",       "Vector",     "std::optional",
    "Either",      "Proxy",        "Const",         "OrdMap",          "std::map",  "std::unordered_map",
    "HashMap",     "IntMap",       "Compose",       "Sum",             "Product",   "IdentityT",  "Reverse",
    "Backwards",   "WrappedFoldable", "MaybeT",     "V1",              "U1",        "K1",
    "Rec1",        "M1",           "Product1",      "Sum1",            "Compose1"};

// Which interfaces a container has: Filterable, Prunable, FilterableWithIndex,
// PrunableWithIndex.
constexpr std::array<bool, 4> interfacesOf(std::string_view c) {
  // Only exceptions are listed. Any other name falls through to all four interfaces, so a new
  // container without the indexed forms has to be added here.
  for (std::string_view plain : {"Either", "Const", "MaybeT", "V1", "U1", "K1", "Rec1", "M1", "Product1", "Sum1", "Compose1"})
    if (c == plain) return {true, true, false, false};
  if (c == "WrappedFoldable") return {true, true, true, false};
  return {true, true, true, true};
}

// Puts the selected records of keyedwalk first, then up to four per container: 11 containers with
// two, one with three and 19 with four make 101 records from the loop.
std::vector<InstanceRecord> build() {
  std::vector<InstanceRecord> out;
  // The position-aware bases of the vector and hash-map records.
  for (const auto& r : keyedwalk::instanceRecords())
    if ((r.container == "Vector" || r.container == "HashMap") &&
        (r.interface == "FunctorWithIndex" || r.interface == "TraversableWithIndex"))
      out.push_back({r.interface, r.container, r.fields});
  for (std::string_view c : containers) {
    // The positions of the flags match the order of the four tests below, so both must change
    // together.
    const auto has = interfacesOf(c);
    if (has[0]) out.push_back({"Filterable", c, filterableFields});
    if (has[1]) out.push_back({"Prunable", c, prunableFields});
    if (has[2]) out.push_back({"FilterableWithIndex", c, filterableWithIndexFields});
    if (has[3]) out.push_back({"PrunableWithIndex", c, prunableWithIndexFields});
  }
  return out;
}
}  // namespace

std::span<const InstanceRecord> instanceRecords() {
  // Built on the first call and kept until the program ends, so the returned span stays valid
  // between calls. Initialisation of a local static is thread-safe.
  static const std::vector<InstanceRecord> records = build();
  return records;
}

}  // namespace prunable
