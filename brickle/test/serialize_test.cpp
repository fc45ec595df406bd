#include <Data/Serialize.hpp>

#include <gtest/gtest.h>

namespace {
struct Point {
  std::int32_t x, y;
  friend bool operator==(const Point&, const Point&) = default;
};
}  // namespace

template <>
struct brickle::Serialize<Point> {
  static Put put(const Point& p) { return putInt32be(p.x).then(putInt32be(p.y)); }
  static Get<Point> get() {
    return getInt32be().combine(getInt32be(), [](std::int32_t x, std::int32_t y) { return Point{x, y}; });
  }
};

using namespace brickle;
using platform::Bytes;

TEST(Serialize, EntryPoints) {
  const Point p{1, -2};
  const Bytes b = encode(p);
  EXPECT_EQ(b, (Bytes{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(encodeLazy(p).toStrict(), b);
  EXPECT_EQ(decode<Point>(b + Bytes{9}).right(), p);  // trailing input ignored
  auto split = platform::LazyBytes::fromChunks({b.take(3), b.drop(3)});
  EXPECT_EQ(decodeLazy<Point>(split).right(), p);
  EXPECT_EQ(decode<Point>(Bytes()).left(), "too few bytes\nFrom:\tdemandInput\n\n");
  EXPECT_EQ(runGet(expect(p), b).right(), p);
  EXPECT_EQ(runGet(expect(Point{1, 2}), b).left(), "Failed reading: mzero\nEmpty call stack\n");
  // A mismatch inside a choice starts the next branch before the value.
  EXPECT_EQ(runGet(expect(Point{1, 2}) | Get<Point>(Serialize<Point>::get()), b).right(), p);
}
