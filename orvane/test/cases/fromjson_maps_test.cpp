/*
 * Decodes JSON text into map types and compares either the decoded value or the complete failure
 * message, path included. ok hands back the decoded value, while check takes a table of kase rows,
 * each pairing a target type and a text with the expected outcome. A key type that reads from a
 * member name, such as a string or an integer, makes the map an object; a tuple key, or the
 * integer-keyed map, makes it an array of pairs. Since messages are compared whole, a change to
 * their wording, to path building or to decoding order shows up here.
 */
#include "../fromjson_support.hpp"

#include <platform/containers/hashmap.hpp>
#include <platform/containers/intmap.hpp>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

namespace maps {
struct Cell {
  std::string label;
  std::optional<long long> n;
  // Comparing whole maps of cells with EXPECT_EQ needs equality on the mapped type.
  friend bool operator==(const Cell&, const Cell&) = default;
};
// The module string and the type name both reach failure messages, as in Maps.Cell(Cell), so
// renaming either changes the expected text.
PLATFORM_RECORD(Cell, "Maps", label, n)
// Maps keyed by text as record fields, of scalars, optionals, lists and
// records, ordered and hashed.
struct Sheet {
  std::map<std::string, long long> counts;
  std::unordered_map<std::string, std::optional<double>> ratios;
  std::map<std::string, std::vector<std::string>> tags;
  std::map<std::string, Cell> cells;
  friend bool operator==(const Sheet&, const Sheet&) = default;
};
// The order of the fields here decides which absent key is reported: given counts alone, the
// message names ratios, although cells would come first alphabetically.
PLATFORM_RECORD(Sheet, "Maps", counts, ratios, tags, cells)
// One map field alone, unwrapped under unwrapUnaryRecords.
struct Only {
  std::unordered_map<std::string, std::vector<long long>> m;
};
// With the options used in these tests the record is still read as an object, so a bad list
// element fails at $.m.k[1], field name included.
PLATFORM_RECORD(Only, "Maps", m)
}  // namespace maps

namespace {

using namespace orvane;
using namespace fromjson_support;
using Int = long long;
using Tuple3 = std::tuple<Int, Int, Int>;

TEST(FromJSONMaps, TextKeyedMapsAsFieldsAndInLists) {
  const maps::Sheet s = ok<maps::Sheet>(
      R"({"counts":{"b":2,"a":1,"\u00e9":3},"ratios":{"x":null,"y":0.5},"tags":{"t":["p","q"],"u":[]},)"
      R"("cells":{"c1":{"label":"one","n":null},"c2":{"label":"two","n":2}}})");
  EXPECT_EQ(s.counts, (std::map<std::string, Int>{{"a", 1}, {"b", 2}, {"\xC3\xA9", 3}}));
  // A null member keeps its key and maps to an empty optional; it is not dropped from the map.
  EXPECT_EQ(s.ratios, (std::unordered_map<std::string, std::optional<double>>{{"x", std::nullopt}, {"y", 0.5}}));
  EXPECT_EQ(s.tags, (std::map<std::string, std::vector<std::string>>{{"t", {"p", "q"}}, {"u", {}}}));
  EXPECT_EQ(s.cells, (std::map<std::string, maps::Cell>{{"c1", {"one", std::nullopt}}, {"c2", {"two", 2}}}));
  const auto empty = R"("ratios":{},"tags":{},"cells":{})";
  // A path gains one step per level of nesting: field tags, member t, element 1 gives $.tags.t[1].
  // A name holding a space is written in brackets and quotes instead of after a dot.
  check({
      kase<maps::Sheet>(R"({"counts":[],"ratios":{},"tags":{},"cells":{}})",
                        "Error in $.counts: parsing Map ~Text failed, expected Object, but encountered Array"),
      kase<maps::Sheet>(R"({"counts":{},"ratios":null,"tags":{},"cells":{}})",
                        "Error in $.ratios: parsing HashMap ~Text failed, expected Object, but encountered Null"),
      kase<maps::Sheet>(R"({"counts":{"a":1,"b":"2"},"ratios":{},"tags":{},"cells":{}})",
                        "Error in $.counts.b: parsing Int failed, expected Number, but encountered String"),
      kase<maps::Sheet>(R"({"counts":{},"ratios":{"r":"x"},"tags":{},"cells":{}})",
                        "Error in $.ratios.r: parsing Double failed, unexpected String"),
      kase<maps::Sheet>(R"({"counts":{},"ratios":{},"tags":{"t":["a",1]},"cells":{}})",
                        "Error in $.tags.t[1]: parsing Text failed, expected String, but encountered Number"),
      kase<maps::Sheet>(R"({"counts":{},"ratios":{},"tags":{},"cells":{"z":{"label":"a"},"a b":{"n":1}}})",
                        "Error in $.cells['a b']: parsing Maps.Cell(Cell) failed, key \"label\" not found"),
      kase<maps::Sheet>(R"({"counts":{}})", "Error in $: parsing Maps.Sheet(Sheet) failed, key \"ratios\" not found"),
      // The first failing member in Key order, not in the text's order.
      kase<maps::Sheet>(R"({"counts":{"b":true,"a":null},"ratios":{},"tags":{},"cells":{}})",
                        "Error in $.counts.a: parsing Int failed, expected Number, but encountered Null"),
      // Lists and maps of maps.
      kase<std::vector<std::unordered_map<std::string, Int>>>(R"([{"a":1},{"b":[]}])",
                                                             "Error in $[1].b: parsing Int failed, expected Number, but encountered Array"),
      kase<std::map<std::string, std::map<std::string, Int>>>(R"({"a":{"b":{}}})",
                                                             "Error in $.a.b: parsing Int failed, expected Number, but encountered Object"),
      kase<maps::Only>(R"({"m":{"k":[1,null]}})",
                       "Error in $.m.k[1]: parsing Int failed, expected Number, but encountered Null"),
  });
  // The tail is a plain character pointer, so the left part has to be a std::string for + to join
  // them. The closing brace is added here because the tail leaves it out.
  EXPECT_EQ(outcome<maps::Sheet>(std::string(R"({"counts":{},)") + empty + "}"), "ok");
}

// Ordered containers are named Map and hashed ones HashMap, whichever library they come from. The
// ~Text suffix appears only where the member name is the key unconverted, so integer keys lack it.
// An empty collection of the wrong shape still fails: [] is no empty integer-keyed map, and {} is
// no empty tuple-keyed one.
TEST(FromJSONMaps, ShapeFailuresNameTheMapAndItsKeyForm) {
  check({
      kase<std::map<std::string, Int>>("null", "Error in $: parsing Map ~Text failed, expected Object, but encountered Null"),
      kase<std::map<Key, Int>>("[]", "Error in $: parsing Map ~Text failed, expected Object, but encountered Array"),
      kase<std::map<Int, Int>>("null", "Error in $: parsing Map failed, expected Object, but encountered Null"),
      kase<platform::HashMap<platform::Text, Int>>("1",
                                                   "Error in $: parsing HashMap ~Text failed, expected Object, but encountered Number"),
      kase<std::unordered_map<Int, Int>>("[]", "Error in $: parsing HashMap failed, expected Object, but encountered Array"),
      kase<platform::HashMap<Tuple3, Int>>("{}", "Error in $: parsing HashMap failed, expected Array, but encountered Object"),
      kase<platform::OrdMap<Tuple3, Int>>("{}", "Error in $: parsing Map failed, expected Array, but encountered Object"),
      // Wrapped keys: Identity keeps the member name as the key, Solo converts it.
      kase<std::map<platform::Identity<Key>, Int>>("null",
                                                   "Error in $: parsing Map ~Text failed, expected Object, but encountered Null"),
      kase<std::map<platform::Solo<Key>, Int>>("null", "Error in $: parsing Map failed, expected Object, but encountered Null"),
      kase<KeyMap<Int>>("[]", "Error in $: parsing KeyMap failed, expected Object, but encountered Array"),
      // Lists of maps: the list's own shape failure.
      kase<std::vector<std::map<std::string, Int>>>("\"x\"", "Error in $: parsing [] failed, expected Array, but encountered String"),
      kase<std::vector<std::map<std::string, Int>>>("[{},{},{\"a\":true}]",
                                                    "Error in $[2].a: parsing Int failed, expected Number, but encountered Boolean"),
  });
  // Called directly, the lifted list parser reports the bare mismatch; decoding a vector of maps
  // from the same text, as in the table above, adds "parsing [] failed".
  EXPECT_EQ(run(liftParseJSONList<platform::StdMapTag::With<std::string>, Int>(decoder<Int>(), listDecoder<Int>(), J("\"x\""))),
            "Error in $: expected Array, but encountered String");
}

TEST(FromJSONMaps, ObjectForms) {
  using M = std::map<Int, std::string>;
  EXPECT_EQ(ok<M>("{\"2\":\"a\",\"10\":\"b\"}"), (M{{2, "a"}, {10, "b"}}));
  // As text "10" sorts before "2", so this list shows that the tree is ordered by the converted
  // number and not by member name.
  EXPECT_EQ((ok<platform::OrdMap<Int, std::string>>("{\"2\":\"a\",\"10\":\"b\"}").toList()),
            (std::vector<std::pair<Int, std::string>>{{2, "a"}, {10, "b"}}));
  EXPECT_TRUE((ok<std::map<Int, Int>>("{}").empty()));
  // Two names reading as one key: the name that sorts first wins.
  EXPECT_EQ((ok<std::map<Int, Int>>("{\"1\":1,\"01\":2}")), (std::map<Int, Int>{{1, 2}}));
  // Compared as text, 001 precedes 01 and 01 precedes 1, so the value 3 stays and the other two
  // are dropped.
  EXPECT_EQ((ok<platform::OrdMap<Int, Int>>("{\"1\":1,\"01\":2,\"001\":3}").toList()),
            (std::vector<std::pair<Int, Int>>{{1, 3}}));
  // The hashed map settles the clash the same way: 01 sorts before 1, so its value 2 is kept.
  EXPECT_EQ((*ok<platform::HashMap<Int, Int>>("{\"1\":1,\"01\":2}").find(1)), 2);
  // In the first row a is a good key with a bad value and bb is a bad key; the error at $.a shows
  // that a member is finished before the next one starts. In the second row key and value are both
  // bad, and the key's message is the one reported.
  check({
      // Members in ascending name order, key before value, each under its name.
      kase<std::map<char32_t, Int>>("{\"a\":true,\"bb\":1}",
                                    "Error in $.a: parsing Int failed, expected Number, but encountered Boolean"),
      kase<std::map<char32_t, Int>>("{\"bb\":true}", "Error in $.bb: parsing Char failed, expected a string of length 1"),
      kase<std::map<Int, Int>>("{\"x\":1}", "Error in $.x: parsing Int failed, Failed reading: takeWhile1"),
      kase<std::map<std::string, std::vector<Int>>>("{\"a\":[1,\"x\"]}",
                                                    "Error in $.a[1]: parsing Int failed, expected Number, but encountered String"),
  });
}

// Members are taken in ascending name order while these containers sort descending. A tree built
// on the assumption that the two orders agree would miss on lookup, so the test looks keys up as
// well as checking which comes first.
TEST(FromJSONMaps, KeysWhoseOrderDisagreesWithTheirTexts) {
  const char* text = "{\"a\":1,\"b\":2,\"c\":3}";
  const auto down = ok<std::map<std::string, Int, std::greater<>>>(text);
  EXPECT_EQ(down.begin()->first, "c");
  EXPECT_EQ(down.at("a"), 1);
  EXPECT_EQ(down.at("b"), 2);
  const auto tree = ok<platform::OrdMap<platform::Text, Int, std::greater<>>>(text);
  // The assertion ends the test on a missing key, because the next line dereferences what find
  // returns.
  ASSERT_NE(tree.find(platform::Text("a")), nullptr);
  EXPECT_EQ(*tree.find(platform::Text("a")), 1);
  EXPECT_EQ(*tree.find(platform::Text("c")), 3);
  EXPECT_EQ(tree.toList().front().first, platform::Text("c"));
}

TEST(FromJSONMaps, ArraysOfPairs) {
  using M = std::map<Tuple3, Int>;
  const M m = ok<M>("[[[1,2,3],1],[[4,5,6],2],[[1,2,3],3]]");
  // In the array form a later pair replaces an earlier one with an equal key: [1,2,3] first maps
  // to 1 and ends as 3. Objects differ, since there the name that sorts first wins.
  EXPECT_EQ(m, (M{{{1, 2, 3}, 3}, {{4, 5, 6}, 2}}));
  EXPECT_TRUE((ok<platform::HashMap<Tuple3, Int>>("[]").null()));
  using V = std::variant<Int, std::string>;
  // The JSON kind of each key picks the alternative, a number giving Int and a string giving
  // std::string, so one map can mix both.
  EXPECT_EQ((ok<std::map<V, Int>>("[[1,2],[\"a\",3]]")), (std::map<V, Int>{{V(Int(1)), 2}, {V("a"), 3}}));
  // The first index is the pair's place in the outer array; the second is 0 for the key and 1 for
  // the value. A two-number key in the second pair therefore fails at $[1][0]. A repeated key does
  // not excuse its value from decoding, as the fourth row shows.
  check({
      kase<M>("[[1,2,3]]", "Error in $[0]: cannot unpack array of length 3 into a pair"),
      kase<M>("[1]", "Error in $[0]: parsing (k, v) failed, expected Array, but encountered Number"),
      kase<M>("[[[1,2,3],1],[[1,2],1]]", "Error in $[1][0]: cannot unpack array of length 2 into a tuple of length 3"),
      kase<M>("[[[1,2,3],1],[[1,2,3],true]]", "Error in $[1][1]: parsing Int failed, expected Number, but encountered Boolean"),
      // A bad key is found before a bad value.
      kase<M>("[[[1],true]]", "Error in $[0][0]: cannot unpack array of length 1 into a tuple of length 3"),
  });
}

TEST(FromJSONMaps, IntegerMapsAndKeyMaps) {
  using M = platform::IntMap<bool>;
  const M m = ok<M>("[[3,true],[-1,false],[3,false]]");
  // Key 3 occurs twice and the later false wins; the negative key is listed first.
  EXPECT_EQ(m.toList(), (std::vector<std::pair<std::int64_t, bool>>{{-1, false}, {3, false}}));
  // The messages are those of a list of two-element tuples: a short pair fails to unpack "into a
  // tuple of length 2", where the tuple-keyed map says "into a pair", and an object is refused as
  // "parsing []".
  check({
      kase<M>("[[\"x\",true]]", "Error in $[0][0]: parsing Int failed, expected Number, but encountered String"),
      kase<M>("[[1,2]]", "Error in $[0][1]: expected Bool, but encountered Number"),
      kase<M>("[[1.5,true]]",
              "Error in $[0][0]: parsing Int failed, value is either floating or will cause over or underflow 1.5"),
      kase<M>("[[1]]", "Error in $[0]: cannot unpack array of length 1 into a tuple of length 2"),
      kase<M>("{}", "Error in $: parsing [] failed, expected Array, but encountered Object"),
      // A key map decodes its members on its own path.
      kase<KeyMap<Int>>("{\"a\":true}", "Error in $: parsing Int failed, expected Number, but encountered Boolean"),
  });
  // The lifted form leaves the pair's index out of the path: the bad value is at $[1] here, but at
  // $[0][1] when the same text is decoded as the map type itself.
  EXPECT_EQ(run(liftParseJSON<platform::IntMapTag, bool>(decoder<bool>(), listDecoder<bool>(), J("[[1,2]]"))),
            "Error in $[1]: expected Bool, but encountered Number");
  // Lifted or not, a key map gives the same message, with no member name in the path.
  EXPECT_EQ(run(liftParseJSON<platform::TemplateTag<KeyMap>, Int>(decoder<Int>(), listDecoder<Int>(), J("{\"a\":true}"))),
            "Error in $: parsing Int failed, expected Number, but encountered Boolean");
  // The 3 is the index the caller supplies for this pair and serves as the first path step; the
  // text holds the single pair, not the array around it.
  EXPECT_EQ(run(parseKeyValueElement<Int, Int>(decoder<Int>(), decoder<Int>(), 3, J("[1]"))),
            "Error in $[3]: cannot unpack array of length 1 into a pair");
  // The key 1 decodes, so the failure moves on to the value and adds [1] after the supplied index.
  EXPECT_EQ(run(parseKeyValueElement<Int, Int>(decoder<Int>(), decoder<Int>(), 3, J("[1,true]"))),
            "Error in $[3][1]: parsing Int failed, expected Number, but encountered Boolean");
  // Member names are missing from this type's error paths, yet they still become the keys on
  // success.
  const KeyMap<Int> k = ok<KeyMap<Int>>("{\"b\":2,\"a\":1}");
  EXPECT_EQ(*k.find("a"), 1);
  EXPECT_EQ(k.size(), 2);
}

}  // namespace
