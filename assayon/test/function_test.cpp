/*
 * Checks function tables and the Fun values built on them: how they print, answer a lookup, shrink
 * and are generated. A table covers a finite set of arguments, so a lookup also needs a default
 * for the rest, and the tests pass one wherever they turn a table into a function. All generation
 * runs from fixed seeds, which lets results be compared by value. The last test covers the
 * integer-backed placeholder types.
 */
#include <Test/Assayon/Function.hpp>
#include <Test/Assayon/Poly.hpp>

#include <gtest/gtest.h>

using namespace assayon;
using platform::Integer;

namespace {
const AssayonGen r0 = mkAssayonGen(8);
template <class T>
std::vector<T> all(const Shrinks<T>& xs) {
  return platform::lazylist::toVector(xs);
}
}  // namespace

TEST(FunctionTables, PrintingAndLookup) {
  EXPECT_EQ(showFunction(Nil<int, int>(), std::optional<int>()), "{}");
  EXPECT_EQ(showFunction(Nil<int, int>(), std::optional<int>(0)), "{_->0}");
  EXPECT_EQ(platform::show(Unit(5)), "{()->5}");
  using E = platform::Either<int, bool>;
  auto plus = Plus(Table<int, int>({{1, 2}}), Nil<bool, int>());
  // The empty right half prints nothing, and the default appears as the trailing underscore entry.
  EXPECT_EQ(showFunction(plus, std::optional<int>(0)), "{Left 1->2, _->0}");
  auto pt = Pair(Table<int, FunTable<char32_t, int>>({{1, Table<char32_t, int>({{U'a', 1}, {U'b', 2}})},
                                                      {2, Table<char32_t, int>({{U'a', 3}, {U'b', 4}})}}));
  std::vector<std::pair<int, char32_t>> keys;
  for (const auto& e : table(pt)) keys.push_back(e.first);
  EXPECT_EQ(keys, (std::vector<std::pair<int, char32_t>>{{1, U'a'}, {1, U'b'}, {2, U'a'}, {2, U'b'}}));
  auto dup = Table<int, int>({{1, 10}, {1, 20}});
  // With a duplicate key the first entry wins: 1 answers 10, not 20.
  EXPECT_EQ(abstract(dup, 0)(1), 10);
  EXPECT_EQ(abstract(dup, 0)(2), 0);
  auto nopair = Pair(Table<int, FunTable<int, int>>({{1, Table<int, int>({{5, 5}})}}));
  // The second component 5 exists under 1, but the first component 2 has no entry, so the lookup
  // falls back to 9.
  EXPECT_EQ(abstract(nopair, 9)(std::make_pair(2, 5)), 9);
  (void)sizeof(E);
}

TEST(FunctionTables, Shrinking) {
  ResultShrinker<int> s = Shrinker<int>{};
  EXPECT_TRUE(all(shrinkFun(s, Nil<int, int>())).empty());
  auto u = all(shrinkFun(s, Unit(2)));
  // Nil comes first, then one Unit for each of the two candidates of 2.
  ASSERT_EQ(u.size(), 3U);
  EXPECT_TRUE(u[0].isNil());
  auto plus = Plus(Nil<int, int>(), Table<bool, int>({{true, 3}}));
  auto ps = all(shrinkFun(s, plus));
  ASSERT_GE(ps.size(), 3U);
  EXPECT_TRUE(ps[0].isNil());
  EXPECT_TRUE(ps[1].isNil());  // Nil joined with the right half's first candidate, Nil
  EXPECT_EQ(ps[2].kind(), TableKind::Plus);
  auto t1 = all(shrinkFun(s, Table<int, int>({{1, 5}})));
  EXPECT_TRUE(t1[0].isNil());
  // One candidate drops the entry; the other three keep key 1 and shrink the result 5.
  EXPECT_EQ(t1.size(), 1U + 3U);
}

TEST(Fun, GenerationPrintingShrinking) {
  auto f = arbitrary<Fun<int, int>>().unGen(r0, 20);
  EXPECT_EQ(platform::show(f), "<fun>");
  EXPECT_EQ(applyFun(f)(3), applyFun(f)(3));
  auto again = arbitrary<Fun<int, int>>().unGen(r0, 20);
  for (int x : {-3, 0, 5, 900}) EXPECT_EQ(applyFun(f)(x), applyFun(again)(x));
  // The table answers what the plain generated function answers.
  auto plain = functionGen<int, int>(arbitrary<int>()).unGen(left(r0), 20);
  // The Fun generator passes the left half of its seed to the function, so plain had to start from
  // left(r0) to give equal answers.
  for (int x : {-3, 0, 5, 900}) EXPECT_EQ(applyFun(f)(x), plain(x));
  // Every candidate but the last agrees with its own table and default.
  auto cands = platform::lazylist::toVector(shrink(f), 30);
  for (const auto& c : cands) {
    // The cap of 30 may cut off the last candidate, so the skip goes by the flag and not by
    // position.
    if (c.shrunk == Shrunk::Shrunk) continue;
    for (int x : {0, 1, 7}) EXPECT_EQ(c.fn(x), abstract(c.table, c.def)(x));
  }
  auto lone = mkFun(Nil<int, bool>(), false);
  auto ls = all(shrink(lone));
  // An empty table and False leave nothing to shrink, so the one candidate is the same function
  // marked Shrunk. That mark makes it print its table instead of "<fun>" and ends further
  // shrinking.
  ASSERT_EQ(ls.size(), 1U);
  EXPECT_EQ(ls[0].shrunk, Shrunk::Shrunk);
  EXPECT_EQ(platform::show(ls[0]), "{_->False}");
  EXPECT_TRUE(all(shrink(ls[0])).empty());
  auto pf = mkFun(Table<std::pair<int, int>, int>({{{1, 2}, 3}}), 0, Shrunk::Shrunk);
  EXPECT_EQ(applyFun2(pf, 1, 2), 3);
  EXPECT_EQ(Fn2(pf)(1, 3), 0);
  auto mf = fmap([](int x) { return x * 10; }, pf);
  // Mapping reaches both the answers and the default: 3 becomes 30, while 0 stays 0.
  EXPECT_EQ(mf.fn({1, 2}), 30);
  EXPECT_EQ(mf.def, 0);
  EXPECT_EQ(replace(5, pf).fn({9, 9}), 5);
}

TEST(Poly, Placeholders) {
  for (int i = 0; i < 50; ++i) {
    // Values run from 1 to size + 1, so size 0 leaves just 1 and size 3 allows 1 to 4.
    EXPECT_EQ(arbitrary<A>().unGen(mkAssayonGen(i), 0).unA, Integer(1));
    const Integer v = arbitrary<OrdB>().unGen(mkAssayonGen(i), 3).unOrdB;
    EXPECT_TRUE(v >= Integer(1) && v <= Integer(4));
  }
  EXPECT_EQ(platform::show(A{Integer(5)}), "5");
  EXPECT_EQ(platform::show(std::vector<OrdB>{{Integer(1)}, {Integer(2)}}), "[1,2]");
  std::string out;
  platform::showsPrec(11, C{Integer(-3)}, out);
  std::string ref;
  platform::showsPrec(11, Integer(-3), ref);
  EXPECT_EQ(out, ref);
  for (const auto& c : all(shrink(A{Integer(10)}))) EXPECT_GT(c.unA.signum(), 0);
  // Candidates must stay positive, so 1 has none.
  EXPECT_TRUE(all(shrink(A{Integer(1)})).empty());
  EXPECT_TRUE(OrdA{Integer(2)} < OrdA{Integer(10)});
  EXPECT_EQ((OrdC{Integer(2)} + OrdC{Integer(3)}).unOrdC, Integer(5));
  EXPECT_EQ(signum(OrdA{Integer(-7)}).unOrdA, Integer(-1));
  EXPECT_EQ(perturb(B{Integer(4)}, r0, 1), integerVariant(4, r0));
}
