// Raises and lowers parts of a text: ^c and _c take one character,
// ^{...} and _{...} a group up to the first '}'.
#include <Data/Char/Raiselower.hpp>

#include <iostream>

int main() {
  std::cout << raiselower::formatRaiselower("E = mc^2") << "\n";
  std::cout << raiselower::formatRaiselower("H_2O and x^{n+1}") << "\n";
  std::cout << raiselower::formatRaiselower("a_{ij} b^C") << "\n";  // no subscript j, no superscript C
  std::cout << raiselower::formatRaiselower("open ^{group") << "\n";  // never closed: unchanged
}
