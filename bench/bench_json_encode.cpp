// Writing whole JSON documents to bytes: orvane's value writer into the
// chunked sink beside RapidJSON's Writer (into a StringBuffer), Boost.JSON's
// serialize and nlohmann-json's dump, on the three corpus documents. Each
// document is parsed once before timing, by each library's own parser
// (orvane's keeps every number's coefficient and exponent as written).
// After the runs, the throughput of each (bytes written per second) and
// orvane's ratio to each are printed.

#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Parser.hpp>

#include <benchmark/benchmark.h>
#include <boost/json/src.hpp>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_collect.hpp"

namespace {

// Compares how fast four JSON libraries serialise the same documents. main first parses each
// document into every library's own tree, then registers one benchmark per document and writer,
// runs them through a collecting reporter and prints a table from the collected rates. The writers
// share the parsed trees through docs() and only read them. Row names tie registration to the
// table, so both places must build them the same way.
const char* const kDocs[] = {"canada.json", "citm_catalog.json", "twitter.json"};

std::string readFile(const std::string& name) {
  std::ifstream in(std::string(SUITE_DATA_DIR) + "/json-corpus/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Doc {
  std::string text;
  orvane::Value value;
  rapidjson::Document rapid;
  boost::json::value boostValue;
  nlohmann::json nlohmannValue;
};

// Holds the parsed documents, keyed by file name. Lookups use operator[], which inserts an empty
// Doc for an unknown name, so loadDocs must run before any writer.
std::map<std::string, Doc>& docs() {
  static std::map<std::string, Doc> d;
  return d;
}

void loadDocs() {
  for (const char* name : kDocs) {
    // The entry is created in place and filled through the reference; map nodes do not move, so
    // later insertions leave it valid.
    Doc& d = docs()[name];
    d.text = readFile(name);
    d.value = orvane::jsonEOF_().runStrict(d.text).value;
    d.rapid.Parse(d.text.c_str());
    d.boostValue = boost::json::parse(d.text);
    d.nlohmannValue = nlohmann::json::parse(d.text);
  }
}

// Like the other writers, makes its output buffer inside the loop, so allocating, growing and
// releasing it are timed along with the encoding. Bytes are summed over all iterations, as
// SetBytesProcessed expects a total.
void orvaneWrite(benchmark::State& state, const char* name) {
  const Doc& d = docs()[name];
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    platform::Sink s;
    // The size is added up per writer because the libraries may write the same number differently,
    // so each rate counts that library's own output.
    orvane::builder::encodeToBuilder(s, d.value);
    bytes += s.size();
    auto chunks = s.finishChunks();
    benchmark::DoNotOptimize(chunks.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void rapidWrite(benchmark::State& state, const char* name) {
  const Doc& d = docs()[name];
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    d.rapid.Accept(w);
    bytes += buf.GetSize();
    benchmark::DoNotOptimize(buf.GetString());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void boostWrite(benchmark::State& state, const char* name) {
  const Doc& d = docs()[name];
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::string out = boost::json::serialize(d.boostValue);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void nlohmannWrite(benchmark::State& state, const char* name) {
  const Doc& d = docs()[name];
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::string out = d.nlohmannValue.dump();
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  loadDocs();
  // The writers share one signature so that a single loop can register them all, with the document
  // name passed as the extra argument.
  const std::pair<const char*, void (*)(benchmark::State&, const char*)> writers[] = {
      {"orvane", orvaneWrite}, {"rapidjson", rapidWrite}, {"boost_json", boostWrite}, {"nlohmann", nlohmannWrite}};
  for (const char* doc : kDocs) {
    for (const auto& [who, fn] : writers) {
      benchmark::RegisterBenchmark((std::string("Encode/") + who + "/" + doc).c_str(), fn, doc);
    }
  }
  benchmark::Initialize(&argc, argv);
  bench::Collect rec;
  benchmark::RunSpecifiedBenchmarks(&rec);
  std::printf("\n%-20s %12s %12s %12s %12s   orvane/rapidjson orvane/boost orvane/nlohmann\n", "document", "orvane MB/s",
              "rapidjson", "boost_json", "nlohmann");
  for (const char* doc : kDocs) {
    // Rebuilds the registered name, such as Encode/rapidjson/twitter.json, and turns bytes per
    // second into MB/s with 1 MB = 10^6 bytes.
    auto get = [&](const char* who) {
      return rec.row(std::string("Encode/") + who + "/" + doc).counter("bytes_per_second") / 1e6;
    };
    const double o = get("orvane"), r = get("rapidjson"), b = get("boost_json"), n = get("nlohmann");
    // Above 1 means orvane is faster: 600 MB/s against 400 gives 1.50. A rate of zero gives 0.0
    // instead of a division by zero.
    auto ratio = [&](double x) { return x > 0 ? o / x : 0.0; };
    std::printf("%-20s %12.1f %12.1f %12.1f %12.1f   %16.2f %12.2f %15.2f\n", doc, o, r, b, n, ratio(r), ratio(b),
                ratio(n));
  }
  benchmark::Shutdown();
  return 0;
}
