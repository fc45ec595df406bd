// orvane: the decoding computation (element decoders under their indices,
// bind chains, choices whose left side fails) and deferred values.
#include <Data/Orvane/Types/Internal.hpp>

#include <platform/functional/effect.hpp>

#include <benchmark/benchmark.h>

#include <vector>

using namespace orvane;
using P = Parser<long long>;

namespace {

// One element decoder per array element, each under its index.
void BM_TraverseElements(benchmark::State& st) {
  const std::vector<long long> xs(static_cast<std::size_t>(st.range(0)), 7);
  for (auto _ : st) {
    auto p = platform::traverseVector(xs, [i = 0LL](long long x) mutable { return label(P::pure(x), Index(i++)); });
    auto r = iparse([](const auto& q) { return q; }, p);
    benchmark::DoNotOptimize(r);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_TraverseElements)->Arg(1000)->Arg(100000);

// Running a right-nested bind chain (built once).
void BM_RunBindChain(benchmark::State& st) {
  P p = P::pure(0);
  for (long long i = 0; i < st.range(0); ++i) p = bind(P::pure(i), [next = p](long long) { return next; });
  for (auto _ : st) {
    auto r = iparse([](const P& q) { return q; }, p);
    benchmark::DoNotOptimize(r);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_RunBindChain)->Arg(100000);

// A choice whose left side fails deep in a path: the dropped failure never
// builds its path.
void BM_ChoiceDropsDeepFailure(benchmark::State& st) {
  P left = fail<long long>("no");
  for (int i = 0; i < 50; ++i) left = label(left, JSONPathElement::Key("member"));
  const P p = left | P::pure(1);
  for (auto _ : st) {
    auto r = iparse([](const P& q) { return q; }, p);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ChoiceDropsDeepFailure);

// Making a deferred value on first use, then reading it again.
void BM_DeferredFirstUse(benchmark::State& st) {
  for (auto _ : st) {
    Value d = internal::deferred([] { return Bool(true); });
    benchmark::DoNotOptimize(d.tag());
    benchmark::DoNotOptimize(d.asBool());
  }
}
BENCHMARK(BM_DeferredFirstUse);

// rnf over an array of deferred elements.
void BM_RnfDeferredArray(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    std::vector<Value> xs;
    xs.reserve(static_cast<std::size_t>(st.range(0)));
    for (long long i = 0; i < st.range(0); ++i) xs.push_back(internal::deferred([] { return Null(); }));
    Value a = Array(ValueVector(std::move(xs)));
    st.ResumeTiming();
    rnf(a);
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_RnfDeferredArray)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
