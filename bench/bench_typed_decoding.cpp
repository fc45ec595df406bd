// Typed decoding from JSON text: 10^6 described records (two integers, a
// double, a text and a boolean), one JSON text per record, and arrays of
// integers and doubles, decoded by orvane (the entry points, which read the
// typed values straight from the bytes: the generic decoder, and the
// generated one of the same record; the token road's entry points), Boost.JSON
// (parse, then value_to on the same struct, described with Boost.Describe)
// and nlohmann-json (parse, then get<T> with its declaration macro); and
// orders of an API-like payload, one document of 10^5 orders and 10^5
// documents of one order, through orvane's entry point eitherDecodeStrict
// (generic and generated decoders) beside Boost.JSON's parse + value_to.
// Counters: records (or elements, orders) per second. After the runs
// Boost.JSON's time over orvane's is printed, and the generic decoder's over
// the generated one's.

#include <Data/Orvane.hpp>
#include <Data/Orvane/Decoding.hpp>
#include <Data/Orvane/Parser/Internal.hpp>
#include <Data/Orvane/Types/FromJSON.hpp>

#include <benchmark/benchmark.h>
#include <boost/json/src.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_collect.hpp"
#include "bench_typed_generated.hpp"
#include "bench_typed_records.hpp"

namespace {

using bench::Rec;

// Both the number of texts made and the fixed iteration count of the record benchmarks. Keeping
// the two equal makes a run over records() take each text exactly once.
constexpr std::size_t recordCount = 1000000;
// Elements in each generated array. runArray checks decoded lengths against it and multiplies by
// it for the rate, so the generators and the check must share this one constant.
constexpr std::size_t arrayLength = 100000;

// Built on the first call and kept until the process ends, so the record benchmarks share the same
// million strings. Callers fetch it before their timed loop, which keeps the building out of the
// measurements.
const std::vector<std::string>& records() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    out.reserve(recordCount);
    // The name goes between quotes without escaping, so it must hold no quote, backslash or
    // control character, or the text stops being valid JSON. std::to_string writes a
    // floating-point score with six decimals, so the text may carry a rounded score.
    for (const Rec& r : bench::makeRecords(recordCount))
      out.push_back("{\"id\":" + std::to_string(r.id) + ",\"count\":" + std::to_string(r.count) +
                    ",\"score\":" + std::to_string(r.score) + ",\"name\":\"" + r.name +
                    "\",\"active\":" + (r.active ? "true" : "false") + "}");
    return out;
  }();
  return texts;
}

const std::string& intArray() {
  static const std::string text = [] {
    // The fixed seed gives the same numbers in each process, so times from separate runs refer to
    // the same input.
    std::mt19937_64 g(7);
    std::string s = "[";
    for (std::size_t i = 0; i < arrayLength; ++i) {
      if (i) s += ',';
      // The cast comes before the subtraction because the generator's result is unsigned: a
      // remainder of 0 must become -1000000000, not wrap round to a huge positive number. The
      // largest remainder, 1999999999, gives 999999999, so signs are mixed and lengths vary up to
      // ten digits.
      s += std::to_string(static_cast<long long>(g() % 2000000000) - 1000000000);
    }
    return s + "]";
  }();
  return text;
}

const std::string& doubleArray() {
  static const std::string text = [] {
    std::mt19937_64 g(9);
    std::string s = "[";
    for (std::size_t i = 0; i < arrayLength; ++i) {
      if (i) s += ',';
      // Values run from 0 to just under 97656.25, each written with six decimals. A remainder of
      // 1537 gives 1.5009765625, written as 1.500977; whole values keep their zeros, as in
      // 2.000000, so no element takes an integer's form.
      s += std::to_string(static_cast<double>(g() % 100000000) / 1024.0);
    }
    return s + "]";
  }();
  return text;
}

// The entry point: straight from the bytes to T.
template <class T>
T orvaneDecode(const std::string& text) {
  auto r = orvane::eitherDecodeStrict<T>(std::string_view(text));
  // A left holds the error text. Throwing stops the program, since nothing here catches it, so a
  // failed decode can't be timed as if it were a fast one.
  if (r.isLeft()) throw std::runtime_error(r.left());
  return std::move(r).right();
}

// Same contract as orvaneDecode, value or exception, but through the function of the same name in
// orvane::decoding. The runners can therefore take either one, and only the decoding road differs
// between their times.
template <class T>
T orvaneTokensDecode(const std::string& text) {
  auto r = orvane::decoding::eitherDecodeStrict<T>(std::string_view(text));
  if (r.isLeft()) throw std::runtime_error(r.left());
  return std::move(r).right();
}

// ---- records ---------------------------------------------------------------------------

template <class F>
void runRecords(benchmark::State& state, F decode) {
  // Fetched ahead of the loop because the timer starts with the loop: the first caller pays for
  // generating the texts, but outside its measured time.
  const std::vector<std::string>& texts = records();
  std::size_t i = 0;
  for (auto _ : state) {
    // The result is destroyed at the end of each pass, inside the timed loop, so freeing the
    // decoded record counts for all the libraries alike.
    auto r = decode(texts[i]);
    benchmark::DoNotOptimize(r);
    // Wrapping keeps the index valid for any iteration count, including one larger than the number
    // of texts.
    if (++i == texts.size()) i = 0;
  }
  // One iteration is one record, so the iteration count is the record count. kIsRate divides it by
  // the run's elapsed time when the result is reported.
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Records_Orvane(benchmark::State& state) {
  runRecords(state, [](const std::string& t) { return orvaneDecode<Rec>(t); });
}
void BM_Records_OrvaneTokens(benchmark::State& state) {
  runRecords(state, [](const std::string& t) { return orvaneTokensDecode<Rec>(t); });
}
void BM_Records_BoostJSON(benchmark::State& state) {
  // The parsed tree is a temporary of this call, so building it and freeing it are both part of
  // the measured time.
  runRecords(state, [](const std::string& t) { return boost::json::value_to<Rec>(boost::json::parse(t)); });
}
void BM_Records_Nlohmann(benchmark::State& state) {
  runRecords(state, [](const std::string& t) { return nlohmann::json::parse(t).get<Rec>(); });
}
// The parse alone, to tell the two steps apart.
void BM_Records_OrvaneParseOnly(benchmark::State& state) {
  const std::vector<std::string>& texts = records();
  std::size_t i = 0;
  for (auto _ : state) {
    orvane::internal::ParseResult p = orvane::internal::jsonEOF().runStrict(std::string_view(texts[i]));
    benchmark::DoNotOptimize(p);
    if (++i == texts.size()) i = 0;
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// FromJSON alone, on values parsed and made beforehand.
template <class T>
void BM_Records_DecodeOnly(benchmark::State& state) {
  // Only the first 10000 records are held as parsed values. With recordCount iterations each is
  // decoded 100 times, and recordCount must stay at least 10000 for the indexing below.
  std::vector<orvane::Value> values;
  for (std::size_t i = 0; i < 10000; ++i) {
    values.push_back(orvane::internal::jsonEOF().runStrict(std::string_view(records()[i])).value);
    // Done here, before timing, so that whatever work rnf completes in the value isn't charged to
    // decodeAt.
    orvane::rnf(values.back());
  }
  std::size_t i = 0;
  for (auto _ : state) {
    orvane::IResult<T> r = orvane::decodeAt<T>(values[i], orvane::ParseContext(nullptr, false));
    benchmark::DoNotOptimize(r);
    if (++i == values.size()) i = 0;
  }
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// A plain function around the template, so that the registered name is free of template arguments.
void BM_Records_OrvaneDecodeOnly(benchmark::State& state) { BM_Records_DecodeOnly<Rec>(state); }
// The generated decoder of the same record (ORVANE_DERIVE_JSON).
void BM_Records_OrvaneGeneratedDecodeOnly(benchmark::State& state) { BM_Records_DecodeOnly<bench::GenRec>(state); }
void BM_Records_OrvaneGenerated(benchmark::State& state) {
  runRecords(state, [](const std::string& t) { return orvaneDecode<bench::GenRec>(t); });
}
// A fixed count replaces the library's own search for one, so all the record benchmarks do the
// same number of decodes.
BENCHMARK(BM_Records_OrvaneParseOnly)->Iterations(recordCount);
BENCHMARK(BM_Records_OrvaneDecodeOnly)->Iterations(recordCount);
BENCHMARK(BM_Records_OrvaneGeneratedDecodeOnly)->Iterations(recordCount);
BENCHMARK(BM_Records_Orvane)->Iterations(recordCount);
BENCHMARK(BM_Records_OrvaneTokens)->Iterations(recordCount);
BENCHMARK(BM_Records_OrvaneGenerated)->Iterations(recordCount);
BENCHMARK(BM_Records_BoostJSON)->Iterations(recordCount);
BENCHMARK(BM_Records_Nlohmann)->Iterations(recordCount);

// ---- scalars ---------------------------------------------------------------------------

template <class T, class F>
void runArray(benchmark::State& state, const std::string& text, F decode) {
  for (auto _ : state) {
    std::vector<T> xs = decode(text);
    // The rate below assumes arrayLength elements per pass, so a result of another length marks
    // the run as an error.
    if (xs.size() != arrayLength) state.SkipWithError("wrong length");
    benchmark::DoNotOptimize(xs);
  }
  // One pass decodes the whole array, so 200 iterations count as 20000000 elements.
  state.counters["elements/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * arrayLength), benchmark::Counter::kIsRate);
}

void BM_Ints_Orvane(benchmark::State& state) {
  runArray<long long>(state, intArray(), [](const std::string& t) { return orvaneDecode<std::vector<long long>>(t); });
}
void BM_Ints_OrvaneTokens(benchmark::State& state) {
  runArray<long long>(state, intArray(), [](const std::string& t) { return orvaneTokensDecode<std::vector<long long>>(t); });
}
void BM_Ints_BoostJSON(benchmark::State& state) {
  runArray<long long>(state, intArray(), [](const std::string& t) {
    return boost::json::value_to<std::vector<long long>>(boost::json::parse(t));
  });
}
void BM_Ints_Nlohmann(benchmark::State& state) {
  runArray<long long>(state, intArray(),
                      [](const std::string& t) { return nlohmann::json::parse(t).get<std::vector<long long>>(); });
}
void BM_Doubles_Orvane(benchmark::State& state) {
  runArray<double>(state, doubleArray(), [](const std::string& t) { return orvaneDecode<std::vector<double>>(t); });
}
void BM_Doubles_OrvaneTokens(benchmark::State& state) {
  runArray<double>(state, doubleArray(), [](const std::string& t) { return orvaneTokensDecode<std::vector<double>>(t); });
}
void BM_Doubles_BoostJSON(benchmark::State& state) {
  runArray<double>(state, doubleArray(), [](const std::string& t) {
    return boost::json::value_to<std::vector<double>>(boost::json::parse(t));
  });
}
void BM_Doubles_Nlohmann(benchmark::State& state) {
  runArray<double>(state, doubleArray(),
                   [](const std::string& t) { return nlohmann::json::parse(t).get<std::vector<double>>(); });
}
// FromJSON alone on the array, parsed and made beforehand.
void BM_Ints_OrvaneDecodeOnly(benchmark::State& state) {
  orvane::Value v = orvane::internal::jsonEOF().runStrict(std::string_view(intArray())).value;
  orvane::rnf(v);
  // The text is passed only to fit runArray's signature; the lambda ignores it and decodes the
  // value captured by reference, which outlives the run.
  runArray<long long>(state, intArray(), [&](const std::string&) {
    return orvane::decodeAt<std::vector<long long>>(v, orvane::ParseContext(nullptr, false)).value();
  });
}
BENCHMARK(BM_Ints_Orvane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ints_OrvaneTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ints_OrvaneDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ints_BoostJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ints_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Doubles_Orvane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Doubles_OrvaneTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Doubles_BoostJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Doubles_Nlohmann)->Unit(benchmark::kMillisecond);

// ---- orders ----------------------------------------------------------------------------

constexpr std::size_t orderCount = 100000;

// The one source of both order workloads: the single document joins these same texts, so the two
// differ only in how the orders are packaged.
const std::vector<std::string>& orderTexts() {
  static const std::vector<std::string> texts = bench::makeOrderTexts(orderCount);
  return texts;
}
const std::string& ordersDocument() {
  static const std::string text = [] {
    std::string s = "[";
    // The size is 1 while only the opening bracket is there, so the first order gets no comma and
    // each later one does: [A, then [A,B.
    for (const std::string& t : orderTexts()) s += (s.size() > 1 ? "," : "") + t;
    return s + "]";
  }();
  return text;
}

template <class F>
void runOrdersDocument(benchmark::State& state, F decode) {
  const std::string& text = ordersDocument();
  for (auto _ : state) {
    auto xs = decode(text);
    if (xs.size() != orderCount) state.SkipWithError("wrong length");
    benchmark::DoNotOptimize(xs);
  }
  // A pass covers orderCount orders here but a single one in runOrderDocuments, so the
  // multiplication makes the two orders/s counters comparable.
  state.counters["orders/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * orderCount), benchmark::Counter::kIsRate);
}
template <class F>
void runOrderDocuments(benchmark::State& state, F decode) {
  const std::vector<std::string>& texts = orderTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    auto x = decode(texts[i]);
    benchmark::DoNotOptimize(x);
    if (++i == texts.size()) i = 0;
  }
  state.counters["orders/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_OrdersDocument_Orvane(benchmark::State& state) {
  runOrdersDocument(state, [](const std::string& t) { return orvaneDecode<std::vector<bench::Order>>(t); });
}
void BM_OrdersDocument_OrvaneGenerated(benchmark::State& state) {
  runOrdersDocument(state, [](const std::string& t) { return orvaneDecode<std::vector<bench::GenOrder>>(t); });
}
void BM_OrdersDocument_BoostJSON(benchmark::State& state) {
  runOrdersDocument(state, [](const std::string& t) {
    return boost::json::value_to<std::vector<bench::Order>>(boost::json::parse(t));
  });
}
void BM_OrderDocuments_Orvane(benchmark::State& state) {
  runOrderDocuments(state, [](const std::string& t) { return orvaneDecode<bench::Order>(t); });
}
void BM_OrderDocuments_OrvaneGenerated(benchmark::State& state) {
  runOrderDocuments(state, [](const std::string& t) { return orvaneDecode<bench::GenOrder>(t); });
}
void BM_OrderDocuments_BoostJSON(benchmark::State& state) {
  runOrderDocuments(state, [](const std::string& t) { return boost::json::value_to<bench::Order>(boost::json::parse(t)); });
}
// A warm-up run first: the first document of a process takes its heap from
// the system page by page, which here costs several times the decoding.
BENCHMARK(BM_OrdersDocument_Orvane)->Name("Orders/one-document/orvane")->MinWarmUpTime(1)->Unit(benchmark::kMillisecond);
// main builds these Orders names from parts to look up the times, so a renamed benchmark must be
// changed there too.
BENCHMARK(BM_OrdersDocument_OrvaneGenerated)
    ->Name("Orders/one-document/orvane-generated")
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdersDocument_BoostJSON)->Name("Orders/one-document/BoostJSON")->MinWarmUpTime(1)->Unit(benchmark::kMillisecond);
// One iteration per text, so each order is decoded once.
BENCHMARK(BM_OrderDocuments_Orvane)->Name("Orders/documents/orvane")->Iterations(orderCount);
BENCHMARK(BM_OrderDocuments_OrvaneGenerated)->Name("Orders/documents/orvane-generated")->Iterations(orderCount);
BENCHMARK(BM_OrderDocuments_BoostJSON)->Name("Orders/documents/BoostJSON")->Iterations(orderCount);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::Collect reporter;
  // Passing our own reporter keeps the results within reach after the runs, for the ratios below.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The closing ratios, "what: a is Nx as fast as b", from their names' times.
  const auto ratio = [&](const char* what, const char* a, const std::string& fast, const char* b,
                         const std::string& slow) {
    // A ratio is printed only when both times are positive, which also rules out a division by
    // zero.
    const double f = reporter.row(fast).realNs, s = reporter.row(slow).realNs;
    // Slow time over fast time: 200 ns against 500 ns prints 2.50x. A figure below 1 means that a
    // was the slower one.
    if (f > 0 && s > 0) std::printf("%s: %s is %.2fx as fast as %s\n", what, a, s / f, b);
  };
  ratio("records", "orvane", "BM_Records_Orvane", "Boost.JSON", "BM_Records_BoostJSON");
  ratio("records", "orvane generated", "BM_Records_OrvaneGenerated", "Boost.JSON", "BM_Records_BoostJSON");
  ratio("records", "orvane generated", "BM_Records_OrvaneGenerated", "orvane generic", "BM_Records_Orvane");
  ratio("10^5 integers", "orvane", "BM_Ints_Orvane", "Boost.JSON", "BM_Ints_BoostJSON");
  ratio("10^5 doubles", "orvane", "BM_Doubles_Orvane", "Boost.JSON", "BM_Doubles_BoostJSON");
  // w serves both as the printed label and as the prefix of the registered names, giving for
  // example Orders/documents/orvane-generated.
  for (const char* w : {"Orders/one-document", "Orders/documents"}) {
    const std::string base = std::string(w) + "/";
    ratio(w, "orvane", base + "orvane", "Boost.JSON", base + "BoostJSON");
    ratio(w, "orvane generated", base + "orvane-generated", "Boost.JSON", base + "BoostJSON");
    ratio(w, "orvane generated", base + "orvane-generated", "orvane generic", base + "orvane");
  }
  return 0;
}
