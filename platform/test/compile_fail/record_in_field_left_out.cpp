// expect: (lists fewer fields than the struct has.*StructHasFields<3>, platform::detail::DescriptionListsFields<2>|StructHasFields<3>, platform::detail::DescriptionListsFields<2>.*lists fewer fields than the struct has)
// A class template described in its body with a field left out: the check
// runs once the instantiation's description is first used.
#include <platform/describe.hpp>

#include <vector>

namespace Example {
template <class A>
struct Box {
  A x;
  std::vector<A> ys;
  int n;
  PLATFORM_RECORD_IN(Box, "Example", x, n)
};
}  // namespace Example

static_assert(platform::typeKind<Example::Box<int>> == platform::TypeKind::Record);
