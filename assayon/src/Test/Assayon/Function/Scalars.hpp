// Function tables of the scalar types (a part of <Test/Assayon/Function.hpp>,
// which includes it). Each maps its argument onto a type with a table and back:
//   bool                         Either of two units (false on the left)
//   std::strong_ordering         Either<bool, unit>: less and equal on the
//                                left, greater on the right
//   std::int8_t, std::uint8_t    every value, in order (functionBoundedEnum)
//   platform::Integer            its sign and bytes (functionInteger, compiled
//                                into the library)
//   the other integers, char     through platform::Integer (functionIntegral)
//   platform::Rational           (numerator, denominator)
//   platform::Ratio<T>           (numerator, denominator) as T's
//   floating types               the exact rational (functionRealFrac)

// A part of <Test/Assayon/Function.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Function.hpp>
#ifndef TEST_ASSAYON_FUNCTION_SCALARS_HPP
#define TEST_ASSAYON_FUNCTION_SCALARS_HPP

#include <platform/numeric/integer.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/numeric/ratio.hpp>
#include <platform/values/either.hpp>

#include <compare>
#include <cstdint>

namespace assayon {

namespace internal {
using UnitOr = platform::Either<std::monostate, std::monostate>;
}

template <>
struct Function<bool> {
  template <class C>
  static FunTable<bool, C> function(std::function<C(const bool&)> f) {
    using E = internal::UnitOr;
    return functionMap<E, bool, C>([](const bool& b) { return b ? E::makeRight({}) : E::makeLeft({}); },
                                   [](const E& e) { return !e.isLeft(); }, std::move(f));
  }
};

template <>
struct Function<std::strong_ordering> {
  template <class C>
  static FunTable<std::strong_ordering, C> function(std::function<C(const std::strong_ordering&)> f) {
    using E = platform::Either<bool, std::monostate>;
    return functionMap<E, std::strong_ordering, C>(
        [](const std::strong_ordering& o) {
          if (o == std::strong_ordering::greater) return E::makeRight({});
          return E::makeLeft(o == std::strong_ordering::equal);
        },
        [](const E& e) {
          if (!e.isLeft()) return std::strong_ordering::greater;
          return e.left() ? std::strong_ordering::equal : std::strong_ordering::less;
        },
        std::move(f));
  }
};

template <>
struct Function<std::uint8_t> {
  template <class C>
  static FunTable<std::uint8_t, C> function(std::function<C(const std::uint8_t&)> f) {
    return functionBoundedEnum<std::uint8_t, C>(std::move(f));
  }
};
template <>
struct Function<std::int8_t> {
  template <class C>
  static FunTable<std::int8_t, C> function(std::function<C(const std::int8_t&)> f) {
    return functionBoundedEnum<std::int8_t, C>(std::move(f));
  }
};

// Big integers: a sign (negative on the left, as |n| - 1) and the bytes.
// Every whole number's table (and so every text's and ratio's) ends here;
// the table at AnyResult is compiled into the library once.
ASSAYON_API FunTable<platform::Integer, AnyResult> functionInteger(std::function<AnyResult(const platform::Integer&)> f);

template <>
struct Function<platform::Integer> {
  template <class C>
  static FunTable<platform::Integer, C> function(std::function<C(const platform::Integer&)> f) {
    return functionErased<platform::Integer, C>(functionInteger, std::move(f));
  }
};

template <class T>
  requires(internal::isIntegerType<T> && sizeof(T) > 1)
struct Function<T> {
  template <class C>
  static FunTable<T, C> function(std::function<C(const T&)> f) {
    return functionIntegral<T, C>(std::move(f));
  }
};
template <>
struct Function<char> {
  template <class C>
  static FunTable<char, C> function(std::function<C(const char&)> f) {
    return functionIntegral<char, C>(std::move(f));
  }
};

// Ratios: (numerator, denominator) through the pair of big integers.
template <>
struct Function<platform::Rational> {
  template <class C>
  static FunTable<platform::Rational, C> function(std::function<C(const platform::Rational&)> f) {
    using platform::Integer;
    using P = std::pair<Integer, Integer>;
    return functionMap<P, platform::Rational, C>([](const platform::Rational& q) { return P(q.numerator(), q.denominator()); },
                                                 [](const P& p) { return platform::Rational(p.first, p.second); }, std::move(f));
  }
};
template <std::floating_point T>
struct Function<T> {
  template <class C>
  static FunTable<T, C> function(std::function<C(const T&)> f) {
    return functionRealFrac<T, C>(std::move(f));
  }
};

// Ratios through (numerator, denominator); a zero denominator read back
// raises the ratio's own error.
template <class T>
struct Function<platform::Ratio<T>> {
  using Q = platform::Ratio<T>;
  template <class C>
  static FunTable<Q, C> function(std::function<C(const Q&)> f) {
    using P = std::pair<T, T>;
    return functionMap<P, Q, C>([](const Q& q) { return P(q.numerator(), q.denominator()); },
                                [](const P& p) { return Q(p.first, p.second); }, std::move(f));
  }
};

}  // namespace assayon

#endif  // TEST_ASSAYON_FUNCTION_SCALARS_HPP
