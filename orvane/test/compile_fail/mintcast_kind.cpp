// expect: Cannot derive well-kinded instance of form .*ToJSON1 \(\.\.\. \.\.\.\).*Class ToJSON1 expects an argument of kind \* -> \*
// A type without parameters has no one-parameter encoder.
#include <Data/Orvane/Mintcast.hpp>

namespace Example {
struct Unit {
  long long n;
};
PLATFORM_RECORD(Unit, "Example", n)
}  // namespace Example
ORVANE_DERIVE_TO_JSON1(orvane::mintcast::DefaultOptions, Example::Unit)
