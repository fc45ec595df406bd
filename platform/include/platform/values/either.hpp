#pragma once
// Either<L,R> (a Left or a Right), These<A,B> (This, That or These both),
// and the wrappers Identity<T> and Const<C,T>.
//
//   platform::Either<std::string, int> e = platform::Right(3);
//   auto f = platform::left<int>(std::string("bad"));   // Either<string,int>
//   e.isRight(); e.right(); e.map([](int x) { return x + 1; });
//   show(e) == "Right 3"; Left < Right in the ordering.
//
// Accessing the side that is not there throws platform::Error.

#include <platform/core/error.hpp>
#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

// Constructor wrappers that convert to any Either with the matching side.
template <class T>
struct Left {
  explicit Left(T x) : value(std::move(x)) {}
  T value;
};
template <class T>
Left(T) -> Left<T>;

template <class T>
struct Right {
  explicit Right(T x) : value(std::move(x)) {}
  T value;
};
template <class T>
Right(T) -> Right<T>;

namespace detail {

template <class T, class... A>
void constructAt(T& at, A&&... a) {
  ::new (static_cast<void*>(std::addressof(at))) T(std::forward<A>(a)...);
}

// Ends the side `from` and starts its union partner `to` from src. A build
// that throws leaves `from` as it was: a build that may throw goes to a
// temporary first when the new side then moves without throwing; otherwise
// the old side is moved aside (it must move without throwing) and moved back
// if the build throws.
template <class U, class T, class S>
void replaceSide(U& from, T& to, S&& src) {
  if constexpr (std::is_nothrow_constructible_v<T, S&&>) {
    from.~U();
    constructAt(to, std::forward<S>(src));
  } else if constexpr (std::is_nothrow_move_constructible_v<T>) {
    T built(std::forward<S>(src));
    from.~U();
    constructAt(to, std::move(built));
  } else {
    static_assert(std::is_nothrow_move_constructible_v<U>,
                  "Either: a change of side needs one side that moves without throwing");
    U kept(std::move(from));
    from.~U();
    try {
      constructAt(to, std::forward<S>(src));
    } catch (...) {
      constructAt(from, std::move(kept));
      throw;
    }
  }
}

// The two sides of an Either in one union, and which one is there. Sides that
// both copy as bytes keep every special member trivial; any other pair gets
// the members of the specialisation below, which look at the flag.
template <class L, class R,
          bool = std::is_trivially_copyable_v<L> && std::is_trivially_copyable_v<R>>
struct EitherStorage {
  template <class... A>
  explicit EitherStorage(std::in_place_index_t<0>, A&&... a)
      : l(std::forward<A>(a)...), isRight(false) {}
  template <class... A>
  explicit EitherStorage(std::in_place_index_t<1>, A&&... a)
      : r(std::forward<A>(a)...), isRight(true) {}

  union {
    L l;
    R r;
  };
  bool isRight;
};

template <class L, class R>
struct EitherStorage<L, R, false> {
  template <class... A>
  explicit EitherStorage(std::in_place_index_t<0>, A&&... a)
      : l(std::forward<A>(a)...), isRight(false) {}
  template <class... A>
  explicit EitherStorage(std::in_place_index_t<1>, A&&... a)
      : r(std::forward<A>(a)...), isRight(true) {}

  EitherStorage(const EitherStorage& o) noexcept(
      std::is_nothrow_copy_constructible_v<L> && std::is_nothrow_copy_constructible_v<R>)
    requires(std::is_copy_constructible_v<L> && std::is_copy_constructible_v<R>)
  {
    // The flag is set after the side is built, on each path, so that the
    // compiler sees which side a copy holds (GCC warns otherwise).
    if (o.isRight) {
      constructAt(r, o.r);
      isRight = true;
    } else {
      constructAt(l, o.l);
      isRight = false;
    }
  }
  EitherStorage(EitherStorage&& o) noexcept(
      std::is_nothrow_move_constructible_v<L> && std::is_nothrow_move_constructible_v<R>)
    requires(std::is_move_constructible_v<L> && std::is_move_constructible_v<R>)
  {
    if (o.isRight) {
      constructAt(r, std::move(o.r));
      isRight = true;
    } else {
      constructAt(l, std::move(o.l));
      isRight = false;
    }
  }
  EitherStorage& operator=(const EitherStorage& o) noexcept(
      std::is_nothrow_copy_constructible_v<L> && std::is_nothrow_copy_constructible_v<R> &&
      std::is_nothrow_copy_assignable_v<L> && std::is_nothrow_copy_assignable_v<R>)
    requires(std::is_copy_constructible_v<L> && std::is_copy_constructible_v<R> &&
             std::is_copy_assignable_v<L> && std::is_copy_assignable_v<R>)
  {
    assign(o);
    return *this;
  }
  EitherStorage& operator=(EitherStorage&& o) noexcept(
      std::is_nothrow_move_constructible_v<L> && std::is_nothrow_move_constructible_v<R> &&
      std::is_nothrow_move_assignable_v<L> && std::is_nothrow_move_assignable_v<R>)
    requires(std::is_move_constructible_v<L> && std::is_move_constructible_v<R> &&
             std::is_move_assignable_v<L> && std::is_move_assignable_v<R>)
  {
    assign(std::move(o));
    return *this;
  }
  ~EitherStorage() {
    if (isRight)
      r.~R();
    else
      l.~L();
  }

  union {
    L l;
    R r;
  };
  bool isRight;

 private:
  // The same side assigns; a change of side keeps the old value if it throws.
  template <class S>
  void assign(S&& o) {
    if (isRight == o.isRight) {
      if (isRight)
        r = std::forward<S>(o).r;
      else
        l = std::forward<S>(o).l;
    } else if (o.isRight) {
      replaceSide(l, r, std::forward<S>(o).r);
      isRight = true;
    } else {
      replaceSide(r, l, std::forward<S>(o).l);
      isRight = false;
    }
  }
};

}  // namespace detail

template <class L, class R>
class Either {
 public:
  using LeftType = L;
  using RightType = R;

  template <class T, std::enable_if_t<std::is_constructible_v<L, T&&>, int> = 0>
  Either(Left<T> l) : s_(std::in_place_index<0>, std::move(l.value)) {}
  template <class T, std::enable_if_t<std::is_constructible_v<R, T&&>, int> = 0>
  Either(Right<T> r) : s_(std::in_place_index<1>, std::move(r.value)) {}

  static Either makeLeft(L x) { return Either(std::in_place_index<0>, std::move(x)); }
  static Either makeRight(R x) { return Either(std::in_place_index<1>, std::move(x)); }

  bool isLeft() const { return !s_.isRight; }
  bool isRight() const { return s_.isRight; }

  const L& left() const& {
    if (!isLeft()) throw Error("Either.left: Right");
    return s_.l;
  }
  L& left() & {
    if (!isLeft()) throw Error("Either.left: Right");
    return s_.l;
  }
  L&& left() && { return std::move(left()); }
  const R& right() const& {
    if (!isRight()) throw Error("Either.right: Left");
    return s_.r;
  }
  R& right() & {
    if (!isRight()) throw Error("Either.right: Left");
    return s_.r;
  }
  R&& right() && { return std::move(right()); }

  const L* leftIf() const { return isLeft() ? std::addressof(s_.l) : nullptr; }
  const R* rightIf() const { return isRight() ? std::addressof(s_.r) : nullptr; }

  // A Right of a default R filled in where it lies, never moved:
  // fill(R&) gives nothing, or the Left that takes its place.
  template <class F>
  static Either filledRight(F&& fill) {
    return Either(Filled{}, std::forward<F>(fill));
  }

  // Maps the Right side.
  template <class F>
  auto map(F&& f) const -> Either<L, std::decay_t<std::invoke_result_t<F, const R&>>> {
    using Out = Either<L, std::decay_t<std::invoke_result_t<F, const R&>>>;
    if (isLeft()) return Out::makeLeft(left());
    return Out::makeRight(std::forward<F>(f)(right()));
  }
  template <class F>
  auto mapLeft(F&& f) const -> Either<std::decay_t<std::invoke_result_t<F, const L&>>, R> {
    using Out = Either<std::decay_t<std::invoke_result_t<F, const L&>>, R>;
    if (isLeft()) return Out::makeLeft(std::forward<F>(f)(left()));
    return Out::makeRight(right());
  }
  // f(right) gives an Either with the same Left type.
  template <class F>
  auto bind(F&& f) const -> std::decay_t<std::invoke_result_t<F, const R&>> {
    using Out = std::decay_t<std::invoke_result_t<F, const R&>>;
    if (isLeft()) return Out::makeLeft(left());
    return std::forward<F>(f)(right());
  }
  // Folds both sides: fl(left) or fr(right).
  template <class FL, class FR>
  decltype(auto) either(FL&& fl, FR&& fr) const {
    if (isLeft()) return std::forward<FL>(fl)(left());
    return std::forward<FR>(fr)(right());
  }

  friend bool operator==(const Either& a, const Either& b) {
    if (a.isRight() != b.isRight()) return false;
    return a.isLeft() ? a.left() == b.left() : a.right() == b.right();
  }
  friend bool operator!=(const Either& a, const Either& b) { return !(a == b); }
  // Every Left is below every Right; the same sides compare by value.
  friend bool operator<(const Either& a, const Either& b) {
    if (a.isRight() != b.isRight()) return a.isLeft();
    return a.isLeft() ? a.left() < b.left() : a.right() < b.right();
  }
  friend bool operator>(const Either& a, const Either& b) { return b < a; }
  friend bool operator<=(const Either& a, const Either& b) { return !(b < a); }
  friend bool operator>=(const Either& a, const Either& b) { return !(a < b); }

 private:
  template <std::size_t I, class T>
  Either(std::in_place_index_t<I> i, T&& x) : s_(i, std::forward<T>(x)) {}
  struct Filled {};
  template <class F>
  Either(Filled, F&& fill) : s_(std::in_place_index<1>) {
    if (std::optional<L> l = std::forward<F>(fill)(s_.r)) {
      detail::replaceSide(s_.r, s_.l, std::move(*l));
      s_.isRight = false;
    }
  }

  detail::EitherStorage<L, R> s_;
};

template <class R, class L>
Either<std::decay_t<L>, R> left(L&& x) {
  return Either<std::decay_t<L>, R>::makeLeft(std::forward<L>(x));
}
template <class L, class R>
Either<L, std::decay_t<R>> right(R&& x) {
  return Either<L, std::decay_t<R>>::makeRight(std::forward<R>(x));
}

template <class L, class R>
struct Show<Either<L, R>> {
  static void showsPrec(int prec, const Either<L, R>& e, std::string& out) {
    if (e.isLeft())
      ShowCon("Left", prec, out).arg(e.left()).done();
    else
      ShowCon("Right", prec, out).arg(e.right()).done();
  }
};

template <class L, class R>
struct Hash<Either<L, R>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Either<L, R>& e) {
    if (e.isLeft()) return platform::hashWithSalt(hashMix(salt, 0), e.left());
    return platform::hashWithSalt(hashMix(salt, 1), e.right());
  }
};

// ---- These -----------------------------------------------------------------

// One or both: This a, That b, or These a b (constructor order).
template <class A, class B>
class These {
 public:
  enum class Tag : std::uint8_t { This, That, These };

  static These makeThis(A a) { return These(Tag::This, std::move(a), std::nullopt); }
  static These makeThat(B b) { return These(Tag::That, std::nullopt, std::move(b)); }
  static These makeThese(A a, B b) { return These(Tag::These, std::move(a), std::move(b)); }

  Tag tag() const { return tag_; }
  bool isThis() const { return tag_ == Tag::This; }
  bool isThat() const { return tag_ == Tag::That; }
  bool isThese() const { return tag_ == Tag::These; }
  bool hasThis() const { return a_.has_value(); }  // This or These
  bool hasThat() const { return b_.has_value(); }  // That or These

  const A& thisValue() const {
    if (!a_) throw Error("These.thisValue: That");
    return *a_;
  }
  const B& thatValue() const {
    if (!b_) throw Error("These.thatValue: This");
    return *b_;
  }
  const std::optional<A>& thisIf() const { return a_; }
  const std::optional<B>& thatIf() const { return b_; }

  friend bool operator==(const These& x, const These& y) {
    return x.tag_ == y.tag_ && x.a_ == y.a_ && x.b_ == y.b_;
  }
  friend bool operator!=(const These& x, const These& y) { return !(x == y); }
  friend bool operator<(const These& x, const These& y) {
    if (x.tag_ != y.tag_) return x.tag_ < y.tag_;
    if (x.a_ && y.a_) {
      if (*x.a_ < *y.a_) return true;
      if (*y.a_ < *x.a_) return false;
    }
    if (x.b_ && y.b_) return *x.b_ < *y.b_;
    return false;
  }
  friend bool operator>(const These& x, const These& y) { return y < x; }
  friend bool operator<=(const These& x, const These& y) { return !(y < x); }
  friend bool operator>=(const These& x, const These& y) { return !(x < y); }

 private:
  These(Tag t, std::optional<A> a, std::optional<B> b)
      : tag_(t), a_(std::move(a)), b_(std::move(b)) {}

  Tag tag_;
  std::optional<A> a_;
  std::optional<B> b_;
};

template <class A, class B>
struct Show<These<A, B>> {
  static void showsPrec(int prec, const These<A, B>& t, std::string& out) {
    if (t.isThis())
      ShowCon("This", prec, out).arg(t.thisValue()).done();
    else if (t.isThat())
      ShowCon("That", prec, out).arg(t.thatValue()).done();
    else
      ShowCon("These", prec, out).arg(t.thisValue()).arg(t.thatValue()).done();
  }
};

template <class A, class B>
struct Hash<These<A, B>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const These<A, B>& t) {
    std::uint64_t h = hashMix(salt, static_cast<std::uint64_t>(t.tag()));
    if (t.hasThis()) h = platform::hashWithSalt(h, t.thisValue());
    if (t.hasThat()) h = platform::hashWithSalt(h, t.thatValue());
    return h;
  }
};

// ---- Identity and Const ---------------------------------------------------

// A plain value, as a computation with no effect.
template <class T>
struct Identity {
  T value;
  const T& runIdentity() const { return value; }
  friend bool operator==(const Identity& a, const Identity& b) { return a.value == b.value; }
  friend bool operator!=(const Identity& a, const Identity& b) { return !(a == b); }
  friend bool operator<(const Identity& a, const Identity& b) { return a.value < b.value; }
};
template <class T>
Identity(T) -> Identity<T>;

// A value of C standing for a computation of T (T is phantom).
template <class C, class T>
struct Const {
  C value;
  const C& getConst() const { return value; }
  friend bool operator==(const Const& a, const Const& b) { return a.value == b.value; }
  friend bool operator!=(const Const& a, const Const& b) { return !(a == b); }
  friend bool operator<(const Const& a, const Const& b) { return a.value < b.value; }
};

template <class T>
struct Show<Identity<T>> {
  static void showsPrec(int prec, const Identity<T>& x, std::string& out) {
    ShowCon("Identity", prec, out).arg(x.value).done();
  }
};
template <class C, class T>
struct Show<Const<C, T>> {
  static void showsPrec(int prec, const Const<C, T>& x, std::string& out) {
    ShowCon("Const", prec, out).arg(x.value).done();
  }
};

}  // namespace platform
