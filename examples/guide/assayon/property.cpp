// A property: a function that should hold for every input.
#include <Test/Assayon.hpp>

#include <algorithm>
#include <vector>

// Its arguments are generated (by their Arbitrary instance), 100 times.
bool prop_reverseTwice(std::vector<long long> xs) {
  std::vector<long long> ys = xs;
  std::reverse(ys.begin(), ys.end());
  std::reverse(ys.begin(), ys.end());
  return ys == xs;
}

// A wrong one: the runner finds a counterexample and shrinks it.
bool prop_allSmall(std::vector<long long> xs) {
  return std::all_of(xs.begin(), xs.end(), [](long long x) { return x < 10; });
}

int main() {
  assayon::assayon(prop_reverseTwice);

  // A fixed seed, so that this page shows the same run every time.
  assayon::Args args = assayon::stdArgs();
  args.replay = {{assayon::mkAssayonGen(2024), 0}};
  assayon::assayonWith(args, prop_allSmall);
}
