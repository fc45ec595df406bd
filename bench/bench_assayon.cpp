// assayon: generating and shrinking test data. Each generation benchmark
// draws 10^5 values at size 100 (one iteration = 10^5 values); the shrink
// benchmark walks a failing list property to its smallest counterexample.
#include <Test/Assayon.hpp>

#include <benchmark/benchmark.h>

#include <numeric>

namespace bench {
struct Person {
  std::string name;
  long long age;
  bool active;
  std::vector<int> scores;
};
PLATFORM_RECORD(Person, "Bench", name, age, active, scores)
}  // namespace bench

namespace {
constexpr int kValues = 100000;

template <class T>
void generateMany(benchmark::State& state) {
  const assayon::Gen<T> g = assayon::arbitrary<T>();
  for (auto _ : state) {
    assayon::AssayonGen s = assayon::mkAssayonGen(7);
    for (int i = 0; i < kValues; ++i) {
      T v = g.unGen(assayon::left(s), 100);
      benchmark::DoNotOptimize(v);
      s = assayon::left(assayon::right(s));
    }
  }
  state.SetItemsProcessed(state.iterations() * kValues);
  state.counters["ns_per_value"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kValues), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GenerateVectorLongLong(benchmark::State& s) { generateMany<std::vector<long long>>(s); }
void BM_GenerateString(benchmark::State& s) { generateMany<std::string>(s); }
void BM_GenerateRecord(benchmark::State& s) { generateMany<bench::Person>(s); }

// The property "the sum stays below 1000" on a list at size 100, shrunk by
// taking the first failing candidate until none fails.
void BM_ShrinkFailingListProperty(benchmark::State& state) {
  using V = std::vector<long long>;
  auto fails = [](const V& xs) { return std::accumulate(xs.begin(), xs.end(), 0LL) >= 1000; };
  V start;
  for (int seed = 0;; ++seed) {
    start = assayon::arbitrary<V>().unGen(assayon::mkAssayonGen(seed), 100);
    if (fails(start)) break;
  }
  long long steps = 0;
  for (auto _ : state) {
    V cur = start;
    for (bool moved = true; moved;) {
      moved = false;
      for (const V& c : assayon::shrink(cur)) {
        if (fails(c)) {
          cur = c;
          ++steps;
          moved = true;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(cur);
  }
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
}  // namespace

BENCHMARK(BM_GenerateVectorLongLong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShrinkFailingListProperty)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
