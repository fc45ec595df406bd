// expect: (lists fewer fields than the struct has.*StructHasFields<3>, platform::detail::DescriptionListsFields<2>|StructHasFields<3>, platform::detail::DescriptionListsFields<2>.*lists fewer fields than the struct has)
// A record whose description leaves out its last field: every encoding would
// drop `c` and every decoding would give it back as 0.
#include <platform/describe.hpp>

namespace Example {
struct Counts {
  int a;
  int b;
  int c;
};
PLATFORM_RECORD(Counts, "Example", a, b)
}  // namespace Example
