/*
 * Wraps test values in small aggregates and gives each wrapper a ModifierInfo that says how to
 * unwrap it with get and rebuild it with make. Mapping, arithmetic, enumeration, printing and
 * reading are written mostly once against that interface, and its flags decide which wrappers take
 * part. The Arbitrary specialisations near the end supply generators and shrinkers, and those are
 * where invariants such as sign, order or non-emptiness are kept, by filtering or sorting.
 * Constructing, mapping or reading a wrapper checks nothing. Smart, Shrinking and InfiniteList
 * stand outside ModifierInfo because they carry extra data that their shrinkers need.
 */
#pragma once
// Test-data modifiers: wrappers that a property names as argument types to
// constrain generation (Positive, NonEmptyList, OrderedList, ...), to steer
// shrinking (Fixed, Shrink2, Smart, Shrinking) or to hide a value (Blind).
//
// Each modifier is an aggregate with the accessor as its field
// (`Positive<int>{3}.getPositive`). Equality and ordering forward to the
// wrapped value; the record-form modifiers print and read as
// "Positive {getPositive = 3}"; Blind, Fixed, Large, Small and Shrink2 also
// forward arithmetic, enumeration and integer conversion. `fmap` and
// `replace` map over the wrapped value without re-checking the invariant.
// `Negative` of an unsigned type, which can hold no value, does not compile.

#include "Arbitrary.hpp"
#include "Exception.hpp"
#include "Gen.hpp"

#include <platform/forms/read.hpp>
#include <platform/forms/show.hpp>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace assayon {

// Per-modifier facts: the wrapped type, the printed constructor and field
// names, and which capabilities forward.
template <class M>
struct ModifierInfo;

// Generates a one-field aggregate together with its ModifierInfo. CTOR and FIELD are turned into
// strings for the printed form, so renaming a field also changes what is printed and read. Rebind
// lets fmap name the same wrapper around another type, and the three flags switch the
// concept-constrained operators, Show, Read and fmap on or off.
#define ASSAYON_MODIFIER_(TYPE, CTOR, FIELD, ARITH)                                       \
  template <class A>                                                                      \
  struct TYPE {                                                                           \
    A FIELD;                                                                              \
    friend bool operator==(const TYPE&, const TYPE&) = default;                           \
    friend auto operator<=>(const TYPE&, const TYPE&) = default;                          \
  };                                                                                      \
  template <class A>                                                                      \
  struct ModifierInfo<TYPE<A>> {                                                          \
    using Inner = A;                                                                      \
    template <class B>                                                                    \
    using Rebind = TYPE<B>;                                                               \
    static constexpr std::string_view name = #CTOR, field = #FIELD;                       \
    static constexpr bool arithmetic = ARITH, recordForm = true, single = true;            \
    static const A& get(const TYPE<A>& m) { return m.FIELD; }                             \
    static TYPE<A> make(A a) { return TYPE<A>{std::move(a)}; }                            \
  };

// The last argument allows arithmetic. It is true for wrappers that put no condition on the value
// and false for the sign wrappers, whose condition arithmetic could break: the Positive values 2
// and 5 would subtract to -3.
ASSAYON_MODIFIER_(Fixed, Fixed, getFixed, true)
ASSAYON_MODIFIER_(Large, Large, getLarge, true)
ASSAYON_MODIFIER_(Small, Small, getSmall, true)
ASSAYON_MODIFIER_(Shrink2, Shrink2, getShrink2, true)
ASSAYON_MODIFIER_(Positive, Positive, getPositive, false)
ASSAYON_MODIFIER_(NonZero, NonZero, getNonZero, false)
ASSAYON_MODIFIER_(NonNegative, NonNegative, getNonNegative, false)
ASSAYON_MODIFIER_(NonPositive, NonPositive, getNonPositive, false)
#undef ASSAYON_MODIFIER_

template <class A>
struct Negative {
  // This assertion is why Negative is written out instead of coming from the macro. It fires as
  // soon as the struct is instantiated, before a generator could start looking for a value below
  // zero that does not exist.
  static_assert(!std::is_unsigned_v<A>, "Negative of an unsigned type can hold no value");
  A getNegative;
  friend bool operator==(const Negative&, const Negative&) = default;
  friend auto operator<=>(const Negative&, const Negative&) = default;
};
template <class A>
struct ModifierInfo<Negative<A>> {
  using Inner = A;
  template <class B>
  using Rebind = Negative<B>;
  static constexpr std::string_view name = "Negative", field = "getNegative";
  // Arithmetic stays off because the result can leave the range: -1 minus -3 is 2.
  static constexpr bool arithmetic = false, recordForm = true, single = true;
  static const A& get(const Negative<A>& m) { return m.getNegative; }
  static Negative<A> make(A a) { return Negative<A>{std::move(a)}; }
};

// Prints as "(*)"; compares and computes as the wrapped value.
template <class A>
struct Blind {
  A getBlind;
  friend bool operator==(const Blind&, const Blind&) = default;
  friend auto operator<=>(const Blind&, const Blind&) = default;
};
template <class A>
struct ModifierInfo<Blind<A>> {
  using Inner = A;
  template <class B>
  using Rebind = Blind<B>;
  static constexpr std::string_view name = "Blind", field = "getBlind";
  // With recordForm false, the generic record Show and Read skip Blind, which leaves room for its
  // own Show further down. Arithmetic is on because any value of A is acceptable here.
  static constexpr bool arithmetic = true, recordForm = false, single = true;
  static const A& get(const Blind<A>& m) { return m.getBlind; }
  static Blind<A> make(A a) { return Blind<A>{std::move(a)}; }
};

// List version of the macro: Inner is the whole vector while A is the element type. It has no
// Rebind and sets single to false, which keeps these types out of the generic fmap and Enumerable;
// the element-wise fmap handles them instead.
#define ASSAYON_LIST_MODIFIER_(TYPE, CTOR, FIELD)                       \
  template <class A>                                                    \
  struct TYPE {                                                         \
    std::vector<A> FIELD;                                               \
    friend bool operator==(const TYPE&, const TYPE&) = default;         \
    friend auto operator<=>(const TYPE&, const TYPE&) = default;        \
  };                                                                    \
  template <class A>                                                    \
  struct ModifierInfo<TYPE<A>> {                                        \
    using Inner = std::vector<A>;                                       \
    using Element = A;                                                  \
    static constexpr std::string_view name = #CTOR, field = #FIELD;     \
    static constexpr bool arithmetic = false, recordForm = true, single = false; \
    static const Inner& get(const TYPE<A>& m) { return m.FIELD; }       \
    static TYPE<A> make(Inner a) { return TYPE<A>{std::move(a)}; }      \
  };

// The printed constructor differs from the type name here: an OrderedList prints and reads as
// "Ordered {getOrdered = ...}".
ASSAYON_LIST_MODIFIER_(OrderedList, Ordered, getOrdered)
ASSAYON_LIST_MODIFIER_(NonEmptyList, NonEmpty, getNonEmpty)
ASSAYON_LIST_MODIFIER_(SortedList, Sorted, getSorted)
#undef ASSAYON_LIST_MODIFIER_

#define ASSAYON_STRING_MODIFIER_(TYPE, FIELD)                                \
  struct TYPE {                                                              \
    std::u32string FIELD;                                                    \
    friend bool operator==(const TYPE&, const TYPE&) = default;              \
    friend auto operator<=>(const TYPE&, const TYPE&) = default;             \
  };                                                                         \
  template <>                                                                \
  struct ModifierInfo<TYPE> {                                                \
    using Inner = std::u32string;                                            \
    static constexpr std::string_view name = #TYPE, field = #FIELD;          \
    static constexpr bool arithmetic = false, recordForm = true, single = false; \
    static const Inner& get(const TYPE& m) { return m.FIELD; }               \
    static TYPE make(Inner a) { return TYPE{std::move(a)}; }                 \
  };

ASSAYON_STRING_MODIFIER_(ASCIIString, getASCIIString)
ASSAYON_STRING_MODIFIER_(UnicodeString, getUnicodeString)
ASSAYON_STRING_MODIFIER_(PrintableString, getPrintableString)
#undef ASSAYON_STRING_MODIFIER_

template <class M>
concept Modifier = requires { typename ModifierInfo<M>::Inner; };
// The primary ModifierInfo is only declared, so a type without a specialisation fails Modifier and
// drops out of these overloads quietly instead of causing an error.
template <class M>
concept RecordModifier = Modifier<M> && ModifierInfo<M>::recordForm;
template <class M>
concept SingleModifier = Modifier<M> && ModifierInfo<M>::single;
template <class M>
concept ArithModifier = Modifier<M> && ModifierInfo<M>::arithmetic;

// Index-steered shrinking: the index is the value's position among its
// parent's candidates (0 when generated).
template <class A>
struct Smart {
  // Read by the shrinker to decide where to resume: it sets aside the first index - 2 candidates
  // and interleaves them with the rest.
  long long index = 0;
  A value;
};

// State-steered shrinking through the user's ShrinkState<S, A>:
//   static S shrinkInit(const A&);
//   static Shrinks<std::pair<A, S>> shrinkState(const A&, const S&);
template <class S, class A>
struct ShrinkState;

// The state travels with the value so that each shrinking step can hand it back to the user's
// shrinkState. Field order matters, since the code below builds this aggregate by position.
template <class S, class A>
struct Shrinking {
  S state;
  A value;
};

// Infinite lists: the whole generated sequence, or a finite prefix behind
// which reading raises the discard error. The first field is the sequence
// as a cell made on first use (`getInfiniteList.get()`), so that even an
// empty prefix discards only when the property reads it.
template <class A>
struct InfiniteListInternalData {
  struct Infinite {
    platform::LazyList<A> xs;
  };
  struct FinitePrefix {
    std::vector<A> xs;
  };
  // Infinite has to stay the first alternative, because isInfinite tests for index 0.
  std::variant<Infinite, FinitePrefix> data;

  static InfiniteListInternalData infinite(platform::LazyList<A> xs) { return {Infinite{std::move(xs)}}; }
  static InfiniteListInternalData finitePrefix(std::vector<A> xs) { return {FinitePrefix{std::move(xs)}}; }
  bool isInfinite() const { return data.index() == 0; }
};
template <class A>
struct InfiniteList {
  platform::Lazy<platform::LazyList<A>> getInfiniteList;
  // Kept beside the sequence because the sequence alone cannot tell whether it is infinite or a
  // prefix, and both Show and the shrinker need to know.
  InfiniteListInternalData<A> infiniteListInternalData;
};

namespace internal {
// The elements of p from index i, then the discard error.
template <class A>
platform::LazyList<A> prefixThenDiscard(std::shared_ptr<const std::vector<A>> p, std::size_t i) {
  using L = platform::LazyList<A>;
  // Reached only when a reader goes past the last element. For a prefix of two elements, indexes 0
  // and 1 give cells and index 2 discards. The tail closures share ownership of the vector, so it
  // lives as long as any unread tail.
  if (i >= p->size()) return discard<L>();
  return L::cons((*p)[i], typename L::Tail([p, i]() { return prefixThenDiscard(p, i + 1); }));
}
}  // namespace internal

// Builds the readable sequence from its description and stores the description with it, so the two
// fields agree.
template <class A>
InfiniteList<A> infiniteListFromData(const InfiniteListInternalData<A>& d) {
  using D = InfiniteListInternalData<A>;
  using L = platform::LazyList<A>;
  if (const auto* inf = std::get_if<typename D::Infinite>(&d.data))
    return InfiniteList<A>{platform::Lazy<L>::ready(inf->xs), d};
  // Copies the prefix into shared storage, since the lazy closures may outlive d.
  auto p = std::make_shared<const std::vector<A>>(std::get<typename D::FinitePrefix>(d.data).xs);
  // The call must stay inside the Lazy cell. With an empty prefix, prefixThenDiscard discards at
  // index 0, and calling it here directly would discard while the list is being built.
  return InfiniteList<A>{platform::Lazy<L>([p]() { return internal::prefixThenDiscard(p, 0); }), d};
}

// ---- mapping over the wrapped value --------------------------------------------------

template <SingleModifier M, class F>
auto fmap(F f, const M& m) {
  using Info = ModifierInfo<M>;
  using B = std::decay_t<std::invoke_result_t<F&, const typename Info::Inner&>>;
  // The result type of f picks the new wrapper, so mapping an int to a string turns Positive<int>
  // into Positive<std::string>. Decay drops references, so the result owns its value.
  return typename Info::template Rebind<B>{f(Info::get(m))};
}
// The constraint limits L to the three list wrappers. Without it L<A> would also match other
// one-parameter templates such as Smart<A>, which has its own overload.
template <template <class> class L, class A, class F>
  requires(std::is_same_v<L<A>, OrderedList<A>> || std::is_same_v<L<A>, NonEmptyList<A>> ||
           std::is_same_v<L<A>, SortedList<A>>)
auto fmap(F f, const L<A>& m) {
  using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
  std::vector<B> out;
  // Applies f to the elements in order and leaves them where they are. Negating an OrderedList of
  // 1, 2 gives -1, -2, which is no longer ascending.
  for (const A& x : ModifierInfo<L<A>>::get(m)) out.push_back(f(x));
  return L<B>{std::move(out)};
}
template <class A, class F>
auto fmap(F f, const Smart<A>& m) {
  return Smart<std::decay_t<std::invoke_result_t<F&, const A&>>>{m.index, f(m.value)};
}
// The state is carried over unchanged, even though it was computed for the old value.
template <class S, class A, class F>
auto fmap(F f, const Shrinking<S, A>& m) {
  return Shrinking<S, std::decay_t<std::invoke_result_t<F&, const A&>>>{m.state, f(m.value)};
}
// The second half of the constraint admits Smart and Shrinking, which have a value member but no
// ModifierInfo. For a list wrapper every element becomes x and the length stays the same.
template <class X, class M>
  requires(Modifier<M> || requires(M m) { m.value; })
auto replace(X x, const M& m) {
  return fmap([x](const auto&) { return x; }, m);
}

// ---- forwarded arithmetic and enumeration ------------------------------------------------

template <ArithModifier M>
M operator+(const M& a, const M& b) {
  using I = ModifierInfo<M>;
  // The sum is converted back to the wrapped type when passed to make. For Small<signed char>, 100
  // + 100 is computed as the int 200 and stored as -56. The other operators convert in the same
  // way.
  return I::make(I::get(a) + I::get(b));
}
template <ArithModifier M>
M operator-(const M& a, const M& b) {
  using I = ModifierInfo<M>;
  return I::make(I::get(a) - I::get(b));
}
template <ArithModifier M>
M operator*(const M& a, const M& b) {
  using I = ModifierInfo<M>;
  return I::make(I::get(a) * I::get(b));
}
template <ArithModifier M>
M operator-(const M& a) {
  using I = ModifierInfo<M>;
  return I::make(-I::get(a));
}
// Division is offered only if the wrapped type has it, so wrapping a type without it still
// compiles. A zero divisor behaves as it does for the wrapped type.
template <ArithModifier M>
  requires requires(typename ModifierInfo<M>::Inner x) { x / x; }
M operator/(const M& a, const M& b) {
  using I = ModifierInfo<M>;
  return I::make(I::get(a) / I::get(b));
}
// Constrained separately from division because a type may have one and not the other:
// Fixed<double> gets / but not %.
template <ArithModifier M>
  requires requires(typename ModifierInfo<M>::Inner x) { x % x; }
M operator%(const M& a, const M& b) {
  using I = ModifierInfo<M>;
  return I::make(I::get(a) % I::get(b));
}

// Enumeration forwards for every single-value modifier but the lists and texts.
template <SingleModifier M>
  requires requires(const typename ModifierInfo<M>::Inner& x) { Enumerable<typename ModifierInfo<M>::Inner>::fromEnum(x); }
struct Enumerable<M> {
  using I = ModifierInfo<M>;
  using E = Enumerable<typename I::Inner>;
  static long long fromEnum(const M& m) { return E::fromEnum(I::get(m)); }
  // Wraps whatever number it is given, so toEnum(0) on a Positive of an integer type yields a
  // wrapper holding zero.
  static M toEnum(long long i) { return I::make(E::toEnum(i)); }
};

// The values from lo to hi (inclusive), each wrapped.
template <Modifier M>
std::vector<M> enumFromTo(const M& lo, const M& hi) {
  std::vector<M> out;
  // Steps through the enumeration numbers and not the values, so any enumerable wrapped type
  // works. Bounds numbered 3 and 5 give three elements; lo above hi gives an empty vector.
  for (long long i = Enumerable<M>::fromEnum(lo); i <= Enumerable<M>::fromEnum(hi); ++i) out.push_back(Enumerable<M>::toEnum(i));
  return out;
}

// ---- printed and read forms -------------------------------------------------------------

namespace internal {
template <class T>
void showWrapped(const T& x, std::string& out) {
  // A vector of characters is printed as a string, not as a list of single characters. ReadAs
  // makes the matching choice when reading, so the two must change together.
  if constexpr (std::is_same_v<T, std::vector<char32_t>>)
    platform::showsPrec(0, std::u32string(x.begin(), x.end()), out);
  else
    platform::showsPrec(0, x, out);
}
template <class T>
struct ReadAs {
  using type = T;
  static T from(T x) { return x; }
};
// Parses a string and then converts it to the vector the wrapper holds, mirroring showWrapped.
template <>
struct ReadAs<std::vector<char32_t>> {
  using type = std::u32string;
  static std::vector<char32_t> from(const std::u32string& s) { return std::vector<char32_t>(s.begin(), s.end()); }
};
}  // namespace internal

}  // namespace assayon

template <assayon::RecordModifier M>
struct platform::Show<M> {
  static void showsPrec(int prec, const M& m, std::string& out) {
    using I = assayon::ModifierInfo<M>;
    // The field is written through a callback, not the plain show, so that showWrapped can pick
    // the string form for character lists.
    platform::ShowRecord(I::name, prec, out)
        .fieldWith(I::field, [&](std::string& o) { assayon::internal::showWrapped(I::get(m), o); })
        .done();
  }
};
template <assayon::RecordModifier M>
struct platform::Read<M> {
  static platform::Readings<M> readsPrec(int prec, std::string_view in) {
    using I = assayon::ModifierInfo<M>;
    using R = assayon::internal::ReadAs<typename I::Inner>;
    // Parses the field as R::type, which may differ from the wrapper's Inner, then converts and
    // wraps it. No invariant is tested, so the text alone decides the value.
    return platform::readRecord<M, typename R::type>(prec, in, I::name, {I::field}, [](std::tuple<typename R::type> t) {
      return I::make(R::from(std::move(std::get<0>(t))));
    });
  }
};
template <class A>
struct platform::Show<assayon::Blind<A>> {
  // Never touches the value, so Blind can wrap a type that has no Show.
  static void showsPrec(int, const assayon::Blind<A>&, std::string& out) { out += "(*)"; }
};
template <class A>
struct platform::Show<assayon::Smart<A>> {
  // Prints the bare value at the caller's precedence and leaves the index out, so a reported case
  // looks as if it were not wrapped.
  static void showsPrec(int prec, const assayon::Smart<A>& m, std::string& out) { platform::showsPrec(prec, m.value, out); }
};
template <class S, class A>
struct platform::Show<assayon::Shrinking<S, A>> {
  // Only the value is printed, so the state type S needs no Show.
  static void showsPrec(int prec, const assayon::Shrinking<S, A>& m, std::string& out) {
    platform::showsPrec(prec, m.value, out);
  }
};
template <class A>
struct platform::Show<assayon::InfiniteList<A>> {
  static void showsPrec(int prec, const assayon::InfiniteList<A>& m, std::string& out) {
    using D = assayon::InfiniteListInternalData<A>;
    const auto* p = std::get_if<typename D::FinitePrefix>(&m.infiniteListInternalData.data);
    // An infinite sequence has no last element to stop at, so a fixed marker is printed in its
    // place.
    if (!p) {
      out += "<infinite list>";
      return;
    }
    // The text contains an operator, so it is put in parentheses where it appears as an argument.
    platform::showParen(prec > platform::appPrec, out, [&] {
      assayon::internal::showWrapped(p->xs, out);
      out += " ++ ...";
    });
  }
};

namespace assayon {

// ---- generators and shrinkers ---------------------------------------------------------------

namespace internal {
template <class A>
A absValue(const A& x) {
  // Negation goes through IntOps because plain negation of the least value overflows. As a signed
  // char, -128 stays -128, so callers still have to filter the result; SignModifier does so with
  // its predicate.
  if constexpr (std::is_integral_v<A> && std::is_signed_v<A>)
    return x < A(0) ? IntOps<A>::neg(x) : x;  // the least value stays negative
  else
    return x < A(0) ? A(-x) : x;
}
// Shared by the five sign wrappers. Src supplies raw values and P states the condition; the same P
// guards generation and shrinking, so the two cannot drift apart.
template <class M, class Src, class P>
struct SignModifier {
  using A = typename ModifierInfo<M>::Inner;
  static Gen<M> arbitrary() {
    return fmap([](A x) { return ModifierInfo<M>::make(std::move(x)); }, suchThat(Src{}(), P{}));
  }
  static Shrinks<M> shrink(const M& m) {
    // Filters the wrapped type's own candidates. A candidate of 0 is dropped for Positive but kept
    // for NonNegative.
    return mapL([](const A& x) { return ModifierInfo<M>::make(x); }, filterL(P{}, assayon::shrink(ModifierInfo<M>::get(m))));
  }
};
// Folding -5 to 5 means negative draws are used instead of being rejected by the predicate.
template <class A>
struct AbsGen {
  Gen<A> operator()() const { return fmap([](A x) { return absValue(x); }, assayon::arbitrary<A>()); }
};
template <class A>
struct PlainGen {
  Gen<A> operator()() const { return assayon::arbitrary<A>(); }
};
template <class A>
struct GtZero {
  bool operator()(const A& v) const { return v > A(0); }
};
template <class A>
struct GeZero {
  bool operator()(const A& v) const { return v >= A(0); }
};
template <class A>
struct LtZero {
  bool operator()(const A& v) const { return v < A(0); }
};
template <class A>
struct LeZero {
  bool operator()(const A& v) const { return v <= A(0); }
};
template <class A>
struct NeZero {
  // Written with equality alone, so NonZero asks for no ordering on A.
  bool operator()(const A& v) const { return !(v == A(0)); }
};

// The wrapped type's generator and shrinker, wrapped.
template <class M>
struct WrapperModifier {
  using A = typename ModifierInfo<M>::Inner;
  static Gen<M> arbitrary() { return fmap([](A x) { return ModifierInfo<M>::make(std::move(x)); }, assayon::arbitrary<A>()); }
  static Shrinks<M> shrink(const M& m) {
    return mapL([](const A& x) { return ModifierInfo<M>::make(x); }, assayon::shrink(ModifierInfo<M>::get(m)));
  }
};
}  // namespace internal

// The predicate is still needed after taking absolute values: it removes zero and the least
// integer, which absValue leaves negative.
template <class A>
struct Arbitrary<Positive<A>> : internal::SignModifier<Positive<A>, internal::AbsGen<A>, internal::GtZero<A>> {};
template <class A>
struct Arbitrary<NonNegative<A>> : internal::SignModifier<NonNegative<A>, internal::AbsGen<A>, internal::GeZero<A>> {};
// Uses the plain generator and relies on the predicate to turn away values that are not below
// zero.
template <class A>
struct Arbitrary<Negative<A>> : internal::SignModifier<Negative<A>, internal::PlainGen<A>, internal::LtZero<A>> {};
template <class A>
struct Arbitrary<NonPositive<A>> : internal::SignModifier<NonPositive<A>, internal::PlainGen<A>, internal::LeZero<A>> {};
template <class A>
struct Arbitrary<NonZero<A>> : internal::SignModifier<NonZero<A>, internal::PlainGen<A>, internal::NeZero<A>> {};

template <class A>
struct Arbitrary<Blind<A>> : internal::WrapperModifier<Blind<A>> {};

template <class A>
struct Arbitrary<Fixed<A>> {
  // Unlike Blind, this specialisation defines a generator and no shrink, which is what keeps the
  // value fixed.
  static Gen<Fixed<A>> arbitrary() { return fmap([](A x) { return Fixed<A>{std::move(x)}; }, assayon::arbitrary<A>()); }
};

template <class A>
struct Arbitrary<Large<A>> {
  // Large and Small differ only in the integral generator they call. Neither goes through
  // arbitrary<A>, and both shrink with shrinkIntegral.
  static Gen<Large<A>> arbitrary() { return fmap([](A x) { return Large<A>{x}; }, arbitrarySizedBoundedIntegral<A>()); }
  static Shrinks<Large<A>> shrink(const Large<A>& m) {
    return internal::mapL([](const A& x) { return Large<A>{x}; }, shrinkIntegral(m.getLarge));
  }
};
template <class A>
struct Arbitrary<Small<A>> {
  static Gen<Small<A>> arbitrary() { return fmap([](A x) { return Small<A>{x}; }, arbitrarySizedIntegral<A>()); }
  static Shrinks<Small<A>> shrink(const Small<A>& m) {
    return internal::mapL([](const A& x) { return Small<A>{x}; }, shrinkIntegral(m.getSmall));
  }
};

// The wrapped candidates, then the candidates of each of them in turn.
template <class A>
struct Arbitrary<Shrink2<A>> {
  static Gen<Shrink2<A>> arbitrary() { return fmap([](A x) { return Shrink2<A>{std::move(x)}; }, assayon::arbitrary<A>()); }
  static Shrinks<Shrink2<A>> shrink(const Shrink2<A>& m) {
    const Shrinks<A> cs = assayon::shrink(m.getShrink2);
    // If the value shrinks to a and b, the result is a, b, then the candidates of a, then those of
    // b. The second part sits in a closure so that it is worked out only once the direct
    // candidates run out; cs is captured by copy because the closure outlives this call.
    // Duplicates are not removed.
    auto both = internal::appendLazy(cs, [cs]() {
      return internal::concatMap<A>([](const A& c) { return assayon::shrink(c); }, cs);
    });
    return internal::mapL([](const A& x) { return Shrink2<A>{x}; }, both);
  }
};

template <class A>
struct Arbitrary<OrderedList<A>> {
  static Gen<OrderedList<A>> arbitrary() {
    return fmap([](std::vector<A> xs) { return OrderedList<A>{std::move(xs)}; }, orderedList<A>());
  }
  static Shrinks<OrderedList<A>> shrink(const OrderedList<A>& m) {
    // Shrinking one element can break the order: from 3, 5 the candidate 3, 0 is dropped here.
    // SortedList sorts such a candidate instead.
    auto sorted = [](const std::vector<A>& xs) { return std::is_sorted(xs.begin(), xs.end()); };
    return internal::mapL([](const std::vector<A>& xs) { return OrderedList<A>{xs}; },
                          internal::filterL(sorted, shrinkList(Shrinker<A>{}, m.getOrdered)));
  }
};
template <class A>
struct Arbitrary<SortedList<A>> {
  static Gen<SortedList<A>> arbitrary() {
    return fmap([](std::vector<A> xs) { return SortedList<A>{std::move(xs)}; }, orderedList<A>());
  }
  static Shrinks<SortedList<A>> shrink(const SortedList<A>& m) {
    return internal::mapL(
        [](std::vector<A> xs) {
          // Repairs the order instead of rejecting the candidate, so 3, 0 becomes 0, 3. This keeps
          // shrinks that OrderedList loses. The lambda takes its vector by value so that it can
          // sort in place.
          std::stable_sort(xs.begin(), xs.end());
          return SortedList<A>{std::move(xs)};
        },
        shrinkList(Shrinker<A>{}, m.getSorted));
  }
};
template <class A>
struct Arbitrary<NonEmptyList<A>> {
  static Gen<NonEmptyList<A>> arbitrary() {
    return fmap([](std::vector<A> xs) { return NonEmptyList<A>{std::move(xs)}; },
                suchThat(listOf(assayon::arbitrary<A>()), [](const std::vector<A>& xs) { return !xs.empty(); }));
  }
  static Shrinks<NonEmptyList<A>> shrink(const NonEmptyList<A>& m) {
    return internal::mapL([](const std::vector<A>& xs) { return NonEmptyList<A>{xs}; },
                          internal::filterL([](const std::vector<A>& xs) { return !xs.empty(); },
                                            shrinkList(Shrinker<A>{}, m.getNonEmpty)));
  }
};

namespace internal {
template <class M>
struct StringModifier {
  // shrinkList works on vectors, so the text is converted to a vector of characters and each
  // candidate back to a string. The three text wrappers share this shrinker and differ only in the
  // character generator passed to from.
  static Shrinks<M> shrink(const M& m) {
    const auto& s = ModifierInfo<M>::get(m);
    return mapL([](const std::vector<char32_t>& cs) { return M{std::u32string(cs.begin(), cs.end())}; },
                shrinkList(shrinkChar, std::vector<char32_t>(s.begin(), s.end())));
  }
  static Gen<M> from(Gen<char32_t> g) {
    return fmap([](const std::vector<char32_t>& cs) { return M{std::u32string(cs.begin(), cs.end())}; },
                listOf(std::move(g)));
  }
};
}  // namespace internal
template <>
struct Arbitrary<ASCIIString> : internal::StringModifier<ASCIIString> {
  static Gen<ASCIIString> arbitrary() { return from(arbitraryASCIIChar()); }
};
template <>
struct Arbitrary<UnicodeString> : internal::StringModifier<UnicodeString> {
  static Gen<UnicodeString> arbitrary() { return from(arbitraryUnicodeChar()); }
};
template <>
struct Arbitrary<PrintableString> : internal::StringModifier<PrintableString> {
  static Gen<PrintableString> arbitrary() { return from(arbitraryPrintableChar()); }
};

// Index 0 and the wrapped value on left(r); candidates numbered by position
// and interleaved from k = max(0, i - 2).
template <class A>
struct Arbitrary<Smart<A>> {
  static Gen<Smart<A>> arbitrary() {
    return Gen<Smart<A>>([g = assayon::arbitrary<A>()](const AssayonGen& r, long long n) {
      return Smart<A>{0, g.unGen(left(r), n)};
    });
  }
  static Shrinks<Smart<A>> shrink(const Smart<A>& m) {
    using S = Smart<A>;
    // Pairs each candidate with its position. The unfold state holds the next number and the
    // candidates still to come, and the list ends when those run out.
    auto numbered = internal::unfold<S>(std::make_pair(0LL, assayon::shrink(m.value)),
                                        [](const std::pair<long long, Shrinks<A>>& st) -> std::optional<std::pair<S, std::pair<long long, Shrinks<A>>>> {
                                          if (st.second.null()) return std::nullopt;
                                          return std::make_pair(S{st.first, st.second.head()},
                                                                std::make_pair(st.first + 1, st.second.tail()));
                                        });
    // An index of 5 gives k = 3: the head holds candidates 0, 1, 2 and the tail holds 3 onwards,
    // so they come out as 0, 3, 1, 4, 2, 5, 6, 7. An index up to 2 gives k = 0 and the plain
    // order. Candidates keep their original numbers, which become the index for the next round.
    const long long k = std::max<long long>(0, m.index - 2);
    if (k == 0) return numbered;
    // head: the first k; tail: the rest; interleaved.
    auto head = platform::lazylist::take(k, numbered);
    auto tail = platform::lazylist::drop(k, numbered);
    using St = std::pair<Shrinks<S>, Shrinks<S>>;
    return internal::unfold<S>(St{head, tail}, [](const St& st) -> std::optional<std::pair<S, St>> {
      if (st.first.null()) {
        if (st.second.null()) return std::nullopt;
        // One side is used up, so the other is emitted alone. Keeping the empty list in first
        // makes every later step come back to this branch.
        return std::make_pair(st.second.head(), St{Shrinks<S>(), st.second.tail()});
      }
      // Swapping the two lists in the new state is what makes the output alternate between them.
      return std::make_pair(st.first.head(), St{st.second, st.first.tail()});
    });
  }
};

template <class S, class A>
struct Arbitrary<Shrinking<S, A>> {
  static Gen<Shrinking<S, A>> arbitrary() {
    return Gen<Shrinking<S, A>>([g = assayon::arbitrary<A>()](const AssayonGen& r, long long n) {
      A x = g.unGen(left(r), n);
      // The state must be computed before x is moved into the result on the next line.
      S s = ShrinkState<S, A>::shrinkInit(x);
      return Shrinking<S, A>{std::move(s), std::move(x)};
    });
  }
  static Shrinks<Shrinking<S, A>> shrink(const Shrinking<S, A>& m) {
    // shrinkState yields pairs of value then state, while Shrinking holds state first, hence the
    // swapped members.
    return internal::mapL([](const std::pair<A, S>& p) { return Shrinking<S, A>{p.second, p.first}; },
                          ShrinkState<S, A>::shrinkState(m.value, m.state));
  }
};

// Prefixes of 1, 2, 4, ... elements of the generated sequence; the counts
// stop at 2^62, before they would overflow.
template <class A>
struct Arbitrary<InfiniteListInternalData<A>> {
  using D = InfiniteListInternalData<A>;
  static Gen<D> arbitrary() { return fmap([](platform::LazyList<A> xs) { return D::infinite(std::move(xs)); }, infiniteList<A>()); }
  static Shrinks<D> shrink(const D& d) {
    if (const auto* inf = std::get_if<typename D::Infinite>(&d.data)) {
      // Copied out of d so that the closure below does not depend on d still existing when later
      // candidates are asked for.
      const platform::LazyList<A> xs = inf->xs;
      return internal::unfold<D>(0, [xs](int k) -> std::optional<std::pair<D, int>> {
        if (k > 62) return std::nullopt;
        // k is the exponent, so k = 3 takes the first 8 elements. Candidates have to be produced
        // on demand, because the later counts are far too large to hold in memory.
        return std::make_pair(D::finitePrefix(platform::lazylist::toVector(xs, std::size_t{1} << k)), k + 1);
      });
    }
    // A prefix shrinks as an ordinary list and only to other finite prefixes, never back to an
    // infinite sequence.
    return internal::mapL([](const std::vector<A>& p) { return D::finitePrefix(p); },
                          shrinkList(Shrinker<A>{}, std::get<typename D::FinitePrefix>(d.data).xs));
  }
};
template <class A>
struct Arbitrary<InfiniteList<A>> {
  static Gen<InfiniteList<A>> arbitrary() {
    return fmap([](const InfiniteListInternalData<A>& d) { return infiniteListFromData(d); },
                assayon::arbitrary<InfiniteListInternalData<A>>());
  }
  // Shrinks the stored description and rebuilds the sequence from each candidate, so every
  // candidate gets its own lazy cell and nothing already read from m is reused.
  static Shrinks<InfiniteList<A>> shrink(const InfiniteList<A>& m) {
    return internal::mapL([](const InfiniteListInternalData<A>& d) { return infiniteListFromData(d); },
                          assayon::shrink(m.infiniteListInternalData));
  }
};

}  // namespace assayon
