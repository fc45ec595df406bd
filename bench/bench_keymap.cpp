// orvane key maps: building from member lists of 10 to 100,000 members in
// ascending, descending and random key order. The sorted orders build in
// linear time; random order takes one insertion per member.
#include <Data/Orvane/KeyMap.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace {

namespace km = orvane::keymap;
using Members = std::vector<std::pair<orvane::Key, long long>>;

enum class Order { Ascending, Descending, Random };

// Keys "k0000000", "k0000001", ...: byte order is numeric order.
Members members(long long n, Order order) {
  Members xs;
  xs.reserve(static_cast<std::size_t>(n));
  char buf[16];
  for (long long i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "k%07lld", i);
    xs.emplace_back(orvane::Key(buf), i);
  }
  if (order == Order::Descending) std::reverse(xs.begin(), xs.end());
  if (order == Order::Random) std::shuffle(xs.begin(), xs.end(), std::mt19937(12345));
  return xs;
}

template <Order O>
void BM_KeyMapFromList(benchmark::State& st) {
  const Members xs = members(st.range(0), O);
  for (auto _ : st) {
    Members copy = xs;  // fromList takes its list by value
    benchmark::DoNotOptimize(km::fromList(std::move(copy)).size());
  }
  st.SetComplexityN(st.range(0));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

BENCHMARK_TEMPLATE(BM_KeyMapFromList, Order::Ascending)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oN);
BENCHMARK_TEMPLATE(BM_KeyMapFromList, Order::Descending)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oN);
BENCHMARK_TEMPLATE(BM_KeyMapFromList, Order::Random)
    ->RangeMultiplier(10)
    ->Range(10, 100000)
    ->Complexity(benchmark::oNLogN);

// The list copy alone, to read the figures above against.
void BM_CopyMembers(benchmark::State& st) {
  const Members xs = members(st.range(0), Order::Ascending);
  for (auto _ : st) {
    Members copy = xs;
    benchmark::DoNotOptimize(copy.data());
  }
  st.SetComplexityN(st.range(0));
}
BENCHMARK(BM_CopyMembers)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
