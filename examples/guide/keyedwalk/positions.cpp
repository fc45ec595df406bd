// Map, fold and traverse with each element's position: the offset in a
// platform::Vector, the key in a platform::HashMap. The operations are the
// free functions platform::imap, ifoldr_, ifoldl_, ifoldMap and itraverse;
// this header supplies them for Vector, HashMap, Tagged and Solo.
#include <Data/Functor/WithIndex/Instances.hpp>

#include <platform/hashmap.hpp>
#include <platform/vector.hpp>

#include <iostream>
#include <optional>
#include <string>

int main() {
  const platform::Vector<std::string> names{"ada", "bob", "cy"};

  const auto numbered = platform::imap([](long long i, const std::string& s) { return std::to_string(i + 1) + "." + s; },
                                       names);
  for (const auto& s : numbered) std::cout << s << "\n";

  // ifoldl_ runs from position 0 up, handing each result on.
  std::cout << platform::ifoldl_([](long long i, std::string acc, const std::string& s) {
    return acc + (i ? "," : "") + s;
  }, std::string("["), names) << "]\n";

  // ifoldMap combines the pieces with the result type's monoid (+ for text).
  std::cout << platform::ifoldMap([](long long i, const std::string& s) { return s.substr(0, 1) + std::to_string(i); },
                                  names)
            << "\n";

  // A slice counts from its own start.
  const auto tail = names.slice(1, 2);
  for (const auto& s : platform::imap([](long long i, const std::string& s) { return std::to_string(i) + ":" + s; }, tail))
    std::cout << s << "\n";

  // ifoldr hands f the rest of the fold as a platform::Deferred: calling it
  // computes the rest, and not calling it ends the walk there.
  const long long at = platform::ifoldr(
      [](long long i, const std::string& s, platform::Deferred<long long> rest) { return s.size() == 2 ? i : rest(); },
      -1LL, names);
  std::cout << "first two-letter name at " << at << "\n";

  // itraverse in the std::optional effect: one missing result makes the whole nothing.
  const auto lengths = platform::itraverse(
      [](long long, const std::string& s) { return s.size() > 1 ? std::optional<std::size_t>(s.size()) : std::nullopt; },
      names);
  std::cout << (lengths ? "all longer than one letter" : "a name is too short") << "\n";

  // In a hash map the position is the key.
  platform::HashMap<long long, int> stock;
  stock = stock.insert(7, 2).insert(3, 5);
  const auto total = platform::ifoldl_([](long long key, long long acc, int n) { return acc + key * n; }, 0LL, stock);
  std::cout << "sum of key * count: " << total << "\n";
}
