// Text and bytes: UTF-8 validation, lenient construction, the chunked sink
// and byte-string hashing.
#include <platform/text/sink.hpp>
#include <platform/text/text.hpp>

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Appends whole units until there are at least n bytes, so no character is cut but the result can
// be longer than asked. A unit is 40 bytes, with characters of one to four bytes: n = 16 gives 40
// bytes and n = 65536 gives 65560. Callers therefore count the string's own size rather than n.
std::string mixedText(std::size_t n) {
  const std::string unit = "plain ascii words, caf\xC3\xA9, \xE2\x82\xAC 12, \xF0\x9F\x98\x80; ";
  std::string s;
  while (s.size() < n) s += unit;
  return s;
}

void BM_ValidateAscii(benchmark::State& st) {
  const std::string s(static_cast<std::size_t>(st.range(0)), 'x');
  for (auto _ : st) benchmark::DoNotOptimize(platform::utf8::validPrefix(s));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * st.range(0));
}
BENCHMARK(BM_ValidateAscii)->Arg(1 << 16);

void BM_ValidateMixed(benchmark::State& st) {
  const std::string s = mixedText(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(platform::utf8::validPrefix(s));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(s.size()));
}
BENCHMARK(BM_ValidateMixed)->Arg(1 << 16);

// UTF-8 checks over texts of one kind: ASCII, Latin text with accents,
// Japanese with some ASCII (as in twitter.json's texts), text with emoji.
const char* const asciiUnit = "The quick brown fox jumps over the lazy dog; 0123456789. ";
// The literal is split after \xB6 and \xBC because a hex escape takes in every hex digit that
// follows; joined, the 'c' of "chte" and the 'b' of "bernehmen" would become part of the escapes.
const char* const latinUnit = "Der K\xC3\xA4ufer m\xC3\xB6" "chte Geb\xC3\xBChren \xC3\xBC" "bernehmen, \xC3\xA0 c\xC3\xB4t\xC3\xA9 de "
                              "l'\xC3\xA9glise o\xC3\xB9 r\xC3\xA8gne l'\xC3\xA9t\xC3\xA9. ";
const char* const japaneseUnit =
    "@sakura_99 \xE4\xBB\x8A\xE6\x97\xA5\xE3\x81\xAF\xE5\xA4\xA9\xE6\xB0\x97\xE3\x81\x8C\xE3\x81\x84\xE3\x81\x84"
    "\xE3\x81\xAE\xE3\x81\xA7\xE3\x80\x81\xE6\x95\xA3\xE6\xAD\xA9\xE3\x81\xAB\xE8\xA1\x8C\xE3\x81\x8D\xE3\x81\xBE"
    "\xE3\x81\x97\xE3\x81\x9F\xEF\xBC\x81 http://t.co/x1Yz \xE3\x82\xAB\xE3\x83\xA1\xE3\x83\xA9 #\xE6\x95\xA3\xE6\xAD\xA9 ";
const char* const emojiUnit = "party \xF0\x9F\x8E\x89\xF0\x9F\x8E\x82 time \xF0\x9F\x98\x80\xF0\x9F\x98\x80 ok "
                              "\xF0\x9F\x91\x8D\xE2\x9C\xA8 ";

// Texts of n bytes (cut back to whole characters), 64 KiB of them, each
// starting at another place of the unit's repetition.
const std::vector<std::string>& textsOf(const char* unit, std::size_t n) {
  // The cache is keyed by the unit's address, not its contents, which works because each unit is
  // one constant. An empty entry means not made yet. References into a std::map stay valid as
  // other entries are added, so callers may keep the result.
  static std::map<std::pair<const char*, std::size_t>, std::vector<std::string>> made;
  std::vector<std::string>& texts = made[{unit, n}];
  if (!texts.empty()) return texts;
  // A text starts at most at byte 199 + 3 = 202, so 2 * n + 256 bytes always leave n bytes to
  // take.
  std::string run;
  while (run.size() < 2 * n + 256) run += unit;
  // For ASCII and n = 12 this makes 5461 texts, 65532 bytes; for n = 65536 just one. The loop ends
  // because total grows, which needs texts that are not empty: n of at least 4 holds one whole
  // character.
  for (std::size_t total = 0, k = 0; total + n <= (1u << 16); ++k) {
    // 7 and 200 share no factor, so 200 texts pass before a start repeats. The loop below then
    // moves off continuation bytes, so that the text begins with a whole character.
    std::size_t at = (k * 7) % 200;
    while (platform::utf8::isContinuation(static_cast<std::uint8_t>(run[at]))) ++at;
    std::string s = run.substr(at, n);
    while (!s.empty() && platform::utf8::validPrefix(s) != s.size()) s.pop_back();
    // Adds the size after the cut, which can be up to three bytes less than n.
    total += s.size();
    texts.push_back(std::move(s));
  }
  return texts;
}

template <class Check>
void validateTexts(benchmark::State& st, const char* unit, Check check) {
  // The texts are made before the timed loop, and their real sizes are summed for the byte rate,
  // as the cut can leave them shorter than the argument.
  const std::vector<std::string>& texts = textsOf(unit, static_cast<std::size_t>(st.range(0)));
  std::int64_t bytes = 0;
  for (const std::string& s : texts) bytes += static_cast<std::int64_t>(s.size());
  for (auto _ : st)
    for (const std::string& s : texts) benchmark::DoNotOptimize(check(s));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * bytes);
}
void BM_Utf8ValidPrefix(benchmark::State& st, const char* unit) {
  validateTexts(st, unit, [](const std::string& s) { return platform::utf8::validPrefix(s); });
}
void BM_Utf8IsValid(benchmark::State& st, const char* unit) {
  validateTexts(st, unit, [](const std::string& s) { return platform::utf8::isValid(s); });
}
// 64 KiB a step, in texts of 12 bytes (a short key or word), 140 (a
// tweet's text) and 64 KiB.
#define UTF8_ROWS(kind) \
  BENCHMARK_CAPTURE(BM_Utf8ValidPrefix, kind, kind##Unit)->Arg(12)->Arg(140)->Arg(1 << 16); \
  BENCHMARK_CAPTURE(BM_Utf8IsValid, kind, kind##Unit)->Arg(12)->Arg(140)->Arg(1 << 16)
// The macro pastes the kind onto Unit, so ascii picks asciiUnit and also names the row. A new kind
// needs a constant named that way.
UTF8_ROWS(ascii);
UTF8_ROWS(latin);
UTF8_ROWS(japanese);
UTF8_ROWS(emoji);
#undef UTF8_ROWS

void BM_TextFromShortString(benchmark::State& st) {
  const std::string s = "object_key";
  for (auto _ : st) {
    platform::Text t(s);
    benchmark::DoNotOptimize(t.data());
  }
}
BENCHMARK(BM_TextFromShortString);

void BM_TextCopy(benchmark::State& st) {
  const platform::Text t(mixedText(1000));
  for (auto _ : st) {
    platform::Text c = t;
    benchmark::DoNotOptimize(c.data());
  }
}
BENCHMARK(BM_TextCopy);

// The index is a 32-bit type, so each write counts as four bytes: 100000 * 4 = 400000 in the byte
// rate, to be changed along with the loop or the type.
void BM_SinkFixedWidth(benchmark::State& st) {
  for (auto _ : st) {
    platform::Sink s;
    for (std::uint32_t i = 0; i < 100000; ++i) s.writeBe(i);
    benchmark::DoNotOptimize(s.finishChunks());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * 400000);
}
BENCHMARK(BM_SinkFixedWidth);

// 10000 runs of 100 bytes make the 1000000 in the byte rate.
void BM_SinkAppendRuns(benchmark::State& st) {
  const std::string run(100, 'r');
  for (auto _ : st) {
    platform::Sink s;
    for (int i = 0; i < 10000; ++i) s.append(std::string_view(run));
    benchmark::DoNotOptimize(s.finishChunks());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * 1000000);
}
BENCHMARK(BM_SinkAppendRuns);

void BM_HashText(benchmark::State& st) {
  // mixedText rounds up to whole units, so the row for 16 hashes 40 bytes and the row for 4096
  // hashes 4120.
  const platform::Text t(mixedText(static_cast<std::size_t>(st.range(0))));
  for (auto _ : st) benchmark::DoNotOptimize(platform::hash(t));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(t.size()));
}
BENCHMARK(BM_HashText)->Arg(16)->Arg(1 << 12);

}  // namespace

BENCHMARK_MAIN();
