// Functor combinators, the state effect, difference lists, fixed points and
// the lazy-list helpers.

#include <platform/functional/dlist.hpp>
#include <platform/functional/fix.hpp>
#include <platform/functional/functors.hpp>
#include <platform/containers/lazylist.hpp>
#include <platform/functional/state.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {
using Log = std::vector<std::string>;

// A step that records what it visits in the state.
auto recordInt = [](int x) {
  // The returned pair puts the step's result first and the new state second. The log comes in by
  // value, so pushing to it changes this run's own copy before it is moved out.
  return state<Log>([x](Log log) {
    log.push_back(std::to_string(x));
    return std::pair<int, Log>(x, std::move(log));
  });
};
}  // namespace

TEST(StateEffect, ThreadsTheStateInOrder) {
  const auto m = traverse(recordInt, std::vector<int>{1, 2, 3});
  // The computation is a plain value until a starting state is given here, which is why the same m
  // can be run again below from a log that already holds "x".
  auto [xs, log] = runState(m, Log{});
  EXPECT_EQ(xs, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(log, (Log{"1", "2", "3"}));
  // Building the computation runs nothing; running it twice runs it twice.
  EXPECT_EQ(execState(m, Log{"x"}), (Log{"x", "1", "2", "3"}));
  auto counter = [](int x) {
    // The result mixes in the state it was given, so it shows when the step ran. Over zeros from
    // state 0, the element at place k yields 0 + k and leaves k + 1, so the last yields 199999 and
    // the final state counts 200000 steps.
    return state<long long>([x](long long n) { return std::pair<long long, long long>(x + n, n + 1); });
  };
  // A long walk runs in one loop.
  std::vector<int> big(200000, 0);
  auto [ys, n] = runState(traverse(counter, big), 0LL);
  EXPECT_EQ(n, 200000);
  EXPECT_EQ(ys.back(), 199999);
  using E = Effect<StateEffect<int>>;
  // bind hands the state read by getState to the next step: from 4, s is 4 and putState stores 40.
  // execState then returns the state and drops the result.
  auto both = E::bind(getState<int>(), [](int s) { return putState(s * 10); });
  EXPECT_EQ(execState(both, 4), 40);
  EXPECT_EQ(execState(modifyState<int>([](int s) { return s + 1; }), 1), 2);
  EXPECT_EQ(evalState(E::pure(std::string("v")), 0), "v");
}

TEST(Compose, PositionsArePairs) {
  using C = Compose<StdVectorTag, StdVectorTag, char>;
  const C c{{{'a', 'b'}, {'c'}}};
  std::vector<std::pair<long long, long long>> seen;
  // The callback both records the position and returns the new element, so one walk checks the
  // visiting order and the mapping. A position is the outer index, then the inner: 'c' sits in the
  // second inner vector at its start, hence {1, 0}.
  const auto kept = imap([&](const std::pair<long long, long long>& ij, char x) {
    seen.push_back(ij);
    return static_cast<char>(x - 'a' + 'A');
  }, c);
  EXPECT_EQ(seen, (std::vector<std::pair<long long, long long>>{{0, 0}, {0, 1}, {1, 0}}));
  EXPECT_EQ(kept.getCompose, (std::vector<std::vector<char>>{{'A', 'B'}, {'C'}}));
  EXPECT_EQ(toList(c), (std::vector<char>{'a', 'b', 'c'}));
  EXPECT_EQ(fmap([](char x) { return x == 'c'; }, c).getCompose, (std::vector<std::vector<bool>>{{false, false}, {true}}));
  const auto t = traverse([](char x) { return std::optional<int>(x); }, c);
  // The optional effect ends up outside the whole Compose, so success has to be asserted before t
  // is dereferenced.
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getCompose[1][0], 'c');
  EXPECT_EQ(show(Compose<StdOptionalTag, StdVectorTag, int>{std::vector<int>{1}}), "Compose (Just [1])");
}

TEST(SumProduct, PositionsAreEithers) {
  using P = functor::Product<StdVectorTag, StdOptionalTag, int>;
  const P p{{1, 2}, 3};
  std::vector<std::string> seen;
  // A left position carries the index in the vector. A right one carries Unit, since an optional
  // has one place at most, so it is logged as a bare "R". The fold's sum is ignored; what matters
  // is the order in seen.
  ifoldl_([&](const Either<long long, Unit>& i, int acc, int x) {
    seen.push_back(i.isLeft() ? std::string("L").append(std::to_string(i.left())) : "R");
    return acc + x;
  }, 0, p);
  EXPECT_EQ(seen, (std::vector<std::string>{"L0", "L1", "R"}));
  EXPECT_EQ(foldMap([](int x) { return std::to_string(x); }, p), "123");
  EXPECT_EQ(show(p), "Pair [1,2] (Just 3)");
  using S = functor::Sum<StdVectorTag, StdOptionalTag, int>;
  // A Sum holds one side or the other. Mapping changes the element, 4 to 5, and keeps the side,
  // and the traversal below likewise stays in the left one.
  const S r = S::inR(std::optional<int>(4));
  EXPECT_EQ(fmap([](int x) { return x + 1; }, r), S::inR(std::optional<int>(5)));
  EXPECT_EQ(show(S::inL({7})), "InL [7]");
  const auto tr = traverse([](int x) { return std::optional<int>(x); }, S::inL({1, 2}));
  ASSERT_TRUE(tr);
  EXPECT_TRUE(tr->isInL());
}

TEST(These1, SidesInOrderWithEitherPositions) {
  using T = functor::These1<StdVectorTag, StdOptionalTag, int>;
  const T both = T::makeThese1({1, 2}, std::optional<int>(3));
  std::vector<std::string> seen;
  ifoldl_([&](const Either<long long, Unit>& i, int acc, int x) {
    seen.push_back(i.isLeft() ? std::string("L").append(std::to_string(i.left())) : "R");
    return acc + x;
  }, 0, both);
  EXPECT_EQ(seen, (std::vector<std::string>{"L0", "L1", "R"}));
  EXPECT_EQ(fmap([](int x) { return x * 10; }, both), T::makeThese1({10, 20}, std::optional<int>(30)));
  EXPECT_EQ(show(both), "These1 [1,2] (Just 3)");
  EXPECT_EQ(show(T::makeThis1({7})), "This1 [7]");
  EXPECT_EQ(show(T::makeThat1(std::nullopt)), "That1 Nothing");
  // Effects: the F side's, then the G side's; one failure fails the whole.
  std::vector<int> calls;
  // No element is 9, so nothing fails here and calls shows the full order: 1 and 2 from the
  // vector, then 3 from the optional.
  const auto t = traverse([&](int x) { calls.push_back(x); return x == 9 ? std::nullopt : std::optional<int>(x); },
                          both);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t, std::optional<T>(both));
  // The failing 3 is in the second side, so the successes of 1 and 2 before it don't save the
  // result.
  EXPECT_FALSE(traverse([](int x) { return x == 3 ? std::nullopt : std::optional<int>(x); }, both));
  EXPECT_TRUE(T::makeThat1(std::optional<int>(4)).hasThat());
  EXPECT_FALSE(T::makeThat1(std::optional<int>(4)).hasThis());
  // What throws is asking for a side that the value was not built with. That differs from a side
  // whose container is empty: makeThat1(std::nullopt) does have its second side, yet has no first
  // one to return.
  EXPECT_THROW((void)T::makeThat1(std::nullopt).thisValue(), Error);
  EXPECT_THROW((void)T::makeThis1({}).thatValue(), Error);
}

TEST(Reverse, WalksBackwardsKeepingPlaces) {
  using R = Reverse<StdVectorTag, int>;
  const R r{{1, 2, 3}};
  // Only the order of the effects is reversed. The log reads 3, 2, 1, while the rebuilt vector
  // keeps each result in the place its element came from.
  const auto m = traverse(recordInt, r);
  auto [out, log] = runState(m, Log{});
  EXPECT_EQ(log, (Log{"3", "2", "1"}));
  EXPECT_EQ(out.getReverse, (std::vector<int>{1, 2, 3}));
  // Strict effects run backwards too.
  std::vector<int> calls;
  const auto o = traverse([&](int x) { calls.push_back(x); return std::optional<int>(x * 2); }, r);
  EXPECT_EQ(calls, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(o->getReverse, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(toList(r), (std::vector<int>{3, 2, 1}));
  // rest stands for the fold of what is still to be walked and is computed when called. Walking
  // from the back gives "3" + ("2" + ("1" + "")), which is "321".
  EXPECT_EQ(foldr([](int x, Deferred<std::string> rest) { return std::to_string(x) + rest(); }, std::string(), r), "321");
  std::vector<long long> positions;
  const Reverse<StdVectorTag, char> rc{{'a', 'b', 'c'}};
  // Indices are those of the wrapped vector, not the count of steps taken, so 'c' is visited first
  // and reports 2.
  itraverse([&](long long i, char c) { positions.push_back(i); return std::optional<char>(c); }, rc);
  EXPECT_EQ(positions, (std::vector<long long>{2, 1, 0}));
  // Backwards keeps the container's own order.
  const Backwards<StdVectorTag, int> b{{1, 2, 3}};
  EXPECT_EQ(execState(traverse(recordInt, b), Log{}), (Log{"1", "2", "3"}));
  EXPECT_EQ(show(b), "Backwards [1,2,3]");
  EXPECT_EQ(fmap([](int x) { return -x; }, IdentityT<StdOptionalTag, int>{1}).runIdentityT, std::optional<int>(-1));
}

TEST(BackwardsEffect, RunsTheSecondOperandFirst) {
  // The effect is named explicitly because the reversal comes from how it combines steps, not from
  // the container: this is a plain vector, and its last element's step meets the state first.
  const auto m = traverseIn<BackwardsEffect<StateEffect<Log>>>(recordInt, std::vector<int>{1, 2, 3});
  auto [xs, log] = runState(m, Log{});
  EXPECT_EQ(xs, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(log, (Log{"3", "2", "1"}));
  // A long walk still runs its steps in one loop.
  auto counter = [](int x) {
    // With every x equal to 1 the result is the state the step saw. The last element runs first
    // and sees 0, and the first element runs last and sees 199999, the opposite of the forward
    // walk in StateEffect.
    return state<long long>([x](long long n) { return std::pair<long long, long long>(x * n, n + 1); });
  };
  auto [ys, n] = runState(traverseIn<BackwardsEffect<StateEffect<long long>>>(counter, std::vector<int>(200000, 1)), 0LL);
  EXPECT_EQ(n, 200000);
  EXPECT_EQ(ys.front(), 199999);
  EXPECT_EQ(ys.back(), 0);
}

TEST(ZipList, PairsByPosition) {
  const ZipList<int> a(std::vector<int>{1, 2, 3}), b(std::vector<int>{10, 20});
  // The result is as long as the shorter list: 1 + 10 and 2 + 20 are paired, and the 3 has no
  // partner and is dropped.
  EXPECT_EQ(zipWith([](int x, int y) { return x + y; }, a, b), ZipList<int>(std::vector<int>{11, 22}));
  EXPECT_EQ(show(a), "ZipList {getZipList = [1,2,3]}");
  EXPECT_EQ(fmap([](int x) { return x * 2; }, a).getZipList, (std::vector<int>{2, 4, 6}));
}

TEST(DList, AppendsAndReadsInOrder) {
  DList<int> d;
  for (int i = 0; i < 1000000; ++i) d = d.snoc(i);  // a deep left-nested chain
  EXPECT_EQ(d.size(), 1000000u);
  long long sum = 0;
  d.forEach([&](int x) { sum += x; });
  EXPECT_EQ(sum, 499999500000LL);
  const DList<int> small = DList<int>{2, 3}.cons(1).append(DList<int>{4});
  EXPECT_EQ(small.toList(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(show(small), "fromList [1,2,3,4]");
  // A right fold starts at the last element, so the accumulator goes 4, 43, 432, 4321. A left fold
  // would give 1234.
  EXPECT_EQ(foldr_([](int x, int acc) { return acc * 10 + x; }, 0, small), 4321);
  EXPECT_EQ(mappend(DList<int>{1}, DList<int>{2}), (DList<int>{1, 2}));
  const auto t = traverse([](int x) { return std::optional<int>(x); }, small);
  EXPECT_EQ(t, std::optional<DList<int>>(small));
}

TEST(DNonEmpty, FirstElementAndADifferenceList) {
  const DNonEmpty<int> one = DNonEmpty<int>::singleton(1);
  // The inner cons makes [35, 4], which is appended to [1, 3], and the outer cons puts 0 in front
  // of the result. one itself is left unchanged and is used again below as a single element.
  const DNonEmpty<int> d = one.snoc(3).append(DNonEmpty<int>::singleton(4).cons(35)).cons(0);
  EXPECT_EQ(d.toList(), (std::vector<int>{0, 1, 3, 35, 4}));
  EXPECT_EQ(d.size(), 5u);
  EXPECT_EQ(d.head, 0);
  EXPECT_EQ(d.tail.toList(), (std::vector<int>{1, 3, 35, 4}));
  EXPECT_EQ(show(d), "fromNonEmpty (0 :| [1,3,35,4])");
  EXPECT_EQ(show(std::optional<DNonEmpty<int>>(one)), "Just (fromNonEmpty (1 :| []))");
  EXPECT_EQ(DNonEmpty<int>::fromNonEmpty(nonEmpty(1, {2})).toNonEmpty(), nonEmpty(1, {2}));
  EXPECT_EQ(mappend(one, one).toList(), (std::vector<int>{1, 1}));
  EXPECT_EQ(fmap([](int x) { return std::to_string(x); }, one.snoc(2)).toList(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(foldr_([](int x, int acc) { return acc * 10 + x; }, 0, one.snoc(2)), 21);
  EXPECT_EQ(length(d), 5);
  const auto t = traverse([](int x) { return std::optional<int>(x + 1); }, d);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->toList(), (std::vector<int>{1, 2, 4, 36, 5}));
}

namespace {
// A list layer: nothing, or an element and the rest.
template <class R>
using ListF = std::optional<std::pair<int, R>>;
// The tag names the layer shape without fixing R. The Functor and Foldable specialisations below
// are keyed on it, and Fix, Mu and Nu take it as their argument.
struct ListFTag {
  template <class R>
  using apply = ListF<R>;
};
}  // namespace

// Maps the rest of the list and leaves the element alone, since R is the type that varies.
template <>
struct platform::Functor<ListFTag> {
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    using B = std::decay_t<decltype(g(x->second))>;
    // An empty layer has no rest to map, so it becomes an empty layer of the new type. Naming B
    // from x->second is harmless even then, because decltype doesn't evaluate its operand.
    return x ? ListF<B>(std::pair<int, B>(x->first, g(x->second))) : ListF<B>();
  }
};
template <>
struct platform::Foldable<ListFTag> {
  // Visits the rest, when there is one, and not the int beside it: a layer has at most one place
  // of type R.
  template <class X, class G>
  static void forEach(const X& x, G&& g) {
    if (x) g(x->second);
  }
};

TEST(Fix, FoldsAndFreesDeepValuesWithoutRecursion) {
  using L = Fix<ListFTag>;
  L xs{ListF<L>()};
  // Each turn wraps the list so far as the rest of a new layer, so 300000 ends up outermost and 1
  // innermost, next to the empty layer.
  for (int i = 1; i <= 300000; ++i) xs = L(ListF<L>(std::pair<int, L>(i, xs)));
  // When the function sees a layer, its rest has already been replaced by that rest's total: 0 for
  // the empty layer, then 1 + 0, 2 + 1, 3 + 3 and so on outwards.
  const long long total = cata<long long>(
      [](const ListF<long long>& layer) { return layer ? layer->first + layer->second : 0LL; }, xs);
  // The LL suffix matters: the product, about 90 billion, would overflow a 32-bit int before the
  // division.
  EXPECT_EQ(total, 300000LL * 300001 / 2);
  const Mu<ListFTag> mu(xs);
  EXPECT_EQ(mu.fold<int>([](const ListF<int>& layer) { return layer ? 1 + layer->second : 0; }), 300000);
  // Nu: the numbers from a seed down to 1, one layer at a time.
  const auto down = Nu<ListFTag>::unfold([](int n) { return n == 0 ? ListF<int>() : ListF<int>(std::pair(n, n - 1)); }, 3);
  std::vector<int> seen;
  for (auto layer = down.out(); layer; layer = layer->second.out()) seen.push_back(layer->first);
  EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));
}

namespace {
struct Expr {
  int value;
  // A direct Expr member could not be declared inside Expr, whose type is still incomplete here;
  // the box stands between them.
  std::vector<Recursive<Expr>> args;
  friend bool operator==(const Expr&, const Expr&) = default;
};
}  // namespace

TEST(Recursive, BoxesAFieldOfItsOwnType) {
  const Expr e{1, {Expr{2, {}}, Expr{3, {}}}};
  EXPECT_EQ(e.args[1]->value, 3);
  // The two trees are built separately, so this holds only if comparing boxes compares the values
  // inside them.
  EXPECT_EQ(e, (Expr{1, {Expr{2, {}}, Expr{3, {}}}}));
  EXPECT_EQ(show(std::vector<Recursive<int>>{1, 2}), "[1,2]");
  static_assert(isRecursiveBox<Recursive<Expr>> && !isRecursiveBox<Expr>);
}

TEST(LazyListHelpers, ConcatInterleaveUnfold) {
  using L = LazyList<int>;
  // The step never returns an empty optional, so this list has no end and every read of it needs a
  // limit, such as the 4 below. upTo3 ends by itself when its seed reaches 3.
  const auto nats = lazylist::unfold([](int n) { return std::optional<std::pair<int, int>>({n, n + 1}); }, 0);
  EXPECT_EQ(lazylist::toVector(nats, 4), (std::vector<int>{0, 1, 2, 3}));
  const auto upTo3 = lazylist::unfold([](int n) { return n < 3 ? std::optional<std::pair<int, int>>({n, n + 1}) : std::nullopt; }, 0);
  EXPECT_EQ(lazylist::toVector(upTo3), (std::vector<int>{0, 1, 2}));
  // Empty lists stand at the front and side by side in the middle, so concat has to skip runs of
  // them to reach 1 and 3.
  const LazyList<L> lists = lazylist::fromVector(std::vector<L>{L(), lazylist::fromVector(std::vector<int>{1, 2}), L(), L(),
                                                                lazylist::fromVector(std::vector<int>{3})});
  EXPECT_EQ(lazylist::toVector(lazylist::concat(lists)), (std::vector<int>{1, 2, 3}));
  // Many empty lists in a row are skipped without native recursion.
  std::vector<L> empties(300000);
  empties.push_back(lazylist::fromVector(std::vector<int>{9}));
  EXPECT_EQ(lazylist::toVector(lazylist::concat(lazylist::fromVector(empties))), (std::vector<int>{9}));
  // concatMap over an infinite list is consumed on demand.
  const auto pairs = lazylist::concatMap([](int n) { return lazylist::fromVector(std::vector<int>{n, -n}); }, nats);
  // Zero gives 0 and -0, hence the two leading zeros. The limit of five falls inside the pair for
  // 2, so -2 is left out.
  EXPECT_EQ(lazylist::toVector(pairs, 5), (std::vector<int>{0, 0, 1, -1, 2}));
  // The lists take turns until the shorter one ends after 3, and then the rest of the longer one,
  // 6 and 8, follows without gaps.
  const auto mixed = lazylist::interleave(lazylist::fromVector(std::vector<int>{1, 3}), lazylist::fromVector(std::vector<int>{2, 4, 6, 8}));
  EXPECT_EQ(lazylist::toVector(mixed), (std::vector<int>{1, 2, 3, 4, 6, 8}));
  EXPECT_EQ(lazylist::toVector(lazylist::interleave(nats, L()), 3), (std::vector<int>{0, 1, 2}));
}
