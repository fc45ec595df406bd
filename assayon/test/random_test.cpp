#include <Test/Assayon/Gen.hpp>
#include <Test/Assayon/Random.hpp>
#include <platform/forms/read.hpp>

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace assayon;

TEST(Random, SplitMixConstants) {
  const AssayonGen g0 = mkAssayonGen(0);
  EXPECT_EQ(g0, (AssayonGen{0, 0xe220a8397b1dcdafULL}));
  auto [w, s] = genWord64(g0);
  EXPECT_EQ(w, 0x9474f0eb06d79fd8ULL);
  EXPECT_EQ(s, (AssayonGen{0xe220a8397b1dcdafULL, 0xe220a8397b1dcdafULL}));
  EXPECT_EQ(left(g0), (AssayonGen{0xc4415072f63b9b5eULL, 0xe220a8397b1dcdafULL}));
  EXPECT_EQ(right(g0), (AssayonGen{0x9474f0eb06d79fd8ULL, 0xd49ffe2f0ef90131ULL}));
  const AssayonGen g1 = mkAssayonGen(1);
  EXPECT_EQ(g1, (AssayonGen{0xb456bcfc34c2cb2cULL, 0x910a2dec89025cc1ULL}));
  EXPECT_EQ(genWord64(g1).first, 0xe0e39dee72a8b9f5ULL);
  for (std::int64_t n : {0, 1, -7, 12345}) {
    EXPECT_EQ(mkAssayonGen(n).gamma & 1U, 1U);
    EXPECT_EQ(right(mkAssayonGen(n)).gamma & 1U, 1U);
  }
}

TEST(Random, IntegerVariantPaths) {
  const AssayonGen r = mkAssayonGen(42);
  EXPECT_EQ(integerVariant(1, r), right(left(r)));
  EXPECT_EQ(integerVariant(0, r), right(right(r)));
  EXPECT_EQ(integerVariant(2, r), left(right(left(left(r)))));
  EXPECT_EQ(integerVariant(-1, r), left(right(left(right(r)))));
  // Machine and big integers of every width agree.
  for (long long n : {0LL, 1LL, -1LL, 77LL, -300LL, std::numeric_limits<long long>::min(),
                      std::numeric_limits<long long>::max()}) {
    EXPECT_EQ(integerVariant(n, r), integerVariant(platform::Integer(n), r)) << n;
  }
  EXPECT_EQ(integerVariant(std::int16_t{5}, r), integerVariant(std::int64_t{5}, r));
  EXPECT_EQ(integerVariant(~0ULL, r), integerVariant(platform::Integer(~0ULL), r));
  // Beyond 64 bits the walk continues bit by bit.
  const platform::Integer big = platform::Integer::pow2(70) + platform::Integer(3);
  AssayonGen g = left(r);
  for (int i = 0; i < 70; ++i) g = left(g);
  for (int i = 70; i >= 0; --i) g = big.testBit(static_cast<std::uint64_t>(i)) ? right(g) : left(g);
  EXPECT_EQ(integerVariant(big, r), g);
}

TEST(Random, BoundedDrawsAndBytes) {
  const AssayonGen g0 = mkAssayonGen(0);
  auto [v, s] = genWord64R(0, g0);
  EXPECT_EQ(v, 0U);
  EXPECT_EQ(s, (AssayonGen{0xe220a8397b1dcdafULL, 0xe220a8397b1dcdafULL}));
  EXPECT_EQ(genWord64R(~0ULL, g0).first, genWord64(g0).first);
  for (int i = 0; i < 200; ++i) EXPECT_LE(genWord64R(10, mkAssayonGen(i)).first, 10U);
  auto [b0, s0] = genShortByteString(0, g0);
  EXPECT_TRUE(b0.empty());
  EXPECT_EQ(s0, g0);
  auto [b9, s9] = genShortByteString(9, g0);
  ASSERT_EQ(b9.size(), 9U);
  EXPECT_EQ(b9[0], 0xd8);
  EXPECT_EQ(b9[7], 0x94);
  EXPECT_EQ(s9, genWord64(genWord64(g0).second).second);
}

TEST(Random, TextForm) {
  const AssayonGen g = mkAssayonGen(9);
  const std::string text = platform::show(g);
  auto rs = platform::readsPrec<AssayonGen>(0, text);
  ASSERT_EQ(rs.size(), 1U);
  EXPECT_EQ(rs[0].first, g);
  EXPECT_TRUE(rs[0].second.empty());
  EXPECT_TRUE(platform::readsPrec<AssayonGen>(11, text).empty());
  std::string paren;
  platform::showsPrec(11, g, paren);
  EXPECT_EQ(paren, "(" + text + ")");
  EXPECT_EQ(platform::readsPrec<AssayonGen>(11, paren).size(), 1U);
  EXPECT_TRUE(platform::readsPrec<AssayonGen>(0, "SMGen x").empty());
}

TEST(Random, ProcessGeneratorGivesDistinctSeedsAcrossThreads) {
  std::vector<std::vector<AssayonGen>> got(4);
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) got[static_cast<std::size_t>(t)].push_back(newAssayonGen());
    });
  for (auto& t : ts) t.join();
  std::set<std::pair<std::uint64_t, std::uint64_t>> all;
  for (auto& v : got)
    for (auto& g : v) all.insert({g.seed, g.gamma});
  EXPECT_EQ(all.size(), 2000U);
}
