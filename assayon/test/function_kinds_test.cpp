#include <Test/Assayon/Function.hpp>

#include <platform/describe.hpp>

#include <gtest/gtest.h>

using namespace assayon;

namespace {
const AssayonGen r0 = mkAssayonGen(8);
// A generated Fun answers, at every argument, what the plain generated
// function from the same seed answers: the table finds every argument.
template <class A, class C>
void expectTableAnswers(const std::vector<A>& args) {
  const auto f = arbitrary<Fun<A, C>>().unGen(r0, 20);
  const auto plain = functionGen<A, C>(arbitrary<C>()).unGen(left(r0), 20);
  for (const A& x : args) EXPECT_EQ(applyFun(f)(x), plain(x));
}
}  // namespace

namespace kinds {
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
  EXPECT_EQ(keys, (std::vector<Colour>{Colour::Red, Colour::Green, Colour::Blue}));
  for (Colour c : keys) EXPECT_EQ(*ct.lookup(c), static_cast<int>(c) * 10);
  EXPECT_EQ((*genericFunction<Colour, int>([](const Colour&) { return 1; }).lookup(Colour::Blue)), 1);
  using R = internal::GenericRep<kinds::Shape>;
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
  EXPECT_EQ(calls, 2);
  expectTableAnswers<kinds::Shape, int>({kinds::Dot{}, kinds::Box{2, -9}, kinds::Box{0, 0}, kinds::Ring{0.5}});
  expectTableAnswers<kinds::Point, bool>({{1, true, "x"}, {1, false, "x"}, {-40, true, ""}});
  // A value naming no enumerator has no place in the table.
  EXPECT_THROW(ct.lookup(static_cast<Colour>(9)), ErrorCall);
}

TEST(FunctionTables, Containers) {
  using platform::Tree;
  using T = Tree<int>;
  const std::vector<T> trees{T(1), T(1, {T(2)}), T(1, {T(2), T(3, {T(4)})}), T(0, {T(0, {T(0, {T(0)})})})};
  for (const T& t : trees) EXPECT_EQ(internal::treeFromKey(internal::treeToKey(t)), t);
  // Keys no tree gives still read back: missing children are dropped, a
  // negative count is none, tokens after the root's children are ignored.
  EXPECT_EQ(internal::treeFromKey<int>({{1, 3}, {{2, 0}}}), T(1, {T(2)}));
  EXPECT_EQ(internal::treeFromKey<int>({{1, -2}, {{2, 0}}}), T(1));
  EXPECT_EQ(internal::treeFromKey<int>({{1, 1}, {{2, 0}, {3, 0}}}), T(1, {T(2)}));
  expectTableAnswers<T, int>(trees);
  expectTableAnswers<platform::OrdSet<int>, int>({{}, {1}, {3, -1, 2}});
  expectTableAnswers<platform::OrdMap<int, bool>, int>({{}, {{1, true}}, {{1, false}, {0, true}}});
  expectTableAnswers<platform::IntMap<int>, int>({{}, platform::IntMap<int>::singleton(-5, 2)});
  expectTableAnswers<platform::IntSet, int>({{}, {4, -4}});
  expectTableAnswers<platform::Seq<int>, int>({{}, {2, 1}});
  expectTableAnswers<std::list<int>, int>({{}, {2, 1}});
  expectTableAnswers<std::variant<int, bool, std::string>, int>({1, true, false, std::string("q")});
  expectTableAnswers<platform::Sum<int>, int>({{3}, {-3}});
  expectTableAnswers<platform::First<int>, int>({{std::nullopt}, {std::optional<int>(2)}});
  expectTableAnswers<platform::Any, int>({{true}, {false}});
  expectTableAnswers<platform::Ratio<int>, int>({{1, 2}, {-4, 6}, {0, 1}});
  // Ascending keys: a set table lists the empty set, then by first element.
  auto st = function<platform::OrdSet<int>, int>([](const platform::OrdSet<int>& s) { return static_cast<int>(s.size()); });
  EXPECT_EQ(*st.lookup({5, 1}), 2);
  EXPECT_EQ(table(st).head().first, platform::OrdSet<int>());
}

