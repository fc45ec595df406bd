// An insertion-ordered map: lists, folds and prints its keys in the order
// they were first inserted. A map is a value: every operation returns a new
// map and leaves the one it was given as it was.
#include <Data/BraidMap/Seq.hpp>

#include <platform/show.hpp>

#include <iostream>
#include <string>
#include <utility>

using Prices = braidmap::seq::BraidMap<std::string, int>;

int main() {
  Prices m = Prices::fromList({{"pear", 3}, {"fig", 5}, {"apple", 2}});
  m = std::move(m).insert("kiwi", 4);  // no operator[]: insert returns the new map
  const Prices before = m;
  m = std::move(m).insert("pear", 9);  // a present key keeps its place
  m = std::move(m).delete_("fig");     // delete_: `delete` is a C++ keyword
  m = std::move(m).insert("fig", 1);   // inserted again: now last

  const char* sep = "";
  for (const auto& [name, price] : m) std::cout << std::exchange(sep, " ") << name << "=" << price;
  std::cout << "\n" << platform::show(m) << "\n";
  std::cout << "before: " << platform::show(before) << "\n";

  // Lookups: lookup gives std::optional, find a pointer, lookupDefault a default;
  // at raises braidmap::BraidMapError for an absent key.
  std::cout << "kiwi " << m.lookup("kiwi").value_or(-1) << ", plum " << m.lookup("plum").value_or(-1)
            << ", plum or 0: " << m.lookupDefault(0, "plum") << ", at(apple) " << m.at("apple") << "\n";
  std::cout << "size " << m.size() << ", member(fig) " << std::boolalpha << m.member("fig") << "\n";
}
