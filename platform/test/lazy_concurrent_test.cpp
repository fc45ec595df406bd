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
  EXPECT_EQ(calls.load(), 3998);
}

}  // namespace
