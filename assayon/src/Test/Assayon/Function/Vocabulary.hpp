// Function tables of the platform's wrappers and vocabulary types (a part of
// <Test/Assayon/Function.hpp>, which includes it), each through the value it
// holds:
//   Identity, Const, Dual, Sum, Product, First, Last, All, Any
//   Recursive        (whose table, as any described type's, is erased)
//   Fixed            the exact rational (functionRealFrac)
//   platform::Void   the empty table

// A part of <Test/Assayon/Function.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Function.hpp>
#ifndef TEST_ASSAYON_FUNCTION_VOCABULARY_HPP
#define TEST_ASSAYON_FUNCTION_VOCABULARY_HPP

#include <platform/functional/fix.hpp>
#include <platform/functional/monoid.hpp>

namespace assayon {

// ---- wrappers -----------------------------------------------------------------------------

template <class T>
struct Function<platform::Identity<T>> {
  template <class C>
  static FunTable<platform::Identity<T>, C> function(std::function<C(const platform::Identity<T>&)> f) {
    return functionMap<T, platform::Identity<T>, C>([](const platform::Identity<T>& w) { return w.value; },
                                                    [](const T& x) { return platform::Identity<T>{x}; }, std::move(f));
  }
};

namespace internal {
// W through the value its field holds.
template <class W, class T, auto Field>
struct FunctionHeldBy {
  template <class C>
  static FunTable<W, C> function(std::function<C(const W&)> f) {
    return functionMap<T, W, C>([](const W& w) { return w.*Field; },
                                [](const T& x) {
                                  W w{};
                                  w.*Field = x;
                                  return w;
                                },
                                std::move(f));
  }
};
}  // namespace internal

template <class A, class B>
struct Function<platform::Const<A, B>> : internal::FunctionHeldBy<platform::Const<A, B>, A, &platform::Const<A, B>::value> {};

#define ASSAYON_FUNCTION_WRAPPER_(W, FIELD) \
  template <class T>                        \
  struct Function<platform::W<T>> : internal::FunctionHeldBy<platform::W<T>, decltype(platform::W<T>::FIELD), &platform::W<T>::FIELD> {};
ASSAYON_FUNCTION_WRAPPER_(Dual, getDual)
ASSAYON_FUNCTION_WRAPPER_(Sum, getSum)
ASSAYON_FUNCTION_WRAPPER_(Product, getProduct)
// First and Last through their optional value.
ASSAYON_FUNCTION_WRAPPER_(First, getFirst)
ASSAYON_FUNCTION_WRAPPER_(Last, getLast)
#undef ASSAYON_FUNCTION_WRAPPER_
template <class T>
struct Function<platform::Recursive<T>> {
  template <class C>
  static FunTable<platform::Recursive<T>, C> function(std::function<C(const platform::Recursive<T>&)> f) {
    return functionMap<T, platform::Recursive<T>, C>([](const platform::Recursive<T>& x) { return x.get(); },
                                                     [](const T& x) { return platform::Recursive<T>(x); }, std::move(f));
  }
};
template <>
struct Function<platform::All> : internal::FunctionHeldBy<platform::All, bool, &platform::All::getAll> {};
template <>
struct Function<platform::Any> : internal::FunctionHeldBy<platform::Any, bool, &platform::Any::getAny> {};

template <class Res>
struct Function<platform::Fixed<Res>> {
  template <class C>
  static FunTable<platform::Fixed<Res>, C> function(std::function<C(const platform::Fixed<Res>&)> f) {
    return functionRealFrac<platform::Fixed<Res>, C>(std::move(f));
  }
};
template <>
struct Function<platform::Void> {
  template <class C>
  static FunTable<platform::Void, C> function(std::function<C(const platform::Void&)>) {
    return FunTable<platform::Void, C>();
  }
};

}  // namespace assayon

#endif  // TEST_ASSAYON_FUNCTION_VOCABULARY_HPP
