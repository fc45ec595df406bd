// assayon: generating and shrinking test data, and running properties. Each
// generation benchmark draws 10^5 values at size 100 (one iteration = 10^5
// values); the shrink benchmark walks a failing list property to its
// smallest counterexample; the runner benchmarks set the runner's cost
// against generating its inputs.
#include <Test/Assayon.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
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
// The runner's overhead: 10^5 tests of a trivial property over
// std::vector<long long>, beside generating the same 10^5 inputs alone at the
// runner's sizes (0..99 repeated) and seeds. The runner benchmark also times
// the generation in the same run and reports run/generation as "ratio".
constexpr long long kTests = 100000;

double generateAtRunnerSizes() {
  using V = std::vector<long long>;
  const assayon::Gen<V> g = assayon::arbitrary<V>();
  const assayon::SizeSchedule sizes{100, kTests, std::nullopt};
  const auto t0 = std::chrono::steady_clock::now();
  assayon::AssayonGen s = assayon::mkAssayonGen(11);
  for (long long i = 0; i < kTests; ++i) {
    const auto [r1, r2] = assayon::split(s);
    V v = g.unGen(assayon::left(r1), sizes(i, 0));
    benchmark::DoNotOptimize(v);
    s = r2;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double runTrivialProperty() {
  assayon::Args a = assayon::stdArgs();
  a.maxSuccess = kTests;
  a.chatty = false;
  a.replay = std::pair{assayon::mkAssayonGen(11), 0LL};
  const auto t0 = std::chrono::steady_clock::now();
  assayon::TestResult r = assayon::assayonWithResult(a, [](const std::vector<long long>& v) { return v.size() < 1000; });
  benchmark::DoNotOptimize(r);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_GenerateVectorAtRunnerSizes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(generateAtRunnerSizes());
}

void BM_RunnerTrivialVectorProperty(benchmark::State& state) {
  double run = 0, gen = 0;
  for (auto _ : state) {
    run += runTrivialProperty();
    state.PauseTiming();
    gen += generateAtRunnerSizes();
    state.ResumeTiming();
  }
  state.counters["ratio"] = run / gen;
}
}  // namespace

BENCHMARK(BM_GenerateVectorAtRunnerSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerTrivialVectorProperty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateVectorLongLong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShrinkFailingListProperty)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
