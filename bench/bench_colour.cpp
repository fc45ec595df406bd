// colour: per-pixel conversions (sRGB decode/encode, XYZ, L*a*b*, a general
// RGB space through the cached exact matrix) and lookup by name.
#include <Data/Colour/CIE.hpp>
#include <Data/Colour/Names.hpp>
#include <Data/Colour/RGBSpace/HSL.hpp>

#include <benchmark/benchmark.h>

using namespace colour;

// Times single colour operations, one per iteration, passing each result to DoNotOptimize so that
// the work is not removed. White point, gamut and RGB space are made before the timed loop; where
// an input varies, it is stepped between calls.
static void BM_sRGB24RoundTrip(benchmark::State& st) {
  std::uint8_t b = 0;
  for (auto _ : st) {
    // The casts wrap modulo 256: b = 255 gives the channels 255, 0 and 1.
    const Colour<double> c = sRGB24<double>(b, static_cast<std::uint8_t>(b + 1), static_cast<std::uint8_t>(b + 2));
    benchmark::DoNotOptimize(toSRGB24(c));
    ++b;
  }
}
BENCHMARK(BM_sRGB24RoundTrip);

static void BM_cieLABView(benchmark::State& st) {
  const auto w = illuminant::d65<double>();
  double x = 0.1;
  for (auto _ : st) {
    benchmark::DoNotOptimize(cieLABView(w, rgb(x, 0.5, 0.25)));
    x = x > 0.9 ? 0.1 : x + 0.001;
  }
}
BENCHMARK(BM_cieLABView);

static void BM_rgbUsingSpaceOtherGamut(benchmark::State& st) {
  const RGBGamut g = mkRGBGamut({illuminant::a<Rational>(), illuminant::f2<Rational>(), illuminant::e<Rational>()},
                                illuminant::d50<Rational>());
  const RGBSpace<double> s = linearRGBSpace<double>(g);
  for (auto _ : st) benchmark::DoNotOptimize(rgbUsingSpace(s, 0.25, 0.5, 0.75));
}
BENCHMARK(BM_rgbUsingSpaceOtherGamut);

static void BM_readColourName(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(readColourName<std::optional<Colour<double>>>("mediumseagreen"));
}
BENCHMARK(BM_readColourName);

static void BM_hsl(benchmark::State& st) {
  double h = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(hsl(h, 0.5, 0.4));
    // The hue runs through 0, 1, ..., 360 and then restarts: 359 is not above 359, so 360 is still
    // used.
    h = h > 359 ? 0 : h + 1;
  }
}
BENCHMARK(BM_hsl);

BENCHMARK_MAIN();
