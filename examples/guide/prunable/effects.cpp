// Filtering with an effect. prune's function returns the effect of a
// std::optional: std::optional<std::optional<B>> here, where the outer
// nothing stops the whole run and the inner nothing drops one element.
// filterA's predicate returns the effect of a bool. Effects run once per
// element, in order, whether or not the element stays.
#include <Prunable.hpp>

#include <platform/state.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

// "-" means "no reading" (dropped); anything that is not a number is an error.
using Reading = std::optional<std::optional<int>>;
Reading reading(const std::string& s) {
  if (s == "-") return Reading(std::in_place, std::nullopt);  // present: "drop this one"
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return Reading(std::in_place, std::stoi(s));
}

void show(const std::optional<std::vector<int>>& r) {
  if (!r) {
    std::cout << "rejected\n";
    return;
  }
  for (int x : *r) std::cout << x << " ";
  std::cout << "(" << r->size() << " readings)\n";
}

int main() {
  show(prunable::prune(reading, std::vector<std::string>{"12", "-", "7"}));
  show(prunable::prune(reading, std::vector<std::string>{"12", "oops", "7"}));

  // filterA in the state effect: count the elements looked at while filtering.
  const auto keepBig = [](int x) {
    return platform::State<int, bool>([x](int seen) { return std::pair(x > 10, seen + 1); });
  };
  const auto [kept, seen] = platform::runState(prunable::filterA(keepBig, std::vector<int>{4, 40, 11, 2}), 0);
  std::cout << kept.size() << " kept of " << seen << " seen\n";
}
