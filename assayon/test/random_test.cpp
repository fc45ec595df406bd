/*
 * Pins the splittable generator to exact words and seeds, so that a change which would break
 * replaying shows up here. A seed is a state and a gamma: a draw returns its value with the
 * successor seed, which has to be passed on, while left and right derive new seeds from one. The
 * first tests fix these steps, the paths of integerVariant and the bounded draws built on them.
 * The next ones cover the seed's text form and hand-built seeds with an even gamma, which share
 * the table evenSeeds. The last one draws from the process-wide source in several threads.
 */
#include <Test/Assayon/Arbitrary.hpp>
#include <Test/Assayon/Gen.hpp>
#include <Test/Assayon/Random.hpp>
#include <Test/Assayon/Test.hpp>
#include <platform/forms/read.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace assayon;

TEST(Random, SplitMixConstants) {
  const AssayonGen g0 = mkAssayonGen(0);
  EXPECT_EQ(g0, (AssayonGen{0, 0xe220a8397b1dcdafULL}));
  auto [w, s] = genWord64(g0);
  EXPECT_EQ(w, 0x9474f0eb06d79fd8ULL);
  // A draw adds the gamma to the state and keeps the gamma; from state 0 the new state equals the
  // gamma.
  EXPECT_EQ(s, (AssayonGen{0xe220a8397b1dcdafULL, 0xe220a8397b1dcdafULL}));
  // left moves the state on by two gammas, modulo 2^64, and keeps the gamma.
  EXPECT_EQ(left(g0), (AssayonGen{0xc4415072f63b9b5eULL, 0xe220a8397b1dcdafULL}));
  // The state of right is the very word that genWord64 draws from the same seed, and its gamma is
  // new.
  EXPECT_EQ(right(g0), (AssayonGen{0x9474f0eb06d79fd8ULL, 0xd49ffe2f0ef90131ULL}));
  const AssayonGen g1 = mkAssayonGen(1);
  EXPECT_EQ(g1, (AssayonGen{0xb456bcfc34c2cb2cULL, 0x910a2dec89025cc1ULL}));
  EXPECT_EQ(genWord64(g1).first, 0xe0e39dee72a8b9f5ULL);
  for (std::int64_t n : {0, 1, -7, 12345}) {
    // An odd gamma has no factor in common with 2^64, so repeated addition visits all the states
    // before one returns.
    EXPECT_EQ(mkAssayonGen(n).gamma & 1U, 1U);
    EXPECT_EQ(right(mkAssayonGen(n)).gamma & 1U, 1U);
  }
}

TEST(Random, IntegerVariantPaths) {
  const AssayonGen r = mkAssayonGen(42);
  // Positive numbers start to the left; others start to the right and use 1 - n. Then come as many
  // lefts as the index of the top bit, and then the bits from the top, right for 1. So 2, binary
  // 10, goes left, left, right, left.
  EXPECT_EQ(integerVariant(1, r), right(left(r)));
  EXPECT_EQ(integerVariant(0, r), right(right(r)));
  EXPECT_EQ(integerVariant(2, r), left(right(left(left(r)))));
  EXPECT_EQ(integerVariant(-1, r), left(right(left(right(r)))));
  // Machine and big integers of every width agree.
  for (long long n : {0LL, 1LL, -1LL, 77LL, -300LL, std::numeric_limits<long long>::min(),
                      std::numeric_limits<long long>::max()}) {
    // The smallest long long matters here: 1 - n no longer fits in 64 signed bits.
    EXPECT_EQ(integerVariant(n, r), integerVariant(platform::Integer(n), r)) << n;
  }
  EXPECT_EQ(integerVariant(std::int16_t{5}, r), integerVariant(std::int64_t{5}, r));
  // All ones in an unsigned type is a large positive number and must not take the path of -1.
  EXPECT_EQ(integerVariant(~0ULL, r), integerVariant(platform::Integer(~0ULL), r));
  // Beyond 64 bits the walk continues bit by bit.
  const platform::Integer big = platform::Integer::pow2(70) + platform::Integer(3);
  // The number is positive, so the walk starts left. Its top bit is 70: 70 lefts, then 71 bits.
  AssayonGen g = left(r);
  for (int i = 0; i < 70; ++i) g = left(g);
  for (int i = 70; i >= 0; --i) g = big.testBit(static_cast<std::uint64_t>(i)) ? right(g) : left(g);
  EXPECT_EQ(integerVariant(big, r), g);
}

TEST(Random, BoundedDrawsAndBytes) {
  const AssayonGen g0 = mkAssayonGen(0);
  auto [v, s] = genWord64R(0, g0);
  // The bound is included, so 0 leaves a single value, yet the draw still uses up one word.
  EXPECT_EQ(v, 0U);
  EXPECT_EQ(s, (AssayonGen{0xe220a8397b1dcdafULL, 0xe220a8397b1dcdafULL}));
  // The full range needs no reduction and returns the raw word.
  EXPECT_EQ(genWord64R(~0ULL, g0).first, genWord64(g0).first);
  for (int i = 0; i < 200; ++i) EXPECT_LE(genWord64R(10, mkAssayonGen(i)).first, 10U);
  auto [b0, s0] = genShortByteString(0, g0);
  EXPECT_TRUE(b0.empty());
  // Zero bytes consume nothing, and the seed comes back unchanged.
  EXPECT_EQ(s0, g0);
  auto [b9, s9] = genShortByteString(9, g0);
  ASSERT_EQ(b9.size(), 9U);
  // Bytes are taken from the low end of the word 0x9474f0eb06d79fd8.
  EXPECT_EQ(b9[0], 0xd8);
  EXPECT_EQ(b9[7], 0x94);
  // Nine bytes need a second word, of which one byte is used.
  EXPECT_EQ(s9, genWord64(genWord64(g0).second).second);
}

// Known bounded draws, some after rejected words (the successor tells how
// many steps each took): a change to the step or to the loops shows here.
TEST(Random, KnownBoundedDraws) {
  struct Known {
    std::int64_t n;
    std::uint64_t w64, seed64;
    std::uint32_t w32;
    std::uint64_t seed32;
  };
  // Where the two successor states of a row differ, as for 2, 3 and 4, the 64-bit and 32-bit draws
  // took different numbers of steps.
  const Known known[] = {
      {0, 8, 16294208416658607535ULL, 984, 16294208416658607535ULL},
      {1, 5, 4999253871718377453ULL, 501, 4999253871718377453ULL},
      {2, 10, 7597455871176946053ULL, 63, 15138674219130149558ULL},
      {3, 9, 2908365115809753275ULL, 809, 2908365115809753275ULL},
      {4, 7, 10586747494350895318ULL, 29, 13115581469951238976ULL},
  };
  for (const Known& k : known) {
    const AssayonGen g = mkAssayonGen(k.n);
    EXPECT_EQ(genWord64R(10, g), std::make_pair(k.w64, AssayonGen{k.seed64, g.gamma})) << k.n;
    EXPECT_EQ(genWord32R(1000, g), std::make_pair(k.w32, AssayonGen{k.seed32, g.gamma})) << k.n;
  }
  // A draw of more than one word.
  const platform::Integer hi = platform::Integer::pow2(64) * platform::Integer(5);
  // The second and third values exceed 2^64, out of reach of a single word. They are kept as text
  // because they fit no built-in integer literal.
  const std::pair<std::int64_t, const char*> wide[] = {
      {0, "10697439907134545880"}, {1, "71545201752789268981"}, {2, "53231811191606728767"}};
  for (const auto& [n, text] : wide)
    EXPECT_EQ(platform::show(chooseInteger({platform::Integer(0), hi}).unGen(mkAssayonGen(n), 0)), text) << n;
}

TEST(Random, TextForm) {
  const AssayonGen g = mkAssayonGen(9);
  const std::string text = platform::show(g);
  auto rs = platform::readsPrec<AssayonGen>(0, text);
  ASSERT_EQ(rs.size(), 1U);
  EXPECT_EQ(rs[0].first, g);
  EXPECT_TRUE(rs[0].second.empty());
  // At precedence 11 the form is an argument and needs its parentheses.
  EXPECT_TRUE(platform::readsPrec<AssayonGen>(11, text).empty());
  std::string paren;
  platform::showsPrec(11, g, paren);
  EXPECT_EQ(paren, "(" + text + ")");
  EXPECT_EQ(platform::readsPrec<AssayonGen>(11, paren).size(), 1U);
  // Malformed text gives an empty list of readings, not an exception.
  EXPECT_TRUE(platform::readsPrec<AssayonGen>(0, "SMGen x").empty());
}

// Every seed the library makes has an odd gamma; a seed built by hand may
// not. Each of these is one whose words under its gamma, taken as it is,
// are all odd, so that a draw of 0..0 would reject every one of them.
constexpr std::pair<std::uint64_t, std::uint64_t> evenSeeds[] = {
    {5, 0}, {2, 0}, {2, 1ULL << 63}, {6, 1ULL << 62}, {129, 1ULL << 61}, {5, 2}};

TEST(Random, EvenGammaRefusedWhenRead) {
  // All of these are even, and the largest still leaves room for the gamma + 1 below without
  // wrapping.
  for (std::uint64_t gamma : {0ULL, 2ULL, 1ULL << 62, 1ULL << 63, ~0ULL - 1}) {
    const std::string text = platform::show(AssayonGen{5, gamma});
    EXPECT_EQ(text, "SMGen 5 " + std::to_string(gamma));
    EXPECT_EQ(platform::read<AssayonGen>(text), std::nullopt) << text;
    EXPECT_TRUE(platform::readsPrec<AssayonGen>(11, "(" + text + ")").empty()) << text;
    // One refused element makes the whole list unreadable.
    EXPECT_EQ(platform::read<std::vector<AssayonGen>>("[SMGen 1 1," + text + "]"), std::nullopt) << text;
    // The odd gamma next to it reads back.
    EXPECT_EQ(platform::read<AssayonGen>("SMGen 5 " + std::to_string(gamma + 1)), (AssayonGen{5, gamma + 1})) << text;
  }
}

TEST(Random, EvenGammaStepsThroughDistinctWords) {
  for (const auto& [seed, gamma] : evenSeeds) {
    std::set<std::uint64_t> words;
    AssayonGen g{seed, gamma};
    // Adding these gammas as they are would repeat states early: 0 at once, 2^63 after two steps,
    // 2^61 after eight. Sixteen distinct words are more than those cycles could give.
    for (int i = 0; i < 16; ++i) {
      auto [w, next] = genWord64(g);
      words.insert(w);
      // The stored gamma is handed on as it was, even though it is even.
      EXPECT_EQ(next.gamma, gamma);
      g = next;
    }
    EXPECT_EQ(words.size(), 16U) << platform::show(AssayonGen{seed, gamma});
  }
}

// Accepts any number; its argument is there to make the runner draw one for each test.
bool prop_anyNumber(long long) { return true; }

// A draw that rejects for ever would show here as a test that hangs, not as a failed expectation.
TEST(Random, EvenGammaDrawsEnd) {
  const platform::Integer p64 = platform::Integer::pow2(64);
  for (const auto& [seed, gamma] : evenSeeds) {
    const AssayonGen g{seed, gamma};
    SCOPED_TRACE(platform::show(g));
    EXPECT_EQ(genWord64R(0, g).first, 0U);
    EXPECT_EQ(genWord32R(0, g).first, 0U);
    EXPECT_EQ(choose<long long>({0, 0}).unGen(g, 0), 0);
    EXPECT_EQ(arbitrary<long long>().unGen(g, 0), 0);
    // The range 0..2^64 has one value more than a word can hold, so this goes through the draw of
    // several words.
    EXPECT_LE(chooseInteger({platform::Integer(0), p64}).unGen(g, 0), p64);
    // A replay of the seed from size 0 runs its tests to the end.
    Args quiet = stdArgs();
    quiet.chatty = false;
    quiet.replay = {{g, 0}};
    EXPECT_TRUE(isSuccess(assayonWithResult(quiet, prop_anyNumber)));
  }
}

TEST(Random, ProcessGeneratorGivesDistinctSeedsAcrossThreads) {
  std::vector<std::vector<AssayonGen>> got(4);
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&, t] {
      // Each thread fills its own vector, so the only thing shared is the source of seeds.
      for (int i = 0; i < 500; ++i) got[static_cast<std::size_t>(t)].push_back(newAssayonGen());
    });
  for (auto& t : ts) t.join();
  std::set<std::pair<std::uint64_t, std::uint64_t>> all;
  for (auto& v : got)
    for (auto& g : v) all.insert({g.seed, g.gamma});
  // 4 threads times 500 seeds; a seed handed out twice would make the set smaller.
  EXPECT_EQ(all.size(), 2000U);
}
