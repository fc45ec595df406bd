// Filtering inside a structure of your own through a pruning traversal:
// a callable w(step, s) that runs step on some elements of s, in the
// effect of step's results, and rebuilds s from the results that stay.
// filterOf, mapMaybeOf, filterAOf and forMaybeOf run it in the effect they need.
#include <Data/Prunable.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

struct Shelf {
  std::string name;
  std::vector<int> counts;
};

// The traversal of a shelf's counts; the name is kept as it is.
auto counts = [](auto step, const Shelf& s) {
  using E = platform::EffectTag<decltype(step(0))>;
  return platform::Effect<E>::map([name = s.name](std::vector<int> kept) { return Shelf{name, std::move(kept)}; },
                                  prunable::prune(step, s.counts));
};

void print(const Shelf& s) {
  std::cout << s.name << ":";
  for (int n : s.counts) std::cout << " " << n;
  std::cout << "\n";
}

int main() {
  const Shelf shelf{"top", {4, 0, 7, 4, 0, 2}};
  print(prunable::filterOf(counts, [](int n) { return n > 0; }, shelf));
  print(prunable::mapMaybeOf(counts, [](int n) { return n > 3 ? std::optional<int>(n * 10) : std::nullopt; }, shelf));
  // filterAOf: the predicate's effect (std::optional here) is the whole run's.
  const auto checked = prunable::filterAOf(
      counts, [](int n) { return n >= 0 ? std::optional<bool>(n % 2 == 0) : std::nullopt; }, shelf);
  if (checked) print(*checked);
}
