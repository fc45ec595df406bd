// The two map forms share their operation names. The integer-map form gives
// each new key the next position of a 64-bit counter; BraidSet is a set in
// first-insertion order.
#include <Data/BraidMap/IntMap.hpp>
#include <Data/BraidSet.hpp>

#include <platform/show.hpp>

#include <iostream>
#include <string>

int main() {
  using Ages = braidmap::intmap::BraidMap<std::string, int>;
  const Ages a = Ages::fromList({{"ann", 31}, {"bo", 27}}).delete_("ann").insert("cy", 40).insert("ann", 32);
  for (auto it = a.begin(); it != a.end(); ++it) std::cout << it.position() << ":" << it->first << "\n";
  std::cout << platform::show(a) << "\n";

  using Tags = braidmap::BraidSet<std::string>;
  const Tags t = Tags::fromList({"new", "sale", "new", "eco"});
  std::cout << platform::show(t) << ", member(eco) " << std::boolalpha << t.member("eco") << "\n";
  std::cout << platform::show(t.union_(Tags::fromList({"gift", "sale"}))) << "\n";
}
