// Replaying a failure: the result names the seed and size that failed.
#include <Test/Assayon.hpp>
#include <platform/show.hpp>

#include <iostream>
#include <numeric>
#include <vector>

bool prop_sumBelow100(std::vector<long long> xs) {
  return std::accumulate(xs.begin(), xs.end(), 0LL) < 100;
}

int main() {
  using namespace assayon;
  Args quiet = stdArgs();
  quiet.chatty = false;                       // print nothing; look at the result instead
  quiet.replay = {{mkAssayonGen(99), 0}};     // here fixed; a real run draws a new seed each time
  TestResult r = assayonWithResult(quiet, prop_sumBelow100);

  if (!r.is<Failure>()) return 1;
  std::cout << "failed after " << r.numTests() << " tests, shrunk to " << r.failingTestCase()[0] << "\n";
  std::cout << "seed " << platform::show(r.usedSeed()) << ", size " << r.usedSize() << "\n";

  // Replaying that seed and size runs the failing test first, again.
  Args again = stdArgs();
  again.replay = {{r.usedSeed(), r.usedSize()}};
  assayonWith(again, prop_sumBelow100);
}
