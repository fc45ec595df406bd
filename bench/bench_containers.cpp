// Persistent containers: building the ordered map from ascending and
// descending keys (linear) against one insertion per key, lookups, union,
// and the hash trie against std::unordered_map and tsl::ordered_map on 10^6
// int and string keys (persistent and consuming builds, lookups, iteration).
// The Million/ rows time each operation of the hash trie per key at 10^6
// keys of the forms i * 0x9E3779B97F4A7C15 and "k" + decimal i, the misses
// being the keys N..2N-1; `bench_containers --bytes` prints the bytes per
// entry of consuming builds at 10^5 and 10^6 keys, each map built in a
// process of its own.
#include <platform/containers/hashmap.hpp>
#include <platform/containers/ordmap.hpp>

#include "bench_keys.hpp"

#include <benchmark/benchmark.h>
#include <tsl/ordered_map.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

using M = platform::OrdMap<long long, long long>;

// Compares a persistent ordered map and hash trie with standard and tsl containers in building,
// lookup, union, iteration and erasure. The small rows use integer keys from pairs or a counter;
// the larger ones share key lists and a full map that are built once per key type. An insert on a
// named map leaves the old version intact, while one on a moved map gives it up, and that
// difference is what the persistent and consuming rows measure. main either runs the registered
// rows or, with --bytes, measures memory in forked children.
std::vector<std::pair<long long, long long>> pairs(long long n, bool desc) {
  std::vector<std::pair<long long, long long>> xs;
  xs.reserve(static_cast<std::size_t>(n));
  // Ascending keys are 0 to n-1, descending ones n down to 1: for n = 4, 0 1 2 3 against 4 3 2 1.
  // The value is the position in both cases.
  for (long long i = 0; i < n; ++i) xs.push_back({desc ? n - i : i, i});
  return xs;
}

void BM_OrdMapFromAscList(benchmark::State& st) {
  auto xs = pairs(st.range(0), false);
  for (auto _ : st) benchmark::DoNotOptimize(M::fromList(xs).size());
  // Complexity() fits its growth curve against this N, so it must be the number of keys built.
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
    // 7919 is odd and the size, 65536, a power of two, so the steps visit each key once before
    // repeating, in scattered order: 0, 7919, ..., 63352, 5735. The key is always present.
    k = (k + 7919) % st.range(0);
  }
}
BENCHMARK(BM_OrdMapLookup)->Arg(1 << 16);

void BM_OrdMapInsertPersistent(benchmark::State& st) {
  M m = M::fromList(pairs(st.range(0), false));
  long long k = 0;
  for (auto _ : st) {
    // m itself is never reassigned, so each insertion starts from the same map, and since k is
    // already in it the size stays the same.
    benchmark::DoNotOptimize(m.insert(k, 1).size());
    k = (k + 7919) % st.range(0);
  }
}
BENCHMARK(BM_OrdMapInsertPersistent)->Arg(1 << 16);

void BM_OrdMapUnionDisjointHalves(benchmark::State& st) {
  auto xs = pairs(st.range(0), false);
  std::vector<std::pair<long long, long long>> ev, od;
  // Even and odd keys interleave over the whole range, so the two maps share no key but neither
  // lies wholly before the other.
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
  // Only the chosen branch is evaluated, so i advances once per key. With consume, insert is
  // called on an rvalue and may take the old map over; without it the old map stays valid until
  // the assignment replaces it.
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
  // The map is a temporary that dies at the end of the statement, so its destruction is timed
  // along with the build.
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

// #K turns the argument into text as written, so the aliases Int and Str give names such as
// "Lookup/HashMap/Str". One iteration already goes through the whole key list, which is why small
// fixed counts serve.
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

// ---- 10^6 keys in the forms of the trie's figures ----

constexpr long long millionKeys = 1000000;

// Keys [b, e) of the form, in order (shuffled when asked, by a fixed seed).
template <class K>
std::vector<K> formKeys(long long b, long long e, bool shuffled = false) {
  std::vector<K> v;
  v.reserve(static_cast<std::size_t>(e - b));
  for (long long i = b; i < e; ++i) v.push_back(benchkeys::formKey<K>(i));
  if (shuffled) std::shuffle(v.begin(), v.end(), std::mt19937_64(42));
  return v;
}
template <class K>
struct Form {
  std::vector<K> hits = formKeys<K>(0, millionKeys);
  std::vector<K> shuffledHits = formKeys<K>(0, millionKeys, true);
  std::vector<K> misses = formKeys<K>(millionKeys, 2 * millionKeys);
  // Members are initialised in declaration order, so full has to stay below hits, which it is
  // built from.
  platform::HashMap<K, long long> full = build(hits);
  // Maps each key to its index. h is moved into every insertion, so no older version is kept.
  // Static, so that bytesPerEntry can build a map without making a Form.
  static platform::HashMap<K, long long> build(const std::vector<K>& ks) {
    platform::HashMap<K, long long> h;
    long long i = 0;
    for (const K& k : ks) h = std::move(h).insert(k, i++);
    return h;
  }
};
template <class K>
const Form<K>& form() {
  // Made on first use and kept until exit: 3 million keys and a full map per key type. Except for
  // MillionSetup, the rows fetch it before their timed loop.
  static const Form<K> f;
  return f;
}
// Time per key.
void perKey(benchmark::State& st) {
  // kInvert turns keys per second into seconds per key: an iteration of 0.2 s shows as 200 ns.
  st.counters["per_key"] = benchmark::Counter(static_cast<double>(millionKeys),
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The keys and the full map alone: the instructions of a row less this
// row's are the row's own.
template <class K>
void MillionSetup(benchmark::State& st) {
  // form is called inside the loop, so if the Form has not been built yet, this row's time
  // includes making it.
  for (auto _ : st) benchmark::DoNotOptimize(form<K>().full.size());
  perKey(st);
}
template <class K>
void MillionInsertConsuming(benchmark::State& st) {
  const Form<K>& f = form<K>();
  for (auto _ : st) benchmark::DoNotOptimize(Form<K>::build(f.hits).size());
  perKey(st);
}
template <class K>
void MillionInsertKept(benchmark::State& st) {
  const Form<K>& f = form<K>();
  for (auto _ : st) {
    long long n = 0;
    // Each insertion starts from the unchanged full map and its result is dropped at once, so with
    // distinct keys each adds 1000001 to n.
    for (const K& k : f.misses) n += f.full.insert(k, 1).size();
    benchmark::DoNotOptimize(n);
  }
  perKey(st);
}
template <class K>
void MillionLookupHit(benchmark::State& st) {
  const Form<K>& f = form<K>();
  for (auto _ : st) {
    long long found = 0;
    // The shuffled order keeps the lookups from following the order in which the map was built.
    for (const K& k : f.shuffledHits) found += f.full.find(k) != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  perKey(st);
}
template <class K>
void MillionLookupMiss(benchmark::State& st) {
  const Form<K>& f = form<K>();
  for (auto _ : st) {
    long long found = 0;
    for (const K& k : f.misses) found += f.full.find(k) != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  perKey(st);
}
template <class K>
void MillionIterate(benchmark::State& st) {
  IterateSum(st, form<K>().full);
  perKey(st);
}
template <class K>
void MillionEraseConsuming(benchmark::State& st) {
  const Form<K>& f = form<K>();
  for (auto _ : st) {
    // The loop empties the map, so each iteration needs a fresh one; building it is kept out of
    // the time.
    st.PauseTiming();
    platform::HashMap<K, long long> copy = Form<K>::build(f.hits);
    st.ResumeTiming();
    for (const K& k : f.hits) copy = std::move(copy).delete_(k);
    benchmark::DoNotOptimize(copy.size());
  }
  perKey(st);
}
template <class K>
void MillionEraseKept(benchmark::State& st) {
  const Form<K>& f = form<K>();
  for (auto _ : st) {
    long long n = 0;
    // Each deletion starts from the full map, not from the last result, so the size is 999999 each
    // time.
    for (const K& k : f.hits) n += f.full.delete_(k).size();
    benchmark::DoNotOptimize(n);
  }
  perKey(st);
}

// Setup is registered first, so in a full run it is the row that builds the shared Form; a single
// iteration makes the other rows one pass each over the keys.
#define MILLION_BENCH(K)                                                                                       \
  BENCHMARK(MillionSetup<K>)->Name("Million/setup/" #K)->Unit(benchmark::kMillisecond)->Iterations(1);                      \
  BENCHMARK(MillionInsertConsuming<K>)->Name("Million/insert_consuming/" #K)->Unit(benchmark::kMillisecond)->Iterations(1); \
  BENCHMARK(MillionInsertKept<K>)->Name("Million/insert_kept/" #K)->Unit(benchmark::kMillisecond)->Iterations(1);           \
  BENCHMARK(MillionLookupHit<K>)->Name("Million/lookup_hit_shuffled/" #K)->Unit(benchmark::kMillisecond)->Iterations(1);    \
  BENCHMARK(MillionLookupMiss<K>)->Name("Million/lookup_miss/" #K)->Unit(benchmark::kMillisecond)->Iterations(1);           \
  BENCHMARK(MillionIterate<K>)->Name("Million/iterate/" #K)->Unit(benchmark::kMillisecond)->Iterations(1);                  \
  BENCHMARK(MillionEraseConsuming<K>)->Name("Million/erase_consuming/" #K)->Unit(benchmark::kMillisecond)->Iterations(1);   \
  BENCHMARK(MillionEraseKept<K>)->Name("Million/erase_kept/" #K)->Unit(benchmark::kMillisecond)->Iterations(1);

MILLION_BENCH(Int)
MILLION_BENCH(Str)

// The bytes of free nodes the trie's node cache keeps on this thread (a
// build without the cache keeps none).
std::size_t cachedNodeBytes() {
#if __has_include(<platform/detail/nodecache.hpp>)
  return platform::detail::nodeCacheHeld();
#else
  return 0;
#endif
}

// Bytes per entry of a consuming build of n keys of the form, in a process
// of its own: the growth of mallinfo2()'s bytes in use and mapped
// (uordblks + hblkhd) over the build, free room the map's allocator keeps
// for its nodes counted in, divided by n.
template <class K>
void bytesPerEntry(const char* name, long long n) {
  // Text still buffered at the fork would be copied into the child and printed a second time by
  // its own flush.
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return;
  }
  if (pid == 0) {
    // The keys are made before the first reading, so their own storage is not counted.
    const std::vector<K> ks = formKeys<K>(0, n);
    const struct mallinfo2 before = mallinfo2();
    platform::HashMap<K, long long> h = Form<K>::build(ks);
    const struct mallinfo2 after = mallinfo2();
    const double used = static_cast<double>((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd));
    std::printf("bytes per entry  HashMap<%s, long long>  %8lld keys  %6.2f  (free nodes kept %zu bytes)\n", name, n,
                used / static_cast<double>(h.size()), cachedNodeBytes());
    // _exit does not flush stdio, so the line must be written out here; it also skips the static
    // destructors and exit handlers inherited from the parent.
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  // Waiting here runs the children one after another, so their lines come out in order.
  waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before Initialize, since the library does not know --bytes and
  // ReportUnrecognizedArguments would refuse it. No row has run yet, so the children do not
  // inherit the shared maps.
  if (argc > 1 && std::strcmp(argv[1], "--bytes") == 0) {
    for (long long n : {100000LL, 1000000LL}) {
      bytesPerEntry<long long>("long long", n);
      bytesPerEntry<std::string>("std::string", n);
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows, so what is left over is an error.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
