// expect: Higher-kinded type variables in type
// A property over a type constructor has no instance with Integer for each parameter.
#include <Test/Assayon/All.hpp>

#include <vector>

namespace {
template <class T, template <class> class F>
bool prop_wrapped(const F<T>&) {
  return true;
}
}  // namespace

void checkWrapped() { ASSAYON_POLY_ASSAYON(prop_wrapped); }
