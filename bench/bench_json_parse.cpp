// Parsing the three corpus documents into a value tree: orvane's eager
// first-wins whole-document parser beside RapidJSON (full precision, into
// its Document), Boost.JSON, nlohmann-json and simdjson (DOM). Prints MB/s
// per parser and orvane's speed relative to each at the end. The timed part
// is the parse; dropping the tree is done with the timer paused, for every
// parser alike ("orvane+drop" also times orvane's release of the tree).
//
// Also: the same documents as lazy input in 64 KiB pieces, and a 100 MB
// string document (strict and lazy).

#include <Data/Orvane/Parser.hpp>

#include <benchmark/benchmark.h>
#include <boost/json/src.hpp>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const files[] = {"canada.json", "citm_catalog.json", "twitter.json"};

const std::string& corpus(const std::string& name) {
  static std::map<std::string, std::string> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    std::ifstream in(std::string(SUITE_DATA_DIR) + "/json-corpus/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    it = cache.emplace(name, ss.str()).first;
  }
  return it->second;
}

// Measured MB/s, by file then parser.
std::map<std::string, std::map<std::string, double>>& rates() {
  static std::map<std::string, std::map<std::string, double>> r;
  return r;
}

void record(benchmark::State& state, const std::string& file, const std::string& who, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  (void)file;
  (void)who;
}

// Drops x with the timer paused. The allocator defers part of the work of
// many small frees (it merges them at the next mid-sized request); one such
// request here keeps that work with the drop instead of the next parse.
template <class T>
void dropUntimed(benchmark::State& state, T& x) {
  state.PauseTiming();
  { T gone = std::move(x); }
  void* p = std::malloc(4096);
  benchmark::DoNotOptimize(p);
  std::free(p);
  state.ResumeTiming();
}

void orvaneStrict(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    orvane::ParseResult r = orvane::jsonEOF_().runStrict(text);
    if (!r.ok) state.SkipWithError(r.failureText().c_str());
    benchmark::DoNotOptimize(r.value);
    dropUntimed(state, r.value);
  }
  record(state, file, "orvane", text.size());
}

void orvaneStrictDrop(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    orvane::ParseResult r = orvane::jsonEOF_().runStrict(text);
    if (!r.ok) state.SkipWithError(r.failureText().c_str());
    benchmark::DoNotOptimize(r.value);
  }
  record(state, file, "orvane+drop", text.size());
}

void orvaneOnDemand(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    orvane::ParseResult r = orvane::jsonEOF().runStrict(text);
    if (!r.ok) state.SkipWithError(r.failureText().c_str());
    benchmark::DoNotOptimize(r.value);
    dropUntimed(state, r.value);
  }
  record(state, file, "orvane on demand", text.size());
}

void orvaneLazy(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  std::vector<platform::Bytes> chunks;
  for (std::size_t i = 0; i < text.size(); i += 65536) {
    chunks.push_back(platform::Bytes::copy(std::string_view(text).substr(i, 65536)));
  }
  const platform::LazyBytes lazy = platform::LazyBytes::fromChunks(chunks);
  for (auto _ : state) {
    orvane::ParseResult r = orvane::jsonEOF_().runLazy(lazy);
    if (!r.ok) state.SkipWithError(r.failureText().c_str());
    benchmark::DoNotOptimize(r.value);
    dropUntimed(state, r.value);
  }
  record(state, file, "orvane lazy", text.size());
}

void rapid(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    rapidjson::Document d;
    d.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    if (d.HasParseError()) state.SkipWithError("rapidjson failed");
    benchmark::DoNotOptimize(d);
    dropUntimed(state, d);
  }
  record(state, file, "RapidJSON", text.size());
}

void boostJson(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    boost::json::value v = boost::json::parse(text);
    benchmark::DoNotOptimize(v);
    dropUntimed(state, v);
  }
  record(state, file, "Boost.JSON", text.size());
}

void nlohmannJson(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    nlohmann::json v = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(v);
    dropUntimed(state, v);
  }
  record(state, file, "nlohmann-json", text.size());
}

void simd(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  for (auto _ : state) {
    simdjson::dom::element e;
    if (parser.parse(padded).get(e) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
    benchmark::DoNotOptimize(e);
  }
  record(state, file, "simdjson", text.size());
}

void bigString(benchmark::State& state, bool lazy) {
  static const std::string text = [] {
    std::string s = "\"";
    s.append(100'000'000, 'a');
    s += "\\n\"";
    return s;
  }();
  std::vector<platform::Bytes> chunks;
  if (lazy) {
    for (std::size_t i = 0; i < text.size(); i += 65536) {
      chunks.push_back(platform::Bytes::copy(std::string_view(text).substr(i, 65536)));
    }
  }
  const platform::LazyBytes input = platform::LazyBytes::fromChunks(chunks);
  for (auto _ : state) {
    orvane::ParseResult r = lazy ? orvane::jsonEOF_().runLazy(input) : orvane::jsonEOF_().runStrict(text);
    if (!r.ok) state.SkipWithError(r.failureText().c_str());
    benchmark::DoNotOptimize(r.value);
    dropUntimed(state, r.value);
  }
  record(state, "100 MB string", lazy ? "orvane lazy" : "orvane", text.size());
}

struct Registrar {
  Registrar() {
    for (const char* f : files) {
      const std::string file = f;
      benchmark::RegisterBenchmark(("parse/orvane/" + file).c_str(), orvaneStrict, file)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/RapidJSON/" + file).c_str(), rapid, file)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/Boost.JSON/" + file).c_str(), boostJson, file)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/nlohmann-json/" + file).c_str(), nlohmannJson, file)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/simdjson/" + file).c_str(), simd, file)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/orvane-lazy-64KiB/" + file).c_str(), orvaneLazy, file)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/orvane+drop/" + file).c_str(), orvaneStrictDrop, file)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/orvane-on-demand/" + file).c_str(), orvaneOnDemand, file)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("parse/orvane/100MB-string", bigString, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("parse/orvane-lazy-64KiB/100MB-string", bigString, true)
        ->Unit(benchmark::kMillisecond);
  }
};
const Registrar registrar;

// Collects each run's MB/s for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      const std::string name = run.benchmark_name();
      const auto slash1 = name.find('/');
      const auto slash2 = name.find('/', slash1 + 1);
      if (slash1 == std::string::npos || slash2 == std::string::npos) continue;
      const auto it = run.counters.find("MB/s");
      if (it == run.counters.end()) continue;
      rates()[name.substr(slash2 + 1)][name.substr(slash1 + 1, slash2 - slash1 - 1)] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nMB/s, and orvane's speed relative to each (x > 1: orvane faster)\n");
  for (const auto& [file, byWho] : rates()) {
    const auto o = byWho.find("orvane");
    std::printf("%s\n", file.c_str());
    for (const auto& [who, mbps] : byWho) {
      if (o != byWho.end() && who != "orvane") {
        std::printf("  %-22s %9.1f MB/s   orvane/%s = %.2f\n", who.c_str(), mbps, who.c_str(), o->second / mbps);
      } else {
        std::printf("  %-22s %9.1f MB/s\n", who.c_str(), mbps);
      }
    }
  }
  benchmark::Shutdown();
  return 0;
}
