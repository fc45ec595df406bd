// One character at a time: the superscript or subscript form, or the
// character itself when it has none.
#include <Data/Char/Raiselower.hpp>

#include <cstdio>

int main() {
  for (char32_t c : {U'2', U'n', U'+', U'C'}) {
    std::printf("U+%04X  up U+%04X  down U+%04X\n", static_cast<unsigned>(c),
                static_cast<unsigned>(raiselower::superscript(c)),
                static_cast<unsigned>(raiselower::subscript(c)));
  }
  // The text form also works on UTF-32 strings.
  std::u32string out = raiselower::formatRaiselower(std::u32string_view(U"x^2"));
  std::printf("%zu code points, the last U+%04X\n", out.size(), static_cast<unsigned>(out.back()));
}
