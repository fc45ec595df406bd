#pragma once
// Lists, optionals, alternatives, pairs, tuples, fixed-size arrays and the
// monoid wrappers.

#include <Data/Serialize/Class.hpp>
#include <Data/Serialize/Internal/Engine.hpp>

#include <platform/functional/monoid.hpp>
#include <platform/values/either.hpp>
#include <platform/core/export.hpp>
#include <platform/text/sink.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace brickle {

// ---- lists, optional, alternative and tuples ------------------------------------

template <class T>
struct Serialize<std::vector<T>> {
  static Put put(const std::vector<T>& xs) {
    if constexpr (DirectWrite<T> && !std::is_same_v<T, bool>) {
      auto h = std::make_shared<const std::vector<T>>(xs);
      const auto n = static_cast<std::uint64_t>(xs.size());
      return tell(Builder::write([n](platform::Sink& s) { s.writeBe(n); }) + internal::directRuns(std::move(h), 0));
    } else {
      return putListOf(&Serialize<T>::put, xs);
    }
  }
  static Get<std::vector<T>> get() {
    static constinit internal::NodeCell cell;
    return internal::getOnce<std::vector<T>>(cell, [] { return internal::listOfSerialize<T>().takeNode(); });
  }
  static void write(platform::Sink& s, const std::vector<T>& xs)
    requires DirectWrite<T>
  {
    s.writeBe(static_cast<std::uint64_t>(xs.size()));
    for (const T& x : xs) Serialize<T>::write(s, x);
  }
  static std::optional<std::vector<T>> read(internal::Cursor& c)
    requires DirectRead<T>
  {
    return internal::readListDirect<T>(c, [](internal::Cursor& k) { return Serialize<T>::read(k); });
  }
};

// A character string as the list form: the count of characters, then each
// character's UTF-8 form.
template <>
struct BRICKLE_API Serialize<std::u32string> {
  static Put put(const std::u32string& s);
  static Get<std::u32string> get();
  static void write(platform::Sink& s, const std::u32string& x);
  static std::optional<std::u32string> read(internal::Cursor& c);
};

template <class T>
struct Serialize<std::optional<T>> {
  static Put put(const std::optional<T>& x) { return putMaybeOf(&Serialize<T>::put, x); }
  static Get<std::optional<T>> get() {
    return Get<std::optional<T>>(
        internal::maybeNode(internal::nodeOf(Serialize<T>::get()), internal::MaybeOpsOf<T>::value));
  }
  static void write(platform::Sink& s, const std::optional<T>& x)
    requires DirectWrite<T>
  {
    s.put(x ? 1 : 0);
    if (x) Serialize<T>::write(s, *x);
  }
  static std::optional<std::optional<T>> read(internal::Cursor& c)
    requires DirectRead<T>
  {
    std::optional<std::optional<T>> out;
    if (c.p == c.end) return out;
    if (*c.p++ == 0) {
      out.emplace();
    } else if (std::optional<T> v = Serialize<T>::read(c)) {
      out.emplace(std::in_place, std::move(*v));
    }
    return out;
  }
};

template <class L, class R>
struct Serialize<platform::Either<L, R>> {
  static Put put(const platform::Either<L, R>& x) { return putEitherOf(&Serialize<L>::put, &Serialize<R>::put, x); }
  static Get<platform::Either<L, R>> get() { return getEitherOf(Serialize<L>::get(), Serialize<R>::get()); }
};

namespace internal {
// A pair on the decoding road as a record of two fields, built by the
// library (when both can be assigned: a pair of a constant does not).
template <class A, class B>
void pairAddresses(void* p, void** at) {
  auto& x = *static_cast<std::pair<A, B>*>(p);
  at[0] = &x.first;
  at[1] = &x.second;
}
template <class A, class B>
struct PairGetOf {
  static constexpr bool built = std::is_default_constructible_v<A> && std::is_default_constructible_v<B> &&
                                std::is_move_assignable_v<A> && std::is_move_assignable_v<B>;
  static constexpr GetField fields[2]{&getField<A>, &getField<B>};
  static constexpr AssignField assign[2]{&assignField<A>, &assignField<B>};
  static constexpr RecordBuild build{&makeRecordIn<std::pair<A, B>>, &pairAddresses<A, B>, assign};
  static constexpr ConsGet value{2, fields, nullptr, &build};
};
}  // namespace internal

template <class A, class B>
struct Serialize<std::pair<A, B>> {
  static Put put(const std::pair<A, B>& x) { return putTwoOf(&Serialize<A>::put, &Serialize<B>::put, x); }
  static Get<std::pair<A, B>> get() {
    if constexpr (internal::PairGetOf<A, B>::built)
      return Get<std::pair<A, B>>(internal::recordGetNode(internal::PairGetOf<A, B>::value));
    else
      return getTwoOf(Serialize<A>::get(), Serialize<B>::get());
  }
  static void write(platform::Sink& s, const std::pair<A, B>& x)
    requires DirectWrite<A> && DirectWrite<B>
  {
    Serialize<A>::write(s, x.first);
    Serialize<B>::write(s, x.second);
  }
  static std::optional<std::pair<A, B>> read(internal::Cursor& c)
    requires DirectRead<A> && DirectRead<B>
  {
    std::optional<A> a = Serialize<A>::read(c);
    if (!a) return std::nullopt;
    std::optional<B> b = Serialize<B>::read(c);
    if (!b) return std::nullopt;
    return std::pair<A, B>(std::move(*a), std::move(*b));
  }
};

namespace internal {
// Elements J.. of a tuple, read in order after the values already read.
template <class Tup, std::size_t J, class... Done>
Get<Tup> readTupleFrom(std::tuple<Done...> done) {
  if constexpr (J == std::tuple_size_v<Tup>) {
    return pureGet(std::make_from_tuple<Tup>(std::move(done)));
  } else {
    using E = std::tuple_element_t<J, Tup>;
    return Serialize<E>::get().bind([done](const E& e) {
      return readTupleFrom<Tup, J + 1>(std::tuple_cat(done, std::tuple<E>(e)));
    });
  }
}
}  // namespace internal

// Each element in order, nothing between them: std::tuple<> is written as
// nothing (a unit), a one-element tuple as its element.
template <class... Ts>
struct Serialize<std::tuple<Ts...>> {
  static Put put(const std::tuple<Ts...>& x) {
    return std::apply([](const Ts&... e) { return tell((Builder() + ... + Serialize<Ts>::put(e).unPut.builder)); }, x);
  }
  static Get<std::tuple<Ts...>> get() {
    static constinit internal::NodeCell cell;
    return internal::getOnce<std::tuple<Ts...>>(
        cell, [] { return internal::readTupleFrom<std::tuple<Ts...>, 0>(std::tuple<>()).takeNode(); });
  }
  static void write(platform::Sink& s, const std::tuple<Ts...>& x)
    requires(DirectWrite<Ts> && ...)
  {
    std::apply([&](const Ts&... e) { (Serialize<Ts>::write(s, e), ...); }, x);
  }
  static std::optional<std::tuple<Ts...>> read(internal::Cursor& c)
    requires(DirectRead<Ts> && ...)
  {
    std::tuple<std::optional<Ts>...> parts;
    const bool ok = std::apply([&](auto&... p) { return ((p = Serialize<Ts>::read(c), p.has_value()) && ...); }, parts);
    if (!ok) return std::nullopt;
    return std::apply([](auto&... p) { return std::tuple<Ts...>(std::move(*p)...); }, parts);
  }
};

// ---- fixed-size arrays ------------------------------------------------------------
//
// A std::array<T, N> is written as an N-tuple of T: the N elements in order
// with no count ahead of them, since the type fixes N (a reader of another
// N reads another type, as with tuples of another length). Reading takes
// exactly N elements, through the list loop, so a long array suspends and
// resumes element by element and elements that take no input count
// against the one limit of the decode.

namespace internal {
// The array of a list of exactly N elements.
template <class T, std::size_t N>
std::array<T, N> arrayFrom(std::vector<T> xs) {
  if constexpr (std::is_default_constructible_v<T> && std::is_move_assignable_v<T>) {
    std::array<T, N> a;
    for (std::size_t i = 0; i < N; ++i) a[i] = std::move(xs[i]);
    return a;
  } else {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<T, N>{std::move(xs[I])...};
    }(std::make_index_sequence<N>{});
  }
}
}  // namespace internal

template <class T, std::size_t N>
struct Serialize<std::array<T, N>> {
  using A = std::array<T, N>;
  static Put put(const A& xs) {
    if constexpr (N == 0) {
      return emptyPut();
    } else {
      auto h = std::make_shared<const A>(xs);
      if constexpr (DirectWrite<T>)
        return tell(internal::directRuns(std::move(h), 0));
      else
        return tell(internal::batches(std::move(h), 0, internal::builderOf(&Serialize<T>::put)));
    }
  }
  static Get<A> get() {
    if constexpr (N == 0) {
      return pureGet(A{});
    } else {
      static constinit internal::NodeCell cell;
      return internal::getOnce<A>(cell, [] {
        return internal::fixedListOfSerialize<T>(N)
            .map([](const std::vector<T>& xs) { return internal::arrayFrom<T, N>(xs); })
            .takeNode();
      });
    }
  }
  static void write(platform::Sink& s, const A& xs)
    requires DirectWrite<T>
  {
    for (const T& x : xs) Serialize<T>::write(s, x);
  }
  static std::optional<A> read(internal::Cursor& c)
    requires DirectRead<T>
  {
    std::optional<std::vector<T>> xs =
        internal::readElementsDirect<T>(c, N, [](internal::Cursor& k) { return Serialize<T>::read(k); });
    if (!xs) return std::nullopt;
    return internal::arrayFrom<T, N>(std::move(*xs));
  }
};

// ---- wrappers ------------------------------------------------------------------
//
// Each is written exactly as the value it holds.
// The monoid wrappers are the platform's.

using platform::All;
using platform::Any;
using platform::Dual;
using platform::First;
using platform::Last;
using platform::Product;
using platform::Sum;

namespace internal {
// Serialize for a wrapper W of one value of type T held in member M.
template <class W, class T, T W::*M>
struct WrapperSerialize {
  static Put put(const W& w) { return Serialize<T>::put(w.*M); }
  static Get<W> get() {
    return Serialize<T>::get().map([](const T& x) {
      W w{};
      w.*M = x;
      return w;
    });
  }
  static void write(platform::Sink& s, const W& w)
    requires DirectWrite<T>
  {
    Serialize<T>::write(s, w.*M);
  }
  static std::optional<W> read(Cursor& c)
    requires DirectRead<T>
  {
    std::optional<T> x = Serialize<T>::read(c);
    if (!x) return std::nullopt;
    W w{};
    w.*M = std::move(*x);
    return w;
  }
};
}  // namespace internal

template <class T>
struct Serialize<First<T>> : internal::WrapperSerialize<First<T>, std::optional<T>, &First<T>::getFirst> {};
template <class T>
struct Serialize<Last<T>> : internal::WrapperSerialize<Last<T>, std::optional<T>, &Last<T>::getLast> {};
template <>
struct Serialize<All> : internal::WrapperSerialize<All, bool, &All::getAll> {};
template <>
struct Serialize<Any> : internal::WrapperSerialize<Any, bool, &Any::getAny> {};
template <class T>
struct Serialize<Dual<T>> : internal::WrapperSerialize<Dual<T>, T, &Dual<T>::getDual> {};
template <class T>
struct Serialize<Sum<T>> : internal::WrapperSerialize<Sum<T>, T, &Sum<T>::getSum> {};
template <class T>
struct Serialize<Product<T>> : internal::WrapperSerialize<Product<T>, T, &Product<T>::getProduct> {};

}  // namespace brickle
