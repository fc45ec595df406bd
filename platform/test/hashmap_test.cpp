#include <platform/containers/hashmap.hpp>
#include <platform/containers/hashset.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

using platform::HashMap;
using platform::HashSet;

namespace {

// A key whose hash keeps only a few bits: many keys share a full hash.
struct Bad {
  int v;
  friend bool operator==(const Bad& a, const Bad& b) { return a.v == b.v; }
};

template <class M, class Ref>
void expectSame(const M& m, const Ref& ref) {
  ASSERT_EQ(m.size(), static_cast<long long>(ref.size()));
  long long n = 0;
  for (const auto& [k, v] : m) {
    ++n;
    auto it = ref.find(k.v);
    ASSERT_NE(it, ref.end());
    ASSERT_EQ(v, it->second);
  }
  ASSERT_EQ(n, m.size());
  for (const auto& [k, v] : ref) {
    const int* got = m.find(Bad{k});
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(*got, v);
  }
}

// A key that counts how often it is hashed or compared.
int keyWork = 0;
struct Counted {
  int v;
  friend bool operator==(const Counted& a, const Counted& b) {
    ++keyWork;
    return a.v == b.v;
  }
};

}  // namespace

template <>
struct platform::Hash<Counted> {
  static std::uint64_t hashWithSalt(std::uint64_t s, const Counted& c) {
    ++keyWork;
    return platform::hashWithSalt(s, c.v);
  }
};

template <>
struct platform::Hash<Bad> {
  static std::uint64_t hashWithSalt(std::uint64_t, const Bad& b) {
    // 0..7 in the low bits, plus a high bit so nodes at the last level occur.
    return static_cast<std::uint64_t>(b.v % 8) | (static_cast<std::uint64_t>(b.v % 3) << 62);
  }
};

TEST(HashMap, BasicsAndSharing) {
  using M = HashMap<std::string, int>;
  M e;
  EXPECT_TRUE(e.null());
  EXPECT_EQ(platform::show(e), "fromList []");
  M a = M().insert("a", 1).insert("b", 2);
  M b = a.insert("a", 10).insert("c", 3);
  EXPECT_EQ(*a.lookup("a"), 1);
  EXPECT_FALSE(a.member("c"));
  EXPECT_EQ(*b.lookup("a"), 10);
  EXPECT_EQ(b.size(), 3);
  EXPECT_TRUE(identical(b.delete_("zz"), b));
  EXPECT_EQ(b.delete_("a").size(), 2);
  EXPECT_EQ(a.size(), 2);
  EXPECT_EQ(M::fromList({{"x", 1}, {"x", 2}}).lookupDefault(0, "x"), 2);
  EXPECT_EQ(*M::fromListWith([](int n, int o) { return n - o; }, std::vector<std::pair<std::string, int>>{{"k", 10}, {"k", 3}})
                 .lookup("k"),
            -7);
  EXPECT_EQ(b.union_(M{{"a", 99}, {"d", 4}}).size(), 4);
  EXPECT_EQ(*b.union_(M{{"a", 99}}).lookup("a"), 10);  // left-biased
  EXPECT_EQ(*b.unionWith([](int x, int y) { return x - y; }, M{{"a", 1}}).lookup("a"), 9);
  EXPECT_EQ(b.intersection(M{{"a", 0}, {"q", 0}}).keys(), std::vector<std::string>{"a"});
  EXPECT_EQ(b.difference(M{{"a", 0}}).size(), 2);
  EXPECT_TRUE(identical(b.filter([](int) { return true; }), b));
  EXPECT_EQ(platform::show(M{{"a", 1}}), "fromList [(\"a\",1)]");
  EXPECT_EQ(b, M::fromOrdMap(b.toOrdMap()));
  EXPECT_EQ(b.toOrdMap().keys(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(platform::hash(b), platform::hash(M::fromOrdMap(b.toOrdMap())));
}

TEST(HashMap, RandomisedAgainstUnorderedMapWithCollisions) {
  using M = HashMap<Bad, int>;
  std::mt19937 rng(7);
  std::unordered_map<int, int> ref;
  M m;
  std::vector<std::pair<M, std::unordered_map<int, int>>> versions;
  for (int step = 0; step < 8000; ++step) {
    int k = static_cast<int>(rng() % 300);
    int v = static_cast<int>(rng() % 1000);
    switch (rng() % 7) {
      case 0:
      case 1:
      case 2:
        m = m.insert(Bad{k}, v);
        ref[k] = v;
        break;
      case 3:
      case 4:
        m = m.delete_(Bad{k});
        ref.erase(k);
        break;
      case 5: {
        M o;
        std::unordered_map<int, int> oref;
        for (int i = 0; i < 10; ++i) {
          int ok = static_cast<int>(rng() % 300);
          o = o.insert(Bad{ok}, i);
          oref[ok] = i;
        }
        switch (rng() % 3) {
          case 0:
            m = m.union_(o);
            for (auto& kv : oref) ref.insert(kv);
            break;
          case 1:
            m = m.difference(o);
            for (auto& kv : oref) ref.erase(kv.first);
            break;
          default: {
            m = m.intersection(o.union_(m));  // keeps everything
            std::unordered_map<int, int> kept;
            for (auto& kv : ref) kept.insert(kv);
            ref = kept;
          }
        }
        break;
      }
      default:
        m = m.filterWithKey([&](const Bad& key, int) { return key.v != k && key.v != k + 1; });
        ref.erase(k);
        ref.erase(k + 1);
        break;
    }
    if (step % 800 == 0) versions.push_back({m, ref});
    if (step % 100 == 0) expectSame(m, ref);
  }
  expectSame(m, ref);
  for (auto& [vm, vr] : versions) expectSame(vm, vr);
  // Deleting everything, one key at a time, empties the trie.
  for (auto& [k, v] : ref) m = m.delete_(Bad{k});
  EXPECT_TRUE(m.null());
  EXPECT_EQ(m.root(), nullptr);
}

// fromList and fromListWith build in one pass the trie that inserting the
// pairs in order builds: the same entries, hashes and traversal order, with
// repeated keys (also colliding ones) merged in order.
namespace {
template <class Key>
void expectBulkAsInserts(int n, int range, std::mt19937& gen) {
  using M = HashMap<Key, std::string>;
  std::vector<std::pair<Key, std::string>> xs;
  for (int i = 0; i < n; ++i) xs.push_back({Key{static_cast<int>(gen() % range)}, std::to_string(i)});
  M inserted, combined;
  auto cat = [](const std::string& nw, const std::string& old) { return old + "," + nw; };
  for (const auto& [k, v] : xs) {
    inserted = inserted.insert(k, v);
    combined = combined.insertWith(cat, k, v);
  }
  for (const auto& [bulk, seq] : {std::pair{M::fromList(xs), inserted}, std::pair{M::fromListWith(cat, xs), combined}}) {
    ASSERT_EQ(bulk.size(), seq.size()) << n << " " << range;
    auto a = bulk.begin(), b = seq.begin();
    for (; a != bulk.end() && b != seq.end(); ++a, ++b) {
      ASSERT_TRUE(a->first == b->first) << n << " " << range;
      ASSERT_EQ(a->second, b->second);
      ASSERT_EQ(a.hash(), b.hash());
    }
    EXPECT_TRUE(a == bulk.end() && b == seq.end());
    EXPECT_TRUE(bulk == seq);
  }
}
}  // namespace

TEST(HashMap, BulkBuildsTheTrieOfOrderedInserts) {
  std::mt19937 gen(7);
  for (int n : {0, 1, 2, 3, 9, 40, 3000})
    for (int range : {4, 1000, 1000000}) expectBulkAsInserts<Bad>(n, range, gen);
  for (int n : {1, 33, 20000}) expectBulkAsInserts<int>(n, 5000, gen);
}

TEST(HashMap, PassesKeepOrderAndNeverRehash) {
  using M = HashMap<Counted, int>;
  std::vector<std::pair<Counted, int>> xs;
  for (int i = 0; i < 500; ++i) xs.push_back({Counted{i}, i});
  M m = M::fromList(xs);
  std::vector<int> order;
  for (const auto& kv : m) order.push_back(kv.first.v);
  keyWork = 0;
  std::vector<int> seen;
  auto halves = m.mapMaybeWithKey([&](const Counted& k, int v) {
    seen.push_back(k.v);
    return v % 2 ? std::optional<std::string>(std::to_string(v)) : std::nullopt;
  });
  EXPECT_EQ(seen, order);  // one call per entry, in traversal order
  EXPECT_EQ(halves.size(), 250);
  std::vector<int> mapped;
  auto doubled = m.mapWithKey([&](const Counted& k, int v) {
    mapped.push_back(k.v);
    return v * 2;
  });
  EXPECT_EQ(mapped, order);
  EXPECT_TRUE(m.filter([](int) { return false; }).null());
  auto allNothing = m.map([](int) { return std::optional<int>(); });
  EXPECT_TRUE(allNothing.mapMaybe([](const std::optional<int>& o) { return o; }).null());
  auto evens = m.filter([](int v) { return v % 2 == 0; });
  EXPECT_EQ(keyWork, 0);  // no pass hashed or compared a key
  auto both = m.intersection(evens);
  EXPECT_EQ(both.size(), 250);
  EXPECT_TRUE(identical(evens.intersection(m), evens));
  EXPECT_EQ(m.difference(evens).size(), 250);
  EXPECT_TRUE(identical(m.difference(HashMap<Counted, int>()), m));
  EXPECT_EQ(*doubled.lookup(Counted{7}), 14);
  EXPECT_EQ(*halves.lookup(Counted{7}), "7");
  EXPECT_FALSE(halves.member(Counted{8}));
  EXPECT_EQ(evens.size(), 250);
  EXPECT_TRUE(evens.member(Counted{8}));
}

TEST(HashMap, DropsLargeMap) {
  HashMap<int, int> m;
  for (int i = 0; i < 200000; ++i) m = m.insert(i, i);
  EXPECT_EQ(m.size(), 200000);
  m = HashMap<int, int>();
  EXPECT_TRUE(m.null());
}

TEST(HashSet, Basics) {
  using S = HashSet<int>;
  S s{1, 2, 3, 3};
  EXPECT_EQ(s.size(), 3);
  EXPECT_TRUE(s.member(2));
  EXPECT_FALSE(s.delete_(2).member(2));
  EXPECT_TRUE(s.member(2));
  EXPECT_EQ(s.union_(S{4}).size(), 4);
  EXPECT_EQ(s.intersection(S{2, 9}).toList(), std::vector<int>{2});
  EXPECT_EQ(s.toOrdSet().toList(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(S::fromOrdSet(s.toOrdSet()), s);
}

// The rvalue forms give what the persistent forms give, and leave every
// version still held elsewhere as it was (colliding keys included).
TEST(HashMap, ConsumingFormsMatchPersistentForms) {
  using M = HashMap<Bad, int>;
  std::mt19937 rng(7);
  M persistent, consumed;
  std::vector<std::pair<M, std::unordered_map<int, int>>> kept;
  std::unordered_map<int, int> ref;
  for (int step = 0; step < 6000; ++step) {
    int k = static_cast<int>(rng() % 400);
    switch (rng() % 4) {
      case 0:
        persistent = persistent.insert(Bad{k}, step);
        consumed = std::move(consumed).insert(Bad{k}, step);
        ref[k] = step;
        break;
      case 1: {
        auto f = [&](const int* old) { return old ? (*old * 3 + 1) % 100003 : step; };
        persistent = persistent.upsert(f, Bad{k});
        consumed = std::move(consumed).upsert(f, Bad{k});
        auto it = ref.find(k);
        ref[k] = it == ref.end() ? step : (it->second * 3 + 1) % 100003;
        break;
      }
      case 2: {
        // The removed value is reported (colliding keys included), once.
        std::vector<int> seen;
        persistent = persistent.delete_(Bad{k});
        consumed = std::move(consumed).delete_(Bad{k}, [&](const int& v) { seen.push_back(v); });
        auto it = ref.find(k);
        EXPECT_EQ(seen, it == ref.end() ? std::vector<int>{} : std::vector<int>{it->second});
        ref.erase(k);
        break;
      }
      default: {
        auto f = [](std::optional<int> o) -> std::optional<int> {
          if (o && *o % 2) return std::nullopt;
          return o ? *o + 1 : 1;
        };
        persistent = persistent.alter(f, Bad{k});
        consumed = std::move(consumed).alter(f, Bad{k});
        auto it = ref.find(k);
        if (it == ref.end()) ref[k] = 1;
        else if (it->second % 2) ref.erase(it);
        else ++it->second;
      }
    }
    if (step % 500 == 0) kept.push_back({consumed, ref});
    if (step % 97 == 0) consumed = std::move(consumed).adjust([](int v) { return v; }, Bad{k});
  }
  expectSame(consumed, ref);
  expectSame(persistent, ref);
  EXPECT_TRUE(consumed == persistent);
  for (const auto& [m, r] : kept) expectSame(m, r);
}

TEST(HashMap, ConsumingBuildsOfStringKeys) {
  using M = HashMap<std::string, std::string>;
  const std::string a40(40, 'a');
  std::string b40 = "b";
  b40.append(a40);
  M m;
  for (int i = 0; i < 20000; ++i) m = std::move(m).insert("key" + std::to_string(i), a40);
  M snapshot = m;
  for (int i = 0; i < 20000; i += 2) m = std::move(m).delete_("key" + std::to_string(i));
  for (int i = 0; i < 20000; i += 3) m = std::move(m).insertWith([](const std::string& n, const std::string& o) { return n + o; }, "key" + std::to_string(i), "b");
  EXPECT_EQ(snapshot.size(), 20000);
  EXPECT_EQ(*snapshot.find("key0"), a40);
  EXPECT_EQ(m.size(), 10000 + 3334);
  EXPECT_EQ(*m.find("key3"), b40);
  EXPECT_EQ(*m.find("key0"), "b");
  EXPECT_EQ(m.find("key2"), nullptr);
  long long n = 0;
  for (const auto& kv : m) n += kv.first.empty() ? 0 : 1;
  EXPECT_EQ(n, m.size());
  // Unions and filters through the consuming path keep both arguments.
  M evens = snapshot.filterWithKey([](const std::string& k, const std::string&) { return k.back() % 2 == 0; });
  M u = evens.union_(m);
  EXPECT_EQ(*u.find("key3"), b40);
  EXPECT_EQ(*u.find("key0"), a40);  // left-biased
  EXPECT_EQ(evens.size(), 10000);
  EXPECT_EQ(u.size(), 20000);
}

// String keys are placed by the word-at-a-time hash; the map's own hash
// still sums each key's platform::hash with its value's, so it is the one
// an equal map of any placement gives.
TEST(HashMap, StringKeysPlacedByTheWordHash) {
  using M = HashMap<std::string, int>;
  M m;
  std::uint64_t sum = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string k = "k" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), 'x');
    m = std::move(m).insert(k, i);
    sum += platform::hashWithSalt(platform::hash(k), i);
  }
  for (auto it = m.begin(); it != m.end(); ++it) EXPECT_EQ(it.hash(), platform::detail::wordHash(it->first));
  EXPECT_EQ(platform::hash(m), platform::hashMix(platform::hashMix(platform::fnvOffsetBasis, 3000), sum));
  const M built = M::fromList(m.toList());
  EXPECT_EQ(built, m);
  EXPECT_EQ(platform::hash(built), platform::hash(m));
  for (int i = 0; i < 3000; i += 7)
    EXPECT_EQ(*m.find("k" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), 'x')), i);
}

// String items keep no hash: the collision nodes of string keys that share
// a full hash find, split, shrink and rebuild by hashes recomputed from
// their keys. Keys of 16 bytes whose first word is the word hash's second
// constant all hash alike (the first product is zero); ordinary keys and a
// pair of keys whose words swap (the same product) go beside them. Random
// consuming and kept inserts and deletes, with copies kept, against
// std::unordered_map.
TEST(HashMap, StringKeysSharingOneHashAgainstUnorderedMap) {
  using M = HashMap<std::string, int>;
  const auto word = [](std::uint64_t w) {
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((w >> (8 * i)) & 0xffU);
    return s;
  };
  constexpr std::uint64_t k0 = 0xa0761d6478bd642fULL, k1 = 0xe7037ed1a0b428dbULL;
  const std::uint64_t h0 = platform::detail::mulFold(16 ^ k0, k1);
  std::vector<std::string> keys;
  for (std::uint64_t i = 0; i < 40; ++i) keys.push_back(word(k1) + word(i * 0x9e3779b97f4a7c15ULL));
  const std::uint64_t a = 0x1234567890abcdefULL, b = 0x0fedcba987654321ULL;
  keys.push_back(word(a) + word(b));
  keys.push_back(word(b ^ h0 ^ k1) + word(a ^ k1 ^ h0));
  for (int i = 0; i < 200; ++i) keys.push_back("key-" + std::to_string(i));
  ASSERT_EQ(platform::detail::wordHash(keys[0]), platform::detail::wordHash(keys[39])) << "the keys no longer collide";
  ASSERT_EQ(platform::detail::wordHash(keys[40]), platform::detail::wordHash(keys[41])) << "the keys no longer collide";

  std::mt19937_64 rng(96);
  M m;
  std::unordered_map<std::string, int> ref;
  std::vector<std::pair<M, std::unordered_map<std::string, int>>> kept;
  const auto same = [](const M& got, const std::unordered_map<std::string, int>& want) {
    ASSERT_EQ(got.size(), static_cast<long long>(want.size()));
    for (const auto& [k, v] : want) {
      const int* f = got.find(k);
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(*f, v);
    }
    for (auto it = got.begin(); it != got.end(); ++it)
      ASSERT_EQ(it.hash(), platform::detail::wordHash(it->first));
  };
  for (int step = 0; step < 20000; ++step) {
    const std::string& k = keys[rng() % keys.size()];
    const bool consume = rng() % 2 == 0;
    if (rng() % 3 != 0) {
      const int v = static_cast<int>(rng() % 1000);
      m = consume ? std::move(m).insert(k, v) : m.insert(k, v);
      ref[k] = v;
    } else {
      m = consume ? std::move(m).delete_(k) : m.delete_(k);
      ref.erase(k);
    }
    if (step % 500 == 0) kept.emplace_back(m, ref);
    if (step % 97 == 0) {
      same(m, ref);
      const std::string& miss = keys[rng() % keys.size()];
      EXPECT_EQ(m.find(miss) != nullptr, ref.count(miss) == 1);
    }
  }
  same(m, ref);
  for (const auto& [km, kr] : kept) same(km, kr);
}

// Pairs holding a string are placed by their halves' placing hashes, and
// pairs that swap or share halves still differ; the map's own hash sums
// each key's platform::hash.
TEST(HashMap, PairKeysWithStringsPlacedByTheWordHash) {
  using P = std::pair<std::string, std::string>;
  using M = HashMap<P, int>;
  M m;
  std::uint64_t sum = 0;
  std::vector<std::uint64_t> placed;
  int v = 0;
  for (int a = 0; a < 40; ++a)
    for (int b = 0; b < 40; ++b) {
      const P k{"site-" + std::to_string(a), "code-" + std::to_string(b)};
      m = std::move(m).insert(k, v);
      sum += platform::hashWithSalt(platform::hash(k), v);
      ++v;
    }
  for (auto it = m.begin(); it != m.end(); ++it) placed.push_back(it.hash());
  std::sort(placed.begin(), placed.end());
  EXPECT_EQ(std::adjacent_find(placed.begin(), placed.end()), placed.end());
  EXPECT_EQ(platform::hash(m), platform::hashMix(platform::hashMix(platform::fnvOffsetBasis, 1600), sum));
  EXPECT_NE(platform::detail::hamt::keyHash(P{"a", "b"}), platform::detail::hamt::keyHash(P{"b", "a"}));
  EXPECT_NE(platform::detail::hamt::keyHash(P{"a", "a"}), platform::detail::hamt::keyHash(P{"b", "b"}));
  EXPECT_EQ(*m.find(P{"site-7", "code-9"}), 7 * 40 + 9);
  EXPECT_EQ(m.find(P{"code-9", "site-7"}), nullptr);
  EXPECT_EQ(M::fromList(m.toList()), m);
}

// A value whose copy fails on demand: a failing update leaves the consumed
// map whole.
namespace {
bool failCopy = false;
struct Fragile {
  int v = 0;
  Fragile(int x) : v(x) {}  // NOLINT
  Fragile(const Fragile& o) : v(o.v) {
    if (failCopy) throw std::runtime_error("copy");
  }
  Fragile& operator=(const Fragile&) = default;
};
}  // namespace

TEST(HashMap, FailedUpdateLeavesMapWhole) {
  using M = HashMap<Bad, Fragile>;
  M m;
  for (int i = 0; i < 200; ++i) m = std::move(m).insert(Bad{i}, Fragile(i));
  failCopy = true;
  for (int i = 190; i < 210; ++i) {
    EXPECT_ANY_THROW(m = std::move(m).insert(Bad{i}, Fragile(-1)));
    EXPECT_ANY_THROW(m = std::move(m).delete_(Bad{i % 8}));
  }
  failCopy = false;
  ASSERT_EQ(m.size(), 200);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(m.find(Bad{i})->v, i);
}

// Integer keys keep no hash: iteration's hash() is the key's own, and keys
// that differ only in their top bits (the same low fragments, so a chain of
// branches 13 levels deep) are told apart by every operation.
TEST(HashMap, IntegerKeysDifferingOnlyInTopBits) {
  using M = HashMap<long long, int>;
  std::vector<long long> ks;
  for (long long top = 0; top < 32; ++top) ks.push_back(static_cast<long long>(static_cast<unsigned long long>(top) << 59));
  ks.push_back(1LL << 58);
  ks.push_back(1);
  std::map<long long, int> ref;
  M kept, consumed;
  for (std::size_t i = 0; i < ks.size(); ++i) {
    kept = kept.insert(ks[i], static_cast<int>(i));
    consumed = std::move(consumed).insert(ks[i], static_cast<int>(i));
    ref[ks[i]] = static_cast<int>(i);
  }
  EXPECT_EQ(kept, consumed);
  EXPECT_TRUE(kept == M::fromList(std::vector<std::pair<long long, int>>(ref.begin(), ref.end())));
  for (auto it = kept.begin(); it != kept.end(); ++it) EXPECT_EQ(it.hash(), platform::hash(it->first));
  for (const auto& [k, v] : ref) ASSERT_EQ(*kept.find(k), v);
  EXPECT_EQ(kept.find(3LL << 57), nullptr);
  M before = kept;
  for (std::size_t i = 0; i < ks.size(); i += 2) {
    kept = kept.delete_(ks[i]);
    consumed = std::move(consumed).delete_(ks[i]);
    ref.erase(ks[i]);
  }
  EXPECT_EQ(kept, consumed);
  ASSERT_EQ(kept.size(), static_cast<long long>(ref.size()));
  for (const auto& [k, v] : ref) ASSERT_EQ(*consumed.find(k), v);
  EXPECT_EQ(before.size(), static_cast<long long>(ks.size()));  // the kept version is untouched
  for (std::size_t i = 0; i < ks.size(); ++i) ASSERT_EQ(*before.find(ks[i]), static_cast<int>(i));
}

namespace {
// A key of which every 300th shares one full hash with the others of its
// kind; the rest hash as their integer.
struct OftenSame {
  long long v;
  friend bool operator==(const OftenSame& a, const OftenSame& b) { return a.v == b.v; }
};
}  // namespace

template <>
struct platform::Hash<OftenSame> {
  static std::uint64_t hashWithSalt(std::uint64_t s, const OftenSame& k) {
    return k.v % 300 == 0 ? 0x5555555555555555ULL : platform::hashWithSalt(s, k.v);
  }
};

// 10^6 keys, 3334 of them in one collision node: every operation stays
// correct, the kept versions unchanged.
TEST(HashMap, MillionKeysThousandsSharingOneHash) {
  using M = HashMap<OftenSame, long long>;
  constexpr long long n = 1000000;
  M m;
  for (long long i = 0; i < n; ++i) m = std::move(m).insert(OftenSame{i}, i);
  ASSERT_EQ(m.size(), n);
  std::vector<std::pair<OftenSame, long long>> xs;
  for (long long i = 0; i < n; ++i) xs.push_back({OftenSame{i}, i});
  EXPECT_TRUE(M::fromList(xs) == m);
  for (long long i = 0; i < n; i += 7) ASSERT_EQ(*m.find(OftenSame{i}), i);
  EXPECT_EQ(m.find(OftenSame{3 * n}), nullptr);  // the shared hash, absent
  EXPECT_EQ(m.find(OftenSame{n + 1}), nullptr);
  M kept = m;
  M fewer = m;
  for (long long i = 0; i < n; i += 600) fewer = std::move(fewer).delete_(OftenSame{i});
  for (long long i = 300; i < 30000; i += 600) fewer = fewer.insert(OftenSame{i}, -i).delete_(OftenSame{i + 1});
  EXPECT_EQ(fewer.size(), n - 1667 - 50);
  for (long long i = 0; i < n; i += 300) {
    const long long* v = fewer.find(OftenSame{i});
    if (i % 600 == 0) {
      ASSERT_EQ(v, nullptr);
    } else {
      ASSERT_NE(v, nullptr);
      ASSERT_EQ(*v, i < 30000 ? -i : i);
    }
  }
  EXPECT_TRUE(kept == m);
  long long sum = 0;
  for (const auto& kv : kept) sum += kv.second;
  EXPECT_EQ(sum, n * (n - 1) / 2);
}
