// Documents from strings, put together and laid out at a width.
#include <Galleyset.hpp>                 // Doc, the combinators, the layouts
#include <Galleyset/Render/String.hpp>  // renderString

#include <iostream>
#include <string>
#include <vector>

using galleyset::Doc;

// Lays d out for lines of `width` columns and renders it as a string.
std::string at(long long width, const Doc<>& d) {
  galleyset::LayoutOptions options{galleyset::AvailablePerLine{width, 1.0}};
  return galleyset::renderString(galleyset::layoutPretty(options, d));
}

int main() {
  // A string literal becomes a document where a Doc<> is expected; to start
  // an expression from one, write Doc<>("text").
  Doc<> call = Doc<>("print") + galleyset::tupled(std::vector<Doc<>>{"x", "y + 1", "\"done\""});
  std::cout << at(80, call) << "\n";

  // line() is a line break, or a space where the group around it fits on
  // one line; vsep puts line() between its parts; nest(n, d) indents the
  // lines that d starts by n more.
  Doc<> body = galleyset::vsep(std::vector<Doc<>>{"let x = 1", "let y = 2", call});
  Doc<> block = galleyset::group(Doc<>("do") + galleyset::nest(2, galleyset::line() + body));
  std::cout << at(80, block) << "\n";
  std::cout << at(30, block) << "\n";
}
