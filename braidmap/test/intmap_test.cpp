#include <Data/BraidMap/IntMap.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The names of this file, apart from those of the files grouped with it.
namespace intmap_form_tests {

using namespace braidmap;
using M = intmap::BraidMap<std::string, long long>;
using Pairs = std::vector<std::pair<std::string, long long>>;
using intmap::maxPosition;
using intmap::minPosition;

namespace {

std::vector<long long> positions(const M& m) {
  std::vector<long long> out;
  for (auto it = m.begin(); it != m.end(); ++it) {
    out.push_back(it.position());
    EXPECT_EQ(m.keyTable().find((*it).first)->position, it.position());
  }
  return out;
}

// The text of the BraidMapError that f raises.
std::string raised(const auto& f) { return suite_test::errorOf<BraidMapError>(f); }

}  // namespace

TEST(IntMapForm, EmptyAndCounter) {
  M e;
  EXPECT_TRUE(e.null());
  EXPECT_EQ(e.size(), 0);
  EXPECT_EQ(e.lastPosition(), minPosition);
  EXPECT_EQ(platform::show(e), "fromList []");
  M one = e.insert("a", 1);
  EXPECT_EQ(positions(one), (std::vector<long long>{minPosition + 1}));
  EXPECT_EQ(one.lastPosition(), minPosition + 1);
  EXPECT_EQ(M::singleton("a", 1).lastPosition(), minPosition + 1);
}

TEST(IntMapForm, InsertDeleteOrder) {
  M m = M::fromList({{"a", 1}, {"b", 2}, {"a", 3}});
  EXPECT_EQ(m.toList(), (Pairs{{"a", 3}, {"b", 2}}));
  M r = m.insert("b", 9);
  EXPECT_EQ(r.toList(), (Pairs{{"a", 3}, {"b", 9}}));
  EXPECT_EQ(r.lastPosition(), m.lastPosition());
  M moved = m.delete_("a").insert("a", 4);
  EXPECT_EQ(moved.keys(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(positions(moved), (std::vector<long long>{minPosition + 2, minPosition + 3}));
  M same = m.delete_("zz");
  EXPECT_EQ(same.toList(), m.toList());
  EXPECT_EQ(same.lastPosition(), m.lastPosition());
  EXPECT_EQ(m.delete_("a").size(), 1);
}

TEST(IntMapForm, Lookups) {
  M m = M::fromList({{"a", 1}});
  EXPECT_EQ(m.at("a"), 1);
  EXPECT_EQ(raised([&] { (void)m.at("z"); }), "Data.BraidMap.IntMap.(!): key not found");
  EXPECT_EQ(m.lookupDefault(7, "z"), 7);
  EXPECT_EQ(m.lookup("z"), std::nullopt);
}

TEST(IntMapForm, FilterRenumbers) {
  M m = M::fromList({{"a", 1}, {"b", 2}, {"c", 3}}).delete_("a").insert("a", 4);
  M all = m.filter([](long long) { return true; });
  EXPECT_EQ(all.toList(), m.toList());
  EXPECT_EQ(positions(all), (std::vector<long long>{minPosition + 1, minPosition + 2, minPosition + 3}));
  EXPECT_EQ(all.lastPosition(), minPosition + 3);
  EXPECT_EQ(m.filter([](long long) { return false; }).lastPosition(), minPosition);
}

TEST(IntMapForm, Printing) {
  M m = M::fromList({{"a", -1}, {"b", 2}});
  std::string out;
  platform::showsPrec(11, m, out);
  EXPECT_EQ(out, "(fromList [(\"a\",-1),(\"b\",2)])");
  EXPECT_EQ(platform::show(intmap::Entry<long long>(minPosition + 1, 5)), "Entry (-9223372036854775807) 5");
}

// The counter never wraps: a key entering at the top renumbers the map first.
TEST(IntMapForm, CounterAtTopRenumbers) {
  M::Table t = M::Table().insert("a", {maxPosition - 1, 1}).insert("b", {maxPosition, 2});
  M::Positions p = M::Positions().insert(maxPosition - 1, {"a", 1LL}).insert(maxPosition, {"b", 2LL});
  M top(t, p, maxPosition);
  M r = top.insert("c", 3);
  EXPECT_EQ(r.toList(), (Pairs{{"a", 1}, {"b", 2}, {"c", 3}}));
  EXPECT_EQ(positions(r), (std::vector<long long>{minPosition + 1, minPosition + 2, minPosition + 3}));
  EXPECT_EQ(top.insert("a", 5).lastPosition(), maxPosition);  // present key: no renumbering
}

TEST(IntMapForm, Combining) {
  auto sub = [](long long a, long long b) { return a - b; };
  EXPECT_EQ(M::fromListWith(sub, {{"a", 1}, {"a", 2}, {"a", 3}}).at("a"), 2);
  EXPECT_EQ(M::singleton("a", 1).insertWith(sub, "a", 10).at("a"), 9);
  M m1 = M::fromList({{"a", 5}, {"b", 1}});
  M m2 = M::fromList({{"c", 7}, {"a", 3}});
  EXPECT_EQ(m1.unionWith(sub, m2).toList(), (Pairs{{"a", 2}, {"b", 1}, {"c", 7}}));
  EXPECT_EQ(m1.union_(m2).toList(), (Pairs{{"a", 5}, {"b", 1}, {"c", 7}}));
  EXPECT_TRUE(M::unions(std::vector<M>{}).null());
  M us = M::unions({M::fromList({{"x", 0}, {"a", 1}}).delete_("x"), M::fromList({{"b", 2}, {"a", 9}})});
  EXPECT_EQ(us.toList(), (Pairs{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(positions(us), (std::vector<long long>{minPosition + 1, minPosition + 2}));
  M a = M::fromList({{"c", 3}, {"b", 2}, {"a", 1}});
  M b = M::fromList({{"a", 10}, {"c", 30}});
  EXPECT_EQ(a.difference(b).toList(), (Pairs{{"b", 2}}));
  EXPECT_EQ(a.intersection(b).toList(), (Pairs{{"c", 3}, {"a", 1}}));
  EXPECT_EQ(a.intersectionWith(sub, b).toList(), (Pairs{{"c", -27}, {"a", -9}}));
  EXPECT_EQ(positions(a.intersection(b)), (std::vector<long long>{minPosition + 1, minPosition + 2}));
  EXPECT_EQ(a.adjust([](long long v) { return v * 2; }, "b").elems(), (std::vector<long long>{3, 4, 1}));
}

// unionWith starts from the left map as it is: a left map emptied by
// deletions keeps its last position, so the right map's keys continue the
// counter instead of restarting it; only the `empty` map restarts.
TEST(IntMapForm, UnionWithEmptiedLeft) {
  auto sub = [](long long a, long long b) { return a - b; };
  M right = M::fromList({{"c", 7}, {"a", 3}});
  M emptied = M::fromList({{"x", 1}, {"y", 2}}).delete_("x").delete_("y");
  ASSERT_TRUE(emptied.null());
  M u = emptied.unionWith(sub, right);
  EXPECT_EQ(u.toList(), right.toList());
  EXPECT_EQ(positions(u), (std::vector<long long>{minPosition + 3, minPosition + 4}));
  EXPECT_EQ(positions(M().unionWith(sub, right)), (std::vector<long long>{minPosition + 1, minPosition + 2}));
  M r = right.unionWith(sub, M());
  EXPECT_EQ(r.lastPosition(), right.lastPosition());
}

TEST(IntMapForm, MapFoldTraverse) {
  M m = M::fromList({{"a", 1}, {"b", 2}, {"c", 3}}).delete_("b").insert("d", 4);
  M mapped = m.map([](long long v) { return v * 10; });
  EXPECT_EQ(mapped.toList(), (Pairs{{"a", 10}, {"c", 30}, {"d", 40}}));
  EXPECT_EQ(positions(mapped), positions(m));
  EXPECT_EQ(mapped.lastPosition(), m.lastPosition());
  EXPECT_EQ(m.foldr([](long long v, std::string acc) { return std::to_string(v) + acc; }, std::string()), "134");
  EXPECT_EQ(m.foldlWithKey_([](std::string acc, const std::string& k, long long) { return acc + k; }, std::string()),
            "acd");
  EXPECT_EQ(m.foldrWithKey([](const std::string& k, long long, std::string acc) { return k + acc; }, std::string()),
            "acd");
  EXPECT_EQ(m.sum(), 8);
  EXPECT_EQ(m.maximum(), 4);
  std::vector<std::string> seen;
  auto t = m.traverseWithKey([&](const std::string& k, long long v) {
    seen.push_back(k);
    return std::optional<std::string>(k + std::to_string(v));
  });
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(t->elems(), (std::vector<std::string>{"a1", "c3", "d4"}));
  EXPECT_EQ(t->lastPosition(), m.lastPosition());
  EXPECT_EQ(t->at("c"), "c3");
  M e;
  auto f = [](long long a, long long b) { return a + b; };
  EXPECT_EQ(raised([&] { (void)e.foldr1(f); }), "foldr1: empty structure");
  EXPECT_EQ(raised([&] { (void)e.foldl1(f); }), "foldl1: empty structure");
  EXPECT_EQ(raised([&] { (void)e.maximum(); }), "maximum: empty structure");
  EXPECT_EQ(raised([&] { (void)e.minimum(); }), "minimum: empty structure");
}

// Combined and mapped values, intersectionWith's included, are computed when
// first read.
TEST(IntMapForm, FailingFunctionSurfacesAtTheRead) {
  auto boom = [](long long, long long) -> long long { throw std::runtime_error("boom"); };
  M m = M::fromList({{"a", 1}, {"b", 2}});
  std::vector<M> deferred;
  EXPECT_NO_THROW(deferred.push_back(m.insertWith(boom, "a", 2)));
  EXPECT_NO_THROW(deferred.push_back(m.unionWith(boom, m)));
  EXPECT_NO_THROW(deferred.push_back(m.intersectionWith(boom, m)));
  EXPECT_NO_THROW(deferred.push_back(m.map([](long long) -> long long { throw std::runtime_error("boom"); })));
  for (const M& d : deferred) {
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_THROW((void)d.at("a"), std::runtime_error);
  }
  EXPECT_EQ(deferred[0].at("b"), 2);
}

namespace {

// The map that inserting the pairs one at a time from empty makes.
M insertedOneByOne(const Pairs& xs) {
  M m;
  for (const auto& [k, v] : xs) m = m.insert(k, v);
  return m;
}

void expectSameMap(const M& built, const M& reference) {
  EXPECT_EQ(built.toList(), reference.toList());
  EXPECT_EQ(positions(built), positions(reference));
  EXPECT_EQ(built.lastPosition(), reference.lastPosition());
  EXPECT_EQ(built.size(), reference.size());
  EXPECT_EQ(built.keyTable().size(), reference.keyTable().size());
}

}  // namespace

// fromList and fromListWith build both tables in one pass; they give what
// inserting the pairs in order gives: a repeated key keeps its first
// position and takes its last value (fromListWith: f(later, earlier)).
TEST(IntMapForm, BulkBuildsMatchOneAtATime) {
  Pairs many;
  for (long long i = 0; i < 500; ++i) many.push_back({std::to_string(i * 37 % 211), i});
  const std::vector<Pairs> cases{
      {},
      {{"a", 1}},
      {{"a", 1}, {"b", 2}, {"c", 3}},
      {{"a", 1}, {"a", 2}, {"a", 3}},
      {{"b", 1}, {"a", 2}, {"b", 3}, {"c", 4}, {"a", 5}},
      {{"x", 1}, {"y", 2}, {"z", 3}, {"z", 4}, {"x", 5}},
      many,
  };
  auto cat = [](long long later, long long earlier) { return later * 1000 + earlier; };
  for (const Pairs& xs : cases) {
    SCOPED_TRACE(xs.size());
    M reference = insertedOneByOne(xs);
    expectSameMap(M::fromList(xs), reference);
    M withRef;
    for (const auto& [k, v] : xs) withRef = withRef.insertWith(cat, k, v);
    M with = M::fromListWith(cat, xs);
    expectSameMap(with, withRef);
    // The built map goes on like the inserted one.
    expectSameMap(M::fromList(xs).insert("new", 7).delete_("a"), reference.insert("new", 7).delete_("a"));
  }
  EXPECT_EQ(M::fromList(Pairs{{"a", 1}, {"b", 2}, {"a", 3}}).toList(), (Pairs{{"a", 3}, {"b", 2}}));
  EXPECT_EQ(M::fromListWith(cat, Pairs{{"a", 1}, {"b", 2}, {"a", 3}}).at("a"), 3001);
  // Positions are the negative run from the minimum plus one, walked in
  // ascending signed order.
  EXPECT_EQ(positions(M::fromList(Pairs{{"q", 1}, {"p", 2}})), (std::vector<long long>{minPosition + 1, minPosition + 2}));
  // A range other than a vector of the key and value types.
  const std::vector<std::pair<const char*, int>> raw{{"b", 1}, {"a", 2}, {"b", 3}};
  EXPECT_EQ(M::fromList(raw).toList(), (Pairs{{"b", 3}, {"a", 2}}));
}

// fromListWith defers f(later, earlier) to the first read of the value, and
// the key table and the position table share that one computation.
TEST(IntMapForm, BulkFromListWithStaysLazy) {
  int calls = 0;
  auto counted = [&calls](long long later, long long earlier) {
    ++calls;
    if (later < 0) throw std::runtime_error("boom");
    return later + earlier;
  };
  M m = M::fromListWith(counted, Pairs{{"a", 1}, {"b", -1}, {"a", 2}, {"b", 5}, {"b", -3}});
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(m.at("a"), 3);
  EXPECT_EQ((*m.begin()).second, 3);
  EXPECT_EQ(calls, 1);
  EXPECT_THROW((void)m.at("b"), std::runtime_error);
  EXPECT_EQ(m.keys(), (std::vector<std::string>{"a", "b"}));
}

// The consuming forms give the maps the persistent ones give, from maps
// built both ways (fresh leaves, and leaves shared with a kept copy), and
// never change a map kept beside the consumed one.
TEST(IntMapForm, ConsumingFormsMatchPersistentAndLeaveCopiesAlone) {
  auto plus = [](long long nw, long long old) { return nw + 100 * old; };
  M persistent, consumed;
  std::vector<std::pair<M, Pairs>> kept;  // copies sharing nodes with `consumed`
  for (long long step = 0; step < 3000; ++step) {
    const std::string k = std::to_string(step * 7919 % 401);
    switch (step % 5) {
      case 0:
      case 1:
        persistent = persistent.insert(k, step);
        consumed = std::move(consumed).insert(k, step);
        break;
      case 2:
        persistent = persistent.insertWith(plus, k, step);
        consumed = std::move(consumed).insertWith(plus, k, step);
        break;
      default:
        persistent = persistent.delete_(k);
        consumed = std::move(consumed).erase(k);
        break;
    }
    if (step % 97 == 0) {
      expectSameMap(consumed, persistent);
      kept.emplace_back(consumed, consumed.toList());
    }
  }
  expectSameMap(consumed, persistent);
  for (const auto& [copy, pairs] : kept) EXPECT_EQ(copy.toList(), pairs);
}

}  // namespace intmap_form_tests
