#pragma once
// Running generators with a captured seed and size.
//
// `delay` and `capture` give a `Capture` that runs any generator handed to
// it on the seed and size they were run with; `promote` turns a function
// that yields generators into a generator of functions, every yielded
// generator running on left(r).

#include <Test/Assayon/Gen.hpp>

#include <functional>
#include <type_traits>
#include <utility>

namespace assayon {

struct Capture {
  AssayonGen seed;
  long long size = 0;

  template <class U>
  U operator()(const Gen<U>& g) const {
    return g.unGen(seed, size);
  }
};

inline Gen<Capture> capture() {
  return Gen<Capture>([](const AssayonGen& r, long long n) { return Capture{r, n}; });
}
inline Gen<Capture> delay() { return capture(); }

// promote for a function A -> Gen<B>: a generator of functions A -> B.
template <class A, class F>
auto promote(F m) {
  using B = GenValue<std::invoke_result_t<const F&, const A&>>;
  using Fn = std::function<B(const A&)>;
  return Gen<Fn>([m = std::move(m)](const AssayonGen& r, long long n) {
    const AssayonGen l = left(r);
    return Fn([m, l, n](const A& a) { return m(a).unGen(l, n); });
  });
}

}  // namespace assayon
