// Persistent containers: building the ordered map from ascending and
// descending keys (linear) against one insertion per key, lookups, union,
// and the hash trie against std::unordered_map.
#include <platform/hashmap.hpp>
#include <platform/ordmap.hpp>

#include <benchmark/benchmark.h>

#include <map>
#include <unordered_map>
#include <vector>

namespace {

using M = platform::OrdMap<long long, long long>;

std::vector<std::pair<long long, long long>> pairs(long long n, bool desc) {
  std::vector<std::pair<long long, long long>> xs;
  xs.reserve(static_cast<std::size_t>(n));
  for (long long i = 0; i < n; ++i) xs.push_back({desc ? n - i : i, i});
  return xs;
}

void BM_OrdMapFromAscList(benchmark::State& st) {
  auto xs = pairs(st.range(0), false);
  for (auto _ : st) benchmark::DoNotOptimize(M::fromList(xs).size());
  st.SetComplexityN(st.range(0));
}
BENCHMARK(BM_OrdMapFromAscList)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Complexity();

void BM_OrdMapFromDescList(benchmark::State& st) {
  auto xs = pairs(st.range(0), true);
  for (auto _ : st) benchmark::DoNotOptimize(M::fromDescList(xs).size());
  st.SetComplexityN(st.range(0));
}
BENCHMARK(BM_OrdMapFromDescList)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Complexity();

// fromList on descending keys takes the insertion path.
void BM_OrdMapFromListDescending(benchmark::State& st) {
  auto xs = pairs(st.range(0), true);
  for (auto _ : st) benchmark::DoNotOptimize(M::fromList(xs).size());
  st.SetComplexityN(st.range(0));
}
BENCHMARK(BM_OrdMapFromListDescending)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Complexity();

void BM_StdMapBuild(benchmark::State& st) {
  auto xs = pairs(st.range(0), false);
  for (auto _ : st) {
    std::map<long long, long long> m(xs.begin(), xs.end());
    benchmark::DoNotOptimize(m.size());
  }
}
BENCHMARK(BM_StdMapBuild)->Arg(1 << 16);

void BM_OrdMapLookup(benchmark::State& st) {
  M m = M::fromList(pairs(st.range(0), false));
  long long k = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(m.find(k));
    k = (k + 7919) % st.range(0);
  }
}
BENCHMARK(BM_OrdMapLookup)->Arg(1 << 16);

void BM_OrdMapInsertPersistent(benchmark::State& st) {
  M m = M::fromList(pairs(st.range(0), false));
  long long k = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(m.insert(k, 1).size());
    k = (k + 7919) % st.range(0);
  }
}
BENCHMARK(BM_OrdMapInsertPersistent)->Arg(1 << 16);

void BM_OrdMapUnionDisjointHalves(benchmark::State& st) {
  auto xs = pairs(st.range(0), false);
  std::vector<std::pair<long long, long long>> ev, od;
  for (auto& kv : xs) (kv.first % 2 ? od : ev).push_back(kv);
  M a = M::fromList(ev), b = M::fromList(od);
  for (auto _ : st) benchmark::DoNotOptimize(a.union_(b).size());
}
BENCHMARK(BM_OrdMapUnionDisjointHalves)->Arg(1 << 16);

void BM_HashMapInsert(benchmark::State& st) {
  for (auto _ : st) {
    platform::HashMap<long long, long long> h;
    for (long long i = 0; i < st.range(0); ++i) h = h.insert(i, i);
    benchmark::DoNotOptimize(h.size());
  }
}
BENCHMARK(BM_HashMapInsert)->Arg(1 << 14);

void BM_HashMapLookup(benchmark::State& st) {
  platform::HashMap<long long, long long> h;
  for (long long i = 0; i < st.range(0); ++i) h = h.insert(i, i);
  long long k = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(h.find(k));
    k = (k + 7919) % st.range(0);
  }
}
BENCHMARK(BM_HashMapLookup)->Arg(1 << 16);

void BM_StdUnorderedMapLookup(benchmark::State& st) {
  std::unordered_map<long long, long long> h;
  for (long long i = 0; i < st.range(0); ++i) h[i] = i;
  long long k = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(h.find(k));
    k = (k + 7919) % st.range(0);
  }
}
BENCHMARK(BM_StdUnorderedMapLookup)->Arg(1 << 16);

}  // namespace

BENCHMARK_MAIN();
