// A sum type: one of several described structs, told apart by a tag.
#include <Data/Orvane.hpp>
#include <platform/describe.hpp>  // PLATFORM_RECORD, PLATFORM_SUM

#include <iostream>
#include <variant>
#include <vector>

struct Circle {
  double radius;
};
PLATFORM_RECORD(Circle, "Shapes", radius)
struct Rect {
  double width;
  double height;
};
PLATFORM_RECORD(Rect, "Shapes", width, height)
struct Dot {};
PLATFORM_RECORD(Dot, "Shapes")

// Each alternative is a constructor, named by its struct's name.
using Shape = std::variant<Circle, Rect, Dot>;
PLATFORM_SUM(Shape, "Shapes")

int main() {
  const std::vector<Shape> shapes{Circle{1.5}, Rect{2, 3}, Dot{}};
  const auto text = orvane::encodeStrict(shapes).toString();
  std::cout << text << "\n";

  auto back = orvane::throwDecodeStrict<std::vector<Shape>>(text);
  std::cout << std::get<Rect>(back[1]).height << "\n";
  std::cout << orvane::eitherDecodeStrict<Shape>(R"({"tag": "Star"})").left() << "\n";
}
