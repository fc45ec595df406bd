// The module operations in their argument order, for both map forms.
#include <Data/BraidMap/IntMap.hpp>
#include <Data/BraidMap/Seq.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, long long>>;

template <class M>
void checkOperations() {
  namespace ns = braidmap;
  const M m = M::fromList({{"b", 2}, {"a", 1}, {"c", 3}});
  EXPECT_EQ(toList(m), (Pairs{{"b", 2}, {"a", 1}, {"c", 3}}));
  EXPECT_EQ(keys(m), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(elems(m), (std::vector<long long>{2, 1, 3}));
  EXPECT_EQ(lookup(std::string("a"), m), std::optional<long long>(1));
  EXPECT_TRUE(member(std::string("c"), m));
  EXPECT_EQ(lookupDefault(9LL, std::string("z"), m), 9);
  EXPECT_EQ(at(m, std::string("b")), 2);
  EXPECT_THROW((void)at(m, std::string("z")), ns::BraidMapError);
  EXPECT_EQ(toList(insert(std::string("a"), 7LL, m)), (Pairs{{"b", 2}, {"a", 7}, {"c", 3}}));
  EXPECT_EQ(toList(delete_(std::string("b"), m)), (Pairs{{"a", 1}, {"c", 3}}));
  EXPECT_EQ(toList(filter([](long long v) { return v != 1; }, m)), (Pairs{{"b", 2}, {"c", 3}}));
  EXPECT_EQ(toList(filterWithKey([](const std::string& k, long long) { return k != "c"; }, m)),
            (Pairs{{"b", 2}, {"a", 1}}));
  EXPECT_FALSE(null(m));
  EXPECT_EQ(size(m), 3);
  const auto plus = [](long long x, long long y) { return x + y; };
  EXPECT_EQ(lookup(std::string("a"), insertWith(plus, std::string("a"), 10LL, m)), std::optional<long long>(11));
  EXPECT_EQ(lookup(std::string("c"), adjust([](long long v) { return -v; }, std::string("c"), m)),
            std::optional<long long>(-3));
  const M other = M::fromList({{"a", 100}, {"d", 4}});
  EXPECT_EQ(toList(union_(m, other)), (Pairs{{"b", 2}, {"a", 1}, {"c", 3}, {"d", 4}}));
  EXPECT_EQ(toList(unionWith(plus, m, other)), (Pairs{{"b", 2}, {"a", 101}, {"c", 3}, {"d", 4}}));
  EXPECT_EQ(toList(difference(m, other)), (Pairs{{"b", 2}, {"c", 3}}));
  EXPECT_EQ(toList(intersection(m, other)), (Pairs{{"a", 1}}));
  EXPECT_EQ(toList(intersectionWith(plus, m, other)), (Pairs{{"a", 101}}));
  EXPECT_EQ(elems(map([](long long v) { return v * 10; }, m)), (std::vector<long long>{20, 10, 30}));
  EXPECT_EQ(elems(mapWithKey([](const std::string& k, long long v) { return k + std::to_string(v); }, m)),
            (std::vector<std::string>{"b2", "a1", "c3"}));
  const auto digits = [](std::string acc, long long v) { return acc + std::to_string(v); };
  EXPECT_EQ(foldl_(digits, std::string(), m), "213");
  EXPECT_EQ(foldr([](long long v, std::string acc) { return acc + std::to_string(v); }, std::string(), m), "312");
  EXPECT_EQ(foldlWithKey_([](std::string acc, const std::string& k, long long) { return acc + k; }, std::string(), m),
            "bac");
  EXPECT_EQ(foldrWithKey([](const std::string& k, long long, std::string acc) { return acc + k; }, std::string(), m),
            "cab");
  const auto t = traverseWithKey(
      [](const std::string&, long long v) { return v > 0 ? std::optional<long long>(v) : std::nullopt; }, m);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(toList(*t), toList(m));
}

}  // namespace

TEST(ModuleOperations, SequenceForm) {
  checkOperations<braidmap::seq::BraidMap<std::string, long long>>();
  using M = braidmap::seq::BraidMap<std::string, long long>;
  EXPECT_EQ(toList(pack(delete_(std::string("a"), M::fromList({{"a", 1}, {"b", 2}})))), (Pairs{{"b", 2}}));
}

TEST(ModuleOperations, IntegerMapForm) { checkOperations<braidmap::intmap::BraidMap<std::string, long long>>(); }

// The free builders of both forms, against the same expected lists.
TEST(ModuleOperations, FreeBuilders) {
  namespace sq = braidmap::seq;
  namespace im = braidmap::intmap;
  const Pairs xs{{"a", 1}, {"b", 2}, {"a", 3}};
  const auto plus = [](long long x, long long y) { return x + y; };
  const Pairs last{{"a", 3}, {"b", 2}}, summed{{"a", 4}, {"b", 2}}, one{{"k", 7}};
  EXPECT_TRUE((null(sq::empty<std::string, long long>())));
  EXPECT_TRUE((null(im::empty<std::string, long long>())));
  EXPECT_EQ(toList(sq::singleton(std::string("k"), 7LL)), one);
  EXPECT_EQ(toList(im::singleton(std::string("k"), 7LL)), one);
  EXPECT_EQ(toList(sq::fromList(xs)), last);
  EXPECT_EQ(toList(im::fromList(xs)), last);
  EXPECT_EQ(toList(sq::fromListWith(plus, xs)), summed);
  EXPECT_EQ(toList(im::fromListWith(plus, xs)), summed);
  EXPECT_EQ(toList(sq::unions(std::vector{sq::fromList(xs), sq::fromList(one)})), (Pairs{{"a", 3}, {"b", 2}, {"k", 7}}));
  EXPECT_EQ(toList(im::unions(std::vector{im::fromList(xs), im::fromList(one)})), (Pairs{{"a", 3}, {"b", 2}, {"k", 7}}));
}

namespace {

// Consuming updates of one present key through every change of its stored
// value's state (plain over plain, computed-on-read over plain, plain over
// computed-on-read), values whose assignment cannot throw and values whose
// copy may; each map kept before a step keeps its pairs whole.
template <template <class, class> class Form, class V>
void checkReplacedValues(V a, V b, V c) {
  using M = Form<std::string, V>;
  const auto second = [](const V&, const V& old) { return old; };
  M m = M::fromList({{"x", a}, {"y", b}});
  std::vector<std::pair<M, std::vector<std::pair<std::string, V>>>> kept;
  auto keep = [&] { kept.emplace_back(m, m.toList()); };
  keep();
  m = std::move(m).insert("x", b);  // plain over plain
  keep();
  m = std::move(m).insertWith(second, "x", c);  // computed on read, over plain: keeps b
  keep();
  m = std::move(m).insert("x", c);  // plain over computed on read
  keep();
  m = std::move(m).adjust([](const V& v) { return v; }, "y");
  keep();
  m = std::move(m).insert("y", a);
  EXPECT_EQ(m.toList(), (std::vector<std::pair<std::string, V>>{{"x", c}, {"y", a}}));
  const std::vector<std::vector<std::pair<std::string, V>>> expected{
      {{"x", a}, {"y", b}}, {{"x", b}, {"y", b}}, {{"x", b}, {"y", b}}, {{"x", c}, {"y", b}}, {{"x", c}, {"y", b}}};
  ASSERT_EQ(kept.size(), expected.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].first.toList(), kept[i].second) << i;
    EXPECT_EQ(kept[i].second, expected[i]) << i;
  }
}

// Consuming updates of present keys whose key-table entries the map alone
// holds while their slots or positions are still shared with a kept copy:
// after the copy, a new key's insert and a delete make the table's root and
// some paths the map's own and leave the order structure partly shared (a
// shared back chunk, shared subtrees). The copy keeps its values; the map
// gets the same pairs as the kept forms give.
template <template <class, class> class Form, class V>
void checkOwnedTableSharedOrder(long long n, V a, V b) {
  using M = Form<std::string, V>;
  using Pairs2 = std::vector<std::pair<std::string, V>>;
  auto key = [](long long i) { return "key " + std::to_string(i); };
  M m;
  for (long long i = 0; i < n; ++i) m = std::move(m).insert(key(i), a);
  const M copy = m;
  const Pairs2 copied = copy.toList();
  m = std::move(m).insert("new", a);
  m = std::move(m).delete_(key(n / 2));
  M persistent = copy.insert("new", a).delete_(key(n / 2));
  for (long long i = 0; i < n; i += 3) {
    m = std::move(m).insert(key(i), b);
    persistent = persistent.insert(key(i), b);
  }
  EXPECT_EQ(copy.toList(), copied);
  EXPECT_EQ(m.toList(), persistent.toList());
  for (long long i = 0; i < n; ++i) {
    if (i != n / 2) {
      EXPECT_EQ(m.lookup(key(i)), std::optional<V>(i % 3 == 0 ? b : a)) << i;
    }
  }
}

}  // namespace

TEST(ModuleOperations, ConsumingUpdatesOverOrderSharedWithACopy) {
  const std::string a(40, 'a'), b(40, 'b');
  for (long long n : {3LL, 40LL, 2000LL}) {
    SCOPED_TRACE(n);
    checkOwnedTableSharedOrder<braidmap::seq::BraidMap, long long>(n, 1, 2);
    checkOwnedTableSharedOrder<braidmap::intmap::BraidMap, long long>(n, 1, 2);
    checkOwnedTableSharedOrder<braidmap::seq::BraidMap, std::string>(n, a, b);
    checkOwnedTableSharedOrder<braidmap::intmap::BraidMap, std::string>(n, a, b);
  }
}

TEST(ModuleOperations, ConsumingUpdatesAcrossValueStates) {
  checkReplacedValues<braidmap::seq::BraidMap, long long>(1, 2, 3);
  checkReplacedValues<braidmap::intmap::BraidMap, long long>(1, 2, 3);
  const std::string a(40, 'a'), b(40, 'b'), c(40, 'c');
  checkReplacedValues<braidmap::seq::BraidMap, std::string>(a, b, c);
  checkReplacedValues<braidmap::intmap::BraidMap, std::string>(a, b, c);
}
