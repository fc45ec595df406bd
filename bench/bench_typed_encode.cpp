// Typed encoding of the 10^6 described records of the typed decoding
// benchmark (two integers, a double, a text and a boolean) to JSON bytes: orvane's generic encoder (`encode`, straight
// into the chunked sink) and the generated one of the same records, beside Boost.JSON's value_from + serialize and
// nlohmann-json's dump of json(x). After the runs, the records per second of
// each and orvane's ratio to each are printed. Two rows of records holding
// runs of doubles follow (orvane's generic encoder only): price lists of
// two-decimal prices, and canada-like shapes (rings of [longitude,
// latitude] pairs of seventeen significant digits). Last, 10^5 documents of
// one order each (the orders of the typed decoding benchmark), by `encode`
// and by `encodeStrict`: the cost of a small output, one call a document;
// and the same 10^5 orders as one document (the vector encoded at once).
// Then maps of 10^5 entries keyed by a std::string, a platform::Text and an
// orvane::Key (the same keys, a third of them not ASCII): a std::string key
// is checked for UTF-8 as it is written, a Text's or a Key's is known valid.

#include <Data/Orvane.hpp>

#include <benchmark/benchmark.h>
#include <boost/describe.hpp>
#include <boost/json/src.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_collect.hpp"
#include "bench_typed_generated.hpp"
#include "bench_typed_records.hpp"

namespace bench {
// A price list: an id and 4 to 35 prices of two decimals.
struct PriceList {
  long long id;
  std::vector<double> prices;
};
PLATFORM_RECORD(PriceList, "Bench", id, prices)
// A shape: a name and rings of [longitude, latitude] points.
struct Shape {
  std::string name;
  std::vector<std::vector<std::array<double, 2>>> rings;
};
PLATFORM_RECORD(Shape, "Bench", name, rings)
}  // namespace bench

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

// 10^5 price lists, about 2 MB of prices.
constexpr std::size_t kPriceLists = 100000;
const std::vector<bench::PriceList>& priceLists() {
  static const std::vector<bench::PriceList> ls = [] {
    std::mt19937_64 g(7);
    std::vector<bench::PriceList> v(kPriceLists);
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i].id = static_cast<long long>(i);
      v[i].prices.resize(4 + g() % 32);
      for (double& p : v[i].prices) p = static_cast<double>(g() % 1000000) / 100.0;
    }
    return v;
  }();
  return ls;
}

// 100 shapes of 1 to 4 rings of 100 to 2,000 points (about 2 MB, as
// canada.json's coordinates).
constexpr std::size_t kShapes = 100;
const std::vector<bench::Shape>& shapes() {
  static const std::vector<bench::Shape> ls = [] {
    std::mt19937_64 g(11);
    std::uniform_real_distribution<double> lon(-141.0, -52.0), lat(41.0, 83.0);
    std::vector<bench::Shape> v(kShapes);
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i].name = "shape " + std::to_string(i);
      v[i].rings.resize(1 + g() % 4);
      for (auto& r : v[i].rings) {
        r.resize(100 + g() % 1900);
        for (auto& pt : r) pt = {lon(g), lat(g)};
      }
    }
    return v;
  }();
  return ls;
}

// The 10^5 orders of the decoding benchmark's order texts.
constexpr std::size_t kOrders = 100000;
const std::vector<bench::Order>& orders() {
  static const std::vector<bench::Order> os = [] {
    std::vector<bench::Order> v;
    v.reserve(kOrders);
    for (const std::string& t : bench::makeOrderTexts(kOrders)) {
      auto r = orvane::eitherDecodeStrict<bench::Order>(std::string_view(t));
      if (r.isLeft()) throw std::runtime_error(r.left());
      v.push_back(std::move(r).right());
    }
    return v;
  }();
  return os;
}

// 10^5 keys "key-<i>", every third with a non-ASCII letter, each mapped to i.
constexpr std::size_t kMapEntries = 100000;
const std::vector<std::string>& mapKeys() {
  static const std::vector<std::string> ks = [] {
    std::vector<std::string> v;
    v.reserve(kMapEntries);
    for (std::size_t i = 0; i < kMapEntries; ++i)
      v.push_back((i % 3 == 0 ? "cl\xc3\xa9-" : "key-") + std::to_string(i));
    return v;
  }();
  return ks;
}
template <class K>
const std::map<K, long long>& keyedMap() {
  static const std::map<K, long long> m = [] {
    std::map<K, long long> r;
    long long i = 0;
    for (const std::string& k : mapKeys()) r.emplace(K(k), i++);
    return r;
  }();
  return m;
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
template <class R>
void orvaneRows(benchmark::State& state, const std::vector<R>& rs) {
  std::size_t n = 0;
  for (auto _ : state) {
    platform::LazyBytes b = orvane::encode(rs);
    n = b.size();
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rs.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
  state.counters["bytes"] = static_cast<double>(n);
}
// Records holding runs of doubles.
void BM_OrvanePrices(benchmark::State& state) { orvaneRows(state, priceLists()); }
void BM_OrvaneShapes(benchmark::State& state) { orvaneRows(state, shapes()); }
// Each order its own document: one iteration encodes all 10^5, a call of its
// own (callgrind's --toggle-collect='*encodeEachOrder*' counts one).
template <class E>
[[gnu::noinline]] std::size_t encodeEachOrder(const std::vector<bench::Order>& os, E encodeOne) {
  std::size_t n = 0;
  for (const bench::Order& o : os) n += encodeOne(o);
  return n;
}
template <class E>
void orderDocuments(benchmark::State& state, E encodeOne) {
  const std::vector<bench::Order>& os = orders();
  std::size_t n = 0;
  for (auto _ : state) {
    n = encodeEachOrder(os, encodeOne);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * os.size()));
  state.counters["bytes"] = static_cast<double>(n);
}
void BM_OrderDocuments(benchmark::State& state) {
  orderDocuments(state, [](const bench::Order& o) { return static_cast<std::size_t>(orvane::encode(o).size()); });
}
void BM_OrderDocumentsStrict(benchmark::State& state) {
  orderDocuments(state, [](const bench::Order& o) { return orvane::encodeStrict(o).size(); });
}
// The 10^5 orders as one document, one encode a call of its own
// (callgrind's --toggle-collect='*encodeOrderDocument*' counts one).
[[gnu::noinline]] std::size_t encodeOrderDocument(const std::vector<bench::Order>& os) {
  return static_cast<std::size_t>(orvane::encode(os).size());
}
void BM_OrderDocument(benchmark::State& state) {
  const std::vector<bench::Order>& os = orders();
  std::size_t n = 0;
  for (auto _ : state) {
    n = encodeOrderDocument(os);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * os.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
  state.counters["bytes"] = static_cast<double>(n);
}
// One map of 10^5 entries by its key type, each encode a call of its own
// (callgrind's --toggle-collect='*encodeKeyedMap*' counts one).
template <class K>
[[gnu::noinline]] std::size_t encodeKeyedMap(const std::map<K, long long>& m) {
  return static_cast<std::size_t>(orvane::encode(m).size());
}
template <class K>
void keyedMapRow(benchmark::State& state) {
  const std::map<K, long long>& m = keyedMap<K>();
  std::size_t n = 0;
  for (auto _ : state) {
    n = encodeKeyedMap(m);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * m.size()));
  state.counters["bytes"] = static_cast<double>(n);
}
void BM_StringKeyedMap(benchmark::State& state) { keyedMapRow<std::string>(state); }
void BM_TextKeyedMap(benchmark::State& state) { keyedMapRow<platform::Text>(state); }
void BM_KeyKeyedMap(benchmark::State& state) { keyedMapRow<orvane::Key>(state); }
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
BENCHMARK(BM_OrvanePrices)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OrvaneShapes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OrderDocuments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderDocumentsStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringKeyedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextKeyedMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyKeyedMap)->Unit(benchmark::kMillisecond);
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
  (void)orders();  // made before the rows, outside their calls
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
