// The lazy output of a whole value: how long the first chunk takes, and how
// much heap is in use while a consumer reads the chunks one by one and
// drops each, on canada.json and on a generated document of about 50 MB.
// The lazy bytes are taken through encodingToLazyByteString of the value's
// encoding, the road encode of a Value takes.

#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Parser.hpp>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

orvane::Value canada() {
  std::ifstream in(std::string(SUITE_DATA_DIR) + "/json-corpus/canada.json", std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return orvane::jsonEOF_().runStrict(ss.str()).value;
}

// 560,000 records of about 90 bytes each (50 MB).
orvane::Value generated() {
  std::vector<orvane::Value> xs;
  xs.reserve(560000);
  for (int i = 0; i < 560000; ++i) {
    const platform::Decimal price(platform::Integer(static_cast<long long>(i) * 7919 % 100000), -2);
    xs.push_back(orvane::object({{"id", orvane::Number(platform::Decimal(platform::Integer(i), 0))},
                                 {"name", orvane::String(platform::Text("record number " + std::to_string(i)))},
                                 {"price", orvane::Number(price)},
                                 {"tags", orvane::Array(orvane::ValueVector(std::vector<orvane::Value>{
                                              orvane::String(platform::Text("a")), orvane::Bool(i % 3 == 0)}))},
                                 {"note", orvane::Null()}}));
  }
  return orvane::Array(orvane::ValueVector(std::move(xs)));
}

const orvane::Value& doc(int which) {
  static const orvane::Value c = canada();
  static const orvane::Value g = generated();
  return which == 0 ? c : g;
}

platform::LazyBytes lazyOf(const orvane::Value& v) {
  return orvane::encoding::encodingToLazyByteString(orvane::encoding::value(v));
}

std::int64_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<std::int64_t>(m.uordblks + m.hblkhd);
}

// The lazy bytes made and their first chunk read.
void firstChunk(benchmark::State& state) {
  const orvane::Value& v = doc(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const platform::LazyBytes lb = lazyOf(v);
    auto first = lb.uncons();
    benchmark::DoNotOptimize(first->first.data());
  }
}

// All chunks read one by one and dropped: the most heap in use above the
// start, sampled at each chunk (counter peak_heap), against the output's
// size (counter output).
void readAndDrop(benchmark::State& state) {
  const orvane::Value& v = doc(static_cast<int>(state.range(0)));
  std::int64_t peak = 0, output = 0;
  for (auto _ : state) {
    const std::int64_t base = heapInUse();
    std::int64_t n = 0, top = 0;
    {
      platform::LazyBytes rest = lazyOf(v);
      while (auto c = rest.uncons()) {
        n += static_cast<std::int64_t>(c->first.size());
        top = std::max(top, heapInUse() - base);
        rest = std::move(c->second);
      }
    }
    peak = std::max(peak, top);
    output = n;
  }
  state.counters["peak_heap"] = static_cast<double>(peak);
  state.counters["output"] = static_cast<double>(output);
}

}  // namespace

BENCHMARK(firstChunk)->Arg(0)->Arg(1)->Name("first-chunk")->ArgName("doc")->Unit(benchmark::kMicrosecond);
BENCHMARK(readAndDrop)->Arg(0)->Arg(1)->Name("read-and-drop")->ArgName("doc")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
