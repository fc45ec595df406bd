// expect: the property template takes no platform::Integer for each of its type parameters
// A property whose constraint the big integer does not meet is refused by name.
#include <Test/Assayon/All.hpp>

#include <concepts>

namespace {
template <std::integral T>
bool prop_machine(T) {
  return true;
}
}  // namespace

void checkMachine() { ASSAYON_POLY_VERBOSE_CHECK(prop_machine); }
