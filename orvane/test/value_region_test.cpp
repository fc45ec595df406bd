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

}  // namespace
