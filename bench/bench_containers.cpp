// Persistent containers: building the ordered map from ascending and
// descending keys (linear) against one insertion per key, lookups, union,
// and the hash trie against std::unordered_map and tsl::ordered_map on 10^6
// int and string keys (persistent and consuming builds, lookups, iteration).
#include <platform/containers/hashmap.hpp>
#include <platform/containers/ordmap.hpp>

#include "bench_keys.hpp"

#include <benchmark/benchmark.h>
#include <tsl/ordered_map.h>

#include <cstdint>
#include <map>
#include <string>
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

// ---- 10^6 keys: the hash trie beside std::unordered_map and tsl::ordered_map ----

template <class K>
const std::vector<K>& keyList() {
  return benchkeys::keys<K>();
}

template <class K>
platform::HashMap<K, long long> trieBuild(bool consume) {
  platform::HashMap<K, long long> h;
  long long i = 0;
  for (const K& k : keyList<K>()) h = consume ? std::move(h).insert(k, i++) : h.insert(k, i++);
  return h;
}
template <class M, class K>
M stdBuild() {
  M m;
  long long i = 0;
  for (const K& k : keyList<K>()) m.insert({k, i++});
  return m;
}

template <class K>
void TrieBuildPersistent(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(trieBuild<K>(false).size());
}
template <class K>
void TrieBuildConsuming(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(trieBuild<K>(true).size());
}
template <class M, class K>
void StdBuild(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(stdBuild<M, K>().size());
}
template <class K>
void TrieLookup(benchmark::State& st) {
  auto h = trieBuild<K>(true);
  for (auto _ : st) {
    long long found = 0;
    for (const K& k : keyList<K>()) found += h.find(k) != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
template <class M, class K>
void StdLookup(benchmark::State& st) {
  auto m = stdBuild<M, K>();
  for (auto _ : st) {
    long long found = 0;
    for (const K& k : keyList<K>()) found += m.find(k) != m.end() ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
template <class M>
void IterateSum(benchmark::State& st, const M& m) {
  for (auto _ : st) {
    long long sum = 0;
    for (const auto& kv : m) sum += kv.second;
    benchmark::DoNotOptimize(sum);
  }
}
template <class K>
void TrieIterate(benchmark::State& st) {
  IterateSum(st, trieBuild<K>(true));
}
template <class M, class K>
void StdIterate(benchmark::State& st) {
  IterateSum(st, stdBuild<M, K>());
}

using Int = long long;
using Str = std::string;
template <class K>
using Unordered = std::unordered_map<K, long long>;
template <class K>
using Ordered = tsl::ordered_map<K, long long>;

#define KEYS_BENCH(K)                                                                                          \
  BENCHMARK(TrieBuildPersistent<K>)->Name("Build/HashMap/persistent/" #K)->Unit(benchmark::kMillisecond)->Iterations(2); \
  BENCHMARK(TrieBuildConsuming<K>)->Name("Build/HashMap/consuming/" #K)->Unit(benchmark::kMillisecond)->Iterations(3);   \
  BENCHMARK(StdBuild<Unordered<K>, K>)->Name("Build/unordered_map/" #K)->Unit(benchmark::kMillisecond)->Iterations(3);    \
  BENCHMARK(StdBuild<Ordered<K>, K>)->Name("Build/tsl_ordered_map/" #K)->Unit(benchmark::kMillisecond)->Iterations(3);    \
  BENCHMARK(TrieLookup<K>)->Name("Lookup/HashMap/" #K)->Unit(benchmark::kMillisecond)->Iterations(3);                     \
  BENCHMARK(StdLookup<Unordered<K>, K>)->Name("Lookup/unordered_map/" #K)->Unit(benchmark::kMillisecond)->Iterations(3);  \
  BENCHMARK(StdLookup<Ordered<K>, K>)->Name("Lookup/tsl_ordered_map/" #K)->Unit(benchmark::kMillisecond)->Iterations(3);  \
  BENCHMARK(TrieIterate<K>)->Name("Iterate/HashMap/" #K)->Unit(benchmark::kMillisecond)->Iterations(5);                   \
  BENCHMARK(StdIterate<Unordered<K>, K>)->Name("Iterate/unordered_map/" #K)->Unit(benchmark::kMillisecond)->Iterations(5); \
  BENCHMARK(StdIterate<Ordered<K>, K>)->Name("Iterate/tsl_ordered_map/" #K)->Unit(benchmark::kMillisecond)->Iterations(5);

KEYS_BENCH(Int)
KEYS_BENCH(Str)

}  // namespace

BENCHMARK_MAIN();
