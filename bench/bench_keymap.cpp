// orvane key maps: building from member lists of 10 to 100,000 members in
// ascending, descending and random key order. The sorted orders build in
// linear time; random order takes one insertion per member. Then lookups:
// every key of an object of 10 or 30 members with the keys of a social feed
// document, in a parsed object (one flat leaf) and in a map built member by
// member (ordinary nodes), and keys the object lacks; each by a Key held
// apart and by the key's bytes copied into the benchmark's own buffer.
#include <Data/Orvane/KeyMap.hpp>
#include <platform/core/inline.hpp>
#include <Data/Orvane/Parser.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace km = orvane::keymap;
using Members = std::vector<std::pair<orvane::Key, long long>>;

enum class Order { Ascending, Descending, Random };

// Keys "k0000000", "k0000001", ...: byte order is numeric order.
Members members(long long n, Order order) {
  Members xs;
  xs.reserve(static_cast<std::size_t>(n));
  char buf[16];
  for (long long i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "k%07lld", i);
    xs.emplace_back(orvane::Key(buf), i);
  }
  if (order == Order::Descending) std::reverse(xs.begin(), xs.end());
  if (order == Order::Random) std::shuffle(xs.begin(), xs.end(), std::mt19937(12345));
  return xs;
}

template <Order O>
void BM_KeyMapFromList(benchmark::State& st) {
  const Members xs = members(st.range(0), O);
  for (auto _ : st) {
    Members copy = xs;  // fromList takes its list by value
    benchmark::DoNotOptimize(km::fromList(std::move(copy)).size());
  }
  st.SetComplexityN(st.range(0));
  st.SetItemsProcessed(st.iterations() * st.range(0));
}

BENCHMARK_TEMPLATE(BM_KeyMapFromList, Order::Ascending)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oN);
BENCHMARK_TEMPLATE(BM_KeyMapFromList, Order::Descending)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oN);
BENCHMARK_TEMPLATE(BM_KeyMapFromList, Order::Random)
    ->RangeMultiplier(10)
    ->Range(10, 100000)
    ->Complexity(benchmark::oNLogN);

// The list copy alone, to read the figures above against.
void BM_CopyMembers(benchmark::State& st) {
  const Members xs = members(st.range(0), Order::Ascending);
  for (auto _ : st) {
    Members copy = xs;
    benchmark::DoNotOptimize(copy.data());
  }
  st.SetComplexityN(st.range(0));
}
BENCHMARK(BM_CopyMembers)->RangeMultiplier(10)->Range(10, 100000)->Complexity(benchmark::oN);

// Member names as a social feed document has them: a media entry's ten and
// the first thirty of a user's.
const std::vector<std::string>& feedKeys(long long n) {
  static const std::vector<std::string> ten{"id",         "id_str",      "indices",      "media_url", "media_url_https",
                                            "url",        "display_url", "expanded_url", "type",      "sizes"};
  static const std::vector<std::string> thirty{"id",
                                               "id_str",
                                               "name",
                                               "screen_name",
                                               "location",
                                               "description",
                                               "url",
                                               "entities",
                                               "protected",
                                               "followers_count",
                                               "friends_count",
                                               "listed_count",
                                               "created_at",
                                               "favourites_count",
                                               "utc_offset",
                                               "time_zone",
                                               "geo_enabled",
                                               "verified",
                                               "statuses_count",
                                               "lang",
                                               "contributors_enabled",
                                               "is_translator",
                                               "is_translation_enabled",
                                               "profile_background_color",
                                               "profile_background_image_url",
                                               "profile_background_image_url_https",
                                               "profile_background_tile",
                                               "profile_image_url",
                                               "profile_image_url_https",
                                               "profile_banner_url"};
  return n == 10 ? ten : thirty;
}

// The object {"k1":1,...} parsed: its members as one flat leaf.
orvane::Value parsedObject(const std::vector<std::string>& ks) {
  std::string text = "{";
  for (std::size_t i = 0; i < ks.size(); ++i) text += (i ? ",\"" : "\"") + ks[i] + "\":" + std::to_string(i);
  text += "}";
  orvane::ParseResult r = orvane::jsonEOF_().runStrict(text);
  if (!r.ok) std::abort();
  return r.value;
}

// Where the lookups go (the parsed object, the built map, the parsed object
// for keys it lacks) and what they are given: a Key, or the key's text.
enum class Probe { Parsed, Built, Absent, ParsedText, BuiltText, AbsentText };

constexpr bool byText(Probe p) { return p == Probe::ParsedText || p == Probe::BuiltText || p == Probe::AbsentText; }

// One pass of lookups, apart so that its instructions can be counted alone.
template <class M>
SUITE_NOINLINE long long findEvery(const M& m, const std::vector<orvane::Key>& probes) {
  long long found = 0;
  for (const orvane::Key& k : probes) found += m.find(k) != nullptr ? 1 : 0;
  return found;
}

// The probes' bytes one after another in a buffer of the program's own,
// each at its offset: what a program holding the names it looks up has.
struct TextProbes {
  std::string buf;
  std::vector<std::pair<std::size_t, std::size_t>> at;  // offset, size
};

// One pass of lookups by text, `m.find(std::string_view(buf, n))`.
template <class M>
SUITE_NOINLINE long long findEveryText(const M& m, const TextProbes& probes) {
  long long found = 0;
  const char* buf = probes.buf.data();
  for (const auto& [off, n] : probes.at) found += m.find(std::string_view(buf + off, n)) != nullptr ? 1 : 0;
  return found;
}

template <Probe P>
void BM_KeyMapFind(benchmark::State& st) {
  const std::vector<std::string>& names = feedKeys(st.range(0));
  const orvane::Value doc = parsedObject(names);
  const orvane::ValueMap& parsed = *doc.asObject();
  Members xs;
  for (std::size_t i = 0; i < names.size(); ++i) xs.emplace_back(orvane::Key(names[i]), static_cast<long long>(i));
  const orvane::KeyMap<long long> built = km::fromList(xs);
  constexpr bool absent = P == Probe::Absent || P == Probe::AbsentText;
  // Keys held apart from the maps' own, as a decoder holds its field names;
  // or their bytes alone.
  std::vector<orvane::Key> probes;
  TextProbes texts;
  for (const std::string& s : names) {
    const std::string probe = absent ? s + "_x" : s;
    probes.emplace_back(probe);
    texts.at.emplace_back(texts.buf.size(), probe.size());
    texts.buf += probe;
  }
  for (auto _ : st) {
    if constexpr (P == Probe::Built) {
      benchmark::DoNotOptimize(findEvery(built, probes));
    } else if constexpr (P == Probe::BuiltText) {
      benchmark::DoNotOptimize(findEveryText(built, texts));
    } else if constexpr (byText(P)) {
      benchmark::DoNotOptimize(findEveryText(parsed, texts));
    } else {
      benchmark::DoNotOptimize(findEvery(parsed, probes));
    }
  }
  st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK_TEMPLATE(BM_KeyMapFind, Probe::Parsed)->Arg(10)->Arg(30);
BENCHMARK_TEMPLATE(BM_KeyMapFind, Probe::Built)->Arg(10)->Arg(30);
BENCHMARK_TEMPLATE(BM_KeyMapFind, Probe::Absent)->Arg(10)->Arg(30);
BENCHMARK_TEMPLATE(BM_KeyMapFind, Probe::ParsedText)->Arg(10)->Arg(30);
BENCHMARK_TEMPLATE(BM_KeyMapFind, Probe::BuiltText)->Arg(10)->Arg(30);
BENCHMARK_TEMPLATE(BM_KeyMapFind, Probe::AbsentText)->Arg(10)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
