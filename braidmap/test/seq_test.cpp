/*
 * Checks the slot form of the map through its results and through its two inner structures at
 * once: a key table that gives each key a position and a value, and a slot sequence that holds a
 * pair or a hole at each position. Most tests build a map with fromList, delete a key to leave a
 * hole, and then look at how the next operation treats that hole: skips it, keeps it, or renumbers
 * past it. Later tests follow values that are computed only when read, and compare consuming
 * updates with persistent ones. The integer-map form and the set appear where they share a
 * behaviour.
 */
#include <Data/BraidMap/IntMap.hpp>
#include <Data/BraidMap/Seq.hpp>
#include <Data/BraidSet.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The names of this file, apart from those of the files grouped with it.
namespace seq_form_tests {

using namespace braidmap;
using M = seq::BraidMap<std::string, long long>;
using Pairs = std::vector<std::pair<std::string, long long>>;

namespace {

// Gives the table position of each live key in iteration order, so a map without holes yields 0,
// 1, 2 and so on. The result of find is used unchecked: each key that iteration yields must have a
// table entry.
std::vector<long long> positions(const M& m) {
  std::vector<long long> out;
  for (const auto& kv : m) out.push_back(m.keyTable().find(kv.first)->position);
  return out;
}

// Invariants 1-3: every entry names a live slot with its key and value, and
// the counts agree.
void expectConsistent(const M& m) {
  // i advances over holes as well and so is the slot's position; just counts the pairs alone.
  long long just = 0, i = 0;
  for (const auto& s : m.slotSequence()) {
    if (s.isJust()) {
      ++just;
      const auto* e = m.keyTable().find(s.key());
      // A fatal assertion leaves only this helper, before the null entry is read; the calling test
      // goes on.
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->position, i);
      EXPECT_EQ(e->value(), s.value());
    }
    ++i;
  }
  // Each live slot has matched an entry naming its own position, so no two slots share a key.
  // Equal counts then leave no room for a table entry that points at a hole or at a deleted key.
  EXPECT_EQ(just, m.liveCount());
  EXPECT_EQ(m.keyTable().size(), m.liveCount());
}

// The text of the BraidMapError that f raises.
std::string raised(const auto& f) { return suite_test::errorOf<BraidMapError>(f); }

}  // namespace

TEST(SeqMap, FromListOrderAndValues) {
  struct Case {
    Pairs in;
    Pairs out;
  };
  // A repeated key keeps the place of its first pair and takes the value of its last: a1, b2, a3
  // gives a3, b2.
  const std::vector<Case> cases = {
      {{{"a", 1}, {"b", 2}, {"a", 3}}, {{"a", 3}, {"b", 2}}},
      {{{"a", 1}, {"a", 2}, {"a", 3}}, {{"a", 3}}},
      {{{"a", 1}, {"a", 2}, {"b", 3}}, {{"a", 2}, {"b", 3}}},
      {{{"c", 1}, {"b", 2}, {"a", 3}}, {{"c", 1}, {"b", 2}, {"a", 3}}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    M m = M::fromList(c.in);
    EXPECT_EQ(m.toList(), c.out);
    // A repeat overwrites its slot instead of taking a new one, so the slots number the distinct
    // keys and the positions have no gaps.
    EXPECT_EQ(m.slotCount(), static_cast<long long>(c.out.size()));
    std::vector<long long> dense;
    for (long long i = 0; i < static_cast<long long>(c.out.size()); ++i) dense.push_back(i);
    EXPECT_EQ(positions(m), dense);
    expectConsistent(m);
  }
  M one = M::singleton("k", 7);
  EXPECT_EQ(one.slotCount(), 1);
  EXPECT_EQ(one.liveCount(), 1);
}

TEST(SeqMap, InsertKeepsPlaceReinsertMovesLast) {
  M m = M::fromList({{"a", 1}, {"b", 2}});
  M r = m.insert("a", 9);
  EXPECT_EQ(r.toList(), (Pairs{{"a", 9}, {"b", 2}}));
  EXPECT_EQ(r.slotCount(), 2);
  EXPECT_EQ(m.toList(), (Pairs{{"a", 1}, {"b", 2}}));  // argument unchanged
  // The delete gives up a's place at 0 and leaves a hole there, as 3 live pairs exceed half of 3
  // slots. The second insert therefore treats a as new and puts it after c.
  M moved = m.insert("c", 3).delete_("a").insert("a", 5);
  EXPECT_EQ(moved.keys(), (std::vector<std::string>{"b", "c", "a"}));
  expectConsistent(moved);
}

TEST(SeqMap, HolesAndCompaction) {
  // One entry: deleting leaves a hole (1 > 0); the next key lands at 1.
  M one = M::singleton("a", 1).delete_("a");
  EXPECT_TRUE(one.null());
  // The hole still counts as a slot although the map is null, which is why b below lands at 1 and
  // not at 0.
  EXPECT_EQ(one.slotCount(), 1);
  EXPECT_EQ(one.liveCount(), 0);
  EXPECT_EQ(one.insert("b", 2).keyTable().find("b")->position, 1);

  // Two entries: first delete leaves a hole, second compacts to empty.
  M two = M::fromList({{"a", 1}, {"b", 2}});
  // The live count before the delete is compared with half the slots, rounded down: 2 > 1 leaves a
  // hole here, then 1 <= 1 compacts in the next delete.
  M h = two.delete_("a");
  EXPECT_EQ(h.slotCount(), 2);
  M e = h.delete_("b");
  EXPECT_EQ(e.slotCount(), 0);
  EXPECT_TRUE(e.null());

  // Absent key: same map above the threshold, compacted at it.
  M four = M::fromList({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}).delete_("a");
  EXPECT_TRUE(four.delete_("zz").slotSequence().sameAs(four.slotSequence()));
  M half = four.delete_("b");  // live 3 > 2: hole
  EXPECT_EQ(half.slotCount(), 4);
  M packed = half.delete_("zz");  // live 2 <= 2: compaction
  EXPECT_EQ(packed.slotCount(), 2);
  EXPECT_EQ(packed.toList(), half.toList());
  EXPECT_EQ(positions(packed), (std::vector<long long>{0, 1}));
  // An empty map meets the threshold too (0 <= 0), and its compaction must cope with having no
  // slots.
  EXPECT_EQ(M().delete_("a").slotCount(), 0);

  // After any delete the live count is at least half the slots.
  M big;
  for (long long i = 0; i < 64; ++i) big = big.insert(std::to_string(i), i);
  // Steps of 3 delete 22 of the 64 keys. The live count falls to 42 while the slots stay at 64, so
  // each delete here leaves a hole.
  for (long long i = 0; i < 64; i += 3) {
    big = big.delete_(std::to_string(i));
    // The halving rounds down, which lets a single deleted entry pass: 0 live pairs against 1 / 2
    // = 0.
    EXPECT_GE(big.liveCount(), big.slotCount() / 2);
    expectConsistent(big);
  }
}

TEST(SeqMap, Lookups) {
  M m = M::fromList({{"a", 1}});
  EXPECT_EQ(m.at("a"), 1);
  // The text names the module and the operator, so callers that compare messages depend on it word
  // for word.
  EXPECT_EQ(raised([&] { (void)m.at("z"); }), "Data.BraidMap.Seq.(!): key not found");
  EXPECT_EQ(m.lookup("z"), std::nullopt);
  EXPECT_FALSE(m.member("z"));
  EXPECT_EQ(m.lookupDefault(42, "z"), 42);
  EXPECT_EQ(seq::lookup(std::string("a"), m), 1);
}

TEST(SeqMap, Printing) {
  EXPECT_EQ(platform::show(M()), "fromList []");
  M m = M::fromList({{"a", -1}, {"b", 2}});
  EXPECT_EQ(platform::show(m), "fromList [(\"a\",-1),(\"b\",2)]");
  std::string out;
  // Precedence 11 is that of a function argument, where an application such as fromList [...]
  // needs parentheses around it.
  platform::showsPrec(11, m, out);
  EXPECT_EQ(out, "(fromList [(\"a\",-1),(\"b\",2)])");
  EXPECT_EQ(platform::show(std::vector<M>{M(), M()}), "[fromList [],fromList []]");
  // Negative numbers are parenthesised as constructor arguments, but not inside the tuples printed
  // above.
  EXPECT_EQ(platform::show(seq::Entry<long long>(-3, -4)), "Entry (-3) (-4)");
  out.clear();
  platform::showsPrec(11, seq::Entry<long long>(2, 5), out);
  EXPECT_EQ(out, "(Entry 2 5)");
  using P = seq::MaybePair<std::string, long long>;
  EXPECT_EQ(platform::show(P::NothingPair()), "NothingPair");
  EXPECT_EQ(platform::show(P::JustPair("k", -1)), "JustPair \"k\" (-1)");
  out.clear();
  platform::showsPrec(11, P::JustPair("k", 1), out);
  EXPECT_EQ(out, "(JustPair \"k\" 1)");
}

// A hole carries no flag of its own: slots whose keys and values look empty
// (zero, an empty text, nullopt, the unit) are still pairs, and holes and
// pairs keep their state through copies, moves and assignments between the
// two.
TEST(SeqMap, HolesAndPairsThatLookEmpty) {
  using PI = seq::MaybePair<long long, long long>;
  EXPECT_TRUE(PI::JustPair(0, 0).isJust());
  EXPECT_FALSE(PI::NothingPair().isJust());
  // Equality must look at the state first: a pair of zeros is not a hole.
  EXPECT_FALSE(PI::JustPair(0, 0) == PI::NothingPair());
  EXPECT_TRUE(PI::NothingPair() == PI());
  using PO = seq::MaybePair<std::string, std::optional<long long>>;
  // The value is itself an empty optional, so a missing value cannot serve as the sign of a hole.
  PO o = PO::JustPair("", std::optional<long long>());
  EXPECT_TRUE(o.isJust());
  EXPECT_EQ(o.key(), "");
  EXPECT_EQ(o.value(), std::nullopt);
  using PU = seq::MaybePair<long long, Unit>;
  EXPECT_TRUE(PU::JustPair(0, Unit{}).isJust());

  using PS = seq::MaybePair<std::string, std::string>;
  const std::string longKey(40, 'k'), longValue(40, 'v');  // heap-held texts
  std::vector<PS> slots{PS::JustPair(longKey, longValue), PS::NothingPair(),
                        PS::JustPair("b", Deferred<std::string>(platform::Lazy<std::string>([] {
                                       return std::string(40, 'z');
                                     })))};
  // The nine ordered pairs of slots cover each change between a pair of long texts, a hole and a
  // pair with a deferred value, and also assignment between equal states.
  for (std::size_t i = 0; i < slots.size(); ++i)
    for (std::size_t j = 0; j < slots.size(); ++j) {
      // The target is a fresh copy in each round, so that slots keeps its three states for the
      // rounds that follow.
      PS a = slots[i];
      a = slots[j];  // copy over either state
      EXPECT_TRUE(a == slots[j]);
      PS b = slots[i];
      PS c = slots[j];
      // The source is a copy as well; moving out of slots[j] itself would spoil the comparison
      // below.
      b = std::move(c);  // move over either state
      EXPECT_TRUE(b == slots[j]);
      PS d(std::move(b));
      EXPECT_TRUE(d == slots[j]);
    }

  // A deferred value in a slot is shared by the copies, and a failure is
  // rethrown by each of them.
  int runs = 0;
  // The function counts its runs through a reference. The copies below are made before the first
  // read, so a count of 1 shows that they share one computation and not merely a finished result.
  PS lazy = PS::JustPair(longKey, Deferred<std::string>(platform::Lazy<std::string>([&] {
                           ++runs;
                           return longValue;
                         })));
  PS copy = lazy;
  PS hole;
  // Assigning over a hole has to set up the key and the shared deferred value, since the target
  // held neither.
  hole = copy;
  EXPECT_EQ(copy.value(), longValue);
  EXPECT_EQ(hole.value(), longValue);
  EXPECT_EQ(runs, 1);
  PS failing = PS::JustPair(
      "f", Deferred<std::string>(platform::Lazy<std::string>([]() -> std::string { throw std::runtime_error("boom"); })));
  PS failingCopy = failing;
  EXPECT_THROW((void)failing.value(), std::runtime_error);
  EXPECT_THROW((void)failingCopy.value(), std::runtime_error);
  // Whether a slot is a pair does not depend on its value, so a failed computation does not turn
  // it into a hole.
  EXPECT_TRUE(failingCopy.isJust());
}

// Keys and values equal to zero stay live, and deleted ones leave holes that
// iteration and the folds skip.
TEST(SeqMap, ZeroKeysAndValuesBesideHoles) {
  using Z = seq::BraidMap<long long, long long>;
  // Four live pairs exceed half of 4 slots, so key 1 leaves a hole at position 1 between zero
  // pairs.
  Z z = Z::fromList({{0, 0}, {1, 0}, {2, 0}, {3, 0}}).delete_(1);
  EXPECT_EQ(z.slotCount(), 4);
  EXPECT_EQ(z.toList(), (std::vector<std::pair<long long, long long>>{{0, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(z.keys(), (std::vector<long long>{0, 2, 3}));
  EXPECT_EQ(z.sum(), 0);
  EXPECT_EQ(z.length(), 3);
  EXPECT_TRUE(z.member(0));
  EXPECT_FALSE(z.member(1));
  // The hole at 1 is not filled again: the returning key goes to position 4, behind 3.
  Z back = z.insert(1, 0);
  EXPECT_EQ(back.keys(), (std::vector<long long>{0, 2, 3, 1}));
  EXPECT_EQ(platform::show(z.slotSequence()), "fromList [JustPair 0 0,NothingPair,JustPair 2 0,JustPair 3 0]");
}

TEST(SeqMap, FilterRenumbers) {
  M m = M::fromList({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}).delete_("a");
  M f = m.filter([](long long v) { return v % 2 == 0; });
  EXPECT_EQ(f.toList(), (Pairs{{"b", 2}, {"d", 4}}));
  // The source has its hole at 0 and b and d at 1 and 3; the filtered map is built anew with
  // positions 0 and 1.
  EXPECT_EQ(positions(f), (std::vector<long long>{0, 1}));
  M k = m.filterWithKey([](const std::string& key, long long) { return key != "c"; });
  EXPECT_EQ(k.keys(), (std::vector<std::string>{"b", "d"}));
}

TEST(SeqMap, CombiningOneKey) {
  auto sub = [](long long a, long long b) { return a - b; };
  // Absent key goes after all slots, holes included.
  M holed = M::fromList({{"a", 1}, {"x", 0}, {"b", 2}}).delete_("x");
  // The slots are a, a hole and b, so the new key goes to 3. With no old value to combine, it
  // simply gets 5.
  M c = holed.insertWith(sub, "c", 5);
  EXPECT_EQ(c.keyTable().find("c")->position, 3);
  EXPECT_EQ(c.keys(), (std::vector<std::string>{"a", "b", "c"}));
  // The function takes the new value first and the old one second: 10 - 1 = 9. Subtraction is used
  // because a swapped order would show.
  EXPECT_EQ(M::singleton("a", 1).insertWith(sub, "a", 10).at("a"), 9);
  EXPECT_EQ(M::fromListWith(sub, {{"a", 1}, {"b", 2}, {"a", 5}}).toList(), (Pairs{{"a", 4}, {"b", 2}}));
  // The pairs combine from the left, each later value first: 2 - 1 = 1, then 3 - 1 = 2.
  EXPECT_EQ(M::fromListWith(sub, {{"a", 1}, {"a", 2}, {"a", 3}}).at("a"), 2);
  M adj = holed.adjust([](long long v) { return v * 10; }, "b");
  EXPECT_EQ(adj.toList(), (Pairs{{"a", 1}, {"b", 20}}));
  EXPECT_EQ(holed.adjust([](long long v) { return v * 10; }, "zz").toList(), holed.toList());
  expectConsistent(adj);
}

TEST(SeqMap, UnionAndUnions) {
  auto sub = [](long long a, long long b) { return a - b; };
  M m1 = M::fromList({{"a", 5}, {"b", 1}});
  M m2 = M::fromList({{"c", 7}, {"a", 3}});
  // The left map's value is the first argument, 5 - 3 = 2. Its keys keep their places, and c,
  // found only on the right, follows them.
  EXPECT_EQ(m1.unionWith(sub, m2).toList(), (Pairs{{"a", 2}, {"b", 1}, {"c", 7}}));
  EXPECT_EQ(m1.union_(m2).toList(), (Pairs{{"a", 5}, {"b", 1}, {"c", 7}}));

  // New keys take positions after the left map's holes; unions is dense.
  M holed = M::fromList({{"a", 1}, {"x", 0}, {"y", 0}, {"b", 2}}).delete_("x");
  M u = holed.union_(M::fromList({{"c", 3}}));
  // The left map has 4 slots, one of them a hole, so c takes position 4 and not 3.
  EXPECT_EQ(u.keyTable().find("c")->position, 4);
  M us = M::unions({holed, M::fromList({{"c", 3}})});
  EXPECT_EQ(us.toList(), u.toList());
  // unions gives the same pairs as union_ but starts from no holes, so its 4 pairs fill exactly 4
  // slots.
  EXPECT_EQ(us.slotCount(), us.liveCount());

  // An emptied left map keeps its holes: right's keys follow them.
  M left = M::singleton("z", 0).delete_("z");   // null, one hole
  M lr = left.unionWith(sub, m2);
  EXPECT_EQ(lr.toList(), m2.toList());
  // The one hole keeps position 0, and c and a follow at 1 and 2. No key is on both sides, so sub
  // is not applied.
  EXPECT_EQ(positions(lr), (std::vector<long long>{1, 2}));

  // The explicit vector type picks an empty list of maps.
  EXPECT_TRUE(M::unions(std::vector<M>{}).null());
  EXPECT_EQ(M::unions({M::fromList({{"a", 1}}), M::fromList({{"b", 2}, {"a", 9}})}).toList(),
            (Pairs{{"a", 1}, {"b", 2}}));
}

TEST(SeqMap, DifferenceIntersection) {
  M a = M::fromList({{"c", 3}, {"b", 2}, {"a", 1}});
  M b = M::fromList({{"a", 10}, {"c", 30}});
  // Order and values come from the left map in both operations; the right map only decides which
  // keys stay.
  EXPECT_EQ(a.difference(b).toList(), (Pairs{{"b", 2}}));
  EXPECT_EQ(a.intersection(b).toList(), (Pairs{{"c", 3}, {"a", 1}}));
  // The left value comes first: 3 - 30 = -27 and 1 - 10 = -9.
  EXPECT_EQ(a.intersectionWith([](long long x, long long y) { return x - y; }, b).toList(),
            (Pairs{{"c", -27}, {"a", -9}}));
}

TEST(SeqMap, MapKeepsHolesAndPositions) {
  M holed = M::fromList({{"a", 1}, {"b", 2}, {"c", 3}}).delete_("b");
  M mapped = holed.map([](long long v) { return v + 100; });
  EXPECT_EQ(mapped.toList(), (Pairs{{"a", 101}, {"c", 103}}));
  EXPECT_EQ(mapped.slotCount(), 3);
  // Since the hole is kept, both maps have 3 slots and give the new key the same position, 3.
  EXPECT_EQ(mapped.insert("d", 4).keyTable().find("d")->position, holed.insert("d", 4).keyTable().find("d")->position);
  expectConsistent(mapped);
  // The function may change the value type: here numbers become texts made of key and value.
  auto named = holed.mapWithKey([](const std::string& k, long long v) { return k + std::to_string(v); });
  EXPECT_EQ(named.elems(), (std::vector<std::string>{"a1", "c3"}));
  EXPECT_EQ(holed.replaceAll(std::string("x")).elems(), (std::vector<std::string>{"x", "x"}));
}

TEST(SeqMap, Folds) {
  // The live values are 1, 3 and 4, with a hole where b was, so each fold below must step over a
  // slot in the middle.
  M m = M::fromList({{"a", 1}, {"b", 2}, {"c", 3}}).insert("d", 4).delete_("b");
  EXPECT_EQ(m.foldl_([](std::string acc, long long v) { return acc + std::to_string(v); }, std::string(">")), ">134");
  EXPECT_EQ(m.foldr([](long long v, std::string acc) { return std::to_string(v) + acc; }, std::string("<")), "134<");
  EXPECT_EQ(m.foldlWithKey_([](std::string acc, const std::string& k, long long) { return acc + k; }, std::string()),
            "acd");
  // The right fold starts at d and puts each key in front, which gives the same text as the left
  // fold that appends.
  EXPECT_EQ(m.foldrWithKey([](const std::string& k, long long, std::string acc) { return k + acc; }, std::string()),
            "acd");
  // Subtraction shows the grouping: from the right 1 - (3 - 4) = 2, and from the left, below, (1 -
  // 3) - 4 = -6.
  EXPECT_EQ(m.foldr1([](long long x, long long acc) { return x - acc; }), 1 - (3 - 4));
  EXPECT_EQ(m.foldl1([](long long acc, long long x) { return acc - x; }), (1 - 3) - 4);
  EXPECT_EQ(m.sum(), 8);
  EXPECT_EQ(m.product(), 12);
  EXPECT_EQ(m.length(), 3);
  EXPECT_TRUE(m.elem(4));
  EXPECT_FALSE(m.elem(2));
  EXPECT_EQ(m.foldMap([](long long v) { return std::to_string(v); }), "134");
  EXPECT_EQ(m.maximum(), 4);
  EXPECT_EQ(m.minimum(), 1);
}

TEST(SeqMap, FoldErrorsOnMapWithOnlyHoles) {
  M holes = M::singleton("a", 1).delete_("a");
  // The slot sequence is not empty here, so the folds have to raise their errors for want of a
  // live pair, not for want of a slot.
  ASSERT_EQ(holes.slotCount(), 1);
  EXPECT_TRUE(holes.nullValues());
  EXPECT_EQ(holes.length(), 0);
  EXPECT_EQ(holes.size(), 0);
  EXPECT_TRUE(holes.toList().empty());
  auto f = [](long long a, long long b) { return a + b; };
  EXPECT_EQ(raised([&] { (void)holes.foldr1(f); }), "foldr1: empty structure");
  EXPECT_EQ(raised([&] { (void)holes.foldl1(f); }), "foldl1: empty structure");
  EXPECT_EQ(raised([&] { (void)holes.maximum(); }), "maximum: empty structure");
  EXPECT_EQ(raised([&] { (void)holes.minimum(); }), "minimum: empty structure");
}

namespace {
// Ordered by the first component only, so equal values can be told apart.
struct ByFirst {
  int key;
  int tag;
  // These two comparisons are all the type offers, so maximum and minimum must manage without < or
  // ==.
  friend bool operator<=(const ByFirst& a, const ByFirst& b) { return a.key <= b.key; }
  friend bool operator>=(const ByFirst& a, const ByFirst& b) { return a.key >= b.key; }
};
}  // namespace

TEST(SeqMap, ExtremesPickFirstOfEquals) {
  using B = seq::BraidMap<int, ByFirst>;
  B m = B::fromList({{1, {5, 1}}, {2, {1, 2}}, {3, {5, 3}}, {4, {1, 4}}});
  // Tags 1 and 3 tie at key 5, and tags 2 and 4 at key 1; the earlier pair wins both times.
  EXPECT_EQ(m.maximum().tag, 1);
  EXPECT_EQ(m.minimum().tag, 2);
}

TEST(SeqMap, TraverseRunsOncePerLiveSlotInOrder) {
  M m = M::fromList({{"a", 1}, {"b", 2}, {"c", 3}}).delete_("b");
  std::vector<std::string> seen;
  auto r = m.traverseWithKey([&](const std::string& k, long long v) {
    seen.push_back(k);
    return std::optional<long long>(v * 2);
  });
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(r->toList(), (Pairs{{"a", 2}, {"c", 6}}));
  // The traversal rebuilds the slots in place: b's hole stays, although the function never saw it.
  EXPECT_EQ(r->slotCount(), 3);
  // The table holds values of its own, so the traversal has to write the new ones there as well as
  // into the slots.
  EXPECT_EQ(r->keyTable().find("c")->value(), 6);
  // A stopping effect stops the walk.
  seen.clear();
  auto stop = m.traverse([&](long long v) { return v == 1 ? std::nullopt : std::optional<long long>(v); });
  EXPECT_FALSE(stop.has_value());
  // Sequence over a map of effects.
  seq::BraidMap<std::string, std::optional<int>> effects =
      seq::BraidMap<std::string, std::optional<int>>::fromList({{"x", 1}, {"y", 2}});
  // Turns a map of optionals into an optional map, which has a value here because both effects
  // have one.
  auto seqd = effects.sequence();
  ASSERT_TRUE(seqd.has_value());
  EXPECT_EQ(seqd->elems(), (std::vector<int>{1, 2}));
}

// Combined, adjusted and mapped values are computed when first read, so a
// failing function fails the read; intersectionWith applies it during the call.
TEST(SeqMap, FailingFunctionSurfacesAtTheRead) {
  auto boom = [](long long, long long) -> long long { throw std::runtime_error("boom"); };
  auto boom1 = [](long long) -> long long { throw std::runtime_error("boom"); };
  M m = M::fromList({{"a", 1}, {"b", 2}});
  std::vector<M> deferred;
  EXPECT_NO_THROW(deferred.push_back(m.insertWith(boom, "a", 2)));
  // Joining the map with itself makes both keys collide, so both values are pending.
  EXPECT_NO_THROW(deferred.push_back(m.unionWith(boom, m)));
  EXPECT_NO_THROW(deferred.push_back(M::fromListWith(boom, {{"a", 1}, {"a", 2}})));
  EXPECT_NO_THROW(deferred.push_back(m.adjust(boom1, "a")));
  EXPECT_NO_THROW(deferred.push_back(m.map(boom1)));
  for (const M& d : deferred) {
    EXPECT_TRUE(d.member("a"));
    EXPECT_THROW((void)d.at("a"), std::runtime_error);
    // toList reads each value, so a single failing one fails the whole list.
    EXPECT_THROW((void)d.toList(), std::runtime_error);
  }
  EXPECT_EQ(deferred[0].at("b"), 2);  // unaffected values read fine
  // The combination runs within the call itself, so the error appears here without a read.
  EXPECT_THROW((void)m.intersectionWith(boom, m), std::runtime_error);
  EXPECT_EQ(m.toList(), (Pairs{{"a", 1}, {"b", 2}}));
  // The combination runs once and both copies share it.
  int calls = 0;
  // The function is handed over without running: calls is still 0 after insertWith, and the two
  // reads that follow raise it to 1 in total.
  M c = m.insertWith([&calls](long long x, long long y) { return ++calls, x + y; }, "a", 10);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(c.at("a"), 11);
  EXPECT_EQ(c.toList(), (Pairs{{"a", 11}, {"b", 2}}));
  EXPECT_EQ(calls, 1);
}

// A long chain of pending combinations is computed without deep recursion.
TEST(SeqMap, LongChainOfDeferredValues) {
  Pairs xs;
  // 200000 pairs under one key leave 199999 combinations pending on each other. Computing them by
  // one nested call each could exhaust the stack.
  for (long long i = 0; i < 200000; ++i) xs.push_back({"k", 1});
  M m = M::fromListWith([](long long a, long long b) { return a + b; }, xs);
  EXPECT_EQ(m.at("k"), 200000);
}

// Both map forms and the set keep insertion order and holes, and print it.
TEST(SeqMap, BothFormsAndTheSetKeepInsertionOrder) {
  M m = M::fromList({{"a", 1}, {"b", 2}, {"a", 3}});
  M d = m.delete_("a").insert("a", 4);
  EXPECT_EQ(platform::show(m), "fromList [(\"a\",3),(\"b\",2)]");
  EXPECT_EQ(platform::show(d), "fromList [(\"b\",2),(\"a\",4)]");
  EXPECT_EQ(m.size(), 2);
  // The delete leaves a hole at 0 (2 > 1) and a returns at 2, which makes 3 slots for 2 pairs.
  EXPECT_EQ(d.slotCount(), 3);
  using IM = intmap::BraidMap<std::string, long long>;
  IM im = IM::fromList({{"x", 1}, {"y", 2}}).delete_("x").insert("x", 5);
  EXPECT_EQ(platform::show(im), "fromList [(\"y\",2),(\"x\",5)]");
  // Three placements, x, y and x again, move the last position three steps on from minPosition;
  // the delete gives none back.
  EXPECT_EQ(im.lastPosition(), intmap::minPosition + 3);
  // Both inputs obey the same rules: the repeated 3 keeps its first place, and of the right-hand
  // set only 4 is new.
  auto s = BraidSet<long long>::fromList({3, 1, 3, 2}).union_(BraidSet<long long>::fromList({4, 1}));
  EXPECT_EQ(platform::show(s), "fromList [3,1,2,4]");
  EXPECT_THROW((void)M().maximum(), BraidMapError);
}

// length and nullValues count slots: a value whose function throws is never
// computed by them, in either map form.
TEST(SeqMap, LengthAndNullValuesNeverComputeValues) {
  auto boom = [](long long, long long) -> long long { throw std::runtime_error("boom"); };
  M m = M::fromList({{"a", 1}, {"b", 2}}).insertWith(boom, "a", 3);
  EXPECT_EQ(m.length(), 2);
  EXPECT_FALSE(m.nullValues());
  EXPECT_ANY_THROW((void)m.at("a"));
  using I = intmap::BraidMap<std::string, long long>;
  I i = I::fromList({{"a", 1}}).insertWith(boom, "a", 3);
  EXPECT_EQ(i.length(), 1);
  EXPECT_FALSE(i.nullValues());
  EXPECT_TRUE(I().nullValues());
}

// Consuming deletes and inserts give what the persistent ones give, through
// the compaction at half the slots, and a copy kept beside the consumed map
// (sharing its slot chunks and table nodes) keeps its pairs.
TEST(SeqMap, ConsumingDeletesMatchPersistentAcrossCompaction) {
  Pairs xs;
  for (long long i = 0; i < 1200; ++i) xs.push_back({"key" + std::to_string(i), i});
  M persistent = M::fromList(xs);
  // Both maps start from the same structure, so the first consuming update already works on nodes
  // that persistent and kept still hold.
  M consumed = persistent;
  std::vector<std::pair<M, Pairs>> kept{{persistent, xs}};
  bool compacted = false;
  for (long long step = 0; step < 1000; ++step) {
    // 7919 and 1200 have no common factor, so the 1000 steps visit 1000 different keys in
    // scattered order. Each delete finds its key present, and each insert replaces a value without
    // adding a slot.
    const std::string k = "key" + std::to_string(step * 7919 % 1200);
    const long long slotsBefore = consumed.slotCount();
    if (step % 4 == 3) {
      persistent = persistent.insert(k, -step);
      consumed = std::move(consumed).insert(k, -step);
    } else {
      persistent = persistent.delete_(k);
      consumed = std::move(consumed).delete_(k);
    }
    // Only compaction can lower the slot count. It comes at step 800, the 601st delete: 600 live
    // pairs are no longer more than half of 1200, and 599 slots remain.
    compacted = compacted || consumed.slotCount() < slotsBefore;
    ASSERT_EQ(consumed.slotCount(), persistent.slotCount());
    ASSERT_EQ(consumed.liveCount(), persistent.liveCount());
    // The full comparison walks the whole map, so it runs at every 50th step only, while the
    // counts are compared at each step.
    if (step % 50 == 0) {
      EXPECT_EQ(consumed.toList(), persistent.toList());
      EXPECT_EQ(positions(consumed), positions(persistent));
      expectConsistent(consumed);
      // The copy shares its structure with consumed, so the consuming updates that follow must not
      // write into what it holds.
      kept.emplace_back(consumed, consumed.toList());
    }
  }
  EXPECT_TRUE(compacted);
  EXPECT_EQ(consumed.toList(), persistent.toList());
  expectConsistent(consumed);
  // The copies are checked only after the last step, when later updates and the compaction have
  // had their chance to disturb them.
  for (const auto& [copy, pairs] : kept) {
    EXPECT_EQ(copy.toList(), pairs);
    expectConsistent(copy);
  }
}

}  // namespace seq_form_tests
