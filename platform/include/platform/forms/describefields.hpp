#pragma once
// The check that a record's or positional struct's description lists every
// field of the struct once. PLATFORM_RECORD, PLATFORM_RECORD_IN,
// PLATFORM_POSITIONAL and PLATFORM_POSITIONAL_IN
// (<platform/forms/describe.hpp>) run it on the type they describe.
//
// The derivations cover the fields a description lists and nothing else:
// a field left out is dropped by every encoding and comes back
// value-initialised from every decoding, and since values are built by
// aggregate initialisation in the listed order, a field left out before
// others shifts the later values into the wrong fields. So:
//  - for every class, a field listed twice is a compile error;
//  - for an aggregate (no user-declared constructors, no base classes, no
//    private or protected fields, no virtual functions), a description that
//    lists fewer fields than the struct has is a compile error.
// Both errors show the counts in the failing check: StructHasFields<K>,
// DescriptionListsFields<N> (the names it lists) and, for a field listed
// twice, DistinctFields<D> (how many fields those names are).
//
// The fields of an aggregate are counted by initialising it from
// placeholders that convert to any type: T{p, p, ..., p} compiles for as
// many placeholders as T has fields, and no more. A field of an array type
// takes one placeholder per element, so a listed array counts as its
// elements. Where a placeholder cannot initialise a field (a field of a
// type with an unconstrained constructor template, or of an rvalue or const
// reference type) the count stops there and the description is taken as
// complete: the check never refuses a description that lists every field.
// A refusal is confirmed with placeholders that convert to no base of T: a
// base that is not an aggregate then stops the count at once (unchecked), an
// empty one takes no placeholder, and one with fields counts its fields as
// the struct's (a description cannot list them, and the first listed value
// would land in the base).
// Not checked: a class that is not an aggregate (C++20 cannot count its
// fields), and the order of the listed fields.

#include <boost/describe/members.hpp>
#include <boost/describe/modifiers.hpp>
#include <boost/mp11/algorithm.hpp>

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace platform::detail {

// The counts a failed check shows.
template <std::size_t K>
struct StructHasFields {};
template <std::size_t N>
struct DescriptionListsFields {};
template <std::size_t D>
struct DistinctFields {};

// False whenever the compiler instantiates them: they are named only on the
// branch that refuses a description, so that the counts appear in the
// failing check's text.
template <class T, class StructCount, class ListedCount>
inline constexpr bool listsEveryField = false;
template <class T, class... Counts>
inline constexpr bool listsEachFieldOnce = false;

// Initialises any one field: converts to every type, to a value or, for a
// field of lvalue reference type, to a reference. One type for every struct,
// so that what the compiler works out about converting it to a field's type
// serves every struct with a field of that type.
struct AnyField {
  template <class U>
  operator U() const&&;
  template <class U>
  operator U&() const&;
};
// The same, but converting to no base of T, so that a base class takes no
// placeholder of its own (what that makes of each kind of base is said at
// the top). Used only to confirm a refusal, as it is one more type per
// struct.
template <class T>
struct AnyFieldOf {
  template <class U>
    requires(!std::is_base_of_v<U, T>)
  operator U() const&&;
  template <class U>
    requires(!std::is_base_of_v<U, T>)
  operator U&() const&;
};
template <class P, std::size_t>
using Placeholder = P;

template <class T, class P, class Seq>
inline constexpr bool takesPlaceholders = false;
template <class T, class P, std::size_t... I>
inline constexpr bool takesPlaceholders<T, P, std::index_sequence<I...>> = requires { T{Placeholder<P, I>{}...}; };

template <class T, std::size_t K>
inline constexpr bool takesFieldsOf = takesPlaceholders<T, AnyFieldOf<T>, std::make_index_sequence<K>>;

// How many placeholders a field of type F takes.
template <class F>
inline constexpr std::size_t placeholdersOf = 1;
template <class F, std::size_t N>
inline constexpr std::size_t placeholdersOf<F[N]> = N * placeholdersOf<F>;

// The most placeholders T takes, knowing that it takes K (on the refusing
// branch only, where the count is shown).
template <class T, std::size_t K>
constexpr std::size_t placeholdersTaken() {
  if constexpr (K < 512 && takesFieldsOf<T, K + 1>)
    return placeholdersTaken<T, K + 1>();
  else
    return K;
}

// How many placeholders a field takes, from its member pointer's type.
template <class P>
inline constexpr std::size_t placeholdersOfMember = 1;
template <class C, class F, std::size_t N>
inline constexpr std::size_t placeholdersOfMember<F (C::*const)[N]> = N * placeholdersOf<F>;
template <class C, class F, std::size_t N>
inline constexpr std::size_t placeholdersOfMember<F (C::*)[N]> = N * placeholdersOf<F>;

template <template <class...> class L, class... D>
constexpr std::size_t listedPlaceholders(L<D...>) {
  return (std::size_t{0} + ... + placeholdersOfMember<decltype(D::pointer)>);
}

constexpr bool sameName(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}
// How many of the names differ from every earlier one. (Comparing the
// names, which the derivations instantiate anyway, costs less than a type
// per field.)
constexpr std::size_t distinctNames(std::initializer_list<const char*> names) {
  std::size_t distinct = 0;
  for (auto i = names.begin(); i != names.end(); ++i) {
    bool seen = false;
    for (auto j = names.begin(); j != i && !seen; ++j) seen = sameName(*j, *i);
    if (!seen) ++distinct;
  }
  return distinct;
}
template <template <class...> class L, class... D>
constexpr std::size_t distinctFields(L<D...>) {
  return distinctNames({D::name...});
}

template <class T>
constexpr bool checkListedFields() {
  using Listed = boost::describe::describe_members<T, boost::describe::mod_public>;
  constexpr std::size_t listed = boost::mp11::mp_size<Listed>::value;
  constexpr std::size_t placeholders = listedPlaceholders(Listed{});
  constexpr std::size_t distinct = distinctFields(Listed{});
  if constexpr (distinct != listed) {
    // The struct's own count, where it can be had: an aggregate whose
    // listed fields take one placeholder each.
    if constexpr (std::is_aggregate_v<T> && placeholders == listed && takesFieldsOf<T, 1>)
      static_assert(listsEachFieldOnce<T, StructHasFields<placeholdersTaken<T, 1>()>,
                                       DescriptionListsFields<listed>, DistinctFields<distinct>>,
                    "this description of a struct lists a field twice (see StructHasFields, "
                    "DescriptionListsFields and DistinctFields): list every field of the struct once, in "
                    "declaration order");
    else
      static_assert(listsEachFieldOnce<T, DescriptionListsFields<listed>, DistinctFields<distinct>>,
                    "this description of a struct lists a field twice (see DescriptionListsFields and "
                    "DistinctFields): list every field of the struct once, in declaration order");
  } else if constexpr (std::is_aggregate_v<T>) {
    // More placeholders than the listed fields take: refused, once the
    // placeholders that convert to no base confirm it.
    if constexpr (takesPlaceholders<T, AnyField, std::make_index_sequence<placeholders + 1>>) {
      if constexpr (takesFieldsOf<T, placeholders + 1>)
        static_assert(listsEveryField<T,
                                      StructHasFields<listed + placeholdersTaken<T, placeholders + 1>() - placeholders>,
                                      DescriptionListsFields<listed>>,
                      "this description of a struct lists fewer fields than the struct has (see "
                      "StructHasFields and DescriptionListsFields): list every field of the struct once, in "
                      "declaration order");
    }
  }
  return true;
}

}  // namespace platform::detail
