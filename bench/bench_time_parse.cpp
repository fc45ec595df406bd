// orvane's date and time text parsers: ordinary timestamps, and long digit
// runs (years, fractions of a second) whose cost must grow quasi-linearly.
#include <Data/Microlex/Time.hpp>

#include <platform/text/parser.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace ml = orvane::microlex;
namespace P = platform::parser;

namespace {

void BM_UTCTime(benchmark::State& state) {
  const std::string input = "2020-01-01T00:00:00.123456+05:30";
  for (auto _ : state) {
    auto r = P::parseOnly(ml::utcTime(), input);
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_UTCTime);

void BM_Day(benchmark::State& state) {
  const std::string input = "2020-02-29";
  for (auto _ : state) {
    auto r = P::parseOnly(ml::day(), input);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Day);

// A year of n digits inside a date: one subquadratic conversion.
void BM_DayLongYear(benchmark::State& state) {
  const std::string input = "1" + std::string(static_cast<std::size_t>(state.range(0)) - 1, '7') + "-03-01";
  for (auto _ : state) {
    auto r = P::parseOnly(ml::day(), input);
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_DayLongYear)->RangeMultiplier(8)->Range(1 << 10, 1 << 22)->Complexity(benchmark::oNLogN);

// A fraction of n digits: a linear scan, twelve digits folded.
void BM_TimeOfDayLongFraction(benchmark::State& state) {
  const std::string input = "12:34:56." + std::string(static_cast<std::size_t>(state.range(0)), '9');
  for (auto _ : state) {
    auto r = P::parseOnly(ml::timeOfDay(), input);
    benchmark::DoNotOptimize(r);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_TimeOfDayLongFraction)->RangeMultiplier(8)->Range(1 << 10, 1 << 22)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
