// Test data of the alternative, wrapped-computation, wrapped-arrow and
// endomorphism wrappers: each is its held value's, wrapped.
#include <Test/Assayon/Arbitrary.hpp>

#include <platform/functional/wrappers.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace assayon;
using platform::Alt;
using platform::Endo;
using platform::WrappedArrow;
using platform::WrappedMonad;

namespace {

// Copies the candidates into a vector, so that a whole shrink sequence can be compared in order
// with EXPECT_EQ.
template <class T>
std::vector<T> all(const Shrinks<T>& xs) {
  return std::vector<T>(xs.begin(), xs.end());
}

// Seed and size of each run; size 0 covers the smallest values.
const std::vector<std::pair<long long, long long>> runs = {{1, 0}, {2, 1}, {3, 5}, {77, 30}, {5, 100}};
// Points at which generated functions are compared; the last one does not fit in 32 bits.
const std::vector<long long> args = {0, 1, -1, 7, 1LL << 40};

}  // namespace

TEST(WrapperTestData, ContainerWrappersGenerateAndShrinkTheirHeldValue) {
  using V = std::vector<int>;
  using O = std::optional<long long>;
  for (const auto& [s, n] : runs) {
    // One generator state serves both the plain and the wrapped draw. Equal values therefore show
    // that wrapping leaves the random choices and the size as they were.
    const AssayonGen r = mkAssayonGen(static_cast<std::uint64_t>(s));
    const V v = arbitrary<V>().unGen(r, n);
    const auto a = arbitrary<Alt<platform::StdVectorTag, int>>().unGen(r, n);
    EXPECT_EQ(a.getAlt, v);
    const O o = arbitrary<O>().unGen(r, n);
    const auto m = arbitrary<WrappedMonad<platform::StdOptionalTag, long long>>().unGen(r, n);
    EXPECT_EQ(m.unwrapMonad, o);
    // Candidates in the held shrinker's order, each wrapped.
    std::vector<V> altCandidates;
    // Unwrapping each candidate lets the two sequences be compared element by element, so a
    // missing, extra or reordered candidate fails.
    for (const auto& c : shrink(a)) altCandidates.push_back(c.getAlt);
    EXPECT_EQ(altCandidates, all(shrink(v)));
    std::vector<O> monadCandidates;
    for (const auto& c : shrink(m)) monadCandidates.push_back(c.unwrapMonad);
    EXPECT_EQ(monadCandidates, all(shrink(o)));
    // The alternative wrapper perturbs as its held value.
    EXPECT_EQ(perturb(a, r, n), perturb(v, r, n));
  }
  // A fixed present value pins the order itself, which the comparisons above leave open: the empty
  // optional comes first, then the shrinks of 2, namely 0 and 1.
  const auto present = WrappedMonad<platform::StdOptionalTag, long long>{2};
  std::vector<O> firsts;
  for (const auto& c : shrink(present)) firsts.push_back(c.unwrapMonad);
  EXPECT_EQ(firsts, (std::vector<O>{std::nullopt, 0, 1}));
}

// Function objects have no equality with one another, so the three functions drawn from one seed
// and size are compared by their results at each point of `args`.
TEST(WrapperTestData, FunctionWrappersAreThePlainFunctionGenerator) {
  using F = std::function<long long(long long)>;
  for (const auto& [s, n] : runs) {
    const AssayonGen r = mkAssayonGen(static_cast<std::uint64_t>(s));
    const F plain = arbitrary<F>().unGen(r, n);
    const auto e = arbitrary<Endo<long long>>().unGen(r, n);
    const auto w = arbitrary<WrappedArrow<platform::StdFunctionTag, long long, long long>>().unGen(r, n);
    for (long long x : args) {
      EXPECT_EQ(e.appEndo(x), plain(x));
      EXPECT_EQ(w.unwrapArrow(x), plain(x));
    }
    // Neither function wrapper offers any shrink candidates, whatever the seed and size.
    EXPECT_TRUE(shrink(e).null());
    EXPECT_TRUE(shrink(w).null());
    // An endomorphism perturbs as its function, by its results on a sample.
    EXPECT_EQ(perturb(e, r, n), perturb(plain, r, n));
  }
  // A wrapped arrow of pairs shrinks as the pair.
  const WrappedArrow<platform::StdPairTag, bool, long long> p{{true, 2}};
  // The arrow here is a pair rather than a function, so unlike the wrapped function above it does
  // have candidates.
  std::vector<std::pair<bool, long long>> pairs;
  for (const auto& c : shrink(p)) pairs.push_back(c.unwrapArrow);
  EXPECT_EQ(pairs, all(shrink(std::pair<bool, long long>(true, 2))));
  // Two empty lists would also compare equal; this makes sure the comparison above had candidates
  // to check.
  EXPECT_FALSE(pairs.empty());
}
