// prunable: filtering 10^6 integers (about half kept) in a std::vector and a
// platform::Vector, beside std::ranges::views::filter collected into a
// std::vector without a reserve, in one run.
#include <Prunable.hpp>

#include <benchmark/benchmark.h>

#include <random>
#include <ranges>
#include <vector>

namespace {

constexpr std::size_t n = 1000000;

// The static is filled on the first call and shared by the benchmarks. They call this before their
// timed loops, so the filling is never timed.
const std::vector<int>& input() {
  static const std::vector<int> xs = [] {
    // The fixed seed gives the same numbers in every run, so the rows filter equal data.
    std::mt19937 rng(7);
    std::vector<int> v(n);
    for (auto& x : v) x = static_cast<int>(rng() % 1000);
    return v;
  }();
  return xs;
}
bool keep(int x) { return x % 2 == 0; }

void RangesFilter(benchmark::State& st) {
  const auto& xs = input();
  for (auto _ : st) {
    std::vector<int> out;
    for (int x : xs | std::views::filter(keep)) out.push_back(x);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the elements read, not those kept; the other rows do the same, so their rates compare
  // directly.
  st.SetItemsProcessed(static_cast<long long>(st.iterations() * n));
}
BENCHMARK(RangesFilter);

void PrunableStdVector(benchmark::State& st) {
  const auto& xs = input();
  for (auto _ : st) {
    auto out = prunable::filter(keep, xs);
    benchmark::DoNotOptimize(out.data());
  }
  st.SetItemsProcessed(static_cast<long long>(st.iterations() * n));
}
BENCHMARK(PrunableStdVector);

void PrunableVector(benchmark::State& st) {
  // Built from the same input before the loop, so that the conversion to a platform::Vector is not
  // timed.
  const platform::Vector<int> xs(input());
  for (auto _ : st) {
    auto out = prunable::filter(keep, xs);
    benchmark::DoNotOptimize(out.data());
  }
  st.SetItemsProcessed(static_cast<long long>(st.iterations() * n));
}
BENCHMARK(PrunableVector);

void PrunableMapMaybeVector(benchmark::State& st) {
  const platform::Vector<int> xs(input());
  for (auto _ : st) {
    // The function tests and converts in one step: 4 becomes the long long 4, while 5 gives
    // nullopt and is dropped. The result's element type thus differs from the input's.
    auto out = prunable::mapMaybe([](int x) { return keep(x) ? std::optional<long long>(x) : std::nullopt; }, xs);
    benchmark::DoNotOptimize(out.data());
  }
  st.SetItemsProcessed(static_cast<long long>(st.iterations() * n));
}
BENCHMARK(PrunableMapMaybeVector);

}  // namespace

BENCHMARK_MAIN();
