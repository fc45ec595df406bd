// Feature sets of a test case (its labels and classes) and the run that keeps
// testing until no new feature is found, printing an example of each.
#include "Features.hpp"

#include <algorithm>
#include <cstdio>

namespace assayon {

// Collects the labels and classes of a test as one set of features and searches for a test case
// showing each. A search cycle runs the property with noNewFeatures applied, so a passing test
// with an unknown feature comes back as a failure. labelledExamplesRun prints that case, adds its
// features to the known set and runs again, until a cycle ends in another way. A label and a class
// with the same text count as one feature.
FeatureSet features(const std::vector<std::string>& labels, const std::set<std::string>& classes) {
  FeatureSet f(labels.begin(), labels.end());
  f.insert(classes.begin(), classes.end());
  return f;
}

namespace internal {

Result noNewFeatures(const FeatureSet& known, const Result& r) {
  // Failed and undecided results pass through untouched; only a definite pass may be turned into a
  // failure.
  if (r.ok != std::optional<bool>(true)) return r;
  const FeatureSet mine = features(r.labels, std::set<std::string>(r.classes.begin(), r.classes.end()));
  // std::includes needs both ranges sorted, which std::set guarantees. A test without features is
  // always included, so it stays a pass.
  if (std::includes(known.begin(), known.end(), mine.begin(), mine.end())) return r;
  Result x = r;
  x.ok = false;
  x.reason = "New feature found";
  return x;
}

TestResult labelledExamplesRun(const Args& a, const std::function<Property(const FeatureSet&)>& prop) {
  return withState(a, [&](State s0) -> TestResult {
    const Terminal shown = s0.terminal;
    FeatureSet known;
    State s = s0;
    for (;;) {
      // Each cycle writes to its own null terminal, so only the last cycle's output is shown,
      // after the loop's final test.
      const Terminal fresh = nullTerminal();
      State cycle = s;
      cycle.terminal = fresh;
      TestResult res = test(cycle, prop(known));
      if (res.is<Failure>() && res.reason() == "New feature found") {
        const FeatureSet found = features(res.failingLabels(), res.failingClasses());
        std::string line = "*** Found example of ";
        bool first = true;
        for (const std::string& f : found) {
          // The case may also show known features: with known {a} and found {a, b}, the line names
          // only b.
          if (known.count(f)) continue;
          if (!first) line += ", ";
          first = false;
          line += f;
        }
        shown.putLine(line);
        for (const std::string& l : res.failingTestCase()) shown.putLine(l);
        handle(stdout, "\n");
        known.insert(found.begin(), found.end());
        s.randomSeed = res.usedSeed();
        s.computeSize.first = res.usedSize();
        continue;
      }
      handle(stdout, fresh.terminalOutput());
      return res;
    }
  });
}

}  // namespace internal
}  // namespace assayon
