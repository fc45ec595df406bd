// Every container's operations agree with the interfaces' defaults, and the
// effectful ones run one effect per element, in element order, whether or
// not the element stays.
#include <Prunable.hpp>

#include <gtest/gtest.h>

#include <platform/containers/seq.hpp>

#include <deque>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Log = std::vector<int>;
// Passes a Log of visited elements along with the result; E below names the same effect for the
// traversals that need it spelled out.
template <class X>
using Logged = platform::State<Log, X>;
using E = platform::StateEffect<Log>;

// Changes the value as well as dropping, so a mapMaybe that only filtered would be caught: 8 gives
// 4, 5 gives nothing, and 0 stays as a present 0.
std::optional<int> half(int x) { return x % 2 == 0 ? std::optional<int>(x / 2) : std::nullopt; }

// Logs the element, keeps half of the even ones.
auto step = [](int x) {
  // The element is logged before half decides, so a dropped one leaves an entry too. x is captured
  // by value because the state runs later.
  return Logged<std::optional<int>>([x](Log log) {
    log.push_back(x);
    return std::pair<std::optional<int>, Log>(half(x), std::move(log));
  });
};
// The same logging with a yes or no answer, as filterA needs; a refused element is logged as well.
auto isEven = [](int x) {
  return Logged<bool>([x](Log log) {
    log.push_back(x);
    return std::pair<bool, Log>(x % 2 == 0, std::move(log));
  });
};

// The elements in traversal order: what the effects must log.
template <class X>
Log order(const X& x) {
  // Takes the expected log from the container's own traversal with a step that keeps each element.
  // No order is written by hand, so this also serves containers whose order is unspecified or
  // reversed.
  return platform::execState(platform::traverseIn<E>(
                                 [](int a) {
                                   return Logged<int>([a](Log log) {
                                     log.push_back(a);
                                     return std::pair<int, Log>(a, std::move(log));
                                   });
                                 },
                                 x),
                             Log{});
}

// Expects int elements and a container that can be mapped, traversed and compared. It uses no
// positions, so it also serves containers that are checked without them.
template <class X>
void checkDefaults(const X& x, const char* name) {
  // Adds the container's name to each failure below, since the same checks run for many types.
  SCOPED_TRACE(name);
  const Log want = order(x);
  // Pure operations against their definitions through fmap.
  EXPECT_EQ(prunable::mapMaybe(half, x), prunable::catMaybes(platform::fmap(half, x)));
  // Filtering must equal a mapMaybe that hands back the element itself when the test holds.
  EXPECT_EQ(prunable::filter([](int a) { return a % 2 == 0; }, x),
            prunable::mapMaybe([](int a) { return a % 2 == 0 ? std::optional<int>(a) : std::nullopt; }, x));
  // Keeping each element must give back an equal container, so keys and inner shapes may not
  // change either.
  EXPECT_EQ(prunable::filter([](int) { return true; }, x), x);

  // prune = fmap catMaybes (traverse f), with the same effects.
  auto byDefault = platform::runState(platform::traverseIn<E>(step, x), Log{});
  auto pruned = platform::runState(prunable::prune(step, x), Log{});
  EXPECT_EQ(pruned.first, prunable::catMaybes(byDefault.first));
  EXPECT_EQ(pruned.second, want);
  EXPECT_EQ(pruned.second, byDefault.second);

  // The chaining form is held to the result and the log of prune, so the two may not drift apart.
  auto prunedM = platform::runState(prunable::pruneM(step, x), Log{});
  EXPECT_EQ(prunedM.first, pruned.first);
  EXPECT_EQ(prunedM.second, want);

  // For 5, 2, 8 the result keeps 2 and 8 while the log still reads 5, 2, 8.
  auto kept = platform::runState(prunable::filterA(isEven, x), Log{});
  EXPECT_EQ(kept.first, prunable::filter([](int a) { return a % 2 == 0; }, x));
  EXPECT_EQ(kept.second, want);

  // The function is applied to the container after pruning, so it must see the reduced length.
  auto mapped = platform::runState(prunable::pruneMap([](const auto& c) { return platform::length(c); }, step, x), Log{});
  EXPECT_EQ(mapped.first, platform::length(pruned.first));
  EXPECT_EQ(mapped.second, want);
}

template <class X>
void checkIndexed(const X& x, const char* name) {
  SCOPED_TRACE(name);
  using I = typename prunable::internal::IndexFor<platform::Tag<X>>::type;
  const Log want = order(x);
  // Ignores the position, so the answers depend on the elements alone and can be compared with the
  // operations without positions.
  auto istep = [](const I&, int a) { return step(a); };
  auto byDefault = platform::runState(platform::itraverseIn<E>(istep, x), Log{});
  auto pruned = platform::runState(prunable::iprune(istep, x), Log{});
  // Dropping during the traversal must match an indexed traversal followed by catMaybes.
  EXPECT_EQ(pruned.first, prunable::catMaybes(byDefault.first));
  EXPECT_EQ(pruned.second, want);
  auto prunedM = platform::runState(prunable::ipruneM(istep, x), Log{});
  EXPECT_EQ(prunedM.first, pruned.first);
  EXPECT_EQ(prunedM.second, want);
  auto kept = platform::runState(prunable::ifilterA([](const I&, int a) { return isEven(a); }, x), Log{});
  EXPECT_EQ(kept.first, prunable::ifilter([](const I&, int a) { return a % 2 == 0; }, x));
  EXPECT_EQ(kept.second, want);
  EXPECT_EQ(prunable::imapMaybe([](const I&, int a) { return half(a); }, x), prunable::mapMaybe(half, x));
}

template <class X>
void checkBoth(const X& x, const char* name) {
  checkDefaults(x, name);
  checkIndexed(x, name);
}

// An interface record may name the bases it builds on (as orvane's key maps
// do); each is found by its own member, and the fallback serves without one.
struct NamesItsBases {
  using FunctorBase = int;
  using TraversableBase = long;
  using FunctorWithIndexBase = short;
  using TraversableWithIndexBase = char;
};
struct NamesNoBase {};
namespace pi = prunable::internal;
// The four named bases are different types, so a lookup that reads the wrong member fails. The
// second argument, void, is the fallback and must not win here.
static_assert(std::is_same_v<pi::FunctorBaseOf<NamesItsBases, void>::type, int>);
static_assert(std::is_same_v<pi::TraversableBaseOf<NamesItsBases, void>::type, long>);
static_assert(std::is_same_v<pi::FunctorWithIndexBaseOf<NamesItsBases, void>::type, short>);
static_assert(std::is_same_v<pi::TraversableWithIndexBaseOf<NamesItsBases, void>::type, char>);
// With no member to find, the fallback void has to come through instead of a compile error.
static_assert(std::is_same_v<pi::FunctorBaseOf<NamesNoBase, void>::type, void>);
static_assert(std::is_same_v<pi::TraversableBaseOf<NamesNoBase, void>::type, void>);
static_assert(std::is_same_v<pi::FunctorWithIndexBaseOf<NamesNoBase, void>::type, void>);
static_assert(std::is_same_v<pi::TraversableWithIndexBaseOf<NamesNoBase, void>::type, void>);

using V = platform::StdVectorTag;

TEST(PrunableDefaults, EveryContainerAgrees) {
  // Mixes odd and even numbers, with an odd one at each end, so drops happen at the front, in the
  // middle and at the back. half leaves 1, 4, 2.
  const std::vector<int> xs{5, 2, 8, 3, 4, 7};
  // The second round uses the empty vector: results must be empty and no effect may run.
  for (const auto& v : {xs, std::vector<int>{}}) {
    checkBoth(v, "std::vector");
    checkBoth(std::deque<int>(v.begin(), v.end()), "std::deque");
    checkBoth(std::list<int>(v.begin(), v.end()), "std::list");
    checkBoth(platform::ZipList<int>(v), "ZipList");
    checkBoth(platform::Vector<int>(v), "Vector");
    checkBoth(platform::Seq<int>::fromList(v), "Seq");
  }
  checkBoth(platform::Vector<int>(xs).slice(1, 4), "Vector slice");
  // The three optionals cover a kept value, a dropped one and an absent one. The last two both end
  // up absent, but only the dropped 3 leaves a log entry.
  checkBoth(std::optional<int>(4), "optional");
  checkBoth(std::optional<int>(3), "optional odd");
  checkBoth(std::optional<int>(), "optional empty");
  // The records of these four kinds are checked without positions. Right 4 becomes Right 2, while
  // the Left keeps its "l".
  checkDefaults(platform::Either<std::string, int>::makeRight(4), "Right");
  checkDefaults(platform::Either<std::string, int>::makeLeft("l"), "Left");
  checkDefaults(platform::Proxy<int>{}, "Proxy");
  checkDefaults(platform::Const<std::string, int>{"c"}, "Const");

  std::map<std::string, int> m{{"d", 4}, {"a", 1}, {"c", 6}, {"b", 3}};
  checkBoth(m, "std::map");
  // Its iteration order is unspecified, which is harmless here because the expected log is read
  // from the same object.
  checkBoth(std::unordered_map<std::string, int>(m.begin(), m.end()), "std::unordered_map");
  checkBoth(platform::OrdMap<std::string, int>::fromList(std::vector<std::pair<std::string, int>>(m.begin(), m.end())),
            "OrdMap");
  platform::HashMap<int, int> h;
  // insert returns the new map, so the result has to be assigned back or h would stay empty. The
  // values run from 0 to 39, which makes half of them drop.
  for (int k = 0; k < 40; ++k) h = h.insert(k * 7919, k);
  checkBoth(h, "HashMap");
  checkBoth(platform::OrdMap<std::string, int>(), "OrdMap empty");

  using C = platform::Compose<V, V, int>;
  // Has an empty inner vector between two full ones; it must survive, so half gives {1}, {}, {2,
  // 3}.
  checkBoth(C{{{1, 2}, {}, {4, 5, 6}}}, "Compose");
  checkBoth(C{{}}, "Compose empty");
  checkBoth(platform::functor::Product<V, V, int>{{1, 2}, {3, 4}}, "Product");
  checkBoth(platform::functor::Sum<V, V, int>::inR({2, 3, 4}), "Sum");
  checkBoth(platform::IdentityT<V, int>{{2, 3, 4}}, "IdentityT");
  checkBoth(platform::Backwards<V, int>{{2, 3, 4}}, "Backwards");
}

// IntMap has no platform traversal: its effects run in ascending signed key
// order, its results agree with the pure filters.
TEST(PrunableDefaults, IntMapRunsNegativeKeysFirst) {
  // The keys are given out of order, so the ascending order expected below cannot come from the
  // order of insertion.
  auto m = platform::IntMap<int>::fromList(std::vector<std::pair<long long, int>>{{3, 30}, {-2, 20}, {-7, 70}});
  Log keys;
  auto r = prunable::iprune(
      [&](long long k, int v) {
        keys.push_back(static_cast<int>(k));
        // The value 20, at key -2, is dropped through the inner optional while the outer effect
        // stays present, so the run goes on to key 3.
        return std::optional<std::optional<int>>(v == 20 ? std::optional<int>() : std::optional<int>(v));
      },
      m);
  EXPECT_EQ(keys, (Log{-7, -2, 3}));
  // Stops the test if the effect failed, because r is dereferenced next.
  ASSERT_TRUE(r);
  // Key -2 was visited but is gone from the result.
  EXPECT_EQ(r->keys(), (std::vector<std::int64_t>{-7, 3}));
  auto byState = platform::runState(prunable::prune(step, m), Log{});
  // The values follow their keys -7, -2 and 3, hence 70, 20, 30.
  EXPECT_EQ(byState.second, (Log{70, 20, 30}));
  EXPECT_EQ(byState.first, prunable::mapMaybe(half, m));
  // An empty map has no effect to run, so the log stays as it was passed in.
  EXPECT_EQ(platform::execState(prunable::filterA(isEven, platform::IntMap<int>()), Log{}), Log{});
}

}  // namespace
