// expect: (lists a field twice.*DescriptionListsFields<2>, platform::detail::DistinctFields<1>|DescriptionListsFields<2>, platform::detail::DistinctFields<1>.*lists a field twice)
// A field listed twice is refused for every class, also one that is not an
// aggregate (here a class template with a constructor), whose own fields
// cannot be counted.
#include <platform/describe.hpp>

namespace Example {
template <class A>
struct Pair {
  Pair(A first, A second) : a(first), b(second) {}
  A a;
  A b;
  PLATFORM_POSITIONAL_IN(Pair, "Example", a, a)
};
}  // namespace Example

static_assert(platform::typeKind<Example::Pair<int>> == platform::TypeKind::Positional);
