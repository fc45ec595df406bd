// Printing your own types, annotations, and rendering to a stream.
#include <Galleyset.hpp>
#include <Galleyset/Render/Text.hpp>                // putDoc, hPutDoc, renderIO
#include <Galleyset/Render/Util/StackMachine.hpp>  // renderSimplyDecorated

#include <iostream>
#include <string>
#include <vector>

using namespace galleyset;

struct Point {
  int x;
  int y;
};
// pretty(p) for a type of one's own: a specialisation of galleyset::Pretty.
template <>
struct galleyset::Pretty<Point> {
  static Doc<> pretty(const Point& p) { return tupled(std::vector<Doc<>>{galleyset::pretty(p.x), galleyset::pretty(p.y)}); }
};

enum class Mark { Strong };

int main() {
  // pretty of a vector uses the element's Pretty; putDoc lays out at 80
  // columns and writes to std::cout.
  putDoc(pretty(std::vector<Point>{{1, 2}, {3, 4}}));
  std::cout << "\n";

  // An annotation marks a region of the document; a renderer decides what
  // it means. Here: *...* around the strong parts.
  Doc<Mark> d = Doc<>("a ") + annotate(Mark::Strong, Doc<>("bold")) + Doc<>(" move");
  SimpleDocStream<Mark> laidOut = layoutPretty(defaultLayoutOptions, d);
  std::string out = renderSimplyDecorated([](const platform::Text& t) { return std::string(t.view()); },
                                          [](Mark) { return std::string("*"); },
                                          [](Mark) { return std::string("*"); }, laidOut);
  std::cout << out << "\n";
  // Plain renderers drop annotations.
  renderIO(std::cout, layoutPretty(defaultLayoutOptions, unAnnotate(d)));
  std::cout << "\n";
}
