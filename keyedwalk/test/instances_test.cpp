// Position-aware map, folds and traversal for Tagged, Solo, Vector (also
// slices) and HashMap (also keys sharing one hash).

#include <Data/Functor/WithIndex/Instances.hpp>

#include <gtest/gtest.h>
#include <test_support.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A key whose hash is always the same: every entry in one bucket.
struct Clash {
  int k;
  // Equality is the only thing that tells two of these keys apart, since their hashes agree.
  friend bool operator==(const Clash&, const Clash&) = default;
};

// Left incomplete: it serves only as the tag argument of Tagged, and no object of it is made.
struct Phantom;

using Positions = std::vector<long long>;

// An odd element yields nullopt, which ends an optional traversal: 6 gives 3, 7 gives nothing. The
// position is ignored.
std::optional<int> halfIfEven(long long, int x) {
  if (x % 2 != 0) return std::nullopt;
  return x / 2;
}

}  // namespace

// The specialisation has to appear before the first use of a HashMap keyed by Clash, or the
// primary template would be chosen there.
template <>
struct platform::Hash<Clash> {
  // The salt is ignored too, so hashing again with a different salt cannot separate the keys.
  static std::uint64_t hashWithSalt(std::uint64_t, const Clash&) { return 42; }
};

TEST(Records, TwelveInOrder) {
  const auto rs = keyedwalk::instanceRecords();
  ASSERT_EQ(rs.size(), 12u);
  EXPECT_EQ(rs[0].interface, "FunctorWithIndex");
  EXPECT_EQ(rs[0].container, "Tagged");
  EXPECT_EQ(rs[5].interface, "TraversableWithIndex");
  EXPECT_EQ(rs[5].container, "Vector");
  // Record 7 is the foldable one of HashMap: the required Foldable, then six operations.
  EXPECT_EQ(rs[7].fields.size(), 7u);
  EXPECT_EQ(rs[7].fields[0], "Foldable");
  EXPECT_EQ(rs[11].fields[3], "itraverse");
  // Checked at compile time: the alias and the required record named inside the specialisation
  // must be one and the same type.
  static_assert(std::is_same_v<keyedwalk::TraversableWithIndexVector::FunctorWithIndexBase,
                               keyedwalk::FunctorWithIndexVector>);
  static_assert(std::is_same_v<keyedwalk::FunctorWithIndexVector::FunctorBase, Functor<VectorTag>>);
}

TEST(SingleElement, TaggedAndSolo) {
  const Tagged<Phantom, int> t{5};
  const Solo<int> s{5};
  auto plus = [](Unit, int x) { return x + 1; };
  EXPECT_EQ(imap(plus, t).unTagged, 6);
  EXPECT_EQ(imap(plus, s).value, 6);
  // ifoldMap is the element's value; ifoldMap_ combines it after mempty.
  auto str = [](Unit, int x) { return std::to_string(x); };
  EXPECT_EQ(ifoldMap(str, t), "5");
  EXPECT_EQ(ifoldMap_(str, s), "5");
  EXPECT_EQ(ifoldr([](Unit, int x, Deferred<int> z) { return x + z(); }, 10, t), 15);
  // Subtraction exposes the argument order: the right fold computes 5 - 10, the left folds 10 - 5.
  EXPECT_EQ(ifoldr_([](Unit, int x, int z) { return x - z; }, 10, s), -5);
  EXPECT_EQ(ifoldl([](Unit, Deferred<int> z, int x) { return z() - x; }, 10, t), 5);
  EXPECT_EQ(ifoldl_([](Unit, int z, int x) { return z - x; }, 10, s), 5);
  // ifoldr with a function that ignores the element never reads it.
  EXPECT_EQ(ifoldr([](Unit, const int&, Deferred<int> z) { return z(); }, 3, s), 3);
  // The effect wraps the rebuilt container, so success gives an optional holding a Tagged. With
  // nullopt from the sole element there is no container at all.
  const auto tt = itraverse([](Unit, int x) { return std::optional<int>(x * 2); }, t);
  ASSERT_TRUE(tt);
  EXPECT_EQ(tt->unTagged, 10);
  EXPECT_EQ(itraverse([](Unit, int) { return std::optional<int>(); }, s), std::nullopt);
}

namespace {
// A monoid that records how its values were combined.
struct Nest {
  std::string s;
  friend bool operator==(const Nest&, const Nest&) = default;
};
}  // namespace
template <>
struct platform::Monoid<Nest> {
  static Nest empty() { return {"e"}; }
  // Combining neither absorbs "e" nor is associative, so the result shows the exact bracketing and
  // each place where the empty value took part. Combining 1 and 2 gives "(12)".
  static Nest combine(Nest a, const Nest& b) { return {"(" + a.s + b.s + ")"}; }
};

TEST(SingleElement, StrictFoldMapStartsAtEmpty) {
  auto leaf = [](Unit, int x) { return Nest{std::to_string(x)}; };
  EXPECT_EQ(ifoldMap(leaf, Solo<int>{1}), Nest{"1"});
  // The strict form combines the empty value with the element, hence "(e1)", whereas the lazy form
  // hands back the element's own result. An ordinary monoid would hide this difference.
  EXPECT_EQ(ifoldMap_(leaf, Solo<int>{1}), Nest{"(e1)"});
  EXPECT_EQ(ifoldMap_(leaf, Tagged<Phantom, int>{1}), Nest{"(e1)"});
}

TEST(Vector, FoldsOverASlice) {
  const Vector<int> backing{10, 11, 12, 13, 14};
  const Vector<int> v = backing.slice(1, 3);  // 11, 12, 13 at positions 0..2
  auto leaf = [](long long i, int x) { return Nest{std::to_string(i) + ":" + std::to_string(x)}; };
  // The combination starts from "e" at the right end: first (2:13e), then (1:12(2:13e)), then
  // position 0 around both. The strict form below starts from "e" at the left.
  EXPECT_EQ(ifoldMap(leaf, v), Nest{"(0:11(1:12(2:13e)))"});
  EXPECT_EQ(ifoldMap_(leaf, v), Nest{"(((e0:11)1:12)2:13)"});
  Positions seen;
  auto right = [&](long long i, int x, Deferred<std::string> rest) {
    // The position is noted before the rest is forced, so seen holds the order in which steps are
    // entered, not the order in which they finish.
    seen.push_back(i);
    return std::to_string(x) + rest();
  };
  EXPECT_EQ(ifoldr(right, std::string("."), v), "111213.");
  EXPECT_EQ(seen, (Positions{0, 1, 2}));
  seen.clear();
  EXPECT_EQ(ifoldl([&](long long i, Deferred<std::string> acc, int x) {
              seen.push_back(i);
              return acc() + std::to_string(x);
            }, std::string("."), v),
            ".111213");
  EXPECT_EQ(seen, (Positions{2, 1, 0}));  // the outermost step first
  seen.clear();
  // From the last element: 13, then 13 * 100 + 12 = 1312, then 131211. The strict left fold below
  // goes 11, 1112, 111213.
  EXPECT_EQ(ifoldr_([&](long long i, int x, int acc) { seen.push_back(i); return acc * 100 + x; }, 0, v), 131211);
  EXPECT_EQ(seen, (Positions{2, 1, 0}));
  seen.clear();
  EXPECT_EQ(ifoldl_([&](long long i, int acc, int x) { seen.push_back(i); return acc * 100 + x; }, 0, v), 111213);
  EXPECT_EQ(seen, (Positions{0, 1, 2}));
  const auto m = imap([](long long i, int x) { return i * 1000 + x; }, v);
  // Positions count from the start of the slice, not of the backing vector: 0 + 11, 1000 + 12,
  // 2000 + 13.
  EXPECT_EQ(m.toList(), (std::vector<long long>{11, 1012, 2013}));
}

TEST(Vector, RightFoldStopsWhenTheRestIsIgnored) {
  const Vector<int> big = Vector<int>::replicate(3000000, 1);
  int calls = 0;
  // The first step returns its position, 0, without forcing the rest, so neither the other
  // elements nor the depth limit come into play.
  EXPECT_EQ(ifoldr([&](long long i, int, Deferred<long long>) { ++calls; return i; }, -1LL, big), 0);
  EXPECT_EQ(calls, 1);
  // Strict folds loop, whatever the length.
  EXPECT_EQ(ifoldr_([](long long, int x, long long acc) { return acc + x; }, 0LL, big), 3000000);
  EXPECT_EQ(ifoldl_([](long long, long long acc, int x) { return acc + x; }, 0LL, big), 3000000);
}

TEST(LazyFolds, ForcedPastTheDepthLimitRaiseAnErrorNamingTheStrictFold) {
  const Vector<long long> big = Vector<long long>::replicate(1000000, 1);
  HashMap<long long, long long> map;
  // Both containers hold more than 4000 elements, and the functions below force every rest, so
  // each lazy fold must hit the limit.
  for (long long k = 0; k < 20000; ++k) map = map.insert(k, 1);
  // The position parameter is generic so that one function serves both the vector's offsets and
  // the map's keys.
  auto right = [](auto, long long x, Deferred<long long> r) { return x + r(); };
  auto left = [](auto, Deferred<long long> acc, long long x) { return acc() + x; };
  auto refusal = [](auto&& fold) { return suite_test::errorOf<Error>([&] { (void)fold(); }); };
  // The limit is written out as 4000 here, while the fitting case below reads lazyFoldDepthLimit.
  const std::string tail = ": the lazy fold nested deeper than 4000 levels; use the strict ";
  EXPECT_EQ(refusal([&] { return ifoldr(right, 0LL, big); }), "ifoldr" + tail + "ifoldr_");
  EXPECT_EQ(refusal([&] { return ifoldl(left, 0LL, big); }), "ifoldl" + tail + "ifoldl_");
  EXPECT_EQ(refusal([&] { return ifoldr(right, 0LL, map); }), "ifoldr" + tail + "ifoldr_");
  EXPECT_EQ(refusal([&] { return ifoldl(left, 0LL, map); }), "ifoldl" + tail + "ifoldl_");
  // The left fold without positions has the same limit and names its own strict partner.
  EXPECT_EQ(refusal([&] { return foldl([](Deferred<long long> acc, long long x) { return acc() + x; }, 0LL, map); }),
            "foldl" + tail + "foldl_");
  // Within the limit the same folds give their value.
  const Vector<long long> fits = Vector<long long>::replicate(static_cast<long long>(lazyFoldDepthLimit), 2);
  // The length equals the limit exactly, so this pins the boundary: that many nested steps, plus
  // the final read of the start value, must still succeed.
  EXPECT_EQ(ifoldr(right, 0LL, fits), 2 * static_cast<long long>(lazyFoldDepthLimit));
  EXPECT_EQ(ifoldl(left, 0LL, fits), 2 * static_cast<long long>(lazyFoldDepthLimit));
}

TEST(Vector, Empty) {
  const Vector<int> e;
  auto leaf = [](long long, int x) { return Nest{std::to_string(x)}; };
  EXPECT_TRUE(imap([](long long, int x) { return x; }, e).empty());
  EXPECT_EQ(ifoldMap(leaf, e), Nest{"e"});
  EXPECT_EQ(ifoldMap_(leaf, e), Nest{"e"});
  // The function would return 1, so getting 7 shows that the start value comes back without a
  // call. The same holds for the next three folds.
  EXPECT_EQ(ifoldr([](long long, int, Deferred<int>) { return 1; }, 7, e), 7);
  EXPECT_EQ(ifoldl([](long long, Deferred<int>, int) { return 1; }, 7, e), 7);
  EXPECT_EQ(ifoldr_([](long long, int, int) { return 1; }, 7, e), 7);
  EXPECT_EQ(ifoldl_([](long long, int, int) { return 1; }, 7, e), 7);
  bool called = false;
  // With no element there is no effect that could fail, so the result is a present optional around
  // an empty vector.
  const auto r = itraverse([&](long long, int x) { called = true; return std::optional<int>(x); }, e);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->empty());
  EXPECT_FALSE(called);
}

TEST(Vector, TraverseInOrderAndStops) {
  const Vector<int> backing{1, 2, 4, 6, 7, 8};
  Positions seen;
  auto step = [&](long long i, int x) {
    seen.push_back(i);
    return halfIfEven(i, x);
  };
  const auto ok = itraverse(step, backing.slice(1, 3));  // 2, 4, 6
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->toList(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(seen, (Positions{0, 1, 2}));
  seen.clear();
  // The elements are 4, 6, 7, 8. The 7 at position 2 fails, so position 3 is not visited although
  // 8 is even.
  EXPECT_EQ(itraverse(step, backing.slice(2, 4)), std::nullopt);  // 4, 6, 7, 8
  EXPECT_EQ(seen, (Positions{0, 1, 2}));
  // Effects combine left to right.
  const auto acc = itraverse([](long long i, int) { return Const<std::string, int>{std::to_string(i)}; }, backing);
  // Const carries only its string, so the traversal amounts to appending the positions from left
  // to right.
  EXPECT_EQ(acc.value, "012345");
}

TEST(HashMap, AllWalksAgreeOnIterationOrder) {
  auto m = HashMap<int, int>();
  // 7919 shares no factor with 1000, so the 200 keys are distinct, and they arrive out of numeric
  // order: 0, 919, 838 and so on.
  for (int k = 0; k < 200; ++k) m = m.insert(k * 7919 % 1000, k);
  std::vector<int> order;
  // A plain loop over the map supplies the reference order. No particular order is assumed, only
  // that the walks agree with it.
  for (const auto& kv : m) order.push_back(kv.first);

  std::vector<int> seen;
  auto visit = [&](int k) { seen.push_back(k); };
  ifoldMap_([&](int k, int) { visit(k); return Sum<int>{1}; }, m);
  EXPECT_EQ(seen, order);
  seen.clear();
  ifoldMap([&](int k, int) { visit(k); return Sum<int>{1}; }, m);
  EXPECT_EQ(seen, order);
  seen.clear();
  ifoldl_([&](int k, int acc, int) { visit(k); return acc; }, 0, m);
  EXPECT_EQ(seen, order);
  seen.clear();
  // The key is noted before the rest is forced, so the lazy right fold reports entries front to
  // back. Its 200 levels stay well within the depth limit.
  ifoldr([&](int k, int, Deferred<int> rest) { visit(k); return rest(); }, 0, m);
  EXPECT_EQ(seen, order);
  seen.clear();
  ifoldr_([&](int k, int, int acc) { visit(k); return acc; }, 0, m);
  // The strict right fold starts at the last entry, so its visits come reversed.
  EXPECT_EQ(seen, std::vector<int>(order.rbegin(), order.rend()));
  seen.clear();
  // The lazy left fold is entered at its outermost step, which belongs to the last entry, so this
  // order is reversed as well.
  ifoldl([&](int k, Deferred<int> acc, int) { visit(k); return acc(); }, 0, m);
  EXPECT_EQ(seen, std::vector<int>(order.rbegin(), order.rend()));
  seen.clear();
  const auto t = itraverse([&](int k, int v) { visit(k); return std::optional<long long>(v + 1LL); }, m);
  EXPECT_EQ(seen, order);
  ASSERT_TRUE(t);
  std::vector<int> after;
  for (const auto& kv : *t) {
    after.push_back(kv.first);
    // The value type changes from int to long long, and each new value must still sit under its
    // old key.
    EXPECT_EQ(kv.second, *m.lookup(kv.first) + 1LL);
  }
  EXPECT_EQ(after, order);
  const auto mm = imap([](int k, int v) { return k - v; }, m);
  // The key is taken from order, so both lookups find an entry and may be dereferenced.
  EXPECT_EQ(*mm.lookup(order[3]), order[3] - *m.lookup(order[3]));
}

TEST(HashMap, KeysSharingAHash) {
  auto m = HashMap<Clash, std::string>();
  // Four different keys with one hash must stay four entries, which the size check below confirms.
  for (int k : {5, 3, 9, 1}) m = m.insert(Clash{k}, std::to_string(k));
  std::vector<int> order;
  for (const auto& kv : m) order.push_back(kv.first.k);
  ASSERT_EQ(order.size(), 4u);
  auto str = [](const Clash& k, const std::string& v) { return std::to_string(k.k) + v; };
  std::string expected;
  // Key and value show the same digit, so each entry adds it twice. Were the order 5, 3, 9, 1, the
  // text would be "55339911".
  for (int k : order) expected += std::to_string(k) + std::to_string(k);
  EXPECT_EQ(ifoldMap(str, m), expected);
  EXPECT_EQ(ifoldMap_(str, m), expected);
  EXPECT_EQ(ifoldr([&](const Clash& k, const std::string& v, Deferred<std::string> r) { return str(k, v) + r(); },
                   std::string(), m),
            expected);
  // Concatenation is associative and each function puts its entry on the proper side, so folds
  // from either end must produce the same text.
  EXPECT_EQ(ifoldl([&](const Clash& k, Deferred<std::string> a, const std::string& v) { return a() + str(k, v); },
                   std::string(), m),
            expected);
  EXPECT_EQ(ifoldr_([&](const Clash& k, const std::string& v, std::string a) { return str(k, v) + a; }, std::string(), m),
            expected);
  EXPECT_EQ(ifoldl_([&](const Clash& k, std::string a, const std::string& v) { return a + str(k, v); }, std::string(), m),
            expected);
  std::vector<int> visited;
  const auto t = itraverse([&](const Clash& k, const std::string& v) {
    visited.push_back(k.k);
    return std::optional<std::string>(v + "!");
  }, m);
  EXPECT_EQ(visited, order);
  ASSERT_TRUE(t);
  std::vector<int> after;
  for (const auto& kv : *t) after.push_back(kv.first.k);
  EXPECT_EQ(after, order);
  // The hash cannot single out this entry, so the lookup has to compare keys to reach the value of
  // 9.
  EXPECT_EQ(*t->lookup(Clash{9}), "9!");
}

TEST(HashMap, Empty) {
  const HashMap<int, int> e;
  EXPECT_EQ(ifoldMap_([](int, int x) { return Sum<int>{x}; }, e), Sum<int>{0});
  // One call would make this 5, so 4 shows that the function is not run on an empty map.
  EXPECT_EQ(ifoldl_([](int, int a, int) { return a + 1; }, 4, e), 4);
  EXPECT_EQ(ifoldr_([](int, int, int a) { return a + 1; }, 4, e), 4);
  EXPECT_EQ(ifoldr([](int, int, Deferred<int> a) { return a() + 1; }, 4, e), 4);
  const auto t = itraverse([](int, int x) { return std::optional<int>(x); }, e);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->empty());
}
