// A kept map whose values are pending combinations, read from several
// threads at once: every combination runs once, and every thread reads the
// same counts.
#include <Data/BraidMap/IntMap.hpp>
#include <Data/BraidMap/Seq.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

namespace {

template <class M>
void readFromEightThreads(const char* form) {
  SCOPED_TRACE(form);
  constexpr int kThreads = 8;
  constexpr long long kIncrements = 30'000;
  std::atomic<long long> calls{0};
  const auto plus = [&calls](long long a, long long b) {
    calls.fetch_add(1, std::memory_order_relaxed);
    return a + b;
  };
  M m;
  for (long long i = 0; i < kIncrements; ++i) m = std::move(m).insertWith(plus, i % 3, 1);
  const M kept = m;
  std::latch start(kThreads);
  std::vector<long long> sums(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      // Each thread starts from another key: some wait for a chain that
      // another thread is computing.
      long long s = 0;
      for (int j = 0; j < 3; ++j) s += kept.at((t + j) % 3);
      sums[t] = s;
    });
  for (auto& th : threads) th.join();
  for (long long s : sums) EXPECT_EQ(s, kIncrements);
  EXPECT_EQ(calls.load(), kIncrements - 3);
  EXPECT_EQ(m.at(0), kIncrements / 3);
}

TEST(PendingConcurrent, KeptCountsReadByEightThreadsCombineOnce) {
  readFromEightThreads<braidmap::seq::BraidMap<long long, long long>>("seq");
  readFromEightThreads<braidmap::intmap::BraidMap<long long, long long>>("intmap");
}

}  // namespace
