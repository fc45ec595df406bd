// Insertion-ordered maps: building (one insert at a time, and fromList from a
// prepared pair list), looking up, iterating and deleting on 10^6 integer and
// string keys, for both persistent map forms beside tsl::ordered_map and
// std::unordered_map (unordered, for scale). The ordered vector map's erase
// shifts its values, so the Delete1000 rows delete a thousand keys for every
// map. The per-key rows (EraseEach, EraseEachKept, DeletePastHalf,
// InsertEach, InsertEachKept; 10^5 and 10^6 keys, time per key in the
// per_key column) set both forms beside platform's HashMap, the hash map
// under their key tables; the FormEraseEach rows do the same erases on 10^6
// keys of the forms of the hash trie's figures (benchkeys::formKey). The
// Count rows count 10^6 increments on three keys by insertWith and by
// lookupDefault and insert. The Fold rows fold a log's 10^6 updates of
// 40,000 pair or string keys into each map beside std::unordered_map. The
// run closes with each braidmap form's CPU-time ratio to tsl::ordered_map
// per row, to HashMap per per-key row, and to std::unordered_map per Fold
// row.
#include <Data/BraidMap/IntMap.hpp>
#include <Data/BraidMap/Seq.hpp>
#include <platform/containers/hashmap.hpp>

#include "bench_collect.hpp"
#include "bench_keys.hpp"

#include <benchmark/benchmark.h>
#include <tsl/ordered_map.h>

#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <span>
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
// The same for the keys of the trie's figures (benchkeys::formKey).
template <class K>
const std::vector<K>& formKeys() {
  static const std::vector<K> ks = [] {
    std::vector<K> v;
    v.reserve(static_cast<std::size_t>(kN));
    for (long long i = 0; i < kN; ++i) v.push_back(benchkeys::formKey<K>(i));
    return v;
  }();
  return ks;
}
template <class K>
const std::vector<std::pair<K, long long>>& formPairs() {
  static const std::vector<std::pair<K, long long>> xs = [] {
    std::vector<std::pair<K, long long>> v;
    v.reserve(static_cast<std::size_t>(kN));
    long long i = 0;
    for (const K& k : formKeys<K>()) v.emplace_back(k, i++);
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
  BENCHMARK(BM_Delete<Kind##Ops<K>, K>)->Name("Delete1000/" #Kind "/" #K)->Unit(benchmark::kMillisecond)->Iterations(2);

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

// ---- per-key rows over the first n keys ----
template <class K>
using HashM = platform::HashMap<K, long long>;
template <class K>
using SeqM = braidmap::seq::BraidMap<K, long long>;
template <class K>
using IntM = braidmap::intmap::BraidMap<K, long long>;
template <class K>
using TslM = tsl::ordered_map<K, long long>;
template <class M>
constexpr bool isTsl = false;
template <class K>
constexpr bool isTsl<TslM<K>> = true;

// The map of the first n pairs (of the figures' key forms when Forms).
template <class M, class K, bool Forms = false>
M prefixMap(long long n) {
  const auto* first = Forms ? formPairs<K>().data() : pairs<K>().data();
  if constexpr (isTsl<M>) {
    return M(first, first + n);
  } else {
    return M::fromList(std::span<const std::pair<K, long long>>(first, static_cast<std::size_t>(n)));
  }
}
// The i-th key to delete: a fixed permutation of the first n keys, spread
// over the whole map (n is a power of ten, the stride prime to it); for
// tsl::ordered_map, whose erase shifts the values after the erased one, the
// keys from the last inserted back.
template <class M, class K, bool Forms = false>
const K& deleteOrder(long long i, long long n) {
  const long long at = isTsl<M> ? n - 1 - i : i * 387419 % n;
  return (Forms ? formKeys<K>() : keys<K>())[static_cast<std::size_t>(at)];
}
void perKey(benchmark::State& st, long long keysPerIteration) {
  st.counters["per_key"] = benchmark::Counter(static_cast<double>(keysPerIteration),
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The first `part` of n keys deleted one after another; Kept: each map
// kept while the next is made (a persistent delete), otherwise consumed;
// Forms: the keys of the trie's figures (benchkeys::formKey).
// The deletes are a call of their own, so that callgrind can count them
// alone (--toggle-collect='*deleteKeys*').
template <class M, class K, bool Kept, bool Forms>
[[gnu::noinline]] void deleteKeys(M& m, long long count, long long n) {
  for (long long i = 0; i < count; ++i) {
    const K& k = deleteOrder<M, K, Forms>(i, n);
    if constexpr (isTsl<M>) {
      m.erase(k);
    } else if constexpr (Kept) {
      m = m.delete_(k);
    } else {
      m = std::move(m).delete_(k);
    }
  }
}
template <class M, class K, bool Kept, long long PartPercent, bool Forms = false>
void BM_DeleteEach(benchmark::State& st) {
  const long long n = st.range(0);
  const long long count = n * PartPercent / 100;
  M m;
  for (auto _ : st) {
    st.PauseTiming();
    m = prefixMap<M, K, Forms>(n);
    (void)deleteOrder<M, K, Forms>(0, n);  // the keys made before the count
    st.ResumeTiming();
    deleteKeys<M, K, Kept, Forms>(m, count, n);
    benchmark::DoNotOptimize(m.size());
  }
  perKey(st, count);
}

// The first n keys inserted one after another into one map; Kept: each map
// kept while the next is made, otherwise consumed.
template <class M, class K, bool Kept>
void BM_InsertEach(benchmark::State& st) {
  const long long n = st.range(0);
  M m;
  for (auto _ : st) {
    st.PauseTiming();
    m = M();
    st.ResumeTiming();
    for (long long i = 0; i < n; ++i) {
      const K& k = keys<K>()[static_cast<std::size_t>(i)];
      if constexpr (isTsl<M>) {
        m.insert({k, i});
      } else if constexpr (Kept) {
        m = m.insert(k, i);
      } else {
        m = std::move(m).insert(k, i);
      }
    }
    benchmark::DoNotOptimize(m.size());
  }
  perKey(st, n);
}

#define PER_KEY(fn, row, Kind, K)                                                                             \
  BENCHMARK(fn)->Name(row "/" #Kind "/" #K)->Arg(100000)->Arg(kN)->Unit(benchmark::kMillisecond)->Iterations(1);
#define PER_KEY_ROWS(K)                                                                  \
  PER_KEY((BM_DeleteEach<SeqM<K>, K, false, 100>), "EraseEach", Seq, K)                 \
  PER_KEY((BM_DeleteEach<IntM<K>, K, false, 100>), "EraseEach", IntMap, K)              \
  PER_KEY((BM_DeleteEach<HashM<K>, K, false, 100>), "EraseEach", Hash, K)               \
  PER_KEY((BM_DeleteEach<TslM<K>, K, false, 100>), "EraseEach", Tsl, K)                 \
  PER_KEY((BM_DeleteEach<SeqM<K>, K, true, 100>), "EraseEachKept", Seq, K)              \
  PER_KEY((BM_DeleteEach<IntM<K>, K, true, 100>), "EraseEachKept", IntMap, K)           \
  PER_KEY((BM_DeleteEach<HashM<K>, K, true, 100>), "EraseEachKept", Hash, K)            \
  PER_KEY((BM_DeleteEach<SeqM<K>, K, false, 60>), "DeletePastHalf", Seq, K)             \
  PER_KEY((BM_DeleteEach<IntM<K>, K, false, 60>), "DeletePastHalf", IntMap, K)          \
  PER_KEY((BM_DeleteEach<HashM<K>, K, false, 60>), "DeletePastHalf", Hash, K)           \
  PER_KEY((BM_InsertEach<SeqM<K>, K, false>), "InsertEach", Seq, K)                     \
  PER_KEY((BM_InsertEach<IntM<K>, K, false>), "InsertEach", IntMap, K)                  \
  PER_KEY((BM_InsertEach<HashM<K>, K, false>), "InsertEach", Hash, K)                   \
  PER_KEY((BM_InsertEach<TslM<K>, K, false>), "InsertEach", Tsl, K)                     \
  PER_KEY((BM_InsertEach<SeqM<K>, K, true>), "InsertEachKept", Seq, K)                  \
  PER_KEY((BM_InsertEach<IntM<K>, K, true>), "InsertEachKept", IntMap, K)               \
  PER_KEY((BM_InsertEach<HashM<K>, K, true>), "InsertEachKept", Hash, K)

PER_KEY_ROWS(Int)
PER_KEY_ROWS(Str)

// The erase rows on the keys of the trie's figures, 10^6 keys.
#define FORM_ERASE(row, Kind, M, K, Kept)                                                           \
  BENCHMARK((BM_DeleteEach<M<K>, K, Kept, 100, true>))                                              \
      ->Name(row "/" #Kind "/" #K)                                                                  \
      ->Arg(kN)                                                                                     \
      ->Unit(benchmark::kMillisecond)                                                               \
      ->Iterations(1);
#define FORM_ERASE_ROWS(K)                                  \
  FORM_ERASE("FormEraseEach", Seq, SeqM, K, false)          \
  FORM_ERASE("FormEraseEach", IntMap, IntM, K, false)       \
  FORM_ERASE("FormEraseEach", Hash, HashM, K, false)        \
  FORM_ERASE("FormEraseEachKept", Seq, SeqM, K, true)       \
  FORM_ERASE("FormEraseEachKept", IntMap, IntM, K, true)    \
  FORM_ERASE("FormEraseEachKept", Hash, HashM, K, true)
FORM_ERASE_ROWS(Int)
FORM_ERASE_ROWS(Str)

// The fold of a log: 10^6 consuming updates of keys already there (about
// 40,000 of them, site and product code), each update a different 24-byte
// value, the keys drawn in a fixed pseudo-random order as a log's events
// come; the map is built with every key before the timed loop. Keys are a
// pair of strings or the one string joining them; both braidmap forms,
// platform's HashMap and std::unordered_map (insert_or_assign) take the same
// updates. foldUpdates is a call of its own, so that callgrind can count the
// loop alone (--toggle-collect='*foldUpdates*').
struct FoldValue {
  long long count = 0, total = 0, last = 0;
  friend bool operator==(const FoldValue&, const FoldValue&) = default;
};
static_assert(sizeof(FoldValue) == 24);
constexpr long long kFoldSites = 200, kFoldProducts = 200, kFoldEvents = 1'000'000;
using PairKey = std::pair<std::string, std::string>;
template <class K>
const std::vector<K>& foldKeys() {
  static const std::vector<K> ks = [] {
    std::vector<K> v;
    v.reserve(static_cast<std::size_t>(kFoldSites * kFoldProducts));
    for (long long s = 0; s < kFoldSites; ++s)
      for (long long p = 0; p < kFoldProducts; ++p) {
        std::string site = "site-" + std::to_string(1000 + s) + ".shop", code = "PRD-" + std::to_string(400000 + p * 37);
        if constexpr (std::is_same_v<K, PairKey>)
          v.emplace_back(std::move(site), std::move(code));
        else
          v.push_back(site + "/" + code);
      }
    return v;
  }();
  return ks;
}
// The key of each event: an index into foldKeys, from a fixed seed.
const std::vector<std::uint32_t>& foldEvents() {
  static const std::vector<std::uint32_t> ev = [] {
    std::vector<std::uint32_t> v;
    v.reserve(static_cast<std::size_t>(kFoldEvents));
    std::uint64_t x = 0x2545F4914F6CDD1DULL;
    const auto n = static_cast<std::uint64_t>(kFoldSites * kFoldProducts);
    for (long long i = 0; i < kFoldEvents; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      v.push_back(static_cast<std::uint32_t>((x >> 11) % n));
    }
    return v;
  }();
  return ev;
}
struct PairKeyHash {
  std::size_t operator()(const PairKey& k) const noexcept {
    const std::size_t a = std::hash<std::string>()(k.first), b = std::hash<std::string>()(k.second);
    return a ^ (b + 0x9E3779B97F4A7C15ULL + (a << 6) + (a >> 2));
  }
};
template <class K>
using FoldStd = std::unordered_map<K, FoldValue, std::conditional_t<std::is_same_v<K, PairKey>, PairKeyHash, std::hash<K>>>;
template <class M>
constexpr bool isStdFold = false;
template <class K, class H>
constexpr bool isStdFold<std::unordered_map<K, FoldValue, H>> = true;

template <class M>
M foldStart() {
  using K = typename M::key_type;
  M m;
  long long i = 0;
  for (const K& k : foldKeys<K>()) {
    const FoldValue v{1, i, i};
    ++i;
    if constexpr (isStdFold<M>)
      m.insert_or_assign(k, v);
    else
      m = std::move(m).insert(k, v);
  }
  return m;
}
template <class M>
[[gnu::noinline]] M foldUpdates(M m) {
  using K = typename M::key_type;
  const auto& ks = foldKeys<K>();
  long long i = 0;
  for (const std::uint32_t e : foldEvents()) {
    const FoldValue v{i, i * 3, i ^ 0x5a5a};
    ++i;
    if constexpr (isStdFold<M>)
      m.insert_or_assign(ks[e], v);
    else
      m = std::move(m).insert(ks[e], v);
  }
  return m;
}
template <class M>
void BM_Fold(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    M m = foldStart<M>();
    st.ResumeTiming();
    m = foldUpdates(std::move(m));
    benchmark::DoNotOptimize(m.size());
    st.PauseTiming();
    m = M();
    st.ResumeTiming();
  }
  perKey(st, kFoldEvents);
}
#define FOLD_ROW(Kind, M, KeyName)                                                                                \
  BENCHMARK(BM_Fold<M>)->Name("Fold/" #Kind "/" #KeyName)->Unit(benchmark::kMillisecond)->Iterations(1);
template <class K>
using FoldSeq = braidmap::seq::BraidMap<K, FoldValue>;
template <class K>
using FoldIntMap = braidmap::intmap::BraidMap<K, FoldValue>;
template <class K>
using FoldHash = platform::HashMap<K, FoldValue>;
#define FOLD_ROWS(K, KeyName)          \
  FOLD_ROW(Seq, FoldSeq<K>, KeyName)       \
  FOLD_ROW(IntMap, FoldIntMap<K>, KeyName) \
  FOLD_ROW(Hash, FoldHash<K>, KeyName)     \
  FOLD_ROW(Std, FoldStd<K>, KeyName)
FOLD_ROWS(PairKey, Pair)
FOLD_ROWS(std::string, Str)

// Counting: 10^6 increments spread over three keys, by insertWith (each
// increment kept until the count is read, then read) and by reading and
// storing each count at once; the held_per_increment column is the heap the
// map holds before the read, per increment (glibc's count of bytes in use,
// its bookkeeping included).
constexpr long long kIncrements = 1'000'000;
long long heapInUse() { return static_cast<long long>(mallinfo2().uordblks); }
template <class M, bool combining>
void BM_Count(benchmark::State& st) {
  const auto plus = [](long long a, long long b) { return a + b; };
  double held = 0;
  for (auto _ : st) {
    // glibc's count walks its free lists (long after the rows before): out
    // of the timed part.
    st.PauseTiming();
    const long long before = heapInUse();
    st.ResumeTiming();
    M m;
    for (long long i = 0; i < kIncrements; ++i) {
      const long long k = i % 3;
      if constexpr (combining)
        m = std::move(m).insertWith(plus, k, 1);
      else {
        const long long n = m.lookupDefault(0, k) + 1;
        m = std::move(m).insert(k, n);
      }
    }
    st.PauseTiming();
    held = static_cast<double>(heapInUse() - before) / static_cast<double>(kIncrements);
    st.ResumeTiming();
    benchmark::DoNotOptimize(m.at(0) + m.at(1) + m.at(2));
  }
  st.counters["held_per_increment"] = held;
}
// The constant-memory count first: the pending rows leave glibc's free lists long.
BENCHMARK(BM_Count<braidmap::seq::BraidMap<long long, long long>, false>)
    ->Name("Count/lookupDefault+insert/Seq")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Count<braidmap::seq::BraidMap<long long, long long>, true>)
    ->Name("Count/insertWith/Seq")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Count<braidmap::intmap::BraidMap<long long, long long>, true>)
    ->Name("Count/insertWith/IntMap")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nCPU time beside tsl::ordered_map (x its time):\n");
  for (const char* row : {"Build", "FromList", "Lookup", "Iterate", "Delete1000"})
    for (const char* form : {"Seq", "SeqConsuming", "IntMap"})
      for (const char* key : {"Int", "Str"}) {
        const std::string tail = std::string("/") + key;
        const double self = reporter.row(std::string(row) + "/" + form + tail).cpuNs;
        const double peer = reporter.row(std::string(row) + "/Tsl" + tail).cpuNs;
        if (self <= 0 || peer <= 0) continue;
        std::printf("  %-10s %-12s %-3s %6.2fx\n", row, form, key, self / peer);
      }
  std::printf("\nTime per key beside platform's HashMap (x its time):\n");
  for (const char* row : {"EraseEach", "EraseEachKept", "DeletePastHalf", "InsertEach", "InsertEachKept",
                          "FormEraseEach", "FormEraseEachKept"})
    for (const char* form : {"Seq", "IntMap"})
      for (const char* key : {"Int", "Str"})
        for (const char* n : {"100000", "1000000"}) {
          const std::string tail = std::string("/") + key + "/" + n;
          const double self = reporter.row(std::string(row) + "/" + form + tail).counter("per_key");
          const double peer = reporter.row(std::string(row) + "/Hash" + tail).counter("per_key");
          if (self <= 0 || peer <= 0) continue;
          std::printf("  %-15s %-7s %-3s %-8s %8.0f ns %8.0f ns %6.2fx\n", row, form, key, n, self * 1e9, peer * 1e9,
                      self / peer);
        }
  std::printf("\nThe fold's time per update beside std::unordered_map (x its time):\n");
  for (const char* key : {"Pair", "Str"})
    for (const char* form : {"Seq", "IntMap", "Hash"}) {
      const double self = reporter.row(std::string("Fold/") + form + "/" + key).counter("per_key");
      const double peer = reporter.row(std::string("Fold/Std/") + key).counter("per_key");
      if (self <= 0 || peer <= 0) continue;
      std::printf("  %-7s %-4s %8.0f ns %8.0f ns %6.2fx\n", form, key, self * 1e9, peer * 1e9, self / peer);
    }
  return 0;
}
