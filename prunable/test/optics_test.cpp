/*
 * Checks the prunable functions that take a traversal as their first argument, using two
 * hand-written ones: one visits a vector's elements, the other the second halves of its pairs.
 * Both pass their step on to prunable::prune, so the effect the step returns decides what the
 * whole run returns. The last test names the effect explicitly, once with state and once with
 * optional.
 */
#include <Data/Prunable.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A pruning traversal of a vector, in the effect of its step's results.
auto each = [](auto step, const auto& xs) { return prunable::prune(step, xs); };
// One over the second components of pairs only.
auto seconds = [](auto step, const std::vector<std::pair<int, int>>& ps) {
  return prunable::prune(
      [&](const std::pair<int, int>& p) {
        using E = platform::EffectTag<decltype(step(p.second))>;
        // The effect is read off the step's own result type, so this works for any effect the
        // caller picks. Its map puts the key back beside a kept value and leaves a dropped one as
        // nullopt: key 2 with a kept 11 gives {2, 11}.
        return platform::Effect<E>::map(
            [k = p.first](auto&& o) { return o ? std::optional<std::pair<int, int>>({k, *o}) : std::nullopt; },
            step(p.second));
      },
      ps);
};

TEST(PrunableOptics, ThroughATraversal) {
  const std::vector<int> xs{3, 1, 3, 2, 1};
  EXPECT_EQ(prunable::ordNubOf(each, xs), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(prunable::hashNubOf(each, xs), (std::vector<int>{3, 1, 2}));
  int keys = 0;
  // The keys are 1, 1, 1, 0, 1, so 3 and 2 are the first elements of their classes.
  EXPECT_EQ(prunable::ordNubOnOf(
                each,
                [&](int x) {
                  ++keys;
                  return x % 2;
                },
                xs),
            (std::vector<int>{3, 2}));
  // One key call per element, repeats included.
  EXPECT_EQ(keys, 5);
  EXPECT_EQ(prunable::filterOf(each, [](int) { return true; }, xs), xs);
  EXPECT_TRUE(prunable::mapMaybeOf(each, [](int) { return std::optional<int>(); }, xs).empty());
  EXPECT_EQ(prunable::catMaybesOf(each, std::vector<std::optional<int>>{1, std::nullopt, 2}),
            (std::vector<int>{1, 2}));
  // The outer optional is the effect and the inner one the choice to keep or drop. Each step
  // succeeds and keeps, so the whole vector comes back engaged.
  EXPECT_EQ(prunable::forMaybeOf(each, xs, [](int x) { return std::optional<std::optional<int>>(std::optional<int>(x)); }),
            std::optional<std::vector<int>>(xs));
  const std::vector<std::pair<int, int>> ps{{1, 10}, {2, 11}, {3, 12}};
  EXPECT_EQ(prunable::filterOf(seconds, [](int v) { return v % 2 == 0; }, ps),
            (std::vector<std::pair<int, int>>{{1, 10}, {3, 12}}));
  // For 10 the predicate gives an engaged false, which drops that pair without failing the whole
  // run.
  auto keptA = prunable::filterAOf(seconds, [](int v) { return std::optional<bool>(v > 10); }, ps);
  EXPECT_EQ(keptA, (std::optional<std::vector<std::pair<int, int>>>({{2, 11}, {3, 12}})));
}

TEST(PrunableOptics, CloneFilterRunsInTheChosenEffect) {
  using Log = std::vector<int>;
  auto record = [](int x) {
    // x is logged before the choice is made, so the dropped 1 appears in the log while only 2 and
    // 3 come out, doubled.
    return platform::State<Log, std::optional<int>>([x](Log log) {
      log.push_back(x);
      return std::pair(x > 1 ? std::optional<int>(x * 2) : std::nullopt, std::move(log));
    });
  };
  const std::vector<int> xs{1, 2, 3};
  auto run = prunable::cloneFilter<platform::StateEffect<Log>, int, int>(each, record, xs);
  auto [out, log] = platform::runState(run, Log{});
  EXPECT_EQ(log, (Log{1, 2, 3}));
  EXPECT_EQ(out, (std::vector<int>{4, 6}));
  // The same Peat runs again in another effect.
  auto maybe = prunable::cloneFilter<platform::OptionalEffect, int, int>(
      each, [](int x) { return std::optional<std::optional<int>>(std::optional<int>(x)); }, xs);
  EXPECT_EQ(maybe, std::optional<std::vector<int>>(xs));
  // pure parts hand the step nothing.
  auto none = prunable::runPeat<platform::StateEffect<Log>>(
      platform::Effect<prunable::PeatEffect<int, int>>::pure(7), record);
  EXPECT_EQ(platform::runState(none, Log{}), std::pair(7, Log{}));
}

}  // namespace
