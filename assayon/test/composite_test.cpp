/*
 * Pins how values built from parts are generated, shrunk and perturbed: lists, containers, tuples,
 * optionals, alternatives, functions and types described by the platform macros. Generator checks
 * run on one fixed seed and name the left and right branches each part receives, so a change in
 * how seeds are split shows up as a failure. Shrinker checks compare the whole ordered list of
 * candidates, often with fixed element shrinkers in place of the real ones. Further tests require
 * the forms looked up by platform tag to agree with the ordinary ones.
 */
#include <Test/Assayon/Arbitrary.hpp>
#include <platform/values/version.hpp>

#include <gtest/gtest.h>

#include <complex>

using namespace assayon;

namespace {
const AssayonGen r0 = mkAssayonGen(5);
template <class T>
std::vector<T> all(const Shrinks<T>& xs) {
  return platform::lazylist::toVector(xs);
}
using V = std::vector<int>;
// Shrinks an int to the given fixed candidates.
struct Fixed {
  // A key that is absent has no candidates, so a test can let some elements shrink and hold others
  // still.
  std::map<int, std::vector<int>> table;
  Shrinks<int> operator()(int x) const {
    auto it = table.find(x);
    return it == table.end() ? Shrinks<int>() : platform::lazylist::fromVector(it->second);
  }
};
// Offers nothing, so that the candidates which remain come from removals or from the other
// component.
Shrinks<int> none(int) { return {}; }
}  // namespace

namespace shapes {
struct Point {
  int x;
  bool y;
};
// The order of the fields matters: generation, shrinking and perturbation all take x before y.
PLATFORM_RECORD(Point, "Shapes", x, y)
struct Leaf {};
PLATFORM_POSITIONAL(Leaf, "Shapes")
struct Two {
  long long a;
  long long b;
};
PLATFORM_POSITIONAL(Two, "Shapes", a, b)
struct One {
  long long a;
};
PLATFORM_POSITIONAL(One, "Shapes", a)
using Shape = std::variant<Leaf, Two, One>;
// The order of the alternatives decides how each one perturbs a seed, so reordering them changes
// the values expected below.
PLATFORM_SUM(Shape, "Shapes")
enum class Colour { Red, Green, Blue };
PLATFORM_ENUM(Colour, "Shapes", Red, Green, Blue)
// A record whose fields are of its own type count as subterms.
struct Pair2 {
  int tag;
};
PLATFORM_RECORD(Pair2, "Shapes", tag)
}  // namespace shapes

TEST(ShrinkList, Order) {
  EXPECT_TRUE(all(shrinkList(none, V{})).empty());
  // Blocks are removed first, of length 5, then 2, then 1. With blocks of two, 1 2 and 3 4 are
  // removed in turn; the leftover 5 is shorter than the block and is not tried until length 1.
  EXPECT_EQ(all(shrinkList(none, V{1, 2, 3, 4, 5})),
            (std::vector<V>{{}, {3, 4, 5}, {1, 2, 5}, {2, 3, 4, 5}, {1, 3, 4, 5}, {1, 2, 4, 5}, {1, 2, 3, 5}, {1, 2, 3, 4}}));
  EXPECT_EQ(all(shrinkList(none, V{1, 2, 3, 4})),
            (std::vector<V>{{}, {3, 4}, {1, 2}, {2, 3, 4}, {1, 3, 4}, {1, 2, 4}, {1, 2, 3}}));
  EXPECT_EQ(all(shrinkList(none, V{1, 2, 3})), (std::vector<V>{{}, {2, 3}, {1, 3}, {1, 2}}));
  Fixed s{{{1, {10, 11}}, {2, {20}}}};
  // After the removals each element is shrunk in its place, from left to right, while the others
  // stay as they are.
  EXPECT_EQ(all(shrinkList(s, V{1, 2})), (std::vector<V>{{}, {2}, {1}, {10, 2}, {11, 2}, {1, 20}}));
  EXPECT_EQ(all(shrinkList(s, V{1})), (std::vector<V>{{}, {10}, {11}}));
  // The element shrinker is not called before the removals are passed.
  int calls = 0;
  auto counting = [&calls](int) {
    ++calls;
    return Shrinks<int>();
  };
  auto xs = shrinkList(counting, V{1, 2, 3, 4, 5, 6, 7, 8});
  // The first three candidates of eight elements are the removal of all eight and of each half, so
  // no element has to be shrunk yet.
  EXPECT_EQ(platform::lazylist::toVector(xs, 3).size(), 3U);
  EXPECT_EQ(calls, 0);
  // Zeros do not shrink, so only removals remain, and the two equal results are both kept.
  EXPECT_EQ(all(shrink(V{0, 0})), (std::vector<V>{{}, {0}, {0}}));
  for (int i = 0; i < 30; ++i) EXPECT_LE(arbitrary<V>().unGen(mkAssayonGen(i), 4).size(), 4U);
  EXPECT_TRUE(arbitrary<V>().unGen(r0, 0).empty());
}

TEST(Containers, ThroughListForm) {
  EXPECT_TRUE(all(shrink(std::set<int>{})).empty());
  EXPECT_TRUE(all(shrink(std::map<int, int>{})).empty());
  // A shrunk key equal to another keeps the later pair.
  auto m = all(shrink(std::map<int, int>{{0, 7}, {1, 8}}));
  ASSERT_GE(m.size(), 7U);
  // Candidates 0 to 2 are removals and 3 to 5 shrink the value 7 to 0, 4 and 6. Number 6 shrinks
  // key 1 to 0, so both pairs have key 0 and the 8 replaces the 7.
  EXPECT_EQ(m[6], (std::map<int, int>{{0, 8}}));
  std::set<int> s = arbitrary<std::set<int>>().unGen(r0, 20);
  // Only an upper bound holds, since equal elements merge in a set and equal keys in a map.
  EXPECT_LE(s.size(), 20U);
  auto um = arbitrary<std::unordered_map<int, int>>().unGen(r0, 10);
  EXPECT_LE(um.size(), 10U);
  auto str = arbitrary<std::string>().unGen(r0, 30);
  // Lenient decoding would replace malformed bytes, so an unchanged round trip means the generated
  // text is valid UTF-8.
  EXPECT_EQ(platform::utf8::encode(platform::utf8::decodeLenient(str)), str);
  EXPECT_EQ(all(shrink(std::string("b"))), (std::vector<std::string>{"", "a"}));
  EXPECT_EQ(all(shrink(std::u32string(U"b"))), (std::vector<std::u32string>{U"", U"a"}));
  auto arr = all(shrink(std::array<int, 2>{1, 0}));
  // The length is part of the type, so there are no removals, only shrunk elements.
  EXPECT_EQ(arr, (std::vector<std::array<int, 2>>{{0, 0}}));
  platform::Version v;
  v.branch = {0};
  // A branch holding a single 0 is already the smallest; an empty branch is not offered.
  EXPECT_TRUE(all(shrink(v)).empty());
  v.branch = {-1, 2};
  v.tags = {"t"};
  // The start value has a negative component and a tag, yet the candidates must have neither.
  for (const auto& c : all(shrink(v))) {
    EXPECT_TRUE(c.tags.empty());
    for (long long x : c.branch) EXPECT_GE(x, 0);
  }
}

TEST(Tuples, SeedSchemes) {
  using Probe = std::pair<AssayonGen, long long>;
  // Sequenced: component k on left(right^(k)(s)).
  auto p = arbitrary<std::pair<AssayonGen, AssayonGen>>().unGen(r0, 3);
  // The generator of a seed returns the seed it was given, so tuples of seeds show directly what
  // each component receives.
  EXPECT_EQ(p.first, left(r0));
  EXPECT_EQ(p.second, left(right(r0)));
  auto t3 = arbitrary<std::tuple<AssayonGen, AssayonGen, AssayonGen>>().unGen(r0, 3);
  EXPECT_EQ(std::get<2>(t3), left(right(right(r0))));
  using G = AssayonGen;
  auto t6 = arbitrary<std::tuple<G, G, G, G, G, G>>().unGen(r0, 3);
  EXPECT_EQ(std::get<5>(t6), left(right(r0)));
  // From six components on, the seeds nest on the left instead: component k of n, counted from 0,
  // gets left(right(s)) with s being r0 after n-1-k steps to the left. Here that is five steps,
  // and none for the last component.
  EXPECT_EQ(std::get<0>(t6), left(right(left(left(left(left(left(r0))))))));
  auto t7 = arbitrary<std::tuple<G, G, G, G, G, G, G>>().unGen(r0, 3);
  EXPECT_EQ(std::get<6>(t7), std::get<5>(t6));
  // Component 1 of seven and component 0 of six both lie five steps to the left, so they share a
  // seed.
  EXPECT_EQ(std::get<1>(t7), std::get<0>(t6));
  auto z = arbitrary<std::complex<double>>().unGen(r0, 9);
  EXPECT_EQ(z.real(), arbitrary<double>().unGen(left(r0), 9));
  EXPECT_EQ(z.imag(), arbitrary<double>().unGen(left(right(r0)), 9));
  auto lp = Arbitrary2<platform::StdPairTag>::liftArbitrary2(arbitrary<int>(), arbitrary<bool>()).unGen(r0, 9);
  EXPECT_EQ(lp, (arbitrary<std::pair<int, bool>>().unGen(r0, 9)));
  EXPECT_EQ((arbitrary2<PairTag2, int, bool>().unGen(r0, 9)), lp);
  // Fixing the first type in the tag leaves one generator to pass; the first component then uses
  // its default generator.
  EXPECT_EQ(Arbitrary1<platform::StdPairTag::With<int>>::liftArbitrary(arbitrary<bool>()).unGen(r0, 9), lp);
  (void)sizeof(Probe);
}

TEST(Tuples, ShrinkRules) {
  Fixed s1{{{1, {11, 12}}}}, s2{{{2, {21, 22, 23}}}};
  using P = std::pair<int, int>;
  // One component changes at a time, and the candidates of the first come before those of the
  // second; no candidate changes both.
  EXPECT_EQ(all(Arbitrary2<platform::StdPairTag>::liftShrink2(s1, s2, P{1, 2})), (std::vector<P>{{11, 2}, {12, 2}, {1, 21}, {1, 22}, {1, 23}}));
  EXPECT_EQ(all(Arbitrary2<platform::StdPairTag>::liftShrink2(none, s2, P{1, 2})), (std::vector<P>{{1, 21}, {1, 22}, {1, 23}}));
  EXPECT_TRUE(all(Arbitrary2<platform::StdPairTag>::liftShrink2(none, none, P{1, 2})).empty());
  // Only the first shrinker is called when the first candidate is taken.
  int second = 0;
  auto counting = [&second](int) {
    ++second;
    return Shrinks<int>();
  };
  auto xs = Arbitrary2<platform::StdPairTag>::liftShrink2(s1, counting, P{1, 2});
  EXPECT_EQ(xs.head(), (P{11, 2}));
  EXPECT_EQ(second, 0);
  using T3 = std::tuple<bool, bool, int>;
  // The first component is already false and adds nothing; true gives false, and 2 gives 0 and 1.
  EXPECT_EQ(all(shrink(T3{false, true, 2})), (std::vector<T3>{{false, false, 2}, {false, true, 0}, {false, true, 1}}));
  using T10 = std::tuple<int, int, int, int, int, int, int, int, int, int>;
  auto ten = all(shrink(T10{2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
  // Each of the ten components offers 0 and 1, which makes 20 candidates, in component order.
  ASSERT_EQ(ten.size(), 20U);
  EXPECT_EQ(std::get<0>(ten[0]), 0);
  EXPECT_EQ(std::get<9>(ten[19]), 1);
  EXPECT_EQ(all(shrink2<PairTag2, int, int>(P{2, 1})), all(shrink(P{2, 1})));
  // The shrinker passed in covers only the second component; the first still shrinks by default,
  // from 1 to 0.
  EXPECT_EQ(all(Arbitrary1<platform::StdPairTag::With<int>>::liftShrink(none, P{1, 5})), (std::vector<P>{{0, 5}}));
  using Z = std::complex<int>;
  EXPECT_EQ(all(shrink(Z(2, 1))), (std::vector<Z>{Z(0, 1), Z(1, 1), Z(2, 0)}));
}

// The lifted forms are keyed by the platform's tags: TagOf of a container
// finds the Arbitrary1 that generates and shrinks it as Arbitrary does.
template <class T>
void expectLiftedAgrees(const T& x) {
  using F = platform::Tag<T>;
  using E = platform::TagArg<T>;
  // Agreement is checked on one seed and size, so the lifted form must also split the seed in the
  // same way.
  EXPECT_EQ((arbitrary1<F, E>().unGen(r0, 12)), arbitrary<T>().unGen(r0, 12));
  EXPECT_EQ(all(shrink1<F, E>(x)), all(shrink(x)));
}
TEST(Lifted, KeyedByPlatformTags) {
  expectLiftedAgrees(V{3, 1, 2});
  expectLiftedAgrees(std::optional<int>(4));
  expectLiftedAgrees(std::pair<int, long long>(2, 5));
  expectLiftedAgrees(platform::Either<bool, int>::makeRight(6));
  auto f = arbitrary1<platform::Tag<std::function<int(int)>>, int>().unGen(r0, 9);
  // Functions cannot be compared for equality, so both are applied to the same argument.
  EXPECT_EQ(f(3), arbitrary<std::function<int(int)>>().unGen(r0, 9)(3));
}

// Code may open both namespaces: each earlier tag name either is the
// platform's tag itself or has a name of its own, so none is ambiguous.
namespace both_open {
using namespace assayon;
using namespace platform;
TEST(Lifted, TagNamesWithBothNamespacesOpen) {
  static_assert(std::is_same_v<EitherTag, EitherTag2>);
  static_assert(std::is_same_v<EitherTag::With<bool>, Tag<Either<bool, int>>>);
  static_assert(std::is_same_v<ListTag, StdVectorTag>);
  static_assert(std::is_same_v<OptionalTag, StdOptionalTag>);
  static_assert(std::is_same_v<PairTag2, StdPairTag>);
  // A tag with a type argument has its first parameter bound and leaves the last one open.
  static_assert(std::is_same_v<PairTag<int>, StdPairTag::With<int>>);
  static_assert(std::is_same_v<FunctionTag<int>, StdFunctionTag::With<int>>);
  static_assert(std::is_same_v<MapTag<int>, StdMapTag::With<int>>);
  using E = Either<bool, int>;
  const E e = E::makeRight(6);
  EXPECT_EQ((arbitrary2<EitherTag, bool, int>().unGen(r0, 9)), arbitrary<E>().unGen(r0, 9));
  EXPECT_EQ(all(shrink1<EitherTag::With<bool>, int>(e)), all(shrink(e)));
}
}  // namespace both_open

TEST(OptionalAndAlternatives, GeneratorsAndShrinkers) {
  int absent = 0, left = 0;
  for (int i = 0; i < 400; ++i) {
    const AssayonGen r = mkAssayonGen(i);
    if (!arbitrary<std::optional<int>>().unGen(r, 0)) ++absent;
    if (arbitrary<platform::Either<int, bool>>().unGen(r, 3).isLeft()) ++left;
    auto o = arbitrary<std::optional<AssayonGen>>().unGen(r, 3);
    (void)o;
  }
  // At size 0 about a quarter of the 400 draws should be absent, around 100; the limits leave room
  // for chance. The two sides of the alternative are about even, hence the limits around 200.
  EXPECT_GT(absent, 60);
  EXPECT_LT(absent, 140);
  EXPECT_GT(left, 150);
  EXPECT_LT(left, 250);
  EXPECT_EQ(all(shrink(std::optional<bool>(false))), (std::vector<std::optional<bool>>{std::nullopt}));
  // Absence comes first as the simplest candidate, followed by the shrunk contents.
  EXPECT_EQ(all(shrink(std::optional<bool>(true))), (std::vector<std::optional<bool>>{std::nullopt, false}));
  EXPECT_TRUE(all(shrink(std::optional<bool>())).empty());
  using E = platform::Either<bool, int>;
  EXPECT_TRUE(all(shrink(E::makeLeft(false))).empty());
  EXPECT_EQ(all(shrink(E::makeRight(2))).size(), 2U);
  // Shrinking changes the contents but keeps the side, even though a left value might look
  // simpler.
  EXPECT_TRUE(all(shrink(E::makeRight(2)))[0].isRight());
  using VT = std::variant<bool, int>;
  // The alternative held is kept as well: 3 shrinks to 0 and 2 as an int and does not become a
  // bool.
  EXPECT_EQ(all(shrink(VT(3))), (std::vector<VT>{VT(0), VT(2)}));
  EXPECT_EQ(arbitrary<AssayonGen>().unGen(r0, 1), arbitrary<AssayonGen>().unGen(r0, 9));
  EXPECT_EQ(arbitrary<AssayonGen>().unGen(r0, 1), r0);
  EXPECT_TRUE(all(shrink(r0)).empty());
  EXPECT_EQ(arbitrary<platform::Identity<int>>().unGen(r0, 9).value, arbitrary<int>().unGen(r0, 9));
}

TEST(Functions, GeneratedFunctions) {
  auto f = arbitrary<std::function<int(int)>>().unGen(r0, 20);
  // A generated function is fixed by its seed and size, so repeated calls with one argument must
  // agree.
  EXPECT_EQ(f(3), f(3));
  EXPECT_EQ(arbitrary<std::function<int(int)>>().unGen(r0, 20)(7), f(7));
  // The argument perturbs the left branch of the seed, and the result is then generated from that
  // seed at the size the function was made with.
  EXPECT_EQ(f(5), arbitrary<int>().unGen(perturb(5, left(r0), 20), 20));
  // The co-generator of a function at size 0 samples nothing.
  std::function<int(int)> g = [](int x) { return x; };
  // With no sampled arguments the list of samples is empty, which perturbs by 0 alone, here on the
  // right branch.
  EXPECT_EQ(perturb(g, r0, 0), integerVariant(0, right(r0)));
  auto a2 = applyArbitrary2<int, int>([](int a, int b) { return std::make_pair(a, b); }).unGen(r0, 50);
  EXPECT_EQ(a2, (arbitrary<std::pair<int, int>>().unGen(r0, 50)));
  auto a3 = applyArbitrary3<int, int, int>([](int, int, int c) { return c; }).unGen(r0, 50);
  // The last argument comes from left(right(r0)), unlike the third component of a tuple of three,
  // which gets left(right(right(r0))).
  EXPECT_EQ(a3, arbitrary<int>().unGen(left(right(r0)), 50));
  auto a4 = applyArbitrary4<int, int, int, int>([](int a, int, int, int) { return a; }).unGen(r0, 50);
  EXPECT_EQ(a4, arbitrary<int>().unGen(left(left(left(r0))), 50));
}

TEST(Described, GenerationShrinkingCogeneration) {
  using namespace shapes;
  auto p = arbitrary<Point>().unGen(r0, 10);
  EXPECT_EQ(p.x, arbitrary<int>().unGen(left(r0), 10));
  EXPECT_EQ(p.y, arbitrary<bool>().unGen(left(right(r0)), 10));
  auto ps = all(shrink(Point{2, true}));
  // Two candidates shrink x from 2 to 0 and 1, and one shrinks y from true to false.
  ASSERT_EQ(ps.size(), 3U);
  EXPECT_EQ(ps[0].x, 0);
  EXPECT_EQ(ps[2].y, false);
  // Subterms only of the type itself, below a sum or product.
  EXPECT_TRUE(all(shrink(Shape(Leaf{}))).empty());
  auto two = all(shrink(Shape(Two{1, 0})));
  // Neither field has the type Shape, so there is no subterm to offer; a shrinks from 1 to 0 and b
  // is already 0.
  EXPECT_EQ(two.size(), 1U);
  EXPECT_EQ(std::get<Two>(two[0]).a, 0);
  EXPECT_TRUE(all(subterms(Shape(One{3}))).empty());
  EXPECT_EQ(all(recursivelyShrink(Shape(One{2}))).size(), 2U);
  std::set<std::size_t> kinds;
  for (int i = 0; i < 50; ++i) kinds.insert(arbitrary<Shape>().unGen(mkAssayonGen(i), 5).index());
  // Fifty seeds must be enough to reach each of the three alternatives.
  EXPECT_EQ(kinds.size(), 3U);
  // Three constructors: the first on the left, the other two on the right.
  EXPECT_EQ(perturb(Shape(Leaf{}), r0, 1), integerVariant(0, r0));
  EXPECT_EQ(perturb(Shape(Two{1, 2}), r0, 1),
            integerVariant(2LL, integerVariant(1LL, integerVariant(0, integerVariant(1, r0)))));
  // The steps 1 and 1 select the last alternative, and then its field 4 is applied.
  EXPECT_EQ(perturb(Shape(One{4}), r0, 1), integerVariant(4LL, integerVariant(1, integerVariant(1, r0))));
  EXPECT_EQ(perturb(Colour::Red, r0, 1), integerVariant(0, r0));
  // Enumerators follow the same scheme of left and right steps: Red takes 0, and Blue takes 1
  // twice.
  EXPECT_EQ(perturb(Colour::Blue, r0, 1), integerVariant(1, integerVariant(1, r0)));
  EXPECT_EQ(perturb(Point{3, true}, r0, 1), integerVariant(1, integerVariant(3, r0)));
  EXPECT_TRUE(all(shrink(Colour::Green)).empty());
}

TEST(Vocabulary, PlatformTypes) {
  using F = platform::Fixed<platform::Resolution<100>>;
  for (int i = 0; i < 30; ++i) {
    const F x = arbitrary<F>().unGen(mkAssayonGen(i), 3);
    // The size bounds the magnitude, so size 3 stays within -3..3.
    EXPECT_TRUE(abs(x.toRational()) <= platform::Rational(3));
  }
  EXPECT_EQ(arbitrary<F>().unGen(r0, 0).toRational(), platform::Rational(0));
  const F pi = F::fromRational(platform::Rational(platform::Integer(314), platform::Integer(100)));
  auto ps = all(shrink(pi));
  ASSERT_FALSE(ps.empty());
  // 3.14 is first cut to its whole part; 0.5 in the next check perturbs as the fraction 1/2,
  // numerator before denominator.
  EXPECT_EQ(ps[0].toRational(), platform::Rational(3));
  EXPECT_EQ(perturb(F::fromRational(platform::Rational(platform::Integer(1), platform::Integer(2))), r0, 1),
            integerVariant(2, integerVariant(1, r0)));
  EXPECT_EQ(arbitrary<platform::Sum<int>>().unGen(r0, 9).getSum, arbitrary<int>().unGen(r0, 9));
  EXPECT_EQ(all(shrink(platform::All{true})).size(), 1U);
  EXPECT_TRUE(all(shrink(platform::Any{false})).empty());
  EXPECT_EQ((arbitrary<platform::Tagged<char, int>>().unGen(r0, 9).unTagged), arbitrary<int>().unGen(r0, 9));
  EXPECT_EQ(arbitrary<platform::Solo<int>>().unGen(r0, 9).value, arbitrary<int>().unGen(r0, 9));
  EXPECT_EQ(perturb(platform::Proxy<int>{}, r0, 1), r0);
  EXPECT_EQ(perturb(platform::First<int>{std::nullopt}, r0, 1), integerVariant(0, r0));
  // Even at size 0 there must be a head, so the loop checks that generation completes for each
  // seed.
  for (int i = 0; i < 20; ++i) (void)arbitrary<platform::NonEmpty<int>>().unGen(mkAssayonGen(i), 0).head;
  auto ne = all(shrink(platform::NonEmpty<int>{0, {}}));
  // The head is 0 and the tail is empty, so nothing can shrink, and removing the head is not
  // offered.
  EXPECT_TRUE(ne.empty());
}
