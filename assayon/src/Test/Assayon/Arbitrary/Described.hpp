// Test data of described types (a part of <Test/Assayon/Arbitrary.hpp>,
// which includes it): records field by field in the sequenced scheme of
// tuples, sums by oneof over their constructors, enumerations by elements.
// genericShrink: the immediate subterms of the value's own type, then every
// value with one field shrunk (the constructor never changes);
// genericPerturb and genericCoarbitrary: the sum path of the constructor,
// then the fields in order.
//
// The walk over a constructor's fields (generating them from the split
// seeds, and making the candidates with one field shrunk) is compiled once,
// in the library (Arbitrary.cpp), and reads a table per constructor type:
// each field type's steps, function pointers made once per field TYPE in
// the whole program, and the constructor's own copy and field addresses.
// A further record costs its tables and a few small shims, not a copy of
// the walk per field.

// A part of <Test/Assayon/Arbitrary.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Arbitrary.hpp>
#ifndef TEST_ASSAYON_ARBITRARY_DESCRIBED_HPP
#define TEST_ASSAYON_ARBITRARY_DESCRIBED_HPP

#include <platform/forms/describe.hpp>
#include <platform/forms/fieldtable.hpp>

#include <array>
#include <cstddef>
#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace assayon {

// ---- described user types ----------------------------------------------------------------

namespace internal {

// The tables the field walk reads are in Arbitrary.hpp (pairs take the
// walk too).

template <class C>
struct FieldsGenTableOf {
  static constexpr auto steps = []<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<FieldGenStep, sizeof...(J)>{FieldGenStep{&generateFieldInto<platform::FieldType<C, J>>}...};
  }(std::make_index_sequence<platform::fieldCount<C>>{});
  static constexpr FieldsGenTable value{platform::fieldCount<C>, steps.data(), &platform::writeFieldAddresses<C>};
};
template <class C>
struct FieldsShrinkTableOf {
  static constexpr auto steps = []<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<FieldShrinkStep, sizeof...(J)>{
        FieldShrinkStep{&boxedShrinksOf<platform::FieldType<C, J>>, &platform::assignFieldFrom<platform::FieldType<C, J>>}...};
  }(std::make_index_sequence<platform::fieldCount<C>>{});
  static constexpr FieldsShrinkTable value{platform::fieldCount<C>, steps.data(), &platform::writeFieldAddresses<C>, &copyBoxed<C>};
};

// Whether the walk can make C: default-constructed, then each field
// assigned its generated value.
template <class C, class Seq = std::make_index_sequence<platform::fieldCount<C>>>
struct FieldsGeneratedInPlace;
template <class C, std::size_t... J>
struct FieldsGeneratedInPlace<C, std::index_sequence<J...>>
    : std::bool_constant<std::is_default_constructible_v<C> && (std::is_move_assignable_v<platform::FieldType<C, J>> && ...)> {};

template <class F>
void generateFieldInto(void* out, const AssayonGen& r, long long n) {
  if constexpr (generatedInPlace<F>())
    generateFields(out, FieldsGenTableOf<F>::value, r, n);  // the field holds a value-initialised F
  else if constexpr (CompiledArbitrary<F>::value)
    CompiledArbitrary<F>::generateInto(out, r, n);  // compiled in the library
  else if constexpr (!CompiledArbitrary<F>::value && requires { Arbitrary<F>::generateInto(out, r, n); })
    Arbitrary<F>::generateInto(out, r, n);  // the same draws as arbitrary<F>(), without building it
  else
    *static_cast<F*>(out) = assayon::arbitrary<F>().unGen(r, n);
}

// Whether T is a record whose generator fills its fields in place.
template <class T>
constexpr bool recordFieldsInPlace() {
  if constexpr (platform::typeKind<T> == platform::TypeKind::Enum || platform::typeKind<T> == platform::TypeKind::Sum)
    return false;
  else if constexpr (platform::fieldCount<T> == 0)
    return false;
  else
    return FieldsGeneratedInPlace<T>::value;
}

template <class C>
struct FieldsGen {
  // The fields of one constructor, in the sequenced scheme of tuples.
  static C make(const AssayonGen& r, long long n) {
    if constexpr (platform::fieldCount<C> > 0 && FieldsGeneratedInPlace<C>::value) {
      C out{};
      generateFields(std::addressof(out), FieldsGenTableOf<C>::value, r, n);
      return out;
    } else {
      return [&]<std::size_t... J>(std::index_sequence<J...>) {
        constexpr std::size_t N = sizeof...(J);
        AssayonGen seeds[N > 0 ? N : 1];
        AssayonGen t = r;
        for (std::size_t k = 0; k < N; ++k) {
          seeds[k] = left(t);
          t = right(t);
        }
        return C{assayon::arbitrary<platform::FieldType<C, J>>().unGen(seeds[J], n)...};
      }(std::make_index_sequence<platform::fieldCount<C>>{});
    }
  }
};

template <class T, std::size_t... I>
Gen<T> describedSumGen(std::index_sequence<I...>) {
  return oneof<T>({Gen<T>([](const AssayonGen& r, long long n) {
    return T(std::in_place_index<I>, FieldsGen<platform::ConstructorType<T, I>>::make(r, n));
  })...});
}

// The constructor's position as the balanced left/right path of nested sums,
// outermost first (0 for the left part, 1 for the right).
inline AssayonGen sumPath(std::size_t index, std::size_t count, AssayonGen r) {
  std::size_t lo = 0, hi = count;
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (index < mid) {
      r = integerVariant(0, r);
      hi = mid;
    } else {
      r = integerVariant(1, r);
      lo = mid;
    }
  }
  return r;
}

template <class C>
AssayonGen perturbFields(const C& c, AssayonGen r, long long n) {
  if constexpr (platform::fieldCount<C> > 0) {
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      ((r = assayon::perturb(platform::getField<J>(c), r, n)), ...);
    }(std::make_index_sequence<platform::fieldCount<C>>{});
  }
  return r;
}

// T rebuilt from a boxed value of its constructor I (of type C).
template <class T, class C, std::size_t I>
struct UnboxConstructor {
  T operator()(const Boxed& v) const {
    if constexpr (platform::typeKind<T> == platform::TypeKind::Sum)
      return T(std::in_place_index<I>, *static_cast<const C*>(v.get()));
    else
      return T(*static_cast<const C*>(v.get()));
  }
};

// Each field of C shrunk in turn, the others kept, rebuilt as T.
template <class T, class C, std::size_t I>
Shrinks<T> fieldShrinks(const C& c) {
  if constexpr (platform::fieldCount<C> == 0)
    return Shrinks<T>();
  else
    return mapL(UnboxConstructor<T, C, I>{}, shrinkFields(internal::boxCopy(c), FieldsShrinkTableOf<C>::value));
}

// Whether some field of C has type T.
template <class T, class C>
constexpr bool hasOwnTypeField() {
  return []<std::size_t... J>(std::index_sequence<J...>) {
    return (std::is_same_v<platform::FieldType<C, J>, T> || ...);
  }(std::make_index_sequence<platform::fieldCount<C>>{});
}

// The fields of C whose type is T, in field order.
template <class T, class C>
std::vector<T> ownTypeFields(const C& c) {
  std::vector<T> out;
  if constexpr (platform::fieldCount<C> > 0) {
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      (
          [&] {
            if constexpr (std::is_same_v<platform::FieldType<C, J>, T>) out.push_back(platform::getField<J>(c));
          }(),
          ...);
    }(std::make_index_sequence<platform::fieldCount<C>>{});
  }
  return out;
}

template <class T, class F>
decltype(auto) withConstructor(const T& x, F&& f) {
  if constexpr (platform::typeKind<T> == platform::TypeKind::Sum) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      using R = std::invoke_result_t<F&, const platform::ConstructorType<T, 0>&, std::integral_constant<std::size_t, 0>>;
      std::optional<R> out;
      ((platform::detail::asVariant(x).index() == I ? (void)out.emplace(f(*std::get_if<I>(&platform::detail::asVariant(x)),
                                             std::integral_constant<std::size_t, I>{}))
                       : (void)0),
       ...);
      return std::move(*out);
    }(std::make_index_sequence<platform::constructorCount<T>>{});
  } else {
    return f(x, std::integral_constant<std::size_t, 0>{});
  }
}

}  // namespace internal

// Immediate subterms of x's own type; collected only below a product or sum
// (a single constructor with a single field has none).
template <platform::Described T>
Shrinks<T> subterms(const T& x) {
  if constexpr (platform::typeKind<T> == platform::TypeKind::Enum) {
    return Shrinks<T>();
  } else {
    return internal::withConstructor(x, [](const auto& c, auto) {
      using C = std::remove_cvref_t<decltype(c)>;
      if constexpr (!internal::hasOwnTypeField<T, C>()) {
        return Shrinks<T>();
      } else {
        if (platform::constructorCount<T> < 2 && platform::fieldCount<C> < 2) return Shrinks<T>();
        return platform::lazylist::fromVector(internal::ownTypeFields<T>(c));
      }
    });
  }
}

// Every value with exactly one field shrunk by its type's shrink, field by
// field in order; the constructor never changes.
template <platform::Described T>
Shrinks<T> recursivelyShrink(const T& x) {
  if constexpr (platform::typeKind<T> == platform::TypeKind::Enum) {
    return Shrinks<T>();
  } else {
    return internal::withConstructor(x, [](const auto& c, auto idx) {
      using C = std::remove_cvref_t<decltype(c)>;
      return internal::fieldShrinks<T, C, decltype(idx)::value>(c);
    });
  }
}

namespace internal {
// Whether some constructor of T has a field of T's own type (the only way
// to have subterms).
template <class T>
constexpr bool mayHaveSubterms() {
  if constexpr (platform::typeKind<T> == platform::TypeKind::Enum)
    return false;
  else if constexpr (platform::typeKind<T> == platform::TypeKind::Sum)
    return []<std::size_t... I>(std::index_sequence<I...>) {
      return (hasOwnTypeField<T, platform::ConstructorType<T, I>>() || ...);
    }(std::make_index_sequence<platform::constructorCount<T>>{});
  else
    return hasOwnTypeField<T, T>();
}
}  // namespace internal

template <platform::Described T>
Shrinks<T> genericShrink(const T& x) {
  // Without subterms the list is recursivelyShrink's (an empty list
  // followed by a made one is that list).
  if constexpr (!internal::mayHaveSubterms<T>())
    return recursivelyShrink(x);
  else
    return internal::appendLazy(subterms(x), [x]() { return recursivelyShrink(x); });
}

// The chain of x's generic structure: the sum path of its constructor, then
// its fields in order.
template <platform::Described T>
AssayonGen genericPerturb(const T& x, const AssayonGen& r, long long n) {
  constexpr std::size_t count = platform::constructorCount<T>;
  if constexpr (platform::typeKind<T> == platform::TypeKind::Enum) {
    return internal::sumPath(platform::constructorIndex(x), count, r);
  } else {
    return internal::withConstructor(x, [&](const auto& c, auto idx) {
      constexpr std::size_t I = decltype(idx)::value;
      return internal::perturbFields(c, internal::sumPath(I, count, r), n);
    });
  }
}
template <platform::Described T, class B>
Gen<B> genericCoarbitrary(const T& x, Gen<B> g) {
  return Gen<B>([x, g = std::move(g)](const AssayonGen& r, long long n) { return g.unGen(genericPerturb(x, r, n), n); });
}

// Described types: records field by field in the sequenced scheme, sums by
// oneof over their constructors, enumerations by elements; genericShrink.
template <platform::Described T>
struct Arbitrary<T> {
  static constexpr bool fieldsInPlace = internal::recordFieldsInPlace<T>();
  static Gen<T> arbitrary() {
    if constexpr (platform::typeKind<T> == platform::TypeKind::Enum) {
      return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return elements(std::vector<T>{platform::makeConstructor<T, I>()...});
      }(std::make_index_sequence<platform::constructorCount<T>>{});
    } else if constexpr (platform::typeKind<T> == platform::TypeKind::Sum) {
      return internal::describedSumGen<T>(std::make_index_sequence<platform::constructorCount<T>>{});
    } else {
      return Gen<T>([](const AssayonGen& r, long long n) { return internal::FieldsGen<T>::make(r, n); });
    }
  }
  static Shrinks<T> shrink(const T& x) { return genericShrink(x); }
  // A record without subterms: genericShrink's candidates are the field
  // walk's, which makes them boxed already.
  static internal::BoxedShrinks boxedShrinks(const void* x)
    requires(platform::typeKind<T> != platform::TypeKind::Enum && platform::typeKind<T> != platform::TypeKind::Sum &&
             platform::fieldCount<T> > 0 && !internal::mayHaveSubterms<T>())
  {
    return internal::shrinkFields(internal::copyBoxed<T>(x), internal::FieldsShrinkTableOf<T>::value);
  }
};
template <platform::Described T>
struct CoArbitrary<T> {
  static AssayonGen perturb(const T& x, const AssayonGen& r, long long n) { return genericPerturb(x, r, n); }
};

}  // namespace assayon

#endif  // TEST_ASSAYON_ARBITRARY_DESCRIBED_HPP
