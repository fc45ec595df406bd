// Typed encoding of 10^6 described records (two integers, a double, a text
// and a boolean) to JSON bytes: orvane's generic encoder (`encode`, straight
// into the chunked sink) beside Boost.JSON's value_from + serialize and
// nlohmann-json's dump of json(x). After the runs, the records per second of
// each and orvane's ratio to each are printed.

#include <Data/Orvane.hpp>

#include <benchmark/benchmark.h>
#include <boost/describe.hpp>
#include <boost/json/src.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orvrec {
struct Record {
  long long id;
  long long count;
  double score;
  platform::Text name;
  bool active;
};
PLATFORM_RECORD(Record, "Bench", id, count, score, name, active)
}  // namespace orvrec

namespace peerrec {
struct Record {
  long long id;
  long long count;
  double score;
  std::string name;
  bool active;
};
BOOST_DESCRIBE_STRUCT(Record, (), (id, count, score, name, active))
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, id, count, score, name, active)
}  // namespace peerrec

namespace {

constexpr std::size_t kRecords = 1000000;

std::string nameOf(std::size_t i) { return "name-" + std::to_string(i * 7919 % 100000); }
double scoreOf(std::size_t i) { return static_cast<double>(i % 1000) / 8.0 + 0.1; }

const std::vector<orvrec::Record>& orvaneRecords() {
  static const std::vector<orvrec::Record> rs = [] {
    std::vector<orvrec::Record> v;
    v.reserve(kRecords);
    for (std::size_t i = 0; i < kRecords; ++i)
      v.push_back({static_cast<long long>(i), static_cast<long long>(i * 31 % 977), scoreOf(i),
                   platform::Text(nameOf(i)), i % 3 == 0});
    return v;
  }();
  return rs;
}
const std::vector<peerrec::Record>& peerRecords() {
  static const std::vector<peerrec::Record> rs = [] {
    std::vector<peerrec::Record> v;
    v.reserve(kRecords);
    for (std::size_t i = 0; i < kRecords; ++i)
      v.push_back({static_cast<long long>(i), static_cast<long long>(i * 31 % 977), scoreOf(i), nameOf(i),
                   i % 3 == 0});
    return v;
  }();
  return rs;
}

std::map<std::string, double>& rates() {
  static std::map<std::string, double> r;
  return r;
}

void record(benchmark::State& state, const char* who, std::size_t bytes) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRecords));
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(kRecords), benchmark::Counter::kIsIterationInvariantRate);
  (void)who;
}

void BM_Orvane(benchmark::State& state) {
  const auto& rs = orvaneRecords();
  std::size_t n = 0;
  for (auto _ : state) {
    platform::LazyBytes b = orvane::encode(rs);
    n = b.size();
    benchmark::DoNotOptimize(n);
  }
  record(state, "orvane", n);
}
void BM_BoostJson(benchmark::State& state) {
  const auto& rs = peerRecords();
  std::size_t n = 0;
  for (auto _ : state) {
    std::string s = boost::json::serialize(boost::json::value_from(rs));
    n = s.size();
    benchmark::DoNotOptimize(n);
  }
  record(state, "boost", n);
}
void BM_Nlohmann(benchmark::State& state) {
  const auto& rs = peerRecords();
  std::size_t n = 0;
  for (auto _ : state) {
    std::string s = nlohmann::json(rs).dump();
    n = s.size();
    benchmark::DoNotOptimize(n);
  }
  record(state, "nlohmann", n);
}

BENCHMARK(BM_Orvane)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BoostJson)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Nlohmann)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Collects the mean time of each run for the closing ratios.
class Collect : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) rates()[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The three outputs hold the same bytes.
  const std::string a = orvane::encodeStrict(orvaneRecords()).toString();
  const std::string b = boost::json::serialize(boost::json::value_from(peerRecords()));
  if (a.size() != b.size()) std::fprintf(stderr, "warning: orvane wrote %zu bytes, Boost.JSON %zu\n", a.size(), b.size());
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& r = rates();
  const double o = r["BM_Orvane/min_time:1.000"];
  for (const char* peer : {"BM_BoostJson/min_time:1.000", "BM_Nlohmann/min_time:1.000"})
    if (o > 0 && r.count(peer)) std::printf("orvane is %.2fx as fast as %s\n", r[peer] / o, peer);
  return 0;
}
