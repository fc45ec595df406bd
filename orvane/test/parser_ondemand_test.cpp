// The on-demand build: the same outcomes as the eager build, with strings,
// numbers with an exponent, arrays and objects made on first use.

#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>
#include <parse_result_text.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace orvane;
using internal::isPending;

using suite_test::describe;

// Each input goes through an on-demand parser and its eager twin, and refusals must agree as
// closely as successes: a fault inside a string or number has to be found while parsing, not on
// first use.
TEST(OnDemand, SameOutcomesAsEager) {
  // Some rows combine conditions so that their order matters. In the row ending in "tru" the key a
  // repeats before a bad literal, so the parsers that refuse duplicates must still report the same
  // failure in both builds. The row ending in " [" has input left after a complete value, which
  // the EOF pair treats differently from the others.
  const std::vector<std::string> inputs = {
      R"({"a":[1,2.5e3,"x","\u00e9",{"b":null}],"a":7,"c":{"d":[[]],"d":{}}})",
      R"([{"k":1,"k":2},{"k":"\x"}])",
      R"({"a":1,"b":2,"a":3})",
      "[1e5,-0.0,\"plain\",\"caf\xC3\xA9\",true]",
      "\"str\"  ",
      "12.5e-1",
      R"({"a":"x\u0000y"} [)",
      "[\"\x01\"]",
      "{\"a\":1,\"a\":2,\"b\":tru}",
      "",
  };
  const std::vector<std::pair<const ValueParser*, const ValueParser*>> pairs = {
      {&json(), &json_()},           {&value(), &value_()},         {&jsonLast(), &jsonLast_()},
      {&jsonAccum(), &jsonAccum_()}, {&jsonNoDup(), &jsonNoDup_()}, {&jsonEOF(), &jsonEOF_()},
  };
  for (const auto& [lazy, eager] : pairs) {
    for (const auto& in : inputs) {
      const ParseResult a = lazy->runStrict(in);
      const ParseResult b = eager->runStrict(in);
      EXPECT_EQ(describe(a), describe(b)) << in;
      if (a.ok) {
        EXPECT_EQ(a.value, b.value) << in;
      }
    }
  }
}

// The order of checks matters: asString and asNumber make the node inside r.value itself, so the
// pending state has to be read before the first accessor call.
TEST(OnDemand, ScalarsArePendingUntilUsed) {
  ParseResult r = json().runStrict("\"plain\"");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(isPending(r.value));
  EXPECT_EQ(*r.value.asString(), platform::Text("plain"));
  EXPECT_FALSE(isPending(r.value));

  r = json().runStrict("1.5e3");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(isPending(r.value));
  // 1.5 is 15 with exponent -1, and e3 adds 3, which gives coefficient 15 and exponent 2.
  EXPECT_EQ(r.value.asNumber()->coefficient(), platform::Integer(15));
  EXPECT_EQ(r.value.asNumber()->base10Exponent(), 2);

  // Numbers without an exponent and literals are made at once; empty
  // containers are the shared constants.
  EXPECT_FALSE(isPending(json().runStrict("15").value));
  // Node addresses are compared, not values, because a freshly made empty container would also
  // compare equal.
  EXPECT_EQ(json().runStrict("[]").value.node(), emptyArray().node());
  EXPECT_EQ(json().runStrict("{}").value.node(), json_().runStrict("{ }").value.node());
  EXPECT_EQ(json().runStrict("null").value.node(), Null().node());
}

TEST(OnDemand, PlainStringsKeepTheirBytesSafely) {
  std::string input = "[\"hello\",\"w\\u00f6rld\"]";
  ParseResult r = json().runStrict(input);
  // The overwrite has the same length and comes before the first use, so a pending string that
  // still pointed into input would read '#' bytes below.
  input.assign(input.size(), '#');  // the caller's buffer is reused
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(platform::show(r.value), "Array [String \"hello\",String \"w\\246rld\"]");
  // Shared input is sliced, not copied.
  const platform::Bytes shared = platform::Bytes::copy(std::string_view("{\"k\":\"abc\"}"));
  r = json().runStrict(shared);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(*r.value.asObject()->begin()->second.asString(), platform::Text("abc"));
}

// Making an object carries on through nested objects, so t inside o is already made, but it stops
// at an array's elements.
TEST(OnDemand, UsingAnObjectMakesItsMembersButNotArrayElements) {
  for (const ValueParser* p : {&json(), &jsonLast(), &jsonNoDup()}) {
    const ParseResult r = p->runStrict(R"({"big":["a","b",[1]],"s":"x","o":{"t":"y"}})");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(isPending(r.value));
    const ValueMap* m = r.value.asObject();
    ASSERT_NE(m, nullptr);
    const Value* big = m->toMap().find(Key("big"));
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(isPending(*big));  // its vector is filled
    const ValueVector* elems = big->asArray();
    ASSERT_NE(elems, nullptr);
    ASSERT_EQ(elems->size(), 3);
    for (const Value& e : *elems) EXPECT_TRUE(isPending(e));  // elements stay pending
    EXPECT_FALSE(isPending(*m->toMap().find(Key("s"))));
    EXPECT_FALSE(isPending(*m->toMap().find(Key("o"))));
    EXPECT_FALSE(isPending(*m->toMap().find(Key("o"))->asObject()->toMap().find(Key("t"))));
  }
}

// Accumulated arrays are deferred even by jsonAccum_, the eager parser. a and b are references
// into the map, so the change made by showing a is seen in place, and b must not be affected by
// it.
TEST(OnDemand, AccumulatedArraysAreMadeWhenRead) {
  for (const ValueParser* p : {&jsonAccum(), &jsonAccum_()}) {
    const ParseResult r = p->runStrict(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(r.ok);
    const ValueMap* m = r.value.asObject();
    ASSERT_NE(m, nullptr);
    const Value& a = *m->toMap().find(Key("a"));
    const Value& b = *m->toMap().find(Key("b"));
    EXPECT_TRUE(isPending(a));
    EXPECT_TRUE(isPending(b));
    EXPECT_EQ(platform::show(a), "Array [Number 1.0,Number 3.0]");
    EXPECT_FALSE(isPending(a));
    EXPECT_TRUE(isPending(b));
  }
}

// At 100,000 levels, one call frame per level could exhaust the stack, so parsing, making,
// comparing and freeing all have to work iteratively.
TEST(OnDemand, DeepNestingIsMadeWithoutRecursion) {
  constexpr int depth = 100000;
  std::string objects;
  for (int i = 0; i < depth; ++i) objects += "{\"k\":";
  objects += '1';
  objects.append(depth, '}');
  for (const ValueParser* p : {&jsonEOF(), &jsonLast(), &jsonNoDup()}) {
    const ParseResult r = p->runStrict(objects);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value, jsonEOF_().runStrict(objects).value);
  }
  const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
  const ParseResult r = jsonEOF().runStrict(arrays);
  ASSERT_TRUE(r.ok);
  // Using an array leaves its elements pending, so rnf is needed to make every level before the
  // comparison.
  rnf(r.value);
  EXPECT_EQ(r.value, jsonEOF_().runStrict(arrays).value);
}

TEST(OnDemand, DeepPendingValuesAreFreedWithoutRecursion) {
  // Values never used are dropped while still pending, a chain of deferred
  // records as deep as the input; the accumulating builder adds a deferred
  // array at every level of a nested object.
  constexpr int depth = 100000;
  std::string objects;
  for (int i = 0; i < depth; ++i) objects += "{\"k\":";
  objects += '1';
  objects.append(depth, '}');
  // Half the depth in array and object pairs gives 100,000 levels again, now alternating between
  // the two kinds.
  std::string mixed;
  for (int i = 0; i < depth / 2; ++i) mixed += "[{\"k\":";
  mixed += "\"s\"";
  for (int i = 0; i < depth / 2; ++i) mixed += "}]";
  for (const ValueParser* p : {&json(), &jsonAccum(), &jsonNoDup()}) {
    // The temporary result is destroyed at the end of this statement with only ok read, so its
    // value is freed while still pending.
    EXPECT_TRUE(p->runStrict(objects).ok);
    EXPECT_TRUE(p->runStrict(mixed).ok);
  }
  const ParseResult lazy = jsonAccum().runStrict(mixed);
  const ParseResult eager = jsonAccum_().runStrict(mixed);
  ASSERT_TRUE(lazy.ok);
  ASSERT_TRUE(eager.ok);
  rnf(lazy.value);
  EXPECT_EQ(lazy.value, eager.value);
}

}  // namespace
