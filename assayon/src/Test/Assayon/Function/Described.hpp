// Function tables of described types (a part of <Test/Assayon/Function.hpp>,
// which includes it): the table of the generic form (constructors as nested
// Either, the fields of one as nested pairs, each list split in halves; a
// single field as itself, none as std::monostate), built once at AnyResult
// so that a type that holds itself gets a table of finite C++ type.

// A part of <Test/Assayon/Function.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Function.hpp>
#ifndef TEST_ASSAYON_FUNCTION_DESCRIBED_HPP
#define TEST_ASSAYON_FUNCTION_DESCRIBED_HPP

#include <platform/forms/describe.hpp>

namespace assayon {

// ---- described types -------------------------------------------------------------------------

namespace internal {

// The generic form of a described type, built from the tables' own shapes:
// constructors as nested Either (the first half of the list on the left),
// the fields of one constructor as nested pairs (the first half on the
// left), a single field as itself and no fields as std::monostate. Lo is
// the first field or constructor of a part, N the number in it.
template <class Cn, std::size_t Lo, std::size_t N>
struct FieldsRep {
  using type = std::pair<typename FieldsRep<Cn, Lo, N / 2>::type, typename FieldsRep<Cn, Lo + N / 2, N - N / 2>::type>;
};
template <class Cn, std::size_t Lo>
struct FieldsRep<Cn, Lo, 0> {
  using type = std::monostate;
};
template <class Cn, std::size_t Lo>
struct FieldsRep<Cn, Lo, 1> {
  using type = platform::FieldType<Cn, Lo>;
};

template <class T, std::size_t I>
using ConstructorRep =
    typename FieldsRep<platform::ConstructorType<T, I>, 0, platform::fieldCount<platform::ConstructorType<T, I>>>::type;

template <class T, std::size_t Lo, std::size_t N>
struct SumRep {
  using type = platform::Either<typename SumRep<T, Lo, N / 2>::type, typename SumRep<T, Lo + N / 2, N - N / 2>::type>;
};
template <class T, std::size_t Lo>
struct SumRep<T, Lo, 1> {
  using type = ConstructorRep<T, Lo>;
};

template <class T>
using GenericRep = typename SumRep<T, 0, platform::constructorCount<T>>::type;

template <std::size_t Lo, std::size_t N, class Cn>
typename FieldsRep<Cn, Lo, N>::type fieldsToRep(const Cn& c) {
  if constexpr (N == 0) {
    return std::monostate{};
  } else if constexpr (N == 1) {
    return platform::getField<Lo>(c);
  } else {
    return {fieldsToRep<Lo, N / 2>(c), fieldsToRep<Lo + N / 2, N - N / 2>(c)};
  }
}
// Field J of the N fields from Lo held by r.
template <std::size_t J, std::size_t Lo, std::size_t N, class R>
const auto& fieldOfRep(const R& r) {
  if constexpr (N == 1) {
    return r;
  } else if constexpr (J < Lo + N / 2) {
    return fieldOfRep<J, Lo, N / 2>(r.first);
  } else {
    return fieldOfRep<J, Lo + N / 2, N - N / 2>(r.second);
  }
}

template <class T, std::size_t I, std::size_t Lo, std::size_t N, class Cn>
typename SumRep<T, Lo, N>::type sumToRep(const Cn& c) {
  using R = typename SumRep<T, Lo, N>::type;
  if constexpr (N == 1) {
    return fieldsToRep<0, platform::fieldCount<Cn>>(c);
  } else if constexpr (I < Lo + N / 2) {
    return R::makeLeft(sumToRep<T, I, Lo, N / 2>(c));
  } else {
    return R::makeRight(sumToRep<T, I, Lo + N / 2, N - N / 2>(c));
  }
}
template <class T, std::size_t Lo, std::size_t N>
T sumFromRep(const typename SumRep<T, Lo, N>::type& r) {
  if constexpr (N == 1) {
    constexpr std::size_t n = platform::fieldCount<platform::ConstructorType<T, Lo>>;
    return [&]<std::size_t... J>(std::index_sequence<J...>) {
      return platform::makeConstructor<T, Lo>(fieldOfRep<J, 0, n>(r)...);
    }(std::make_index_sequence<n>{});
  } else {
    if (r.isLeft()) return sumFromRep<T, Lo, N / 2>(r.left());
    return sumFromRep<T, Lo + N / 2, N - N / 2>(r.right());
  }
}

template <class T>
GenericRep<T> toGenericRep(const T& x) {
  std::optional<GenericRep<T>> out;
  platform::visitConstructor(x, [&](auto idx, const auto& c) {
    out.emplace(sumToRep<T, decltype(idx)::value, 0, platform::constructorCount<T>>(c));
  });
  // An enumeration value that names no enumerator, or a valueless variant.
  if (!out) throw ErrorCall("Assayon.genericFunction: a value without a constructor");
  return std::move(*out);
}
template <class T>
T fromGenericRep(const GenericRep<T>& r) {
  return sumFromRep<T, 0, platform::constructorCount<T>>(r);
}

}  // namespace internal

// Map into the generic form (constructors as Either, fields as pairs) and
// back, over that form's table.
template <platform::Described T, class C>
FunTable<T, C> genericFunction(std::function<C(const T&)> f) {
  if constexpr (platform::constructorCount<T> == 0) {
    return FunTable<T, C>();
  } else {
    using R = internal::GenericRep<T>;
    return functionMap<R, T, C>([](const T& x) { return internal::toGenericRep(x); },
                                [](const R& r) { return internal::fromGenericRep<T>(r); }, std::move(f));
  }
}

// Described types default to their generic table, built once at AnyResult
// so that a type that holds itself (through platform::Recursive, a list, an
// optional value, ...) gets a table of finite C++ type.
template <platform::Described T>
struct Function<T> {
  template <class C>
  static FunTable<T, C> function(std::function<C(const T&)> f) {
    return functionErased<T, C>([](std::function<AnyResult(const T&)> k) { return genericFunction<T, AnyResult>(std::move(k)); },
                                std::move(f));
  }
};

}  // namespace assayon

#endif  // TEST_ASSAYON_FUNCTION_DESCRIBED_HPP
