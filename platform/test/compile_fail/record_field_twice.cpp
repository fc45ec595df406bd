// expect: (lists a field twice.*StructHasFields<3>, platform::detail::DescriptionListsFields<3>, platform::detail::DistinctFields<2>|StructHasFields<3>, platform::detail::DescriptionListsFields<3>, platform::detail::DistinctFields<2>.*lists a field twice)
// A description that names as many fields as the struct has but one of them
// twice: `c` would be left out as surely as if it were missing.
#include <platform/describe.hpp>

namespace Example {
struct Counts {
  int a;
  int b;
  int c;
};
PLATFORM_RECORD(Counts, "Example", a, b, b)
}  // namespace Example
