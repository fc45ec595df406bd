// Filtering any container the same way: filter keeps the elements a
// predicate accepts, mapMaybe maps and keeps the present results,
// catMaybes keeps the present ones. Each container keeps its own shape:
// a map drops entries, an optional becomes empty.
#include <Prunable.hpp>

#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

std::optional<int> parseDigit(const std::string& s) {
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '9') return s[0] - '0';
  return std::nullopt;
}

template <class Range>
void print(const char* what, const Range& xs) {
  std::cout << what << ":";
  for (const auto& x : xs) std::cout << " " << x;
  std::cout << "\n";
}

int main() {
  const std::vector<int> xs{5, 8, 13, 21, 34};
  print("even", prunable::filter([](int x) { return x % 2 == 0; }, xs));

  const std::vector<std::string> words{"3", "x", "7", "12"};
  print("digits", prunable::mapMaybe(parseDigit, words));
  print("present", prunable::catMaybes(std::vector<std::optional<int>>{1, std::nullopt, 3}));

  const std::map<std::string, int> stock{{"apples", 0}, {"pears", 4}, {"plums", 2}};
  for (const auto& [k, v] : prunable::filter([](int n) { return n > 0; }, stock)) std::cout << k << "=" << v << "\n";

  const std::optional<int> one = 9;
  std::cout << "optional kept: " << std::boolalpha << prunable::filter([](int x) { return x < 5; }, one).has_value() << "\n";

  // The position-aware forms pass the element's position (the index, or a map's key).
  print("odd positions", prunable::ifilter([](long long i, int) { return i % 2 == 1; }, xs));

  // De-duplication keeps the first element of each key.
  print("ordNub", prunable::ordNub(std::vector<int>{3, 1, 3, 2, 1}));
  print("by length", prunable::hashNubOn([](const std::string& s) { return s.size(); },
                                          std::vector<std::string>{"a", "bb", "c", "ddd", "ee"}));
}
