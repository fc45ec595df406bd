// Parsed documents place their nodes in region chunks: handles that escape
// keep what they reach alive after the document is dropped, and detach
// copies a value out of its document's memory.

#include <Data/Orvane/Parser.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace orvane;

std::string doc(int n) {
  std::string s = "{\"items\":[";
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    s.append(i ? "," : "").append("{\"id\":").append(k).append(",\"name\":\"n").append(k).append("\",\"xs\":[1.5,2,\"z\"]}");
  }
  s.append("],\"tail\":[true,null]}");
  return s;
}

TEST(Region, EscapedHandlesOutliveTheDocument) {
  Value item;
  ValueVector items;
  ValueMap top;
  {
    const ParseResult r = jsonEOF_().runStrict(doc(500));
    ASSERT_TRUE(r.ok);
    EXPECT_NE(r.value.rawNode()->chunk, nullptr);
    items = *r.value.asObject()->toMap().lookup(Key("items"))->asArray();
    item = items[250];
    top = *r.value.asObject();
  }
  // The document's own handle is gone; what was kept is whole.
  EXPECT_EQ(platform::show(item), platform::show(json_().runStrict(std::string("{\"id\":250,\"name\":\"n250\",\"xs\":[1.5,2,\"z\"]}")).value));
  EXPECT_EQ(items.size(), 500);
  EXPECT_EQ(*items[499].asObject()->toMap().lookup(Key("id"))->asNumber(), platform::Decimal(499));
  EXPECT_EQ(keymap::size(top), 2);
  items = ValueVector();
  top = ValueMap();
  EXPECT_EQ(item.asObject()->toMap().lookup(Key("name"))->asString()->view(), "n250");
}

TEST(Region, DetachCopiesOutOfTheRegion) {
  for (const ValueParser* p : {&jsonEOF_(), &jsonEOF()}) {
    const ParseResult r = p->runStrict(doc(50));
    ASSERT_TRUE(r.ok);
    const Value d = internal::detach(r.value);
    EXPECT_EQ(d, r.value);
    EXPECT_EQ(platform::show(d), platform::show(r.value));
    // No node of the copy lives in a region, and no text of the copy shares
    // the bytes (the text blocks) of the document's.
    const auto walk = [](const Value& top, auto&& visit) {
      std::vector<const internal::ValueNode*> stack{top.rawNode()};
      while (!stack.empty()) {
        const internal::ValueNode* n = stack.back();
        stack.pop_back();
        if (!n) continue;
        visit(n);
        if (const auto* a = std::get_if<1>(&n->field))
          for (const Value& x : *a) stack.push_back(x.rawNode());
        if (const auto* m = std::get_if<0>(&n->field))
          for (const auto& kv : *m) stack.push_back(kv.second.rawNode());
      }
    };
    std::set<const char*> documentTexts;
    walk(r.value, [&](const internal::ValueNode* n) {
      if (const auto* t = std::get_if<2>(&n->field)) documentTexts.insert(t->data());
    });
    std::size_t seen = 0;
    walk(d, [&](const internal::ValueNode* n) {
      ++seen;
      EXPECT_EQ(n->chunk, nullptr);
      if (const auto* t = std::get_if<2>(&n->field)) {
        EXPECT_EQ(documentTexts.count(t->data()), 0u) << t->view();
      }
    });
    EXPECT_GT(seen, 300u);
  }
  EXPECT_EQ(internal::detach(Null()), Null());
  EXPECT_EQ(internal::detach(emptyArray()), emptyArray());
  // Deep values detach without recursion.
  std::string deep(100'000, '[');
  deep.append(100'000, ']');
  const ParseResult r = jsonEOF_().runStrict(deep);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(internal::detach(r.value), r.value);
}

// A map and a vector taken out of documents and changed (insert, delete,
// union, slice, append) make ordinary nodes beside the placed ones they
// share; all stay whole after the documents are dropped.
TEST(Region, ChangedCopiesOutliveTheirDocuments) {
  auto object = [](int from, int n) {
    std::string s = "{";
    for (int i = from; i < from + n; ++i) {
      s.append(i > from ? "," : "").append("\"k").append(std::to_string(i)).append("\":[");
      s.append(std::to_string(i)).append(",{\"v\":\"s").append(std::to_string(i)).append("\"}]");
    }
    return s + "}";
  };
  ValueMap changed, joined;
  ValueVector grown;
  Value expectedChanged, expectedJoined, expectedGrown;
  {
    const ParseResult a = jsonEOF_().runStrict(object(0, 300));
    const ParseResult b = jsonEOF_().runStrict(object(200, 300));
    ASSERT_TRUE(a.ok && b.ok);
    // The same operations on copies of their own memory give the expected values.
    const Value da = internal::detach(a.value), db = internal::detach(b.value);
    const auto change = [](const ValueMap& m) {
      ValueMap r = keymap::insert(Key("new"), Bool(true), m);
      r = keymap::delete_(Key("k7"), r);
      return keymap::insert(Key("k8"), Null(), r);
    };
    changed = change(*a.value.asObject());
    expectedChanged = Object(change(*da.asObject()));
    joined = keymap::union_(*b.value.asObject(), *a.value.asObject());
    expectedJoined = Object(keymap::union_(*db.asObject(), *da.asObject()));
    const ValueVector& xs = *a.value.asObject()->toMap().lookup(Key("k5"))->asArray();
    grown = xs.append(xs).slice(1, 3).pushBack(String(platform::Text::pack(U"x")));
    const ValueVector& dxs = *da.asObject()->toMap().lookup(Key("k5"))->asArray();
    expectedGrown = Array(dxs.append(dxs).slice(1, 3).pushBack(String(platform::Text::pack(U"x"))));
  }
  EXPECT_EQ(Object(changed), expectedChanged);
  EXPECT_EQ(keymap::size(changed), 300);
  EXPECT_EQ(Object(joined), expectedJoined);
  EXPECT_EQ(keymap::size(joined), 500);
  EXPECT_EQ(Array(grown), expectedGrown);
  EXPECT_EQ(platform::show(Array(grown)), "Array [Object (fromList [(\"v\",String \"s5\")]),Number 5.0,Object (fromList [(\"v\",String \"s5\")]),String \"x\"]");
}

// Objects repeating a key list take the remembered order of the first; keys
// alike in their first eight bytes and length, keys in another order, and
// repeated keys each keep their own members.
TEST(Region, RepeatedKeyListsKeepTheirOwnMembers) {
  const std::string doc =
      "[{\"abcdefgh_1\":1,\"abcdefgh_2\":2},{\"abcdefgh_1\":1,\"abcdefgh_2\":2},{\"abcdefgh_2\":5,\"abcdefgh_1\":6},"
      "{\"abcdefgh_3\":3,\"abcdefgh_1\":4},{\"abcdefgh_1\":7,\"abcdefgh_1\":8},{\"abcdefgh_1\":7,\"abcdefgh_1\":8}]";
  const std::vector<std::string> first = {
      "Object (fromList [(\"abcdefgh_1\",Number 1.0),(\"abcdefgh_2\",Number 2.0)])",
      "Object (fromList [(\"abcdefgh_1\",Number 1.0),(\"abcdefgh_2\",Number 2.0)])",
      "Object (fromList [(\"abcdefgh_1\",Number 6.0),(\"abcdefgh_2\",Number 5.0)])",
      "Object (fromList [(\"abcdefgh_1\",Number 4.0),(\"abcdefgh_3\",Number 3.0)])",
      "Object (fromList [(\"abcdefgh_1\",Number 7.0)])",
      "Object (fromList [(\"abcdefgh_1\",Number 7.0)])"};
  for (int round = 0; round < 2; ++round) {
    for (const ValueParser* p : {&jsonEOF_(), &jsonEOF(), &jsonLast_()}) {
      const ParseResult r = p->runStrict(doc);
      ASSERT_TRUE(r.ok);
      const ValueVector& xs = *r.value.asArray();
      ASSERT_EQ(xs.size(), 6);
      for (std::size_t i = 0; i < first.size(); ++i) {
        std::string want = first[i];
        if (p == &jsonLast_() && i >= 4) want = "Object (fromList [(\"abcdefgh_1\",Number 8.0)])";
        EXPECT_EQ(platform::show(xs[i]), want) << i;
      }
    }
  }
}

}  // namespace
