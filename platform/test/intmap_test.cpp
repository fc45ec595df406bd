/*
 * Checks IntMap and IntSet against std::map and std::set driven by the same operations, and
 * against results written out by hand. The random tests keep the persistent map and its model side
 * by side, step both, and compare toList(), which works because both list keys in ascending signed
 * order. Copies kept along the way share nodes with the map that goes on changing, so comparing
 * them again at the end shows whether a consuming call, one made through std::move, wrote into a
 * shared node. The generators have fixed seeds, so each run repeats the same steps.
 */
#include <platform/containers/intmap.hpp>
#include <platform/containers/intset.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using platform::IntMap;
using platform::IntSet;
using Key = std::int64_t;

struct Name {
  std::string s;
  friend bool operator==(const Name&, const Name&) = default;
};

// A value that owns memory and moves by its bytes (declared below): a leaf
// that shifted it wrongly would leak, free twice or read a freed box.
struct Boxed {
  std::shared_ptr<int> p;
  Boxed(int v = 0) : p(std::make_shared<int>(v)) {}  // NOLINT: converts from int
  // Compares the numbers and not the pointers: two boxes made apart from the same int must count
  // as equal, since the expected values are built anew.
  friend bool operator==(const Boxed& a, const Boxed& b) { return *a.p == *b.p; }
};

}  // namespace

// The specialisation has to stand outside the unnamed namespace and before the first use of
// IntMap<Boxed>, so that namespace is closed above and opened again below. The counted int lives
// on the heap, so a shared_ptr's bytes can be carried elsewhere as long as the old copy is not
// destroyed too.
template <>
struct platform::RelocatesByBytes<Boxed> : std::true_type {};

template <>
struct platform::Show<Name> {
  // Appends the bare text, without quotes and ignoring the precedence, so a shown map reads
  // (-7,a).
  static void showsPrec(int, const Name& n, std::string& out) { out += n.s; }
};

namespace {

template <class V>
std::vector<std::pair<Key, V>> model(const std::map<Key, V>& m) {
  return {m.begin(), m.end()};
}

constexpr Key kMin = std::numeric_limits<Key>::min();
constexpr Key kMax = std::numeric_limits<Key>::max();

TEST(IntMap, AscendingSignedOrderWhateverTheInsertionOrder) {
  std::vector<Key> ks{3, -7, -2};
  // next_permutation stops once it wraps round to the sorted order, so starting there is what
  // makes the loop cover all six orders.
  std::sort(ks.begin(), ks.end());
  do {
    IntMap<int> m;
    for (Key k : ks) m = m.insert(k, static_cast<int>(k));
    EXPECT_EQ(m.keys(), (std::vector<Key>{-7, -2, 3}));
    std::vector<Key> walked;
    for (auto [k, v] : m) {
      walked.push_back(k);
      EXPECT_EQ(v, k);
    }
    EXPECT_EQ(walked, (std::vector<Key>{-7, -2, 3}));
  } while (std::next_permutation(ks.begin(), ks.end()));

  // As unsigned words the negative keys would sort after the positive ones; kMin and -1 must come
  // first all the same.
  IntMap<int> ext{{0, 0}, {kMax, 1}, {-1, 2}, {kMin, 3}, {1, 4}};
  EXPECT_EQ(ext.keys(), (std::vector<Key>{kMin, -1, 0, 1, kMax}));
  EXPECT_EQ(ext.lookupMin()->first, kMin);
  EXPECT_EQ(ext.lookupMax()->first, kMax);
  EXPECT_EQ(ext.at(kMin), 3);
  EXPECT_EQ(ext.erase(kMin).erase(kMax).keys(), (std::vector<Key>{-1, 0, 1}));
}

TEST(IntMap, RandomisedAgainstStdMapWithPersistentVersions) {
  std::mt19937_64 rng(12345);
  for (int round = 0; round < 2; ++round) {
    // Round 0: dense small keys (deep sharing of prefixes); round 1: full range.
    auto key = [&]() -> Key {
      if (round == 0) return static_cast<Key>(rng() % 200) - 100;
      return static_cast<Key>(rng());
    };
    IntMap<int> m;
    std::map<Key, int> ref;
    std::vector<std::pair<IntMap<int>, std::map<Key, int>>> versions;
    std::vector<Key> seen;
    for (int step = 0; step < 4000; ++step) {
      unsigned op = rng() % 6;
      // Half the steps reuse an earlier key. In the full-range round a fresh 64-bit key almost
      // never repeats, so without this erase, adjust and alter would hardly ever meet a present
      // key.
      Key k = (!seen.empty() && rng() % 2 == 0) ? seen[rng() % seen.size()] : key();
      seen.push_back(k);
      int v = static_cast<int>(rng() % 1000);
      switch (op) {
        case 0:
          m = m.insert(k, v);
          ref[k] = v;
          break;
        case 1:
          // Consuming: nodes shared with a kept version are copied.
          m = std::move(m).insert(k, v);
          ref[k] = v;
          break;
        case 2:
          m = step % 2 == 0 ? m.erase(k) : std::move(m).erase(k);
          ref.erase(k);
          break;
        case 3:
          m = m.insertWith([](int n, int o) { return n + o; }, k, v);
          // operator[] starts an absent key at 0, so the sum is v, which is what insertWith stores
          // when there is no old value.
          ref[k] += v;
          break;
        case 4:
          m = m.alter([&](std::optional<int> o) -> std::optional<int> {
            // Covers all three outcomes of alter: an even value is deleted, an odd one grows by 1,
            // and an absent key gets v. The branches below do the same to the model.
            if (o && *o % 2 == 0) return std::nullopt;
            return o ? *o + 1 : v;
          }, k);
          if (auto it = ref.find(k); it == ref.end()) {
            ref[k] = v;
          } else if (it->second % 2 == 0) {
            ref.erase(it);
          } else {
            ++it->second;
          }
          break;
        default:
          m = m.adjust([](int o) { return o * 3; }, k);
          if (auto it = ref.find(k); it != ref.end()) it->second *= 3;
          break;
      }
      ASSERT_EQ(m.size(), ref.size());
      auto found = ref.find(k);
      ASSERT_EQ(m.lookup(k), found == ref.end() ? std::nullopt : std::optional<int>(found->second));
      // Ten versions are kept per round, at steps 0, 400 and so on to 3600; each can share nodes
      // with m while later steps change it.
      if (step % 400 == 0) versions.emplace_back(m, ref);
    }
    EXPECT_EQ(m.toList(), model(ref));
    for (const auto& [old, oldRef] : versions) EXPECT_EQ(old.toList(), model(oldRef));
  }
}

// Consuming deletes on dense keys (full leaves, deep branches) against
// std::map, for values that move by their bytes, by assignment and by
// copies: versions kept along the way (some before a run of consuming
// deletes, so that the in-place walk meets their shared nodes part way
// down) are compared whole afterwards; deletes of absent keys and keys
// past every branch leave each version as it was.
template <class V>
V valueOf(int v) {
  // Name has no constructor from int, so it gets the decimal text; int and Boxed convert directly.
  if constexpr (std::is_same_v<V, Name>)
    return Name{std::to_string(v)};
  else
    return V(v);
}
template <class V>
void consumingDeletesAgainstModel(unsigned seed) {
  std::mt19937_64 rng(seed);
  const Key n = 3000;
  IntMap<V> m;
  std::map<Key, int> ref;
  for (Key k = 0; k < n; ++k) {
    m = std::move(m).insert(k, valueOf<V>(static_cast<int>(k)));
    ref[k] = static_cast<int>(k);
  }
  std::vector<std::pair<IntMap<V>, std::map<Key, int>>> versions;
  for (int step = 0; step < 6000; ++step) {
    // Keys run from -20 to 3019 while the map starts with 0 to 2999, so 40 of the 3040 are never
    // present.
    const Key k = static_cast<Key>(rng() % (n + 40)) - 20;
    m = std::move(m).erase(k);
    ref.erase(k);
    if (step % 2 == 0) {
      // A key from the full 64-bit range, nearly always far outside the map, so this delete should
      // change nothing.
      const Key far = static_cast<Key>(rng());
      m = std::move(m).erase(far);
      ref.erase(far);
    }
    if (rng() % 300 == 0) versions.emplace_back(m, ref);
    if (rng() % 500 == 0) {
      const Key back = static_cast<Key>(rng() % n);
      // The value differs from the first one for this key by 1, so a stale entry would show in the
      // comparison.
      m = std::move(m).insert(back, valueOf<V>(static_cast<int>(back) + 1));
      ref[back] = static_cast<int>(back) + 1;
    }
    ASSERT_EQ(m.size(), static_cast<long long>(ref.size()));
  }
  auto same = [](const IntMap<V>& a, const std::map<Key, int>& r) {
    std::vector<std::pair<Key, V>> want;
    for (const auto& [k, v] : r) want.emplace_back(k, valueOf<V>(v));
    return a.toList() == want;
  };
  EXPECT_TRUE(same(m, ref));
  for (const auto& [old, oldRef] : versions) {
    EXPECT_TRUE(same(old, oldRef));
    // Every key deletes from a version consumed now.
    IntMap<V> rest = old;
    // rest begins by sharing its nodes with old, so a consuming erase has to copy what it changes;
    // the comparison after the loop shows whether old was touched.
    for (const auto& kv : oldRef) {
      rest = std::move(rest).erase(kv.first);
      ASSERT_EQ(rest.find(kv.first), nullptr);
    }
    EXPECT_TRUE(rest.null());
    EXPECT_TRUE(same(old, oldRef));
  }
}
TEST(IntMap, ConsumingDeletesAgainstModel) {
  consumingDeletesAgainstModel<int>(7);
  consumingDeletesAgainstModel<Boxed>(8);
  consumingDeletesAgainstModel<Name>(9);
}

// The two-step delete: an abandoned one leaves the map (and a copy sharing
// part of it) as they were, counts included; a committed one is the
// delete.
TEST(IntMap, PreparedDeleteCommittedOrAbandoned) {
  for (bool partShared : {false, true}) {
    IntMap<Name> m;
    for (Key k = 0; k < 500; ++k) m = std::move(m).insert(k, Name{std::to_string(k)});
    const IntMap<Name> before = m;
    IntMap<Name> copy = m;
    if (!partShared) copy = IntMap<Name>();
    // Gives m nodes of its own on the way to key 3 while others can stay shared with copy and
    // before. It also makes 3 an absent key for the steps below, which in the other round it is
    // not.
    if (partShared) m = std::move(m).erase(3);
    const auto want = m.toList();
    for (Key k : {Key{-5}, Key{0}, Key{3}, Key{250}, Key{499}, Key{777}, kMin, kMax}) {
      auto d = m.prepareDelete(k);
      m.abandonDelete(d);
      ASSERT_EQ(m.toList(), want) << k;
      ASSERT_EQ(m.size(), static_cast<long long>(want.size())) << k;
    }
    for (Key k : {Key{250}, Key{3}, Key{777}, Key{0}}) {
      // The persistent erase supplies the expected result and must run first, while m is still
      // unchanged; commitDelete then changes m itself and returns whether the key was there.
      const IntMap<Name> expected = m.erase(k);
      const bool present = m.member(k);
      auto d = m.prepareDelete(k);
      EXPECT_EQ(m.commitDelete(d), present);
      ASSERT_EQ(m.toList(), expected.toList()) << k;
      ASSERT_EQ(m.size(), expected.size()) << k;
    }
    // The counts on every branch are right: deleting every key empties it.
    for (Key k = 0; k < 500; ++k) {
      const long long was = m.size();
      // Keys 0, 3 and 250 are already gone by now, so the size must stay put for them and drop by
      // 1 for the others.
      const bool had = m.member(k);
      m = std::move(m).erase(k);
      ASSERT_EQ(m.size(), was - (had ? 1 : 0)) << k;
    }
    EXPECT_TRUE(m.null());
    if (partShared) {
      EXPECT_EQ(copy.toList(), before.toList());
    }
  }
}

TEST(IntMap, SetOperationsAgainstModel) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::map<Key, int> ra, rb;
    IntMap<int> a, b;
    for (int i = 0; i < 60; ++i) {
      Key k = static_cast<Key>(rng() % 100) - 50;
      // Every other round moves the keys to the top bits, from -50*2^56 to 49*2^56, which still
      // fits 64 bits, so that they differ in the high bits instead of the low ones.
      if (round % 2) k *= static_cast<Key>(1) << 56;
      int v = static_cast<int>(rng() % 100);
      if (rng() % 2) {
        ra[k] = v;
        a = a.insert(k, v);
      } else {
        rb[k] = v;
        b = b.insert(k, v);
      }
    }
    std::map<Key, int> un = rb, inter, diff;
    for (auto [k, v] : ra) {
      if (auto it = rb.find(k); it != rb.end()) {
        // Subtraction tells its arguments apart: the value must be a's minus b's, so a swapped
        // call would show here, where the product below would hide it.
        un[k] = v - it->second;
        inter[k] = v * it->second;
      } else {
        un[k] = v;
        diff[k] = v;
      }
    }
    EXPECT_EQ(a.unionWith([](int x, int y) { return x - y; }, b).toList(), model(un));
    EXPECT_EQ(a.intersectionWith([](int x, int y) { return x * y; }, b).toList(), model(inter));
    EXPECT_EQ(a.difference(b).toList(), model(diff));
    std::map<Key, int> left = rb;
    for (auto [k, v] : ra) left[k] = v;
    EXPECT_EQ(a.union_(b).toList(), model(left));
  }
}

TEST(IntMap, UnchangedResultsShareTheArgument) {
  IntMap<int> m{{1, 1}, {-5, 2}, {9, 3}};
  EXPECT_TRUE(m.erase(4).sameAs(m));
  EXPECT_TRUE(m.filter([](int) { return true; }).sameAs(m));
  EXPECT_TRUE(m.adjust([](int x) { return x; }, 4).sameAs(m));
  EXPECT_TRUE(IntMap<int>().erase(0).null());
  EXPECT_TRUE(m.erase(1).erase(-5).erase(9).null());
}

TEST(IntMap, MappingFilteringAndFolds) {
  IntMap<int> m{{3, 30}, {-7, -70}, {-2, -20}};
  auto names = m.mapWithKey([](Key k, int v) { return Name{std::to_string(k) + ":" + std::to_string(v)}; });
  EXPECT_EQ(names.elems(), (std::vector<Name>{{"-7:-70"}, {"-2:-20"}, {"3:30"}}));
  EXPECT_EQ(m.filter([](int v) { return v < 0; }).keys(), (std::vector<Key>{-7, -2}));
  auto mm = m.mapMaybeWithKey([](Key k, int v) { return k < 0 ? std::optional<long>(v * 2L) : std::nullopt; });
  EXPECT_EQ(mm.toList(), (std::vector<std::pair<Key, long>>{{-7, -140}, {-2, -40}}));
  std::vector<Key> order;
  m.foldrWithKey([&](Key k, int, int acc) { order.push_back(k); return acc; }, 0);
  EXPECT_EQ(order, (std::vector<Key>{3, -2, -7}));
  EXPECT_EQ(m.foldl([](std::string acc, int v) { return acc + std::to_string(v) + ";"; }, std::string()),
            "-70;-20;30;");
  // foldr calls its function on the greatest key first with the initial string, so 30 is written
  // first and -70 last, the reverse of foldl.
  EXPECT_EQ(m.foldr([](int v, std::string acc) { return acc + std::to_string(v) + ";"; }, std::string()),
            "30;-20;-70;");
  EXPECT_EQ(m.findWithDefault(5, 4), 5);
  // The function gets the new value first: f(2, 1) is 2*10 + 1 = 21, then f(3, 21) is 3*10 + 21 =
  // 51.
  EXPECT_EQ((IntMap<int>::fromListWith([](int n, int o) { return n * 10 + o; },
                                       std::vector<std::pair<Key, int>>{{1, 1}, {1, 2}, {1, 3}})
                 .at(1)),
            51);  // f(3, f(2, 1))
  EXPECT_EQ((IntMap<int>::fromList({{1, 1}, {1, 2}}).at(1)), 2);
}

TEST(IntMap, AbsentKeyRaises) {
  IntMap<int> m{{1, 1}};
  try {
    (void)m.at(-3);
    FAIL();
  } catch (const platform::Error& e) {
    EXPECT_STREQ(e.what(), "IntMap.!: key -3 is not an element of the map");
  }
}

TEST(IntMap, EqualityOrderingShowAndHash) {
  IntMap<int> a{{3, 1}, {-7, 2}};
  // b gets the same entries in another order, with key 5 added and removed on the way; equality
  // and hash must depend on the contents and not on this history.
  IntMap<int> b = IntMap<int>().insert(-7, 2).insert(5, 0).insert(3, 1).erase(5);
  EXPECT_EQ(a, b);
  EXPECT_EQ(platform::hash(a), platform::hash(b));
  EXPECT_NE(platform::hash(a), platform::hash(a.insert(3, 2)));
  EXPECT_NE(a, a.insert(3, 2));
  // The order is that of the ascending entry lists: the first differing entry decides, a proper
  // prefix is less, and the key counts before the value, so {-7: 9} is below {3: 0}.
  EXPECT_LT(a, a.insert(3, 2));
  EXPECT_LT(a.erase(3), a);
  EXPECT_LT((IntMap<int>{{-7, 9}}), (IntMap<int>{{3, 0}}));

  IntMap<Name> n{{3, {"c"}}, {-7, {"a"}}, {-2, {"b"}}};
  EXPECT_EQ(platform::show(n), "fromList [(-7,a),(-2,b),(3,c)]");
  std::string out;
  platform::showsPrec(11, n, out);
  EXPECT_EQ(out, "(fromList [(-7,a),(-2,b),(3,c)])");
  EXPECT_EQ(platform::show(IntMap<Name>()), "fromList []");
}

TEST(IntMap, LargeMapDropsAndWalks) {
  IntMap<int> m;
  for (int i = 0; i < 200000; ++i) m = m.insert(static_cast<Key>(i) * 7919 - 800000000, i);
  EXPECT_EQ(m.size(), 200000);
  Key prev = kMin;
  std::size_t n = 0;
  for (auto [k, v] : m) {
    EXPECT_LT(prev, k);
    prev = k;
    ++n;
    (void)v;
  }
  EXPECT_EQ(n, 200000u);
}

TEST(IntSet, OrderOperationsAndForms) {
  IntSet s{3, -7, -2, 3};
  EXPECT_EQ(s.toList(), (std::vector<Key>{-7, -2, 3}));
  EXPECT_EQ(s.size(), 3);
  EXPECT_TRUE(s.member(-2));
  EXPECT_FALSE(s.member(2));
  EXPECT_TRUE(s.erase(100).sameAs(s));
  IntSet t{-2, 10};
  EXPECT_EQ(s.union_(t).toList(), (std::vector<Key>{-7, -2, 3, 10}));
  EXPECT_EQ(s.intersection(t).toList(), (std::vector<Key>{-2}));
  EXPECT_EQ(s.difference(t).toList(), (std::vector<Key>{-7, 3}));
  EXPECT_EQ(s.map([](Key k) { return -k; }).toList(), (std::vector<Key>{-3, 2, 7}));
  EXPECT_EQ(s.filter([](Key k) { return k < 0; }), (IntSet{-2, -7}));
  EXPECT_EQ(platform::show(IntSet{2, -1}), "fromList [-1,2]");
  std::string out;
  platform::showsPrec(11, IntSet{}, out);
  EXPECT_EQ(out, "(fromList [])");
  EXPECT_EQ(platform::hash(s), platform::hash(IntSet::fromList(std::vector<Key>{3, -2, -7})));
  EXPECT_LT(IntSet{-7}, IntSet{-2});
  EXPECT_EQ(s.lookupMin(), -7);
  EXPECT_EQ(s.lookupMax(), 3);
  EXPECT_EQ(s.foldr([](Key k, std::string a) { return a + std::to_string(k); }, std::string()), "3-2-7");

  std::mt19937_64 rng(99);
  IntSet r;
  std::set<Key> ref;
  for (int i = 0; i < 3000; ++i) {
    Key k = static_cast<Key>(rng() % 500) - 250;
    if (rng() % 3 == 0) {
      r = r.erase(k);
      ref.erase(k);
    } else {
      r = r.insert(k);
      ref.insert(k);
    }
  }
  EXPECT_EQ(r.toList(), (std::vector<Key>(ref.begin(), ref.end())));
}

}  // namespace

namespace {

TEST(IntMap, TraversalRunsInSignedOrderAndKeepsTheShape) {
  IntMap<int> m{{3, 30}, {-7, -70}, {-2, -20}};
  std::vector<Key> seen;
  auto r = m.traverseWithKey([&](Key k, int v) -> std::optional<long> {
    seen.push_back(k);
    return v * 2L;
  });
  EXPECT_EQ(seen, (std::vector<Key>{-7, -2, 3}));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->toList(), (std::vector<std::pair<Key, long>>{{-7, -140}, {-2, -40}, {3, 60}}));
  // A stopping step ends the walk: later entries are not visited.
  seen.clear();
  auto stop = m.traverseWithKey([&](Key k, int v) -> std::optional<int> {
    seen.push_back(k);
    if (k == -2) return std::nullopt;
    return v;
  });
  EXPECT_FALSE(stop);
  EXPECT_EQ(seen, (std::vector<Key>{-7, -2}));
  // For an empty map the function must not be called, and the result is a present optional holding
  // an empty map, not an empty optional.
  auto none = IntMap<int>().traverse([&](int) -> std::optional<int> { ADD_FAILURE(); return 0; });
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->null());
}

}  // namespace

namespace {

// fromDistinctAscList builds bottom-up what inserting the pairs one at a
// time builds; pairs out of strictly ascending order give fromList's map.
TEST(IntMap, BulkBuildMatchesInsertion) {
  std::vector<std::pair<Key, int>> dense, spread;
  for (int i = 0; i < 1000; ++i) dense.push_back({i - 500, i});
  std::mt19937_64 rng(3);
  std::set<Key> ks;
  while (ks.size() < 700) ks.insert(static_cast<Key>(rng()));
  // std::set hands the keys out in ascending order without repeats, which is what makes spread
  // strictly ascending input for the bulk build.
  for (Key k : ks) spread.push_back({k, static_cast<int>(k % 1000)});
  using Pairs = std::vector<std::pair<Key, int>>;
  // The first seven lists are strictly ascending and the last three are not; one-at-a-time
  // insertion gives the expected map for all ten.
  const std::vector<Pairs> cases{
      {},
      {{5, 1}},
      {{-3, 1}},
      {{kMin, 1}, {-1, 2}, {0, 3}, {1, 4}, {kMax, 5}},
      {{kMin, 1}, {kMin + 1, 2}, {kMin + 2, 3}},
      dense,
      spread,
      {{3, 1}, {-7, 2}, {-2, 3}},            // out of order
      {{1, 1}, {2, 2}, {2, 3}, {4, 4}},      // a repeated key: the last wins
      {{kMax, 1}, {kMin, 2}},
  };
  for (const Pairs& xs : cases) {
    SCOPED_TRACE(xs.size());
    IntMap<int> inserted;
    std::map<Key, int> ref;
    for (const auto& [k, v] : xs) {
      inserted = inserted.insert(k, v);
      ref[k] = v;
    }
    IntMap<int> built = IntMap<int>::fromDistinctAscList(xs);
    EXPECT_EQ(built, inserted);
    EXPECT_EQ(built.toList(), model(ref));
    EXPECT_EQ(IntMap<int>::fromList(xs), inserted);
    EXPECT_EQ(built.size(), static_cast<long long>(ref.size()));
    for (const auto& [k, v] : ref) ASSERT_EQ(built.lookup(k), v);
    // The built trie takes further changes like the inserted one.
    Key probe = xs.empty() ? 0 : xs[xs.size() / 2].first;
    EXPECT_EQ(built.erase(probe).insert(probe + 1, -1).toList(), inserted.erase(probe).insert(probe + 1, -1).toList());
    // Each value on the right is one higher, so equality holds only if the built map's values win
    // for every shared key.
    EXPECT_EQ(built.union_(inserted.map([](int v) { return v + 1; })), inserted);
  }
  // By key and value functions, without a copy of the pairs.
  std::vector<int> xs{10, 20, 30};
  auto m = IntMap<std::string>::fromDistinctAscListBy(
      xs, [](int x) { return static_cast<Key>(x) - 20; }, [](int x) { return std::to_string(x); });
  EXPECT_EQ(platform::show(m), "fromList [(-10,\"10\"),(0,\"20\"),(10,\"30\")]");
}

}  // namespace

namespace {

// Runs of adjacent keys share leaves: keys on both sides of the group
// edges, at both ends of the key range and across zero, changed one at a
// time and as wholes, against a model.
TEST(IntMap, GroupEdgesAgainstModel) {
  std::vector<Key> ks;
  for (Key k = -200; k <= 200; ++k) ks.push_back(k);
  for (Key d = 0; d < 140; ++d) {
    ks.push_back(kMin + d);
    ks.push_back(kMax - d);
  }
  std::mt19937_64 rng(11);
  std::shuffle(ks.begin(), ks.end(), rng);
  IntMap<int> m;
  std::map<Key, int> ref;
  for (Key k : ks) {
    m = m.insert(k, static_cast<int>(k % 1000));
    ref[k] = static_cast<int>(k % 1000);
  }
  // Every third key of the shuffled list goes, 227 of the 681, so the holes fall at no fixed
  // distance in key order.
  for (std::size_t i = 0; i < ks.size(); i += 3) {
    m = m.erase(ks[i]);
    ref.erase(ks[i]);
  }
  EXPECT_EQ(m.toList(), model(ref));
  EXPECT_EQ(m.size(), static_cast<long long>(ref.size()));
  EXPECT_EQ(*m.lookupMin(), (std::pair<Key, int>(*ref.begin())));
  EXPECT_EQ(*m.lookupMax(), (std::pair<Key, int>(*ref.rbegin())));
  std::map<Key, int> odd, halved;
  for (auto [k, v] : ref) {
    // The test is != 0 and not == 1, because the remainder of a negative odd value is -1.
    if (v % 2 != 0) odd[k] = v;
    if (k % 3 == 0) halved[k] = v / 2;
  }
  EXPECT_EQ(m.filter([](int v) { return v % 2 != 0; }).toList(), model(odd));
  EXPECT_EQ(m.mapMaybeWithKey([](Key k, int v) { return k % 3 == 0 ? std::optional<int>(v / 2) : std::nullopt; }).toList(),
            model(halved));
  // Emptying one group at a time leaves the others whole.
  IntMap<int> rest = m;
  for (Key k = -64; k < 0; ++k) rest = rest.erase(k);
  for (Key k = -64; k < 0; ++k) ASSERT_FALSE(rest.member(k));
  // Some of the 64 keys went in the earlier deletes, so the expected drop is counted from the
  // model.
  EXPECT_EQ(rest.size(), m.size() - static_cast<long long>(std::count_if(ref.begin(), ref.end(), [](const auto& kv) {
                                      return kv.first >= -64 && kv.first < 0;
                                    })));
  EXPECT_EQ(rest.union_(m), m);
  EXPECT_EQ(m.union_(rest), m);
  std::vector<std::pair<Key, int>> asc(ref.begin(), ref.end());
  EXPECT_EQ(IntMap<int>::fromDistinctAscList(asc), m);
}

// A function failing part way through a leaf leaves no half-built node and
// the map as it was.
TEST(IntMap, FailureWhileBuildingALeaf) {
  IntMap<Name> m;
  // Thirty characters are past the usual in-object buffer of std::string, so the values own heap
  // memory, and one lost or destroyed twice by the failure can show.
  for (Key k = 0; k < 40; ++k) m = m.insert(k, Name{std::string(30, static_cast<char>('a' + k % 26))});
  auto failAt = [](Key at) {
    return [at](Key k, const Name& n) {
      if (k == at) throw std::runtime_error("stop");
      return Name{n.s + "!"};
    };
  };
  EXPECT_THROW((void)m.mapWithKey(failAt(17)), std::runtime_error);
  EXPECT_THROW((void)m.mapWithKey(failAt(0)), std::runtime_error);
  std::vector<std::pair<Key, Name>> xs;
  for (Key k = 0; k < 40; ++k) xs.push_back({k, Name{std::to_string(k)}});
  int made = 0;
  EXPECT_THROW((void)IntMap<Name>::fromDistinctAscListBy(
                   xs, [](const auto& kv) { return kv.first; },
                   [&made](const auto& kv) {
                     // The counter stops the build at the 25th value, when 24 are already made and
                     // have to be destroyed again.
                     if (++made == 25) throw std::runtime_error("stop");
                     return kv.second;
                   }),
               std::runtime_error);
  EXPECT_EQ(m.size(), 40);
  // 'r' is 'a' + 17, the letter first stored at the key where the first mapping failed.
  EXPECT_EQ(m.at(17).s, std::string(30, 'r'));
}

}  // namespace
