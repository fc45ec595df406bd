// Function tables of described types that hold their own type: through a
// platform::Recursive box, and through a plain list of themselves.
#include <Test/Assayon/Function.hpp>

#include <platform/forms/describe.hpp>
#include <platform/functional/fix.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace assayon;

namespace rec {
struct Expr {
  long long leaf;
  std::vector<platform::Recursive<Expr>> args;
  friend bool operator==(const Expr&, const Expr&) = default;
};
PLATFORM_RECORD(Expr, "Rec", leaf, args)

struct Bush {
  std::vector<Bush> kids;
  friend bool operator==(const Bush&, const Bush&) = default;
};
PLATFORM_POSITIONAL(Bush, "Rec", kids)
}  // namespace rec

namespace {
using rec::Bush;
using rec::Expr;

long long size(const Expr& e) {
  long long n = 1;
  for (const auto& a : e.args) n += size(a.get());
  return n;
}
long long size(const Bush& b) {
  long long n = 1;
  for (const auto& k : b.kids) n += size(k);
  return n;
}

const std::vector<Expr> exprs = {
    Expr{0, {}},
    Expr{-3, {}},
    Expr{1, {Expr{2, {}}}},
    Expr{1, {Expr{2, {Expr{3, {}}, Expr{4, {}}}}, Expr{5, {}}}},
    Expr{7, {Expr{0, {Expr{0, {Expr{0, {}}}}}}}},
};
const std::vector<Bush> bushes = {
    Bush{}, Bush{{Bush{}}}, Bush{{Bush{}, Bush{}}}, Bush{{Bush{{Bush{{Bush{}}}}}, Bush{}}},
};
}  // namespace

TEST(RecursiveTables, LookupsAnswerTheFunctionAtEveryDepth) {
  auto et = function<Expr, long long>([](const Expr& e) { return size(e) * 100 + e.leaf; });
  EXPECT_EQ(et.kind(), TableKind::Map);
  for (const Expr& e : exprs) EXPECT_EQ(et.lookup(e), size(e) * 100 + e.leaf);
  auto bt = function<Bush, long long>([](const Bush& b) { return size(b); });
  for (const Bush& b : bushes) EXPECT_EQ(bt.lookup(b), size(b));
  // A table whose results are themselves tables of the same type.
  auto nested = function<Bush, FunTable<Bush, long long>>([](const Bush& b) {
    return function<Bush, long long>([n = size(b)](const Bush& c) { return n * 10 + size(c); });
  });
  EXPECT_EQ(nested.lookup(bushes[1])->lookup(bushes[3]), 25);
}

TEST(RecursiveTables, ResultsAreMadeOnFirstLookupAndKept) {
  int calls = 0;
  auto t = function<Bush, long long>([&calls](const Bush& b) {
    ++calls;
    return size(b);
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(t.lookup(bushes[3]), 5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t.lookup(bushes[3]), 5);
  EXPECT_EQ(t.lookup(bushes[2]), 3);
  EXPECT_EQ(calls, 2);
  // Listing starts with the empty bush, whose entry is the list table's unit.
  const auto first = t.entries().head();
  EXPECT_EQ(first.first, Bush{});
  EXPECT_EQ(first.second, 1);
}

TEST(RecursiveTables, ErasedTablesShrinkAsTheirPlainForm) {
  // A finite table seen through the erased node gives the same candidates,
  // results shrunk through the boxes, as the table built at its own type.
  const std::function<long long(const bool&)> f = [](const bool& b) { return b ? 5LL : 2LL; };
  auto plain = function<bool, long long>(f);
  auto erased = functionErased<bool, long long>(
      [](std::function<AnyResult(const bool&)> k) { return function<bool, AnyResult>(std::move(k)); }, f);
  using Row = std::pair<std::optional<long long>, std::optional<long long>>;
  auto rows = [](const FunTable<bool, long long>& t) {
    std::vector<Row> out;
    for (const auto& c : shrinkFun<bool, long long>(Shrinker<long long>{}, t)) out.emplace_back(c.lookup(false), c.lookup(true));
    return out;
  };
  const std::vector<Row> want = rows(plain);
  EXPECT_EQ(rows(erased), want);
  EXPECT_TRUE(std::find(want.begin(), want.end(), Row(2, 4)) != want.end());
  // An infinite table's first candidate (a Map over a Plus) drops the right
  // side: only the empty bush keeps its answer.
  auto t = function<Bush, long long>([](const Bush&) { return 5LL; });
  const auto c0 = shrinkFun<Bush, long long>(Shrinker<long long>{}, t).head();
  EXPECT_EQ(c0.lookup(Bush{}), 5);
  EXPECT_EQ(c0.lookup(bushes[1]), std::nullopt);
}

TEST(RecursiveTables, GeneratedFunctionsAnswerAsThePlainGenerator) {
  const AssayonGen r = mkAssayonGen(12);
  const auto f = arbitrary<Fun<Expr, long long>>().unGen(r, 20);
  const auto plain = functionGen<Expr, long long>(arbitrary<long long>()).unGen(left(r), 20);
  for (const Expr& e : exprs) EXPECT_EQ(applyFun(f)(e), plain(e));
  const auto g = arbitrary<Fun<Bush, bool>>().unGen(r, 20);
  const auto plainG = functionGen<Bush, bool>(arbitrary<bool>()).unGen(left(r), 20);
  for (const Bush& b : bushes) EXPECT_EQ(applyFun(g)(b), plainG(b));
}
