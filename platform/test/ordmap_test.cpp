/*
 * Tests the persistent ordered map, and briefly the set, against hand-worked results and std::map
 * models. One content can be stored as ordinary nodes, as a flat leaf or as a mix, so build()
 * makes these forms and several tests run their operations over them. valid() checks a tree's
 * structure while toList() or show() checks its content, as either can be wrong alone. identical()
 * asks whether an operation handed back its argument instead of an equal copy. Further tests walk
 * and destroy trees and nestings that are very deep or large.
 */
#include <platform/containers/ordmap.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/containers/vector.hpp>
#include <platform/text/text.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

using platform::OrdMap;
using platform::OrdSet;
using M = OrdMap<int, int>;

namespace {

// Checks order, subtree counts and weight balance with an explicit stack.
template <class Map>
bool valid(const Map& m) {
  using N = typename Map::Node;
  std::vector<const N*> stack;
  if (m.root()) stack.push_back(m.root());
  while (!stack.empty()) {
    const N* n = stack.back();
    stack.pop_back();
    if (n->flat) {
      // A flat leaf holds its entries itself: no children, at least two entries, and a size equal
      // to its own count.
      if (n->left || n->right || n->size < 2 || n->count() != n->size) return false;
      continue;  // its order: the walk below
    }
    long long l = n->left ? n->left->size : 0;
    long long r = n->right ? n->right->size : 0;
    if (n->size != l + r + 1) return false;
    // Neither side may hold more than three times the other: 3 and 1 pass, 4 and 1 fail. Totals of
    // 0 and 1 are exempt, since a lone child beside an empty side would fail the ratio; 2 beside 0
    // is rejected.
    if (l + r > 1 && (l > 3 * r || r > 3 * l)) return false;
    if (n->left) {
      if (!(n->left->key() < n->key())) return false;
      stack.push_back(n->left);
    }
    if (n->right) {
      if (!(n->key() < n->right->key())) return false;
      stack.push_back(n->right);
    }
  }
  // Local order checks miss cross-level faults; the walk catches them.
  auto ks = m.keys();
  for (std::size_t i = 1; i < ks.size(); ++i)
    if (!(ks[i - 1] < ks[i])) return false;
  return true;
}

// std::map iterates in ascending key order, as toList() does, so the vectors compare directly and
// can also feed build().
std::vector<std::pair<int, int>> entries(const std::map<int, int>& s) { return {s.begin(), s.end()}; }

// The kinds of tree one map can have: ordinary nodes (built by hand), one
// flat leaf (as a parsed object), and flat leaves of up to five entries
// under ordinary nodes (as joins of such maps give).
enum class Shape { hand, flat, mixed };
constexpr Shape shapes[] = {Shape::hand, Shape::flat, Shape::mixed};

// Builds asc[lo, hi) as flat leaves joined by ordinary nodes. A range above five gives its middle
// entry to link() and recurses on both sides: 20 entries split into 10 and 9, then into leaves of
// 5, 4, 4 and 4. The smallest range split is six, giving 3 and 2, so a split leaves no side below
// the two entries valid() asks of a flat leaf.
template <class K, class V>
typename platform::detail::wb::Tree<K, V>::R flatTree(const std::vector<std::pair<K, V>>& asc, std::size_t lo,
                                                       std::size_t hi) {
  using T = platform::detail::wb::Tree<K, V>;
  if (hi - lo > 5) {
    const std::size_t mid = lo + (hi - lo) / 2;
    return T::link(asc[mid], flatTree(asc, lo, mid), flatTree(asc, mid + 1, hi));
  }
  auto at = [&](std::size_t i) { return asc[lo + i]; };
  return T::buildFlatBy(at, hi - lo);
}

// asc ascends strictly.
template <class K, class V>
OrdMap<K, V> build(Shape s, const std::vector<std::pair<K, V>>& asc) {
  using T = platform::detail::wb::Tree<K, V>;
  if (s == Shape::hand) return OrdMap<K, V>::fromDistinctAscList(asc);
  if (s == Shape::mixed) return OrdMap<K, V>(flatTree(asc, 0, asc.size()), std::less<K>());
  auto at = [&](std::size_t i) { return asc[i]; };
  return OrdMap<K, V>(T::buildFlatBy(at, asc.size()), std::less<K>());
}

}  // namespace

TEST(OrdMap, EmptyMap) {
  M m;
  EXPECT_EQ(m.size(), 0);
  EXPECT_TRUE(m.null());
  EXPECT_FALSE(m.lookup(1));
  EXPECT_TRUE(m.keys().empty());
  EXPECT_EQ(m.foldr([](int v, int acc) { return v + acc; }, 7), 7);
  EXPECT_EQ(m.begin(), m.end());
  EXPECT_FALSE(m.lookupMin());
  EXPECT_EQ(platform::show(m), "fromList []");
  std::string s;
  // Precedence 11 is one above function application in the Haskell convention, so the text comes
  // out in parentheses.
  platform::showsPrec(11, m, s);
  EXPECT_EQ(s, "(fromList [])");
}

TEST(OrdMap, InsertLookupDeleteAndSharing) {
  M a = M().insert(2, 20).insert(1, 10).insert(3, 30);
  // b replaces one value and adds a key, yet a must still show its own three entries: versions
  // share structure, so no operation may write into an older one.
  M b = a.insert(2, 99).insert(4, 40);
  EXPECT_EQ(a.toList(), (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}, {3, 30}}));
  EXPECT_EQ(b.toList(), (std::vector<std::pair<int, int>>{{1, 10}, {2, 99}, {3, 30}, {4, 40}}));
  EXPECT_EQ(*a.lookup(2), 20);
  EXPECT_FALSE(a.member(4));
  M c = b.delete_(1);
  EXPECT_EQ(c.keys(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(b.size(), 4);
  // Deleting an absent key, like adjusting one below, hands back the same tree.
  EXPECT_TRUE(identical(b.delete_(7), b));
  EXPECT_TRUE(M::singleton(1, 1).delete_(1).null());
  EXPECT_TRUE(identical(a.adjust([](int v) { return v + 1; }, 9), a));
}

TEST(OrdMap, FromListLastWinsAndBuilders) {
  EXPECT_TRUE(M::fromList(std::vector<std::pair<int, int>>{}).null());
  EXPECT_EQ(M::fromList({{1, 1}, {1, 2}}).toList(), (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(M::fromList({{2, 1}, {1, 2}, {2, 3}}).toList(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));
  EXPECT_EQ(M::fromList({{1, 1}, {2, 2}, {3, 3}, {2, 9}}).toList(),
            (std::vector<std::pair<int, int>>{{1, 1}, {2, 9}, {3, 3}}));
  std::vector<std::pair<int, int>> asc{{1, 1}, {2, 2}, {2, 3}, {5, 5}};
  EXPECT_EQ(M::fromAscList(asc).toList(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {5, 5}}));
  std::vector<std::pair<int, int>> desc{{5, 5}, {2, 2}, {2, 3}, {1, 1}};
  // Among equal keys the later list entry wins in either direction: key 2 ends as 3 here and in
  // the ascending list above.
  EXPECT_EQ(M::fromDescList(desc).toList(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {5, 5}}));
  // Input that breaks the promised order still gives the right map.
  std::vector<std::pair<int, int>> bad{{3, 3}, {1, 1}, {1, 4}, {2, 2}};
  EXPECT_EQ(M::fromAscList(bad).toList(), (std::vector<std::pair<int, int>>{{1, 4}, {2, 2}, {3, 3}}));
  EXPECT_EQ(M::fromDescList(std::vector<std::pair<int, int>>{{1, 1}, {3, 3}}).keys(), (std::vector<int>{1, 3}));
  std::vector<std::pair<int, int>> big;
  for (int i = 100000; i > 0; --i) big.push_back({i, i});
  M d = M::fromDescList(big);
  EXPECT_EQ(d.size(), 100000);
  EXPECT_TRUE(valid(d));
  // fromListWith: later value first.
  auto w = M::fromListWith([](int n, int o) { return n - o; }, std::vector<std::pair<int, int>>{{7, 10}, {7, 3}});
  // 3 - 10 = -7; the opposite argument order would give 7.
  EXPECT_EQ(*w.lookup(7), -7);
  std::vector<int> seen;
  M::fromListWithKey(
      [&](int k, int n, int o) {
        seen = {k, n, o};
        return n;
      },
      std::vector<std::pair<int, int>>{{7, 10}, {7, 3}});
  EXPECT_EQ(seen, (std::vector<int>{7, 3, 10}));
  int calls = 0;
  M one = M().insertWith(
      [&](int a, int) {
        ++calls;
        return a;
      },
      1, 5);
  // With no old value under key 1 there is nothing to combine, so the function must not run. The
  // next insert does combine: 6 * 10 + 5 = 65.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(*one.insertWith([](int n, int o) { return n * 10 + o; }, 1, 6).lookup(1), 65);
}

TEST(OrdMap, SetOperationsReturnArgumentWhenUnchanged) {
  M m = M::fromList({{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}});
  M sub = M::fromList({{3, 0}, {7, 0}});
  EXPECT_TRUE(identical(m.union_(M()), m));
  EXPECT_TRUE(identical(M().union_(m), m));
  EXPECT_TRUE(identical(m.union_(sub), m));       // adds no key
  EXPECT_EQ(*m.union_(sub).lookup(3), 3);        // left-biased
  EXPECT_EQ(*sub.union_(m).lookup(3), 0);
  // The second map holds every key of m, so the intersection drops nothing and must be m itself.
  EXPECT_TRUE(identical(m.intersection(m.insert(2, 2)), m));
  EXPECT_TRUE(identical(m.difference(M()), m));
  EXPECT_TRUE(identical(m.difference(M::fromList({{2, 0}, {4, 0}})), m));
  // The other map has string values: difference looks only at keys, so the value types may differ.
  EXPECT_TRUE(m.difference(m.map([](int v) { return std::to_string(v); })).null());
  EXPECT_TRUE(m.intersection(M()).null());
  EXPECT_TRUE(identical(m.filter([](int) { return true; }), m));
  EXPECT_EQ(m.unionWith([](int a, int b) { return a - b; }, sub).toList(),
            (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}}));
  EXPECT_EQ(m.intersectionWith([](int a, int b) { return std::make_pair(a, b); }, sub).toList(),
            (std::vector<std::pair<int, std::pair<int, int>>>{{3, {3, 0}}, {7, {7, 0}}}));
  // The function decides only the shared keys: 3 is not above 5 and is dropped, 7 becomes 14. Keys
  // 1, 5 and 9 pass through unchanged.
  EXPECT_EQ(m.differenceWith([](int a, int) { return a > 5 ? std::optional<int>(a * 2) : std::nullopt; }, sub).toList(),
            (std::vector<std::pair<int, int>>{{1, 1}, {5, 5}, {7, 14}, {9, 9}}));
  // Earlier maps win, so sub's zeros at 3 and 7 hide m's values.
  EXPECT_EQ(M::unions(std::vector<M>{sub, m}).toList(),
            (std::vector<std::pair<int, int>>{{1, 1}, {3, 0}, {5, 5}, {7, 0}, {9, 9}}));
}

TEST(OrdMap, IndexedAndNeighbourQueries) {
  std::vector<std::pair<int, int>> xs;
  for (int i = 0; i < 50; ++i) xs.push_back({i * 2, i});
  M m = M::fromList(xs);
  for (long long i = 0; i < 50; ++i) {
    EXPECT_EQ(m.elemAt(i).first, i * 2);
    EXPECT_EQ(*m.lookupIndex(static_cast<int>(i * 2)), i);
  }
  EXPECT_FALSE(m.lookupIndex(3));
  EXPECT_THROW((void)m.elemAt(50), platform::Error);
  EXPECT_THROW((void)m.elemAt(-1), platform::Error);
  // Counts outside 0 to 50 act as the nearer end, which the clamp mirrors. A count of 17 gives
  // sizes 17 and 33, and the largest key on the left is 16 * 2 = 32.
  for (long long n : {-1LL, 0LL, 1LL, 17LL, 49LL, 50LL, 99LL}) {
    auto [a, b] = m.splitAt(n);
    EXPECT_TRUE(valid(a) && valid(b));
    long long c = std::clamp(n, 0LL, 50LL);
    EXPECT_EQ(a.size(), c);
    EXPECT_EQ(b.size(), 50 - c);
    if (c > 0) {
      EXPECT_EQ(a.lookupMax()->first, (c - 1) * 2);
    }
  }
  EXPECT_EQ(m.lookupLT(10)->first, 8);
  EXPECT_EQ(m.lookupLE(10)->first, 10);
  EXPECT_EQ(m.lookupGT(10)->first, 12);
  EXPECT_EQ(m.lookupGE(11)->first, 12);
  EXPECT_FALSE(m.lookupLT(0));
  EXPECT_FALSE(m.lookupGT(98));
  // Key 20 has value 10; below it lie the ten keys 0 to 18 and above it the 39 keys 22 to 98. The
  // middle entry is in neither half, so join gives 49 entries and link, which gets it back, gives
  // m.
  auto [lo, v, hi] = m.splitLookup(20);
  EXPECT_EQ(*v, 10);
  EXPECT_EQ(lo.size(), 10);
  EXPECT_EQ(hi.size(), 39);
  EXPECT_EQ(M::join(lo, hi).size(), 49);
  // join needs the left keys to lie below the right ones, and throws when the halves are swapped.
  EXPECT_THROW(M::join(hi, lo), platform::Error);
  EXPECT_EQ(M::link(20, 10, lo, hi), m);
}

TEST(OrdMap, FoldsOrderShowHash) {
  M m = M::fromList({{2, 2}, {1, 1}, {3, 3}});
  EXPECT_EQ(m.foldr([](int v, std::string acc) { return std::to_string(v) + acc; }, std::string("z")), "123z");
  EXPECT_EQ(m.foldl([](std::string acc, int v) { return acc + std::to_string(v); }, std::string("z")), "z123");
  EXPECT_EQ(m.toDescList().front().first, 3);
  EXPECT_EQ(platform::show(m), "fromList [(1,1),(2,2),(3,3)]");
  std::string s;
  platform::showsPrec(11, m, s);
  EXPECT_EQ(s, "(fromList [(1,1),(2,2),(3,3)])");
  // The exact number is pinned, so a change in how hashes are computed shows here even if equal
  // maps still hash alike.
  EXPECT_EQ(platform::hash(M()), 0xAF63BD4C8601B7DFULL);
  EXPECT_NE(platform::hash(m), platform::hash(m.insert(3, 4)));
  // Ordering: lexicographic on the entry lists.
  M a1 = M::fromList({{1, 1}});
  M a1b0 = M::fromList({{1, 1}, {2, 0}});
  M b0 = M::fromList({{2, 0}});
  // A proper prefix sorts first. Otherwise the first differing entry decides: (1,1) against (2,0)
  // puts a1b0 before b0 although a1b0 is longer.
  EXPECT_TRUE(a1 < a1b0);
  EXPECT_TRUE(a1b0 < b0);
  EXPECT_FALSE(b0 < a1);
  EXPECT_NE(m, m.insert(3, 4));
  EXPECT_TRUE(m.insert(3, 3) < m.insert(3, 4));
  int n = 0;
  // Keys must come out as 1, 2, 3; the term 0 * v adds nothing and merely uses v.
  for (const auto& [k, v] : m) EXPECT_EQ(k, ++n + 0 * v);
  auto [even, odd] = m.partition([](int v) { return v % 2 == 0; });
  EXPECT_EQ(even.keys(), std::vector<int>{2});
  EXPECT_EQ(odd.keys(), (std::vector<int>{1, 3}));
  EXPECT_EQ(m.mapMaybe([](int v) { return v == 2 ? std::nullopt : std::optional<std::string>("x"); }).keys(),
            (std::vector<int>{1, 3}));
  OrdMap<std::string, int> sm = OrdMap<std::string, int>::fromList({{"b", 2}, {"a\n", 1}});
  EXPECT_EQ(platform::show(sm), "fromList [(\"a\\n\",1),(\"b\",2)]");
}

TEST(OrdMap, RandomisedAgainstStdMap) {
  std::mt19937 rng(12345);
  // With 401 possible keys over 6000 steps, operations often meet a key that is already there. The
  // fixed seed makes a failing run repeatable.
  std::uniform_int_distribution<int> key(0, 400);
  std::map<int, int> ref;
  M m;
  std::vector<std::pair<M, std::map<int, int>>> versions;
  for (int step = 0; step < 6000; ++step) {
    int op = static_cast<int>(rng() % 10);
    int k = key(rng);
    int v = static_cast<int>(rng() % 1000);
    if (op < 4) {
      m = m.insert(k, v);
      ref[k] = v;
    } else if (op < 7) {
      m = m.delete_(k);
      ref.erase(k);
    } else if (op == 7) {
      m = m.alter([&](std::optional<int> o) { return o ? std::optional<int>() : std::optional<int>(v); }, k);
      // alter removes a present key and adds an absent one, so the reference toggles in the same
      // way.
      if (ref.count(k)) ref.erase(k); else ref[k] = v;
    } else if (op == 8) {
      std::map<int, int> other;
      for (int i = 0; i < 20; ++i) other[key(rng)] = i;
      M o = M::fromList(std::vector<std::pair<int, int>>(other.begin(), other.end()));
      int which = static_cast<int>(rng() % 3);
      if (which == 0) {
        m = m.union_(o);
        // std::map::insert leaves an existing key alone, which matches the left bias of union_.
        for (auto& kv : other) ref.insert(kv);
      } else if (which == 1) {
        m = m.difference(o);
        for (auto& kv : other) ref.erase(kv.first);
      } else {
        M big = o.union_(m);  // keeps m's keys, o's values win
        // big holds all of m's keys, so m must come out with its own values and ref needs no
        // change. Taking values from the right-hand map would show up as a mismatch.
        m = m.intersection(big);
      }
    } else {
      // Taking the map apart at k and putting it together again must keep its content. split
      // leaves out k's entry, so link puts it back when ref has k, and join serves when there is
      // none.
      auto [lo, hi] = m.split(k);
      const int* mid = ref.count(k) ? &ref.at(k) : nullptr;
      m = mid ? M::link(k, *mid, lo, hi) : M::join(lo, hi);
    }
    if (step % 500 == 0) versions.push_back({m, ref});
    ASSERT_EQ(m.size(), static_cast<long long>(ref.size()));
    // These checks visit the whole map, so they run on every 50th step, while the size is compared
    // on each.
    if (step % 50 == 0) {
      ASSERT_TRUE(valid(m));
      ASSERT_EQ(m.toList(), entries(ref));
    }
  }
  for (auto& [vm, vr] : versions) EXPECT_EQ(vm.toList(), entries(vr));  // old versions intact
}

TEST(OrdMap, RandomisedWholeMapOperations) {
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    std::map<int, int> ra, rb;
    int na = static_cast<int>(rng() % 200), nb = static_cast<int>(rng() % 200);
    int range = 1 + static_cast<int>(rng() % 400);
    for (int i = 0; i < na; ++i) ra[static_cast<int>(rng() % range)] = static_cast<int>(rng() % 100);
    for (int i = 0; i < nb; ++i) rb[static_cast<int>(rng() % range)] = static_cast<int>(rng() % 100);
    // Nine rounds in a row go through the nine pairs of shapes: a's shape changes each round, b's
    // every third.
    const Shape sa = shapes[round % 3], sb = shapes[round / 3 % 3];
    M a = build(sa, entries(ra)), b = build(sb, entries(rb));
    std::map<int, int> u = ra, uw = ra, in, inw, df, dfw, keep, mm;
    for (auto& [k, v] : rb) {
      u.insert({k, v});
      // u keeps a's value on a shared key, while uw subtracts b's value from it; keys found only
      // in b enter both as they are.
      if (uw.count(k)) uw[k] -= v; else uw[k] = v;
    }
    for (auto& [k, v] : ra) {
      auto it = rb.find(k);
      if (it != rb.end()) {
        in[k] = v;
        // Values stay below 100, so both can be read from the result: 42 and 7 give 42007, and
        // swapped arguments would give 7042.
        inw[k] = v * 1000 + it->second;
        // A shared key survives only with an odd sum: 3 and 4 leave 7, 3 and 5 leave no entry.
        if ((v + it->second) % 2) dfw[k] = v + it->second;
      } else {
        df[k] = v;
        dfw[k] = v;
      }
      if (v % 3) keep[k] = v;
      if (v % 2) mm[k] = v * 2;
    }
    M cu = a.union_(b), cuw = a.unionWith([](int x, int y) { return x - y; }, b), ci = a.intersection(b),
      ciw = a.intersectionWith([](int x, int y) { return x * 1000 + y; }, b), cd = a.difference(b),
      cdw = a.differenceWith([](int x, int y) { return (x + y) % 2 ? std::optional<int>(x + y) : std::nullopt; }, b),
      cf = a.filter([](int v) { return v % 3 != 0; }),
      cm = a.mapMaybe([](int v) { return v % 2 ? std::optional<int>(v * 2) : std::nullopt; });
    auto [p1, p2] = a.partition([](int v) { return v % 3 != 0; });
    for (const M* x : {&cu, &cuw, &ci, &ciw, &cd, &cdw, &cf, &cm, &p1, &p2}) ASSERT_TRUE(valid(*x));
    ASSERT_EQ(cu.toList(), entries(u));
    ASSERT_EQ(cuw.toList(), entries(uw));
    ASSERT_EQ(ci.toList(), entries(in));
    ASSERT_EQ(ciw.toList(), entries(inw));
    ASSERT_EQ(cd.toList(), entries(df));
    ASSERT_EQ(cdw.toList(), entries(dfw));
    ASSERT_EQ(cf.toList(), entries(keep));
    // cf was filtered with the same predicate, so partition's first half must equal it; the sizes
    // then show that no entry was lost between the halves.
    ASSERT_EQ(p1, cf);
    ASSERT_EQ(p1.size() + p2.size(), a.size());
    ASSERT_EQ(cm.toList(), entries(mm));
    ASSERT_EQ(a.toList(), entries(ra));  // arguments untouched
    ASSERT_EQ(b.toList(), entries(rb));
  }
}

// Walks deeper than the inline stack (a hand-made chain, not a balanced tree).
TEST(OrdMap, WalksDeepChains) {
  using T = platform::detail::wb::Tree<int, int>;
  // Each step hangs the older chain under a new root. In left, key 0 ends 99 levels below root 99;
  // right mirrors this with root -99 and key 0 at the bottom. A forward walk of one and a backward
  // walk of the other must go down the full depth before giving their first entry.
  T::R left, right;
  for (int i = 0; i < 100; ++i) {
    left = T::make(std::pair<int, int>(i, i), std::move(left), T::R());
    right = T::make(std::pair<int, int>(-i, i), T::R(), std::move(right));
  }
  M l(std::move(left), std::less<int>()), r(std::move(right), std::less<int>());
  std::vector<int> up, down;
  for (const auto& kv : l) up.push_back(kv.first);
  for (auto it = r.rbegin(); it != r.rend(); ++it) down.push_back(it->first);
  ASSERT_EQ(up.size(), 100U);
  ASSERT_EQ(down.size(), 100U);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(up[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(down[static_cast<std::size_t>(i)], -i);
  }
}

TEST(OrdMap, DropsLargeMapsIteratively) {
  std::vector<std::pair<int, int>> xs;
  xs.reserve(1000000);
  for (int i = 0; i < 1000000; ++i) xs.push_back({i, i});
  {
    M m = M::fromList(xs);
    EXPECT_EQ(m.size(), 1000000);
    // Clearing m next may free only what n does not hold, so n must still count all 1000001
    // entries.
    M n = m.insert(-1, 0);  // shares almost everything
    m = M();
    EXPECT_EQ(n.size(), 1000001);
  }
  SUCCEED();
}

namespace {
// A value that holds containers of itself, as a JSON value does.
struct SelfNest {
  // SelfNest is still incomplete at these members, so both containers must accept an unfinished
  // value type.
  OrdMap<int, SelfNest> kids;
  platform::Vector<SelfNest> items;
};
}  // namespace

TEST(OrdMap, DropsDeeplyNestedContainersIteratively) {
  SelfNest n;
  for (int i = 0; i < 300000; ++i) {
    SelfNest outer;
    // Odd levels nest through the map and even ones through the vector, so freeing has to pass
    // from one kind of container to the other at each level.
    if (i % 2) {
      outer.kids = OrdMap<int, SelfNest>::singleton(i, std::move(n));
    } else {
      outer.items = platform::Vector<SelfNest>(std::vector<SelfNest>{std::move(n)});
    }
    n = std::move(outer);
  }
  n = SelfNest();  // would overflow the stack if each level freed the next
  SUCCEED();
}

// Every operation gives the same answer, the same balanced result and the
// same sharing of its argument on each kind of tree.
TEST(OrdMap, OperationsAgreeOnEveryKindOfLeaf) {
  using Out = std::string;
  // A tree that fails valid() shows as the word invalid, so structure is compared along with
  // content.
  auto show = [](const M& m) {
    if (!valid(m)) return std::string("invalid");
    return platform::show(m);
  };
  auto opt = [](const auto& o) { return o ? platform::show(*o) : std::string("none"); };
  // Each operation over a map of the keys 0, 2, ..., 2n - 2 (value key + 1)
  // and a probe from -1 to 2n; `same` tells whether the result is the
  // argument itself.
  using Op = std::function<Out(const M&, int)>;
  auto same = [](const M& r, const M& m) { return identical(r, m) ? std::string(" same") : std::string(); };
  const std::vector<std::pair<const char*, Op>> ops = {
      {"find", [&](const M& m, int k) { return opt(m.lookup(k)) + (m.find(k) ? "+" : "-"); }},
      {"lookupIndex", [&](const M& m, int k) { return opt(m.lookupIndex(k)); }},
      {"elemAt",
       [&](const M& m, int k) {
         try {
           return platform::show(m.elemAt(k));
         } catch (const platform::Error& e) {
           // An index out of range yields its error text, so the message has to agree as well.
           return std::string(e.what());
         }
       }},
      {"neighbours",
       [&](const M& m, int k) {
         return opt(m.lookupLT(k)) + opt(m.lookupLE(k)) + opt(m.lookupGT(k)) + opt(m.lookupGE(k));
       }},
      {"minMax", [&](const M& m, int) { return opt(m.lookupMin()) + opt(m.lookupMax()); }},
      {"takeDrop", [&](const M& m, int k) { return show(m.take(k)) + show(m.drop(k)) + same(m.take(k), m); }},
      {"split",
       [&](const M& m, int k) {
         auto [lo, v, hi] = m.splitLookup(k);
         return show(lo) + opt(v) + show(hi) + show(m.split(k).first);
       }},
      {"insert", [&](const M& m, int k) { return show(m.insert(k, -k)) + show(m.insertWith(std::minus<>(), k, 7)); }},
      {"delete", [&](const M& m, int k) { return show(m.delete_(k)) + same(m.delete_(k), m); }},
      {"alter",
       [&](const M& m, int k) {
         // The first function flips presence, removing the entry or adding one with value 5. The
         // second returns what it was given, and same(b, m) records whether the tree itself came
         // back.
         const M a = m.alter([](std::optional<int> o) { return o ? std::nullopt : std::optional<int>(5); }, k);
         const M b = m.alter([](std::optional<int> o) { return o; }, k);
         return show(a) + show(b) + same(b, m);
       }},
      {"adjust",
       [&](const M& m, int k) {
         const M a = m.adjust([](int v) { return v * 3; }, k);
         // Values are an even key plus 1 and so odd, which means that update removes k wherever it
         // is present.
         const M u = m.update([](int v) { return v % 2 ? std::nullopt : std::optional<int>(v); }, k);
         return show(a) + show(u) + same(a, m);
       }},
      {"minMaxViews", [&](const M& m, int) { return show(m.deleteMin()) + show(m.deleteMax()); }},
      {"filter",
       [&](const M& m, int k) {
         // Only key k has the value k + 1, so the filter removes one entry when k is present and
         // none otherwise.
         const M f = m.filter([k](int v) { return v != k + 1; });
         auto [yes, no] = m.partitionWithKey([k](int key, int) { return key < k; });
         return show(f) + same(f, m) + show(yes) + same(yes, m) + show(no) + same(no, m);
       }},
      {"map",
       [&](const M& m, int k) {
         // Logs the keys in the order of the calls, so the kinds of tree must agree on that order
         // and not just on the mapped values.
         std::string order;
         const auto w = m.mapWithKey([&](int key, int v) {
           order += std::to_string(key) + ",";
           return std::to_string(v + k);
         });
         const auto mm = m.mapMaybe([k](int v) { return v > k ? std::optional<int>(v) : std::nullopt; });
         return platform::show(w) + order + show(mm) + std::to_string(w.size());
       }},
      {"folds",
       [&](const M& m, int) {
         auto r = m.foldr([](int v, std::string a) { return std::to_string(v) + "," + a; }, std::string());
         auto l = m.foldlWithKey([](std::string a, int k, int) { return a + std::to_string(k) + ";"; }, std::string());
         return r + l + platform::show(m.toDescList()) + platform::show(m.keys()) + platform::show(m.elems());
       }},
      {"compareHash",
       [&](const M& m, int k) {
         // other is m with k set to 0. Values in m are at least 1, so the two differ for each
         // probe, and the comparisons must find where.
         const M other = M::fromList(m.toList()).insert(k, 0);
         return std::to_string(m == other) + std::to_string(compare(m, other)) + std::to_string(m < other) +
                std::to_string(platform::hash(m)) + platform::show(m);
       }},
      {"linkJoin",
       [&](const M& m, int k) {
         // Neither half holds k, so join gives m without it, while link gives m with k set to 0
         // whether or not it was there before.
         auto [lo, hi] = m.split(k);
         return show(M::join(lo, hi)) + show(M::link(k, 0, lo, hi));
       }},
  };
  // Binary operations against a second map (keys 0, 3, 6, ... below 3p).
  using Op2 = std::function<Out(const M&, const M&)>;
  const std::vector<std::pair<const char*, Op2>> ops2 = {
      {"union", [&](const M& a, const M& b) { return show(a.union_(b)) + same(a.union_(b), a) + show(b.union_(a)); }},
      {"unionWith", [&](const M& a, const M& b) { return show(a.unionWith(std::minus<>(), b)); }},
      {"intersection",
       [&](const M& a, const M& b) {
         const M i = a.intersection(b);
         // Shared keys are multiples of 6. At key 6 the values 7 and 2 give 702, which fixes the
         // argument order.
         const auto w = a.intersectionWith([](int x, int y) { return x * 100 + y; }, b);
         return show(i) + same(i, a) + platform::show(w) + show(b.intersection(a));
       }},
      {"difference",
       [&](const M& a, const M& b) {
         const M d = a.difference(b);
         const M w = a.differenceWith([](int x, int y) { return x > y ? std::optional<int>(x) : std::nullopt; }, b);
         return show(d) + same(d, a) + show(w) + show(b.difference(a)) + std::to_string(a.isSubmapOfKeys(b));
       }},
  };
  // Up to five entries the mixed shape has no ordinary nodes from splitting; from 7 on, flatTree
  // puts them above its leaves.
  for (int n : {0, 1, 2, 3, 7, 20, 64}) {
    std::vector<std::pair<int, int>> xs, ys;
    for (int i = 0; i < n; ++i) xs.push_back({2 * i, 2 * i + 1});
    // The second map runs from empty to twice as many entries, whose keys then reach 6n - 3, far
    // past the first map's last key 2n - 2.
    for (int p : {0, 1, n / 2, n, 2 * n}) {
      ys.clear();
      for (int i = 0; i < p; ++i) ys.push_back({3 * i, i});
      for (const auto& [name, op] : ops2) {
        const M ha = build(Shape::hand, xs), hb = build(Shape::hand, ys);
        // The hand-built pair sets the expected text, which the nine pairs of shapes must then
        // repeat.
        const Out want = op(ha, hb);
        for (Shape s : shapes)
          for (Shape t : shapes) EXPECT_EQ(op(build(s, xs), build(t, ys)), want) << name << " n=" << n << " p=" << p;
      }
    }
    const M hand = build(Shape::hand, xs);
    for (const auto& [name, op] : ops) {
      // Probes start before the first key, meet each key and each gap, and end two past the last
      // key, 2n - 2.
      for (int k = -1; k <= 2 * n; ++k) {
        const Out want = op(hand, k);
        for (Shape s : {Shape::flat, Shape::mixed}) EXPECT_EQ(op(build(s, xs), k), want) << name << " n=" << n << " k=" << k;
      }
    }
  }
}

// Keys ordered by their bytes (texts, byte strings) are searched by
// comparing bytes in place, and small flat leaves by a scan over sizes: on
// every kind of leaf, of sizes on both sides of the scanned ones, each probe
// (present, absent, a prefix or an extension of a key, same size as a key,
// bytes above 0x7F) finds what an ordered map of the same strings finds,
// and the same entry when searched for by the probe's bytes alone.
template <class K>
void byteKeysAgreeWithStdMap(const std::function<K(const std::string&)>& make) {
  std::vector<std::string> pool = {"", "a", "ab", "abc", "abd", "b", "id", "id_str", "url", "urls", "text"};
  // Long shared prefixes give keys that differ only near their end, so a comparison that stops too
  // early would mix them up.
  for (const char* p : {"profile_", "profile_background_", "in_reply_to_status_id"}) {
    for (const char* q : {"", "a", "color", "image_url", "image_url_https", "tile", "_str", "zz"})
      pool.push_back(std::string(p) + q);
  }
  pool.push_back(std::string("a\0b", 3));
  pool.push_back("\xC3\xA9t\xC3\xA9");
  pool.push_back("\xF0\x9F\x98\x80");
  for (int i = 0; i < 60; ++i) {
    std::string k = "k";
    // 7919 shares no factor with 1000, so the 60 numbers differ: 0, 919, 838 and so on.
    k += std::to_string(i * 7919 % 1000);
    pool.push_back(k);
  }
  // build() needs strictly ascending keys. std::string compares its bytes as unsigned, so strings
  // starting above 0x7F sort after the ASCII ones.
  std::sort(pool.begin(), pool.end());
  pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
  std::vector<std::string> probes = pool;
  for (const std::string& s : pool) {
    probes.push_back(s + "x");
    // (the last byte changed only where it is a whole character)
    if (!s.empty() && static_cast<unsigned char>(s.back()) < 0x80) probes.push_back(s.substr(0, s.size() - 1) + "~");
  }
  auto opt = [](const auto& o) { return o ? platform::show(o->second) : std::string("none"); };
  for (std::size_t n : {1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 31, 32, 33, 47, 48, 49, 64, 90}) {
    // Every other pooled string, from an offset, up to n of them.
    std::vector<std::pair<K, int>> asc;
    std::map<std::string, int> ref;
    // Skipping every other string leaves its neighbours as absent probes that fall between stored
    // keys; n % 3 shifts where the picking starts.
    for (std::size_t i = n % 3; i < pool.size() && asc.size() < n; i += 2) {
      asc.push_back({make(pool[i]), static_cast<int>(i)});
      ref[pool[i]] = static_cast<int>(i);
    }
    for (Shape s : shapes) {
      const OrdMap<K, int> m = build(s, asc);
      ASSERT_TRUE(valid(m));
      for (const std::string& p : probes) {
        const K k = make(p);
        const auto it = ref.find(p);
        const int* got = m.find(k);
        // Stored values are pool indices and so never negative, which leaves -1 free to mean
        // absent.
        ASSERT_EQ(got ? *got : -1, it == ref.end() ? -1 : it->second) << "n=" << n << " probe " << p;
        // The same search over the probe's own bytes, no key made.
        ASSERT_EQ(m.findBytes(p), got) << "n=" << n << " probe " << p;
        const auto lb = ref.lower_bound(p);
        // The number of smaller keys in ref is the index p must have in m. lb itself is the
        // expected lookupGE answer, and the entry before it the lookupLT one.
        const long long below = std::distance(ref.begin(), lb);
        EXPECT_EQ(m.lookupIndex(k), it == ref.end() ? std::nullopt : std::optional<long long>(below));
        EXPECT_EQ(opt(m.lookupGE(k)), lb == ref.end() ? "none" : platform::show(lb->second)) << p;
        EXPECT_EQ(opt(m.lookupLT(k)), lb == ref.begin() ? "none" : platform::show(std::prev(lb)->second)) << p;
        EXPECT_EQ(m.insert(k, -1).size(), static_cast<long long>(ref.size() + (it == ref.end() ? 1 : 0)));
      }
    }
  }
}

TEST(OrdMap, ByteOrderedKeysAgreeWithStdMapOnEveryKindOfLeaf) {
  byteKeysAgreeWithStdMap<platform::Text>([](const std::string& s) { return platform::Text(s); });
  byteKeysAgreeWithStdMap<platform::Bytes>([](const std::string& s) { return platform::Bytes::copy(s); });
}

// Flat leaves of values with destructors: copies taken out and changed,
// versions dropped in any order, and a failing build that leaks nothing.
TEST(OrdMap, FlatLeavesOwnTheirEntries) {
  using S = OrdMap<std::string, std::string>;
  std::vector<std::pair<std::string, std::string>> xs;
  for (int i = 0; i < 40; ++i) xs.push_back({"key" + std::to_string(100 + i), std::string(30, char('a' + i % 26))});
  S m = build(Shape::flat, xs);
  ASSERT_TRUE(m.root()->flat);
  // One key is added and one removed, so changed again holds 40 entries.
  S changed = m.insert("key0", "x").delete_("key120");
  S mapped = m.map([](const std::string& v) { return v + "!"; });
  EXPECT_TRUE(mapped.root()->flat);
  // Drops the source while changed and mapped live on; their entries must stay readable without
  // it.
  m = S();
  EXPECT_EQ(changed.size(), 40);
  EXPECT_EQ(*changed.lookup("key139"), std::string(30, char('a' + 39 % 26)));
  EXPECT_EQ(*mapped.lookup("key100"), std::string(30, 'a') + "!");
  struct Boom {};
  using T = platform::detail::wb::Tree<std::string, std::string>;
  auto at = [&](std::size_t i) {
    // Fails on index 7, after the entries before it may have been made; the exception has to reach
    // the caller.
    if (i == 7) throw Boom();
    return xs[i];
  };
  EXPECT_THROW(T::buildFlatBy(at, xs.size()), Boom);
  platform::detail::Region region;
  auto all = [&](std::size_t i) { return xs[i]; };
  S placed(T::buildFlatBy(all, xs.size(), &region), std::less<std::string>());
  EXPECT_NE(placed.root()->slabUnits, 0u);
  // A failed build in the same region must not disturb the map already placed there. The next line
  // checks that: without key0 and with key120 back, changed has the original 40 keys.
  EXPECT_THROW(T::buildFlatBy(at, xs.size(), &region), Boom);
  EXPECT_EQ(placed.keys(), changed.delete_("key0").insert("key120", "").keys());
  // Entries aligned beyond 8 bytes: flat leaves of their own allocation.
  const M ints = build(Shape::flat, std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}});
  // 3 / 4 is 0.75, which binary floating point holds exactly, so the check below can use plain
  // equality.
  const auto wide = ints.map([](int v) { return static_cast<long double>(v) / 4; });
  EXPECT_TRUE(wide.root()->flat);
  EXPECT_EQ(*wide.lookup(3), 0.75L);
  EXPECT_EQ(wide.insert(0, 1).size(), 4);
}

TEST(OrdSet, Basics) {
  using S = OrdSet<int>;
  S s = S::fromList(std::vector<int>{3, 1, 2, 3});
  EXPECT_EQ(s.toList(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(s.member(2));
  S t = s.insert(5).delete_(1);
  EXPECT_EQ(t.toList(), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(s.size(), 3);
  // The union adds no new element, so s itself must come back, as with maps.
  EXPECT_TRUE(identical(s.union_(S::fromList(std::vector<int>{1})), s));
  EXPECT_EQ(s.intersection(t).toList(), (std::vector<int>{2, 3}));
  EXPECT_EQ(s.difference(t).toList(), (std::vector<int>{1}));
  EXPECT_EQ(platform::show(s), "fromList [1,2,3]");
  EXPECT_TRUE(S::fromList(std::vector<int>{1}) < S::fromList(std::vector<int>{1, 0 + 2}));
  EXPECT_EQ(s.elemAt(0), 1);
  int sum = 0;
  for (int x : s) sum += x;
  EXPECT_EQ(sum, 6);
}
