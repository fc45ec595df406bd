/*
 * Picks at compile time how two values of a type are joined and which value to start from, then
 * gives the wrappers their text forms. A call to mappend goes to the trait specialised for the
 * type. For optionals, pairs, Dual and WrappedMonoid that specialisation calls mappend again on
 * the contents, so nested types resolve layer by layer until a plain rule is reached. The
 * functions are static and keep no shared state. The left operand travels by value and the right
 * by const reference, so a caller folding many values can move its accumulator along.
 */
#pragma once
// Semigroups, monoids and the wrappers that choose one for a type.
//
// `Monoid<C>` is specialised with `static C empty()` and
// `static C combine(C a, const C& b)`; `Semigroup<C>` with `combine` alone,
// for types without an empty value (Min, Max, semigroup::First, ...).
// Callers use `mempty<C>()` and `mappend(a, b)`, which take a monoid's
// combine when no Semigroup is given.
//
// Wrappers (record forms as printed, e.g. "Sum {getSum = 3}"):
//   monoids    First<T>/Last<T> (over std::optional<T>: the first/last present
//              value), All, Any, Sum<T>, Product<T>, Dual<T> (the operands
//              swapped), WrappedMonoid<M> (M's own monoid), Min/Max (monoids
//              when T has numeric bounds)
//   semigroups Min<T>, Max<T>, semigroup::First<T>, semigroup::Last<T>
//              (the left or right operand)
//   ordering   Down<T> (compares in reverse)

#include <platform/forms/show.hpp>

#include <compare>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// Left incomplete on purpose: naming a member of it for an unspecialised type makes the concepts
// below false instead of giving a hard error. The second parameter is a slot for std::enable_if_t,
// which lets a partial specialisation apply only under a condition.
template <class C, class = void>
struct Monoid;  // specialise: static C empty(); static C combine(C a, const C& b);

template <class C, class = void>
struct Semigroup;  // specialise: static C combine(C a, const C& b);

// Both parts are required, so a type with only a combine fails here. A specialisation has to be
// declared before the first check for its type, because a concept's answer may not change later in
// the program.
template <class C>
concept HasMonoid = requires(C a, const C& b) {
  { Monoid<C>::empty() } -> std::convertible_to<C>;
  { Monoid<C>::combine(std::move(a), b) } -> std::convertible_to<C>;
};

// A monoid qualifies by itself, so types such as strings need no second specialisation.
template <class C>
concept HasSemigroup = HasMonoid<C> || requires(C a, const C& b) {
  { Semigroup<C>::combine(std::move(a), b) } -> std::convertible_to<C>;
};

template <HasMonoid C>
C mempty() {
  return Monoid<C>::empty();
}

template <HasSemigroup C>
C mappend(C a, const C& b) {
  // The requires expression is never evaluated, so the std::move in it leaves a intact for the
  // real call below. Semigroup wins when both traits exist, so the two must agree for such a type.
  if constexpr (requires { Semigroup<C>::combine(std::move(a), b); })
    return Semigroup<C>::combine(std::move(a), b);
  else
    return Monoid<C>::combine(std::move(a), b);
}

// ---- standard types ----------------------------------------------------------

template <class Ch, class Tr, class A>
struct Monoid<std::basic_string<Ch, Tr, A>> {
  using S = std::basic_string<Ch, Tr, A>;
  static S empty() { return S(); }
  // Since a is the function's own object, appending can reuse the capacity of a string that was
  // moved in.
  static S combine(S a, const S& b) {
    a += b;
    return a;
  }
};

template <class T, class A>
struct Monoid<std::vector<T, A>> {
  using V = std::vector<T, A>;
  static V empty() { return V(); }
  static V combine(V a, const V& b) {
    // Here a is a separate object from b even for mappend(v, v), so growing a cannot invalidate
    // the iterators into b.
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// The unit: std::monostate, also served as std::tuple<>.
template <>
struct Monoid<std::monostate> {
  static std::monostate empty() { return {}; }
  static std::monostate combine(std::monostate, const std::monostate&) { return {}; }
};
template <>
struct Monoid<std::tuple<>> {
  static std::tuple<> empty() { return {}; }
  static std::tuple<> combine(std::tuple<>, const std::tuple<>&) { return {}; }
};

// Absent is the empty value; two present values combine by T's semigroup.
template <class T>
struct Monoid<std::optional<T>, std::enable_if_t<HasSemigroup<T>>> {
  static std::optional<T> empty() { return std::nullopt; }
  // Only the contents need a semigroup, so this gives an empty value to types that have none, such
  // as semigroup::First. With Sum<int>, absent and 4 give 4, while 3 and 4 reach mappend and give
  // 7.
  static std::optional<T> combine(std::optional<T> a, const std::optional<T>& b) {
    if (!a) return b;
    if (!b) return a;
    return mappend(std::move(*a), *b);
  }
};

template <class A, class B>
struct Monoid<std::pair<A, B>, std::enable_if_t<HasMonoid<A> && HasMonoid<B>>> {
  static std::pair<A, B> empty() { return {mempty<A>(), mempty<B>()}; }
  // Each half is combined independently by its own rule, left with left and right with right. Both
  // halves must be full monoids, because empty() has to build both.
  static std::pair<A, B> combine(std::pair<A, B> a, const std::pair<A, B>& b) {
    return {mappend(std::move(a.first), b.first), mappend(std::move(a.second), b.second)};
  }
};

// ---- the wrappers --------------------------------------------------------------

template <class T>
struct First {
  // An absent optional orders before a present one in the defaulted comparison.
  std::optional<T> getFirst;
  friend bool operator==(const First&, const First&) = default;
  friend auto operator<=>(const First&, const First&) = default;
};
template <class T>
struct Last {
  std::optional<T> getLast;
  friend bool operator==(const Last&, const Last&) = default;
  friend auto operator<=>(const Last&, const Last&) = default;
};
struct All {
  bool getAll;
  friend bool operator==(const All&, const All&) = default;
  friend auto operator<=>(const All&, const All&) = default;
};
struct Any {
  bool getAny;
  friend bool operator==(const Any&, const Any&) = default;
  friend auto operator<=>(const Any&, const Any&) = default;
};
template <class T>
struct Dual {
  T getDual;
  friend bool operator==(const Dual&, const Dual&) = default;
  friend auto operator<=>(const Dual&, const Dual&) = default;
};
template <class T>
struct Sum {
  T getSum;
  friend bool operator==(const Sum&, const Sum&) = default;
  friend auto operator<=>(const Sum&, const Sum&) = default;
};
template <class T>
struct Product {
  T getProduct;
  friend bool operator==(const Product&, const Product&) = default;
  friend auto operator<=>(const Product&, const Product&) = default;
};
template <class T>
struct Min {
  // The defaulted three-way comparison is deleted when T has none. Combining still works then,
  // since it uses only T's less-than.
  T getMin;
  friend bool operator==(const Min&, const Min&) = default;
  friend auto operator<=>(const Min&, const Min&) = default;
};
template <class T>
struct Max {
  T getMax;
  friend bool operator==(const Max&, const Max&) = default;
  friend auto operator<=>(const Max&, const Max&) = default;
};
template <class M>
struct WrappedMonoid {
  M unwrapMonoid;
  friend bool operator==(const WrappedMonoid&, const WrappedMonoid&) = default;
  friend auto operator<=>(const WrappedMonoid&, const WrappedMonoid&) = default;
};

// Ordered in reverse of T.
template <class T>
struct Down {
  T getDown;
  friend bool operator==(const Down&, const Down&) = default;
  // The operands are exchanged, so Down of 3 against Down of 5 evaluates 5 <=> 3 and Down of 3 is
  // the greater. T must support <=> itself.
  friend auto operator<=>(const Down& a, const Down& b) { return b.getDown <=> a.getDown; }
};

namespace semigroup {
// The left operand (First) or the right one (Last); no empty value.
template <class T>
struct First {
  T getFirst;
  friend bool operator==(const First&, const First&) = default;
  friend auto operator<=>(const First&, const First&) = default;
};
template <class T>
struct Last {
  T getLast;
  friend bool operator==(const Last&, const Last&) = default;
  friend auto operator<=>(const Last&, const Last&) = default;
};
}  // namespace semigroup

template <class T>
struct Monoid<First<T>> {
  static First<T> empty() { return {}; }
  // The contents are never merged, unlike a bare optional: present 1 and present 2 give 1, and
  // absent and 2 give 2.
  static First<T> combine(First<T> a, const First<T>& b) { return a.getFirst ? a : b; }
};
template <class T>
struct Monoid<Last<T>> {
  static Last<T> empty() { return {}; }
  static Last<T> combine(Last<T> a, const Last<T>& b) { return b.getLast ? b : a; }
};
template <>
struct Monoid<All> {
  // True leaves the other operand's value unchanged under &&; starting from false would make every
  // fold false.
  static All empty() { return {true}; }
  static All combine(All a, const All& b) { return {a.getAll && b.getAll}; }
};
template <>
struct Monoid<Any> {
  static Any empty() { return {false}; }
  static Any combine(Any a, const Any& b) { return {a.getAny || b.getAny}; }
};
template <class T>
struct Monoid<Sum<T>> {
  static Sum<T> empty() { return {T(0)}; }
  // Small integer types are promoted to int by the addition, and the cast brings the result back
  // to T, which the braces would otherwise reject as narrowing. For an 8-bit unsigned T, 200 and
  // 100 make 300, stored as 44.
  static Sum<T> combine(Sum<T> a, const Sum<T>& b) { return {T(std::move(a.getSum) + b.getSum)}; }
};
template <class T>
struct Monoid<Product<T>> {
  static Product<T> empty() { return {T(1)}; }
  static Product<T> combine(Product<T> a, const Product<T>& b) { return {T(std::move(a.getProduct) * b.getProduct)}; }
};
template <class T>
struct Monoid<Dual<T>, std::enable_if_t<HasMonoid<T>>> {
  static Dual<T> empty() { return {mempty<T>()}; }
  // The right operand goes first, so Dual of "ab" and Dual of "cd" give "cdab". Its value is
  // copied, because b is const.
  static Dual<T> combine(Dual<T> a, const Dual<T>& b) { return {mappend(b.getDual, a.getDual)}; }
};
// Covers contents that can be combined but have no empty value. The !HasMonoid<T> test leaves the
// other case to the Monoid specialisation above, so only one of the two applies to a given T.
template <class T>
struct Semigroup<Dual<T>, std::enable_if_t<!HasMonoid<T> && HasSemigroup<T>>> {
  static Dual<T> combine(Dual<T> a, const Dual<T>& b) { return {mappend(b.getDual, a.getDual)}; }
};
template <class M>
struct Monoid<WrappedMonoid<M>, std::enable_if_t<HasMonoid<M>>> {
  static WrappedMonoid<M> empty() { return {mempty<M>()}; }
  static WrappedMonoid<M> combine(WrappedMonoid<M> a, const WrappedMonoid<M>& b) {
    return {mappend(std::move(a.unwrapMonoid), b.unwrapMonoid)};
  }
};
// The lesser (Min) or greater (Max) operand, the left one when equal.
template <class T>
struct Semigroup<Min<T>> {
  // The strict comparison picks b only when it is smaller, so ties keep a. This matters when equal
  // values can still be told apart.
  static Min<T> combine(Min<T> a, const Min<T>& b) { return b.getMin < a.getMin ? b : a; }
};
template <class T>
struct Semigroup<Max<T>> {
  static Max<T> combine(Max<T> a, const Max<T>& b) { return a.getMax < b.getMax ? b : a; }
};
// Inherits combine from the semigroup, so both traits run the same code. Types without bounded
// limits, such as std::string, get no empty value.
template <class T>
struct Monoid<Min<T>, std::enable_if_t<std::numeric_limits<T>::is_specialized && std::numeric_limits<T>::is_bounded>>
    : Semigroup<Min<T>> {
  // For int this is 2147483647, so combining it with 5 tests 5 < 2147483647 and yields 5.
  static Min<T> empty() { return {std::numeric_limits<T>::max()}; }
};
template <class T>
struct Monoid<Max<T>, std::enable_if_t<std::numeric_limits<T>::is_specialized && std::numeric_limits<T>::is_bounded>>
    : Semigroup<Max<T>> {
  // Uses lowest() because min() of a floating type is its smallest positive normal value, which
  // would beat an operand such as -2.5.
  static Max<T> empty() { return {std::numeric_limits<T>::lowest()}; }
};
template <class T>
struct Semigroup<semigroup::First<T>> {
  static semigroup::First<T> combine(semigroup::First<T> a, const semigroup::First<T>&) { return a; }
};
template <class T>
struct Semigroup<semigroup::Last<T>> {
  static semigroup::Last<T> combine(semigroup::Last<T>, const semigroup::Last<T>& b) { return b; }
};

// ---- printed forms -----------------------------------------------------------------

#define PLATFORM_SHOW_WRAPPER_(W, NAME, FIELD)                                \
  template <class T>                                                          \
  struct Show<W<T>> {                                                         \
    static void showsPrec(int prec, const W<T>& w, std::string& out) {        \
      ShowRecord(NAME, prec, out).field(#FIELD, w.FIELD).done();              \
    }                                                                         \
  };
// The printed field name is made from the member's own name, so renaming a member changes the
// output. The type name is passed separately, which lets WrappedMonoid print as WrapMonoid and
// both kinds of First share one name.
PLATFORM_SHOW_WRAPPER_(First, "First", getFirst)
PLATFORM_SHOW_WRAPPER_(Last, "Last", getLast)
PLATFORM_SHOW_WRAPPER_(Dual, "Dual", getDual)
PLATFORM_SHOW_WRAPPER_(Sum, "Sum", getSum)
PLATFORM_SHOW_WRAPPER_(Product, "Product", getProduct)
PLATFORM_SHOW_WRAPPER_(Min, "Min", getMin)
PLATFORM_SHOW_WRAPPER_(Max, "Max", getMax)
PLATFORM_SHOW_WRAPPER_(WrappedMonoid, "WrapMonoid", unwrapMonoid)
PLATFORM_SHOW_WRAPPER_(semigroup::First, "First", getFirst)
PLATFORM_SHOW_WRAPPER_(semigroup::Last, "Last", getLast)
#undef PLATFORM_SHOW_WRAPPER_

template <>
struct Show<All> {
  // Written out by hand because the macro above only handles templates with one type parameter.
  static void showsPrec(int prec, const All& w, std::string& out) {
    ShowRecord("All", prec, out).field("getAll", w.getAll).done();
  }
};
template <>
struct Show<Any> {
  static void showsPrec(int prec, const Any& w, std::string& out) {
    ShowRecord("Any", prec, out).field("getAny", w.getAny).done();
  }
};
// Down x, positional.
template <class T>
struct Show<Down<T>> {
  static void showsPrec(int prec, const Down<T>& w, std::string& out) { ShowCon("Down", prec, out).arg(w.getDown).done(); }
};

}  // namespace platform
