#pragma once
// The feature search: one example test case for every label and class a
// property's tests can have. Each cycle runs the property with every passing
// test that shows a new feature turned into a failure; the shrunk case is
// printed with its new features, and the next cycle starts from its seed
// and size, until a cycle finds nothing new.

#include "Property.hpp"
#include "Test.hpp"

#include <set>
#include <string>
#include <vector>

namespace assayon {

using FeatureSet = std::set<std::string>;

ASSAYON_API FeatureSet features(const std::vector<std::string>& labels, const std::set<std::string>& classes);

namespace internal {
ASSAYON_API Result noNewFeatures(const FeatureSet& known, const Result& r);
ASSAYON_API TestResult labelledExamplesRun(const Args& a, const std::function<Property(const FeatureSet&)>& prop);
}  // namespace internal

// p with every passing test that has a feature outside `known` failing with
// "New feature found".
template <IsTestable P>
Property prop_noNewFeatures(FeatureSet known, P p) {
  return mapResult([known = std::move(known)](const Result& r) { return internal::noNewFeatures(known, r); },
                   std::move(p));
}

template <IsTestable P>
TestResult labelledExamplesWithResult(const Args& a, P p) {
  Property q = property(std::move(p));
  return internal::labelledExamplesRun(a, [q](const FeatureSet& known) { return prop_noNewFeatures(known, q); });
}
template <IsTestable P>
TestResult labelledExamplesResult(P p) {
  return labelledExamplesWithResult(stdArgs(), std::move(p));
}
template <IsTestable P>
void labelledExamplesWith(const Args& a, P p) {
  (void)labelledExamplesWithResult(a, std::move(p));
}
template <IsTestable P>
void labelledExamples(P p) {
  (void)labelledExamplesWithResult(stdArgs(), std::move(p));
}

}  // namespace assayon
