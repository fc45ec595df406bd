// What was tested: labels, classes, tables and required coverage.
#include <Test/Assayon.hpp>

#include <algorithm>
#include <string>
#include <vector>

using namespace assayon;

Property prop_sortKeepsLength(std::vector<long long> xs) {
  std::vector<long long> ys = xs;
  std::sort(ys.begin(), ys.end());
  // classify: the share of tests in a class; collect: a label per value;
  // tabulate: counts in a named table.
  return classify(xs.empty(), "empty",
                  classify(xs.size() > 10, "long",
                           tabulate("first digit", {xs.empty() ? "none" : std::to_string(std::abs(xs[0]) % 10)},
                                    ys.size() == xs.size())));
}

Property prop_coverage(long long n) {
  // cover: at least 40% of the tests must be negative; checkCoverage runs
  // until that is shown (or refuted) with statistical confidence.
  return checkCoverage(cover(40, n < 0, "negative", n * n >= 0));
}

int main() {
  Args args = stdArgs();
  args.replay = {{mkAssayonGen(5), 0}};
  assayonWith(args, prop_sortKeepsLength);
  assayonWith(args, [](bool b) { return collect(b, true); });
  assayonWith(args, prop_coverage);
}
