/*
 * Checks function tables keyed by described records, sums and enumerations. Such a key is first
 * turned into nested pairs and Eithers, and the table is built over that form. The tests pin the
 * form itself, the order in which keys are listed, and that lookups answer as the function does.
 */
#include "function_tables.hpp"

#include <Test/Assayon/Function.hpp>

#include <platform/forms/describe.hpp>

#include <gtest/gtest.h>

using namespace assayon;

using function_tables::expectTableAnswers;

namespace kinds {
// Three fields of different types, so the nesting of pairs shows in the representation. The
// defaulted equality lets whole values be compared.
struct Point {
  int x;
  bool y;
  std::string label;
  friend bool operator==(const Point&, const Point&) = default;
};
PLATFORM_RECORD(Point, "Kinds", x, y, label)
struct Dot {
  friend bool operator==(const Dot&, const Dot&) = default;
};
PLATFORM_POSITIONAL(Dot, "Kinds")
struct Box {
  long long w;
  long long h;
  friend bool operator==(const Box&, const Box&) = default;
};
PLATFORM_POSITIONAL(Box, "Kinds", w, h)
struct Ring {
  double r;
  friend bool operator==(const Ring&, const Ring&) = default;
};
PLATFORM_POSITIONAL(Ring, "Kinds", r)
using Shape = std::variant<Dot, Box, Ring>;
PLATFORM_SUM(Shape, "Kinds")
enum class Colour { Red, Green, Blue };
PLATFORM_ENUM(Colour, "Kinds", Red, Green, Blue)
}  // namespace kinds

TEST(FunctionTables, DescribedTypes) {
  using kinds::Colour;
  // Three constructors: the first on the left, the other two on the right.
  auto ct = function<Colour, int>([](const Colour& c) { return static_cast<int>(c) * 10; });
  EXPECT_EQ(ct.kind(), TableKind::Map);
  std::vector<Colour> keys;
  for (const auto& e : table(ct)) keys.push_back(e.first);
  // The listing visits the left branch before the right, which gives the keys in the order they
  // were declared.
  EXPECT_EQ(keys, (std::vector<Colour>{Colour::Red, Colour::Green, Colour::Blue}));
  for (Colour c : keys) EXPECT_EQ(*ct.lookup(c), static_cast<int>(c) * 10);
  EXPECT_EQ((*genericFunction<Colour, int>([](const Colour&) { return 1; }).lookup(Colour::Blue)), 1);
  using R = internal::GenericRep<kinds::Shape>;
  // Dot has no fields and becomes monostate on the left. Box is the left of the right branch, as a
  // pair, and Ring the right of it, as a bare double, since a single field needs no pair.
  static_assert(std::is_same_v<R, platform::Either<std::monostate, platform::Either<std::pair<long long, long long>, double>>>);
  static_assert(std::is_same_v<internal::GenericRep<kinds::Point>, std::pair<int, std::pair<bool, std::string>>>);
  int calls = 0;
  auto pt = function<kinds::Point, std::string>([&calls](const kinds::Point& p) {
    ++calls;
    return p.label + std::to_string(p.x) + (p.y ? "+" : "-");
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(*pt.lookup({-3, true, "ab"}), "ab-3+");
  EXPECT_EQ(*pt.lookup({7, false, ""}), "7-");
  // Two different keys were looked up once each, so the function ran exactly twice.
  EXPECT_EQ(calls, 2);
  expectTableAnswers<kinds::Shape, int>({kinds::Dot{}, kinds::Box{2, -9}, kinds::Box{0, 0}, kinds::Ring{0.5}});
  expectTableAnswers<kinds::Point, bool>({{1, true, "x"}, {1, false, "x"}, {-40, true, ""}});
  // A value naming no enumerator has no place in the table.
  EXPECT_THROW(ct.lookup(static_cast<Colour>(9)), ErrorCall);
}
