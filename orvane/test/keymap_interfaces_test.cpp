/*
 * Checks KeyMap against the platform's general interfaces: data walking, lifting to source text,
 * comparison, hashing, printing, folds, traversals, pruning and full evaluation. Most tests build
 * small maps with fromList, often with keys out of order, and compare results that depend on key
 * order. Effectful callbacks record or count their calls, which shows where a traversal stops as
 * well as what it returns. Each test builds its own maps; the one piece of shared state is a
 * global counter, which its test resets before use.
 */
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/KeyMap/Interfaces.hpp>

#include <platform/forms/datawalk.hpp>
#include <platform/functional/effect.hpp>
#include <platform/values/either.hpp>
#include <platform/core/error.hpp>
#include <platform/forms/lift.hpp>
#include <platform/forms/read.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using orvane::Key;
using orvane::KeyMap;
namespace km = orvane::keymap;

#define STR_(...) #__VA_ARGS__
// The second step makes the argument expand before # turns it into text; STR_(MAP_EXPR) alone
// would give the macro's name. Both are variadic because the expansion contains commas.
#define STR(...) STR_(__VA_ARGS__)

namespace {

TEST(KeyMapForms, GenericWalk) {
  const auto m = km::fromList<int>({{"b", 2}, {"a", 1}});
  const auto& t = platform::dataTypeOf(m);
  EXPECT_EQ(t.name, "Data.Orvane.KeyMap.KeyMap");
  EXPECT_TRUE(t.isAlgebraic());
  ASSERT_EQ(t.constrs.size(), 1u);
  // The empty map goes through the same checks, since it has the same constructor and the same
  // single child as a full one.
  for (const auto& x : {m, km::empty<int>()}) {
    const platform::Constr& c = platform::toConstr(x);
    EXPECT_EQ(c.name, "KeyMap");
    EXPECT_EQ(c.index, 1);
    EXPECT_EQ(c.fixity, platform::Fixity::Prefix);
    EXPECT_EQ(c.fields, std::vector<std::string>{"unKeyMap"});
    auto type = [](const auto& d) { return platform::typeRep(d).show(); };
    // The walk goes one level down: the child is the whole ordered map, not its keys or values, so
    // there is just one type name.
    EXPECT_EQ(platform::gmapQ<std::string>(type, x), std::vector<std::string>{"platform::OrdMap<orvane::Key, int>"});
  }
  EXPECT_EQ(platform::typeRep(m).show(), "orvane::KeyMap<int>");

  auto size = [](const auto& d) { return static_cast<long long>(d.size()); };
  // Not commutative on purpose, so the side on which the start value enters shows. With size 2 and
  // start 1, the left fold gives 1 * 10 + 2 = 12 and the right fold 2 * 10 + 1 = 21.
  auto plus = [](long long a, long long b) { return a * 10 + b; };
  EXPECT_EQ(platform::gmapQl(plus, 1LL, size, m), 12);
  EXPECT_EQ(platform::gmapQr<long long>(plus, 1LL, size, m), 21);
  EXPECT_EQ(platform::gmapQi<long long>(0, size, m), 2);
  // Index 0 is the only child, so 1 is out of range and throws.
  EXPECT_THROW((void)platform::gmapQi<long long>(1, size, m), platform::DataError);

  // The one-level transformation works on the ordered map inside.
  auto dropA = [](const platform::OrdMap<Key, int>& x) { return x.delete_(Key("a")); };
  EXPECT_EQ(platform::gmapT(dropA, m), km::singleton<int>("b", 2));
  // The decay_t removes const and the reference from d's type, as an optional cannot hold a
  // reference.
  auto just = [](const auto& d) { return std::optional<std::decay_t<decltype(d)>>(d); };
  auto none = [](const auto& d) { return std::optional<std::decay_t<decltype(d)>>(); };
  EXPECT_EQ(platform::gmapM<platform::OptionalEffect>(just, m), m);
  EXPECT_EQ(platform::gmapM<platform::OptionalEffect>(none, m), std::nullopt);
  EXPECT_EQ(platform::gmapMp(just, m), m);
  EXPECT_EQ(platform::gmapMo(none, m), std::nullopt);

  // gunfold: the one constructor, whatever record is given.
  auto gen = [](std::type_identity<platform::OrdMap<Key, int>>) {
    return platform::OrdMap<Key, int>::singleton(Key("z"), 26);
  };
  EXPECT_EQ(platform::gunfold<KeyMap<int>>(gen, platform::toConstr(m)), km::singleton<int>("z", 26));

  auto id = [](const auto& x) { return x.size(); };
  // The cast succeeds only when the tag matches the container's own template; otherwise id is not
  // applied and the result is nullopt.
  EXPECT_EQ(platform::dataCast1<orvane::KeyMapTag>(m, id), 2);
  EXPECT_EQ(platform::dataCast1<platform::VectorTag>(m, id), std::nullopt);
  EXPECT_EQ(platform::dataCast2<platform::OrdMapTag>(m, id), std::nullopt);
}

TEST(KeyMapForms, LiftRebuildsTheMap) {
  // The outer list is out of order, a value is an empty map, one key is empty and one holds a
  // two-byte UTF-8 character, so the lifted text must deal with all of these.
  const auto m = km::fromList<KeyMap<long long>>(
      {{"b", km::empty<long long>()}, {"a\xC3\xA9", km::singleton<long long>("", -1)}});
#define MAP_EXPR                                                                                \
  ::orvane::keymap::fromList<::orvane::KeyMap<long long>>({{::orvane::Key(::platform::Text::pack(U"a\u00E9")), \
      ::orvane::keymap::fromList<long long>({{::orvane::Key(::platform::Text::pack(U"")), -1LL}})}, \
      {::orvane::Key(::platform::Text::pack(U"b")), ::orvane::keymap::fromList<long long>({})}})
  EXPECT_EQ(platform::lift(m), STR(MAP_EXPR));
  EXPECT_EQ(platform::liftTyped(m), STR(MAP_EXPR));
  // Compiles the same tokens that were compared as text, which shows that the lifted expression
  // yields an equal map of the same type.
  const auto rebuilt = MAP_EXPR;
  static_assert(std::is_same_v<decltype(rebuilt), const KeyMap<KeyMap<long long>>>);
  EXPECT_EQ(rebuilt, m);
#undef MAP_EXPR
  EXPECT_EQ(platform::liftTypeName<KeyMap<bool>>(), "::orvane::KeyMap<bool>");
}

TEST(KeyMapInterfaces, EqualityAndOrder) {
  using M = KeyMap<int>;
  const M a1 = km::singleton<int>("a", 1);
  const M a1b0 = km::fromList<int>({{"a", 1}, {"b", 0}});
  const M b0 = km::singleton<int>("b", 0);
  const M a1b1 = km::fromList<int>({{"a", 1}, {"b", 1}});
  // The order field is the exact result of compare(x, y): -1, 0 or 1.
  struct Case {
    M x, y;
    int order;
  } cases[] = {
      {a1b0, a1b1, -1},                   // only the last value differs
      {a1, a1b0, -1},                     // runs out first
      {a1b0, b0, -1},                     // "a" before "b"
      {a1, a1, 0},
      {km::empty<int>(), km::empty<int>(), 0},
      {km::empty<int>(), b0, -1},
  };
  // Each pair is compared both ways round, and the six operators must agree with compare.
  for (const Case& c : cases) {
    EXPECT_EQ(compare(c.x, c.y), c.order);
    EXPECT_EQ(compare(c.y, c.x), -c.order);
    EXPECT_EQ(c.x == c.y, c.order == 0);
    EXPECT_EQ(c.x != c.y, c.order != 0);
    EXPECT_EQ(c.x < c.y, c.order < 0);
    EXPECT_EQ(c.x <= c.y, c.order <= 0);
    EXPECT_EQ(c.x > c.y, c.order > 0);
    EXPECT_EQ(c.x >= c.y, c.order >= 0);
  }
  // Of equal maps max gives the second and min the first.
  const M other = km::singleton<int>("a", 1);
  // a1 and other are equal, so == could not tell which argument came back; sameAs is used instead.
  EXPECT_TRUE(km::max(a1, other).sameAs(other));
  EXPECT_TRUE(km::min(a1, other).sameAs(a1));
  EXPECT_TRUE(km::max(a1b0, a1).sameAs(a1b0));
  EXPECT_TRUE(km::min(a1b0, a1).sameAs(a1));
}

TEST(KeyMapInterfaces, Hash) {
  constexpr std::uint64_t basis = 0xCBF29CE484222325ULL;
  // A fixed number, unlike the expectations below, which call the platform's hash functions and
  // would move along with them.
  EXPECT_EQ(platform::hash(km::empty<int>()), 0xAF63BD4C8601B7DFULL);
  EXPECT_EQ(platform::hashWithSalt(7, km::empty<int>()), platform::hashMix(7, 0));
  // The size is mixed in before the key; the key's hash salts the value.
  const auto m = km::fromList<int>({{"b", 2}, {"a", 1}});
  // The expected hash is built by hand: the size 2 first, then "a", 1, "b", 2 in key order, each
  // result being the salt of the next step.
  std::uint64_t h = platform::hashMix(basis, 2);
  h = platform::hashWithSalt(platform::hashWithSalt(h, Key("a")), 1);
  h = platform::hashWithSalt(platform::hashWithSalt(h, Key("b")), 2);
  EXPECT_EQ(platform::hash(m), h);
  // The same characters and numbers paired differently must hash differently.
  EXPECT_NE(platform::hash(km::singleton<int>("a", 2)), platform::hash(km::singleton<int>("b", 1)));
}

TEST(KeyMapInterfaces, PrintedForm) {
  const auto m = km::fromList<int>({{"b", 2}, {"a", 1}});
  // The literal is split before "1" because a hex escape takes all hex digits that follow, and
  // \xA91 would be read as one escape.
  const auto odd = km::singleton<int>("q\"\xC3\xA9" "1", -3);
  // Parentheses appear at precedence 11 but not at 10, even for the empty map. The character with
  // code 233 prints as \233, and \& keeps the digit 1 after it from being read as part of that
  // number.
  struct Case {
    int prec;
    KeyMap<int> m;
    std::string text;
  } cases[] = {
      {0, m, "fromList [(\"a\",1),(\"b\",2)]"},
      {11, m, "(fromList [(\"a\",1),(\"b\",2)])"},
      {0, km::empty<int>(), "fromList []"},
      {11, km::empty<int>(), "(fromList [])"},
      {10, odd, "fromList [(\"q\\\"\\233\\&1\",-3)]"},
      {11, odd, "(fromList [(\"q\\\"\\233\\&1\",-3)])"},
  };
  for (const Case& c : cases) {
    std::string out;
    platform::showsPrec(c.prec, c.m, out);
    EXPECT_EQ(out, c.text);
  }
  // Elements inside a list are printed without parentheses.
  EXPECT_EQ(platform::show(std::vector<KeyMap<int>>{km::empty<int>(), km::singleton<int>("a", 1)}),
            "[fromList [],fromList [(\"a\",1)]]");
}

TEST(KeyMapInterfaces, FunctorAndFolds) {
  const auto m = km::fromList<std::string>({{"b", "y"}, {"c", "z"}, {"a", "x"}});
  EXPECT_EQ(km::fmap([](const std::string& s) { return s.size(); }, m), (km::fromList<std::size_t>({{"a", 1}, {"b", 1}, {"c", 1}})));
  EXPECT_EQ(km::replace(0, m), (km::fromList<int>({{"a", 0}, {"b", 0}, {"c", 0}})));
  // Joining strings depends on order, so "xyz" shows that values are combined by key, although "b"
  // was listed first.
  EXPECT_EQ(km::fold(m), "xyz");
  EXPECT_EQ(km::foldMap([](const std::string& s) { return s + "."; }, m), "x.y.z.");
  EXPECT_EQ(km::foldMapStrict([](const std::string& s) { return "<" + s; }, m), "<x<y<z");
  EXPECT_EQ(km::fold(km::empty<std::string>()), "");
  EXPECT_EQ(km::length(m), 3);

  const auto n = km::fromList<long long>({{"a", 2}, {"b", 3}, {"c", 4}});
  EXPECT_EQ(km::sum(n), 9);
  EXPECT_EQ(km::product(n), 24);
  // An empty map gives the identity of the operation: 0 for a sum, 1 for a product.
  EXPECT_EQ(km::sum(km::empty<long long>()), 0);
  EXPECT_EQ(km::product(km::empty<long long>()), 1);
  EXPECT_EQ(km::sum(km::empty<double>()), 0.0);
}

TEST(KeyMapInterfaces, Traversals) {
  using O = std::optional<int>;
  std::vector<int> seen;
  // Fails on odd numbers and records each value it is given, so seen shows how far a traversal
  // got.
  auto half = [&seen](int x) -> O {
    seen.push_back(x);
    return x % 2 ? O() : O(x / 2);
  };
  const auto evens = km::fromList<int>({{"b", 4}, {"a", 2}});
  EXPECT_EQ(km::mapM(half, evens), (km::fromList<int>({{"a", 1}, {"b", 2}})));
  // Without this, seen would still hold 2 and 4 from the traversal above.
  seen.clear();
  EXPECT_EQ(km::mapM(half, km::fromList<int>({{"a", 3}, {"b", 4}})), std::nullopt);
  // The 3 under "a" fails first, so the 4 under "b" is never visited.
  EXPECT_EQ(seen, std::vector<int>{3});
  EXPECT_EQ(km::sequenceA(km::fromList<O>({{"a", 1}, {"b", 2}})), (km::fromList<int>({{"a", 1}, {"b", 2}})));
  // One absent value makes the whole result absent, not a map lacking that key.
  EXPECT_EQ(km::sequence(km::fromList<O>({{"a", 1}, {"b", O()}})), std::nullopt);
  EXPECT_EQ(km::sequenceA(km::empty<O>()), km::empty<int>());
}

TEST(KeyMapInterfaces, Pruning) {
  using E = platform::Either<std::string, bool>;
  const auto m = km::fromList<int>({{"a", 1}, {"b", 2}, {"c", 3}});
  int calls = 0;
  // A Left on the first entry ends the run, so calls stays at 1 although the map has three
  // entries.
  auto failFirst = [&calls](int) {
    ++calls;
    return E::makeLeft("no");
  };
  auto r = km::filterA(failFirst, m);
  ASSERT_TRUE(r.isLeft());
  EXPECT_EQ(r.left(), "no");
  EXPECT_EQ(calls, 1);
  auto yes = [](int) { return E::makeRight(true); };
  EXPECT_EQ(km::filterA(yes, m).right(), m);
  auto odd = [](int x) { return std::optional<bool>(x % 2 == 1); };
  EXPECT_EQ(km::filterA(odd, m), (km::fromList<int>({{"a", 1}, {"c", 3}})));

  // prune keeps the present results; a stop anywhere gives no map at all.
  auto tenfold = [](int x) {
    return platform::Identity<std::optional<long>>{x == 2 ? std::nullopt : std::optional<long>(x * 10L)};
  };
  EXPECT_EQ(km::prune(tenfold, m).value, (km::fromList<long>({{"a", 10}, {"c", 30}})));
  EXPECT_EQ(km::pruneM(tenfold, m).value, km::prune(tenfold, m).value);
  std::vector<int> seen;
  // The two optionals mean different things: an empty outer one stops the traversal, while an
  // empty inner one would only drop the entry. At 2 it stops, so 3 is not seen.
  auto stopAt2 = [&seen](int x) -> std::optional<std::optional<int>> {
    seen.push_back(x);
    if (x == 2) return std::nullopt;
    return std::optional<int>(x);
  };
  EXPECT_EQ(km::prune(stopAt2, m), std::nullopt);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  // The outer optional is present and the inner one empty, so every entry is dropped and the
  // result is an empty map, not nullopt.
  auto none = [](int) { return std::optional<std::optional<int>>(std::optional<int>()); };
  EXPECT_EQ(km::prune(none, m), km::empty<int>());
  auto size = [](const KeyMap<long>& x) { return x.size(); };
  // The function is applied to the finished map inside the effect, so it counts the two entries
  // left after 2 is dropped.
  EXPECT_EQ(km::pruneMap(size, tenfold, m).value, 2);
  auto catAll = km::catMaybes(km::fromList<std::optional<int>>({{"a", std::nullopt}, {"b", std::nullopt}}));
  EXPECT_TRUE(catAll.null());
}

struct Forced {
  int id;
};
int forcedCount = 0;
// Stands in the same namespace as Forced, where argument-dependent lookup can find it, and counts
// its calls.
void rnf(const Forced&) { ++forcedCount; }

TEST(KeyMapInterfaces, FullEvaluationReachesEveryValue) {
  const auto m = km::fromList<KeyMap<Forced>>(
      {{"a", km::fromList<Forced>({{"x", {1}}, {"y", {2}}})}, {"b", km::singleton<Forced>("z", {3})}});
  forcedCount = 0;
  orvane::rnf(m);
  // Two values lie under "a" and one under "b", so a count of 3 means evaluation went through the
  // inner maps too.
  EXPECT_EQ(forcedCount, 3);
  orvane::rnf(km::singleton<int>("a", 1));  // values without rnf are complete
  orvane::rnf(Key("a"));
}

}  // namespace
