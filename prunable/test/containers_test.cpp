// What each kind of container does with dropped elements and positions.
#include <Prunable.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V = platform::StdVectorTag;
using Log = std::vector<std::string>;
// A computation that takes a Log and gives back a value with the new Log, so the entries show the
// order in which effects run, not the order in which they are built.
template <class X>
using Logged = platform::State<Log, X>;

// Logs its tag and keeps every element.
template <class I>
auto logIndex(std::string (*show)(const I&)) {
  // The position is turned into text when the step is called, but pushed only when the state runs.
  // s and x are captured by value because the arguments are gone by then.
  return [show](const I& i, int x) {
    return Logged<std::optional<int>>([s = show(i), x](Log log) {
      log.push_back(s);
      return std::pair(std::optional<int>(x), std::move(log));
    });
  };
}
std::string showLL(const long long& i) { return std::to_string(i); }
// Marks the side and then the number: Left 1 gives "L1" and Right 0 gives "R0".
std::string showEither(const platform::Either<long long, long long>& e) {
  std::string out(e.isLeft() ? "L" : "R");  // appends: GCC 12 misreads literal + string
  out.append(std::to_string(e.isLeft() ? e.left() : e.right()));
  return out;
}

TEST(PrunableContainers, EitherDropsToLeftMempty) {
  using E = platform::Either<std::string, int>;
  auto odd = [](int x) { return x % 2 == 1; };
  EXPECT_EQ(prunable::filter(odd, E::makeRight(2)), E::makeLeft(""));
  EXPECT_EQ(prunable::filter(odd, E::makeRight(3)), E::makeRight(3));
  int calls = 0;
  // Keeps what it is given, so an unchanged result alone would not show that it was skipped; the
  // counter shows that a Left does not reach it.
  auto counted = [&](int x) {
    ++calls;
    return std::optional<int>(x);
  };
  EXPECT_EQ(prunable::mapMaybe(counted, E::makeLeft("l")), E::makeLeft("l"));
  EXPECT_EQ(calls, 0);
  // The Right is present but holds an absent value, which counts as a drop and gives Left "".
  EXPECT_EQ(prunable::catMaybes(platform::Either<std::string, std::optional<int>>::makeRight(std::nullopt)),
            E::makeLeft(""));
  // The outer optional is the effect and the inner one is the answer. A present outer with an
  // empty inner means a drop that succeeded, so the result is present and holds Left "".
  EXPECT_EQ(prunable::prune([](int) { return std::optional<std::optional<int>>(std::optional<int>()); }, E::makeRight(1)),
            std::optional<E>(E::makeLeft("")));
}

TEST(PrunableContainers, CombinatorPositions) {
  using C = platform::Compose<V, V, int>;
  std::vector<std::pair<long long, long long>> seen;
  // Positions are pairs of outer and inner index: 1 is at (0,0), 2 at (0,1) and 3 at (1,0).
  auto kept = prunable::ifilter(
      [&](const std::pair<long long, long long>& ij, int x) {
        seen.push_back(ij);
        return x != 3;
      },
      C{{{1, 2}, {3}}});
  EXPECT_EQ(seen, (std::vector<std::pair<long long, long long>>{{0, 0}, {0, 1}, {1, 0}}));
  // Dropping 3 empties the second inner vector but leaves it in place, so the outer length stays
  // 2.
  EXPECT_EQ(kept.getCompose, (std::vector<std::vector<int>>{{1, 2}, {}}));

  platform::functor::Product<V, V, int> p{{5, 6}, {7}};
  // The left part runs before the right, and each side counts from zero. logIndex drops nothing,
  // so the output equals p.
  auto [out, log] = platform::runState(prunable::iprune(logIndex(&showEither), p), Log{});
  EXPECT_EQ(log, (Log{"L0", "L1", "R0"}));
  EXPECT_EQ(out, p);
  // Only the right side is present, so the positions are R0 and R1 with no L among them.
  auto sum = platform::functor::Sum<V, V, int>::inR({4, 5});
  EXPECT_EQ(platform::execState(prunable::ifilterA(
                                    [](const platform::Either<long long, long long>& e, int) {
                                      return Logged<bool>([s = showEither(e)](Log l) {
                                        l.push_back(s);
                                        return std::pair(true, std::move(l));
                                      });
                                    },
                                    sum),
                                Log{}),
            (Log{"R0", "R1"}));
  // Reverse: effects from the back, positions of the wrapped list.
  platform::Reverse<V, int> r{{1, 2, 3}};
  EXPECT_EQ(platform::execState(prunable::iprune(logIndex(&showLL), r), Log{}), (Log{"2", "1", "0"}));
  // The chaining variant must run in the same reversed order as iprune.
  EXPECT_EQ(platform::execState(prunable::ipruneM(logIndex(&showLL), r), Log{}), (Log{"2", "1", "0"}));
  platform::IdentityT<V, int> id{{1, 2, 3}};
  EXPECT_EQ(platform::execState(prunable::iprune(logIndex(&showLL), id), Log{}), (Log{"0", "1", "2"}));
}

TEST(PrunableContainers, WrappedFoldableRebuildsByRightFold) {
  using W = prunable::WrappedFoldable<V, int>;
  const W w{{1, 2, 3, 4}};
  EXPECT_EQ(prunable::filter([](int x) { return x % 2 == 0; }, w).unwrapFoldable, (std::vector<int>{2, 4}));
  std::vector<long long> seen;
  // The result is thrown away; the call is there to collect the positions handed to the step.
  prunable::imapMaybe(
      [&](long long i, int x) {
        seen.push_back(i);
        return std::optional<int>(x);
      },
      w);
  EXPECT_EQ(seen, (std::vector<long long>{0, 1, 2, 3}));
  using O = prunable::WrappedFoldable<platform::StdOptionalTag, int>;
  // With std::optional as the wrapped container, a kept 3 is rebuilt through pure and alt, and
  // with nothing kept the result is the empty choice.
  EXPECT_EQ(prunable::filter([](int x) { return x % 2 == 1; }, O{3}).unwrapFoldable, std::optional<int>(3));
  EXPECT_EQ(prunable::filter([](int x) { return x % 2 == 0; }, O{3}).unwrapFoldable, std::nullopt);
  EXPECT_TRUE(prunable::filter([](int) { return true; }, W{}).unwrapFoldable.empty());
  // The effect is present for each element and only the inner answer drops 1 and 2, so pruned
  // holds a container and can be dereferenced below.
  auto pruned = prunable::prune([](int x) { return std::optional<std::optional<int>>(x > 2 ? std::optional<int>(x) : std::nullopt); }, w);
  EXPECT_EQ(pruned->unwrapFoldable, (std::vector<int>{3, 4}));
  EXPECT_EQ(platform::length(w), 4);
  EXPECT_EQ(prunable::unwrapFoldable(w), w.unwrapFoldable);
}

TEST(PrunableContainers, GenericBlocks) {
  using R = prunable::Rec1<V, int>;
  using P = prunable::Product1<prunable::Rec1Tag<V>, prunable::Rec1Tag<V>, int>;
  // The optional effect carries no log, so rec writes here as a plain side effect and the entries
  // show the order of its calls.
  Log log;
  auto rec = [&](int x) {
    log.push_back(std::to_string(x));
    return std::optional<std::optional<int>>(std::optional<int>(x));
  };
  const P p{R{{1, 2}}, R{{3}}};
  EXPECT_EQ(prunable::prune(rec, p), std::optional<P>(p));
  EXPECT_EQ(log, (Log{"1", "2", "3"}));
  // Cleared so that the emptiness check after K1 and U1 covers those two calls alone.
  log.clear();
  EXPECT_EQ(prunable::prune(rec, prunable::K1<std::string, int>{"k"}), std::optional(prunable::K1<std::string, int>{"k"}));
  EXPECT_EQ(prunable::prune(rec, prunable::U1<int>{}), std::optional(prunable::U1<int>{}));
  EXPECT_TRUE(log.empty());
  using M = prunable::M1<struct Meta, prunable::Rec1Tag<V>, int>;
  // Meta is only declared here, so the block has to work with an incomplete metadata type.
  EXPECT_EQ(prunable::mapMaybe([](int x) { return x > 1 ? std::optional<int>(x) : std::nullopt; }, M{R{{1, 2}}}),
            (M{R{{2}}}));
  using S = prunable::Sum1<prunable::Rec1Tag<V>, prunable::Rec1Tag<V>, int>;
  // Filtering removes 1 inside the right alternative and keeps the choice of alternative.
  EXPECT_EQ(prunable::filter([](int x) { return x > 1; }, S::R1(R{{1, 5}})), S::R1(R{{5}}));
  using C = prunable::Compose1<V, prunable::Rec1Tag<V>, int>;
  // The first inner block loses its single element and stays as an empty block, so the outer
  // vector still has two entries.
  EXPECT_EQ(prunable::filter([](int x) { return x > 1; }, C{{R{{1}}, R{{2}}}}), (C{{R{{}}, R{{2}}}}));
}

// c holds 1, 2 in its first inner container and 3 in its second; kept is c
// without 1, holes is c with an absent element in 1's place. Every operation
// visits the inner containers in order and rebuilds the composite.
template <class C, class Holes>
void expectEveryInnerInOrder(const C& c, const C& kept, const Holes& holes) {
  auto over1 = [](int x) { return x > 1; };
  EXPECT_EQ(prunable::filter(over1, c), kept);
  EXPECT_EQ(prunable::mapMaybe([&](int x) { return over1(x) ? std::optional<int>(x) : std::nullopt; }, c), kept);
  EXPECT_EQ(prunable::catMaybes(holes), kept);
  // x is copied because the state runs after this call has returned. over1 can be held by
  // reference, since the states are run before the enclosing function ends.
  auto logged = [&](int x) {
    return Logged<std::optional<int>>([&, x](Log log) {
      log.push_back(std::to_string(x));
      return std::pair(over1(x) ? std::optional<int>(x) : std::nullopt, std::move(log));
    });
  };
  auto loggedKeep = [&](int x) {
    return Logged<bool>([&, x](Log log) {
      log.push_back(std::to_string(x));
      return std::pair(over1(x), std::move(log));
    });
  };
  // Contains 1 although it is dropped: the effect of an element runs whatever its answer is.
  const Log order{"1", "2", "3"};
  // The pair compares result and log together, so a right container reached in the wrong order
  // still fails.
  EXPECT_EQ(platform::runState(prunable::prune(logged, c), Log{}), std::pair(kept, order));
  EXPECT_EQ(platform::runState(prunable::pruneM(logged, c), Log{}), std::pair(kept, order));
  EXPECT_EQ(platform::runState(prunable::filterA(loggedKeep, c), Log{}), std::pair(kept, order));
}

TEST(PrunableContainers, CompositesRunEveryInnerInOrder) {
  using R = prunable::Rec1<V, int>;
  using RO = prunable::Rec1<V, std::optional<int>>;
  // Stands in the place of the element 1, so that catMaybes on the holes must give the same
  // container as the filter does.
  constexpr std::optional<int> none;
  using C = platform::Compose<V, V, int>;
  expectEveryInnerInOrder(C{{{1, 2}, {3}}}, C{{{2}, {3}}},
                          platform::Compose<V, V, std::optional<int>>{{{none, 2}, {3}}});
  using C1 = prunable::Compose1<V, prunable::Rec1Tag<V>, int>;
  expectEveryInnerInOrder(C1{{R{{1, 2}}, R{{3}}}}, C1{{R{{2}}, R{{3}}}},
                          prunable::Compose1<V, prunable::Rec1Tag<V>, std::optional<int>>{{RO{{none, 2}}, RO{{3}}}});
  using P = platform::functor::Product<V, V, int>;
  expectEveryInnerInOrder(P{{1, 2}, {3}}, P{{2}, {3}},
                          platform::functor::Product<V, V, std::optional<int>>{{none, 2}, {3}});
  using P1 = prunable::Product1<prunable::Rec1Tag<V>, prunable::Rec1Tag<V>, int>;
  expectEveryInnerInOrder(P1{R{{1, 2}}, R{{3}}}, P1{R{{2}}, R{{3}}},
                          prunable::Product1<prunable::Rec1Tag<V>, prunable::Rec1Tag<V>, std::optional<int>>{
                              RO{{none, 2}}, RO{{3}}});
}

// Elements are dropped in place, so the vector keeps its three entries in both checks.
TEST(PrunableContainers, MaybeTKeepsItsShape) {
  using T = prunable::MaybeT<V, int>;
  const T t{{1, std::nullopt, 2}};
  EXPECT_EQ(prunable::filter([](int x) { return x % 2 == 0; }, t), (T{{std::nullopt, std::nullopt, 2}}));
  std::vector<int> seen;
  auto r = prunable::prune(
      [&](int x) {
        seen.push_back(x);
        return std::optional<std::optional<int>>(std::optional<int>(x * 10));
      },
      t);
  // The absent middle entry is skipped: the step sees 1 and 2 only, yet the hole is still there
  // between 10 and 20 in the result.
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(r, std::optional<T>(T{{10, std::nullopt, 20}}));
}

TEST(PrunableContainers, BoolPairKeepsItsFlag) {
  prunable::BoolPair<int> p(true, 2);
  // The mapping changes the value type from int to string, so the pair is rebuilt and the flag has
  // to be carried over.
  auto q = platform::fmap([](int x) { return std::to_string(x); }, p);
  EXPECT_TRUE(q.flag);
  EXPECT_EQ(q.value, "2");
  // The map is empty, so key 4 is not in it and the flag must be false.
  EXPECT_FALSE(prunable::internal::alterSeen(platform::HashMap<int, platform::Unit>(), 4).flag);
  // Pins the first entry of the record list, so putting another container in front of it fails
  // here.
  EXPECT_EQ(prunable::instanceRecords().front().container, "Vector");
}

}  // namespace
