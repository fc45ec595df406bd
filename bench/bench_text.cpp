// Text and bytes: UTF-8 validation, lenient construction, the chunked sink
// and byte-string hashing.
#include <platform/text/sink.hpp>
#include <platform/text/text.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string mixedText(std::size_t n) {
  const std::string unit = "plain ascii words, caf\xC3\xA9, \xE2\x82\xAC 12, \xF0\x9F\x98\x80; ";
  std::string s;
  while (s.size() < n) s += unit;
  return s;
}

void BM_ValidateAscii(benchmark::State& st) {
  const std::string s(static_cast<std::size_t>(st.range(0)), 'x');
  for (auto _ : st) benchmark::DoNotOptimize(platform::utf8::validPrefix(s));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * st.range(0));
}
BENCHMARK(BM_ValidateAscii)->Arg(1 << 16);

void BM_ValidateMixed(benchmark::State& st) {
  const std::string s = mixedText(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(platform::utf8::validPrefix(s));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(s.size()));
}
BENCHMARK(BM_ValidateMixed)->Arg(1 << 16);

void BM_TextFromShortString(benchmark::State& st) {
  const std::string s = "object_key";
  for (auto _ : st) {
    platform::Text t(s);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_TextFromShortString);

void BM_TextCopy(benchmark::State& st) {
  const platform::Text t(mixedText(1000));
  for (auto _ : st) {
    platform::Text c = t;
    benchmark::DoNotOptimize(c.data());
  }
}
BENCHMARK(BM_TextCopy);

void BM_SinkFixedWidth(benchmark::State& st) {
  for (auto _ : st) {
    platform::Sink s;
    for (std::uint32_t i = 0; i < 100000; ++i) s.writeBe(i);
    benchmark::DoNotOptimize(s.finishChunks());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * 400000);
}
BENCHMARK(BM_SinkFixedWidth);

void BM_SinkAppendRuns(benchmark::State& st) {
  const std::string run(100, 'r');
  for (auto _ : st) {
    platform::Sink s;
    for (int i = 0; i < 10000; ++i) s.append(std::string_view(run));
    benchmark::DoNotOptimize(s.finishChunks());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * 1000000);
}
BENCHMARK(BM_SinkAppendRuns);

void BM_HashText(benchmark::State& st) {
  const platform::Text t(mixedText(static_cast<std::size_t>(st.range(0))));
  for (auto _ : st) benchmark::DoNotOptimize(platform::hash(t));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(t.size()));
}
BENCHMARK(BM_HashText)->Arg(16)->Arg(1 << 12);

}  // namespace

BENCHMARK_MAIN();
