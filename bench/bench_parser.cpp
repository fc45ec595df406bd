// Incremental parser combinators on short inputs (a time-of-day shape) and
// the big-endian reader over chunked input.
#include <platform/text/bereader.hpp>
#include <platform/text/parser.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace P = platform::parser;

namespace {
// Reads exactly two digits and gives their number; a failure at either one ends the parse at once
// with nullopt.
const P::Parser<int> twoDigits = [] {
  auto digit = P::label(P::text::satisfy(P::text::isDigit), "digit");
  return P::Parser<int>([digit](P::State& s) -> std::optional<int> {
    auto a = digit(s);
    if (!a) return std::nullopt;
    auto b = digit(s);
    if (!b) return std::nullopt;
    // The low four bits of a digit's code are its value ('3' is 0x33), so "34" gives 3 * 10 + 4 =
    // 34.
    return static_cast<int>((*a & 15) * 10 + (*b & 15));
  });
}();

// Gives the seconds since midnight: "12:34:56" is 43200 + 2040 + 56 = 45296. It must stay below
// twoDigits, since objects at namespace scope are initialised in the order they are defined and
// this initialiser uses that one.
const P::Parser<int> clockParser = [] {
  auto colon = P::text::character(U':');
  // With no seconds the default 0 is used, so "12:34" gives 45240.
  auto seconds = P::option(0, P::seqRight(colon, twoDigits));
  return P::Parser<int>([=](P::State& s) -> std::optional<int> {
    auto h = twoDigits(s);
    if (!h || !colon(s)) return std::nullopt;
    auto m = twoDigits(s);
    if (!m) return std::nullopt;
    auto sec = seconds(s);
    if (!sec) return std::nullopt;
    return *h * 3600 + *m * 60 + *sec;
  });
}();
}  // namespace

static void BM_ParseOnlyClock(benchmark::State& st) {
  for (auto _ : st) {
    auto r = P::parseOnly(clockParser, "12:34:56");
    benchmark::DoNotOptimize(r.value());
  }
}
BENCHMARK(BM_ParseOnlyClock);

static void BM_ParseClockByteAtATime(benchmark::State& st) {
  const std::string in = "12:34:56";
  for (auto _ : st) {
    // The parse starts on empty input and then takes eight feeds of one character, so it has to
    // stop and resume inside numbers too.
    auto r = P::parse(clockParser, std::string_view());
    for (char c : in) r = std::move(r).feed(std::string_view(&c, 1));
    r = std::move(r).feed(std::string_view());
    benchmark::DoNotOptimize(r.value());
  }
}
BENCHMARK(BM_ParseClockByteAtATime);

static void BM_ManyDigits(benchmark::State& st) {
  const std::string in(static_cast<std::size_t>(st.range(0)), '7');
  // The input is nothing but '7', so the parser runs through all of it.
  auto p = P::many(P::satisfy(P::isDigit));
  for (auto _ : st) {
    auto r = P::parseOnly(p, in);
    benchmark::DoNotOptimize(r.value().size());
  }
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_ManyDigits)->Arg(1 << 12);

static void BM_BeReaderU32(benchmark::State& st) {
  std::vector<std::uint8_t> data(1 << 16);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  for (auto _ : st) {
    platform::BeReader r{platform::BeReader::Chunk(data)};
    // 65536 bytes make 16384 words with none left over. The sum may wrap, which is well defined
    // for unsigned values; it only keeps the reads from being optimised away.
    std::uint32_t sum = 0;
    while (auto v = r.u32()) sum += *v;
    benchmark::DoNotOptimize(sum);
  }
  st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_BeReaderU32);

BENCHMARK_MAIN();
