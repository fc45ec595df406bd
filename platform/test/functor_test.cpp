// The container interfaces over the standard containers, the boxed vector
// and the ordered map: order of visits, laziness of the right folds, effects.

#include <platform/containers/ordmap.hpp>
#include <platform/containers/vector.hpp>
#include <platform/functional/functor.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <deque>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using namespace platform;

namespace {
// Records the order of calls.
struct Log {
  // Holds element values in some tests and positions in others, so a test that reuses a log clears
  // it between runs.
  std::vector<long long> seen;
};
}  // namespace

TEST(Foldable, RightFoldsDeferTheRest) {
  // A function that ignores its accumulator returns after one call.
  std::vector<int> big(1000000, 7);
  int calls = 0;
  // The deferred argument is never called, so the fold must stop after one element out of a
  // million. An eager fold would return the same 7, which is why the calls are counted.
  auto first = [&](int a, Deferred<int>) { ++calls; return a; };
  EXPECT_EQ(foldr(first, 0, big), 7);
  EXPECT_EQ(calls, 1);
  std::list<int> lst(100000, 3);
  calls = 0;
  EXPECT_EQ(foldr(first, 0, lst), 3);
  EXPECT_EQ(calls, 1);
  // Forcing the rest gives the whole fold.
  auto cons = [](int a, Deferred<std::string> rest) { return std::to_string(a) + rest(); };
  // Builds "1" + ("2" + ("3" + ".")), so the initial value ends up last.
  EXPECT_EQ(foldr(cons, std::string("."), std::vector<int>{1, 2, 3}), "123.");
  EXPECT_EQ(foldr(cons, std::string("."), std::optional<int>(4)), "4.");
  // The lazy left fold starts at the last element.
  calls = 0;
  auto last = [&](Deferred<int>, int a) { ++calls; return a; };
  EXPECT_EQ(foldl(last, 0, std::deque<int>{1, 2, 3}), 3);
  EXPECT_EQ(calls, 1);
  // Forcing acc before appending puts the initial value first: ".", ".1", ".12", ".123".
  auto snoc = [](Deferred<std::string> acc, int a) { return acc() + std::to_string(a); };
  EXPECT_EQ(foldl(snoc, std::string("."), std::vector<int>{1, 2, 3}), ".123");
}

TEST(Foldable, LazyFoldsRefuseNestingPastTheLimit) {
  // Each forced rest nests inside the caller's function; past the limit the
  // fold raises an error naming its strict form instead of overflowing.
  const std::vector<long long> big(1000000, 1);
  // A map makes the limit apply to iteration over nodes and to the indexed folds as well as to a
  // vector.
  const std::map<int, long long> keyed = [] {
    std::map<int, long long> m;
    for (int i = 0; i < 100000; ++i) m.emplace(i, 1);
    return m;
  }();
  // The addition waits for r() to return, so each element keeps a call open on the stack. This is
  // what drives the folds below into the limit.
  auto sumR = [](long long x, Deferred<long long> r) { return x + r(); };
  auto sumL = [](Deferred<long long> acc, long long x) { return acc() + x; };
  auto isumR = [](auto, long long x, Deferred<long long> r) { return x + r(); };
  auto isumL = [](auto, Deferred<long long> acc, long long x) { return acc() + x; };
  // Runs the fold for its error alone and hands back the message, so the checks cover the function
  // name and the suggested replacement too.
  auto refusal = [](auto&& fold) { return suite_test::errorOf<Error>([&] { (void)fold(); }); };
  // The number is written out here, while the vectors below are sized from lazyFoldDepthLimit. If
  // the limit changes, check this text as well.
  const std::string tail = ": the lazy fold nested deeper than 4000 levels; use the strict ";
  EXPECT_EQ(refusal([&] { return foldr(sumR, 0LL, big); }), "foldr" + tail + "foldr_");
  EXPECT_EQ(refusal([&] { return foldl(sumL, 0LL, big); }), "foldl" + tail + "foldl_");
  EXPECT_EQ(refusal([&] { return foldr(sumR, 0LL, keyed); }), "foldr" + tail + "foldr_");
  EXPECT_EQ(refusal([&] { return ifoldr(isumR, 0LL, keyed); }), "ifoldr" + tail + "ifoldr_");
  EXPECT_EQ(refusal([&] { return ifoldl(isumL, 0LL, keyed); }), "ifoldl" + tail + "ifoldl_");
  // The depth is given back as the error unwinds: folds up to the limit
  // still run, and nested folds share the one count.
  const std::vector<long long> atLimit(lazyFoldDepthLimit, 1);
  // Exactly the limit passes. Had the refused folds above kept their depth, this one would be
  // refused too.
  EXPECT_EQ(foldr(sumR, 0LL, atLimit), static_cast<long long>(lazyFoldDepthLimit));
  EXPECT_EQ(foldl(sumL, 0LL, atLimit), static_cast<long long>(lazyFoldDepthLimit));
  // With a limit of 4000 this is 2001 elements, so one such fold fits and two nested ones, needing
  // 4002 levels, do not.
  const std::vector<long long> half(lazyFoldDepthLimit / 2 + 1, 1);
  // The inner fold starts while the outer calls are still open. At the innermost outer element
  // their depths add up past the limit, which shows that the count is shared and not kept per
  // fold.
  auto nested = [&](long long x, Deferred<long long> r) { return x + r() + foldr(sumR, 0LL, half); };
  EXPECT_EQ(refusal([&] { return foldr(nested, 0LL, half); }), "foldr" + tail + "foldr_");
}

TEST(Foldable, StrictFoldsLoop) {
  // Far more elements than a lazy fold may nest, so these sums pass only if the strict folds do
  // not spend depth on each element.
  std::vector<long long> big(2000000, 1);
  EXPECT_EQ(foldl_([](long long acc, long long x) { return acc + x; }, 0LL, big), 2000000);
  Log log;
  const std::vector<long long> v{1, 2, 3};
  // Starts from the right: 0 * 10 + 3 = 3, then 32, then 321.
  EXPECT_EQ(foldr_([&](long long x, long long acc) { log.seen.push_back(x); return acc * 10 + x; }, 0LL, v), 321);
  EXPECT_EQ(log.seen, (std::vector<long long>{3, 2, 1}));
  EXPECT_EQ(foldr_([](long long x, long long acc) { return acc + x; }, 0LL, big), 2000000);
  EXPECT_EQ(foldMap([](int x) { return std::to_string(x); }, std::list<int>{1, 2, 3}), "123");
  EXPECT_EQ(foldMap_([](int x) { return Sum<int>{x}; }, std::vector<int>{1, 2, 3}), Sum<int>{6});
  EXPECT_EQ(length(std::optional<int>()), 0);
  EXPECT_TRUE(null(std::vector<int>{}));
  // Values come out in key order, not in the order they were listed.
  EXPECT_EQ(toList(std::map<int, char>{{2, 'b'}, {1, 'a'}}), (std::vector<char>{'a', 'b'}));
}

TEST(Functor, MapsKeepShape) {
  auto twice = [](int x) { return x * 2; };
  EXPECT_EQ(fmap(twice, std::vector<int>{1, 2}), (std::vector<int>{2, 4}));
  EXPECT_EQ(fmap(twice, std::deque<int>{1}), (std::deque<int>{2}));
  EXPECT_EQ(fmap(twice, std::list<int>{3}), (std::list<int>{6}));
  EXPECT_EQ(fmap(twice, std::optional<int>(5)), std::optional<int>(10));
  // Only the values are mapped; the keys stay, and the mapped type follows the function's result.
  EXPECT_EQ(fmap([](int x) { return std::to_string(x); }, std::map<char, int>{{'a', 1}}),
            (std::map<char, std::string>{{'a', "1"}}));
  EXPECT_EQ(fmap(twice, std::unordered_map<int, int>{{1, 1}, {2, 2}}), (std::unordered_map<int, int>{{1, 2}, {2, 4}}));
  EXPECT_EQ(fmap(twice, Vector<int>{1, 2, 3}).toList(), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(fmap(twice, OrdMap<int, int>{{1, 1}}), (OrdMap<int, int>{{1, 2}}));
}

TEST(WithIndex, PositionsAndKeys) {
  const std::vector<std::string> v{"a", "b", "c"};
  // The index comes before the other arguments. It is a position for sequences, the key for maps
  // and Unit for an optional, which has nothing to number.
  EXPECT_EQ(imap([](long long i, const std::string& s) { return s + std::to_string(i); }, v),
            (std::vector<std::string>{"a0", "b1", "c2"}));
  EXPECT_EQ(ifoldr([](long long i, const std::string& s, Deferred<std::string> rest) { return std::to_string(i) + s + rest(); },
                   std::string(), v),
            "0a1b2c");
  // The accumulator sits between index and element here, whereas the right fold takes its rest
  // last.
  EXPECT_EQ(ifoldl([](long long i, Deferred<std::string> acc, const std::string& s) { return acc() + s + std::to_string(i); },
                   std::string(), v),
            "a0b1c2");
  Log log;
  // Visits run from the back, yet each element keeps its position from the front, hence 2, 1, 0.
  ifoldr_([&](long long i, const std::string&, int acc) { log.seen.push_back(i); return acc; }, 0, v);
  EXPECT_EQ(log.seen, (std::vector<long long>{2, 1, 0}));
  const std::map<std::string, int> m{{"x", 1}, {"y", 2}};
  EXPECT_EQ(ifoldMap_([](const std::string& k, int n) { return k + std::to_string(n); }, m), "x1y2");
  EXPECT_EQ(ifoldMap([](const std::string& k, int n) { return k + std::to_string(n); }, m), "x1y2");
  EXPECT_EQ(ifoldl_([](const std::string& k, std::string acc, int) { return acc + k; }, std::string(), m), "xy");
  EXPECT_EQ(imap([](Unit, int x) { return x + 1; }, std::optional<int>(1)), std::optional<int>(2));
  EXPECT_EQ(imap([](int k, int x) { return k * x; }, OrdMap<int, int>{{2, 3}}), (OrdMap<int, int>{{2, 6}}));
}

TEST(Traversable, EffectsInOrderAndStopping) {
  Log log;
  // Logs before it tests the value, so the element that fails is recorded too; the stopping check
  // below relies on that.
  auto half = [&](int x) -> std::optional<int> {
    log.seen.push_back(x);
    if (x % 2 != 0) return std::nullopt;
    return x / 2;
  };
  EXPECT_EQ(traverse(half, std::vector<int>{2, 4}), std::optional<std::vector<int>>(std::vector<int>{1, 2}));
  log.seen.clear();
  EXPECT_EQ(traverse(half, std::list<int>{2, 3, 4}), std::nullopt);
  EXPECT_EQ(log.seen, (std::vector<long long>{2, 3}));  // stops at the first failure
  // The outer optional says that the traversal succeeded and the inner one is the empty input.
  // Nothing was there to fail, so this differs from nullopt.
  EXPECT_EQ(traverse(half, std::optional<int>()), std::optional<std::optional<int>>(std::optional<int>()));
  EXPECT_EQ(traverse(half, std::map<int, int>{{1, 8}, {0, 6}}), (std::optional<std::map<int, int>>({{0, 3}, {1, 4}})));
  // Both -1 and -2 would fail. The left value must be 1, the index of the first failure.
  auto checked = itraverse(
      [](long long i, int x) {
        return x >= 0 ? Either<long long, int>::makeRight(x) : Either<long long, int>::makeLeft(i);
      },
      std::deque<int>{1, -1, -2});
  EXPECT_TRUE(checked.isLeft());
  EXPECT_EQ(checked.left(), 1);
  EXPECT_EQ(sequence(std::vector<std::optional<int>>{1, 2}), std::optional<std::vector<int>>(std::vector<int>{1, 2}));
  auto tv = traverse([](int x) { return std::optional<int>(x + 1); }, Vector<int>{1, 2});
  ASSERT_TRUE(tv);
  EXPECT_EQ(tv->toList(), (std::vector<int>{2, 3}));
  // The constant effect accumulates in order.
  auto acc = traverse([](int x) { return Const<std::string, int>{std::to_string(x)}; }, std::vector<int>{1, 2, 3});
  // Const carries no mapped element, just the string, so traversing with it joins "1", "2" and "3"
  // like a fold.
  EXPECT_EQ(acc.value, "123");
}

TEST(AlignZip, SequencesMapsAndOptionals) {
  // Shows which sides were present: "ab" for both, "a-" or "-b" for one.
  auto tag = [](const These<int, char>& t) {
    return std::string(t.hasThis() ? "a" : "-") + (t.hasThat() ? "b" : "-");
  };
  // Aligning runs to the end of the longer input, unlike zip below, which stops at the shorter.
  EXPECT_EQ(alignWith(tag, std::vector<int>{1, 2, 3}, std::vector<char>{'x'}),
            (std::vector<std::string>{"ab", "a-", "a-"}));
  EXPECT_EQ(alignWith(tag, std::optional<int>(), std::optional<char>('x')), std::optional<std::string>("-b"));
  // Keys are the union of both maps; just key 3 has both sides.
  EXPECT_EQ(alignWith(tag, std::map<int, int>{{1, 1}, {3, 3}}, std::map<int, char>{{2, 'x'}, {3, 'y'}}),
            (std::map<int, std::string>{{1, "a-"}, {2, "-b"}, {3, "ab"}}));
  EXPECT_EQ(alignWith(tag, OrdMap<int, int>{{1, 1}, {3, 3}}, OrdMap<int, char>{{2, 'x'}, {3, 'y'}}),
            (OrdMap<int, std::string>{{1, "a-"}, {2, "-b"}, {3, "ab"}}));
  EXPECT_EQ(zip(std::vector<int>{1, 2, 3}, std::vector<char>{'x', 'y'}),
            (std::vector<std::pair<int, char>>{{1, 'x'}, {2, 'y'}}));
  // Zipping maps keeps the shared keys: key 1 is dropped and key 2 gives 3 * 5 = 15.
  EXPECT_EQ(zipWith([](int a, int b) { return a * b; }, std::unordered_map<int, int>{{1, 2}, {2, 3}},
                    std::unordered_map<int, int>{{2, 5}}),
            (std::unordered_map<int, int>{{2, 15}}));
  // The long long index widens the sum, so the result is a deque of long long: 0 + 1 + 1 and 1 + 1
  // + 1.
  EXPECT_EQ(izipWith([](long long i, int a, int b) { return i + a + b; }, std::deque<int>{1, 1}, std::deque<int>{1, 1}),
            (std::deque<long long>{2, 3}));
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  EXPECT_TRUE((nil<StdVectorTag, int>().empty()));
  EXPECT_EQ((nil<StdOptionalTag, int>()), std::nullopt);
}
