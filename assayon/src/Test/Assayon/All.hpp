#pragma once
// Running every property of a source file. C++ cannot read its own source
// at compile time, so a property is registered where it is defined:
//
//   bool prop_reverse(const std::vector<long long>& xs) { ... }
//   ASSAYON_PROPERTY(prop_reverse)
//
// records the label "prop_reverse from FILE:LINE" (the file as the compiler
// was given it, the line of the registration) and the property, in
// definition order. `assayonAll()` runs the properties registered in the
// calling file, each between its banner "=== LABEL ===" and an empty line
// on standard output, and says whether every run was a Success.
//
// A property template is checked at a fixed type with
//
//   template <class T> bool prop_reverse(const std::vector<T>& xs) { ... }
//   ASSAYON_POLY_ASSAYON(prop_reverse);
//
// which runs prop_reverse<platform::Integer>. ASSAYON_MONOMORPHIC(name)
// gives the property itself: `name` with platform::Integer for each of its
// type parameters, the count found by trying one, two, ... arguments. A
// parameter with a default keeps it; a parameter pack gets one Integer.
// A template template parameter is refused at compile time.

#include "Property.hpp"
#include "Test.hpp"

#include <platform/numeric/integer.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace assayon {

using LabelledProperties = std::vector<std::pair<std::string, Property>>;
using Runner = std::function<TestResult(const Property&)>;

// Runs every property, banners around each; true when all were Success.
ASSAYON_API bool runAssayonAll(const LabelledProperties& ps, const Runner& runner);

// The properties registered in `file`, in registration order.
ASSAYON_API LabelledProperties allProperties(const char* file = __builtin_FILE());
ASSAYON_API bool forAllProperties(const Runner& runner, const char* file = __builtin_FILE());
ASSAYON_API bool assayonAll(const char* file = __builtin_FILE());
ASSAYON_API bool verboseCheckAll(const char* file = __builtin_FILE());

namespace internal {
ASSAYON_API int registerProperty(const char* file, int line, const char* name, Property p);

// ---- fixing the type parameters of a property template ----

// The most type parameters tried.
inline constexpr std::size_t monomorphicMaxParameters = 8;

template <std::size_t>
using IntegerAt = platform::Integer;

// The property a template-id names: a function decays to its pointer, a
// variable is copied. An overload set that names no single function gives
// no deduction, so a wrong count of arguments fails the requirement.
template <class T>
std::decay_t<T> monomorphicValue(T&& x) {
  return std::forward<T>(x);
}

// Templates of one, two, three and any count of types, to find a template
// template parameter.
template <class>
struct KindProbe1 {};
template <class, class>
struct KindProbe2 {};
template <class, class, class>
struct KindProbe3 {};
template <class...>
struct KindProbeN {};

template <class T>
inline constexpr bool monomorphicRefused = false;

// The least N >= 1 for which Fits{}(index_sequence of N) holds, 0 if none.
template <class Fits, std::size_t N = 1>
consteval std::size_t monomorphicLeast() {
  if constexpr (N > monomorphicMaxParameters) {
    return 0;
  } else if constexpr (Fits{}(std::make_index_sequence<N>{})) {
    return N;
  } else {
    return monomorphicLeast<Fits, N + 1>();
  }
}

// The count of Integers to give: the least that fits, one more when the
// template ends in a parameter pack that the least count leaves empty. A
// pack shows as a template that still takes monomorphicMaxParameters
// further arguments; the pack is empty at the least count N when N - 1
// arguments do not fit.
template <class Fits>
consteval std::size_t monomorphicArity() {
  constexpr std::size_t n = monomorphicLeast<Fits>();
  if constexpr (n == 0) {
    return 0;
  } else if constexpr (!Fits{}(std::make_index_sequence<n - 1>{}) &&
                       Fits{}(std::make_index_sequence<n + monomorphicMaxParameters>{})) {
    return n + 1;
  } else {
    return n;
  }
}

// Whether Kinded{}(K types before, J types after) holds for some split,
// that is whether some parameter takes a template.
template <class Kinded, std::size_t N = 1, std::size_t K = 0>
consteval bool monomorphicHigherKinded() {
  if constexpr (N > monomorphicMaxParameters) {
    return false;
  } else if constexpr (K == N) {
    return monomorphicHigherKinded<Kinded, N + 1, 0>();
  } else if constexpr (Kinded{}(std::make_index_sequence<K>{}, std::make_index_sequence<N - 1 - K>{})) {
    return true;
  } else {
    return monomorphicHigherKinded<Kinded, N, K + 1>();
  }
}
}  // namespace internal

}  // namespace assayon

#define ASSAYON_PROPERTY_CAT2(a, b) a##b
#define ASSAYON_PROPERTY_CAT(a, b) ASSAYON_PROPERTY_CAT2(a, b)
// Registers the property `name` of this file (at namespace scope).
#define ASSAYON_PROPERTY(name)                                                                            \
  [[maybe_unused]] static const int ASSAYON_PROPERTY_CAT(assayonRegistered_, __LINE__) =                  \
      ::assayon::internal::registerProperty(__FILE__, __LINE__, #name, ::assayon::property(name));

#define ASSAYON_MONOMORPHIC_PROBE_(name, probe) \
  requires { ::assayon::internal::monomorphicValue(name<::assayon::internal::IntegerAt<K>..., probe, ::assayon::internal::IntegerAt<J>...>); }
// The property template `name` with platform::Integer for each type
// parameter (an expression; the name is looked up where the macro is used).
#define ASSAYON_MONOMORPHIC(name)                                                                                   \
  ([]<class AssayonUnused = void>() {                                                                              \
    constexpr auto fits = []<std::size_t... K>(std::index_sequence<K...>) {                                        \
      return requires { ::assayon::internal::monomorphicValue(name<::assayon::internal::IntegerAt<K>...>); };      \
    };                                                                                                             \
    constexpr auto kinded = []<std::size_t... K, std::size_t... J>(std::index_sequence<K...>, std::index_sequence<J...>) { \
      return ASSAYON_MONOMORPHIC_PROBE_(name, ::assayon::internal::KindProbe1) ||                                  \
             ASSAYON_MONOMORPHIC_PROBE_(name, ::assayon::internal::KindProbe2) ||                                  \
             ASSAYON_MONOMORPHIC_PROBE_(name, ::assayon::internal::KindProbe3) ||                                  \
             ASSAYON_MONOMORPHIC_PROBE_(name, ::assayon::internal::KindProbeN);                                    \
    };                                                                                                             \
    constexpr std::size_t arity = ::assayon::internal::monomorphicArity<decltype(fits)>();                         \
    if constexpr (arity != 0) {                                                                                    \
      return []<std::size_t... K>(std::index_sequence<K...>) {                                                     \
        return ::assayon::internal::monomorphicValue(name<::assayon::internal::IntegerAt<K>...>);                  \
      }(std::make_index_sequence<arity>{});                                                                        \
    } else if constexpr (::assayon::internal::monomorphicHigherKinded<decltype(kinded)>()) {                       \
      static_assert(::assayon::internal::monomorphicRefused<AssayonUnused>, "Higher-kinded type variables in type"); \
    } else {                                                                                                       \
      static_assert(::assayon::internal::monomorphicRefused<AssayonUnused>,                                        \
                    "the property template takes no platform::Integer for each of its type parameters");           \
    }                                                                                                              \
  }())
// Runs `assayon` / `verboseCheck` on ASSAYON_MONOMORPHIC(name).
#define ASSAYON_POLY_ASSAYON(name) ::assayon::assayon(ASSAYON_MONOMORPHIC(name))
#define ASSAYON_POLY_VERBOSE_CHECK(name) ::assayon::verboseCheck(ASSAYON_MONOMORPHIC(name))
