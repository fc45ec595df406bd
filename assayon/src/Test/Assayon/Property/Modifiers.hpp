// Property modifiers, labels and coverage, and the combinators of
// properties (part of the Property module; included by Property.hpp).
//
// Operators become named functions: `.&&.` propAnd, `.||.` propOr, `.&.`
// propChoose, `===` propEq, `=/=` propNe, `==>` implies.

// A part of <Test/Assayon/Property.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Property.hpp>
#ifndef TEST_ASSAYON_PROPERTY_MODIFIERS_HPP
#define TEST_ASSAYON_PROPERTY_MODIFIERS_HPP

namespace assayon {

// Sets a field at every node.
namespace internal {
template <class F, class P>
Property everyNode(P p, F f) {
  return mapTotalResult(
      [f = std::move(f)](const Result& r) {
        Result x = r;
        f(x);
        return x;
      },
      std::move(p));
}
ASSAYON_API Prop noShrinkingProp(const Prop& t);
// The entries that label, classify, cover, tabulate and coverTable put at
// the front of a result's lists.
ASSAYON_API void prependLabel(Result& r, const std::string& s);
ASSAYON_API void prependClass(Result& r, const std::string& s);
ASSAYON_API void prependCoverage(Result& r, const std::string& s, double pct);
ASSAYON_API void prependTable(Result& r, const std::string& t, const std::vector<std::string>& vs);
ASSAYON_API void prependCoverTable(Result& r, const std::string& t, const std::vector<std::pair<std::string, double>>& xs);
ASSAYON_API Property mapSizeProperty(std::function<long long(long long)> f, Property p);
ASSAYON_API Property withinProperty(long long us, Property p);
ASSAYON_API Property ioPropertyOf(std::function<Property()> m, bool shrinks);
ASSAYON_API Result verboseResult(const Result& r, bool onlyFailures);
ASSAYON_API Property conjoinProperties(std::vector<Property> ps);
ASSAYON_API Property disjoinProperties(std::vector<Property> ps);
ASSAYON_API Property chooseProperty(Property p1, Property p2);
}  // namespace internal

template <IsTestable P>
Property expectFailure(P p) {
  return internal::everyNode(std::move(p), [](Result& r) { r.expect = false; });
}
template <IsTestable P>
Property once(P p) {
  return internal::everyNode(std::move(p), [](Result& r) { r.abort = true; });
}
template <IsTestable P>
Property withMaxSuccess(long long n, P p) {
  return internal::everyNode(std::move(p), [n](Result& r) { r.maybeNumTests = n; });
}
// m runs once, after the final failure.
template <class M, IsTestable P>
Property whenFail(M m, P p) {
  return callback(PostFinalFailure(CallbackKind::NotCounterexample, [m](const State&, const Result&) { m(); }),
                  std::move(p));
}
// m runs after every failing test and failing shrink candidate.
template <class M, IsTestable P>
Property whenFail_(M m, P p) {
  return callback(PostTest(CallbackKind::NotCounterexample,
                           [m](const State&, const Result& r) {
                             if (r.ok == std::optional<bool>(false)) m();
                           }),
                  std::move(p));
}

// Reports every test with its counterexample lines.
template <IsTestable P>
Property verbose(P p) {
  return mapResult([](const Result& r) { return internal::verboseResult(r, false); }, std::move(p));
}
// Reports every failing test and failing shrink candidate.
template <IsTestable P>
Property verboseShrinking(P p) {
  return mapResult([](const Result& r) { return internal::verboseResult(r, true); }, std::move(p));
}

template <IsTestable P>
Property noShrinking(P p) {
  return mapProp([](const Prop& t) { return internal::noShrinkingProp(t); }, std::move(p));
}

template <class F, IsTestable P>
Property mapSize(F f, P p) {
  return internal::mapSizeProperty(std::move(f), property(std::move(p)));
}

// Every node must be produced, and its result evaluated, within n
// microseconds; otherwise the test fails with a timeout. The test then runs
// on until it stops by itself: code that may run long polls stopRequested().
ASSAYON_API bool stopRequested() noexcept;
template <IsTestable P>
Property within(long long n, P p) {
  return internal::withinProperty(n, property(std::move(p)));
}

// The property that the action yields, run when the test runs.
template <class M>
Property idempotentIOProperty(M m) {
  return internal::ioPropertyOf([m]() { return property(m()); }, true);
}
// The same, without shrink candidates of its own.
template <class M>
Property ioProperty(M m) {
  return internal::ioPropertyOf([m]() { return property(m()); }, false);
}
template <class M>
Property morallyDubiousIOProperty(M m) {
  return ioProperty(std::move(m));
}

// ---- labels, classes, tables and coverage ------------------------------------------------

ASSAYON_API const Confidence& stdConfidence();
// Raises ErrorCall when the confidence makes the coverage test undefined
// (a normal quantile of its error rate infinite or not a number).
ASSAYON_API void checkConfidence(const Confidence& c);

template <IsTestable P>
Property label(std::string s, P p) {
  return internal::everyNode(std::move(p), [s](Result& r) { internal::prependLabel(r, s); });
}
template <class T, IsTestable P>
Property collect(const T& x, P p) {
  return label(platform::show(x), std::move(p));
}
template <IsTestable P>
Property classify(bool b, std::string s, P p) {
  if (!b) return property(std::move(p));
  return internal::everyNode(std::move(p), [s](Result& r) { internal::prependClass(r, s); });
}
// The class is required in every test; membership only where b holds.
template <IsTestable P>
Property cover(double pct, bool b, std::string s, P p) {
  return internal::everyNode(classify(b, s, std::move(p)),
                             [pct, s](Result& r) { internal::prependCoverage(r, s, pct); });
}
template <IsTestable P>
Property tabulate(std::string t, std::vector<std::string> vs, P p) {
  return internal::everyNode(std::move(p), [t, vs](Result& r) { internal::prependTable(r, t, vs); });
}
template <IsTestable P>
Property coverTable(std::string t, std::vector<std::pair<std::string, double>> xs, P p) {
  return internal::everyNode(std::move(p), [t, xs](Result& r) { internal::prependCoverTable(r, t, xs); });
}
template <IsTestable P>
Property checkCoverageWith(Confidence c, P p) {
  checkConfidence(c);
  return internal::everyNode(std::move(p), [c](Result& r) { r.maybeCheckCoverage = c; });
}
template <IsTestable P>
Property checkCoverage(P p) {
  return checkCoverageWith(stdConfidence(), std::move(p));
}

// ---- conjunction, disjunction, choice and equality ----------------------------------------

namespace internal {
template <IsTestable P>
std::vector<Property> properties(const std::vector<P>& ps) {
  std::vector<Property> qs;
  qs.reserve(ps.size());
  for (const auto& p : ps) qs.push_back(property(p));
  return qs;
}
}  // namespace internal

template <IsTestable P>
Property conjoin(const std::vector<P>& ps) {
  return internal::conjoinProperties(internal::properties(ps));
}
template <IsTestable P, IsTestable Q>
Property propAnd(P p, Q q) {
  return internal::conjoinProperties({property(std::move(p)), property(std::move(q))});
}
template <IsTestable P>
Property disjoin(const std::vector<P>& ps) {
  return internal::disjoinProperties(internal::properties(ps));
}
template <IsTestable P, IsTestable Q>
Property propOr(P p, Q q) {
  return internal::disjoinProperties({property(std::move(p)), property(std::move(q))});
}
// Each test checks one side, chosen at random; the failing side is named.
template <IsTestable P, IsTestable Q>
Property propChoose(P p, Q q) {
  return internal::chooseProperty(property(std::move(p)), property(std::move(q)));
}

template <class T>
Property propEq(const T& x, const T& y) {
  const bool r = x == y;
  std::string s = platform::show(x);
  s += r ? " == " : " /= ";
  s += platform::show(y);
  return counterexample(std::move(s), r);
}
template <class T>
Property propNe(const T& x, const T& y) {
  const bool r = x != y;
  std::string s = platform::show(x);
  s += r ? " /= " : " == ";
  s += platform::show(y);
  return counterexample(std::move(s), r);
}

}  // namespace assayon

#endif  // TEST_ASSAYON_PROPERTY_MODIFIERS_HPP
