// Time formatting: the seconds-and-fraction texts of a UTC time, a full
// date and time, the locale's date-time form and a span.
#include <platform/time/formattime.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times formatTime with the default locale on fixed inputs: three benchmarks share one UTC time
// and the fourth formats a span. The inputs are built ahead of the loops, so their construction is
// not timed, and DoNotOptimize keeps the unused texts from being optimised away.
platform::UTCTime sample() {
  // The time of day is 25681500000000000 ps = 25681.5 s, which is 07:08:01.5.
  return platform::UTCTime{platform::fromGregorian(platform::Integer(2024), 3, 5),
                           platform::DiffTime::fromPicoseconds(platform::Integer(25681500000000000))};
}

void BM_FormatSeconds(benchmark::State& st) {
  const platform::UTCTime t = sample();
  const platform::TimeLocale& l = platform::defaultTimeLocale();
  for (auto _ : st) {
    benchmark::DoNotOptimize(platform::formatTime(l, "/Date(%s", t));
    benchmark::DoNotOptimize(platform::formatTime(l, "%q", t));
  }
}
BENCHMARK(BM_FormatSeconds);

void BM_FormatDateTime(benchmark::State& st) {
  const platform::UTCTime t = sample();
  for (auto _ : st) benchmark::DoNotOptimize(platform::formatTime(platform::defaultTimeLocale(), "%F %T%Q %Z", t));
}
BENCHMARK(BM_FormatDateTime);

void BM_FormatLocaleForm(benchmark::State& st) {
  const platform::UTCTime t = sample();
  for (auto _ : st) benchmark::DoNotOptimize(platform::formatTime(platform::defaultTimeLocale(), "%c %V", t));
}
BENCHMARK(BM_FormatLocaleForm);

void BM_FormatSpan(benchmark::State& st) {
  // 783005250000000000 ps is 783005.25 s: 9 days (777600 s) and 5405.25 s more, or 01:30:05.25.
  const auto d = platform::NominalDiffTime::fromPicoseconds(platform::Integer(783005250000000000));
  for (auto _ : st) benchmark::DoNotOptimize(platform::formatTime(platform::defaultTimeLocale(), "%d %H:%M:%ES", d));
}
BENCHMARK(BM_FormatSpan);

}  // namespace

BENCHMARK_MAIN();
