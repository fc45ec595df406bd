// Parsing the three corpus documents into a value tree: orvane's eager
// first-wins whole-document parser beside RapidJSON (full precision, into
// its Document), Boost.JSON, nlohmann-json and simdjson (DOM). Prints MB/s
// per parser and orvane's speed relative to each at the end. The timed part
// is the parse; dropping the tree is done with the timer paused, for every
// parser alike, and each "+drop" run times the release of the tree as well
// (simdjson reuses its parser: nothing to drop). Each run also counts the
// heap allocations (malloc calls, which every allocation reaches) of one
// parse and drop ("allocs/doc") and the bytes they asked for ("bytes/doc":
// the tree, region slabs whole, and the parse's scratch).
//
// Also: the same documents as lazy input in 64 KiB pieces, and a 100 MB
// string document (strict and lazy).
//
// Alone and interleaved: the heap a parse meets depends on what else the
// process does. "orvane-alone" runs first, before any peer has run in the
// process; each "interleaved" run makes one loop where, per document, RapidJSON
// parses and drops it, simdjson parses it with a parser of its own (made and
// dropped in the loop, as a program using it per request does), and orvane
// parses and drops it, one of the three timed (named first). Every such run
// also counts the minor page faults of the timed work per document
// ("faults/doc", getrusage), which show memory handed back to the system
// and faulted in again. `--region-cache-bound=0` runs orvane without its
// cache of free region memory, for comparison. In those loops "orvane" times
// the parse alone (the values kept until the drop, untimed), "orvane-drop"
// the drop alone and "orvane+drop" both, so each part's share shows.
//
// Memory held: "memory/<parser>/<file>" parses each document once and
// keeps it, and gives the heap bytes in use because of it per input byte
// ("held/byte", mallinfo2 before and after; orvane's cache of free region
// memory emptied before and not counted after; simdjson's is the reused
// parser's own buffers, made for the document); "memory/orvane+walk/<file>"
// the same after every value of it is read (readAll: what reading leaves
// behind). "memory/orvane-kept-string"
// keeps one 18-byte string of twitter.json (statuses[0].id_str) and drops
// the rest: the bytes it still holds ("held bytes"); "memory/orvane-kept-
// object" the same for a small object (statuses[0].metadata, two members).
//
// Parse and use: "parse/orvane+read-all/<file>" parses, then reads every
// value through the public accessors (every member looked up by its key,
// every string's bytes and every number's parts read), then drops, all
// timed ("parse/orvane+read-all-twice/<file>" reads it all twice over one
// parse); "parse/orvane+encode/<file>" parses, encodes the value to bytes
// and drops. They show work a parse leaves for first use.
//
// Parse and read as a program does: "parse/orvane+read-copied/<file>"
// parses, then reads every number as a double and every string's bytes,
// and looks every member up by a copy of its key's bytes in the reader's
// own buffer (bench::readAsProgram), in the order the object's iteration
// gives; "-shuffled" looks the members up in a fixed shuffled order;
// "-parts" reads each number's coefficient and exponent instead of its
// double, so the cost of the doubles shows. "parse/simdjson+read-all/<file>"
// (and "-shuffled") parse with simdjson's DOM and read it the same way in
// the same program. "memory/orvane+read-copied/<file>" is the heap held
// after such a read.
//
// Walks over parsed values: "value/equal/<file>", "value/compare/<file>"
// and "value/hash/<file>" time `==` and `compare` between two parses of the
// document and `hashValue` of one; "-mixed" rows compare the eager parse
// (a tape) with the lazy road's value (nodes), "-nodes" rows two values of
// nodes. The parses are made with the timer paused, fresh for each
// iteration, so that every walk meets values read for the first time. (Instructions: callgrind with --toggle-collect on
// `*valueWalkOnce*`.)

#include <Data/Orvane/Decoding.hpp>
#include <platform/core/inline.hpp>
#include <Data/Orvane/Encoding/Builder.hpp>
#include <Data/Orvane/Parser.hpp>

#include <benchmark/benchmark.h>
#include <boost/json/src.hpp>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <simdjson.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

#include "bench_collect.hpp"
#include "json_read_all.hpp"

// Counting allocations: every malloc-family call passes through here.
std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> allocatedBytes{0};

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
inline void countAllocation(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(n, std::memory_order_relaxed);
  }
}
void* malloc(std::size_t n) {
  countAllocation(n);
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t m) {
  countAllocation(n * m);
  return __libc_calloc(n, m);
}
void* realloc(void* p, std::size_t n) {
  countAllocation(n);
  return __libc_realloc(p, n);
}
}

namespace {

// The allocations of one call of f (a parse and its drop), and their bytes.
template <class F>
std::pair<double, double> allocationsOf(F&& f) {
  allocations.store(0);
  allocatedBytes.store(0);
  counting.store(true);
  f();
  counting.store(false);
  return {static_cast<double>(allocations.load()), static_cast<double>(allocatedBytes.load())};
}

const char* const files[] = {"canada.json", "citm_catalog.json", "twitter.json"};

const std::string& corpus(const std::string& name) {
  static std::map<std::string, std::string> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    std::ifstream in(std::string(SUITE_DATA_DIR) + "/json-corpus/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    it = cache.emplace(name, ss.str()).first;
  }
  return it->second;
}

// Measured MB/s, by file then parser.
std::map<std::string, std::map<std::string, double>>& rates() {
  static std::map<std::string, std::map<std::string, double>> r;
  return r;
}
// Measured minor page faults per document, by file then parser.
std::map<std::string, std::map<std::string, double>>& faultRates() {
  static std::map<std::string, std::map<std::string, double>> r;
  return r;
}

// Minor page faults of the process so far (the benchmarks run on one
// thread).
long minorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void record(benchmark::State& state, const std::string& file, const std::string& who, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  (void)file;
  (void)who;
}

// Drops x with the timer paused. The allocator defers part of the work of
// many small frees (it merges them at the next mid-sized request); one such
// request here keeps that work with the drop instead of the next parse.
template <class T>
void dropUntimed(benchmark::State& state, T& x) {
  state.PauseTiming();
  { T gone = std::move(x); }
  void* p = std::malloc(4096);
  benchmark::DoNotOptimize(p);
  std::free(p);
  state.ResumeTiming();
}

void orvaneOnDemand(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    orvane::ParseResult r = orvane::jsonEOF().runStrict(text);
    if (!r.ok) state.SkipWithError(r.failureText().c_str());
    benchmark::DoNotOptimize(r.value);
    dropUntimed(state, r.value);
  }
  record(state, file, "orvane on demand", text.size());
}

void orvaneLazy(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  std::vector<platform::Bytes> chunks;
  for (std::size_t i = 0; i < text.size(); i += 65536) {
    chunks.push_back(platform::Bytes::copy(std::string_view(text).substr(i, 65536)));
  }
  const platform::LazyBytes lazy = platform::LazyBytes::fromChunks(chunks);
  for (auto _ : state) {
    orvane::ParseResult r = orvane::jsonEOF_().runLazy(lazy);
    if (!r.ok) state.SkipWithError(r.failureText().c_str());
    benchmark::DoNotOptimize(r.value);
    dropUntimed(state, r.value);
  }
  record(state, file, "orvane lazy", text.size());
}

// The token road: tokens of the text folded into the value. (Called by
// itself: `decoding::eitherDecodeStrict<Value>` first tries the direct
// reader, which reads a Value from the bytes and never reaches the tokens.)
void orvaneTokens(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  const auto bytes = orvane::internal::spanOf(text);
  for (auto _ : state) {
    auto r = orvane::internal::tokenRoad<orvane::Value>(orvane::internal::borrowed(bytes));
    if (r.isLeft()) state.SkipWithError(r.left().c_str());
    benchmark::DoNotOptimize(r);
    dropUntimed(state, r);
  }
  record(state, file, "orvane token road", text.size());
}

// A peer's parse of the text into its tree, the drop timed or not; the
// untimed form also counts one parse's allocations.
template <class Parse>
void peer(benchmark::State& state, const std::string& file, const std::string& who, bool timedDrop, Parse parse) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    auto tree = parse(text, state);
    benchmark::DoNotOptimize(tree);
    if (!timedDrop) dropUntimed(state, tree);
  }
  record(state, file, timedDrop ? who + "+drop" : who, text.size());
  if (!timedDrop) {
    const auto [n, bytes] = allocationsOf([&] {
      auto tree = parse(text, state);
      benchmark::DoNotOptimize(tree);
    });
    state.counters["allocs/doc"] = n;
    state.counters["bytes/doc"] = bytes;
  }
}

rapidjson::Document rapidParse(const std::string& text, benchmark::State& state) {
  rapidjson::Document d;
  d.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
  if (d.HasParseError()) state.SkipWithError("rapidjson failed");
  return d;
}
boost::json::value boostParse(const std::string& text, benchmark::State&) { return boost::json::parse(text); }
nlohmann::json nlohmannParse(const std::string& text, benchmark::State&) { return nlohmann::json::parse(text); }

orvane::ParseResult orvaneParse(const std::string& text, benchmark::State& state) {
  orvane::ParseResult r = orvane::jsonEOF_().runStrict(text);
  if (!r.ok) state.SkipWithError(r.failureText().c_str());
  return r;
}

void orvaneStrict(benchmark::State& state, const std::string& file, bool timedDrop) {
  peer(state, file, "orvane", timedDrop, orvaneParse);
}
void rapid(benchmark::State& state, const std::string& file, bool timedDrop) {
  peer(state, file, "RapidJSON", timedDrop, rapidParse);
}
void boostJson(benchmark::State& state, const std::string& file, bool timedDrop) {
  peer(state, file, "Boost.JSON", timedDrop, boostParse);
}
void nlohmannJson(benchmark::State& state, const std::string& file, bool timedDrop) {
  peer(state, file, "nlohmann-json", timedDrop, nlohmannParse);
}

// A small document parsed and dropped, both timed, as a server parsing
// short requests does: each document takes one region slab from the
// thread's region cache and gives it back, so the cache's own cost per
// document shows here.
void orvaneSmall(benchmark::State& state) {
  const std::string text = R"([1.5e3, {"a": [true]}])";
  for (auto _ : state) {
    orvane::ParseResult r = orvaneParse(text, state);
    benchmark::DoNotOptimize(r);
  }
  record(state, "small-document", "orvane+drop", text.size());
}

using bench::readAll;

// Parse, then read every value (readAll), then drop; all timed.
void orvaneReadAll(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    orvane::ParseResult r = orvaneParse(text, state);
    benchmark::DoNotOptimize(readAll(r.value));
  }
  record(state, file, "orvane+read-all", text.size());
}

// The same reading every value twice over one parse: the second walk meets
// what the first left (see json_parse_counts for each walk's own count).
void orvaneReadAllTwice(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    orvane::ParseResult r = orvaneParse(text, state);
    benchmark::DoNotOptimize(readAll(r.value));
    benchmark::DoNotOptimize(readAll(r.value));
  }
  record(state, file, "orvane+read-all-twice", text.size());
}

using bench::LookupOrder;
using bench::NumberRead;

// Parse, then read every value as a program does (readAsProgram: numbers
// as doubles, members looked up by copies of their keys), then drop; all
// timed. `numbers` parts reads each number's coefficient and exponent
// instead, so the cost of the doubles shows.
void orvaneReadCopied(benchmark::State& state, const std::string& file, LookupOrder order, NumberRead numbers) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    orvane::ParseResult r = orvaneParse(text, state);
    benchmark::DoNotOptimize(bench::readAsProgram(r.value, order, numbers));
  }
  record(state, file, "orvane+read-copied", text.size());
}

// simdjson's DOM read as readAsProgram reads orvane's value: each number as
// a double, each string's bytes, each member looked up (at_key) by a copy
// of its key in the reader's buffer, in the order the object's iteration
// gives (text order) or the same fixed shuffle. The same sum as
// readAsProgram's over the same document.
std::uint64_t simdReadAll(simdjson::dom::element root, LookupOrder order) {
  std::uint64_t sum = 0;
  bench::KeyCopies keys;
  std::vector<simdjson::dom::element> todo{root};
  while (!todo.empty()) {
    const simdjson::dom::element x = todo.back();
    todo.pop_back();
    switch (x.type()) {
      case simdjson::dom::element_type::OBJECT: {
        const simdjson::dom::object o(x);
        keys.clear();
        for (const simdjson::dom::key_value_pair member : o) keys.add(member.key);
        for (std::size_t i = 0; i < keys.size(); ++i) {
          simdjson::dom::element found;
          if (o.at_key(keys[keys.lookupAt(i, order)]).get(found) != simdjson::SUCCESS) std::abort();
          todo.push_back(found);
        }
        break;
      }
      case simdjson::dom::element_type::ARRAY:
        for (const simdjson::dom::element e : simdjson::dom::array(x)) todo.push_back(e);
        break;
      case simdjson::dom::element_type::STRING: sum += bench::stringSum(std::string_view(x)); break;
      case simdjson::dom::element_type::INT64:
      case simdjson::dom::element_type::UINT64:
      case simdjson::dom::element_type::DOUBLE: sum += bench::doubleSum(double(x)); break;
      case simdjson::dom::element_type::BOOL: sum += bool(x) ? 1 : 0; break;
      case simdjson::dom::element_type::NULL_VALUE: break;
    }
  }
  return sum;
}

// simdjson's parse (its parser reused, as "parse/simdjson" does) and
// simdReadAll, all timed. Before the loop, the sum is checked against
// orvane's readAsProgram over the same text: both read the same values.
void simdReadAllRow(benchmark::State& state, const std::string& file, LookupOrder order) {
  const std::string& text = corpus(file);
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  {
    simdjson::dom::element e;
    if (parser.parse(padded).get(e) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
    const orvane::ParseResult r = orvaneParse(text, state);
    if (simdReadAll(e, order) != bench::readAsProgram(r.value, order))
      state.SkipWithError("simdjson and orvane read different values");
  }
  for (auto _ : state) {
    simdjson::dom::element e;
    if (parser.parse(padded).get(e) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
    benchmark::DoNotOptimize(simdReadAll(e, order));
  }
  record(state, file, "simdjson+read-all", text.size());
}

// Parse, then encode the value to bytes, then drop; all timed.
void orvaneEncode(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  for (auto _ : state) {
    orvane::ParseResult r = orvaneParse(text, state);
    platform::Sink s;
    orvane::builder::encodeToBuilder(s, r.value);
    auto chunks = s.finishChunks();
    benchmark::DoNotOptimize(chunks.data());
  }
  record(state, file, "orvane+encode", text.size());
}

enum class ValueWalk { equal, compare, hash };

// One walk of a row: what it gives, kept from the optimiser.
SUITE_NOINLINE std::uint64_t valueWalkOnce(ValueWalk w, const orvane::Value& a, const orvane::Value& b) {
  switch (w) {
    case ValueWalk::equal: return a == b ? 1 : 0;
    case ValueWalk::compare: return static_cast<std::uint64_t>(compare(a, b) + 1);  // (found by argument)
    case ValueWalk::hash: return orvane::hashValue(7, a);
  }
  return 0;
}

// Which values a walk row compares: two tape values (the eager parse), a
// tape value and a value of nodes (the lazy road's), or two of nodes.
enum class ValueRoads { tapes, mixed, nodes };

void valueWalk(benchmark::State& state, const std::string& file, ValueWalk w, ValueRoads roads) {
  const std::string& text = corpus(file);
  std::vector<platform::Bytes> chunks;
  for (std::size_t i = 0; i < text.size(); i += 65536)
    chunks.push_back(platform::Bytes::copy(std::string_view(text).substr(i, 65536)));
  const platform::LazyBytes lazy = platform::LazyBytes::fromChunks(chunks);
  auto parse = [&](bool tape) {
    orvane::ParseResult r = tape ? orvaneParse(text, state) : orvane::jsonEOF_().runLazy(lazy);
    if (!r.ok) state.SkipWithError(r.failureText().c_str());
    return r;
  };
  for (auto _ : state) {
    state.PauseTiming();
    orvane::ParseResult a = parse(roads != ValueRoads::nodes);
    orvane::ParseResult b = parse(roads == ValueRoads::tapes);
    state.ResumeTiming();
    const std::uint64_t got = valueWalkOnce(w, a.value, b.value);
    if (w != ValueWalk::hash && got != 1) state.SkipWithError("the two parses differ");
    benchmark::DoNotOptimize(got);
    state.PauseTiming();
    a = orvane::ParseResult();
    b = orvane::ParseResult();
    state.ResumeTiming();
  }
  record(state, file, "value-walk", text.size());
}

void simd(benchmark::State& state, const std::string& file) {
  const std::string& text = corpus(file);
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  for (auto _ : state) {
    simdjson::dom::element e;
    if (parser.parse(padded).get(e) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
    benchmark::DoNotOptimize(e);
  }
  record(state, file, "simdjson", text.size());
}

// What an interleaved loop times: one parser's work per document.
enum class Timed { orvane, orvaneDrop, rapidDrop, simdjson, drop };

// One parse and drop of each parser per document, `timed` timed (see the
// top of the file); the faults of the timed work are counted alike. `alone`
// runs orvane's work only.
void interleaved(benchmark::State& state, const std::string& file, Timed timed, bool alone) {
  const std::string& text = corpus(file);
  const simdjson::padded_string padded(text);
  long faults = 0;
  // Runs f, timed when it is the timed work, untimed otherwise.
  const auto step = [&](bool isTimed, auto&& f) {
    if (isTimed) {
      const long before = minorFaults();
      f();
      faults += minorFaults() - before;
    } else {
      state.PauseTiming();
      f();
      state.ResumeTiming();
    }
  };
  for (auto _ : state) {
    if (!alone) {
      step(timed == Timed::rapidDrop, [&] {
        rapidjson::Document d = rapidParse(text, state);
        benchmark::DoNotOptimize(d);
      });
      step(timed == Timed::simdjson, [&] {
        simdjson::dom::parser parser;
        simdjson::dom::element e;
        if (parser.parse(padded).get(e) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(e);
      });
    }
    orvane::ParseResult r;
    step(timed == Timed::orvane || timed == Timed::orvaneDrop, [&] {
      r = orvaneParse(text, state);
      benchmark::DoNotOptimize(r.value);
    });
    step(timed == Timed::orvaneDrop || timed == Timed::drop, [&] { r = orvane::ParseResult(); });
  }
  const char* const names[] = {"orvane", "orvane+drop", "RapidJSON+drop", "simdjson", "orvane-drop"};
  record(state, file, std::string(names[static_cast<int>(timed)]) + (alone ? "-alone" : "-interleaved"), text.size());
  state.counters["faults/doc"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

// The heap bytes in use now (the main arena and every other, mapped blocks
// included).
double heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

// One document parsed by `who` and kept: the heap bytes it holds per input
// byte (see the top of the file). One iteration: the figure is exact.
void memoryHeld(benchmark::State& state, const std::string& file, const std::string& who) {
  const std::string& text = corpus(file);
  const simdjson::padded_string padded(text);
  double held = 0;
  for (auto _ : state) {
    platform::releaseRegionCache();
    const double before = heapInUse();
    if (who == "orvane" || who == "orvane+walk" || who == "orvane+read-copied") {
      orvane::ParseResult r = orvaneParse(text, state);
      if (who == "orvane+walk") benchmark::DoNotOptimize(readAll(r.value));
      if (who == "orvane+read-copied")
        benchmark::DoNotOptimize(bench::readAsProgram(r.value, LookupOrder::members));
      held = heapInUse() - static_cast<double>(platform::regionCacheHeld()) - before;
      benchmark::DoNotOptimize(r);
    } else if (who == "RapidJSON") {
      rapidjson::Document d = rapidParse(text, state);
      held = heapInUse() - before;
      benchmark::DoNotOptimize(d);
    } else {
      simdjson::dom::parser parser;
      simdjson::dom::element e;
      if (parser.parse(padded).get(e) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
      held = heapInUse() - before;
      benchmark::DoNotOptimize(e);
    }
  }
  state.counters["held/byte"] = held / static_cast<double>(text.size());
  state.counters["held MB"] = held / 1e6;
}

// One short string (or one small object) kept from twitter.json, the rest
// of its document dropped: the heap bytes still held (see the top of the
// file).
void keptPart(benchmark::State& state, bool object) {
  const std::string& text = corpus("twitter.json");
  double held = 0;
  // (The parser's per-thread work stacks and key texts, made by this first
  // parse, stay for the next: not counted.)
  { orvane::ParseResult warm = orvaneParse(text, state); }
  for (auto _ : state) {
    platform::releaseRegionCache();
    const double before = heapInUse();
    orvane::Value kept;
    {
      orvane::ParseResult r = orvaneParse(text, state);
      const auto statuses = orvane::keymap::lookup(orvane::Key("statuses"), *r.value.asObject());
      const orvane::Value first = (*statuses->asArray())[0];
      kept = *orvane::keymap::lookup(orvane::Key(object ? "metadata" : "id_str"), *first.asObject());
    }
    platform::releaseRegionCache();
    held = heapInUse() - before;
    if (object ? kept.asObject() == nullptr || orvane::keymap::size(*kept.asObject()) != 2
               : kept.asString() == nullptr || kept.asString()->size() != 18)
      state.SkipWithError("not the value expected");
    benchmark::DoNotOptimize(kept);
  }
  state.counters["held bytes"] = held;
}

void bigString(benchmark::State& state, bool lazy) {
  static const std::string text = [] {
    std::string s = "\"";
    s.append(100'000'000, 'a');
    s += "\\n\"";
    return s;
  }();
  std::vector<platform::Bytes> chunks;
  if (lazy) {
    for (std::size_t i = 0; i < text.size(); i += 65536) {
      chunks.push_back(platform::Bytes::copy(std::string_view(text).substr(i, 65536)));
    }
  }
  const platform::LazyBytes input = platform::LazyBytes::fromChunks(chunks);
  for (auto _ : state) {
    orvane::ParseResult r = lazy ? orvane::jsonEOF_().runLazy(input) : orvane::jsonEOF_().runStrict(text);
    if (!r.ok) state.SkipWithError(r.failureText().c_str());
    benchmark::DoNotOptimize(r.value);
    dropUntimed(state, r.value);
  }
  record(state, "100 MB string", lazy ? "orvane lazy" : "orvane", text.size());
}

struct Registrar {
  Registrar() {
    // Before every peer: orvane alone, then the loops interleaved with the
    // peers (see interleaved).
    for (bool alone : {true, false}) {
      for (const char* f : files) {
        const std::string file = f;
        const std::string mode = alone ? "-alone/" : "-interleaved/";
        benchmark::RegisterBenchmark(("parse/orvane" + mode + file).c_str(), interleaved, file, Timed::orvane, alone)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("parse/orvane+drop" + mode + file).c_str(), interleaved, file, Timed::orvaneDrop,
                                     alone)
            ->Unit(benchmark::kMillisecond);
        // A fixed count: a document's drop takes a few microseconds, and a
        // loop run until the timed part reaches the minimum time would parse
        // (untimed) tens of thousands of documents.
        benchmark::RegisterBenchmark(("parse/orvane-drop" + mode + file).c_str(), interleaved, file, Timed::drop,
                                     alone)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(300);
        if (alone) continue;
        benchmark::RegisterBenchmark(("parse/RapidJSON+drop" + mode + file).c_str(), interleaved, file,
                                     Timed::rapidDrop, alone)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("parse/simdjson" + mode + file).c_str(), interleaved, file, Timed::simdjson,
                                     alone)
            ->Unit(benchmark::kMillisecond);
      }
    }
    for (const char* f : files) {
      const std::string file = f;
      for (bool drop : {false, true}) {
        const std::string tag = drop ? "+drop/" : "/";
        benchmark::RegisterBenchmark(("parse/orvane" + tag + file).c_str(), orvaneStrict, file, drop)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("parse/RapidJSON" + tag + file).c_str(), rapid, file, drop)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("parse/Boost.JSON" + tag + file).c_str(), boostJson, file, drop)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("parse/nlohmann-json" + tag + file).c_str(), nlohmannJson, file, drop)
            ->Unit(benchmark::kMillisecond);
      }
      benchmark::RegisterBenchmark(("parse/simdjson/" + file).c_str(), simd, file)->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/orvane-lazy-64KiB/" + file).c_str(), orvaneLazy, file)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/orvane-on-demand/" + file).c_str(), orvaneOnDemand, file)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/orvane-token-road/" + file).c_str(), orvaneTokens, file)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/orvane+read-all/" + file).c_str(), orvaneReadAll, file)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/orvane+read-all-twice/" + file).c_str(), orvaneReadAllTwice, file)
          ->Unit(benchmark::kMillisecond);
      struct ReadRow {
        const char* name;
        LookupOrder order;
        NumberRead numbers;
      };
      for (const ReadRow& r : {ReadRow{"", LookupOrder::members, NumberRead::asDouble},
                               ReadRow{"-shuffled", LookupOrder::shuffled, NumberRead::asDouble},
                               ReadRow{"-parts", LookupOrder::members, NumberRead::parts}})
        benchmark::RegisterBenchmark(("parse/orvane+read-copied" + std::string(r.name) + "/" + file).c_str(),
                                     orvaneReadCopied, file, r.order, r.numbers)
            ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/simdjson+read-all/" + file).c_str(), simdReadAllRow, file,
                                   LookupOrder::members)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/simdjson+read-all-shuffled/" + file).c_str(), simdReadAllRow, file,
                                   LookupOrder::shuffled)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("parse/orvane+encode/" + file).c_str(), orvaneEncode, file)
          ->Unit(benchmark::kMillisecond);
      struct WalkRow {
        const char* name;
        ValueWalk walk;
        ValueRoads roads;
      };
      for (const WalkRow& r : {WalkRow{"equal", ValueWalk::equal, ValueRoads::tapes},
                               WalkRow{"compare", ValueWalk::compare, ValueRoads::tapes},
                               WalkRow{"hash", ValueWalk::hash, ValueRoads::tapes},
                               WalkRow{"equal-mixed", ValueWalk::equal, ValueRoads::mixed},
                               WalkRow{"compare-mixed", ValueWalk::compare, ValueRoads::mixed},
                               WalkRow{"equal-nodes", ValueWalk::equal, ValueRoads::nodes},
                               WalkRow{"hash-nodes", ValueWalk::hash, ValueRoads::nodes}})
        benchmark::RegisterBenchmark(("value/" + std::string(r.name) + "/" + file).c_str(), valueWalk, file, r.walk,
                                     r.roads)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char* f : files) {
      for (const char* who : {"orvane", "orvane+walk", "orvane+read-copied", "RapidJSON", "simdjson"}) {
        benchmark::RegisterBenchmark(("memory/" + std::string(who) + "/" + f).c_str(), memoryHeld, std::string(f),
                                     std::string(who))
            ->Iterations(1);
      }
    }
    benchmark::RegisterBenchmark("memory/orvane-kept-string/twitter.json", keptPart, false)->Iterations(1);
    benchmark::RegisterBenchmark("memory/orvane-kept-object/twitter.json", keptPart, true)->Iterations(1);
    benchmark::RegisterBenchmark("parse/orvane+drop/small-document", orvaneSmall);
    benchmark::RegisterBenchmark("parse/orvane/100MB-string", bigString, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("parse/orvane-lazy-64KiB/100MB-string", bigString, true)
        ->Unit(benchmark::kMillisecond);
  }
};
const Registrar registrar;


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // --region-cache-bound=N: the bytes of free region memory the thread keeps
  // (0: none, every slab goes back to the allocator as it is freed).
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string flag = "--region-cache-bound=";
    if (arg.rfind(flag, 0) == 0) platform::setRegionCacheBound(std::stoull(arg.substr(flag.size())));
  }
  bench::Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // "parse/<parser>/<file>" rows by file, then parser.
  for (const auto& [name, row] : reporter.rows) {
    const auto slash1 = name.find('/');
    const auto slash2 = name.find('/', slash1 + 1);
    if (name.rfind("parse/", 0) != 0 || slash2 == std::string::npos || !row.counters.count("MB/s")) continue;
    const std::string file = name.substr(slash2 + 1), who = name.substr(slash1 + 1, slash2 - slash1 - 1);
    rates()[file][who] = row.counter("MB/s");
    if (row.counters.count("faults/doc")) faultRates()[file][who] = row.counter("faults/doc");
  }
  std::printf("\nMB/s, and orvane's speed relative to each (x > 1: orvane faster); a \"+drop\" peer is\n"
              "compared with orvane+drop, the others with orvane\n");
  for (const auto& [file, byWho] : rates()) {
    const auto o = byWho.find("orvane");
    const auto od = byWho.find("orvane+drop");
    std::printf("%s\n", file.c_str());
    for (const auto& [who, mbps] : byWho) {
      if (who.find("-alone") != std::string::npos || who.find("-interleaved") != std::string::npos) continue;
      const bool drop = who.size() > 5 && who.compare(who.size() - 5, 5, "+drop") == 0;
      const auto base = drop ? od : o;
      if (base != byWho.end() && who.rfind("orvane", 0) != 0 && who.find("+read-all") == std::string::npos) {
        std::printf("  %-22s %9.1f MB/s   %s/%s = %.2f\n", who.c_str(), mbps, drop ? "orvane+drop" : "orvane",
                    who.c_str(), base->second / mbps);
      } else {
        std::printf("  %-22s %9.1f MB/s\n", who.c_str(), mbps);
      }
    }
    if (od != byWho.end()) {
      const auto s = byWho.find("simdjson");
      if (s != byWho.end()) std::printf("  orvane+drop/simdjson = %.2f\n", od->second / s->second);
    }
    // Parse and read as a program does (keys copied), against simdjson.
    for (const char* order : {"", "-shuffled"}) {
      const auto o2 = byWho.find(std::string("orvane+read-copied") + order);
      const auto s2 = byWho.find(std::string("simdjson+read-all") + order);
      if (o2 != byWho.end() && s2 != byWho.end())
        std::printf("  %s/%s = %.2f\n", o2->first.c_str(), s2->first.c_str(), o2->second / s2->second);
    }
    const auto rd = byWho.find("orvane+read-copied"), rp = byWho.find("orvane+read-copied-parts");
    if (rd != byWho.end() && rp != byWho.end())
      std::printf("  numbers as doubles over their parts: time x%.2f\n", rp->second / rd->second);
  }
  std::printf("\nHeap bytes a parsed document holds per input byte (orvane/peer: x < 1, orvane holds less)\n");
  for (const char* f : files) {
    const double o = reporter.row(std::string("memory/orvane/") + f).counter("held/byte");
    const double rj = reporter.row(std::string("memory/RapidJSON/") + f).counter("held/byte");
    const double sj = reporter.row(std::string("memory/simdjson/") + f).counter("held/byte");
    if (o == 0) continue;
    std::printf("  %-18s orvane %.2f   RapidJSON %.2f (%.2fx)   simdjson %.2f (%.2fx)\n", f, o, rj,
                rj > 0 ? o / rj : 0.0, sj, sj > 0 ? o / sj : 0.0);
    const double w = reporter.row(std::string("memory/orvane+walk/") + f).counter("held/byte");
    if (w != 0)
      std::printf("  %-18s orvane after a full walk %.2f (%.2fx RapidJSON's parsed document)\n", f, w,
                  rj > 0 ? w / rj : 0.0);
    const double wc = reporter.row(std::string("memory/orvane+read-copied/") + f).counter("held/byte");
    if (wc != 0)
      std::printf("  %-18s orvane after a full read, keys copied %.2f (%.2fx RapidJSON's parsed document)\n", f,
                  wc, rj > 0 ? wc / rj : 0.0);
  }
  if (reporter.ran("memory/orvane-kept-string/twitter.json"))
    std::printf("  one 18-byte string kept from twitter.json, the rest dropped: %.0f bytes held\n",
                reporter.row("memory/orvane-kept-string/twitter.json").counter("held bytes"));
  if (reporter.ran("memory/orvane-kept-object/twitter.json"))
    std::printf("  one object of two members kept from twitter.json, the rest dropped: %.0f bytes held\n",
                reporter.row("memory/orvane-kept-object/twitter.json").counter("held bytes"));
  std::printf("\nInterleaved with the peers against alone (speed ratio; minor faults per document)\n");
  for (const auto& [file, byWho] : rates()) {
    const auto& faults = faultRates()[file];
    for (const char* who : {"orvane", "orvane-drop", "orvane+drop"}) {
      const auto a = byWho.find(std::string(who) + "-alone"), i = byWho.find(std::string(who) + "-interleaved");
      if (a == byWho.end() || i == byWho.end()) continue;
      const double fa = faults.at(a->first), fi = faults.at(i->first);
      std::printf("  %-18s %-12s interleaved/alone = %.2f   faults/doc %.0f alone, %.0f interleaved (%.2fx)\n",
                  file.c_str(), who, i->second / a->second, fa, fi, fa > 0 ? fi / fa : 0.0);
    }
    const auto od = byWho.find("orvane+drop-interleaved");
    if (od == byWho.end()) continue;
    for (const char* peerName : {"RapidJSON+drop", "simdjson"}) {
      const auto p = byWho.find(std::string(peerName) + "-interleaved");
      if (p != byWho.end())
        std::printf("  %-18s orvane+drop/%s, interleaved = %.2f\n", file.c_str(), peerName, od->second / p->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
