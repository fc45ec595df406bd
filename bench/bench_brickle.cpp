// brickle: writing and reading fixed-width values, whole and in chunks.
#include <Data/Serialize/Get.hpp>
#include <Data/Serialize/Put.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Times the writing and reading of big-endian 32-bit values. words(n) joins one Put per value from
// 0 to n-1; the reading rows run it once before their timed loop and give the bytes to
// sumWords(n), which chains one bind per value and carries the running sum along. The chunked row
// first cuts the same bytes into pieces.
brickle::Put words(int n) {
  std::vector<brickle::Put> ps;
  ps.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) ps.push_back(brickle::putWord32be(static_cast<std::uint32_t>(i)));
  return brickle::concatPuts(ps);
}

brickle::Get<std::uint64_t> sumWords(int n) {
  // Right-nested loop: one bind per value.
  struct Loop {
    static brickle::Get<std::uint64_t> go(int left, std::uint64_t acc) {
      if (left == 0) return brickle::pureGet(acc);
      // The sum is 64 bits wide because it outgrows 32: 0 + ... + 99999 is 4999950000, above
      // 4294967295.
      return brickle::getWord32be().bind([left, acc](std::uint32_t w) { return go(left - 1, acc + w); });
    }
  };
  return brickle::Get<std::uint64_t>(brickle::internal::bindNode(
      brickle::pureGet(0).node(), [n](const std::any&) { return Loop::go(n, 0).node(); }));
}

void BM_PutWord32(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  brickle::Put p = words(n);
  for (auto _ : st) benchmark::DoNotOptimize(brickle::runPut(p));
  st.SetBytesProcessed(st.iterations() * n * 4);
}
BENCHMARK(BM_PutWord32)->Arg(100000);

void BM_GetWord32(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  platform::Bytes in = brickle::runPut(words(n));
  for (auto _ : st) benchmark::DoNotOptimize(brickle::runGet(sumWords(n), in));
  st.SetBytesProcessed(st.iterations() * n * 4);
}
BENCHMARK(BM_GetWord32)->Arg(100000);

void BM_GetWord32Chunked(benchmark::State& st) {
  const int n = 100000;
  platform::LazyBytes in = brickle::runPutLazy(words(n));
  std::vector<platform::Bytes> chunks;
  const platform::Bytes whole = in.toStrict();
  const auto size = static_cast<std::size_t>(st.range(0));
  for (std::size_t i = 0; i < whole.size(); i += size) chunks.push_back(whole.slice(i, size));
  platform::LazyBytes lz = platform::LazyBytes::fromChunks(chunks);
  for (auto _ : st) benchmark::DoNotOptimize(brickle::runGetLazy(sumWords(n), lz));
  st.SetBytesProcessed(st.iterations() * n * 4);
}
// Both sizes are odd, so values straddle chunk ends: 61 bytes hold 15 whole values and the first
// byte of the sixteenth, whose other three lie in the next chunk.
BENCHMARK(BM_GetWord32Chunked)->Arg(4093)->Arg(61);

}  // namespace

BENCHMARK_MAIN();
