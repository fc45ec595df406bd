// What raises: at of an absent key, and the folds of an empty map that need
// an element. A value computed by a function of yours (insertWith, adjust,
// map, unionWith, ...) is computed when it is first read, so an exception
// it throws comes out of that read, not out of the operation.
#include <Data/BraidMap/Seq.hpp>

#include <iostream>
#include <stdexcept>
#include <string>

using M = braidmap::seq::BraidMap<std::string, int>;

int main() {
  const M m = M::fromList({{"a", 1}});
  try {
    (void)m.at("b");
  } catch (const braidmap::BraidMapError& e) {
    std::cout << "BraidMapError: " << e.what() << "\n";
  }
  try {
    (void)M().maximum();
  } catch (const braidmap::BraidMapError& e) {
    std::cout << "BraidMapError: " << e.what() << "\n";
  }

  const M adjusted = m.adjust([](int) -> int { throw std::runtime_error("no value today"); }, "a");
  std::cout << "adjusted, size " << adjusted.size() << "\n";  // nothing thrown yet
  try {
    std::cout << adjusted.at("a") << "\n";
  } catch (const std::runtime_error& e) {
    std::cout << "on reading: " << e.what() << "\n";
  }
}
