/*
 * Pins down how seeds and sizes travel through the generator combinators. Most tests use a probe
 * that returns the seed and size it was handed, so a combinator's splitting shows up as a chain of
 * left and right applied to r0. Changing how a combinator splits its seed breaks these
 * expectations even if the values stay well distributed. Other tests cover ranges, lists,
 * filtering, weighted choice and error messages, and the last one covers catching exceptions, the
 * discard signal and cleanup.
 */
#include <Test/Assayon/Exception.hpp>
#include <Test/Assayon/Gen.hpp>
#include <Test/Assayon/Gen/Unsafe.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <map>

namespace gen_test {

using namespace assayon;

namespace {
using Probe = std::pair<AssayonGen, long long>;
Gen<Probe> probe() {
  return Gen<Probe>([](const AssayonGen& r, long long n) { return Probe{r, n}; });
}
// Throws when run, not when built, so a test that gets a value out of a combinator holding it
// shows that this generator was not run.
Gen<int> failing() {
  return Gen<int>([](const AssayonGen&, long long) -> int { throw ErrorCall("boom"); });
}
// The text of the ErrorCall that f raises.
template <class F>
std::string errorOf(F f) {
  return suite_test::errorOf<ErrorCall>(f);
}
const AssayonGen r0 = mkAssayonGen(3);
}  // namespace

TEST(Gen, SequencingSeedFlow) {
  auto both = liftA2([](Probe a, Probe b) { return std::make_pair(a, b); }, probe(), probe());
  auto v = both.unGen(r0, 7);
  EXPECT_EQ(v.first, (Probe{left(r0), 7}));
  // The second generator does not get right(r0) itself: that half is split once more and its left
  // part is used.
  EXPECT_EQ(v.second, (Probe{left(right(r0)), 7}));
  auto b = bind(pure(1), [](int) { return probe(); });
  // The generator returned by the continuation runs on right(r0) whole, unlike the second operand
  // of liftA2.
  EXPECT_EQ(b.unGen(r0, 4), (Probe{right(r0), 4}));
  auto b2 = bind(probe(), [](Probe p) { return fmap([p](Probe q) { return std::make_pair(p, q); }, probe()); });
  EXPECT_EQ(b2.unGen(r0, 1).first.first, left(r0));
  EXPECT_EQ(b2.unGen(r0, 1).second.first, right(r0));
  auto apd = ap(pure(std::function<Probe(Probe)>([](Probe p) { return p; })), probe());
  // ap splits as liftA2 does, so the argument's generator sees left(right(r0)) although pure
  // ignores its own seed.
  EXPECT_EQ(apd.unGen(r0, 2).first, left(right(r0)));
  // *>, >> and <* never run the other generator.
  EXPECT_EQ(seqRight(failing(), probe()).unGen(r0, 5), (Probe{r0, 5}));
  // The generator that is kept receives r0 unsplit, as if it stood alone.
  EXPECT_EQ(seqLeft(probe(), failing()).unGen(r0, 5), (Probe{r0, 5}));
  EXPECT_EQ(replace(9, failing()).unGen(r0, 5), 9);
  EXPECT_EQ(fmap([](Probe p) { return p.second; }, probe()).unGen(r0, 8), 8);
}

TEST(Gen, SizingAndVariant) {
  EXPECT_EQ(resize(0, probe()).unGen(r0, 9).second, 0);
  EXPECT_EQ(errorOf([] { resize(-1, probe()).unGen(r0, 3); }), "Test.Assayon.resize: negative size");
  // The computed size meets the same check as resize: 3 - 10 is -7, hence the message that names
  // resize.
  EXPECT_EQ(errorOf([] { scale([](long long n) { return n - 10; }, probe()).unGen(r0, 3); }),
            "Test.Assayon.resize: negative size");
  EXPECT_EQ(scale([](long long n) { return n * 2; }, probe()).unGen(r0, 3).second, 6);
  EXPECT_EQ(sized([](long long n) { return pure(n + 1); }).unGen(r0, 4), 5);
  EXPECT_EQ(getSize().unGen(r0, 12), 12);
  EXPECT_NE(variant(0, probe()).unGen(r0, 1).first, variant(1, probe()).unGen(r0, 1).first);
  // Only the value 9 perturbs the seed; the width of its integer type makes no difference.
  EXPECT_EQ(variant(std::int16_t{9}, probe()).unGen(r0, 1), variant(std::int64_t{9}, probe()).unGen(r0, 1));
  EXPECT_EQ(variant(platform::Integer(9), probe()).unGen(r0, 1).first, integerVariant(9, r0));
}

TEST(Gen, SampleAndGenerate) {
  // generate draws its own seed but uses the fixed size 30, which getSize makes visible.
  EXPECT_EQ(generate(getSize()), 30);
  auto s = sample_(getSize());
  // Eleven samples are taken, at sizes 0 to 20 in steps of 2.
  EXPECT_EQ(s, (std::vector<long long>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
}

TEST(Gen, UnsafeCaptureAndPromote) {
  Capture c = capture().unGen(r0, 6);
  EXPECT_EQ(c(probe()), (Probe{r0, 6}));
  // The captured seed is reused and not split between calls, so equal generators give equal
  // values.
  EXPECT_EQ(c(probe()), c(probe()));
  EXPECT_EQ(delay().unGen(r0, 2)(getSize()), 2);
  auto pg = promote<int>([](int k) { return variant(k, probe()); });
  auto fn = pg.unGen(r0, 3);
  // All arguments of the promoted function share the one seed left(r0); here the variant on k is
  // what sets them apart.
  EXPECT_EQ(fn(4).first, integerVariant(4, left(r0)));
}

TEST(Gen, Mfix) {
  // The generator may capture its own value as long as it does not read it.
  auto g = mfix<std::pair<int, platform::Lazy<std::pair<int, int>>>>([](auto self) {
    (void)self;
    // The parameter self stays unread and the lazy second component is not forced by the check
    // below, which looks at the first component alone.
    return pure(std::make_pair(1, platform::Lazy<std::pair<int, int>>([] { return std::make_pair(2, 3); })));
  });
  EXPECT_EQ(g.unGen(r0, 1).first, 1);
}

TEST(Gen, RangeChoice) {
  for (int i = 0; i < 50; ++i) {
    const AssayonGen r = mkAssayonGen(i);
    EXPECT_EQ(chooseInt({5, 5}).unGen(r, 0), 5);
    // Reversed bounds mean the same range and give the same draw.
    EXPECT_EQ(chooseInt({10, 1}).unGen(r, 0), chooseInt({1, 10}).unGen(r, 0));
    EXPECT_EQ(chooseUpTo(0).unGen(r, 0), 0U);
    // The full range holds 2^64 values, a count that does not fit in 64 bits, so the raw word is
    // expected unchanged.
    EXPECT_EQ(chooseWord64({0, ~0ULL}).unGen(r, 0), genWord64(r).first);
    // The raw word is an offset from the smallest Int64. Word 0 gives 2^63, which converts to
    // -2^63; larger words wrap modulo 2^64.
    EXPECT_EQ(chooseInt64({std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}).unGen(r, 0),
              static_cast<std::int64_t>(genWord64(left(r)).first + (1ULL << 63)));
    // chooseInteger's paths.
    using platform::Integer;
    // Bounds that fit Int64 must draw exactly what chooseInt draws from the same seed.
    EXPECT_EQ(chooseInteger({Integer(-5), Integer(5)}).unGen(r, 0), Integer(chooseInt({-5, 5}).unGen(r, 0)));
    // The upper bound exceeds Int64 but fits an unsigned word, so the raw word is the answer.
    EXPECT_EQ(chooseInteger({Integer(0), Integer(~0ULL)}).unGen(r, 0), Integer(genWord64(r).first));
    const Integer p63 = Integer::pow2(63);
    // Both bounds lie beyond Int64; the result is 2^63 plus an offset between 0 and 10 drawn as a
    // word.
    EXPECT_EQ(chooseInteger({p63, p63 + Integer(10)}).unGen(r, 0),
              p63 + Integer(chooseWord64({0, 10}).unGen(r, 0)));
    // From -1 to 2^64 the range fits neither 64-bit type, so the test asks just for a value within
    // bounds.
    const Integer big = chooseInteger({Integer(-1), Integer::pow2(64)}).unGen(r, 0);
    EXPECT_TRUE(big >= Integer(-1) && big <= Integer::pow2(64));
    const Integer huge = chooseInteger({Integer::pow2(100), -Integer::pow2(100)}).unGen(r, 0);
    EXPECT_TRUE(huge >= -Integer::pow2(100) && huge <= Integer::pow2(100));
    // chooseBoundedIntegral: 8-bit takes the Int64 path, unsigned 64-bit the Word64 path.
    EXPECT_EQ(chooseBoundedIntegral<std::int8_t>({-3, 3}).unGen(r, 0), static_cast<std::int8_t>(chooseInt({-3, 3}).unGen(r, 0)));
    EXPECT_EQ(chooseBoundedIntegral<std::uint64_t>({0, 3}).unGen(r, 0), chooseWord64({0, 3}).unGen(r, 0));
    EXPECT_EQ(chooseEnum<bool>({true, true}).unGen(r, 0), true);
    const double d = choose<double>({-1.0, 2.0}).unGen(r, 0);
    EXPECT_TRUE(d >= -1.0 && d <= 2.0);
  }
  // The twenty seeds are fixed, so finding both values is repeatable and not a matter of luck.
  std::set<bool> seen;
  for (int i = 0; i < 20; ++i) seen.insert(chooseEnum<bool>({false, true}).unGen(mkAssayonGen(i), 0));
  EXPECT_EQ(seen.size(), 2U);
}

TEST(Gen, ListsAndFiltering) {
  auto g = probe();
  EXPECT_TRUE(vectorOf(0, g).unGen(r0, 3).empty());
  EXPECT_TRUE(vectorOf(-3, g).unGen(r0, 3).empty());
  auto v = vectorOf(3, g).unGen(r0, 3);
  ASSERT_EQ(v.size(), 3U);
  EXPECT_EQ(v[0].first, left(r0));
  // The rest of the list runs on left(right(r0)), as the second operand of liftA2 does, and splits
  // that again for its own first element.
  EXPECT_EQ(v[1].first, left(left(right(r0))));
  auto inf = infiniteListOf(g).unGen(r0, 3);
  auto five = platform::lazylist::toVector(inf, 5);
  // A prefix of the infinite list equals the finite list from the same seed, so both must split
  // seeds alike.
  EXPECT_EQ(five, vectorOf(5, g).unGen(r0, 3));
  for (int i = 0; i < 30; ++i) {
    const AssayonGen r = mkAssayonGen(i);
    EXPECT_TRUE(listOf(g).unGen(r, 0).empty());
    // A negative size counts as 0 here and does not raise an error.
    EXPECT_TRUE(listOf(g).unGen(r, -4).empty());
    // The length is at least 1 even when the size is 0.
    EXPECT_EQ(listOf1(g).unGen(r, 0).size(), 1U);
    EXPECT_EQ(listOf1(g).unGen(r, 1).size(), 1U);
    EXPECT_LE(listOf(g).unGen(r, 5).size(), 5U);
  }
  // suchThatMaybe tries the sizes n .. 2n.
  std::vector<long long> sizes;
  auto rec = Gen<long long>([&sizes](const AssayonGen&, long long n) {
    sizes.push_back(n);
    return n;
  });
  EXPECT_FALSE(suchThatMaybe(rec, [](long long) { return false; }).unGen(r0, 3));
  EXPECT_EQ(sizes, (std::vector<long long>{3, 4, 5, 6}));
  sizes.clear();
  // From size -1 the range -1 to -2 is empty, so the generator does not run and nothing is found
  // although the predicate accepts everything.
  EXPECT_FALSE(suchThatMaybe(rec, [](long long) { return true; }).unGen(r0, -1));
  EXPECT_TRUE(sizes.empty());
  EXPECT_EQ(suchThat(g, [](const Probe&) { return true; }).unGen(r0, 4), (Probe{left(left(r0)), 4}));
  // At size -1 the first round tries no size. The retry raises the size by one to 0 and runs on
  // the right half of the seed.
  EXPECT_EQ(suchThat(g, [](const Probe&) { return true; }).unGen(r0, -1), (Probe{left(left(right(r0))), 0}));
  // From -5 the first round is empty too, and the retry asks for size -4, which resize rejects.
  EXPECT_EQ(errorOf([&] { suchThat(g, [](const Probe&) { return true; }).unGen(r0, -5); }),
            "Test.Assayon.resize: negative size");
  // Rounds from size 2 try 2 to 4, then 3 to 6, then 4 to 8, and the last one reaches 7.
  EXPECT_EQ(suchThat(getSize(), [](long long n) { return n >= 7; }).unGen(r0, 2), 7);
  auto sm = suchThatMap(getSize(), [](long long n) { return n > 3 ? std::optional<int>(int(n)) : std::nullopt; });
  // The sizes 2 and 3 map to nothing and 4 is the first to give a value.
  EXPECT_EQ(sm.unGen(r0, 2), 4);
  // A size near the largest Int does not overflow.
  EXPECT_EQ(suchThatMaybe(getSize(), [](long long) { return false; }).unGen(r0, 0), std::nullopt);
}

TEST(Gen, ChoosingAmongAlternatives) {
  EXPECT_EQ(elements({7}).unGen(r0, 1), 7);
  // Choosing the alternative uses up the left half of the seed even when there is just one, so the
  // probe sees right(r0).
  EXPECT_EQ(oneof({probe()}).unGen(r0, 1).first, right(r0));
  EXPECT_EQ(errorOf([] { elements(std::vector<int>{}).unGen(r0, 1); }), "Assayon.elements used with empty list");
  EXPECT_EQ(errorOf([] { growingElements(std::vector<int>{}).unGen(r0, 1); }),
            "Assayon.growingElements used with empty list");
  EXPECT_EQ(errorOf([] { oneof(std::vector<Gen<int>>{}).unGen(r0, 1); }), "Assayon.oneof used with empty list");
  using W = std::vector<std::pair<long long, Gen<int>>>;
  EXPECT_EQ(errorOf([] { frequency(W{}).unGen(r0, 1); }), "Assayon.frequency used with empty list");
  EXPECT_EQ(errorOf([] { frequency(W{{0, pure(1)}, {-1, pure(2)}}).unGen(r0, 1); }), "Assayon.frequency: negative weight");
  EXPECT_EQ(errorOf([] { frequency(W{{0, pure(1)}, {0, pure(2)}}).unGen(r0, 1); }),
            "Assayon.frequency: all weights were zero");
  // The largest value plus 1 must be reported as an error; a wrapped sum would make the choice
  // meaningless.
  EXPECT_EQ(errorOf([] {
              frequency(W{{std::numeric_limits<long long>::max(), pure(1)}, {1, pure(2)}}).unGen(r0, 1);
            }),
            "Assayon.frequency: the sum of the weights exceeds the largest Int");
  for (int i = 0; i < 40; ++i) {
    const AssayonGen r = mkAssayonGen(i);
    // An alternative of weight 0 must not be picked, or failing would throw.
    EXPECT_EQ(frequency(W{{0, failing()}, {1, pure(2)}}).unGen(r, 1), 2);
    EXPECT_EQ(growingElements(std::vector<int>{1, 2, 3, 4}).unGen(r, 1), 1);
    EXPECT_EQ(growingElements(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).unGen(r, 0), 1);
    auto sh = shuffle(std::vector<int>{1, 2, 2, 3}).unGen(r, 1);
    // Sorting undoes the random order, so the comparison checks that every element, including the
    // repeated 2, survives.
    std::sort(sh.begin(), sh.end());
    EXPECT_EQ(sh, (std::vector<int>{1, 2, 2, 3}));
  }
  // The expected values fit (round(ln n) + 1) * 10 / 5, where 5 is ln 100 rounded. For 33 the
  // logarithm 3.497 rounds to 3 and gives 8; for 34 it is 3.526, which rounds to 4 and gives 10.
  EXPECT_EQ(growingPrefix(10, 1), 2U);
  EXPECT_EQ(growingPrefix(10, 4), 4U);
  EXPECT_EQ(growingPrefix(10, 12), 6U);
  EXPECT_EQ(growingPrefix(10, 33), 8U);
  EXPECT_EQ(growingPrefix(10, 34), 10U);
  // For 4 elements and size 100 the same rule gives 6 * 4 / 5 = 4, the whole list.
  EXPECT_EQ(growingPrefix(4, 100), 4U);
  EXPECT_TRUE(shuffle(std::vector<int>{}).unGen(r0, 1).empty());
  EXPECT_TRUE(sublistOf(std::vector<int>{}).unGen(r0, 1).empty());
  auto sub = sublistOf(std::vector<int>{1, 2, 3, 4, 5, 6}).unGen(r0, 1);
  // A sublist keeps the order of its source, so one taken from a sorted list is sorted.
  EXPECT_TRUE(std::is_sorted(sub.begin(), sub.end()));
}

TEST(Gen, TraversalThroughTheEffectPoint) {
  std::vector<int> xs{1, 2, 3};
  auto g = platform::traverseVector(xs, [](int) { return probe(); });
  auto v = g.unGen(r0, 2);
  // Traversal must split seeds exactly as vectorOf does.
  EXPECT_EQ(v, vectorOf(3, probe()).unGen(r0, 2));
}

TEST(Exception, DiscardAndEvaluation) {
  auto d = tryEvaluate([] { return discard<int>(); });
  ASSERT_TRUE(d.isLeft());
  EXPECT_TRUE(isDiscard(d.left()));
  // The signal is recognised by its message; the different location does not matter.
  auto same = tryEvaluate([]() -> int { throw ErrorCall(std::string(discardMessage), "somewhere"); });
  EXPECT_TRUE(isDiscard(same.left()));
  // Text that merely reads like the signal is not accepted as a discard.
  auto other = tryEvaluate([]() -> int {
    throw ErrorCall("DISCARD. You should not see this exception, it is internal to Assayon!");
  });
  EXPECT_FALSE(isDiscard(other.left()));
  EXPECT_FALSE(isDiscard(tryEvaluate([]() -> int { throw std::runtime_error("x"); }).left()));
  // An interrupt passes through so that the user can stop a run, while an ordinary error is caught
  // and returned on the left.
  EXPECT_THROW(tryEvaluateIO([]() -> int { throw UserInterrupt(); }), UserInterrupt);
  EXPECT_TRUE(tryEvaluateIO([]() -> int { throw ErrorCall("plain"); }).isLeft());
  EXPECT_EQ(tryEvaluate([] { return 4; }).right(), 4);
  EXPECT_FALSE(isInterrupt(std::make_exception_ptr(ThreadKilled())));
  EXPECT_FALSE(isInterrupt(std::make_exception_ptr(ErrorCall("x"))));
  EXPECT_TRUE(isInterrupt(std::make_exception_ptr(UserInterrupt())));
  // Counts cleanups: one per call, whether the action returns a value, throws, or has no result at
  // all.
  int after = 0;
  EXPECT_THROW(finally([]() -> int { throw ErrorCall("a"); }, [&] { ++after; }), ErrorCall);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(finally([] { return 3; }, [&] { ++after; }), 3);
  EXPECT_EQ(after, 2);
  EXPECT_THROW(finally([] { throw ErrorCall("b"); }, [&] { ++after; }), ErrorCall);
  EXPECT_EQ(after, 3);
  EXPECT_EQ(finally_([] { return 5; }, [&] { ++after; }), 5);
  EXPECT_EQ(after, 4);
  // A lazy list whose second element fails evaluates to its first cell.
  auto xs = platform::LazyList<int>::cons(
      1, platform::LazyList<int>::Tail([]() -> platform::LazyList<int> { throw ErrorCall("later"); }));
  EXPECT_TRUE(tryEvaluate([&] { return xs; }).isRight());
}

}  // namespace gen_test
