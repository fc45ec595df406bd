// expect: (lists fewer fields than the struct has.*StructHasFields<3>, platform::detail::DescriptionListsFields<2>|StructHasFields<3>, platform::detail::DescriptionListsFields<2>.*lists fewer fields than the struct has)
// A positional struct whose description leaves out a field before others:
// built in the listed order, the value of `count` would land in `label`.
// The check counts fields, not types: the left-out field's type differs from
// the one after it.
#include <platform/describe.hpp>

#include <string>

namespace Example {
struct Entry {
  int id;
  std::string label;
  int count;
};
PLATFORM_POSITIONAL(Entry, "Example", id, count)
}  // namespace Example
