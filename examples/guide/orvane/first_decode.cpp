/*
 * Decodes JSON text into a described struct, then encodes it back.
 */
#include <Data/Orvane.hpp>
#include <platform/describe.hpp>  // PLATFORM_RECORD

#include <iostream>
#include <string>

struct Point {
  int x;
  int y;
};
PLATFORM_RECORD(Point, "Geometry", x, y)

int main() {
  auto p = orvane::eitherDecodeStrict<Point>(R"({"x": 1, "y": 2})");
  // Left holds the failure's text, so right() is read only after this check.
  if (p.isLeft()) {
    std::cout << p.left() << "\n";
    return 1;
  }
  std::cout << p.right().x + p.right().y << "\n";
  std::cout << orvane::encodeStrict(p.right()).toString() << "\n";
}
