#pragma once
// Properties written as a sequence of steps: draw values (`pick`), run
// actions (`run`), state preconditions (`pre`) and assertions (`assert_`),
// end early (`stop`) and wrap the final property (`monitor`).
//
// The sequence is a function of a `PropertyM&` context that returns a
// testable value; the context carries the seed exactly as each step would
// hand it to the rest of the sequence (pick: left(right(g)), run:
// left(left(g)), monitor: unchanged). The final property is built from the
// inside out: the returned (or stopped) testable first, then each earlier
// pick and monitor wraps it, so picked values print in the order picked.
//
//   Property p = monadicIO([](PropertyM& m) {
//     long long x = m.pick(arbitrary<long long>());
//     long long y = m.run([&] { return twice(x); });
//     m.assert_(y == 2 * x);
//     return true;
//   });

#include "Property.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace assayon {

class PropertyM {
 public:
  PropertyM(const AssayonGen& g, long long n) : g_(g), n_(n) {}

  // A value from the generator, shown on the final failure and never shrunk.
  template <class T>
  T pick(const Gen<T>& gen) {
    T v = gen.unGen(left(g_), n_);
    g_ = left(right(g_));
    std::string text = platform::show(v);
    wraps_.push_back([text](Property p) {
      return forAllShrinkBlind(pure(std::monostate{}), internal::NoShrink<std::monostate>{},
                               [text, p](const std::monostate&) { return counterexample(text, p); });
    });
    return v;
  }
  template <class T, class F>
  auto forAllM(const Gen<T>& gen, F f) {
    return f(pick(gen));
  }
  // Runs a host action and continues with its value.
  template <class F>
  decltype(auto) run(F act) {
    g_ = left(left(g_));
    return act();
  }
  template <class F, class K>
  decltype(auto) wp(F act, K f) {
    return f(run(std::move(act)));
  }
  // A false precondition discards the test.
  void pre(bool b) {
    if (!b) stop(Discard{});
  }
  // A false assertion fails the test with "Assertion failed".
  void assert_(bool b) {
    if (!b) fail("Assertion failed");
  }
  [[noreturn]] void fail(const std::string& reason) {
    Result r = failed();
    r.reason = reason;
    stop(r);
  }
  // Ends the sequence with the testable t; the steps after it do not run.
  template <IsTestable P>
  [[noreturn]] void stop(P t) {
    throw Stopped{property(std::move(t))};
  }
  // Applies f to the property of the rest of the sequence.
  void monitor(std::function<Property(Property)> f) { wraps_.push_back(std::move(f)); }

  const AssayonGen& seed() const noexcept { return g_; }
  long long size() const noexcept { return n_; }

  // Runs the sequence with this context and builds its property.
  template <class F>
  Property build(F& body) {
    Property p = [&]() -> Property {
      try {
        return property(body(*this));
      } catch (Stopped& s) {
        return std::move(s.property);
      }
    }();
    for (std::size_t i = wraps_.size(); i-- > 0;) p = wraps_[i](std::move(p));
    return p;
  }

 private:
  struct Stopped {
    Property property;
  };
  AssayonGen g_;
  long long n_;
  std::vector<std::function<Property(Property)>> wraps_;
};

// The property of the sequence run with seed g and size n.
template <class F>
Property monadic_(F body, const AssayonGen& g, long long n) {
  PropertyM m(g, n);
  return m.build(body);
}

// The sequence's property through a runner of host actions.
template <class R, class F>
Property monadic(R runner, F body) {
  return Property([runner, body](const AssayonGen& g, long long n) {
    Property q = runner([body, lg = left(g), n]() { return monadic_(body, lg, n); });
    return again(q)(right(g), n);
  });
}

// Host actions of the program itself; the failing case is not shrunk, and
// an exception in an action fails (or, for the discard signal, discards)
// the test.
template <class F>
Property monadicIO(F body) {
  return monadic([](auto action) { return ioProperty(std::move(action)); }, std::move(body));
}

// The generator form of the sequence, run to its property.
template <class F>
Gen<Property> runSTGen(F body) {
  return Gen<Property>([body](const AssayonGen& g, long long n) { return monadic_(body, left(g), n); });
}

// Host actions over private state; the sequence runs on left(left(g)).
template <class F>
Property monadicST(F body) {
  return Property([body](const AssayonGen& g, long long n) {
    Gen<Property> gen = runSTGen(body);
    return again(Property([gen, lg = left(g)](const AssayonGen& r, long long m) {
             return protectPropLazy([gen, lg, r, m]() { return gen.unGen(lg, m)(r, m); });
           }))(right(g), n);
  });
}

}  // namespace assayon
