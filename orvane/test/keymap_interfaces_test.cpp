#include <Data/Orvane/KeyMap.hpp>

#include <platform/datawalk.hpp>
#include <platform/effect.hpp>
#include <platform/either.hpp>
#include <platform/error.hpp>
#include <platform/lift.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using orvane::Key;
using orvane::KeyMap;
namespace km = orvane::keymap;

#define STR_(...) #__VA_ARGS__
#define STR(...) STR_(__VA_ARGS__)

namespace {

TEST(KeyMapForms, GenericWalk) {
  const auto m = km::fromList<int>({{"b", 2}, {"a", 1}});
  const auto& t = platform::dataTypeOf(m);
  EXPECT_EQ(t.name, "Data.Orvane.KeyMap.KeyMap");
  EXPECT_TRUE(t.isAlgebraic());
  ASSERT_EQ(t.constrs.size(), 1u);
  for (const auto& x : {m, km::empty<int>()}) {
    const platform::Constr& c = platform::toConstr(x);
    EXPECT_EQ(c.name, "KeyMap");
    EXPECT_EQ(c.index, 1);
    EXPECT_EQ(c.fixity, platform::Fixity::Prefix);
    EXPECT_EQ(c.fields, std::vector<std::string>{"unKeyMap"});
    auto type = [](const auto& d) { return platform::typeRep(d).show(); };
    EXPECT_EQ(platform::gmapQ<std::string>(type, x), std::vector<std::string>{"platform::OrdMap<orvane::Key, int>"});
  }
  EXPECT_EQ(platform::typeRep(m).show(), "orvane::KeyMap<int>");

  auto size = [](const auto& d) { return static_cast<long long>(d.size()); };
  auto plus = [](long long a, long long b) { return a * 10 + b; };
  EXPECT_EQ(platform::gmapQl(plus, 1LL, size, m), 12);
  EXPECT_EQ(platform::gmapQr<long long>(plus, 1LL, size, m), 21);
  EXPECT_EQ(platform::gmapQi<long long>(0, size, m), 2);
  EXPECT_THROW((void)platform::gmapQi<long long>(1, size, m), platform::DataError);

  // The one-level transformation works on the ordered map inside.
  auto dropA = [](const platform::OrdMap<Key, int>& x) { return x.delete_(Key("a")); };
  EXPECT_EQ(platform::gmapT(dropA, m), km::singleton<int>("b", 2));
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
  EXPECT_EQ(platform::dataCast1<orvane::KeyMapTag>(m, id), 2);
  EXPECT_EQ(platform::dataCast1<platform::VectorTag>(m, id), std::nullopt);
  EXPECT_EQ(platform::dataCast2<platform::OrdMapTag>(m, id), std::nullopt);
}

TEST(KeyMapForms, LiftRebuildsTheMap) {
  const auto m = km::fromList<KeyMap<long long>>(
      {{"b", km::empty<long long>()}, {"a\xC3\xA9", km::singleton<long long>("", -1)}});
#define MAP_EXPR                                                                                \
  ::orvane::keymap::fromList<::orvane::KeyMap<long long>>({{::orvane::Key(::platform::Text::pack(U"a\u00E9")), \
      ::orvane::keymap::fromList<long long>({{::orvane::Key(::platform::Text::pack(U"")), -1LL}})}, \
      {::orvane::Key(::platform::Text::pack(U"b")), ::orvane::keymap::empty<long long>()}})
  EXPECT_EQ(platform::lift(m), STR(MAP_EXPR));
  EXPECT_EQ(platform::liftTyped(m), STR(MAP_EXPR));
  const auto rebuilt = MAP_EXPR;
  static_assert(std::is_same_v<decltype(rebuilt), const KeyMap<KeyMap<long long>>>);
  EXPECT_EQ(rebuilt, m);
#undef MAP_EXPR
  EXPECT_EQ(platform::liftTypeName<KeyMap<bool>>(), "::orvane::KeyMap<bool>");
}

}  // namespace
