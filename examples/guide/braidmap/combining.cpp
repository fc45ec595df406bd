// Whole-map operations: combining on insertion, union, filtering, mapping,
// folding and traversing, each in first-insertion order.
#include <Data/BraidMap/Seq.hpp>

#include <platform/show.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <utility>

using Counts = braidmap::seq::BraidMap<std::string, long long>;

int main() {
  const auto plus = [](long long a, long long b) { return a + b; };
  // Counting words: each count is read and stored at once, so the map holds
  // one number a word however often the word comes. (fromListWith(plus,
  // pairs) gives the same map, but keeps every combination until it is read.)
  Counts words;
  for (const char* w : {"to", "be", "or", "not", "to", "be"}) {
    const long long n = words.lookupDefault(0, w) + 1;
    words = std::move(words).insert(w, n);
  }
  std::cout << platform::show(words) << "\n";

  const Counts more = words.insertWith(plus, "or", 10).insert("question", 1);
  const Counts other = Counts::fromList({{"be", 100}, {"that", 1}});
  std::cout << platform::show(more.unionWith(plus, other)) << "\n";

  std::cout << platform::show(words.filter([](long long n) { return n > 1; })) << "\n";
  std::cout << platform::show(words.mapWithKey([](const std::string& k, long long n) { return k + "*" + std::to_string(n); }))
            << "\n";
  std::cout << words.foldlWithKey_([](std::string acc, const std::string& k, long long) { return acc + k + "."; },
                                   std::string())
            << "\n";

  // traverseWithKey in the std::optional effect: every value must be present.
  const auto halves = words.traverseWithKey([](const std::string&, long long n) {
    return n % 2 == 0 ? std::optional<long long>(n / 2) : std::nullopt;
  });
  std::cout << (halves ? platform::show(*halves) : std::string("some count is odd")) << "\n";
}
