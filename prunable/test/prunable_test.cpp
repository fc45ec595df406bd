/*
 * Checks the pruning functions directly on vectors, a slice, an optional and two wrappers that
 * affect the order of effects. Results are compared with literals. What a result cannot show, such
 * as the number of key calls or the order of visits, is recorded on the side, in captured locals
 * for plain functions and in a State log for effectful ones.
 */
#include <Prunable.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace prunable_test {

using platform::Unit;

namespace {

// A record of the elements an effect was run for, in order.
using Log = std::vector<int>;
using LogState = platform::State<Log, std::optional<int>>;

auto keepEven(int x) { return x % 2 == 0 ? std::optional<int>(x) : std::nullopt; }

// f(x) logs x and keeps the even ones.
auto logging() {
  return [](int x) {
    // The log is passed in and handed back by value, and x is added whether or not it is kept, so
    // the log shows visits and the result shows choices.
    return LogState([x](Log log) {
      log.push_back(x);
      return std::pair<std::optional<int>, Log>(keepEven(x), std::move(log));
    });
  };
}

TEST(Prunable, VectorFilterMakesOneBlock) {
  std::vector<int> xs{1, 2, 3, 4, 5, 6};
  auto ys = prunable::filter([](int x) { return x % 2 == 0; }, xs);
  EXPECT_EQ(ys, (std::vector<int>{2, 4, 6}));
  // Three elements are kept, yet the capacity must be the input's 6; growing by doubling from
  // empty would stop at 4.
  EXPECT_EQ(ys.capacity(), xs.size());

  platform::Vector<int> big = platform::Vector<int>::generate(10, [](long long i) { return static_cast<int>(i); });
  auto slice = big.slice(3, 5);  // 3 4 5 6 7
  // Positions count from the start of the slice: 3, 5 and 7 sit at 0, 2 and 4. Positions in big
  // would keep 4 and 6 instead.
  auto kept = prunable::ifilter([](long long i, int) { return i % 2 == 0; }, slice);
  EXPECT_EQ(kept, (platform::Vector<int>{3, 5, 7}));
  EXPECT_TRUE(prunable::mapMaybe([](int) { return std::optional<int>(); }, big).empty());
}

TEST(Prunable, PositionsCountEveryElement) {
  std::vector<int> xs{10, 11, 12, 13};
  std::vector<long long> seen;
  auto ys = prunable::imapMaybe(
      [&](long long i, int x) {
        seen.push_back(i);
        return i < 3 ? std::optional<int>() : std::optional<int>(x);
      },
      xs);
  // 13 is kept for its input position 3, although it is the first element of the output.
  EXPECT_EQ(ys, (std::vector<int>{13}));
  EXPECT_EQ(seen, (std::vector<long long>{0, 1, 2, 3}));
}

TEST(Prunable, NubKeepsFirstOfEachKey) {
  std::vector<int> xs{3, 1, 3, 2, 1};
  EXPECT_EQ(prunable::ordNub(xs), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(prunable::hashNub(xs), (std::vector<int>{3, 1, 2}));
  std::vector<std::string> ws{"a", "bb", "c", "dd", "eee"};
  int calls = 0;
  auto byLength = prunable::ordNubOn(
      [&](const std::string& s) {
        ++calls;
        return s.size();
      },
      ws);
  // The lengths are 1, 2, 1, 2, 3, so "c" and "dd" repeat earlier keys and are dropped.
  EXPECT_EQ(byLength, (std::vector<std::string>{"a", "bb", "eee"}));
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(prunable::hashNub(std::optional<int>(4)), std::optional<int>(4));
  EXPECT_TRUE(prunable::ordNub(std::vector<int>{}).empty());
}

TEST(Prunable, ReverseRunsEffectsFromTheBack) {
  platform::Reverse<platform::StdVectorTag, int> r{{1, 2, 3}};
  // Only 2 is even, so the kept elements say nothing about order; the log is what shows that 3 was
  // visited first.
  auto [kept, log] = platform::runState(prunable::prune(logging(), r), Log{});
  EXPECT_EQ(log, (Log{3, 2, 1}));
  EXPECT_EQ(kept.getReverse, (std::vector<int>{2}));
  auto [kept2, log2] = platform::runState(prunable::pruneM(logging(), r), Log{});
  EXPECT_EQ(log2, (Log{3, 2, 1}));
  platform::Backwards<platform::StdVectorTag, int> b{{1, 2, 3}};
  // Here the effects run from front to back, the opposite of Reverse over the same elements.
  EXPECT_EQ(platform::execState(prunable::prune(logging(), b), Log{}), (Log{1, 2, 3}));
}

}  // namespace

}  // namespace prunable_test
