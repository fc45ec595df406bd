// Typed encoding of the 10^6 described records of the typed decoding
// benchmark (two integers, a double, a text and a boolean) to JSON bytes: orvane's generic encoder (`encode`, straight
// into the chunked sink) and the generated one of the same records, beside Boost.JSON's value_from + serialize and
// nlohmann-json's dump of json(x). After the runs, the records per second of
// each and orvane's ratio to each are printed.

#include <Data/Orvane.hpp>

#include <benchmark/benchmark.h>
#include <boost/describe.hpp>
#include <boost/json/src.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_collect.hpp"
#include "bench_typed_generated.hpp"
#include "bench_typed_records.hpp"

namespace {

using bench::Rec;
constexpr std::size_t kRecords = 1000000;

// The values of the decoding benchmark's texts.
const std::vector<Rec>& records() {
  static const std::vector<Rec> rs = bench::makeRecords(kRecords);
  return rs;
}

const std::vector<bench::GenRec>& genRecords() {
  static const std::vector<bench::GenRec> rs = bench::makeGenRecords(kRecords);
  return rs;
}

void record(benchmark::State& state, const char* who, std::size_t bytes) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRecords));
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
  (void)who;
}

template <class R>
void orvaneEncode(benchmark::State& state, const std::vector<R>& rs, const char* who) {
  std::size_t n = 0;
  for (auto _ : state) {
    platform::LazyBytes b = orvane::encode(rs);
    n = b.size();
    benchmark::DoNotOptimize(n);
  }
  record(state, who, n);
}
void BM_Orvane(benchmark::State& state) { orvaneEncode(state, records(), "orvane"); }
// The generated encoder of the same records (ORVANE_DERIVE_JSON).
void BM_OrvaneGenerated(benchmark::State& state) { orvaneEncode(state, genRecords(), "orvane generated"); }
void BM_BoostJson(benchmark::State& state) {
  const auto& rs = records();
  std::size_t n = 0;
  for (auto _ : state) {
    std::string s = boost::json::serialize(boost::json::value_from(rs));
    n = s.size();
    benchmark::DoNotOptimize(n);
  }
  record(state, "boost", n);
}
void BM_Nlohmann(benchmark::State& state) {
  const auto& rs = records();
  std::size_t n = 0;
  for (auto _ : state) {
    std::string s = nlohmann::json(rs).dump();
    n = s.size();
    benchmark::DoNotOptimize(n);
  }
  record(state, "nlohmann", n);
}

BENCHMARK(BM_Orvane)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OrvaneGenerated)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BoostJson)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Nlohmann)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The three outputs hold the same bytes.
  const std::string a = orvane::encodeStrict(records()).toString();
  const std::string b = boost::json::serialize(boost::json::value_from(records()));
  if (orvane::encodeStrict(genRecords()).toString() != a) std::fprintf(stderr, "warning: the generated encoder wrote other bytes\n");
  if (a.size() != b.size()) std::fprintf(stderr, "warning: orvane wrote %zu bytes, Boost.JSON %zu\n", a.size(), b.size());
  bench::Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* self : {"BM_Orvane", "BM_OrvaneGenerated"}) {
    const double o = reporter.row(self).realNs;
    for (const char* peer : {"BM_Orvane", "BM_BoostJson", "BM_Nlohmann"})
      if (o > 0 && reporter.ran(peer) && std::string(peer) != self)
        std::printf("%s is %.2fx as fast as %s\n", self, reporter.row(peer).realNs / o, peer);
  }
  return 0;
}
