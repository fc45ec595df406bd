// The records of the container interfaces KeyMap has (the filtering ones),
// taken from prunable's list of instances.
#include "Interfaces.hpp"

#include <vector>

namespace orvane::keymap {

std::span<const prunable::InstanceRecord> interfaceRecords() {
  static const std::vector<prunable::InstanceRecord> records = [] {
    std::vector<prunable::InstanceRecord> out;
    for (std::string_view interface : {"Filterable", "Prunable", "FilterableWithIndex", "PrunableWithIndex"})
      for (const auto& r : prunable::instanceRecords())
        if (r.interface == interface) {
          out.push_back({r.interface, "KeyMap", r.fields});
          break;
        }
    return out;
  }();
  return records;
}

}  // namespace orvane::keymap
