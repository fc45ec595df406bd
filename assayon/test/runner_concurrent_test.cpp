// Runs in several threads at once share nothing but the seed source and the
// time-limit workers.
#include <Test/Assayon/Property.hpp>
#include <Test/Assayon/Test.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

using namespace assayon;

TEST(RunnerConcurrent, ParallelRunsWithTimeLimits) {
  Args a = stdArgs();
  a.chatty = false;
  a.maxSuccess = 50;
  constexpr int kThreads = 4;
  // Sized before the threads start, so each one assigns to its own slot with no lock and no
  // reallocation.
  std::vector<TestResult> results(kThreads, TestResult(Success{}));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      results[static_cast<std::size_t>(t)] = assayonWithResult(a, [t](const std::vector<long long>& xs) {
        // The body owns a copy of xs because it may still be running after its time limit has
        // passed. Odd threads sleep 20 ms against a limit of 1 ms once a list has more than three
        // elements; even threads have a whole second.
        return within(t % 2 == 0 ? 1000000 : 1000, [xs, t] {
          if (t % 2 == 1 && xs.size() > 3) std::this_thread::sleep_for(std::chrono::milliseconds(20));
          return true;
        });
      });
    });
  // Joined before the checks, since a failing ASSERT leaves the function early.
  for (auto& th : threads) th.join();
  std::set<std::string> seeds;
  for (int t = 0; t < kThreads; ++t) {
    const TestResult& r = results[static_cast<std::size_t>(t)];
    if (t % 2 == 0) {
      EXPECT_TRUE(isSuccess(r)) << r.output();
    } else {
      ASSERT_TRUE(r.is<Failure>());
      EXPECT_EQ(r.reason(), "Timeout of 1000 microseconds exceeded.");
      seeds.insert(platform::show(r.usedSeed()));
    }
  }
  EXPECT_EQ(seeds.size(), 2U);  // each run took its own seed
}
