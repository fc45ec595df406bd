// Writing whole JSON documents to bytes: orvane's value writer into the
// chunked sink beside RapidJSON's Writer (into a StringBuffer), Boost.JSON's
// serialize and nlohmann-json's dump, on the three corpus documents. Each
// document is read once before timing; orvane's values are built from
// RapidJSON's DOM with numbers taken as their source text, so every number
// keeps the coefficient and exponent it was written with. After the runs,
// the throughput of each and orvane's ratio to each are printed.

#include <Data/Orvane/Encoding/Builder.hpp>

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

namespace {

const char* const kDocs[] = {"canada.json", "citm_catalog.json", "twitter.json"};

std::string readFile(const std::string& name) {
  std::ifstream in(std::string(SUITE_SHARED_DATA) + "/json-corpus/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// RapidJSON's DOM (numbers as their text) to an orvane value, with an
// explicit stack.
orvane::Value fromRapid(const rapidjson::Value& root) {
  struct Frame {
    const rapidjson::Value* v;
    std::vector<orvane::Value> elems;
    std::vector<std::pair<orvane::Key, orvane::Value>> members;
    std::size_t next = 0;
  };
  auto scalar = [](const rapidjson::Value& v) -> orvane::Value {
    if (v.IsNull()) return orvane::Null();
    if (v.IsBool()) return orvane::Bool(v.GetBool());
    const std::string_view s(v.GetString(), v.GetStringLength());
    if (v.IsString()) return orvane::String(platform::Text(s));
    return orvane::Number(*platform::Decimal::fromString(s));
  };
  auto isContainer = [](const rapidjson::Value& v) { return v.IsArray() || v.IsObject(); };
  if (!isContainer(root)) return scalar(root);
  std::vector<Frame> stack;
  stack.push_back({&root, {}, {}, 0});
  orvane::Value done;
  while (!stack.empty()) {
    Frame& f = stack.back();
    const std::size_t n = f.v->IsArray() ? f.v->Size() : f.v->MemberCount();
    if (f.next == n) {
      orvane::Value made = f.v->IsArray() ? orvane::Array(orvane::ValueVector(std::move(f.elems)))
                                          : orvane::object(std::move(f.members));
      stack.pop_back();
      if (stack.empty()) {
        done = made;
      } else if (stack.back().v->IsArray()) {
        stack.back().elems.push_back(made);
      } else {
        stack.back().members.back().second = made;
      }
      continue;
    }
    const rapidjson::Value* child;
    if (f.v->IsArray()) {
      child = &(*f.v)[static_cast<rapidjson::SizeType>(f.next)];
    } else {
      const auto& m = *(f.v->MemberBegin() + static_cast<std::ptrdiff_t>(f.next));
      f.members.emplace_back(orvane::Key(std::string_view(m.name.GetString(), m.name.GetStringLength())),
                             orvane::Null());
      child = &m.value;
    }
    ++f.next;
    if (isContainer(*child)) {
      stack.push_back({child, {}, {}, 0});
    } else if (f.v->IsArray()) {
      f.elems.push_back(scalar(*child));
    } else {
      f.members.back().second = scalar(*child);
    }
  }
  return done;
}

struct Doc {
  std::string text;
  orvane::Value value;
  rapidjson::Document rapid;
  boost::json::value boostValue;
  nlohmann::json nlohmannValue;
};

std::map<std::string, Doc>& docs() {
  static std::map<std::string, Doc> d;
  return d;
}

void loadDocs() {
  for (const char* name : kDocs) {
    Doc& d = docs()[name];
    d.text = readFile(name);
    rapidjson::Document asText;
    asText.Parse<rapidjson::kParseNumbersAsStringsFlag>(d.text.c_str());
    d.value = fromRapid(asText);
    d.rapid.Parse(d.text.c_str());
    d.boostValue = boost::json::parse(d.text);
    d.nlohmannValue = nlohmann::json::parse(d.text);
  }
}

void orvaneWrite(benchmark::State& state, const char* name) {
  const Doc& d = docs()[name];
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    platform::Sink s;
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

// Keeps each run's throughput for the summary.
class Recorder : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rate;  // "writer/doc" -> bytes per second
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end() && r.run_type == Run::RT_Iteration) rate[r.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  loadDocs();
  const std::pair<const char*, void (*)(benchmark::State&, const char*)> writers[] = {
      {"orvane", orvaneWrite}, {"rapidjson", rapidWrite}, {"boost_json", boostWrite}, {"nlohmann", nlohmannWrite}};
  for (const char* doc : kDocs) {
    for (const auto& [who, fn] : writers) {
      benchmark::RegisterBenchmark((std::string("Encode/") + who + "/" + doc).c_str(), fn, doc);
    }
  }
  benchmark::Initialize(&argc, argv);
  Recorder rec;
  benchmark::RunSpecifiedBenchmarks(&rec);
  std::printf("\n%-20s %12s %12s %12s %12s   orvane/rapidjson orvane/boost orvane/nlohmann\n", "document", "orvane MB/s",
              "rapidjson", "boost_json", "nlohmann");
  for (const char* doc : kDocs) {
    auto get = [&](const char* who) {
      auto it = rec.rate.find(std::string("Encode/") + who + "/" + doc);
      return it == rec.rate.end() ? 0.0 : it->second / 1e6;
    };
    const double o = get("orvane"), r = get("rapidjson"), b = get("boost_json"), n = get("nlohmann");
    auto ratio = [&](double x) { return x > 0 ? o / x : 0.0; };
    std::printf("%-20s %12.1f %12.1f %12.1f %12.1f   %16.2f %12.2f %15.2f\n", doc, o, r, b, n, ratio(r), ratio(b),
                ratio(n));
  }
  benchmark::Shutdown();
  return 0;
}
