// One document, several widths: the layout picks where lines break.
#include <Galleyset.hpp>
#include <Galleyset/Render/String.hpp>
#include <Galleyset/Util.hpp>  // reflow

#include <iostream>
#include <string>
#include <vector>

using namespace galleyset;

std::string at(long long width, const Doc<>& d) {
  return renderString(layoutPretty(LayoutOptions{AvailablePerLine{width, 1.0}}, d));
}

int main() {
  std::vector<Doc<>> numbers;
  for (int i = 1; i <= 8; ++i) numbers.push_back(pretty(i * 111));  // pretty: any printable value
  // list: [a, b, c] on one line when it fits, else one element a line.
  Doc<> xs = catSpace(Doc<>("numbers ="), align(list(numbers)));
  // reflow: a text as words filling each line.
  Doc<> text = reflow("The layout tries each group flat first and breaks it only when the rest of the line would not hold it.");
  Doc<> both = vsep(std::vector<Doc<>>{xs, hang(2, text)});

  for (long long width : {60, 30}) std::cout << "width " << width << ":\n" << at(width, both) << "\n\n";
  // Unbounded: no width limit, so no group breaks.
  std::cout << renderString(layoutPretty(LayoutOptions{Unbounded{}}, xs)) << "\n";
}
