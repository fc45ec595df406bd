/*
 * Pins the exact results of generators, shrinkers and seed perturbation for scalars, characters,
 * fractions and clock times, and the lifetime rules of the shared box holder. Most generator
 * checks run two expressions on one fixed seed and size and require equal results, so they fix
 * which branch of the seed a value is drawn from, not just its range. Shrinkers return lazy lists,
 * which the helpers force into vectors so that the order of candidates is compared too. The box
 * test relies on static counters that must be back at zero when it ends.
 */
#include <Test/Assayon/Arbitrary.hpp>
#include <platform/values/version.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

using namespace assayon;
using platform::Integer;

namespace {
// Running a generator twice on this seed at one size gives the same value, which is what lets the
// tests below compare two generators by equality.
const AssayonGen r0 = mkAssayonGen(11);
template <class T>
std::vector<T> all(const Shrinks<T>& xs) {
  // Forces the whole list, so it must be given a finite one; the infinite list further down is
  // read with an explicit count instead.
  return platform::lazylist::toVector(xs);
}
template <class T>
std::vector<T> shr(const T& x) {
  return all(shrink(x));
}
// The text of the ErrorCall that f raises.
template <class F>
std::string errorOf(F f) {
  return suite_test::errorOf<ErrorCall>(f);
}
}  // namespace

// Candidates are x minus its successive halvings, cut toward zero: 10 gives 10-10, 10-5, 10-2 and
// 10-1, that is 0, 5, 8, 9. A negative value offers its negation first and then approaches itself
// from zero.
TEST(IntegerShrinking, Examples) {
  using V = std::vector<long long>;
  EXPECT_EQ(shr(0LL), V{});
  EXPECT_EQ(shr(1LL), (V{0}));
  EXPECT_EQ(shr(-1LL), (V{1, 0}));
  EXPECT_EQ(shr(2LL), (V{0, 1}));
  EXPECT_EQ(shr(-2LL), (V{2, 0, -1}));
  EXPECT_EQ(shr(3LL), (V{0, 2}));
  EXPECT_EQ(shr(10LL), (V{0, 5, 8, 9}));
  EXPECT_EQ(shr(-10LL), (V{10, 0, -5, -8, -9}));
  EXPECT_EQ(shr(-5LL), (V{5, 0, -3, -4}));
  EXPECT_EQ(shr(1000LL), (V{0, 500, 750, 875, 938, 969, 985, 993, 997, 999}));
  EXPECT_EQ(shr(std::int8_t{127}), (std::vector<std::int8_t>{0, 64, 96, 112, 120, 124, 126}));
  EXPECT_EQ(shr(std::int8_t{-127}), (std::vector<std::int8_t>{127, 0, -64, -96, -112, -120, -124, -126}));
  // -128 has no positive counterpart in eight bits, so the negation is left out and the list
  // starts at 0, unlike that of -127 above.
  EXPECT_EQ(shr(std::int8_t{-128}), (std::vector<std::int8_t>{0, -64, -96, -112, -120, -124, -126, -127}));
  EXPECT_EQ(shr(std::uint8_t{255}), (std::vector<std::uint8_t>{0, 128, 192, 224, 240, 248, 252, 254}));
  EXPECT_EQ(shr(std::uint8_t{128}), (std::vector<std::uint8_t>{0, 64, 96, 112, 120, 124, 126, 127}));
  EXPECT_EQ(shr(std::uint8_t{200}), (std::vector<std::uint8_t>{0, 100, 150, 175, 188, 194, 197, 199}));
  EXPECT_EQ(shr(static_cast<signed char>(-56)), (std::vector<signed char>{56, 0, -28, -42, -49, -53, -55}));
  const auto mn = shr(std::numeric_limits<std::int64_t>::min());
  // The magnitude 2^63 can be halved down to 1 in 64 steps, and again there is no negation to
  // offer, so the count is 64 and the first entry is 0.
  ASSERT_EQ(mn.size(), 64U);
  EXPECT_EQ(mn[0], 0);
  EXPECT_EQ(mn[1], -(std::int64_t{1} << 62));
  EXPECT_EQ(mn.back(), -std::numeric_limits<std::int64_t>::max());
  const auto mw = shr(std::numeric_limits<std::uint64_t>::max());
  ASSERT_EQ(mw.size(), 64U);
  EXPECT_EQ(mw[1], std::uint64_t{1} << 63);
  EXPECT_EQ(mw.back(), std::numeric_limits<std::uint64_t>::max() - 1);
  EXPECT_TRUE(shr(std::numeric_limits<int>::min())[0] == 0);
  const auto big = shr(-Integer::pow2(70));
  // The big integer does have a negation: one entry for it and 71 for the halvings 2^70 down to
  // 2^0 make 72.
  ASSERT_EQ(big.size(), 72U);
  EXPECT_EQ(big[0], Integer::pow2(70));
  EXPECT_EQ(big[1], Integer(0));
  EXPECT_EQ(big[2], -Integer::pow2(69));
  EXPECT_EQ(big.back(), -(Integer::pow2(70) - Integer(1)));
  EXPECT_EQ(shr(-Integer::pow2(64))[0], Integer::pow2(64));
  EXPECT_TRUE(all(shrinkNothing(5)).empty());
  // Shrinks through another type: the text becomes 10, the number is shrunk, and each candidate is
  // turned back into text.
  auto mapped = all(shrinkMap<long long>([](long long x) { return std::to_string(x); },
                                         [](const std::string& s) { return std::stoll(s); }, std::string("10")));
  EXPECT_EQ(mapped, (std::vector<std::string>{"0", "5", "8", "9"}));
}

TEST(SizedGenerators, Ranges) {
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    const AssayonGen r = mkAssayonGen(i);
    // Size 0 collapses the range to the single value 0, whatever the seed.
    EXPECT_EQ(arbitrary<long long>().unGen(r, 0), 0);
    EXPECT_EQ(arbitrary<unsigned long long>().unGen(r, 0), 0U);
    EXPECT_EQ(arbitrary<Integer>().unGen(r, 0), Integer(0));
    EXPECT_EQ(arbitrary<double>().unGen(r, 0), 0.0);
    const long long v = arbitrary<long long>().unGen(r, 1);
    EXPECT_TRUE(v >= -1 && v <= 1);
    const double d = arbitrary<double>().unGen(r, 1);
    EXPECT_TRUE(d >= -1.0 && d <= 1.0);
    EXPECT_EQ(arbitraryVersion().unGen(r, 0).branch, (std::vector<long long>{0}));
    // The number of branch components grows more slowly than the size: one at size 1, at most four
    // at size 8.
    EXPECT_EQ(arbitraryVersion().unGen(r, 1).branch.size(), 1U);
    EXPECT_LE(arbitraryVersion().unGen(r, 8).branch.size(), 4U);
    // The least Int as a size negates without overflow; suchThat then
    // refuses to retry below size -1.
    EXPECT_EQ(errorOf([&] { arbitrary<long long>().unGen(r, std::numeric_limits<long long>::min()); }),
              "Test.Assayon.resize: negative size");
    // A size of -1 still yields a value in -1..1, whereas the least size above ends in an error.
    const long long m = arbitrary<long long>().unGen(r, -1);
    EXPECT_TRUE(m >= -1 && m <= 1);
  }
  // The first draw of arbitrarySizedIntegral comes from left(left(left(r))).
  EXPECT_EQ(arbitrary<long long>().unGen(r0, 50), chooseInt({-50, 50}).unGen(left(left(r0)), 50));
}

// Ranges are observed rather than asked for. The narrow ones are small enough for 3000 seeds to
// hit both ends, so they are compared exactly; the wide ones are only checked against limits.
TEST(BoundedGenerators, RangeTable) {
  auto range = [](auto g, long long size) {
    using T = GenValue<decltype(g)>;
    // Starting from the opposite extremes makes the first sample replace both bounds.
    T lo = std::numeric_limits<T>::max(), hi = std::numeric_limits<T>::min();
    for (int i = 0; i < 3000; ++i) {
      T v = g.unGen(mkAssayonGen(i), size);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return std::make_pair(static_cast<long long>(lo), static_cast<long long>(hi));
  };
  using P = std::pair<long long, long long>;
  // The bounds in this table fit 2^(max(bits, 40) * size / 80), with the exponent rounded down and
  // the result clipped to the type. For eight bits, size 13 gives 40*13/80 = 6, hence 64, and size
  // 14 gives 7, hence 128.
  EXPECT_EQ(range(arbitrarySizedBoundedIntegral<std::int8_t>(), 0), (P{-1, 1}));
  EXPECT_EQ(range(arbitrarySizedBoundedIntegral<std::uint8_t>(), 1), (P{0, 1}));
  EXPECT_EQ(range(arbitrarySizedBoundedIntegral<std::int8_t>(), 13), (P{-64, 64}));
  // The upper bound 128 is clipped to 127 here; the unsigned type on the next line can hold it and
  // keeps 128.
  EXPECT_EQ(range(arbitrarySizedBoundedIntegral<std::int8_t>(), 14), (P{-128, 127}));
  EXPECT_EQ(range(arbitrarySizedBoundedIntegral<std::uint8_t>(), 15), (P{0, 128}));
  EXPECT_EQ(range(arbitrarySizedBoundedIntegral<std::int64_t>(), 3), (P{-4, 4}));
  EXPECT_EQ(range(arbitrarySizedBoundedIntegral<std::int32_t>(), 10), (P{-32, 32}));
  auto r30 = range(arbitrarySizedBoundedIntegral<std::int16_t>(), 30);
  EXPECT_TRUE(r30.first < -30000 && r30.second > 30000);
  auto r78 = range(arbitrarySizedBoundedIntegral<std::int64_t>(), 78);
  // 64*78/80 rounds down to 62, so size 78 still stays within 2^62 on both sides.
  EXPECT_TRUE(r78.first >= -(1LL << 62) && r78.second <= (1LL << 62));
  // The value is not inspected; the point is that the largest size returns without raising an
  // error.
  const std::int32_t x = arbitrarySizedBoundedIntegral<std::int32_t>().unGen(r0, std::numeric_limits<long long>::max());
  (void)x;
  EXPECT_EQ(errorOf([] { arbitrarySizedBoundedIntegral<int>().unGen(r0, -1); }), "arithmetic overflow");
  // The value for size 10 (range -32..32) is chooseInteger on the same seed.
  EXPECT_EQ(arbitrarySizedBoundedIntegral<int>().unGen(r0, 10), chooseInt({-32, 32}).unGen(r0, 10));
  // The same size gives a wider range for 64 bits than for 32: the exponent is 64*10/80 = 8
  // instead of 5, hence 256 and not 32.
  EXPECT_EQ(arbitrarySizedBoundedIntegral<std::uint64_t>().unGen(r0, 10), static_cast<std::uint64_t>(chooseInt({0, 256}).unGen(r0, 10)));
  EXPECT_EQ(arbitrarySizedBoundedIntegral<std::uint64_t>().unGen(r0, 100), chooseWord64({0, ~0ULL}).unGen(r0, 100));
  // These three generators ignore the size, so each n must give the same value as the fixed size
  // on the right.
  for (long long n : {0LL, 5LL, 100LL}) {
    EXPECT_EQ(arbitraryBoundedIntegral<std::int16_t>().unGen(r0, n), arbitraryBoundedIntegral<std::int16_t>().unGen(r0, 7));
    EXPECT_EQ(arbitraryBoundedEnum<bool>().unGen(r0, n), arbitraryBoundedEnum<bool>().unGen(r0, 0));
    EXPECT_EQ(arbitraryBoundedRandom<std::uint8_t>().unGen(r0, n), arbitraryBoundedRandom<std::uint8_t>().unGen(r0, 0));
  }
}

// A character shrinks towards simpler ones in the order lower case, upper case, digits, space,
// newline.
TEST(Characters, ShrinkerAndGenerators) {
  using S = std::u32string;
  auto cs = [](char32_t c) {
    auto v = all(shrinkChar(c));
    return S(v.begin(), v.end());
  };
  EXPECT_EQ(cs(U'a'), U"");
  EXPECT_EQ(cs(U'z'), U"abc");
  // An upper-case letter also offers its own lower-case form, so z appears among the candidates of
  // Z; for A that form is already in abc and is not repeated.
  EXPECT_EQ(cs(U'Z'), U"abczABC");
  EXPECT_EQ(cs(U'A'), U"abc");
  EXPECT_EQ(cs(U'D'), U"abcdABC");
  EXPECT_EQ(cs(U'5'), U"abcABC123");
  EXPECT_EQ(cs(U'1'), U"abcABC");
  EXPECT_EQ(cs(U'\t'), U"abcABC123 ");
  // Newline offers the space but not itself, while the less simple characters below offer both.
  EXPECT_EQ(cs(U'\n'), U"abcABC123 ");
  EXPECT_EQ(cs(U'!'), U"abcABC123 \n");
  EXPECT_EQ(cs(U'\0'), U"abcABC123 \n");
  int ascii = 0;
  for (int i = 0; i < 2000; ++i) {
    const AssayonGen r = mkAssayonGen(i);
    const char32_t u = arbitraryUnicodeChar().unGen(r, 5);
    EXPECT_FALSE(u >= 0xD800 && u <= 0xDFFF);
    EXPECT_TRUE(isAssignedScalar(u));
    EXPECT_LE(arbitraryASCIIChar().unGen(r, 5), 127U);
    EXPECT_TRUE(platform::unicode::isPrint(arbitraryPrintableChar().unGen(r, 5)));
    if (arbitrary<char32_t>().unGen(r, 5) < 128) ++ascii;
  }
  // Over these 2000 seeds more than 70% of the default characters must be ASCII, although the
  // generator also reaches beyond it.
  EXPECT_GT(ascii, 1400);
  EXPECT_TRUE(vector<int>(0).unGen(r0, 5).empty());
  // A negative length counts as zero and is not an error.
  EXPECT_TRUE(vector<int>(-1).unGen(r0, 5).empty());
  auto ol = orderedList<int>().unGen(r0, 20);
  EXPECT_TRUE(std::is_sorted(ol.begin(), ol.end()));
  // The list has no end, so only four elements are forced. They equal those of a vector of four,
  // which means both hand out seeds to their elements in the same way.
  EXPECT_EQ(platform::lazylist::toVector(infiniteList<int>().unGen(r0, 5), 4), vector<int>(4).unGen(r0, 5));
}

TEST(FractionalShrinkers, Decimal) {
  auto d = all(shrinkDecimal(3.14159));
  ASSERT_GE(d.size(), 10U);
  // Each precision contributes the rounded value and then its integer shrinks. At 1 the value
  // rounds to 3, followed by 0 and 2; at 10 it rounds to 31, giving 3.1 and then 0, 16, 24, 28, 30
  // divided by ten.
  EXPECT_EQ(std::vector<double>(d.begin(), d.begin() + 9), (std::vector<double>{3.0, 0.0, 2.0, 3.1, 0.0, 1.6, 2.4, 2.8, 3.0}));
  EXPECT_EQ(d[9], 3.14);
  for (double y : d) EXPECT_LT(std::abs(y), 3.14159);
  auto h = all(shrinkDecimal(2.5));
  // Ties round to the even neighbour: 2.5 becomes 2, not 3.
  EXPECT_EQ(h[0], 2.0);
  EXPECT_TRUE(all(shrinkDecimal(0.0)).empty());
  EXPECT_EQ(all(shrinkDecimal(0.5))[0], 0.0);
  auto f = all(shrinkDecimal(1.5));  // precisions 100 and above add nothing
  // At precision 1 the value rounds to 2, which is dropped because it is not smaller than 1.5,
  // leaving its shrinks 0 and 1. At 10 it is 15, dropped as equal, leaving 0, 8, 12, 14 over ten.
  EXPECT_EQ(f, (std::vector<double>{0.0, 1.0, 0.0, 0.8, 1.2, 1.4}));
  EXPECT_EQ(all(shrinkDecimal(-std::numeric_limits<double>::infinity())), (std::vector<double>{0.0}));
  auto nan = all(shrinkDecimal(std::nan("")));
  // NaN compares unequal to itself, so the expected list must consist of plain zeros for this
  // comparison to work.
  EXPECT_EQ(nan, std::vector<double>(11, 0.0));
  auto inf = all(shrinkDecimal(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(inf[0], 0.0);
  for (double y : inf) EXPECT_TRUE(std::isfinite(y));
  EXPECT_EQ(all(shrinkDecimal(0.15f))[0], 0.0f);
}

TEST(FractionalShrinkers, RealFrac) {
  using platform::Rational;
  auto q = [](long long n, long long d) { return Rational(Integer(n), Integer(d)); };
  // 7/2 first shrinks its whole part 3 to 0 and 2 and adds 3 itself, then shrinks the numerator 7
  // to 0, 4, 6 over 2, and ends with 3 again. Repeated candidates are kept.
  EXPECT_EQ(all(shrinkRealFrac(q(7, 2))), (std::vector<Rational>{q(0, 1), q(2, 1), q(3, 1), q(0, 1), q(2, 1), q(3, 1), q(3, 1)}));
  // A negative fraction offers its negation and then the negated candidates of 5/2.
  EXPECT_EQ(all(shrinkRealFrac(q(-5, 2))), (std::vector<Rational>{q(5, 2), q(0, 1), q(-1, 1), q(-2, 1), q(0, 1), q(-3, 2),
                                                                  q(-2, 1), q(-2, 1)}));
  EXPECT_EQ(all(shrinkRealFrac(q(3, 2))), (std::vector<Rational>{q(0, 1), q(1, 1), q(0, 1), q(1, 1), q(1, 1)}));
  EXPECT_EQ(all(shrinkRealFrac(q(-1, 2))), (std::vector<Rational>{q(1, 2), q(0, 1), q(0, 1), q(0, 1)}));
  EXPECT_TRUE(all(shrinkRealFrac(q(0, 1))).empty());
}

TEST(CoGenerators, Chains) {
  auto seedOf = [](const auto& x) { return perturb(x, r0, 5); };
  EXPECT_EQ(seedOf(std::u32string()), seedOf(std::vector<long long>{}));
  EXPECT_EQ(seedOf(std::u32string()), integerVariant(0, r0));
  EXPECT_EQ(seedOf(U'A'), seedOf(65LL));
  // A fraction perturbs by numerator and then denominator, so 0.5 applies 1 and afterwards 2. The
  // innermost call is the one applied first.
  EXPECT_EQ(seedOf(0.5), integerVariant(2, integerVariant(1, r0)));
  EXPECT_EQ(seedOf(3.0), integerVariant(1, integerVariant(3, r0)));
  EXPECT_EQ(seedOf(1LL), seedOf(Integer(1)));
  EXPECT_EQ(seedOf(false), integerVariant(0, r0));
  // A sequence applies 1 before each element and 0 at its end, so sequences of different lengths
  // follow different paths.
  EXPECT_EQ(seedOf(std::vector<int>{4, 5}),
            integerVariant(0, integerVariant(5, integerVariant(1, integerVariant(4, integerVariant(1, r0))))));
  // Sets and maps perturb in key order, so the order of insertion has no effect.
  EXPECT_EQ(seedOf(std::set<int>{2, 1}), seedOf(std::vector<int>{1, 2}));
  EXPECT_EQ(seedOf(std::make_tuple(1, 2, 3)), seedOf(std::make_pair(1, std::make_pair(2, 3))));
  EXPECT_EQ(seedOf(std::complex<double>(1, 2)), seedOf(std::make_pair(1.0, 2.0)));
  EXPECT_EQ(seedOf(std::optional<int>()), integerVariant(0, r0));
  EXPECT_EQ(seedOf(std::strong_ordering::greater), seedOf(false));
  EXPECT_EQ(seedOf(std::strong_ordering::equal), seedOf(true));
  // A type with a single value has nothing to tell apart and leaves the seed unchanged.
  EXPECT_EQ(seedOf(std::monostate{}), r0);
  EXPECT_EQ(seedOf(std::map<int, bool>{{2, true}, {1, false}}),
            seedOf(std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
  EXPECT_EQ(coarbitrary(7, chooseAny<std::uint64_t>()).unGen(r0, 1), variant(7, chooseAny<std::uint64_t>()).unGen(r0, 1));
  EXPECT_EQ(coarbitraryEnum(false, chooseAny<std::uint64_t>()).unGen(r0, 1), variant(0, chooseAny<std::uint64_t>()).unGen(r0, 1));
  auto twice = coCompose([](auto g) { return variant(1, g); }, [](auto g) { return variant(2, g); });
  // The generator returns its size, so the result is 3 whatever the two variants do to the seed;
  // it shows that they pass the size through.
  EXPECT_EQ(twice(getSize()).unGen(r0, 3), 3);
  platform::Version v;
  v.branch = {1, 2};
  v.tags = {"x"};
  // The branch perturbs the seed first and the tags act on the result; swapping them would give
  // other seeds.
  EXPECT_EQ(seedOf(v), perturbElements(std::vector<std::u32string>{U"x"}, seedOf(std::vector<long long>{1, 2}), 5));
}

// Clock times are generated, shrunk and perturbed as their tick counts; the
// null pointer's type is a unit.
TEST(ClockTimesAndUnits, FollowTheirCounts) {
  using namespace std::chrono;
  using Ticks = sys_seconds::rep;
  for (long long k = 1; k <= 20; ++k) {
    const AssayonGen r = mkAssayonGen(k);
    EXPECT_EQ(arbitrary<sys_seconds>().unGen(r, 30).time_since_epoch().count(), arbitrary<Ticks>().unGen(r, 30));
    // The 16-bit count must come from the generator of its own representation type, not from a
    // wider one cut down.
    EXPECT_EQ(arbitrary<sys_time<duration<std::int16_t>>>().unGen(r, 9).time_since_epoch().count(),
              arbitrary<std::int16_t>().unGen(r, 9));
  }
  std::vector<Ticks> counts;
  for (const sys_seconds& t : shr(sys_seconds(seconds(-10)))) counts.push_back(t.time_since_epoch().count());
  EXPECT_EQ(counts, shr(Ticks{-10}));
  EXPECT_TRUE(shr(sys_seconds()).empty());
  EXPECT_EQ(perturb(sys_seconds(seconds(42)), r0, 5), perturb(Ticks{42}, r0, 5));
  EXPECT_EQ(arbitrary<std::nullptr_t>().unGen(r0, 5), nullptr);
  EXPECT_EQ(perturb(nullptr, r0, 5), r0);
}

namespace {
// A value that counts the live ones and whose copy throws when asked to.
struct Counted {
  // Every constructor adds one and the destructor takes one away, so this is the number of objects
  // alive. Assignment creates no object and leaves it alone.
  static inline int live = 0;
  static inline bool copyThrows = false;
  int v = 0;
  Counted() { ++live; }
  explicit Counted(int x) : v(x) { ++live; }
  Counted(const Counted& o) : v(o.v) {
    // Throws before counting, because the destructor does not run for an object whose constructor
    // failed; counting first would leave the total too high.
    if (copyThrows) throw std::runtime_error("copy");
    ++live;
  }
  Counted(Counted&& o) noexcept : v(o.v) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
};
// The alignment of 64 can exceed what plain allocation guarantees, so a holder that ignored it
// could place the value wrongly.
struct alignas(64) Wide {
  char bytes[100] = {};
};
}  // namespace

// The box holder compiled once: the value made in its place (copied, moved
// or value-initialised) at its alignment, destroyed once by the last owner;
// a constructor that throws leaves no box and destroys nothing.
TEST(Boxes, OneHolderForEveryType) {
  {
    const Counted c(7);
    std::shared_ptr<void> b = internal::boxCopy(c);
    // One for c and one for the copy in the box.
    EXPECT_EQ(Counted::live, 2);
    EXPECT_EQ(static_cast<const Counted*>(b.get())->v, 7);
    internal::Boxed shared = b;
    // The other owner still holds the box, so dropping this one must not destroy the value; the
    // count falls only at the second reset.
    b.reset();
    EXPECT_EQ(Counted::live, 2);
    shared.reset();
    EXPECT_EQ(Counted::live, 1);
    Counted moved(9);
    internal::Boxed m = internal::boxMove(std::move(moved));
    EXPECT_EQ(static_cast<const Counted*>(m.get())->v, 9);
    // This temporary box is gone at the end of the statement and does not count below.
    EXPECT_EQ(internal::boxValue<Counted>().use_count(), 1);
    Counted::copyThrows = true;
    EXPECT_THROW((void)internal::boxCopy(c), std::runtime_error);
    Counted::copyThrows = false;
    // The survivors are c, moved and the value in m; the failed copy has added nothing and removed
    // nothing.
    EXPECT_EQ(Counted::live, 3);
  }
  EXPECT_EQ(Counted::live, 0);
  // Repeats the allocations so that a correct alignment is less likely to be luck.
  for (int i = 0; i < 4; ++i) {
    std::shared_ptr<void> w = internal::boxValue<Wide>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w.get()) % alignof(Wide), 0u);
    EXPECT_EQ(static_cast<const Wide*>(w.get())->bytes[99], 0);
    std::shared_ptr<void> s = internal::boxCopy(std::string(40, 'x'));
    EXPECT_EQ(*static_cast<const std::string*>(s.get()), std::string(40, 'x'));
    EXPECT_EQ(*static_cast<const char*>(internal::boxCopy('q').get()), 'q');
  }
}
