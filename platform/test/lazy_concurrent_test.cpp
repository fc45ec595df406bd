/*
 * Races eight threads on shared lazy cells and lists. Each test starts its threads through one
 * helper, which lines them up on a latch and joins them before it returns, so the plain vectors
 * that collect results are read only after the writers have ended. Atomic counters then show how
 * often a maker ran, however the threads met.
 */
#include <platform/functional/lazy.hpp>
#include <platform/containers/lazylist.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::Lazy;
namespace ll = platform::lazylist;

namespace {

constexpr int kThreads = 8;

template <class F>
void together(F body) {
  // Blocks (never spins) until every thread is ready, then releases all.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // No body runs before all kThreads arrivals, and the joins below end the threads before the
      // latch goes out of scope.
      start.arrive_and_wait();
      body(t);
    });
  for (auto& th : threads) th.join();
}

TEST(LazyConcurrent, MadeExactlyOnceByEightThreads) {
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> calls{0};
    Lazy<std::vector<int>> cell([&] {
      calls.fetch_add(1);
      return std::vector<int>(100, round);
    });
    std::vector<const std::vector<int>*> seen(kThreads);
    // Each thread writes its own slot, so seen needs no lock. The addresses show that the threads
    // share one stored value, not equal copies.
    together([&](int t) { seen[t] = &cell.get(); });
    EXPECT_EQ(calls.load(), 1);
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_EQ((*seen[0])[99], round);
  }
}

TEST(LazyConcurrent, FailureSeenByEveryThread) {
  std::atomic<int> calls{0};
  Lazy<int> cell([&]() -> int {
    calls.fetch_add(1);
    throw std::runtime_error("once");
  });
  std::atomic<int> caught{0};
  together([&](int) {
    try {
      (void)cell.get();
    } catch (const std::runtime_error&) {
      caught.fetch_add(1);
    }
  });
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(caught.load(), kThreads);
}

TEST(LazyConcurrent, ChainForcedFromEightPointsAtOnce) {
  // Each thread forces another cell of one chain: a thread that meets a cell
  // another thread is making waits for it, holding the cells it has claimed.
  for (int round = 0; round < 10; ++round) {
    constexpr int kCells = 20'000;
    std::atomic<int> calls{0};
    std::vector<Lazy<long long>> chain;
    chain.reserve(kCells);
    chain.push_back(Lazy<long long>([&] {
      calls.fetch_add(1);
      return 1LL;
    }));
    for (int i = 1; i < kCells; ++i)
      chain.push_back(Lazy<long long>::after(chain.back(), [&](long long x) {
        calls.fetch_add(1);
        return x + 1;
      }));
    std::vector<long long> seen(kThreads);
    together([&](int t) {
      // Entry points lie 2500 cells apart: t = 0 starts at index 19999, the end, and t = 7 at
      // 2499. Cell i holds i + 1, so t = 7 sees 2500 * 1000000 + 20000.
      const int at = kCells / kThreads * (kThreads - t) - 1;
      seen[t] = chain[at].get() * 1'000'000 + chain.back().get();
    });
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], (kCells / kThreads * (kThreads - t)) * 1'000'000LL + kCells);
    EXPECT_EQ(calls.load(), kCells);
  }
}

TEST(LazyConcurrent, SharedLazyListWalkedByEightThreads) {
  std::atomic<int> calls{0};
  auto nats = ll::iterate(
      [&](long long x) {
        calls.fetch_add(1);
        return x + 1;
      },
      0LL);
  auto evens = ll::filter([](long long x) { return x % 2 == 0; }, ll::map([](long long x) { return x * 3; }, nats));
  std::vector<long long> sums(kThreads);
  together([&](int t) {
    long long s = 0;
    for (long long x : ll::toVector(evens, 2000)) s += x;
    sums[t] = s;
  });
  for (long long s : sums) EXPECT_EQ(s, sums[0]);
  // x * 3 is even just where x is, so the 2000th match is x = 3998, which takes 3998 steps from 0.
  EXPECT_EQ(calls.load(), 3998);
}

}  // namespace
