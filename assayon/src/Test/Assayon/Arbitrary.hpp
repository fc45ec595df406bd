#pragma once
// Per-type test data: `Arbitrary` (generate and shrink), the lifted
// `Arbitrary1` / `Arbitrary2`, and `CoArbitrary` (perturb a generator by a
// value), with the generators, shrinkers and co-generators of numbers,
// characters, containers, tuples, optional and alternative values,
// functions and described user types.
//
// Interfaces (specialise the class template, call the free functions):
//   Arbitrary<T>:  static Gen<T> arbitrary();
//                  static Shrinks<T> shrink(const T&);        optional
// Tags are those of <platform/core/tags.hpp> (platform::StdVectorTag,
// StdPairTag::With<A>, ...):
//   Arbitrary1<Tag> (Tag::apply<A> is the container of A):
//                  template <class A> static Gen<apply<A>> liftArbitrary(Gen<A>);
//                  template <class A, class S> static Shrinks<apply<A>>
//                      liftShrink(const S& shrinkA, const apply<A>&);      optional
//   Arbitrary2<Tag> (Tag::apply2<A, B>): liftArbitrary2(Gen<A>, Gen<B>),
//                  liftShrink2(s1, s2, x)                                 optional
//   CoArbitrary<T>: static AssayonGen perturb(const T&, AssayonGen r, long long n);
//                  the seed reached by the value's chain of `variant` steps
//                  (the size is read only by function arguments, which sample).
//                  coarbitrary(x, g) runs g on that seed; described types
//                  default to genericCoarbitrary.
// Free functions: arbitrary<T>(), shrink(x), coarbitrary(x, g), arbitrary1,
// shrink1, arbitrary2, shrink2. A missing shrink gives no candidates.
//
// Shrink candidates are a `platform::LazyList` produced on demand, in the
// order that is each shrinker's contract.
//
// This header holds the interfaces and the on-demand lists that shrinkers
// are built of; the instances are in parts that it includes at its end, one
// a family (a part included on its own brings this header whole):
//   Arbitrary/Scalars.hpp     integers, bool, orderings, floating and exact
//                             fractional numbers, ratios, the unit types,
//                             the seed
//   Arbitrary/Tuples.hpp      pairs, tuples, complex numbers, optional values,
//                             Either and std::variant
//   Arbitrary/Containers.hpp  the standard containers (std::vector is the
//                             list) and the platform's
//   Arbitrary/Texts.hpp       characters, std::u32string, UTF-8 std::string
//   Arbitrary/Functions.hpp   std::function
//   Arbitrary/Described.hpp   described records, sums and enumerations
//   Arbitrary/Vocabulary.hpp  the platform's versions, fixed-point decimals,
//                             wrappers (with the lifted functor wrappers),
//                             NonEmpty, Void, Endo and exit codes

#include "Exception.hpp"
#include "Gen.hpp"
#include "Random.hpp"

#include <platform/containers/lazylist.hpp>
#include <platform/core/tags.hpp>

#include <concepts>
#include <new>
#include <cstddef>
#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <type_traits>
#include <utility>

namespace assayon {

template <class T>
using Shrinks = platform::LazyList<T>;

// ---- the interfaces ---------------------------------------------------------------------

template <class T, class = void>
struct Arbitrary;
template <class Tag, class = void>
struct Arbitrary1;
template <class Tag, class = void>
struct Arbitrary2;
template <class T, class = void>
struct CoArbitrary;

template <class T>
concept HasArbitrary = requires { { Arbitrary<T>::arbitrary() } -> std::convertible_to<Gen<T>>; };
template <class T>
concept HasCoArbitrary = requires(const T& x, AssayonGen r) {
  { CoArbitrary<T>::perturb(x, r, 0LL) } -> std::convertible_to<AssayonGen>;
};

namespace internal {
// The types whose generator and shrinker the library compiles once (the list
// is at the end of this header): the standard types most tests generate.
template <class T>
struct CompiledArbitrary : std::false_type {};

// The candidates of x's type; none where the type gives no shrink.
template <class T>
Shrinks<T> shrinkOf(const T& x) {
  if constexpr (requires { Arbitrary<T>::shrink(x); })
    return Arbitrary<T>::shrink(x);
  else
    return Shrinks<T>();
}
}  // namespace internal

template <class T>
Gen<T> arbitrary() {
  if constexpr (internal::CompiledArbitrary<T>::value)
    return internal::CompiledArbitrary<T>::arbitrary();
  else
    return Arbitrary<T>::arbitrary();
}

// The candidates of x's type; none where the type gives no shrink.
template <class T>
Shrinks<T> shrink(const T& x) {
  if constexpr (internal::CompiledArbitrary<T>::value)
    return internal::CompiledArbitrary<T>::shrink(x);
  else
    return internal::shrinkOf(x);
}

// The shrinker of T as a callable (for the lifted operations).
template <class T>
struct Shrinker {
  Shrinks<T> operator()(const T& x) const { return shrink(x); }
};

// The seed that x's chain reaches from r.
template <class T>
AssayonGen perturb(const T& x, const AssayonGen& r, long long n) {
  return CoArbitrary<T>::perturb(x, r, n);
}

template <class T, class B>
Gen<B> coarbitrary(T x, Gen<B> g) {
  return Gen<B>([x = std::move(x), g = std::move(g)](const AssayonGen& r, long long n) {
    return g.unGen(CoArbitrary<T>::perturb(x, r, n), n);
  });
}

// `><`: the transformer that applies f to the result of h (f's perturbation
// of the seed happens first).
template <class F, class H>
auto coCompose(F f, H h) {
  return [f = std::move(f), h = std::move(h)](auto g) { return f(h(std::move(g))); };
}

template <class Tag, class A>
Gen<typename Tag::template apply<A>> arbitrary1() {
  return Arbitrary1<Tag>::liftArbitrary(arbitrary<A>());
}
template <class Tag, class A>
Shrinks<typename Tag::template apply<A>> shrink1(const typename Tag::template apply<A>& x) {
  if constexpr (requires { Arbitrary1<Tag>::liftShrink(Shrinker<A>{}, x); })
    return Arbitrary1<Tag>::liftShrink(Shrinker<A>{}, x);
  else
    return {};
}
template <class Tag, class A, class B>
Gen<typename Tag::template apply2<A, B>> arbitrary2() {
  return Arbitrary2<Tag>::liftArbitrary2(arbitrary<A>(), arbitrary<B>());
}
template <class Tag, class A, class B>
Shrinks<typename Tag::template apply2<A, B>> shrink2(const typename Tag::template apply2<A, B>& x) {
  if constexpr (requires { Arbitrary2<Tag>::liftShrink2(Shrinker<A>{}, Shrinker<B>{}, x); })
    return Arbitrary2<Tag>::liftShrink2(Shrinker<A>{}, Shrinker<B>{}, x);
  else
    return {};
}

// ---- on-demand lists ----------------------------------------------------------------------

namespace internal {

template <class T>
using LL = platform::LazyList<T>;

// A list whose every cell comes from step(state) -> optional<pair<T, State>>.
template <class T, class State, class Step>
LL<T> unfold(State s, Step step) {
  std::optional<std::pair<T, State>> r = step(s);
  if (!r) return LL<T>();
  State nextState = std::move(r->second);
  return LL<T>::cons(std::move(r->first), typename LL<T>::Tail([nextState = std::move(nextState), step]() {
                       return unfold<T>(nextState, step);
                     }));
}

// xs followed by the list that `rest()` makes, made only when xs runs out.
template <class T, class F>
LL<T> appendLazy(const LL<T>& xs, F rest) {
  return platform::lazylist::append(xs, typename LL<T>::Tail(std::move(rest)));
}

// The concatenation of f(x) over xs, on demand.
template <class B, class A, class F>
LL<B> concatMap(F f, LL<A> xs) {
  while (!xs.null()) {
    LL<B> ys = f(xs.head());
    if (!ys.null()) {
      typename LL<A>::Tail rest = xs.tailLazy();
      return appendLazy(ys, [f, rest]() { return concatMap<B>(f, rest.get()); });
    }
    xs = xs.tail();
  }
  return LL<B>();
}

// f(i) for i = 0 .. n-1, concatenated.
template <class B, class F>
LL<B> concatIndices(F f, std::size_t i, std::size_t n) {
  for (; i < n; ++i) {
    LL<B> ys = f(i);
    if (!ys.null()) return appendLazy(ys, [f, i, n]() { return concatIndices<B>(f, i + 1, n); });
  }
  return LL<B>();
}

template <class P, class T>
LL<T> takeWhile(P p, const LL<T>& xs) {
  if (xs.null() || !p(xs.head())) return LL<T>();
  return LL<T>::cons(xs.head(), LL<T>::Tail::after(xs.tailLazy(), [p](const LL<T>& t) { return takeWhile(p, t); }));
}

template <class T>
LL<T> single(T x) {
  return LL<T>::cons(std::move(x), LL<T>());
}

template <class F, class T>
auto mapL(F f, const LL<T>& xs) {
  return platform::lazylist::map(std::move(f), xs);
}

template <class P, class T>
LL<T> filterL(P p, LL<T> xs) {
  return platform::lazylist::filter(std::move(p), std::move(xs));
}

// A value of a type the walks compiled once do not know, behind a
// shared_ptr<const void> (the typed end boxes and unboxes it), and a list
// of such values.
using Boxed = std::shared_ptr<const void>;
using BoxedShrinks = LL<Boxed>;

// A boxed value's type, as the box holder compiled once (Arbitrary.cpp)
// reads it: its size, alignment and destructor. A type costs this table
// and the constructor its boxes are made by, not a shared_ptr control
// block of its own.
struct BoxType {
  std::size_t size;
  std::size_t align;
  void (*destroy)(void* p) noexcept;
};
template <class T>
struct BoxTypeOf {
  static void destroy(void* p) noexcept { static_cast<T*>(p)->~T(); }
  static constexpr BoxType value{sizeof(T), alignof(T), &destroy};
};
// A box of type t whose value make(out, from) constructs at `out`, in one
// allocation with its count (as make_shared's). If make throws, no value is
// destroyed and the exception passes.
ASSAYON_API std::shared_ptr<void> makeBox(const BoxType& t, void (*make)(void* out, void* from), void* from);
// The constructors boxes are made by: a copy of *from, the value moved out
// of *from, a value-initialised T.
template <class T>
void copyInto(void* out, void* from) {
  ::new (out) T(*static_cast<const T*>(from));
}
template <class T>
void moveInto(void* out, void* from) {
  ::new (out) T(std::move(*static_cast<T*>(from)));
}
template <class T>
void valueInto(void* out, void*) {
  ::new (out) T();
}
// A box holding a copy of x.
template <class T>
std::shared_ptr<void> boxCopy(const T& x) {
  return makeBox(BoxTypeOf<T>::value, &copyInto<T>, const_cast<void*>(static_cast<const void*>(std::addressof(x))));
}
// A box holding x, moved in.
template <class T>
std::shared_ptr<void> boxMove(T&& x) {
  using V = std::remove_cvref_t<T>;
  static_assert(!std::is_lvalue_reference_v<T>, "boxMove takes a value to move from");
  return makeBox(BoxTypeOf<V>::value, &moveInto<V>, static_cast<void*>(std::addressof(x)));
}
// A box holding a value-initialised T.
template <class T>
std::shared_ptr<void> boxValue() {
  return makeBox(BoxTypeOf<T>::value, &valueInto<T>, nullptr);
}
template <class A>
struct BoxCandidate {
  Boxed operator()(const A& y) const { return boxCopy(y); }
};
template <class C>
std::shared_ptr<void> copyBoxed(const void* c) {
  return boxCopy(*static_cast<const C*>(c));
}
// The boxed candidates of an optional value that holds x (boxed): `none`
// first, then each of inner(x) wrapped.
ASSAYON_API BoxedShrinks shrinkBoxedOptional(Boxed none, Boxed x, BoxedShrinks (*inner)(const void*),
                                             Boxed (*wrap)(const void*));
// One vector type's steps, for the boxed list shrink: its size, a copy
// without k elements from `from`, an element's address, a copy with
// element i replaced by e, and an element's boxed candidates.
struct BoxedListOps {
  std::size_t (*size)(const void* v);
  Boxed (*without)(const void* v, std::size_t from, std::size_t k);
  const void* (*element)(const void* v, std::size_t i);
  Boxed (*replaced)(const void* v, std::size_t i, const void* e);
  BoxedShrinks (*elementShrinks)(const void* e);
};
// shrinkList's candidates of the boxed vector v, each boxed.
ASSAYON_API BoxedShrinks shrinkBoxedList(Boxed v, const BoxedListOps& ops);
// One vector type's steps, for generating its elements where they lie:
// the vector resized to k value-initialised elements, an element's
// address, and an element generated into its place.
struct ListGenOps {
  void (*resize)(void* v, std::size_t k);
  void* (*element)(void* v, std::size_t i);
  void (*generate)(void* out, const AssayonGen& r, long long n);
};
// listOf's draw into the vector at `out`: its length from left(r), then
// element i on left(s_i), where s_0 = right(r) and s_{i+1} = left(right(s_i)).
ASSAYON_API void generateListInto(void* out, const ListGenOps& ops, const AssayonGen& r, long long n);
// Whether arbitrary<T>() is the described record generator that fills an
// object's fields in place (the walk of Arbitrary/Described.hpp), so that a
// box or a field of T is generated where it lies.
template <class T>
constexpr bool generatedInPlace() {
  if constexpr (CompiledArbitrary<T>::value)
    return false;
  else if constexpr (requires { Arbitrary<T>::fieldsInPlace; })
    return Arbitrary<T>::fieldsInPlace;
  else
    return false;
}
// Whether a T is generated where it lies by a step of its own type (the
// record walk above, or its Arbitrary's generateInto, which draws as
// arbitrary<T>() does), so that no typed generator of T is built.
template <class T>
constexpr bool generatedIntoPlace() {
  if constexpr (CompiledArbitrary<T>::value)
    return false;
  else if constexpr (generatedInPlace<T>())
    return true;
  else
    return requires(void* out, const AssayonGen& r, long long n) { Arbitrary<T>::generateInto(out, r, n); };
}
// The candidates of the boxed value x of type A, each boxed (defined at the
// end of this header: records, optional values and vectors take walks
// compiled once, over boxed values).
template <class A>
BoxedShrinks boxedShrinksOf(const void* x);
// A value of type F generated into the object at `out` (Arbitrary/Described.hpp).
template <class F>
void generateFieldInto(void* out, const AssayonGen& r, long long n);

// ---- the tables the field walk reads --------------------------------------------------------

// One field type's steps: its value generated into the field at `out`; its
// shrink candidates, each boxed; a boxed value of the type copied into the
// field at `out`.
struct FieldGenStep {
  void (*gen)(void* out, const AssayonGen& r, long long n);
};
struct FieldShrinkStep {
  BoxedShrinks (*shrink)(const void* field);
  void (*assign)(void* out, const void* value);
};
// One constructor type (or a pair): its field count, the address of each field of an
// object (`at` has room for `count`), and, for shrinking, a boxed copy.
struct FieldsGenTable {
  std::size_t count;
  const FieldGenStep* steps;
  void (*addresses)(void* c, void** at);
};
struct FieldsShrinkTable {
  std::size_t count;
  const FieldShrinkStep* steps;
  void (*addresses)(void* c, void** at);
  std::shared_ptr<void> (*copy)(const void* c);
};

// The fields of the object at c, each generated on its own seed: field k on
// left(right^k(r)), in order (the sequenced scheme of tuples).
ASSAYON_API void generateFields(void* c, const FieldsGenTable& t, const AssayonGen& r, long long n);
// Every copy of the boxed object c with exactly one field replaced by one
// of that field's candidates, field by field in order, each boxed.
ASSAYON_API BoxedShrinks shrinkFields(Boxed c, const FieldsShrinkTable& t);


}  // namespace internal

// Earlier names of the platform tags, kept for code written against them.
// EitherTag is the platform's own (its With<L> is the Either over L), so
// code that opens both namespaces finds one entity by that name.
using ListTag = platform::StdVectorTag;
using OptionalTag = platform::StdOptionalTag;
using PairTag2 = platform::StdPairTag;
template <class A>
using PairTag = platform::StdPairTag::With<A>;
using platform::EitherTag;
using EitherTag2 = platform::EitherTag;
template <class A>
using FunctionTag = platform::StdFunctionTag::With<A>;
template <class K>
using MapTag = platform::StdMapTag::With<K>;

}  // namespace assayon

#include "Arbitrary/Scalars.hpp"
#include "Arbitrary/Tuples.hpp"
#include "Arbitrary/Containers.hpp"
#include "Arbitrary/Texts.hpp"
#include "Arbitrary/Functions.hpp"
#include "Arbitrary/Described.hpp"
#include "Arbitrary/Vocabulary.hpp"

// The generators and shrinkers compiled into the library: X(type) for each.
#define ASSAYON_COMPILED_ARBITRARIES_(X)                                                                              \
  X(bool) X(int) X(long long) X(double) X(char32_t) X(std::string) X(std::vector<int>) X(std::vector<long long>) \
  X(std::optional<int>)

namespace assayon::internal {
// Records, optional values and vectors whose shrink is the library's own
// (their Arbitrary says so) are shrunk boxed, by the walks of Arbitrary.cpp:
// a field of such a type costs a few shims, not a typed lazy list per type.
// The candidates are the typed shrink's, in its order.
template <class A>
BoxedShrinks boxedShrinksOf(const void* x) {
  if constexpr (CompiledArbitrary<A>::value)
    return CompiledArbitrary<A>::boxedShrinks(x);
  else if constexpr (requires { Arbitrary<A>::boxedShrinks(x); })
    return Arbitrary<A>::boxedShrinks(x);
  else
    return mapL(BoxCandidate<A>{}, assayon::shrink(*static_cast<const A*>(x)));
}
// A compiled type's steps for the field walks too: its typed candidates
// boxed, and a value generated into the object at `out` (as
// arbitrary<T>().unGen(r, n) assigned there).
#define ASSAYON_COMPILED_ARBITRARY_(T)                                                              \
  template <>                                                                                       \
  struct CompiledArbitrary<T> : std::true_type {                                                    \
    ASSAYON_API static Gen<T> arbitrary();                                                          \
    ASSAYON_API static Shrinks<T> shrink(const T& x);                                               \
    ASSAYON_API static BoxedShrinks boxedShrinks(const void* x);                                    \
    ASSAYON_API static void generateInto(void* out, const AssayonGen& r, long long n);              \
  };
ASSAYON_COMPILED_ARBITRARIES_(ASSAYON_COMPILED_ARBITRARY_)
#undef ASSAYON_COMPILED_ARBITRARY_
}  // namespace assayon::internal
