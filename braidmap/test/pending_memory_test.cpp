// What a combination kept until its value is read holds: counting by
// insertWith keeps each increment as one lazy cell of 40 bytes (a long long
// and a function without captures), and reading the counts frees the cells,
// leaving one a key. The heap in use is measured through the replaced global
// allocation functions.
#include <Data/BraidMap/IntMap.hpp>
#include <Data/BraidMap/Seq.hpp>

#include <gtest/gtest.h>

#include <heap_in_use.hpp>

#include <string>
#include <utility>

namespace {

constexpr long long kIncrements = 1'000'000;
// The cost the guide states for one pending combination on a long long.
constexpr long long kPerPending = 40;
// The map's own nodes and the first value of each key.
constexpr long long kSlack = 64 * 1024;

long long inUse() { return heap_in_use::inUse.load(); }

template <class M>
void checkCounting(const char* form) {
  SCOPED_TRACE(form);
  const auto plus = [](long long a, long long b) { return a + b; };
  const long long start = inUse();
  M m;
  for (long long i = 0; i < kIncrements; ++i) m = std::move(m).insertWith(plus, i % 3, 1);
  EXPECT_LE(inUse() - start, kPerPending * kIncrements + kSlack);
  // The read forces chains of a third of a million cells each.
  const long long third = kIncrements / 3;
  EXPECT_EQ(m.at(0), third + 1);
  EXPECT_EQ(m.at(1), third);
  EXPECT_EQ(m.at(2), third);
  EXPECT_LE(inUse() - start, kSlack);
}

TEST(PendingCombinations, CountingByInsertWithHoldsOneSmallCellAnIncrement) {
  checkCounting<braidmap::seq::BraidMap<long long, long long>>("seq");
  checkCounting<braidmap::intmap::BraidMap<long long, long long>>("intmap");
}

// fromListWith keeps the same cells, one a repeated key's later pair.
TEST(PendingCombinations, FromListWithHoldsOneSmallCellARepeat) {
  std::vector<std::pair<long long, long long>> pairs;
  pairs.reserve(kIncrements);
  for (long long i = 0; i < kIncrements; ++i) pairs.emplace_back(i % 3, 1);
  const auto plus = [](long long a, long long b) { return a + b; };
  auto check = [&](auto build, const char* form) {
    SCOPED_TRACE(form);
    const long long start = inUse();
    const auto m = build();
    EXPECT_LE(inUse() - start, kPerPending * kIncrements + kSlack);
    EXPECT_EQ(m.at(0) + m.at(1) + m.at(2), kIncrements);
  };
  check([&] { return braidmap::seq::BraidMap<long long, long long>::fromListWith(plus, pairs); }, "seq");
  check([&] { return braidmap::intmap::BraidMap<long long, long long>::fromListWith(plus, pairs); }, "intmap");
}

}  // namespace
