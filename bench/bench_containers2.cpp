// Integer maps and sequences: building, lookups, one-element updates, splits.
#include <platform/containers/intmap.hpp>
#include <platform/containers/seq.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <vector>

namespace {

// Times an integer map and a sequence beside std::map and std::deque under Google Benchmark. Input
// is prepared before the `for (auto _ : st)` loop, so a container's building is timed only where
// it happens inside that loop. Updates on the map and sequence return a value that is assigned
// back, either from a named object or from one given up with std::move. The first group reports
// items per second through SetItemsProcessed; the second works on a fixed count of pairs and
// reports milliseconds per iteration.
std::vector<std::int64_t> keys(std::size_t n) {
  // The fixed seed makes every call return the same numbers, so IntMapInsert and StdMapInsert work
  // on identical keys, and the 1000 keys are the first 1000 of the 100000.
  std::mt19937_64 rng(1);
  std::vector<std::int64_t> ks(n);
  // The cast keeps all 64 bits, so keys cover the negative range too. Nothing filters out repeats.
  for (auto& k : ks) k = static_cast<std::int64_t>(rng());
  return ks;
}

void IntMapInsert(benchmark::State& st) {
  auto ks = keys(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    platform::IntMap<int> m;
    // m is passed as a named object, so the old map is still alive while insert runs and is
    // replaced only by the assignment.
    for (auto k : ks) m = m.insert(k, 1);
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(IntMapInsert)->Arg(1000)->Arg(100000);

void StdMapInsert(benchmark::State& st) {
  auto ks = keys(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    std::map<std::int64_t, int> m;
    for (auto k : ks) m.emplace(k, 1);
    benchmark::DoNotOptimize(m);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(StdMapInsert)->Arg(1000)->Arg(100000);

void IntMapLookup(benchmark::State& st) {
  auto ks = keys(static_cast<std::size_t>(st.range(0)));
  platform::IntMap<int> m;
  for (auto k : ks) m = m.insert(k, 1);
  for (auto _ : st) {
    long s = 0;
    // The result is dereferenced unchecked, which holds because the same ks filled the map. Only
    // hits are timed, in insertion order.
    for (auto k : ks) s += *m.find(k);
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(IntMapLookup)->Arg(100000);

void SeqPushBack(benchmark::State& st) {
  for (auto _ : st) {
    platform::Seq<int> s;
    for (int i = 0; i < st.range(0); ++i) s = s.pushBack(i);
    benchmark::DoNotOptimize(s);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(SeqPushBack)->Arg(1000)->Arg(100000);

void SeqIndexAndUpdate(benchmark::State& st) {
  std::vector<int> xs(static_cast<std::size_t>(st.range(0)), 1);
  auto s = platform::Seq<int>::fromList(xs);
  std::mt19937_64 rng(2);
  for (auto _ : st) {
    // The remainder lies in 0 to size - 1, so the size must not be zero. xs stays around only to
    // supply that size.
    long i = static_cast<long>(rng() % xs.size());
    // The updated sequence carries over to the next iteration: the values grow, while the index
    // range counts on the length staying the same. One item is an index plus an update.
    s = s.update(i, s.index(i) + 1);
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(SeqIndexAndUpdate)->Arg(100000);

void SeqSplitAppend(benchmark::State& st) {
  std::vector<int> xs(static_cast<std::size_t>(st.range(0)), 1);
  auto s = platform::Seq<int>::fromList(xs);
  std::mt19937_64 rng(3);
  for (auto _ : st) {
    auto [a, b] = s.splitAt(static_cast<long long>(rng() % xs.size()));
    // The two parts are joined in swapped order and become the input of the next split. The range
    // of the split point relies on the total length staying at xs.size().
    s = b.append(a);
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(SeqSplitAppend)->Arg(100000);

void SeqIterate(benchmark::State& st) {
  std::vector<int> xs(static_cast<std::size_t>(st.range(0)), 1);
  auto s = platform::Seq<int>::fromList(xs);
  for (auto _ : st) {
    long sum = 0;
    for (int x : s) sum += x;
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(SeqIterate)->Arg(100000)->Arg(1000000);

void SeqForEach(benchmark::State& st) {
  std::vector<int> xs(static_cast<std::size_t>(st.range(0)), 1);
  auto s = platform::Seq<int>::fromList(xs);
  for (auto _ : st) {
    // The 0L start value makes the accumulator a long. The sequence drives the walk and calls the
    // lambda, where SeqIterate steps an iterator.
    long sum = s.foldl([](long a, int x) { return a + x; }, 0L);
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(SeqForEach)->Arg(1000000);

// A sequence grown by pushes at the back, as an insertion-ordered map's
// slot sequence is.
void SeqIteratePushed(benchmark::State& st) {
  platform::Seq<int> s;
  // The move leaves s open to reuse by pushBack, and the assignment gives it a value again before
  // the next turn reads it.
  for (int i = 0; i < st.range(0); ++i) s = std::move(s).pushBack(1);
  for (auto _ : st) {
    long sum = 0;
    for (int x : s) sum += x;
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(SeqIteratePushed)->Arg(1000000);

// The fold's walk over runs, on the same pushed sequence.
void SeqForEachPushed(benchmark::State& st) {
  platform::Seq<int> s;
  for (int i = 0; i < st.range(0); ++i) s = std::move(s).pushBack(1);
  for (auto _ : st) {
    long sum = s.foldl([](long a, int x) { return a + x; }, 0L);
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(SeqForEachPushed)->Arg(1000000);

void DequeIterate(benchmark::State& st) {
  std::deque<int> d(static_cast<std::size_t>(st.range(0)), 1);
  for (auto _ : st) {
    long sum = 0;
    for (int x : d) sum += x;
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(DequeIterate)->Arg(1000000);

}  // namespace

// 10^6 pushes at the back (and alternating ends) and a walk, beside std::deque.
namespace {
constexpr int kPushes = 1000000;
using IntPair = std::pair<int, int>;

void SeqPushesPersistent(benchmark::State& st) {
  for (auto _ : st) {
    platform::Seq<IntPair> s;
    // Without std::move each push sees a named s that must stay valid, which is the difference
    // from SeqPushesConsuming.
    for (int i = 0; i < kPushes; ++i) s = s.pushBack({i, i});
    benchmark::DoNotOptimize(s.size());
  }
}
BENCHMARK(SeqPushesPersistent)->Unit(benchmark::kMillisecond)->Iterations(3);

void SeqPushesConsuming(benchmark::State& st) {
  for (auto _ : st) {
    platform::Seq<IntPair> s;
    for (int i = 0; i < kPushes; ++i) s = std::move(s).pushBack({i, i});
    benchmark::DoNotOptimize(s.size());
  }
}
BENCHMARK(SeqPushesConsuming)->Unit(benchmark::kMillisecond)->Iterations(5);

void SeqPushesBothEndsConsuming(benchmark::State& st) {
  for (auto _ : st) {
    platform::Seq<IntPair> s;
    // Even i goes to the front and odd i to the back, so four pushes give 2, 0, 1, 3 and each end
    // receives 500000 of the million.
    for (int i = 0; i < kPushes; ++i) s = i % 2 ? std::move(s).pushBack({i, i}) : std::move(s).pushFront({i, i});
    benchmark::DoNotOptimize(s.size());
  }
}
BENCHMARK(SeqPushesBothEndsConsuming)->Unit(benchmark::kMillisecond)->Iterations(5);

void DequePushes(benchmark::State& st) {
  for (auto _ : st) {
    std::deque<IntPair> d;
    for (int i = 0; i < kPushes; ++i) d.push_back({i, i});
    benchmark::DoNotOptimize(d.size());
  }
}
BENCHMARK(DequePushes)->Unit(benchmark::kMillisecond)->Iterations(5);

void DequePushesBothEnds(benchmark::State& st) {
  for (auto _ : st) {
    std::deque<IntPair> d;
    for (int i = 0; i < kPushes; ++i) i % 2 ? d.push_back({i, i}) : d.push_front({i, i});
    benchmark::DoNotOptimize(d.size());
  }
}
BENCHMARK(DequePushesBothEnds)->Unit(benchmark::kMillisecond)->Iterations(5);

void SeqWalk(benchmark::State& st) {
  platform::Seq<IntPair> s;
  for (int i = 0; i < kPushes; ++i) s = std::move(s).pushBack({i, i});
  for (auto _ : st) {
    // The total of 0 to 999999 is 499999500000, too large for 32 bits, so the sum is a long long.
    long long sum = 0;
    for (const auto& p : s) sum += p.first;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(SeqWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

void DequeWalk(benchmark::State& st) {
  std::deque<IntPair> d;
  for (int i = 0; i < kPushes; ++i) d.push_back({i, i});
  for (auto _ : st) {
    long long sum = 0;
    for (const auto& p : d) sum += p.first;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(DequeWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

BENCHMARK_MAIN();
