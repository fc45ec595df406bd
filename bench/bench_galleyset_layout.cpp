// galleyset layouts: filled paragraphs (a choice at every word), nested
// groups, and the compact layout, each laid out and rendered.

#include <Galleyset/Internal.hpp>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace galleyset;

namespace {

using D = Doc<>;

// Times layout and rendering together over two document shapes: a filled run of words and a tree
// of aligned lists. Each benchmark builds its document as an argument to run, before the timed
// loop starts, and passes a number that picks the layout. The render to a string is part of every
// timing.
D paragraph(long long words) {
  std::vector<D> ws;
  // The remainder keeps words between two and four characters: w0 to w999, then w0 again at k =
  // 1000.
  for (long long k = 0; k < words; ++k) ws.push_back(D("w" + std::to_string(k % 1000)));
  return fillSep(ws);
}

// Nested lists, `fan` elements per level, `depth` levels.
D nested(int depth, int fan) {
  if (depth == 0) return D("leaf");
  std::vector<D> xs;
  // Subtrees are built afresh, not shared, so leaves multiply by fan at each level: with fan 6,
  // depth 4 gives 1296 and depth 6 gives 46656.
  for (int k = 0; k < fan; ++k) xs.push_back(nested(depth - 1, fan));
  return align(list(xs));
}

// `which` selects the layout: 0 is layoutPretty with the default options, 1 layoutSmart with the
// same, 2 layoutPretty with an unbounded page, 3 layoutCompact, which takes no options.
void run(benchmark::State& st, const D& d, int which) {
  const LayoutOptions o = which == 2 ? LayoutOptions{PageWidth(Unbounded{})} : defaultLayoutOptions;
  for (auto _ : st) {
    std::string out = which == 3   ? renderShowS(layoutCompact(d))
                      : which == 1 ? renderShowS(layoutSmart(o, d))
                                   : renderShowS(layoutPretty(o, d));
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_FillSepPretty(benchmark::State& st) { run(st, paragraph(st.range(0)), 0); }
void BM_FillSepSmart(benchmark::State& st) { run(st, paragraph(st.range(0)), 1); }
void BM_FillSepUnbounded(benchmark::State& st) { run(st, paragraph(st.range(0)), 2); }
void BM_FillSepCompact(benchmark::State& st) { run(st, paragraph(st.range(0)), 3); }
void BM_NestedListsPretty(benchmark::State& st) { run(st, nested(static_cast<int>(st.range(0)), 6), 0); }
void BM_NestedListsSmart(benchmark::State& st) { run(st, nested(static_cast<int>(st.range(0)), 6), 1); }

}  // namespace

BENCHMARK(BM_FillSepPretty)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSepSmart)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSepUnbounded)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSepCompact)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedListsPretty)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedListsSmart)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
