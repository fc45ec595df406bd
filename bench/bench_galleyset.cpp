// galleyset: a pretty-printed JSON-like tree of 10^4, 10^5 and 10^6 nodes,
// built, laid out by layoutPretty at width 80 and rendered. Reports nodes per
// second and the peak of live heap bytes above the starting level (counted
// by replacing the global allocation functions), beside the process's
// maximum resident set size.

#include <Galleyset/Internal.hpp>
#include <Galleyset/Internal/Pretty.hpp>
#include <Galleyset/Render/Text.hpp>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void noteAlloc(void* p) {
  if (!p) return;
  const long long now = liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                        static_cast<long long>(malloc_usable_size(p));
  long long peak = peakBytes.load(std::memory_order_relaxed);
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  noteAlloc(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (p) liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using galleyset::Doc;

// A JSON-like value of about `budget` nodes: objects and arrays of eight
// children alternate by depth; leaves are numbers and strings.
Doc<> jsonValue(long long& budget, int depth, long long& counter) {
  --budget;
  ++counter;
  if (budget <= 0 || depth >= 12 || counter % 9 == 0) {
    if (counter % 2 == 0) return galleyset::pretty(counter * 37);
    return Doc<>("\"s" + std::to_string(counter) + "\"");
  }
  std::vector<Doc<>> items;
  for (int i = 0; i < 8 && budget > 0; ++i) {
    Doc<> v = jsonValue(budget, depth + 1, counter);
    if (depth % 2 == 0) {
      items.push_back(Doc<>("\"key" + std::to_string(i) + "\": ") + v);
    } else {
      items.push_back(v);
    }
  }
  const bool object = depth % 2 == 0;
  const Doc<> open(object ? "{" : "[");
  const Doc<> close(object ? "}" : "]");
  if (items.empty()) return open + close;
  const Doc<> body = galleyset::vsep(galleyset::punctuate(Doc<>(","), items));
  return galleyset::group(galleyset::nest(2, open + galleyset::line() + body) + galleyset::line() + close);
}

Doc<> jsonDocument(long long nodes) {
  long long counter = 0;
  std::vector<Doc<>> tops;
  while (nodes > 0) {
    long long budget = nodes < 50000 ? nodes : 50000;
    nodes -= budget;
    tops.push_back(jsonValue(budget, 0, counter));
  }
  return galleyset::vsep(tops);
}

struct NullBuf : std::streambuf {
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void report(benchmark::State& state, long long nodes, long long base) {
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["peak_heap_MB"] = static_cast<double>(peakBytes.load() - base) / 1e6;
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["maxrss_MB"] = static_cast<double>(ru.ru_maxrss) / 1e3;
}

// Build, lay out and render to one strict text.
void BM_BuildLayoutRenderStrict(benchmark::State& state) {
  const long long nodes = state.range(0);
  const long long base = liveBytes.load();
  peakBytes.store(base);
  for (auto _ : state) {
    const Doc<> d = jsonDocument(nodes);
    auto text = galleyset::renderStrict(galleyset::layoutPretty(galleyset::defaultLayoutOptions, d));
    benchmark::DoNotOptimize(text.size());
  }
  report(state, nodes, base);
}
BENCHMARK(BM_BuildLayoutRenderStrict)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Lay out an already built document and write it to a discarding stream as
// it is produced (the stream is never held whole).
void BM_LayoutRenderStreaming(benchmark::State& state) {
  const long long nodes = state.range(0);
  const Doc<> d = jsonDocument(nodes);
  NullBuf buf;
  std::ostream out(&buf);
  const long long base = liveBytes.load();
  peakBytes.store(base);
  for (auto _ : state) galleyset::hPutDoc(out, d);
  report(state, nodes, base);
}
BENCHMARK(BM_LayoutRenderStreaming)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Left-nested groups, `d = group(d <> line <> "w")` from "x": each group's
// flat form holds the flat forms of all groups inside it, and only the
// innermost fit the width. Time and peak memory should grow with N.
void BM_LeftNestedGroups(benchmark::State& state) {
  const long long n = state.range(0);
  Doc<> d("x");
  for (long long k = 0; k < n; ++k) d = galleyset::group(d + galleyset::line() + Doc<>("w"));
  const long long base = liveBytes.load();
  peakBytes.store(base);
  for (auto _ : state) {
    auto text = galleyset::renderStrict(galleyset::layoutPretty(galleyset::defaultLayoutOptions, d));
    benchmark::DoNotOptimize(text.size());
  }
  report(state, n, base);
}
BENCHMARK(BM_LeftNestedGroups)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

// Deep fusion of a run of texts, `d = "y" <> d` (right-nested) or
// `d = d <> "y"` (left-nested) from "x", then laid out and rendered: one
// text of N + 1 characters.
void fuseRun(benchmark::State& state, bool left) {
  const long long n = state.range(0);
  Doc<> d("x");
  for (long long k = 0; k < n; ++k) d = left ? d + Doc<>("y") : Doc<>("y") + d;
  const long long base = liveBytes.load();
  peakBytes.store(base);
  for (auto _ : state) {
    const Doc<> f = galleyset::fuse(galleyset::FusionDepth::Deep, d);
    auto text = galleyset::renderStrict(galleyset::layoutPretty(galleyset::defaultLayoutOptions, f));
    benchmark::DoNotOptimize(text.size());
  }
  report(state, n, base);
}
void BM_FuseDeepTextRun(benchmark::State& state) { fuseRun(state, false); }
void BM_FuseDeepTextRunLeft(benchmark::State& state) { fuseRun(state, true); }
BENCHMARK(BM_FuseDeepTextRun)->Arg(10000)->Arg(40000)->Arg(160000)->Arg(640000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuseDeepTextRunLeft)->Arg(10000)->Arg(40000)->Arg(160000)->Arg(640000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
