/*
 * Wraps platform::Integer in distinct one-field types and gives them the instances that let them
 * be generated, shrunk, used as function arguments and printed. The work happens on the bare
 * integer: polyGen and polyShrink produce it, and the specialisations wrap it on the way out and
 * unwrap it on the way in. One macro stamps out the struct with its instances, a second expands
 * the first and adds ordering and arithmetic, and a third, used after the namespace closes, adds
 * the printer. Because the types are unrelated, passing an A where a B is expected does not
 * compile.
 */
#pragma once
// Placeholder types for polymorphic properties: A, B and C offer equality
// of their big integer; OrdA, OrdB and OrdC also ordering and arithmetic.
// Generated as |x| + 1 for x from arbitrarySizedIntegral; shrunk to the
// positive integer candidates; printed as the bare integer.

#include "Arbitrary.hpp"
#include "Function.hpp"

#include <platform/numeric/integer.hpp>
#include <platform/forms/show.hpp>

#include <compare>
#include <string>

namespace assayon {

namespace internal {
// Taking the absolute value before adding 1 makes the result at least 1: 0 becomes 1, and both 4
// and -4 become 5.
inline Gen<platform::Integer> polyGen() {
  return fmap([](const platform::Integer& x) { return abs(x) + platform::Integer(1); }, arbitrarySizedIntegral<platform::Integer>());
}
// Drops candidates that polyGen could not have produced, so shrinking stays within the positive
// integers: of the candidates 0, 2 and -3 just 2 would remain.
inline Shrinks<platform::Integer> polyShrink(const platform::Integer& x) {
  return filterL([](const platform::Integer& y) { return y.signum() > 0; }, shrinkIntegral(x));
}
}  // namespace internal

// Expand this inside namespace assayon, since it specialises Arbitrary, CoArbitrary and Function
// by their unqualified names. The Function instance needs both directions, x.FIELD to reach the
// integer and T{i} to rebuild the value, and the two must stay inverse to each other. A field
// added to the struct would be lost on that round trip.
#define ASSAYON_POLY_(T, FIELD)                                                              \
  struct T {                                                                                 \
    platform::Integer FIELD;                                                                 \
    friend bool operator==(const T&, const T&) = default;                                    \
  };                                                                                         \
  template <>                                                                                \
  struct Arbitrary<T> {                                                                      \
    static Gen<T> arbitrary() {                                                              \
      return fmap([](platform::Integer i) { return T{std::move(i)}; }, internal::polyGen()); \
    }                                                                                        \
    static Shrinks<T> shrink(const T& x) {                                                   \
      return internal::mapL([](const platform::Integer& i) { return T{i}; },                 \
                            internal::polyShrink(x.FIELD));                                  \
    }                                                                                        \
  };                                                                                         \
  template <>                                                                                \
  struct CoArbitrary<T> {                                                                    \
    static AssayonGen perturb(const T& x, const AssayonGen& r, long long) {                  \
      return integerVariant(x.FIELD, r);                                                     \
    }                                                                                        \
  };                                                                                         \
  template <>                                                                                \
  struct Function<T> {                                                                       \
    template <class Res>                                                                     \
    static FunTable<T, Res> function(std::function<Res(const T&)> f) {                       \
      return functionMap<platform::Integer, T, Res>([](const T& x) { return x.FIELD; },      \
                                                    [](const platform::Integer& i) { return T{i}; }, \
                                                    std::move(f));                          \
    }                                                                                        \
  };

// The ordering operator is not defaulted, so it supplies <, <=, > and >= but not ==; equality
// still comes from the struct. Results are not brought back to positive values: OrdA{2} - OrdA{5}
// is OrdA{-3}, so positivity holds for generated and shrunk values, not for computed ones. Inside
// abs, the inner call takes an Integer and therefore resolves to the integer's own overload
// instead of recursing.
#define ASSAYON_ORD_POLY_(T, FIELD)                                                         \
  ASSAYON_POLY_(T, FIELD)                                                                   \
  inline std::strong_ordering operator<=>(const T& a, const T& b) { return a.FIELD <=> b.FIELD; } \
  inline T operator+(const T& a, const T& b) { return T{a.FIELD + b.FIELD}; }               \
  inline T operator-(const T& a, const T& b) { return T{a.FIELD - b.FIELD}; }               \
  inline T operator*(const T& a, const T& b) { return T{a.FIELD * b.FIELD}; }               \
  inline T operator-(const T& a) { return T{-a.FIELD}; }                                    \
  inline T abs(const T& a) { return T{abs(a.FIELD)}; }                                      \
  inline T signum(const T& a) { return T{platform::Integer(a.FIELD.signum())}; }

ASSAYON_POLY_(A, unA)
ASSAYON_POLY_(B, unB)
ASSAYON_POLY_(C, unC)
ASSAYON_ORD_POLY_(OrdA, unOrdA)
ASSAYON_ORD_POLY_(OrdB, unOrdB)
ASSAYON_ORD_POLY_(OrdC, unOrdC)
#undef ASSAYON_ORD_POLY_
#undef ASSAYON_POLY_

}  // namespace assayon

// A specialisation of platform::Show cannot be written inside assayon, hence the separate macro
// and the qualified type name. Passing prec on unchanged makes the value print as the bare integer
// would in the same surroundings.
#define ASSAYON_POLY_SHOW_(T, FIELD)                                                    \
  template <>                                                                           \
  struct platform::Show<assayon::T> {                                                   \
    static void showsPrec(int prec, const assayon::T& x, std::string& out) {            \
      platform::showsPrec(prec, x.FIELD, out);                                          \
    }                                                                                   \
  };
ASSAYON_POLY_SHOW_(A, unA)
ASSAYON_POLY_SHOW_(B, unB)
ASSAYON_POLY_SHOW_(C, unC)
ASSAYON_POLY_SHOW_(OrdA, unOrdA)
ASSAYON_POLY_SHOW_(OrdB, unOrdB)
ASSAYON_POLY_SHOW_(OrdC, unOrdC)
#undef ASSAYON_POLY_SHOW_
