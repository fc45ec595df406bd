// Generated functions as test data (a part of <Test/Assayon/Arbitrary.hpp>,
// which includes it): std::function<B(A)> runs B's generator perturbed by
// the argument; it holds no table and has no candidates (the shrinkable,
// printable function is Fun<A, B> of <Test/Assayon/Function.hpp>). A
// function perturbs by its results on a sample of arguments.
// applyArbitrary2/3/4: the generator of a function's result on 2 to 4
// generated arguments.

// A part of <Test/Assayon/Arbitrary.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Arbitrary.hpp>
#ifndef TEST_ASSAYON_ARBITRARY_FUNCTIONS_HPP
#define TEST_ASSAYON_ARBITRARY_FUNCTIONS_HPP

#include <functional>
#include <vector>

namespace assayon {

// ---- functions as test data ---------------------------------------------------------------

// A generated function runs the result generator, perturbed by the argument,
// on left(r) at the size it was generated at. It holds no table.
template <class A, class B>
Gen<std::function<B(A)>> functionGen(Gen<B> g) {
  return Gen<std::function<B(A)>>([g = std::move(g)](const AssayonGen& r, long long n) {
    const AssayonGen l = left(r);
    return std::function<B(A)>([g, l, n](A x) { return g.unGen(assayon::perturb(x, l, n), n); });
  });
}

template <class B, class A>
struct Arbitrary<std::function<B(A)>> {
  static Gen<std::function<B(A)>> arbitrary() {
    return functionGen<std::remove_cvref_t<A>, B>(assayon::arbitrary<B>());
  }
};
template <class A>
struct Arbitrary1<platform::StdFunctionTag::With<A>> {
  template <class B>
  static Gen<std::function<B(A)>> liftArbitrary(Gen<B> g) {
    return functionGen<A, B>(std::move(g));
  }
};

// A function perturbs by its results on a sample of arguments: the sample
// from listOf on left(r), the results' list chain from right(r).
template <class B, class A>
struct CoArbitrary<std::function<B(A)>> {
  static AssayonGen perturb(const std::function<B(A)>& f, const AssayonGen& r, long long n) {
    using A0 = std::remove_cvref_t<A>;
    const std::vector<A0> xs = listOf(assayon::arbitrary<A0>()).unGen(left(r), n);
    std::vector<B> ys;
    ys.reserve(xs.size());
    for (const A0& x : xs) ys.push_back(f(x));
    return perturbElements(ys, right(r), n);
  }
};

template <class A1, class A2, class F>
auto applyArbitrary2(F f) {
  return liftA2(std::move(f), arbitrary<A1>(), arbitrary<A2>());
}
template <class A1, class A2, class A3, class F>
auto applyArbitrary3(F f) {
  using R = std::decay_t<std::invoke_result_t<const F&, A1&&, A2&&, A3&&>>;
  return Gen<R>([f = std::move(f), g1 = arbitrary<A1>(), g2 = arbitrary<A2>(), g3 = arbitrary<A3>()](
                    const AssayonGen& r, long long n) {
    const AssayonGen l = left(r);
    A1 a = g1.unGen(left(l), n);
    A2 b = g2.unGen(left(right(l)), n);
    A3 c = g3.unGen(left(right(r)), n);
    return f(std::move(a), std::move(b), std::move(c));
  });
}
template <class A1, class A2, class A3, class A4, class F>
auto applyArbitrary4(F f) {
  return applyArbitrary3<std::pair<A1, A2>, A3, A4>(
      [f = std::move(f)](std::pair<A1, A2> p, A3 c, A4 d) { return f(std::move(p.first), std::move(p.second), std::move(c), std::move(d)); });
}

}  // namespace assayon

#endif  // TEST_ASSAYON_ARBITRARY_FUNCTIONS_HPP
