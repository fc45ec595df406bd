// Decoding the 60,000-image training file of the packaged image data set,
// beside the least any decoder must do: read the file into memory and widen
// every byte to the 64-bit element the array holds.
#include <Data/IDX.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& trainImages() {
  static const std::string path = [] {
    std::string p = "/tmp/bench_idx_train_" + std::to_string(::getpid());
    const std::string cmd =
        "gzip -dc /usr/share/datasets/fashion-mnist/train-images-idx3-ubyte.gz > " + p;
    if (std::system(cmd.c_str()) != 0) std::abort();
    std::atexit([] { std::remove(trainImages().c_str()); });
    return p;
  }();
  return path;
}

void BM_DecodeIDXFile(benchmark::State& state) {
  const std::string& path = trainImages();
  std::size_t n = 0;
  for (auto _ : state) {
    auto d = plexfile::decodeIDXFile(path);
    if (!d) state.SkipWithError("decode failed");
    n = static_cast<std::size_t>(plexfile::idxIntContent(*d).size());
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

void BM_ReadAndWiden(benchmark::State& state) {
  const std::string& path = trainImages();
  std::size_t n = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) state.SkipWithError("read failed");
    std::fclose(f);
    std::vector<std::int64_t> wide(raw.size() - 16);
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = raw[i + 16];
    n = wide.size();
    benchmark::DoNotOptimize(wide.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}

}  // namespace

BENCHMARK(BM_DecodeIDXFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWiden)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
