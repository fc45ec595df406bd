// Decoding IDX files: the four files of the packaged image data set and a
// generated file of each element type, beside the least any decoder must do
// for the 60,000-image training file: read it into memory and widen every
// byte to the 64-bit element the array holds.
//
// Every row reports its time and the most heap an iteration takes beyond
// what is in use when it starts (counter peak_heap, counted by the replaced
// global allocation functions below); a decoding row also reports the bound
// that peak is held to (counter bound: the file's bytes, 8 bytes an element
// and 1 MiB).
#include "bench_collect.hpp"

#include <Data/IDX.hpp>

#include <heap_in_use.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using heap_in_use::transient;

// A count of bytes, printed in binary units (Mi = 2^20).
benchmark::Counter bytesCounter(long long n) {
  return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
}

const std::string dataDir = "/usr/share/datasets/fashion-mnist/";
const std::string tmpDir = "/tmp/bench_idx_" + std::to_string(::getpid());

void removeFiles() {
  std::error_code ec;
  std::filesystem::remove_all(tmpDir, ec);
}

// The path of a file in the run's own folder, made on first use and
// removed at exit.
std::string tmpPath(const std::string& name) {
  static const bool made = [] {
    std::filesystem::create_directories(tmpDir);
    std::atexit(removeFiles);
    return true;
  }();
  (void)made;
  return tmpDir + "/" + name;
}

// The unpacked copy of one of the data set's files, made on first use.
std::string unpacked(const std::string& name) {
  const std::string path = tmpPath(name);
  if (!std::filesystem::exists(path)) {
    const std::string cmd = "gzip -dc " + dataDir + name + ".gz > " + path;
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
  return path;
}

constexpr long long generatedCount = 10'000'000;

// A file of generatedCount elements of the type (100,000 rows of 100),
// values spread over the type's range; made on first use.
std::string generated(plexfile::IDXContentType t) {
  const std::string path = tmpPath(std::string("generated-") + plexfile::contentTypeName(t));
  if (std::filesystem::exists(path)) return path;
  const plexfile::IntVector dims{generatedCount / 100, 100};
  std::uint64_t x = 0x9E3779B97F4A7C15ULL;
  const auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  using T = plexfile::IDXContentType;
  if (t == T::IDXFloat || t == T::IDXDouble) {
    plexfile::encodeIDXFile(plexfile::IDXDoubles{t, dims, plexfile::DoubleVector::generate(generatedCount, [&](long long) {
                              return static_cast<double>(static_cast<std::int64_t>(next())) * 1e-12;
                            })},
                            path);
  } else {
    plexfile::encodeIDXFile(
        plexfile::IDXInts{t, dims, plexfile::IntVector::generate(generatedCount, [&](long long) {
                            return static_cast<std::int64_t>(next());  // the writer keeps the low bits
                          })},
        path);
  }
  return path;
}

// Elements of an image as the decoder gives them.
std::size_t elements(const plexfile::IDXData& d) { return plexfile::valueCount(d); }
std::size_t elements(const plexfile::IDXLabels& l) { return static_cast<std::size_t>(l.labels.size()); }

template <class Decode>
void decodeRow(benchmark::State& state, const std::string& path, Decode decode) {
  const auto fileBytes = static_cast<long long>(std::filesystem::file_size(path));
  long long top = 0;
  std::size_t n = 0;
  for (auto _ : state) {
    top = std::max(top, transient([&] {
                     auto d = decode(path);
                     if (!d) {
                       state.SkipWithError("decode failed");
                       return;
                     }
                     n = elements(*d);
                     benchmark::DoNotOptimize(d);
                   }));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fileBytes);
  state.counters["peak_heap"] = bytesCounter(top);
  state.counters["bound"] = bytesCounter(fileBytes + 8 * static_cast<long long>(n) + (1 << 20));
}

void BM_DecodeIDXFile(benchmark::State& state) {
  decodeRow(state, unpacked("train-images-idx3-ubyte"), plexfile::decodeIDXFile);
}

void BM_ReadAndWiden(benchmark::State& state) {
  const std::string path = unpacked("train-images-idx3-ubyte");
  long long top = 0;
  for (auto _ : state) {
    top = std::max(top, transient([&] {
                     std::FILE* f = std::fopen(path.c_str(), "rb");
                     std::fseek(f, 0, SEEK_END);
                     std::vector<std::uint8_t> raw(static_cast<std::size_t>(std::ftell(f)));
                     std::fseek(f, 0, SEEK_SET);
                     if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) state.SkipWithError("read failed");
                     std::fclose(f);
                     std::vector<std::int64_t> wide(raw.size() - 16);
                     for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = raw[i + 16];
                     benchmark::DoNotOptimize(wide.data());
                   }));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
  state.counters["peak_heap"] = bytesCounter(top);
}

void registerRows() {
  for (const char* name : {"t10k-images-idx3-ubyte", "train-labels-idx1-ubyte", "t10k-labels-idx1-ubyte"}) {
    const bool labels = std::string(name).find("labels") != std::string::npos;
    benchmark::RegisterBenchmark(("BM_DecodeIDXFile/" + std::string(name)).c_str(),
                                 [name, labels](benchmark::State& state) {
                                   if (labels)
                                     decodeRow(state, unpacked(name), plexfile::decodeIDXLabelsFile);
                                   else
                                     decodeRow(state, unpacked(name), plexfile::decodeIDXFile);
                                 })
        ->Unit(benchmark::kMillisecond);
  }
  using T = plexfile::IDXContentType;
  for (T t : {T::IDXUnsignedByte, T::IDXSignedByte, T::IDXShort, T::IDXInt, T::IDXFloat, T::IDXDouble}) {
    benchmark::RegisterBenchmark(("BM_DecodeIDXFile/generated-" + std::string(plexfile::contentTypeName(t))).c_str(),
                                 [t](benchmark::State& state) {
                                   decodeRow(state, generated(t), plexfile::decodeIDXFile);
                                 })
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace


BENCHMARK(BM_DecodeIDXFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWiden)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerRows();
  bench::Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.ran("BM_DecodeIDXFile") && reporter.ran("BM_ReadAndWiden"))
    std::printf("\ndecodeIDXFile of the training images / the plain read and widening: %.2f (CPU time)\n",
                reporter.row("BM_DecodeIDXFile").cpuNs / reporter.row("BM_ReadAndWiden").cpuNs);
  benchmark::Shutdown();
}
