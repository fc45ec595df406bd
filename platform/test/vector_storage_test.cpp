// Element storage of the shared vector: elements live in the backing itself,
// are built in place, and a failing element constructor leaves nothing
// behind.
#include <platform/containers/vector.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int live = 0;

// Counts live copies; copying the one marked `poison` throws.
struct Counted {
  int v = 0;
  bool poison = false;
  Counted(int x, bool p = false) : v(x), poison(p) { ++live; }
  Counted(const Counted& o) : v(o.v), poison(o.poison) {
    if (poison) throw std::runtime_error("copy");
    ++live;
  }
  Counted(Counted&& o) noexcept : v(o.v), poison(o.poison) { ++live; }
  ~Counted() { --live; }
};

struct alignas(64) Wide {
  std::uint8_t b[64];
};

TEST(VectorStorage, FailingElementCopyFreesWhatWasBuilt) {
  {
    std::vector<Counted> src;
    src.reserve(4);
    for (int i = 1; i <= 4; ++i) src.emplace_back(i, i == 3);
    const int before = live;
    // Every building path that copies: from a span, a range, and the
    // copying operations on a vector.
    EXPECT_THROW((platform::Vector<Counted>(std::span<const Counted>(src))), std::runtime_error);
    EXPECT_THROW((platform::Vector<Counted>(src.begin(), src.end())), std::runtime_error);
    EXPECT_EQ(live, before);
    platform::Vector<Counted> moved(std::move(src));  // moves never throw
    EXPECT_EQ(moved.size(), 4);
    EXPECT_THROW(moved.pushBack(Counted(5)), std::runtime_error);
    EXPECT_THROW(moved.take(3).append(moved), std::runtime_error);
    EXPECT_THROW(moved.update(0, Counted(9)), std::runtime_error);
    const int held = live;
    EXPECT_THROW(platform::Vector<Counted>::generate(5,
                                                     [](long long i) {
                                                       if (i == 3) throw std::runtime_error("gen");
                                                       return Counted(static_cast<int>(i));
                                                     }),
                 std::runtime_error);
    EXPECT_EQ(live, held);
  }
  EXPECT_EQ(live, 0);
}

TEST(VectorStorage, OverAlignedElementsAndSlices) {
  auto v = platform::Vector<Wide>::generate(5, [](long long i) {
    Wide w{};
    w.b[0] = static_cast<std::uint8_t>(i);
    return w;
  });
  for (long long i = 0; i < v.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data() + i) % 64, 0u);
    EXPECT_EQ(v[static_cast<std::size_t>(i)].b[0], i);
  }
  auto s = v.slice(2, 2).pushFront(v[4]);
  ASSERT_EQ(s.size(), 3);
  EXPECT_EQ(s[0].b[0], 4);
  EXPECT_EQ(s[2].b[0], 3);
}

TEST(VectorStorage, BuildingPathsAgree) {
  const std::vector<std::string> xs{"a", "bb", "ccc"};
  const platform::Vector<std::string> a(xs), b(xs.begin(), xs.end()), c{"a", "bb", "ccc"},
      d = platform::Vector<std::string>::fromList(xs);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a, d);
  EXPECT_EQ(a.map([](const std::string& s) { return s.size(); }).toList(), (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_TRUE(platform::Vector<std::string>(xs.begin(), xs.begin()).null());
  EXPECT_TRUE(platform::Vector<std::string>::replicate(0, "x").null());
  EXPECT_EQ(platform::Vector<std::string>::replicate(2, "x").toList(), (std::vector<std::string>{"x", "x"}));
}

}  // namespace

// Each element of a range built from is constructed once, straight into the
// backing: move iterators over a vector or a list (C++20 input iterators
// only) take the sized path, not a temporary vector.
struct Moves {
  static inline int moves = 0;
  int v = 0;
  explicit Moves(int x) : v(x) {}
  Moves(const Moves& o) = default;
  Moves(Moves&& o) noexcept : v(o.v) { ++moves; }
};

TEST(VectorStorage, MoveIteratorsBuildInPlace) {
  std::vector<Moves> src;
  for (int i = 0; i < 100; ++i) src.emplace_back(i);
  std::list<Moves> lst(src.begin(), src.end());
  Moves::moves = 0;
  platform::Vector<Moves> a(std::make_move_iterator(src.begin()), std::make_move_iterator(src.end()));
  EXPECT_EQ(Moves::moves, 100);
  Moves::moves = 0;
  platform::Vector<Moves> b(std::make_move_iterator(lst.begin()), std::make_move_iterator(lst.end()));
  EXPECT_EQ(Moves::moves, 100);
  ASSERT_EQ(a.size(), 100);
  ASSERT_EQ(b.size(), 100);
  EXPECT_EQ(a[99].v, 99);
  EXPECT_EQ(b[42].v, 42);
}
