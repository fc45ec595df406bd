// Lazy cells and lists; calendar conversions and date writing.
#include <platform/time/calendar.hpp>
#include <platform/functional/lazy.hpp>
#include <platform/containers/lazylist.hpp>
#include <platform/time/utctime.hpp>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The get before the loop makes the value, so the timed loop measures reads of a cell that is
// already made.
void BM_LazyGetMade(benchmark::State& st) {
  platform::Lazy<int> l([] { return 42; });
  (void)l.get();
  for (auto _ : st) benchmark::DoNotOptimize(l.get());
}
BENCHMARK(BM_LazyGetMade);

// Both lists are built anew in each iteration, so no cell made by an earlier walk is reused. The
// walk drops st.range(0) cells and reads the next: with 10000, the head is 10000 * 2 = 20000.
void BM_LazyListWalk(benchmark::State& st) {
  for (auto _ : st) {
    auto nats = platform::lazylist::iterate([](long long x) { return x + 1; }, 0LL);
    auto xs = platform::lazylist::map([](long long x) { return x * 2; }, nats);
    benchmark::DoNotOptimize(platform::lazylist::drop(st.range(0), xs).head());
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_LazyListWalk)->Arg(10000);

void BM_ToGregorian(benchmark::State& st) {
  // The dereference relies on 5 March 2024 being a valid date.
  platform::Day d = *platform::fromGregorianValid(platform::Integer(2024), 3, 5);
  for (auto _ : st) {
    auto g = platform::toGregorian(d);
    benchmark::DoNotOptimize(g.day);
  }
}
BENCHMARK(BM_ToGregorian);

void BM_FromGregorianValid(benchmark::State& st) {
  const platform::Integer y(2024);
  for (auto _ : st) benchmark::DoNotOptimize(platform::fromGregorianValid(y, 3, 5));
}
BENCHMARK(BM_FromGregorianValid);

void BM_ShowUTCTime(benchmark::State& st) {
  // The time of day is 50829.123456789012 s, that is 14:07:09 and a fraction that needs all twelve
  // digits.
  platform::UTCTime t{*platform::fromGregorianValid(platform::Integer(2024), 3, 5),
                      platform::DiffTime::fromPicoseconds(platform::Integer(50829123456789012LL))};
  std::string out;
  for (auto _ : st) {
    // clear keeps the string's capacity, so later iterations reuse its memory.
    out.clear();
    platform::showsPrec(0, t, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ShowUTCTime);

}  // namespace
BENCHMARK_MAIN();
