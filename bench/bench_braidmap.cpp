// Insertion-ordered maps: building (one insert at a time, and fromList from a
// prepared pair list), looking up, iterating and deleting on 10^6 integer and
// string keys, for both persistent map forms beside tsl::ordered_map and
// std::unordered_map (unordered, for scale). The ordered vector map's erase
// shifts its values, so deletions are timed on a few thousand keys for every
// map. The run closes with each braidmap form's CPU-time ratio to
// tsl::ordered_map per row.
#include <Data/BraidMap/IntMap.hpp>
#include <Data/BraidMap/Seq.hpp>

#include "bench_collect.hpp"
#include "bench_keys.hpp"

#include <benchmark/benchmark.h>
#include <tsl/ordered_map.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using benchkeys::keys;
using benchkeys::kN;
constexpr long long kDeletes = 1000;  // tsl::ordered_map shifts on each erase

// Both braidmap forms, one insert at a time.
template <class Map>
struct BraidOps {
  using M = Map;
  static M build() {
    M m;
    long long i = 0;
    for (const auto& k : keys<typename M::key_type>()) m = m.insert(k, i++);
    return m;
  }
  static bool has(const M& m, const typename M::key_type& k) { return m.find(k) != nullptr; }
  static M fromList(const std::vector<std::pair<typename M::key_type, long long>>& xs) { return M::fromList(xs); }
};
template <class K>
using SeqOps = BraidOps<braidmap::seq::BraidMap<K, long long>>;
template <class K>
using IntMapOps = BraidOps<braidmap::intmap::BraidMap<K, long long>>;
// The sequence form consuming its map at each insert.
template <class K>
struct SeqConsumingOps : SeqOps<K> {
  using M = typename SeqOps<K>::M;
  static M build() {
    M m;
    long long i = 0;
    for (const K& k : keys<K>()) m = std::move(m).insert(k, i++);
    return m;
  }
};
template <class K>
struct TslOps {
  using M = tsl::ordered_map<K, long long>;
  static M build() {
    M m;
    long long i = 0;
    for (const K& k : keys<K>()) m.insert({k, i++});
    return m;
  }
  static bool has(const M& m, const K& k) { return m.find(k) != m.end(); }
  static M fromList(const std::vector<std::pair<K, long long>>& xs) { return M(xs.begin(), xs.end()); }
};
template <class K>
struct StdOps {
  using M = std::unordered_map<K, long long>;
  static M build() {
    M m;
    long long i = 0;
    for (const K& k : keys<K>()) m.insert({k, i++});
    return m;
  }
  static bool has(const M& m, const K& k) { return m.find(k) != m.end(); }
  static M fromList(const std::vector<std::pair<K, long long>>& xs) { return M(xs.begin(), xs.end()); }
};

// The keys paired with their indices.
template <class K>
const std::vector<std::pair<K, long long>>& pairs() {
  static const std::vector<std::pair<K, long long>> xs = [] {
    std::vector<std::pair<K, long long>> v;
    v.reserve(keys<K>().size());
    long long i = 0;
    for (const K& k : keys<K>()) v.emplace_back(k, i++);
    return v;
  }();
  return xs;
}

template <class Ops>
void BM_Build(benchmark::State& st) {
  for (auto _ : st) {
    auto m = Ops::build();
    benchmark::DoNotOptimize(m.size());
  }
}

template <class Ops, class K>
void BM_Lookup(benchmark::State& st) {
  auto m = Ops::build();
  for (auto _ : st) {
    long long found = 0;
    for (const K& k : keys<K>()) found += Ops::has(m, k) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}

template <class Ops>
void BM_Iterate(benchmark::State& st) {
  auto m = Ops::build();
  for (auto _ : st) {
    long long sum = 0;
    for (const auto& kv : m) sum += kv.second;
    benchmark::DoNotOptimize(sum);
  }
}

template <class Ops, class K>
void BM_FromList(benchmark::State& st) {
  const auto& xs = pairs<K>();
  for (auto _ : st) {
    auto m = Ops::fromList(xs);
    benchmark::DoNotOptimize(m.size());
  }
}

// kDeletes keys from the front half, one at a time.
template <class Ops, class K>
void BM_Delete(benchmark::State& st) {
  auto base = Ops::build();
  for (auto _ : st) {
    st.PauseTiming();
    auto m = base;
    st.ResumeTiming();
    for (long long i = 0; i < kDeletes; ++i) {
      if constexpr (std::is_same_v<Ops, TslOps<K>> || std::is_same_v<Ops, StdOps<K>>) {
        m.erase(keys<K>()[static_cast<std::size_t>(i * 97 % (kN / 2))]);
      } else {
        m = m.delete_(keys<K>()[static_cast<std::size_t>(i * 97 % (kN / 2))]);
      }
    }
    benchmark::DoNotOptimize(m.size());
  }
}

#define BRAID_BENCH(K, Kind)                                                                          \
  BENCHMARK(BM_Build<Kind##Ops<K>>)->Name("Build/" #Kind "/" #K)->Unit(benchmark::kMillisecond)->Iterations(2); \
  BRAID_FROMLIST_##Kind(K)                                                                            \
  BENCHMARK(BM_Lookup<Kind##Ops<K>, K>)->Name("Lookup/" #Kind "/" #K)->Unit(benchmark::kMillisecond)->Iterations(3); \
  BENCHMARK(BM_Iterate<Kind##Ops<K>>)->Name("Iterate/" #Kind "/" #K)->Unit(benchmark::kMillisecond)->Iterations(5); \
  BENCHMARK(BM_Delete<Kind##Ops<K>, K>)->Name("Delete4000/" #Kind "/" #K)->Unit(benchmark::kMillisecond)->Iterations(2);

#define BRAID_FROMLIST(K, Kind) \
  BENCHMARK(BM_FromList<Kind##Ops<K>, K>)->Name("FromList/" #Kind "/" #K)->Unit(benchmark::kMillisecond)->Iterations(3);
#define BRAID_FROMLIST_Seq(K) BRAID_FROMLIST(K, Seq)
#define BRAID_FROMLIST_SeqConsuming(K)
#define BRAID_FROMLIST_IntMap(K) BRAID_FROMLIST(K, IntMap)
#define BRAID_FROMLIST_Tsl(K) BRAID_FROMLIST(K, Tsl)
#define BRAID_FROMLIST_Std(K) BRAID_FROMLIST(K, Std)

using Str = std::string;
using Int = long long;
BRAID_BENCH(Int, Seq)
BRAID_BENCH(Int, SeqConsuming)
BRAID_BENCH(Int, IntMap)
BRAID_BENCH(Int, Tsl)
BRAID_BENCH(Int, Std)
BRAID_BENCH(Str, Seq)
BRAID_BENCH(Str, SeqConsuming)
BRAID_BENCH(Str, IntMap)
BRAID_BENCH(Str, Tsl)
BRAID_BENCH(Str, Std)

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nCPU time beside tsl::ordered_map (x its time):\n");
  for (const char* row : {"Build", "FromList", "Lookup", "Iterate", "Delete4000"})
    for (const char* form : {"Seq", "SeqConsuming", "IntMap"})
      for (const char* key : {"Int", "Str"}) {
        const std::string tail = std::string("/") + key;
        const double self = reporter.row(std::string(row) + "/" + form + tail).cpuNs;
        const double peer = reporter.row(std::string(row) + "/Tsl" + tail).cpuNs;
        if (self <= 0 || peer <= 0) continue;
        std::printf("  %-10s %-12s %-3s %6.2fx\n", row, form, key, self / peer);
      }
  return 0;
}
