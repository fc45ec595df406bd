#include <platform/values/either.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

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

// A value that keeps the addresses of its live objects: a build adds one, an
// end removes it (ending one that is not there fails), so a leak or a double
// end shows. Copying a poisoned value throws, and so does moving one when
// MoveThrows; a moved-from value holds -1.
template <int Tag, bool MoveThrows = false>
struct Tracked {
  static inline std::set<const Tracked*> live;
  int v;
  bool poison = false;
  explicit Tracked(int x, bool p = false) : v(x), poison(p) { live.insert(this); }
  Tracked(const Tracked& o) : v(o.v), poison(o.poison) {
    if (poison) throw std::runtime_error("copy");
    live.insert(this);
  }
  Tracked(Tracked&& o) noexcept(!MoveThrows) : v(o.v), poison(o.poison) {
    if constexpr (MoveThrows)
      if (poison) throw std::runtime_error("move");
    o.v = -1;
    live.insert(this);
  }
  Tracked& operator=(const Tracked& o) {
    if (o.poison) throw std::runtime_error("copy");
    v = o.v;
    return *this;
  }
  Tracked& operator=(Tracked&& o) noexcept(!MoveThrows) {
    v = o.v;
    poison = o.poison;
    o.v = -1;
    return *this;
  }
  ~Tracked() { EXPECT_EQ(live.erase(this), 1u) << "ended twice, or never built"; }
};

// The special members follow the sides, as they did when an Either was a
// std::variant: trivial for sides that copy as bytes, noexcept where the
// sides' are, absent where a side lacks them.
static_assert(std::is_trivially_copyable_v<Either<int, double>>);
static_assert(std::is_nothrow_move_constructible_v<E> && std::is_nothrow_move_assignable_v<E>);
static_assert(!std::is_nothrow_copy_constructible_v<E>);
static_assert(!std::is_copy_constructible_v<Either<std::string, std::unique_ptr<int>>>);
static_assert(std::is_move_assignable_v<Either<std::string, std::unique_ptr<int>>>);
static_assert(!std::is_move_constructible_v<Either<std::string, Pinned>>);
static_assert(!std::is_nothrow_move_constructible_v<Either<int, Tracked<2, true>>>);

TEST(Either, CopyMoveAndChangeOfSide) {
  using A = Tracked<0>;
  using B = Tracked<1>;
  using T = Either<A, B>;
  auto make = [](bool right, int v) { return right ? T::makeRight(B(v)) : T::makeLeft(A(v)); };
  auto value = [](const T& e) { return e.isRight() ? e.right().v : e.left().v; };
  enum class Op { CopyBuild, MoveBuild, CopyAssign, MoveAssign };
  struct Case {
    Op op;
    bool toRight;    // the side of the target before an assignment
    bool fromRight;  // the side of the source
  };
  const Case cases[] = {
      {Op::CopyBuild, false, false},  {Op::CopyBuild, false, true},
      {Op::MoveBuild, false, false},  {Op::MoveBuild, false, true},
      {Op::CopyAssign, false, false}, {Op::CopyAssign, true, true},
      {Op::CopyAssign, false, true},  {Op::CopyAssign, true, false},
      {Op::MoveAssign, false, false}, {Op::MoveAssign, true, true},
      {Op::MoveAssign, false, true},  {Op::MoveAssign, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << ", to Right "
                                    << c.toRight << ", from Right " << c.fromRight);
    {
      T src = make(c.fromRight, 7);
      std::optional<T> dst;
      if (c.op == Op::CopyBuild) dst.emplace(src);
      if (c.op == Op::MoveBuild) dst.emplace(std::move(src));
      if (c.op == Op::CopyAssign || c.op == Op::MoveAssign) {
        dst.emplace(make(c.toRight, 1));
        if (c.op == Op::CopyAssign)
          *dst = src;
        else
          *dst = std::move(src);
      }
      EXPECT_EQ(dst->isRight(), c.fromRight);
      EXPECT_EQ(value(*dst), 7);
      const bool moved = c.op == Op::MoveBuild || c.op == Op::MoveAssign;
      EXPECT_EQ(src.isRight(), c.fromRight);  // a move leaves the source's side
      EXPECT_EQ(value(src), moved ? -1 : 7);
      EXPECT_EQ(A::live.size() + B::live.size(), 2u);
    }
    EXPECT_TRUE(A::live.empty() && B::live.empty());
  }

  // Self-assignment keeps the value (a self-move only the side).
  for (bool right : {false, true}) {
    T e = make(right, 3);
    T& same = e;
    e = same;
    EXPECT_EQ(e.isRight(), right);
    EXPECT_EQ(value(e), 3);
    e = std::move(same);
    EXPECT_EQ(e.isRight(), right);
    EXPECT_EQ(A::live.size() + B::live.size(), 1u);
  }
  EXPECT_TRUE(A::live.empty() && B::live.empty());

  // A change of side whose build throws keeps the old value: a copy that
  // throws (the new side moves without throwing), and a new side whose copy
  // and move both throw (the old side is kept aside and put back).
  using C = Tracked<2, true>;
  using TC = Either<A, C>;
  {
    T dst = make(false, 1);
    const T bad = T::makeRight(B(2, true));
    EXPECT_THROW(dst = bad, std::runtime_error);
    ASSERT_TRUE(dst.isLeft());
    EXPECT_EQ(dst.left().v, 1);
    TC dst2 = TC::makeLeft(A(1));
    TC bad2 = TC::makeLeft(A(0));
    bad2 = TC(platform::Right(C(0)));
    bad2.right().poison = true;
    EXPECT_THROW(dst2 = bad2, std::runtime_error);
    EXPECT_THROW(dst2 = std::move(bad2), std::runtime_error);
    ASSERT_TRUE(dst2.isLeft());
    EXPECT_EQ(dst2.left().v, 1);
    EXPECT_EQ(bad2.right().v, 0);
    EXPECT_EQ(A::live.size() + B::live.size() + C::live.size(), 4u);
  }
  EXPECT_TRUE(A::live.empty() && B::live.empty() && C::live.empty());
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
