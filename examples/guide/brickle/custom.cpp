// A codec written by hand: Serialize<T> gives put (a Put, the bytes to
// write) and get (a Get<T>, a decoder), built from the fixed-width writers
// and readers.
#include <Data/Serialize.hpp>

#include <cstdint>
#include <cstdio>

struct Point {
  std::int16_t x, y;
};

template <>
struct brickle::Serialize<Point> {
  static Put put(const Point& p) { return putInt16be(p.x).then(putInt16be(p.y)); }
  static Get<Point> get() {
    return getInt16be().bind([](std::int16_t x) {
      return getInt16be().map([x](std::int16_t y) { return Point{x, y}; });
    });
  }
};

int main() {
  const platform::Bytes b = brickle::encode(Point{3, -1});
  for (std::uint8_t byte : b) std::printf("%02x ", byte);
  std::printf("\n");
  const Point p = brickle::decode<Point>(b).right();
  std::printf("x=%d y=%d\n", p.x, p.y);

  // A decoder can be run directly too; runGet gives Either<std::string, T>.
  const auto word = brickle::runGet(brickle::getWord16le(), b);
  std::printf("the first two bytes little-endian: %u\n", static_cast<unsigned>(word.right()));
}
