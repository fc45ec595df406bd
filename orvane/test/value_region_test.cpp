// Parsed documents place their nodes in region slabs: handles that escape
// keep what they reach alive after the document is dropped, and detach
// copies a value out of its document's memory.

#include <Data/Orvane/Encoding.hpp>
#include <Data/Orvane/Parser.hpp>
#include <Data/Orvane/Collections.hpp>

#include <platform/values/either.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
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

// Whether n is counted by its document, not by itself.
bool heldByDocument(const internal::ValueNode* n) {
  return (n->rc.load(platform::detail::Order::relaxed) & platform::detail::regionHeld) != 0;
}

TEST(Region, EscapedHandlesOutliveTheDocument) {
  Value item;
  ValueVector items;
  ValueMap top;
  {
    const ParseResult r = jsonEOF_().runStrict(doc(500));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(heldByDocument(r.value.rawNode()));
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
      std::vector<const internal::ValueNode*> stack{top.node()};
      while (!stack.empty()) {
        const internal::ValueNode* n = stack.back();
        stack.pop_back();
        if (!n) continue;
        visit(n);
        if (const auto* a = n->getIf<1>())
          for (const Value& x : *a) stack.push_back(x.node());
        if (const auto* m = n->getIf<0>())
          for (const auto& kv : *m) stack.push_back(kv.second.node());
      }
    };
    std::set<const char*> documentTexts;
    walk(r.value, [&](const internal::ValueNode* n) {
      if (const auto* t = n->getIf<2>()) documentTexts.insert(t->data());
    });
    std::size_t seen = 0;
    walk(d, [&](const internal::ValueNode* n) {
      ++seen;
      EXPECT_EQ(n->units, 0U);
      EXPECT_FALSE(heldByDocument(n));
      if (const auto* t = n->getIf<2>()) {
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

// Each kind of sub-value kept from a document stays whole after the rest is
// dropped. A kept string or number is a node of its own (it holds its text
// or number, not the document); a kept container holds its document. The
// document reads the same after its kept parts were changed, and each part
// compares, hashes and encodes as the value built by hand.
TEST(Region, KeptSubValuesOfEachKind) {
  const std::string text =
      "{\"obj\":{\"a\":[1,\"x\"],\"b\":{\"c\":null}},\"arr\":[true,2.5,\"y\"],\"str\":\"s\\u00e9\\n tail of twenty\","
      "\"num\":-12.5e3,\"big\":123456789012345678901234567890,\"long\":{\"" + std::string(60, 'k') + "\":1}}";
  const auto text64 = [](const Value& v) {
    platform::Sink s(64);
    builder::encodeToBuilder(s, v);
    return s.finish().toStrict().toString();
  };
  const auto str = [](const char* c) { return String(platform::Text::unchecked(std::string_view(c))); };
  struct Case {
    const char* path;  // a member of the top object, then an element index or a member
    const char* inner;
    Value built;
    bool ownNode;
  };
  const std::vector<Case> cases = {
      {"obj", nullptr,
       object({{Key("a"), Array(ValueVector{Number(1), str("x")})}, {Key("b"), object({{Key("c"), Null()}})}}), false},
      {"obj", "b", object({{Key("c"), Null()}}), false},
      {"arr", nullptr, Array(ValueVector{Bool(true), Number(platform::Decimal(25, -1)), str("y")}), false},
      {"arr", "1", Number(platform::Decimal(25, -1)), true},
      {"arr", "2", str("y"), true},
      {"str", nullptr, str("s\xc3\xa9\n tail of twenty"), true},
      {"num", nullptr, Number(platform::Decimal(-125, 2)), true},
      {"big", nullptr, Number(*platform::Decimal::fromString("123456789012345678901234567890")), true},
      {"long", nullptr, object({{Key(platform::Text::unchecked(std::string(60, 'k'))), Number(1)}}), false},
  };
  for (const Case& c : cases) {
    Value kept;
    std::string before;
    {
      const ParseResult r = jsonEOF_().runStrict(text);
      ASSERT_TRUE(r.ok);
      before = platform::show(r.value);
      const Value top = *keymap::lookup(Key(platform::Text::unchecked(std::string_view(c.path))), *r.value.asObject());
      if (!c.inner) {
        kept = top;
      } else if (const ValueVector* a = top.asArray()) {
        kept = (*a)[static_cast<std::size_t>(std::stoi(c.inner))];
      } else {
        kept = *keymap::lookup(Key(platform::Text::unchecked(std::string_view(c.inner))), *top.asObject());
      }
      EXPECT_EQ(heldByDocument(kept.rawNode()), !c.ownNode) << c.path;
      // Changes to the kept part leave the document as it was.
      if (const ValueMap* m = kept.asObject()) {
        ValueMap changed = keymap::insert(Key("zz"), Null(), *m);
        changed = keymap::delete_(m->begin()->first, std::move(changed));
        EXPECT_EQ(keymap::size(changed), keymap::size(*m));
      }
      if (const ValueVector* a = kept.asArray()) {
        EXPECT_EQ(a->pushBack(Null()).slice(1, 2).size(), 2);
      }
      EXPECT_EQ(platform::show(r.value), before) << c.path;
    }
    EXPECT_EQ(kept, c.built) << c.path;
    EXPECT_EQ(compare(kept, c.built), 0) << c.path;
    EXPECT_EQ(platform::show(kept), platform::show(c.built)) << c.path;
    EXPECT_EQ(hashValue(7, kept), hashValue(7, c.built)) << c.path;
    EXPECT_EQ(text64(kept), text64(c.built)) << c.path;
    EXPECT_EQ(internal::detach(kept), c.built) << c.path;
  }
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

// Keys shorter than eight bytes sort by their bytes (unsigned), a proper
// prefix first: keys of every short length that differ in one byte at each
// position, in an order unlike key order, parse to the map built by hand.
TEST(Region, ShortKeysSortByTheirBytes) {
  const std::vector<std::string> keys = {"",     "b",    "a",     "\u00e9", "ab",    "aa",     "a\u00e9", "aab",
                                         "abb",  "aba",  "abca",  "abcb",   "aacb",  "abcde",  "abcdd",    "abcdda",
                                         "abcdea", "abcdeb", "bbcdea", "abcdefg", "abcdeff", "abcdefgh", "abcdefg_"};
  for (std::size_t shift = 0; shift < 3; ++shift) {
    std::string text = "{";
    std::vector<std::pair<Key, Value>> pairs;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string& k = keys[(i * 7 + shift) % keys.size()];
      text.append(i ? "," : "").append("\"" + k + "\":" + std::to_string(i));
      pairs.push_back({Key(*json_().runStrict("\"" + k + "\"").value.asString()), json_().runStrict(std::to_string(i)).value});
    }
    const ParseResult r = jsonEOF_().runStrict(text + "}");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(platform::show(r.value), platform::show(Object(keymap::fromList(std::move(pairs))))) << shift;
  }
}

// A parsed object holds its members in one flat leaf; a map built by hand
// holds ordinary tree nodes. Every key-map operation, and every value-level
// walk over the object, gives the same answer on both.
TEST(Region, ParsedAndBuiltMapsAgree) {
  using Op = std::function<std::string(const ValueMap&, const ValueMap& other, const Key& probe)>;
  const auto text = [](const Value& v) {
    platform::Sink s(64);
    builder::encodeToBuilder(s, v);
    return s.finish().toStrict().toString();
  };
  const auto shown = [](const ValueMap& m) { return platform::show(Object(m)); };
  const auto num = [](const Value& v) { return v.asNumber() ? platform::show(*v.asNumber()) : std::string("-"); };
  using E = platform::Either<std::string, Value>;
  const std::vector<std::pair<const char*, Op>> ops = {
      {"lookup",
       [&](const ValueMap& m, const ValueMap&, const Key& k) {
         const auto v = keymap::lookup(k, m);
         return (v ? platform::show(*v) : std::string("none")) + std::to_string(keymap::member(k, m)) +
                std::to_string(m.toMap().lookupIndex(k).value_or(-1)) + std::to_string(m.toMap().lookupGE(k).has_value());
       }},
      {"positions",
       [&](const ValueMap& m, const ValueMap&, const Key&) {
         std::string out = std::to_string(keymap::size(m));
         for (long long i = 0; i < keymap::size(m); ++i) out += std::string(m.toMap().elemAt(i).first.view()) + ",";
         return out + platform::show(keymap::keys(m)) + platform::show(keymap::elems(m));
       }},
      {"edits",
       [&](const ValueMap& m, const ValueMap&, const Key& k) {
         const ValueMap a = keymap::insert(k, Null(), m);
         const ValueMap b = keymap::delete_(k, m);
         const ValueMap c = keymap::insertWith([](const Value& n, const Value&) { return n; }, k, Bool(true), m);
         return shown(a) + shown(b) + shown(c) + std::to_string(identical(b.toMap(), m.toMap()));
       }},
      {"combine",
       [&](const ValueMap& m, const ValueMap& o, const Key&) {
         return shown(keymap::union_(m, o)) + shown(keymap::union_(o, m)) +
                shown(keymap::unionWith([](const Value& a, const Value&) { return a; }, o, m)) +
                shown(keymap::intersection(m, o)) + shown(keymap::difference(m, o)) + shown(keymap::difference(o, m));
       }},
      {"mapFilter",
       [&](const ValueMap& m, const ValueMap&, const Key& k) {
         const auto w = keymap::mapWithKey([&](const Key& key, const Value& v) { return key.view() < k.view() ? v : Null(); }, m);
         const auto f = keymap::filterWithKey([&](const Key& key, const Value&) { return key.view() != k.view(); }, m);
         const auto mm = keymap::mapMaybe([&](const Value& v) { return v.asNumber() ? std::optional<Value>(v) : std::nullopt; }, m);
         return shown(w) + shown(f) + shown(mm) + std::to_string(identical(f.toMap(), m.toMap()));
       }},
      {"folds",
       [&](const ValueMap& m, const ValueMap&, const Key& k) {
         const std::string r = keymap::foldr([&](const Value& v, std::string a) { return num(v) + a; }, std::string(), m);
         const std::string l = keymap::foldlWithKey(
             [](std::string a, const Key& key, const Value&) { return a + std::string(key.view()); }, std::string(), m);
         const std::string fm = keymap::foldMapWithKey([](const Key& key, const Value&) { return std::string(key.view()); }, m);
         std::string calls;
         const auto t = keymap::traverseWithKey(
             [&](const Key& key, const Value& v) {
               calls += std::string(key.view());
               return key.view() == k.view() ? E::makeLeft("stop") : E::makeRight(v);
             },
             m);
         return r + l + fm + calls + (t.isLeft() ? t.left() : shown(t.right()));
       }},
      {"values",
       [&](const ValueMap& m, const ValueMap& o, const Key&) {
         const Value a = Object(m), b = Object(o);
         return std::to_string(a == b) + std::to_string(compare(a, b)) + std::to_string(platform::hash(a)) + text(a) +
                std::to_string(internal::detach(a) == a) + text(Array(ValueVector(std::vector<Value>{a, b, a})));
       }},
  };
  // Members in text order, not key order; values of every kind.
  auto members = [](int n, int step) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < n; ++i) {
      const int k = (i * 11) % n * step;
      const std::string v = i % 3 == 0 ? std::to_string(k) : i % 3 == 1 ? "\"s" + std::to_string(k) + "\"" : "{\"in\":[" + std::to_string(k) + "]}";
      out.push_back({"key" + std::to_string(1000 + k), v});
    }
    return out;
  };
  auto parsed = [](const std::vector<std::pair<std::string, std::string>>& ms) {
    std::string s = "{";
    for (const auto& [k, v] : ms) s.append(s.size() > 1 ? "," : "").append("\"" + k + "\":" + v);
    const ParseResult r = jsonEOF_().runStrict(s + "}");
    EXPECT_TRUE(r.ok);
    return *r.value.asObject();
  };
  auto built = [](const std::vector<std::pair<std::string, std::string>>& ms) {
    std::vector<std::pair<Key, Value>> pairs;
    for (const auto& [k, v] : ms) pairs.push_back({Key(k), json_().runStrict(v).value});
    return keymap::fromList(std::move(pairs));
  };
  for (int n : {1, 2, 7, 30, 150}) {
    const auto xs = members(n, 2), ys = members(n / 2 + 1, 3);
    const ValueMap px = parsed(xs), py = parsed(ys), hx = built(xs), hy = built(ys);
    if (n > 1) {
      EXPECT_TRUE(px.toMap().root()->flat);
      EXPECT_FALSE(hx.toMap().root()->flat);
    }
    for (const auto& [name, op] : ops) {
      for (int probe : {-1, 0, 1, n, 2 * n - 2, 3 * n}) {
        const Key k("key" + std::to_string(1000 + probe));
        const std::string want = op(hx, hy, k);
        EXPECT_EQ(op(px, py, k), want) << name << " n=" << n << " probe=" << probe;
        EXPECT_EQ(op(px, hy, k), want) << name << " n=" << n << " probe=" << probe;
        EXPECT_EQ(op(hx, py, k), want) << name << " n=" << n << " probe=" << probe;
      }
    }
  }
}

// Keys copied out of parsed objects stay whole after their documents are
// dropped and the key cache has moved on, while the cache places its texts
// for good and once those have reached their bound (more than 1 MiB of
// distinct keys of up to 48 bytes), for keys within the cache's length and
// beyond it, escaped or not.
TEST(Region, KeysOutliveTheirDocumentsAndTheKeyCache) {
  const auto keyOf = [](int i) {
    std::string k = "key-";
    k.append(std::to_string(i));
    k.append(static_cast<std::size_t>(i % 30 + 10), static_cast<char>('a' + i % 26));
    return i % 7 == 0 ? k + std::string(40, 'z') : k;  // some beyond the cache's 48 bytes
  };
  std::vector<Key> kept;
  std::vector<std::string> want;
  for (int round = 0; round < 60; ++round) {
    std::string s = "{";
    for (int i = round * 1000; i < round * 1000 + 1000; ++i) {
      s.append(s.size() > 1 ? ",\"" : "\"").append(keyOf(i)).append("\":").append(std::to_string(i));
    }
    s.append(",\"\\u0041\":0}");
    const ParseResult r = jsonEOF_().runStrict(s);
    ASSERT_TRUE(r.ok);
    for (const auto& [k, v] : *r.value.asObject()) {
      if (*v.asNumber() == platform::Decimal(round * 1000 + 1) || k.view() == "A") {
        kept.push_back(k);
        want.push_back(k.view() == "A" ? "A" : keyOf(round * 1000 + 1));
      }
    }
  }
  ASSERT_EQ(kept.size(), 120u);
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].view(), want[i]) << i;
  // The same keys parsed again, after all that, compare equal to the kept ones.
  std::string twice = "{\"";
  twice.append(keyOf(1)).append("\":1,\"").append(keyOf(59001)).append("\":2}");
  const ParseResult again = jsonEOF_().runStrict(twice);
  ASSERT_TRUE(again.ok);
  EXPECT_TRUE(keymap::member(kept[1], *again.value.asObject()));
  EXPECT_TRUE(keymap::member(kept[119], *again.value.asObject()));
}

}  // namespace
