// Numbers: small values must stay on the inline 64-bit path. Each benchmark
// reports the heap allocations per operation (GMP's and operator new's)
// beside its time; the long long versions are the baseline.
//
// The Shortest* and Digits* rows write one class of values each (the
// shortest printed form of doubles and floats; the digits of integers of one
// digit count), every value of the class once an iteration, a fixed number
// of iterations, each value through a call of its own (writeDouble,
// writeFloat, writeU64, writeI64 below). Their instructions a value are
// callgrind's count inside those calls over the number of calls, so the
// loop around them is left out:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*writeDouble*' \
//     bench_numbers --benchmark_filter='ShortestDouble/canada'
// then the total over `calls` (the row's counter) gives instructions a double.

#include <platform/numeric/decimal.hpp>
#include <platform/core/inline.hpp>
#include <platform/numeric/floatfmt.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/numeric/rational.hpp>

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <platform/detail/digits.hpp>

#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::atomic<std::uint64_t> allocations{0};

void* countingAlloc(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
void* countingRealloc(void* p, std::size_t, std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::realloc(p, n);
}
void countingFree(void* p, std::size_t) { std::free(p); }

struct InstallGmpCounters {
  InstallGmpCounters() { mp_set_memory_functions(countingAlloc, countingRealloc, countingFree); }
} installGmpCounters;

void reportAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs/op"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

constexpr std::string_view kCoefficient = "1234567890123456789";  // 19 digits, fits in 64 bits
constexpr std::string_view kNumber = "-12345.678901234e-3";

void BM_ParseCoefficient_LongLong(benchmark::State& state) {
  const auto before = allocations.load();
  for (auto _ : state) {
    std::string_view s = kCoefficient;
    benchmark::DoNotOptimize(s);
    unsigned long long v = 0;
    for (char c : s) v = v * 10 + static_cast<unsigned long long>(c - '0');
    benchmark::DoNotOptimize(v);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_ParseCoefficient_LongLong);

void BM_ParseCoefficient_Integer(benchmark::State& state) {
  const auto before = allocations.load();
  for (auto _ : state) {
    std::string_view s = kCoefficient;
    benchmark::DoNotOptimize(s);
    platform::Integer v = platform::Integer::fromDigits(s);
    benchmark::DoNotOptimize(v);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_ParseCoefficient_Integer);

void BM_ParseDecimal(benchmark::State& state) {
  const auto before = allocations.load();
  for (auto _ : state) {
    std::string_view s = kNumber;
    benchmark::DoNotOptimize(s);
    auto d = platform::Decimal::fromString(s);
    benchmark::DoNotOptimize(d);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_ParseDecimal);

void BM_SmallArithmetic_LongLong(benchmark::State& state) {
  long long a = 123456789, b = -987654321;
  const auto before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    long long r = (a + b) * 3 - a / 7;
    benchmark::DoNotOptimize(r);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_SmallArithmetic_LongLong);

void BM_SmallArithmetic_Integer(benchmark::State& state) {
  platform::Integer a(123456789), b(-987654321);
  const auto before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    platform::Integer r = (a + b) * platform::Integer(3) - a / platform::Integer(7);
    benchmark::DoNotOptimize(r);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_SmallArithmetic_Integer);

void BM_CopySmallInteger(benchmark::State& state) {
  const platform::Integer a(42);
  const auto before = allocations.load();
  for (auto _ : state) {
    platform::Integer c = a;
    benchmark::DoNotOptimize(c);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_CopySmallInteger);

void BM_BigArithmetic_Integer(benchmark::State& state) {
  const platform::Integer a = pow(platform::Integer(3), 200), b = pow(platform::Integer(7), 150);
  const auto before = allocations.load();
  for (auto _ : state) {
    platform::Integer r = (a + b) * b - a;
    benchmark::DoNotOptimize(r);
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_BigArithmetic_Integer);

void BM_DecimalCompareExtremeExponents(benchmark::State& state) {
  const auto x = *platform::Decimal::fromString("1e9223372036854775807");
  const auto y = *platform::Decimal::fromString("1e-9223372036854775808");
  const auto before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(compare(x, y));
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_DecimalCompareExtremeExponents);

void BM_DecimalEqualDifferentForms(benchmark::State& state) {
  const auto x = *platform::Decimal::fromString("1.50");
  const auto y = *platform::Decimal::fromString("15e-1");
  const auto before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(x == y);
    benchmark::DoNotOptimize(platform::hash(x));
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_DecimalEqualDifferentForms);

void BM_DecimalToDouble(benchmark::State& state) {
  const auto x = *platform::Decimal::fromString(kNumber);
  const auto before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(x.toDouble());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_DecimalToDouble);

void BM_FormatShortestDouble(benchmark::State& state) {
  std::string out;
  out.reserve(64);
  double x = 0.1 + 0.2;
  const auto before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    out.clear();
    platform::appendShortest(out, x);
    benchmark::DoNotOptimize(out.data());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_FormatShortestDouble);

void BM_RationalToDouble(benchmark::State& state) {
  const platform::Rational r(platform::Integer(1), platform::Integer(3));
  const auto before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(r.toDouble());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_RationalToDouble);

// ---- the shortest printed form and the digits of integers, by class ----

constexpr int kClassIterations = 20;

// Calls of their own, so that callgrind counts the writer alone (see the
// top of this file).
SUITE_NOINLINE char* writeDouble(char* out, double x) noexcept { return platform::writeShortest(out, x); }
SUITE_NOINLINE char* writeFloat(char* out, float x) noexcept { return platform::writeShortest(out, x); }
SUITE_NOINLINE std::uint8_t* writeU64(std::uint8_t* out, std::uint64_t x) noexcept {
  return platform::detail::digits::writeU64(out, x);
}
SUITE_NOINLINE std::uint8_t* writeI64(std::uint8_t* out, std::int64_t x) noexcept {
  return platform::detail::digits::writeI64(out, x);
}

// Every number of canada.json (coordinates of 15 to 17 digits), as read.
const std::vector<double>& canadaNumbers() {
  static const std::vector<double> xs = [] {
    std::ifstream in(std::string(SUITE_DATA_DIR) + "/json-corpus/canada.json", std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<double> v;
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == '-' || (c >= '0' && c <= '9')) {
        double x;
        const auto r = std::from_chars(text.data() + i, text.data() + text.size(), x);
        v.push_back(x);
        i = static_cast<std::size_t>(r.ptr - text.data());
      } else {
        ++i;
      }
    }
    return v;
  }();
  return xs;
}

constexpr std::size_t kClassSize = 1 << 16;

// The classes of doubles: "short", exact short decimals (x / 1024 for
// x < 10^8, the typed documents' containers row); "prices", two decimals
// below 1000; "canada", canada.json's numbers; "random", uniformly random
// finite bit patterns.
std::vector<double> doubleClass(std::string_view name) {
  std::mt19937_64 g(7);
  std::vector<double> v;
  if (name == "canada") return canadaNumbers();
  while (v.size() < kClassSize) {
    if (name == "short") {
      v.push_back(static_cast<double>(g() % 100000000) / 1024.0);
    } else if (name == "prices") {
      v.push_back(static_cast<double>(g() % 100000) / 100.0);
    } else {
      const double x = std::bit_cast<double>(static_cast<std::uint64_t>(g()));
      if (std::isfinite(x)) v.push_back(x);
    }
  }
  return v;
}

// The same classes of floats: "short" is x / 8 for x < 8000 (at most six
// digits, exact), "canada" canada.json's numbers rounded to float.
std::vector<float> floatClass(std::string_view name) {
  std::mt19937_64 g(7);
  std::vector<float> v;
  if (name == "canada") {
    for (const double x : canadaNumbers()) v.push_back(static_cast<float>(x));
    return v;
  }
  while (v.size() < kClassSize) {
    if (name == "short") {
      v.push_back(static_cast<float>(g() % 8000) / 8.0f);
    } else if (name == "prices") {
      v.push_back(static_cast<float>(g() % 100000) / 100.0f);
    } else {
      const float x = std::bit_cast<float>(static_cast<std::uint32_t>(g()));
      if (std::isfinite(x)) v.push_back(x);
    }
  }
  return v;
}

template <class F, class Write>
void writeClass(benchmark::State& state, const std::vector<F>& xs, Write write) {
  char buf[64];
  for (auto _ : state) {
    for (const F x : xs) benchmark::DoNotOptimize(write(buf, x));
  }
  state.counters["calls"] = static_cast<double>(xs.size()) * static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<std::int64_t>(xs.size()) * state.iterations());
}

void BM_ShortestDouble(benchmark::State& state, const char* cls) {
  writeClass(state, doubleClass(cls), writeDouble);
}
void BM_ShortestFloat(benchmark::State& state, const char* cls) { writeClass(state, floatClass(cls), writeFloat); }
BENCHMARK_CAPTURE(BM_ShortestDouble, short, "short")->Iterations(kClassIterations);
BENCHMARK_CAPTURE(BM_ShortestDouble, prices, "prices")->Iterations(kClassIterations);
BENCHMARK_CAPTURE(BM_ShortestDouble, canada, "canada")->Iterations(kClassIterations);
BENCHMARK_CAPTURE(BM_ShortestDouble, random, "random")->Iterations(kClassIterations);
BENCHMARK_CAPTURE(BM_ShortestFloat, short, "short")->Iterations(kClassIterations);
BENCHMARK_CAPTURE(BM_ShortestFloat, prices, "prices")->Iterations(kClassIterations);
BENCHMARK_CAPTURE(BM_ShortestFloat, canada, "canada")->Iterations(kClassIterations);
BENCHMARK_CAPTURE(BM_ShortestFloat, random, "random")->Iterations(kClassIterations);

// Integers of exactly `digits` digits (1 to 20; signed: the magnitude's, 1
// to 19, half of them negative), uniformly random within the digit count.
void BM_DigitsU64(benchmark::State& state) {
  const auto digits = static_cast<int>(state.range(0));
  std::mt19937_64 g(11);
  std::uint64_t lo = 1;
  for (int i = 1; i < digits; ++i) lo *= 10;
  const std::uint64_t span = digits == 20 ? ~std::uint64_t{0} - lo : lo * 9;  // [lo, lo + span]
  std::vector<std::uint64_t> xs(4096);
  for (auto& x : xs) x = (digits == 1 ? 0 : lo) + g() % (digits == 1 ? 10 : span);
  std::uint8_t buf[32];
  for (auto _ : state) {
    for (const std::uint64_t x : xs) benchmark::DoNotOptimize(writeU64(buf, x));
  }
  state.counters["calls"] = static_cast<double>(xs.size()) * static_cast<double>(state.iterations());
}
BENCHMARK(BM_DigitsU64)->DenseRange(1, 20)->Iterations(kClassIterations);

void BM_DigitsI64(benchmark::State& state) {
  const auto digits = static_cast<int>(state.range(0));
  std::mt19937_64 g(13);
  std::uint64_t lo = 1;
  for (int i = 1; i < digits; ++i) lo *= 10;
  const std::uint64_t span = digits == 19 ? 9223372036854775807ULL - lo : lo * 9;
  std::vector<std::int64_t> xs(4096);
  for (auto& x : xs) {
    const auto m = static_cast<std::int64_t>((digits == 1 ? 0 : lo) + g() % (digits == 1 ? 10 : span));
    x = g() % 2 ? -m : m;
  }
  std::uint8_t buf[32];
  for (auto _ : state) {
    for (const std::int64_t x : xs) benchmark::DoNotOptimize(writeI64(buf, x));
  }
  state.counters["calls"] = static_cast<double>(xs.size()) * static_cast<double>(state.iterations());
}
BENCHMARK(BM_DigitsI64)->DenseRange(1, 19)->Iterations(kClassIterations);

}  // namespace

// Counts operator new as well, so that std::string and container
// allocations show up in the same figure.
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
