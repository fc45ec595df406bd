/*
 * Runs the shared time parsers from eight threads at once and counts outcomes that differ from the
 * known ones. Each thread reports ready and spins until the others have too, so that first uses
 * overlap. Mismatches go into an atomic counter, which is read after the joins; the threads make
 * no test assertions themselves.
 */
#include <Data/Microlex/Time.hpp>

#include <platform/text/parser.hpp>
#include <platform/forms/show.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ml = orvane::microlex;
namespace P = platform::parser;

namespace {

// Threads that start together make the shared parsers on first use and run
// them at once; every run must see the same outcome as a lone run.
TEST(TimeParsersConcurrent, SharedParsersFromFirstUse) {
  constexpr int threads = 8;
  constexpr int rounds = 200;
  std::atomic<int> ready{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    pool.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < threads) {
      }
      for (int i = 0; i < rounds; ++i) {
        // Adding t staggers the threads: 0 and 4 begin with utcTime, 1 and 5 with zonedTime, so
        // each parser's first use is contended by two threads.
        switch ((t + i) % 4) {
          case 0: {
            auto r = P::parseOnly(ml::utcTime(), "2020-01-01T00:00:00.5+05:30");
            if (!r.isDone() || platform::show(r.value()) != "2019-12-31 18:30:00.5 UTC") wrong.fetch_add(1);
            break;
          }
          case 1: {
            auto r = P::parse(ml::zonedTime(), "2020-01-02 03:").feed("04 +0100").feed("");
            if (!r.isDone() || platform::show(r.value()) != "2020-01-02 03:04:00 +0100") wrong.fetch_add(1);
            break;
          }
          case 2: {
            auto r = P::parseOnly(ml::quarter(), "2020-q5");
            if (!r.isFail() || r.failureText() != "'4': Failed reading: satisfy") wrong.fetch_add(1);
            break;
          }
          default: {
            auto r = P::parseOnly(ml::day(), "2019-02-29");
            if (!r.isFail() || r.failureText() != "Failed reading: invalid date") wrong.fetch_add(1);
            break;
          }
        }
      }
    });
  }
  for (auto& th : pool) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
