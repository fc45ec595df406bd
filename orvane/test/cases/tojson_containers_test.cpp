// Typed encoding of the collections: the list hook against the
// element-by-element containers, maps as objects or arrays of pairs, the
// integer-keyed map, vectors, arrays and rose trees.
#include <Data/Orvane/Types/ToJSON.hpp>
#include <Data/Orvane/Collections.hpp>

#include <platform/containers/hashmap.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/uvector.hpp>

#include <gtest/gtest.h>

#include "../tojson_support.hpp"

#include <platform/forms/describe.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace runs_fixture {
// Runs of numbers as fields: a vector's list entry in the engine, a
// float vector and an array by their own encoders.
struct Runs {
  std::vector<double> ds;
  std::vector<float> fs;
  std::array<double, 2> pair;
};
PLATFORM_RECORD(Runs, "Test", ds, fs, pair)
}  // namespace runs_fixture

using namespace orvane;
using platform::Sink;
using platform::Text;

namespace {

using tojson_support::both;
using tojson_support::bytes;
using tojson_support::valueBytes;


using tojson_support::Unused;

}  // namespace

TEST(ToJSONContainers, ListsHandTheWholeRunToTheElementOthersWriteEachElement) {
  // The list hook: characters in a list or an array are one string.
  EXPECT_EQ(both(std::list<char32_t>{U'a', U'b'}), "\"ab\"");
  EXPECT_EQ(both(std::array<char32_t, 2>{U'a', U'b'}), "\"ab\"");
  EXPECT_EQ(both(platform::Array<int, char32_t>::listArray({0, 1}, std::vector<char32_t>{U'a', U'b'})), "\"ab\"");
  EXPECT_EQ(both(platform::UArray<int, char32_t>::listArray({0, -1}, std::vector<char32_t>{})), "\"\"");
  EXPECT_EQ(both(platform::SmallArray<char32_t>::fromList(std::vector<char32_t>{U'a', U'b'})), "\"ab\"");
  EXPECT_EQ(both(platform::PrimArray<char32_t>::fromList(std::vector<char32_t>{U'a', U'b'})), "\"ab\"");
  EXPECT_EQ(both(platform::PrimArray<char32_t>()), "\"\"");
  EXPECT_EQ(both(platform::SmallArray<int>()), "[]");
  EXPECT_EQ(both(platform::SmallArray<int>(std::vector<int>{1, 2})),
            both(platform::Array<int, int>::listArray({0, 1}, std::vector<int>{1, 2})));
  // Only the whole elements of a primitive array's bytes are written.
  const std::int16_t raw[2] = {-3, 4};
  EXPECT_EQ(both(platform::PrimArray<std::int16_t>::fromBytes(raw, 3)), "[-3]");
  EXPECT_EQ(both(std::vector<platform::SmallArray<char32_t>>{platform::SmallArray<char32_t>(std::vector<char32_t>{U'a'}),
                                                            platform::SmallArray<char32_t>()}),
            "[\"a\",\"\"]");
  EXPECT_EQ(both(std::vector<platform::PrimArray<int>>{}), "[]");
  // Every other collection: an array of one-character strings.
  const std::string ab = "[\"a\",\"b\"]";
  EXPECT_EQ(both(platform::nonEmpty(U'a', {U'b'})), ab);
  EXPECT_EQ(both(platform::DList<char32_t>{U'a', U'b'}), ab);
  EXPECT_EQ(both(platform::Seq<char32_t>{U'a', U'b'}), ab);
  EXPECT_EQ(both(std::deque<char32_t>{U'a', U'b'}), ab);
  EXPECT_EQ(both(platform::Vector<char32_t>{U'a', U'b'}), ab);
  EXPECT_EQ(both(platform::UVector<char32_t>{U'a', U'b'}), ab);
  EXPECT_EQ(both(std::set<char32_t>{U'b', U'a'}), ab);
  EXPECT_EQ(both(platform::OrdSet<char32_t>{U'b', U'a'}), ab);
  // Empty collections and nesting.
  EXPECT_EQ(both(platform::Seq<int>{}), "[]");
  EXPECT_EQ(both(platform::DList<int>{}), "[]");
  EXPECT_EQ(both(platform::NonEmpty<int>{7, {}}), "[7]");
  EXPECT_EQ(both(std::vector<platform::Vector<int>>{{}}), "[[]]");
  EXPECT_EQ(both(platform::Vector<platform::Vector<int>>{{1, 2}, {}}), "[[1,2],[]]");
  EXPECT_EQ(both(std::vector<platform::NonEmpty<int>>{{1, {2}}, {3, {}}}), "[[1,2],[3]]");
  // Sets in ascending order; the integer set with negative members first.
  EXPECT_EQ(both(platform::OrdSet<int>{3, 1, 2}), "[1,2,3]");
  EXPECT_EQ(both(platform::IntSet{3, -5}), "[-5,3]");
  EXPECT_EQ(both(std::vector<platform::IntSet>{{2, 1}, {3}}), "[[1,2],[3]]");
  // A vector slice writes its own elements only.
  EXPECT_EQ(both(platform::Vector<int>{1, 2, 3, 4}.slice(1, 2)), "[2,3]");
}

TEST(ToJSONContainers, HashCollectionsKeepTheirOwnOrder) {
  platform::HashSet<int> hs{5, 1, 9, 3};
  std::string expected = "[";
  for (int x : hs) {
    if (expected.size() > 1) expected += ',';
    expected += std::to_string(x);
  }
  expected += ']';
  EXPECT_EQ(both(hs), expected);

  platform::HashMap<std::string, int> hm{{"x", 1}, {"y", 2}, {"z", 3}};
  std::string members = "{";
  for (const auto& [k, v] : hm) {
    if (members.size() > 1) members += ',';
    members += '"';
    members += k;
    members += "\":";
    members += std::to_string(v);
  }
  members += '}';
  EXPECT_EQ(bytes(hm), members);
  EXPECT_EQ(valueBytes(hm), "{\"x\":1,\"y\":2,\"z\":3}");
}

TEST(ToJSONContainers, MapsWithTextKeysAreObjects) {
  // The byte road keeps the map's order, the value road Key order.
  const std::map<long long, Text> m{{2, Text("a")}, {10, Text("b")}};
  EXPECT_EQ(bytes(m), "{\"2\":\"a\",\"10\":\"b\"}");
  EXPECT_EQ(valueBytes(m), "{\"10\":\"b\",\"2\":\"a\"}");
  const platform::OrdMap<long long, Text> om{{2, Text("a")}, {10, Text("b")}};
  EXPECT_EQ(bytes(om), "{\"2\":\"a\",\"10\":\"b\"}");
  EXPECT_EQ(valueBytes(om), "{\"10\":\"b\",\"2\":\"a\"}");
  EXPECT_EQ(both(std::map<std::string, int>{}), "{}");
  EXPECT_EQ(both(std::map<std::string, int>{{"", 1}}), "{\"\":1}");
  EXPECT_EQ(both(std::unordered_map<std::string, bool>{{"k", true}}), "{\"k\":true}");
  // Map keys that are strings of characters, and lists of them.
  EXPECT_EQ(both(std::map<std::vector<char32_t>, int>{{{U'h', U'i'}, 1}}), "{\"hi\":1}");
  EXPECT_EQ(both(std::map<std::vector<std::vector<char32_t>>, int>{{{{U'h'}, {U'i'}}, 1}}), "[[[\"h\",\"i\"],1]]");
}

// Two keys that write the same text: the byte road writes both, the value
// road keeps the first in the map's order and never encodes the other.
struct Same {
  int n;
  friend bool operator<(const Same& a, const Same& b) { return a.n < b.n; }
};
struct Loud {
  std::string s;
};
template <>
struct orvane::ToJSONKey<Same> {
  static ToJSONKeyFunction<Same> toJSONKey() {
    return toJSONKeyText<Same>([](const Same&) { return std::string("k"); });
  }
};
template <>
struct orvane::ToJSON<Loud> {
  static Value toJSON(const Loud& l) {
    if (l.s == "boom") throw std::runtime_error("encoded a dropped member");
    return String(Text(l.s));
  }
};

TEST(ToJSONContainers, CollidingKeyTextsKeepTheFirstEntryThroughAValue) {
  const std::map<Same, Loud> m{{Same{1}, Loud{"x"}}, {Same{2}, Loud{"boom"}}};
  EXPECT_EQ(valueBytes(m), "{\"k\":\"x\"}");
  const std::map<Same, std::string> ok{{Same{1}, "x"}, {Same{2}, "y"}};
  EXPECT_EQ(bytes(ok), "{\"k\":\"x\",\"k\":\"y\"}");
}

TEST(ToJSONContainers, TextKeyedMapsOfEveryValueForm) {
  EXPECT_EQ(both(std::map<std::string, std::optional<long long>>{{"a", std::nullopt}, {"b", 2}}),
            "{\"a\":null,\"b\":2}");
  EXPECT_EQ(both(std::map<std::string, std::vector<std::string>>{{"t", {"p", "q\""}}, {"u", {}}}),
            "{\"t\":[\"p\",\"q\\\"\"],\"u\":[]}");
  EXPECT_EQ(both(std::map<std::string, std::map<std::string, double>>{{"o", {{"x", 0.5}}}, {"p", {}}}),
            "{\"o\":{\"x\":0.5},\"p\":{}}");
  EXPECT_EQ(both(std::unordered_map<std::string, std::string>{{"k\n", "v"}}), "{\"k\\n\":\"v\"}");
  EXPECT_EQ(both(std::unordered_map<std::string, int>{}), "{}");
}

TEST(ToJSONContainers, TextKeysThatWriteOneKeyText) {
  // Two byte strings that are not UTF-8 read as the same text: the byte
  // road writes both members, the value road keeps the first in the map's
  // order; a hash map still encodes the value it drops.
  const std::map<std::string, Loud> m{{"\xFE", Loud{"x"}}, {"\xFF", Loud{"boom"}}};
  EXPECT_EQ(valueBytes(m), "{\"\xEF\xBF\xBD\":\"x\"}");
  const std::map<std::string, int> two{{"\xFE", 1}, {"\xFF", 2}};
  EXPECT_EQ(bytes(two), "{\"\xEF\xBF\xBD\":1,\"\xEF\xBF\xBD\":2}");
  const std::unordered_map<std::string, Loud> h{{"\xFE", Loud{"x"}}, {"\xFF", Loud{"boom"}}};
  EXPECT_THROW(valueBytes(h), std::runtime_error);
}

// Maps keyed by platform::Text and Key write their keys escaped but not
// checked for UTF-8 again: the same members as the map of the same keys as
// std::string (each checked as it is written), on both roads.
namespace text_keyed_fixture {
struct Pt {
  long long at;
  std::string tag;
};
PLATFORM_RECORD(Pt, "Test", at, tag)
}  // namespace text_keyed_fixture

template <class K, class V>
void expectKeyedAsStrings(const std::map<std::string, V>& m, const std::string& want) {
  std::map<K, V> k;
  for (const auto& [key, v] : m) k.emplace(K(key), v);
  EXPECT_EQ(both(m), want);
  EXPECT_EQ(both(k), want);
}

TEST(ToJSONContainers, TextAndKeyKeyedMapsEscapeTheirKeys) {
  using text_keyed_fixture::Pt;
  // Non-ASCII, quotes, backslashes and control characters in keys, before
  // each kind of value the member loop writes.
  const std::string awkward = "q\"b\\c\x01\x1f\n\tz \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
  const std::string awkwardOut = "\"q\\\"b\\\\c\\u0001\\u001f\\n\\tz \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"";
  const std::map<std::string, long long> ints{{"", 0}, {"a", 1}, {awkward, 2}, {"\xc3\xa9t\xc3\xa9", 3}};
  const std::string intsOut = "{\"\":0,\"a\":1," + awkwardOut + ":2,\"\xc3\xa9t\xc3\xa9\":3}";
  expectKeyedAsStrings<Text>(ints, intsOut);
  expectKeyedAsStrings<Key>(ints, intsOut);
  const std::map<std::string, std::string> texts{{awkward, "v\""}, {"k", "\xe2\x82\xac"}};
  const std::string textsOut = "{\"k\":\"\xe2\x82\xac\"," + awkwardOut + ":\"v\\\"\"}";
  expectKeyedAsStrings<Text>(texts, textsOut);
  expectKeyedAsStrings<Key>(texts, textsOut);
  const std::map<std::string, std::optional<double>> opts{{awkward, std::nullopt}, {"d", 0.5}};
  expectKeyedAsStrings<Text>(opts, "{\"d\":0.5," + awkwardOut + ":null}");
  const std::map<std::string, std::vector<Pt>> recs{{awkward, {Pt{1, "t"}}}, {"e", {}}};
  const std::string recsOut = "{\"e\":[]," + awkwardOut + ":[{\"at\":1,\"tag\":\"t\"}]}";
  expectKeyedAsStrings<Text>(recs, recsOut);
  expectKeyedAsStrings<Key>(recs, recsOut);
  expectKeyedAsStrings<Key>(std::map<std::string, std::map<std::string, bool>>{{awkward, {{awkward, true}}}},
                            "{" + awkwardOut + ":{" + awkwardOut + ":true}}");
  expectKeyedAsStrings<Text>(std::map<std::string, int>{}, "{}");
  // Keys past the cursor's inline text (4,096 bytes), escapes at both ends.
  const std::string longKey = "\"" + std::string(5000, 'x') + "\xc3\xa9\n";
  const std::string longOut = "\"\\\"" + std::string(5000, 'x') + "\xc3\xa9\\n\"";
  expectKeyedAsStrings<Text>(std::map<std::string, int>{{longKey, 1}, {"b", 2}}, "{" + longOut + ":1,\"b\":2}");
  expectKeyedAsStrings<Key>(std::map<std::string, std::string>{{longKey, "s"}}, "{" + longOut + ":\"s\"}");
  // The other map kinds keyed by Text or Key, in their own order.
  EXPECT_EQ(both(std::unordered_map<Text, long long>{{Text(awkward), 7}}), "{" + awkwardOut + ":7}");
  EXPECT_EQ(both(std::unordered_map<Key, std::string>{}), "{}");
  EXPECT_EQ(both(platform::OrdMap<Text, int>{{Text("b"), 2}, {Text(awkward), 1}}),
            "{\"b\":2," + awkwardOut + ":1}");
  EXPECT_EQ(both(platform::HashMap<Key, bool>{{Key(awkward), false}}), "{" + awkwardOut + ":false}");
}

TEST(ToJSONContainers, StringKeysThatAreNotUTF8AreStillWrittenAsReplacements) {
  // Before a fixed value, before a text, and past the inline text.
  const std::string bad = "a\xff" "b\xc3";
  const std::string badOut = "\"a\xef\xbf\xbd" "b\xef\xbf\xbd\"";
  EXPECT_EQ(both(std::map<std::string, int>{{bad, 1}}), "{" + badOut + ":1}");
  EXPECT_EQ(both(std::map<std::string, std::string>{{bad, "v"}}), "{" + badOut + ":\"v\"}");
  EXPECT_EQ(bytes(std::unordered_map<std::string, double>{{bad, 1.5}}), "{" + badOut + ":1.5}");
  const std::string longBad = std::string(5000, 'y') + "\x80\"";
  EXPECT_EQ(both(std::map<std::string, int>{{longBad, 3}}),
            "{\"" + std::string(5000, 'y') + "\xef\xbf\xbd\\\"\":3}");
}

TEST(ToJSONContainers, MapsWithValueKeysAreArraysOfPairs) {
  EXPECT_EQ(both(std::map<std::vector<int>, int>{{{}, 1}, {{1, 2}, 3}}), "[[[],1],[[1,2],3]]");
  EXPECT_EQ(both(std::map<std::pair<int, int>, bool>{{{1, 2}, true}}), "[[[1,2],true]]");
  EXPECT_EQ(both(std::map<std::vector<std::string>, int>{{{"a", "b"}, 1}}), "[[[\"a\",\"b\"],1]]");
  EXPECT_EQ(both(std::map<std::vector<int>, int>{}), "[]");
  EXPECT_EQ(both(std::vector<std::map<std::string, int>>{{{"a", 1}}, {}}), "[{\"a\":1},{}]");
}

TEST(ToJSONContainers, IntegerKeyedMapsAreAlwaysArraysOfPairs) {
  const platform::IntMap<bool> m{{3, true}, {-1, false}};
  EXPECT_EQ(both(m), "[[-1,false],[3,true]]");
  EXPECT_EQ(both(platform::IntMap<bool>{}), "[]");
  EXPECT_EQ(both(std::vector<platform::IntMap<int>>{{{1, 2}}, {}}), "[[[1,2]],[]]");
  // The pair-list forms of the pair's lifted encoder.
  Sink s;
  liftToEncodingList2<platform::StdPairTag>(s, ToEncodingFn<int>{}, Unused{}, ToEncodingFn<bool>{}, Unused{},
                                            std::vector<std::pair<int, bool>>{{1, true}});
  EXPECT_EQ(s.finishStrict().toString(), "[[1,true]]");
}

TEST(ToJSONContainers, KeyMapsAreObjectsInKeyOrder) {
  const KeyMap<int> m = keymap::fromList<int>({{Key("b"), 2}, {Key("a"), 1}});
  EXPECT_EQ(both(m), "{\"a\":1,\"b\":2}");
  EXPECT_EQ(both(KeyMap<int>{}), "{}");
  const ValueMap vm = keymap::fromList<Value>({{Key("q\""), Null()}});
  EXPECT_EQ(both(vm), "{\"q\\\"\":null}");
  EXPECT_TRUE(toJSON(vm).asObject()->sameAs(vm));
}

TEST(ToJSONContainers, VectorsOfValuesAreTheirOwnArray) {
  const ValueVector vs{Number(platform::Decimal(1)), Null()};
  EXPECT_EQ(both(vs), "[1,null]");
  EXPECT_EQ(toJSON(vs), Array(vs));
}

TEST(ToJSONContainers, RoseTreesAreLabelAndChildren) {
  using T = platform::Tree<int>;
  EXPECT_EQ(both(T(1)), "[1,[]]");
  const T t(1, {T(2), T(3, {T(4)})});
  EXPECT_EQ(both(t), "[1,[[2,[]],[3,[[4,[]]]]]]");
  EXPECT_EQ(both(platform::Tree<char32_t>(U'a', {platform::Tree<char32_t>(U'b')})), "[\"a\",[[\"b\",[]]]]");
  EXPECT_EQ(both(std::vector<T>{}), "[]");
  EXPECT_EQ(both(std::vector<T>{T(1)}), "[[1,[]]]");
  // A deep tree is written without native recursion.
  T deep(0);
  for (int i = 0; i < 100000; ++i) deep = T(0, {deep});
  const std::string b = bytes(deep);
  EXPECT_EQ(b.size(), 6u * 100001);
  EXPECT_EQ(valueBytes(deep), b);
}

TEST(ToJSONContainers, LiftedFormsNeverCallTheListEncoderExceptTheLists) {
  const auto one = [](const int& x) { return toJSON(x * 10); };
  EXPECT_EQ(liftToJSON<platform::SeqTag>(one, Unused{}, platform::Seq<int>{1, 2}), toJSON(std::vector<int>{10, 20}));
  EXPECT_EQ(liftToJSON<platform::VectorTag>(one, Unused{}, platform::Vector<int>{1}), toJSON(std::vector<int>{10}));
  EXPECT_EQ(liftToJSON<platform::OrdMapTag::With<std::string>>(one, Unused{}, platform::OrdMap<std::string, int>{{"a", 1}}),
            toJSON(std::map<std::string, int>{{"a", 10}}));
  EXPECT_EQ(liftToJSON<platform::TreeTag>(one, Unused{}, platform::Tree<int>(1)), toJSON(platform::Tree<int>(10)));
  EXPECT_EQ(liftToJSON<platform::IntMapTag>(one, Unused{}, platform::IntMap<int>{{1, 1}}),
            toJSON(platform::IntMap<int>{{1, 10}}));
  int calls = 0;
  const auto whole = [&](const auto& xs) {
    ++calls;
    return toJSON(static_cast<long long>(std::distance(xs.begin(), xs.end())));
  };
  EXPECT_EQ(liftToJSON<platform::StdListTag>(Unused{}, whole, std::list<int>{1, 2, 3}), toJSON(3));
  EXPECT_EQ(liftToJSON<platform::StdArrayTag<2>>(Unused{}, whole, std::array<int, 2>{1, 2}), toJSON(2));
  EXPECT_EQ(calls, 2);
}

namespace {
// The path of a list of numbers before the run writer: "[", each element by
// its own writer, a comma between, "]".
template <class F>
std::string perElement(const std::vector<F>& xs) {
  Sink s;
  listEncoding(s, ToEncodingFn<F>{}, xs);
  return s.finishStrict().toString();
}

// A run and the per-element path, at chunk sizes 1 to 32 (tojson_support's
// bytes) and at sizes about one reservation of the run writer (64 elements
// of at most 33 bytes, and the closing bracket), behind 0 to 2 bytes already
// in the buffer.
template <class F>
void checkRun(const std::string& name, const std::vector<F>& xs) {
  SCOPED_TRACE(name);
  const std::string want = perElement(xs);
  EXPECT_EQ(bytes(xs), want);
  for (const std::size_t chunk : {std::size_t{100}, std::size_t{64 * 33}, std::size_t{64 * 33 + 1},
                                  std::size_t{64 * 33 + 2}, std::size_t{4096}}) {
    for (const std::size_t before : {0, 1, 2}) {
      Sink s(chunk);
      for (std::size_t i = 0; i < before; ++i) s.put(' ');
      toEncoding(s, xs);
      EXPECT_EQ(s.finishStrict().toString(), std::string(before, ' ') + want) << chunk << " " << before;
    }
  }
  // A list that is not contiguous takes the per-element path.
  EXPECT_EQ(bytes(std::list<F>(xs.begin(), xs.end())), want);
  EXPECT_EQ(bytes(std::vector<std::vector<F>>{xs, {}, xs}), "[" + want + ",[]," + want + "]");
  EXPECT_EQ(encodeStrict(xs).toString(), want);
}

// Rows of N numbers (coordinates) and the row-by-row, element-by-element
// path.
template <class F, std::size_t N>
void checkRows(const std::string& name, const std::vector<double>& xs) {
  SCOPED_TRACE(name + " in rows of " + std::to_string(N));
  std::vector<std::array<F, N>> rows(xs.size() / N);
  for (std::size_t i = 0; i < rows.size() * N; ++i) rows[i / N][i % N] = static_cast<F>(xs[i]);
  Sink ref;
  listEncoding(ref, [](Sink& o, const std::array<F, N>& row) { listEncoding(o, ToEncodingFn<F>{}, row); }, rows);
  const std::string want = ref.finishStrict().toString();
  EXPECT_EQ(bytes(rows), want);
  for (const std::size_t chunk : {std::size_t{100}, std::size_t{64 * 33 + 2}, std::size_t{64 * 33 + 3}}) {
    Sink s(chunk);
    s.put(' ');
    toEncoding(s, rows);
    EXPECT_EQ(s.finishStrict().toString(), " " + want) << chunk;
  }
  EXPECT_EQ(bytes(std::list<std::array<F, N>>(rows.begin(), rows.end())), want);
}

std::vector<double> edgeDoubles() {
  using L = std::numeric_limits<double>;
  return {0.0,           -0.0,         L::denorm_min(), -L::denorm_min(), 2.225073858507201e-308, L::min(),
          -L::min(),     L::max(),     L::lowest(),     1e21,             1e-7,                   0.1,
          123.45,        -65.613616999999977, 43.420273000000009, 1e300, 9007199254740993.0, 5.0};
}
}  // namespace

TEST(ToJSONContainers, RunsOfNumbersWriteTheBytesOfEachElementsWriter) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<std::pair<std::string, std::vector<double>>> cases;
  cases.emplace_back("empty", std::vector<double>{});
  cases.emplace_back("one", std::vector<double>{1.5});
  cases.emplace_back("one NaN", std::vector<double>{nan});
  cases.emplace_back("one infinity", std::vector<double>{-inf});
  cases.emplace_back("non-finite first, middle, last", std::vector<double>{nan, 2.5, inf, -nan, 0.25, -inf});
  cases.emplace_back("edges", edgeDoubles());
  // Long runs of the widest forms (24 bytes each), non-finite numbers about
  // the 64-element reservations.
  for (const std::size_t n : {63, 64, 65, 128, 129, 1000}) {
    std::vector<double> xs(n, -2.2250738585072014e-308);
    for (std::size_t i = 0; i < n; ++i)
      if (i % 7 == 3) xs[i] = edgeDoubles()[i % edgeDoubles().size()];
    cases.emplace_back("long " + std::to_string(n), xs);
    xs[n - 1] = nan;
    xs[63 % n] = inf;
    cases.emplace_back("long non-finite " + std::to_string(n), xs);
  }
  for (const auto& [name, xs] : cases) {
    checkRun(name, xs);
    checkRun(name + " as floats", std::vector<float>(xs.begin(), xs.end()));
    checkRows<double, 1>(name, xs);
    checkRows<double, 2>(name, xs);
    checkRows<float, 3>(name, xs);
    checkRows<double, 5>(name, xs);
    checkRows<double, 64>(name, xs);
    checkRows<double, 65>(name, xs);
    const runs_fixture::Runs r{xs, std::vector<float>(xs.begin(), xs.end()), {xs.empty() ? 0.0 : xs[0], nan}};
    EXPECT_EQ(bytes(r), "{\"ds\":" + perElement(r.ds) + ",\"fs\":" + perElement(r.fs) +
                           ",\"pair\":" + perElement(std::vector<double>(r.pair.begin(), r.pair.end())) + "}")
        << name;
  }
  // The forms themselves: null for NaN, the infinities as strings.
  using L = std::numeric_limits<float>;
  EXPECT_EQ(bytes(std::vector<double>{nan, -0.0, inf, -inf, 0.1, 1e21}), "[null,-0.0,\"+inf\",\"-inf\",0.1,1.0e21]");
  EXPECT_EQ(bytes(std::array<float, 4>{L::quiet_NaN(), -L::infinity(), L::denorm_min(), 0.1f}),
            "[null,\"-inf\",1.0e-45,0.1]");
}
