#include <platform/values/either.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::Either;
using platform::show;
using platform::These;

namespace {

using E = Either<std::string, int>;

TEST(Either, ConstructionAndAccess) {
  E r = platform::Right(3);
  E l = platform::Left(std::string("bad"));
  EXPECT_TRUE(r.isRight());
  EXPECT_TRUE(l.isLeft());
  EXPECT_EQ(r.right(), 3);
  EXPECT_EQ(l.left(), "bad");
  EXPECT_THROW((void)r.left(), platform::Error);
  EXPECT_THROW((void)l.right(), platform::Error);
  EXPECT_EQ(platform::left<int>(std::string("x")), E(platform::Left(std::string("x"))));
  EXPECT_EQ((platform::right<std::string>(4)), E(platform::Right(4)));

  // The same type on both sides keeps the sides apart.
  Either<int, int> a = platform::Left(1), b = platform::Right(1);
  EXPECT_NE(a, b);
  EXPECT_LT(a, b);
}

// A Right filled where it lies: the value is never moved or copied, and a
// fill that gives a Left leaves only that Left.
struct Pinned {
  Pinned() = default;
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;
  int x = 0;
  const Pinned* at = nullptr;
};
TEST(Either, FilledRight) {
  using P = Either<std::string, Pinned>;
  const P r = P::filledRight([](Pinned& p) {
    p.x = 7;
    p.at = &p;
    return std::optional<std::string>();
  });
  ASSERT_TRUE(r.isRight());
  EXPECT_EQ(r.right().x, 7);
  EXPECT_EQ(r.right().at, &r.right());
  const P l = P::filledRight([](Pinned& p) {
    p.x = 1;
    return std::optional<std::string>("bad");
  });
  ASSERT_TRUE(l.isLeft());
  EXPECT_EQ(l.left(), "bad");
}

TEST(Either, MapBindFold) {
  E r = platform::Right(3);
  E l = platform::Left(std::string("bad"));
  EXPECT_EQ(r.map([](int x) { return x * 2; }).right(), 6);
  int calls = 0;
  EXPECT_EQ(l.map([&](int x) { ++calls; return x; }).left(), "bad");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(l.mapLeft([](const std::string& s) { return s.size(); }).left(), 3u);
  auto half = [](int x) -> E {
    if (x % 2) return platform::Left(std::string("odd"));
    return platform::Right(x / 2);
  };
  EXPECT_EQ(r.bind(half).left(), "odd");
  EXPECT_EQ(E(platform::Right(8)).bind(half).right(), 4);
  EXPECT_EQ(l.either([](const std::string&) { return 0; }, [](int x) { return x; }), 0);
}

TEST(Either, OrderShowHash) {
  E l1 = platform::Left(std::string("z")), r1 = platform::Right(-5), r2 = platform::Right(2);
  EXPECT_LT(l1, r1);
  EXPECT_LT(r1, r2);
  EXPECT_FALSE(r2 < r1);
  EXPECT_EQ(show(r1), "Right (-5)");
  EXPECT_EQ(show(l1), "Left \"z\"");
  std::string out;
  platform::showsPrec(11, r2, out);
  EXPECT_EQ(out, "(Right 2)");
  Either<int, int> a = platform::Left(1), b = platform::Right(1);
  EXPECT_NE(platform::hash(a), platform::hash(b));
  EXPECT_EQ(platform::hash(r1), platform::hash(E(platform::Right(-5))));
}

TEST(These, Forms) {
  using T = These<int, std::string>;
  auto a = T::makeThis(1), b = T::makeThat("x"), c = T::makeThese(1, "x");
  EXPECT_TRUE(a.isThis() && a.hasThis() && !a.hasThat());
  EXPECT_TRUE(b.isThat() && b.hasThat() && !b.hasThis());
  EXPECT_TRUE(c.isThese() && c.hasThis() && c.hasThat());
  EXPECT_THROW((void)a.thatValue(), platform::Error);
  EXPECT_EQ(show(a), "This 1");
  EXPECT_EQ(show(b), "That \"x\"");
  EXPECT_EQ(show(T::makeThese(-1, "x")), "These (-1) \"x\"");
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(c, T::makeThese(1, "y"));
  EXPECT_EQ(c, T::makeThese(1, "x"));
}

TEST(Wrappers, IdentityConst) {
  EXPECT_EQ(show(platform::Identity<int>{3}), "Identity 3");
  EXPECT_EQ(show(platform::Const<std::string, int>{"a"}), "Const \"a\"");
  EXPECT_EQ(platform::Identity<int>{3}.runIdentity(), 3);
}

}  // namespace
