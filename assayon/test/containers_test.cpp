/*
 * Checks the random generators, shrinkers and perturbers of the platform's containers and wrappers
 * against those of the plain lists, pairs and numbers they are made from. The usual pattern runs
 * both sides on the same generator and size and compares the results for equality, so a container
 * passes only if it draws its random choices exactly as its list form does. Candidate lists are
 * flattened to vectors and compared in order, because the order decides which smaller value is
 * tried first. Trees, ratios and exit codes have rules of their own, and their tests spell those
 * out; the last tests cover the lifted, composed and product forms.
 */
#include <Test/Assayon/Arbitrary.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/intset.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/containers/seq.hpp>
#include <platform/containers/tree.hpp>
#include <platform/functional/functors.hpp>
#include <platform/system/exitcode.hpp>

#include <gtest/gtest.h>

using namespace assayon;
using platform::IntMap;
using platform::IntSet;
using platform::OrdMap;
using platform::OrdSet;
using platform::Seq;
using platform::Tree;

namespace {
// One fixed generator shared by the tests. It is const and unGen takes it as an argument, so two
// calls with r0 and the same size can be compared directly.
const AssayonGen r0 = mkAssayonGen(11);
// Walks the lazy list to its end, so it suits finite candidate lists only. The vector gives the
// tests equality, indexing and size.
template <class T>
std::vector<T> all(const Shrinks<T>& xs) {
  return platform::lazylist::toVector(xs);
}
using V = std::vector<int>;
using P = std::pair<int, int>;

// A lifted form keyed by the container's platform tag agrees with Arbitrary.
template <class T>
void expectLiftedAgrees(const T& x) {
  using F = platform::Tag<T>;
  using E = platform::TagArg<T>;
  // Size 0 covers the smallest values, 7 and 30 larger ones. Both sides get the same r0, so an
  // extra split on either road would give different values.
  for (long long n : {0LL, 7LL, 30LL}) EXPECT_EQ((arbitrary1<F, E>().unGen(r0, n)), arbitrary<T>().unGen(r0, n));
  EXPECT_EQ(all(shrink1<F, E>(x)), all(shrink(x)));
}
}  // namespace

TEST(Containers, BuiltFromTheGeneratedList) {
  for (int i = 0; i < 20; ++i) {
    // The same r feeds the container and its list form below. Equality therefore also pins that
    // the container's generator hands r and the size on to the list generator unchanged.
    const AssayonGen r = mkAssayonGen(i);
    const auto xs = arbitrary<V>().unGen(r, 15);
    // The list may hold repeats, which fromList collapses, so the set can be smaller than xs.
    EXPECT_EQ(arbitrary<OrdSet<int>>().unGen(r, 15), OrdSet<int>::fromList(xs));
    EXPECT_EQ(arbitrary<Seq<int>>().unGen(r, 15), Seq<int>::fromList(xs));
    EXPECT_EQ(arbitrary<platform::ZipList<int>>().unGen(r, 15).getZipList, xs);
    const auto ps = arbitrary<std::vector<P>>().unGen(r, 15);
    EXPECT_EQ((arbitrary<OrdMap<int, int>>().unGen(r, 15)), (OrdMap<int, int>::fromList(ps)));
    // Int keys: the Int generator at size n, within -n..n.
    const auto ks = arbitrary<std::vector<long long>>().unGen(r, 15);
    const IntSet s = arbitrary<IntSet>().unGen(r, 15);
    // The keys are copied through iterators because long long and std::int64_t may be distinct
    // types, and then their vectors do not convert to each other.
    EXPECT_EQ(s, IntSet::fromList(std::vector<std::int64_t>(ks.begin(), ks.end())));
    for (auto k : s.toList()) EXPECT_TRUE(k >= -15 && k <= 15);
    const auto kv = arbitrary<std::vector<std::pair<long long, int>>>().unGen(r, 15);
    std::vector<std::pair<std::int64_t, int>> kv64(kv.begin(), kv.end());
    EXPECT_EQ(arbitrary<IntMap<int>>().unGen(r, 15), IntMap<int>::fromList(kv64));
  }
}

TEST(Containers, ShrinkThroughTheListForm) {
  EXPECT_TRUE(all(shrink(OrdSet<int>())).empty());
  EXPECT_TRUE(all(shrink(OrdMap<int, int>())).empty());
  EXPECT_TRUE(all(shrink(Seq<int>())).empty());
  EXPECT_TRUE(all(shrink(IntMap<int>())).empty());
  EXPECT_TRUE(all(shrink(IntSet())).empty());
  // Set and sequence candidates are the list candidates rebuilt.
  std::vector<OrdSet<int>> sets;
  // The list is written in ascending order, 1 then 3, because that is the order in which the set
  // hands over its elements. The set below is given as 3, 1 to show that insertion order plays no
  // part.
  for (const auto& v : all(shrink(V{1, 3}))) sets.push_back(OrdSet<int>::fromList(v));
  EXPECT_EQ(all(shrink(OrdSet<int>{3, 1})), sets);
  std::vector<Seq<int>> seqs;
  for (const auto& v : all(shrink(V{4, 0, 2}))) seqs.push_back(Seq<int>::fromList(v));
  EXPECT_EQ(all(shrink(Seq<int>{4, 0, 2})), seqs);
  // A key shrunk onto one present keeps the later pair's value.
  using M = OrdMap<int, int>;
  const auto ms = all(shrink(M{{0, 5}, {1, 7}}));
  // Stops the test before the indexing below could run past the end.
  ASSERT_GE(ms.size(), 4U);
  EXPECT_EQ(ms[0], M());
  EXPECT_EQ(ms[1], (M{{1, 7}}));
  EXPECT_EQ(ms[2], (M{{0, 5}}));
  // Shrinking the key 1 to 0 turns the pairs into (0, 5), (0, 7), and rebuilding the map leaves
  // only 0 with 7. The position is not pinned, just that the candidate occurs.
  EXPECT_NE(std::find(ms.begin(), ms.end(), M{{0, 7}}), ms.end());
  // IntSet elements shrink as Ints.
  EXPECT_EQ(all(shrink(IntSet{2})), (std::vector<IntSet>{IntSet(), IntSet{0}, IntSet{1}}));
  // With the single pair (-1, true) the order is: the pair removed, the key shrunk to 1 and then 0
  // with the value kept, and last the value shrunk to false with the key kept.
  const auto im = all(shrink(IntMap<bool>::fromList(std::vector<std::pair<std::int64_t, bool>>{{-1, true}})));
  EXPECT_EQ(im, (std::vector<IntMap<bool>>{IntMap<bool>(), IntMap<bool>::singleton(1, true), IntMap<bool>::singleton(0, true),
                                           IntMap<bool>::singleton(-1, false)}));
}

TEST(Trees, GeneratorSpreadsTheSize) {
  for (int i = 0; i < 60; ++i) {
    const AssayonGen r = mkAssayonGen(i);
    for (long long n : {0LL, 1LL, 5LL, 40LL}) {
      const Tree<int> t = arbitrary<Tree<int>>().unGen(r, n);
      // The node count is drawn from 0..n with the left half of the split, and the root label from
      // the left half of what remains. A draw of 0 still gives one node, since a tree has at least
      // its root, hence the max with 1.
      const long long k = chooseInt({0, n}).unGen(left(r), n);
      EXPECT_EQ(t.size(), std::max(k, 1LL)) << i << " " << n;
      EXPECT_EQ(t.rootLabel(), arbitrary<int>().unGen(left(right(r)), n));
    }
  }
  EXPECT_TRUE(arbitrary<Tree<int>>().unGen(r0, 0).subForest().empty());
}

TEST(Trees, ShrinkAndCogenerate) {
  using T = Tree<int>;
  const T leaf(2);
  EXPECT_EQ(all(shrink(leaf)), (std::vector<T>{T(0), T(1)}));
  const T two(3, {T(1), T(0)});
  const auto cs = all(shrink(two));
  ASSERT_GE(cs.size(), 5U);
  // The children come first, each as a whole tree. The root value 3 then gives 0 and 2, at indices
  // 2 and 3, which puts the first candidate that cuts the child list at index 4.
  EXPECT_EQ(cs[0], T(1));
  EXPECT_EQ(cs[1], T(0));
  EXPECT_EQ(cs[2], T(0, {T(1), T(0)}));  // the value's candidates, then the children as a list
  EXPECT_EQ(cs[4], T(3));  // both children removed
  // A leaf mixes in its label and then variant 0, which marks the end of its empty child list.
  EXPECT_EQ(perturb(leaf, r0, 3), integerVariant(0, perturb(2, r0, 3)));
  // The value, then the list rule over the children by the tree rule.
  AssayonGen s = perturb(3, r0, 3);
  // Each child is announced by variant 1, followed by its label and a variant 0 that closes its
  // own child list. The outer variant 0 in the last check closes the root's list.
  s = integerVariant(0, perturb(1, integerVariant(1, s), 3));
  s = integerVariant(0, perturb(0, integerVariant(1, s), 3));
  EXPECT_EQ(perturb(two, r0, 3), integerVariant(0, s));
}

TEST(Containers, CogenerateAsTheirListForm) {
  // Sets and maps perturb in ascending key order, so equal containers perturb alike however they
  // were built. A sequence keeps its own order, as the 3, 1 case below shows.
  EXPECT_EQ(perturb(OrdSet<int>{2, 1}, r0, 4), perturb(V{1, 2}, r0, 4));
  EXPECT_EQ(perturb(OrdMap<int, bool>{{2, true}, {1, false}}, r0, 4),
            perturb(std::vector<std::pair<int, bool>>{{1, false}, {2, true}}, r0, 4));
  EXPECT_EQ(perturb(Seq<int>{3, 1}, r0, 4), perturb(V{3, 1}, r0, 4));
  EXPECT_EQ(perturb(platform::ZipList<int>(V{5}), r0, 4), perturb(V{5}, r0, 4));
  EXPECT_EQ(perturb(IntSet{9, -2}, r0, 4), perturb(std::vector<std::int64_t>{-2, 9}, r0, 4));
}

TEST(Ratios, ThroughTheExactRational) {
  using Q = platform::Ratio<int>;
  for (int i = 0; i < 20; ++i) {
    const platform::Rational q = arbitrary<platform::Rational>().unGen(mkAssayonGen(i), 9);
    const Q x = arbitrary<Q>().unGen(mkAssayonGen(i), 9);
    EXPECT_EQ(x, Q(q.numerator().wrapTo<int>(), q.denominator().wrapTo<int>()));
  }
  std::vector<Q> expect;
  // The parts of every candidate for -3/2 are small enough for int, so the results of to can be
  // dereferenced.
  for (const auto& c : all(shrink(platform::Rational(-3, 2)))) expect.push_back(Q(*c.numerator().to<int>(), *c.denominator().to<int>()));
  EXPECT_EQ(all(shrink(Q(-3, 2))), expect);
  EXPECT_FALSE(expect.empty());
  // The least numerator's negation does not fit: that candidate is left out.
  const Q least(std::numeric_limits<int>::min(), 1);
  for (const Q& c : all(shrink(least))) EXPECT_LE(c.numerator(), 0);
  // The numerator is mixed in first and the denominator around it; swapping them would give a
  // different generator.
  EXPECT_EQ(perturb(Q(-3, 2), r0, 1), integerVariant(2, integerVariant(-3, r0)));
}

TEST(ExitCodes, GenerateAndShrink) {
  using E = platform::ExitCode;
  // A negative code is shown in parentheses as a constructor argument, while 2 below is not.
  EXPECT_EQ(platform::show(E::ExitFailure(-1)), "ExitFailure (-1)");
  EXPECT_EQ(platform::show(std::vector<E>{E::ExitSuccess(), E::ExitFailure(2)}), "[ExitSuccess,ExitFailure 2]");
  EXPECT_TRUE(all(shrink(E::ExitSuccess())).empty());
  EXPECT_EQ(all(shrink(E::ExitFailure(0))), std::vector<E>{E::ExitSuccess()});
  // Success comes first, then the candidates of the integer -4: its positive twin 4, then 0, -2
  // and -3, which lie 4, 2 and 1 away from it.
  EXPECT_EQ(all(shrink(E::ExitFailure(-4))),
            (std::vector<E>{E::ExitSuccess(), E::ExitFailure(4), E::ExitFailure(0), E::ExitFailure(-2), E::ExitFailure(-3)}));
  int failures = 0;
  for (int i = 0; i < 400; ++i) {
    const E e = arbitrary<E>().unGen(mkAssayonGen(i), 6);
    // A success carries no code, so it must be skipped before failureCode is dereferenced.
    if (e.isSuccess()) continue;
    ++failures;
    EXPECT_TRUE(*e.failureCode() >= -6 && *e.failureCode() <= 6);
  }
  // The bounds lie evenly around 300, three quarters of the 400 runs. The seeds are fixed, so the
  // count does not vary from run to run.
  EXPECT_GT(failures, 250);
  EXPECT_LT(failures, 350);
}

TEST(Lifted, PlatformContainersAndWrappers) {
  expectLiftedAgrees(Seq<int>{1, 2});
  expectLiftedAgrees(Tree<int>(1, {Tree<int>(2)}));
  expectLiftedAgrees(IntMap<int>::singleton(3, 4));
  expectLiftedAgrees(OrdMap<int, int>{{1, 2}});
  expectLiftedAgrees(std::map<int, int>{{1, 2}, {3, 0}});
  expectLiftedAgrees(platform::ZipList<int>(V{2}));
  expectLiftedAgrees(platform::Identity<int>{5});
  // Const ignores the element generator and shrinker.
  using K = platform::Const<int, bool>;
  const auto ck = Arbitrary1<platform::ConstTag::With<int>>::liftArbitrary(pure(true)).unGen(r0, 9);
  EXPECT_EQ(ck.value, arbitrary<int>().unGen(r0, 9));
  // The shrinker passed in yields nothing, so both candidates come from the wrapped int 2.
  EXPECT_EQ(all(Arbitrary1<platform::ConstTag::With<int>>::liftShrink([](bool) { return Shrinks<bool>(); }, K{2})),
            (std::vector<K>{K{0}, K{1}}));
  EXPECT_EQ((arbitrary2<platform::ConstTag, int, bool>().unGen(r0, 9).value), ck.value);
}

TEST(Lifted, ComposeAndProduct) {
  using platform::StdOptionalTag;
  using platform::StdVectorTag;
  using C = platform::Compose<StdVectorTag, StdOptionalTag, int>;
  using VO = std::vector<std::optional<int>>;
  EXPECT_EQ(arbitrary<C>().unGen(r0, 12).getCompose, arbitrary<VO>().unGen(r0, 12));
  std::vector<C> expect;
  for (const auto& v : all(shrink(VO{std::optional<int>(2)}))) expect.push_back(C{v});
  EXPECT_EQ(all(shrink(C{VO{std::optional<int>(2)}})), expect);

  using Pr = platform::functor::Product<StdVectorTag, StdOptionalTag, int>;
  const Pr p = arbitrary<Pr>().unGen(r0, 12);
  // The two parts use separate halves of the split: left(r0) for the first, and the left of
  // right(r0) for the second.
  EXPECT_EQ(p.first, arbitrary<V>().unGen(left(r0), 12));
  EXPECT_EQ(p.second, arbitrary<std::optional<int>>().unGen(left(right(r0)), 12));
  // The F part's candidates first; an F part without any starts with G's.
  EXPECT_EQ(all(shrink(Pr{V{1}, std::optional<int>(1)})),
            (std::vector<Pr>{{V{}, std::optional<int>(1)}, {V{0}, std::optional<int>(1)}, {V{1}, std::nullopt},
                             {V{1}, std::optional<int>(0)}}));
  EXPECT_EQ(all(shrink(Pr{V{}, std::nullopt})), std::vector<Pr>{});
  EXPECT_EQ(all(shrink(Pr{V{}, std::optional<int>(0)})), (std::vector<Pr>{{V{}, std::nullopt}}));
}
