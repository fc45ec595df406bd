// Numbers: small values must stay on the inline 64-bit path. Each benchmark
// reports the heap allocations per operation (GMP's and operator new's)
// beside its time; the long long versions are the baseline.

#include <platform/numeric/decimal.hpp>
#include <platform/numeric/floatfmt.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/numeric/rational.hpp>

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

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
