// KeyMap in the position-aware, alignment and filterable interfaces: key
// order everywhere, the key as the position.
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/KeyMap/Interfaces.hpp>

#include <platform/functional/state.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orvane::Key;
using orvane::KeyMap;
namespace km = orvane::keymap;

namespace {

std::string name(const Key& k) { return k.toText().str(); }

// The list is given out of key order, b before a, so a fold that followed insertion order would
// show in the results.
TEST(KeyMapInterfaces, FoldsByKey) {
  const auto m = km::fromList<int>({{"b", 2}, {"a", 1}});
  // A right fold starts at the greatest key, so the empty string becomes "b" and then "ba".
  auto append = [](const Key& k, int, std::string acc) { return acc + name(k); };
  EXPECT_EQ(platform::ifoldr_(append, std::string(), m), "ba");
  // Here rest is a callable giving the fold over the greater keys. At "a" it yields "b", to which
  // "a" is appended.
  EXPECT_EQ(platform::ifoldr([](const Key& k, int, const auto& rest) { return rest() + name(k); }, std::string(), m),
            "ba");
  auto appendL = [](const Key& k, std::string acc, int) { return acc + name(k); };
  EXPECT_EQ(platform::ifoldl_(appendL, std::string(), m), "ab");
  // At the greatest key, acc() yields the fold of the smaller keys, "a", and "b" follows it.
  EXPECT_EQ(platform::ifoldl([](const Key& k, const auto& acc, int) { return acc() + name(k); }, std::string(), m),
            "ab");
  // ifoldl with f ignoring its accumulator computes only the greatest key.
  int calls = 0;
  EXPECT_EQ(platform::ifoldl(
                [&](const Key& k, const auto&, int) {
                  ++calls;
                  return name(k);
                },
                std::string(), m),
            "b");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(platform::ifoldMap_([](const Key& k, int) { return name(k); }, KeyMap<int>()), "");
}

TEST(KeyMapInterfaces, PruneInKeyOrder) {
  const auto m = km::fromList<int>({{"c", 3}, {"a", 1}, {"b", 2}});
  using Log = std::vector<std::string>;
  // The action logs the key, then drops the value 2 or multiplies any other by ten. It captures k
  // and v by copy because it runs later, in runState, when step's parameters are gone.
  auto step = [](const Key& k, int v) {
    return platform::State<Log, std::optional<int>>([k, v](Log log) {
      log.push_back(name(k));
      return std::pair(v == 2 ? std::optional<int>() : std::optional<int>(v * 10), std::move(log));
    });
  };
  auto [kept, log] = platform::runState(prunable::iprune(step, m), Log{});
  // The log names "b" although its entry is dropped: the effect happens whether or not a value is
  // kept.
  EXPECT_EQ(log, (Log{"a", "b", "c"}));
  EXPECT_EQ(kept, km::fromList<int>({{"a", 10}, {"c", 30}}));
  // Mapping over the action replaces its result but leaves its state change, so no entry survives
  // while the log stays complete.
  auto none = platform::runState(prunable::iprune([&](const Key& k, int v) {
    return platform::Effect<platform::StateEffect<Log>>::map([](std::optional<int>) { return std::optional<int>(); },
                                                             step(k, v));
  }, m), Log{});
  EXPECT_TRUE(none.first.null());
  EXPECT_EQ(none.second, (Log{"a", "b", "c"}));
  // ifilterA keeps the given values and runs the predicate for every entry.
  auto kept2 = platform::runState(prunable::ifilterA([&](const Key& k, int v) {
    return platform::Effect<platform::StateEffect<Log>>::map([](std::optional<int> r) { return r.has_value(); },
                                                             step(k, v));
  }, m), Log{});
  // The values are 1 and 3, not step's 10 and 30, since only has_value() of that result is used.
  EXPECT_EQ(kept2.first, km::fromList<int>({{"a", 1}, {"c", 3}}));
  EXPECT_EQ(kept2.second, (Log{"a", "b", "c"}));
  EXPECT_EQ(prunable::filter([](int v) { return v > 1; }, m), km::fromList<int>({{"b", 2}, {"c", 3}}));
  // "a" and "b" share the value 1, and the entry with the smaller key remains.
  EXPECT_EQ(prunable::ordNub(km::fromList<int>({{"a", 1}, {"b", 1}, {"c", 2}})), km::fromList<int>({{"a", 1}, {"c", 2}}));
  EXPECT_EQ(orvane::keymap::interfaceRecords().size(), 4u);
}

TEST(KeyMapInterfaces, AlignAndZip) {
  const auto a = km::fromList<int>({{"a", 1}, {"b", 2}});
  const auto b = km::fromList<int>({{"c", 3}});
  const auto left = platform::align(a, KeyMap<int>());
  for (const auto& kv : left) EXPECT_TRUE(kv.second.isThis());
  const auto right = platform::align(KeyMap<int>(), a);
  for (const auto& kv : right) EXPECT_TRUE(kv.second.isThat());
  for (const auto& kv : platform::align(a, a)) EXPECT_TRUE(kv.second.isThese());
  // zip keeps only keys found in both maps, and a and b share none.
  EXPECT_TRUE(platform::zip(a, b).null());
  EXPECT_EQ(platform::zip(a, a).size(), 2);
}

}  // namespace
