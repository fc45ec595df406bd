// Fixed-point numbers, ratios, the monoid wrappers, tagged values, the
// compile-time string and the descriptions of class templates.

#include <platform/forms/describe.hpp>
#include <platform/numeric/fixed.hpp>
#include <platform/values/fixedstring.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/numeric/ratio.hpp>
#include <platform/forms/show.hpp>
#include <platform/values/tagged.hpp>
#include <platform/core/tags.hpp>
#include <platform/functional/wrappers.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using platform::Integer;
using platform::Rational;

TEST(Fixed, UnitsResolutionAndRationals) {
  using platform::Centi;
  // A Centi counts hundredths: 314 units are 3.14, which as a ratio reduces to 157/50.
  const Centi x = Centi::fromUnits(314);
  EXPECT_EQ(x.units(), Integer(314));
  EXPECT_EQ(Centi::resolution(), Integer(100));
  EXPECT_EQ(x.toRational(), Rational(Integer(157), Integer(50)));
  // From a rational: rounded toward negative infinity to the resolution.
  EXPECT_EQ(Centi::fromRational(Rational(Integer(1239), Integer(1000))).units(), Integer(123));
  // -1.231 is -123.1 units and goes down to -124; cutting toward zero would give -123.
  EXPECT_EQ(Centi::fromRational(Rational(Integer(-1231), Integer(1000))).units(), Integer(-124));
  EXPECT_EQ(Centi::fromRational(Rational(Integer(-1), Integer(1000))).units(), Integer(-1));
  EXPECT_EQ(platform::Fixed<platform::E12>::resolution(), Integer(1000000000000LL));
  using Thirds = platform::Fixed<platform::Resolution<3>>;
  EXPECT_EQ(Thirds::fromUnits(1).toRational(), Rational(Integer(1), Integer(3)));
  static_assert(platform::isFixed<Centi> && !platform::isFixed<int>);
}

TEST(Fixed, Arithmetic) {
  using platform::Centi;
  const Centi a = Centi::fromUnits(150), b = Centi::fromUnits(-25);
  EXPECT_EQ((a + b).units(), Integer(125));
  EXPECT_EQ((a - b).units(), Integer(175));
  EXPECT_EQ((a * b).units(), Integer(-38));   // -0.375 rounded down
  EXPECT_EQ((a / b).units(), Integer(-600));
  EXPECT_EQ((Centi::fromUnits(1) / Centi::fromUnits(3)).units(), Integer(33));
  EXPECT_THROW((void)(a / Centi()), platform::Error);
  EXPECT_LT(b, a);
  // The constructor takes whole numbers, so 3 means 3.00; fromUnits(3) would be 0.03.
  EXPECT_EQ(Centi(3), Centi::fromUnits(300));
  EXPECT_EQ(a.floor(), Integer(1));
  EXPECT_EQ(b.floor(), Integer(-1));
  EXPECT_EQ(b.truncate(), Integer(0));
}

TEST(Fixed, PrintedForm) {
  struct Case {
    std::string shown;
    std::string expected;
  };
  // The digits follow the resolution: two for hundredths, three for thousandths, and one even for
  // whole units. -5 hundredths keeps its sign although the whole part is 0. One third at a
  // resolution of 3 gets a single digit and is rounded up to 0.4, and a negative number inside
  // Just takes parentheses.
  const Case cases[] = {
      {platform::show(platform::Centi::fromUnits(314)), "3.14"},
      {platform::show(platform::Centi::fromUnits(-5)), "-0.05"},
      {platform::show(platform::Centi::fromUnits(300)), "3.00"},
      {platform::show(platform::Uni::fromUnits(7)), "7.0"},
      {platform::show(platform::Milli::fromUnits(-1500)), "-1.500"},
      {platform::show(platform::Fixed<platform::Resolution<3>>::fromUnits(1)), "0.4"},
      {platform::show(std::optional<platform::Deci>(platform::Deci::fromUnits(-12))), "Just (-1.2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, c.expected);
}

TEST(Ratio, ReducedWithSignOnNumerator) {
  using R = platform::Ratio<long long>;
  // 6/-4 is divided by 2 and its sign moved to the top, giving -3/2; raw is given the parts
  // already in that form.
  EXPECT_EQ(R(6, -4), R::raw(-3, 2));
  EXPECT_EQ(R(0, -5), R::raw(0, 1));
  EXPECT_THROW(R(1, 0), platform::Error);
  using S = platform::Ratio<std::int8_t>;
  // -128 is representable in 8 bits, but -128/-1 would need the numerator 128, above the limit of
  // 127, so construction throws instead of wrapping.
  EXPECT_EQ(S(-128, 1).numerator(), -128);
  EXPECT_THROW(S(-128, -1), platform::Error);
  EXPECT_THROW(platform::Ratio<unsigned>(1u, 0u), platform::Error);
}

TEST(Monoid, WrappersCombine) {
  using namespace platform;
  // The empty side is skipped, so the first value present wins, whichever side it is on.
  EXPECT_EQ(mappend(First<int>{std::nullopt}, First<int>{2}), First<int>{2});
  EXPECT_EQ(mappend(First<int>{1}, First<int>{2}), First<int>{1});
  EXPECT_EQ(mappend(Last<int>{1}, Last<int>{std::nullopt}), Last<int>{1});
  EXPECT_EQ(mappend(Last<int>{1}, Last<int>{2}), Last<int>{2});
  EXPECT_EQ(mempty<All>(), All{true});
  EXPECT_EQ(mempty<Any>(), Any{false});
  EXPECT_EQ(mappend(All{true}, All{false}), All{false});
  EXPECT_EQ(mappend(Sum<int>{2}, Sum<int>{3}), Sum<int>{5});
  EXPECT_EQ(mappend(Product<int>{2}, Product<int>{3}), Product<int>{6});
  EXPECT_EQ(mempty<Product<Integer>>(), Product<Integer>{Integer(1)});
  // Dual swaps the operands, so the strings join as "b" + "a".
  EXPECT_EQ(mappend(Dual<std::string>{"a"}, Dual<std::string>{"b"}), Dual<std::string>{"ba"});
  EXPECT_EQ(mappend(Min<int>{3}, Min<int>{1}), Min<int>{1});
  EXPECT_EQ(mappend(Max<int>{3}, Max<int>{1}), Max<int>{3});
  // The empty value of Min must never win over another value, hence the greatest int. Strings have
  // no greatest value, so Min<std::string> can be combined but has no empty value.
  EXPECT_EQ(mempty<Min<int>>().getMin, std::numeric_limits<int>::max());
  static_assert(!HasMonoid<Min<std::string>> && HasSemigroup<Min<std::string>>);
  EXPECT_EQ(mappend(semigroup::First<int>{1}, semigroup::First<int>{2}).getFirst, 1);
  EXPECT_EQ(mappend(semigroup::Last<int>{1}, semigroup::Last<int>{2}).getLast, 2);
  EXPECT_EQ(mappend(WrappedMonoid<std::string>{"a"}, WrappedMonoid<std::string>{"b"}).unwrapMonoid, "ab");
  EXPECT_EQ(mappend(std::optional<Max<int>>{}, std::optional<Max<int>>{Max<int>{4}}), std::optional<Max<int>>{Max<int>{4}});
  // Down turns the order round, so 3 comes before 1.
  EXPECT_LT(Down<int>{3}, Down<int>{1});
  // Endo composes: the right operand runs first; the empty value is the identity.
  const Endo<std::string> addA{[](std::string s) { return s + "a"; }}, addB{[](std::string s) { return s + "b"; }};
  // "x" becomes "xb" through addB, then "xba" through addA.
  EXPECT_EQ(mappend(addA, addB).appEndo("x"), "xba");
  EXPECT_EQ(mappend(mempty<Endo<std::string>>(), addA).appEndo("x"), "xa");
  EXPECT_EQ(mempty<Endo<int>>().appEndo(7), 7);
}

TEST(Monoid, PrintedForms) {
  using namespace platform;
  EXPECT_EQ(show(First<int>{1}), "First {getFirst = Just 1}");
  EXPECT_EQ(show(Sum<int>{-3}), "Sum {getSum = -3}");
  // Inside Just a compound form takes parentheses, while the field value -3 above, set off by the
  // braces and the equals sign, takes none.
  EXPECT_EQ(show(std::optional<All>(All{true})), "Just (All {getAll = True})");
  EXPECT_EQ(show(semigroup::Last<int>{2}), "Last {getLast = 2}");
  EXPECT_EQ(show(WrappedMonoid<int>{1}), "WrapMonoid {unwrapMonoid = 1}");
  EXPECT_EQ(show(std::optional<Down<int>>(Down<int>{1})), "Just (Down 1)");
  EXPECT_EQ(show(Alt<StdOptionalTag, int>{2}), "Alt {getAlt = Just 2}");
  EXPECT_EQ(show(std::optional<WrappedMonad<StdVectorTag, int>>({{1, 2}})), "Just (WrapMonad {unwrapMonad = [1,2]})");
  EXPECT_EQ(show(WrappedArrow<StdPairTag, int, bool>{{-1, true}}), "WrapArrow {unwrapArrow = (-1,True)}");
}

TEST(Tagged, ProxyAndSolo) {
  using namespace platform;
  // Declared but never defined: the tag type serves only for its identity, so Tagged must not need
  // it complete.
  struct Phantom;
  const Tagged<Phantom, int> t{4};
  EXPECT_EQ(t.unTagged, 4);
  EXPECT_EQ(retag<double>(t).unTagged, 4);
  EXPECT_EQ(show(t), "Tagged 4");
  EXPECT_EQ(show(std::optional<Solo<int>>(Solo<int>{-1})), "Just (MkSolo (-1))");
  EXPECT_EQ(show(Proxy<int>{}), "Proxy");
  EXPECT_EQ(Proxy<int>{}, Proxy<int>{});
  EXPECT_EQ(show(Unit{}), "()");
  EXPECT_EQ(mempty<Unit>(), Unit{});
  static_assert(std::is_empty_v<Proxy<int>> && sizeof(Tagged<Phantom, int>) == sizeof(int));
}

template <platform::FixedString S>
struct Named {
  // S is a template parameter object with static storage, so a view into it stays valid for the
  // whole run.
  static constexpr std::string_view name = S.view();
};

TEST(FixedString, AsTemplateArgument) {
  static_assert(Named<"radius">::name == "radius");
  static_assert(std::is_same_v<Named<"a">, Named<"a">> && !std::is_same_v<Named<"a">, Named<"b">>);
  constexpr platform::FixedString joined = platform::FixedString("ab") + platform::FixedString("cd");
  static_assert(joined.view() == "abcd" && joined.size() == 4);
  static_assert(platform::FixedString("").empty());
}

TEST(Tags, ApplyAndTagOf) {
  using namespace platform;
  static_assert(std::is_same_v<Apply<StdVectorTag, int>, std::vector<int>>);
  static_assert(std::is_same_v<Tag<std::vector<int>>, StdVectorTag>);
  // The open parameter of a map is the value type; the key is fixed in the tag, which is why
  // apply<char> keeps std::string.
  static_assert(std::is_same_v<TagArg<std::map<std::string, int>>, int>);
  static_assert(std::is_same_v<Tag<std::map<std::string, int>>::apply<char>, std::map<std::string, char>>);
  static_assert(std::is_same_v<Tag<Either<int, bool>>, EitherTag::With<int>>);
  static_assert(std::is_same_v<Tag<Vector<int>>, VectorTag>);
  static_assert(std::is_same_v<Tag<std::function<bool(int)>>, StdFunctionTag::With<int>>);
  static_assert(std::is_same_v<TagArg<std::function<bool(int)>>, bool>);
  static_assert(!HasTag<int>);
}

namespace geo {
// Each field uses A in another way: bare, in a vector, not at all, two levels deep, and as a map
// key. ParameterPositions below refers to them by index, so their order in the record list
// matters.
template <class A>
struct Box {
  A x;
  std::vector<A> ys;
  int n;
  std::optional<std::vector<A>> zs;
  std::map<A, int> bad;
  PLATFORM_RECORD_IN(Box, "Geometry", x, ys, n, zs, bad)
};
template <class A>
struct Pt {
  A a;
  PLATFORM_POSITIONAL_IN(Pt, "Geometry", a)
};
struct None {};
PLATFORM_POSITIONAL(None, "Geometry")
template <class A>
struct Just {
  A value;
  PLATFORM_POSITIONAL_IN(Just, "Geometry", value)
};
// The order of the alternatives gives the constructor numbers: None is 0 and Just is 1. The
// inherited variant constructors let a Just<int> be turned into a Maybe<int>.
template <class A>
struct Maybe : std::variant<None, Just<A>> {
  using std::variant<None, Just<A>>::variant;
  PLATFORM_SUM_IN(Maybe, "Geometry")
};
}  // namespace geo

// Printing is opted into for this type, and the specialisation stands outside geo because a
// template of platform cannot be specialised from an unrelated namespace.
template <class A>
struct platform::Show<geo::Pt<A>> : platform::ShowDescribed<geo::Pt<A>> {};

TEST(Describe, ClassTemplates) {
  using namespace platform;
  using B = geo::Box<double>;
  static_assert(typeName<B>() == "Box" && moduleName<B>() == "Geometry");
  static_assert(isRecord<B> && fieldCount<B> == 5 && fieldName<B, 3>() == "zs");
  static_assert(std::is_same_v<FieldType<B, 1>, std::vector<double>>);
  EXPECT_EQ(show(geo::Pt<int>{-2}), "Pt (-2)");
  using M = geo::Maybe<int>;
  static_assert(constructorCount<M> == 2 && constructorName<M, 1>() == "Just");
  EXPECT_EQ(constructorIndex(M(geo::Just<int>{3})), 1u);
}

TEST(Describe, ParameterPositions) {
  using namespace platform;
  // The two numbers are the constructor and the field, both from 0. A record has the one
  // constructor, 0.
  static_assert(std::is_same_v<ParamUse<geo::Box, 0, 0>, IsParam>);
  static_assert(std::is_same_v<ParamUse<geo::Box, 0, 1>, Applied<StdVectorTag, IsParam>>);
  static_assert(std::is_same_v<ParamUse<geo::Box, 0, 2>, NoParam>);
  static_assert(std::is_same_v<ParamUse<geo::Box, 0, 3>, Applied<StdOptionalTag, Applied<StdVectorTag, IsParam>>>);
  // As the key, A is not in the open position of the map, so no tag applied to A can describe the
  // field.
  static_assert(std::is_same_v<ParamUse<geo::Box, 0, 4>, OtherUse>);
  static_assert(std::is_same_v<ParamUsesOf<geo::Maybe, 1>, ParamUses<IsParam>>);
  static_assert(std::is_same_v<ParamUsesOf<geo::Maybe, 0>, ParamUses<>>);
  static_assert(std::is_same_v<ParamUseOfType<std::pair<int, Param>>, Applied<StdPairTag::With<int>, IsParam>>);
  // Only the second member of a pair is open; likewise the result, not the argument, of
  // std::function below.
  static_assert(std::is_same_v<ParamUseOfType<std::pair<Param, int>>, OtherUse>);
  static_assert(std::is_same_v<ParamUseOfType<std::array<Param, 2>>, Applied<StdArrayTag<2>, IsParam>>);
  static_assert(std::is_same_v<ParamUseOfType<std::function<int(Param)>>, OtherUse>);
  static_assert(std::is_same_v<ParamUseOfType<geo::Pt<Param>>, Applied<TemplateTag<geo::Pt>, IsParam>>);
  // The checks above are made at compile time, so a wrong one stops the build before this test can
  // run.
  SUCCEED();
}
