// Typed decoding and encoding of whole documents into described structs:
// twitter.json and citm_catalog.json (the corpus documents), and a document
// of 10^6 doubles and a map of 10^5 entries. orvane (eitherDecodeStrict,
// encodeStrict) beside Boost.JSON (parse + value_to, value_from + serialize)
// and nlohmann-json (parse + get<T>, json(x).dump()), on the same structs and
// texts; decoding also on orvane's token road (decoding::eitherDecodeStrict),
// and by simdjson's on-demand API read into the same structs by a reader
// written here (the physical anchor: no tree, keys matched as they stream
// past); encoding also by RapidJSON's Writer driven by hand over the same
// structs (the fast hand-written peer). The same texts also as lazy input in
// 64 KiB pieces, through the lazy entry points of both roads (eitherDecode,
// decoding::eitherDecode). After the runs each peer's time over orvane's is
// printed, the token road's over the value road's, and each road's lazy time
// over its strict one.

#include <Data/Orvane.hpp>
#include <Data/Orvane/Decoding.hpp>

#include <benchmark/benchmark.h>
#include <boost/describe.hpp>
#include <boost/json/src.hpp>
#include <boost/mp11.hpp>
#include <nlohmann/json.hpp>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bench_collect.hpp"
#include "bench_typed_documents.hpp"

// Boost.JSON's own conversion of a described struct refuses an object with
// members the struct leaves out; these documents have such members, so the
// struct's members are read by key, as orvane and nlohmann-json read them.
namespace boost::json {
template <class T, class = std::enable_if_t<boost::describe::has_describe_members<T>::value>>
T tag_invoke(value_to_tag<T>, const value& v) {
  const object& o = v.as_object();
  T t{};
  boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>([&](auto d) {
    using M = std::remove_cvref_t<decltype(t.*d.pointer)>;
    const value* x = o.if_contains(d.name);
    if (!x) throw std::runtime_error(std::string("missing member ") + d.name);
    t.*d.pointer = value_to<M>(*x);
  });
  return t;
}
}  // namespace boost::json

// The structs read from simdjson's on-demand values: members matched by
// name as the object's fields stream past (fields the struct leaves out are
// skipped), scalars by the value's accessors; a wrong type throws
// simdjson_error.
namespace ondemand_reader {

namespace od = simdjson::ondemand;

inline void read(od::value v, long long& x) { x = v.get_int64(); }
inline void read(od::value v, double& x) { x = v.get_double(); }
inline void read(od::value v, bool& x) { x = v.get_bool(); }
inline void read(od::value v, std::string& x) {
  const std::string_view s = v.get_string();
  x.assign(s);
}
template <class T, class = std::enable_if_t<boost::describe::has_describe_members<T>::value>>
void read(od::value v, T& x);
template <class T>
void read(od::value v, std::optional<T>& x) {
  if (v.is_null()) {
    x.reset();
    return;
  }
  read(v, x.emplace());
}
template <class T>
void read(od::value v, std::vector<T>& xs) {
  xs.clear();
  for (auto e : v.get_array()) read(e.value(), xs.emplace_back());
}
template <class T>
void read(od::value v, std::map<std::string, T>& m) {
  m.clear();
  for (auto f : v.get_object()) {
    const std::string_view k = f.unescaped_key();
    T x{};
    read(f.value(), x);
    m.emplace(k, std::move(x));
  }
}
template <class T, class>
void read(od::value v, T& x) {
  for (auto f : v.get_object()) {
    const std::string_view k = f.unescaped_key();
    bool found = false;
    boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>([&](auto d) {
      if (!found && k == d.name) {
        found = true;
        read(f.value(), x.*d.pointer);
      }
    });
  }
}

}  // namespace ondemand_reader

// The same structs written by hand with RapidJSON's Writer, as a user who
// wants speed would write them: one overload per type, the members in
// declaration order by their described names, an absent optional as null.
namespace rapid_writer {

using W = rapidjson::Writer<rapidjson::StringBuffer>;

inline void write(W& w, long long x) { w.Int64(x); }
inline void write(W& w, double x) { w.Double(x); }
inline void write(W& w, bool x) { w.Bool(x); }
inline void write(W& w, const std::string& x) { w.String(x.data(), static_cast<rapidjson::SizeType>(x.size())); }
template <class T, class = std::enable_if_t<boost::describe::has_describe_members<T>::value>>
void write(W& w, const T& x);
template <class T>
void write(W& w, const std::optional<T>& x) {
  if (x)
    write(w, *x);
  else
    w.Null();
}
template <class T>
void write(W& w, const std::vector<T>& xs) {
  w.StartArray();
  for (const T& x : xs) write(w, x);
  w.EndArray();
}
template <class T>
void write(W& w, const std::map<std::string, T>& m) {
  w.StartObject();
  for (const auto& [k, x] : m) {
    w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
    write(w, x);
  }
  w.EndObject();
}
template <class T, class>
void write(W& w, const T& x) {
  w.StartObject();
  boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_public>>([&](auto d) {
    w.Key(d.name);
    write(w, x.*d.pointer);
  });
  w.EndObject();
}

}  // namespace rapid_writer

namespace {

std::string readFile(const std::string& name) {
  std::ifstream in(std::string(SUITE_DATA_DIR) + "/json-corpus/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string& containersText() {
  static const std::string text = [] {
    std::mt19937_64 g(11);
    nlohmann::json j;
    std::vector<double> xs;
    for (int i = 0; i < 1000000; ++i) xs.push_back(static_cast<double>(g() % 100000000) / 1024.0);
    std::map<std::string, long long> m;
    for (int i = 0; i < 100000; ++i) m["key" + std::to_string(g() % 100000000)] = static_cast<long long>(g() % 1000000);
    j["samples"] = xs;
    j["counts"] = m;
    return j.dump();
  }();
  return text;
}

template <class T>
const std::string& textOf();
template <>
const std::string& textOf<bench::twitter::Document>() {
  static const std::string t = readFile("twitter.json");
  return t;
}
template <>
const std::string& textOf<bench::citm::Document>() {
  static const std::string t = readFile("citm_catalog.json");
  return t;
}
template <>
const std::string& textOf<bench::containers::Document>() {
  return containersText();
}

template <class T>
T orvaneDecode(const std::string& text) {
  auto r = orvane::eitherDecodeStrict<T>(std::string_view(text));
  if (r.isLeft()) throw std::runtime_error(r.left());
  return std::move(r).right();
}

template <class T>
const T& value() {
  static const T v = orvaneDecode<T>(textOf<T>());
  return v;
}

void bytes(benchmark::State& state, std::size_t n) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

template <class T>
void BM_Decode_Orvane(benchmark::State& state) {
  const std::string& t = textOf<T>();
  for (auto _ : state) {
    T x = orvaneDecode<T>(t);
    benchmark::DoNotOptimize(x);
  }
  bytes(state, t.size());
}
template <class T>
void BM_Decode_OrvaneTokens(benchmark::State& state) {
  const std::string& t = textOf<T>();
  for (auto _ : state) {
    auto r = orvane::decoding::eitherDecodeStrict<T>(std::string_view(t));
    if (r.isLeft()) throw std::runtime_error(r.left());
    benchmark::DoNotOptimize(r);
  }
  bytes(state, t.size());
}
// The text in 64 KiB pieces, made once.
template <class T>
const platform::LazyBytes& piecesOf() {
  static const platform::LazyBytes lazy = [] {
    const std::string& t = textOf<T>();
    std::vector<platform::Bytes> pieces;
    for (std::size_t i = 0; i < t.size(); i += 65536)
      pieces.push_back(platform::Bytes::copy(std::string_view(t).substr(i, 65536)));
    return platform::LazyBytes::fromChunks(pieces);
  }();
  return lazy;
}
template <class T>
void BM_Decode_OrvaneLazy(benchmark::State& state) {
  const platform::LazyBytes& in = piecesOf<T>();
  for (auto _ : state) {
    auto r = orvane::eitherDecode<T>(in);
    if (r.isLeft()) throw std::runtime_error(r.left());
    benchmark::DoNotOptimize(r);
  }
  bytes(state, textOf<T>().size());
}
template <class T>
void BM_Decode_OrvaneTokensLazy(benchmark::State& state) {
  const platform::LazyBytes& in = piecesOf<T>();
  for (auto _ : state) {
    auto r = orvane::decoding::eitherDecode<T>(in);
    if (r.isLeft()) throw std::runtime_error(r.left());
    benchmark::DoNotOptimize(r);
  }
  bytes(state, textOf<T>().size());
}
template <class T>
void BM_Decode_BoostJSON(benchmark::State& state) {
  const std::string& t = textOf<T>();
  for (auto _ : state) {
    T x = boost::json::value_to<T>(boost::json::parse(t));
    benchmark::DoNotOptimize(x);
  }
  bytes(state, t.size());
}
template <class T>
void BM_Decode_SimdjsonOnDemand(benchmark::State& state) {
  const std::string& t = textOf<T>();
  // The padded copy is the input form the parser requires, made once; the
  // parser is reused between documents, as it is meant to be.
  const simdjson::padded_string padded(t);
  simdjson::ondemand::parser parser;
  for (auto _ : state) {
    T x{};
    simdjson::ondemand::document doc = parser.iterate(padded);
    ondemand_reader::read(doc.get_value(), x);
    benchmark::DoNotOptimize(x);
  }
  bytes(state, t.size());
}
template <class T>
void BM_Decode_Nlohmann(benchmark::State& state) {
  const std::string& t = textOf<T>();
  for (auto _ : state) {
    T x = nlohmann::json::parse(t).get<T>();
    benchmark::DoNotOptimize(x);
  }
  bytes(state, t.size());
}
template <class T>
void BM_Encode_Orvane(benchmark::State& state) {
  const T& x = value<T>();
  std::size_t n = 0;
  for (auto _ : state) {
    platform::Bytes b = orvane::encodeStrict(x);
    n = b.size();
    benchmark::DoNotOptimize(b);
  }
  bytes(state, n);
}
// The hand-written RapidJSON writer, its buffer reused; before the runs its
// output is read back by orvane into the struct and written again, which
// must give orvane's own bytes.
template <class T>
void BM_Encode_RapidJSONWriter(benchmark::State& state) {
  const T& x = value<T>();
  rapidjson::StringBuffer buf;
  {
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    rapid_writer::write(w, x);
    const std::string again = orvane::encodeStrict(orvaneDecode<T>(std::string(buf.GetString(), buf.GetSize()))).toString();
    if (again != orvane::encodeStrict(x).toString()) {
      state.SkipWithError("the RapidJSON writer's output reads back to another value");
      return;
    }
  }
  std::size_t n = 0;
  for (auto _ : state) {
    buf.Clear();
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    rapid_writer::write(w, x);
    n = buf.GetSize();
    benchmark::DoNotOptimize(buf.GetString());
  }
  bytes(state, n);
}
template <class T>
void BM_Encode_BoostJSON(benchmark::State& state) {
  const T& x = value<T>();
  std::size_t n = 0;
  for (auto _ : state) {
    std::string s = boost::json::serialize(boost::json::value_from(x));
    n = s.size();
    benchmark::DoNotOptimize(s);
  }
  bytes(state, n);
}
template <class T>
void BM_Encode_Nlohmann(benchmark::State& state) {
  const T& x = value<T>();
  std::size_t n = 0;
  for (auto _ : state) {
    std::string s = nlohmann::json(x).dump();
    n = s.size();
    benchmark::DoNotOptimize(s);
  }
  bytes(state, n);
}

#define DOCUMENT_BENCHMARKS(T, name)                                                              \
  BENCHMARK(BM_Decode_Orvane<T>)->Name("Decode/" name "/orvane")->Unit(benchmark::kMicrosecond);       \
  BENCHMARK(BM_Decode_OrvaneTokens<T>)->Name("Decode/" name "/orvane-tokens")->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_Decode_OrvaneLazy<T>)->Name("Decode/" name "/orvane-lazy-64KiB")->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_Decode_OrvaneTokensLazy<T>)->Name("Decode/" name "/orvane-tokens-lazy-64KiB")->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_Decode_BoostJSON<T>)->Name("Decode/" name "/BoostJSON")->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_Decode_Nlohmann<T>)->Name("Decode/" name "/nlohmann")->Unit(benchmark::kMicrosecond);   \
  BENCHMARK(BM_Decode_SimdjsonOnDemand<T>)->Name("Decode/" name "/simdjson-ondemand")->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_Encode_Orvane<T>)->Name("Encode/" name "/orvane")->Unit(benchmark::kMicrosecond);       \
  BENCHMARK(BM_Encode_RapidJSONWriter<T>)->Name("Encode/" name "/rapidjson-writer")->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_Encode_BoostJSON<T>)->Name("Encode/" name "/BoostJSON")->Unit(benchmark::kMicrosecond); \
  BENCHMARK(BM_Encode_Nlohmann<T>)->Name("Encode/" name "/nlohmann")->Unit(benchmark::kMicrosecond);

DOCUMENT_BENCHMARKS(bench::twitter::Document, "twitter")
DOCUMENT_BENCHMARKS(bench::citm::Document, "citm")
DOCUMENT_BENCHMARKS(bench::containers::Document, "containers")

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* dir : {"Decode", "Encode"})
    for (const char* doc : {"twitter", "citm", "containers"}) {
      const std::string base = std::string(dir) + "/" + doc + "/";
      const double o = reporter.row(base + "orvane").realNs;
      if (o <= 0) continue;
      for (const char* peer : {"rapidjson-writer", "BoostJSON", "nlohmann", "simdjson-ondemand"})
        if (reporter.ran(base + peer))
          std::printf("%s: orvane is %.2fx as fast as %s\n", base.c_str(), reporter.row(base + peer).realNs / o, peer);
      if (reporter.ran(base + "orvane-tokens"))
        std::printf("%s: the token road takes %.2fx the value road's time\n", base.c_str(),
                    reporter.row(base + "orvane-tokens").realNs / o);
      for (const char* road : {"orvane", "orvane-tokens"})
        if (reporter.ran(base + road) && reporter.ran(base + road + "-lazy-64KiB"))
          std::printf("%s: %s in 64 KiB pieces takes %.2fx its time over one buffer\n", base.c_str(), road,
                      reporter.row(base + road + "-lazy-64KiB").realNs / reporter.row(base + road).realNs);
    }
  return 0;
}
