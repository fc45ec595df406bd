#pragma once
// Binary serialisation: the Serialize interface and the entry points.
//
// An implementation for a type T is a specialisation of
// `brickle::Serialize<T>` with, in this order, `static Put put(const T&)`
// and `static Get<T> get()`:
//
//   template <> struct brickle::Serialize<Point> {
//     static Put put(const Point& p) { return putInt32be(p.x).then(putInt32be(p.y)); }
//     static Get<Point> get() { ... }
//   };
//   platform::Bytes b = brickle::encode(Point{1, 2});
//   auto back = brickle::decode<Point>(b);   // Either<std::string, Point>
//
// A type described with the platform's PLATFORM_RECORD / PLATFORM_POSITIONAL
// / PLATFORM_ENUM / PLATFORM_SUM gets its implementation from its generic
// structure (GenericSerialize<T>).
//
// An implementation may also give two direct forms, used on the fast paths
// of encode, decode and the container codecs:
//   static void write(platform::Sink&, const T&);     // exactly put's bytes
//   static std::optional<T> read(internal::Cursor&);  // get on held input
// `read` yields nothing whenever get might do anything but succeed on the
// held bytes (too little input, a failure): the general decoder then runs
// from the same place, so both paths give the same outcome.

#include <Data/Serialize/Get.hpp>
#include <Data/Serialize/Put.hpp>
#include <Data/Serialize/Internal/Engine.hpp>

#include <platform/containers/array.hpp>
#include <platform/forms/describe.hpp>
#include <platform/forms/fieldtable.hpp>
#include <platform/values/either.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/numeric/integer.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/numeric/natural.hpp>
#include <platform/numeric/ratio.hpp>
#include <platform/numeric/rational.hpp>
#include <platform/text/sink.hpp>

#include <platform/detail/stdcomplexfwd.hpp>
#include <platform/detail/stdseqfwd.hpp>
#include <platform/time/chronofwd.hpp>

#include <array>
#include <bit>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace brickle {

template <class T, class = void>
struct Serialize;  // specialise per type

template <class T>
concept DirectWrite = requires(platform::Sink& s, const T& x) { Serialize<T>::write(s, x); };
template <class T>
concept DirectRead = requires(internal::Cursor& c) {
  { Serialize<T>::read(c) } -> std::same_as<std::optional<T>>;
};

namespace internal {

template <class T>
std::optional<T> directRead(Cursor& c) {
  return Serialize<T>::read(c);
}
template <class F>
constexpr bool recordReadsInPlace();  // below, with the generic derivation
template <class T>
struct RecordListOpsOf;
// The list form of T's decoder, with T's direct reader if it has one (a
// record that reads in place: the library's loop over its table).
template <class T>
Get<std::vector<T>> listOfSerialize() {
  if constexpr (recordReadsInPlace<T>())
    return Get<std::vector<T>>(listNode(Serialize<T>::get().node(), RecordListOpsOf<T>::value));
  else if constexpr (DirectRead<T>)
    return listOf<T, &directRead<T>>(Serialize<T>::get());
  else
    return listOf<T>(Serialize<T>::get());
}
// Exactly n of T's values with no count ahead of them (a fixed-size array),
// with T's direct reader if it has one.
template <class T>
Get<std::vector<T>> fixedListOfSerialize(std::uint64_t n) {
  if constexpr (DirectRead<T>)
    return fixedListOf<T, &directRead<T>>(Serialize<T>::get(), n);
  else
    return fixedListOf<T>(Serialize<T>::get(), n);
}
// Elements [i, n) of a shared list (a std::vector or std::array) by the
// element's direct writer, a batch per step made as the output reaches it
// (so lazy output stays lazy).
template <class V>
Builder directRuns(std::shared_ptr<const V> xs, std::size_t i) {
  using T = typename V::value_type;
  if (i >= xs->size()) return Builder();
  return Builder::defer([xs, i]() {
    const std::size_t e = std::min(xs->size(), i + kPutBatch);
    return Builder::write([xs, i, e](platform::Sink& s) {
             for (std::size_t j = i; j < e; ++j) Serialize<T>::write(s, (*xs)[j]);
           }) +
           directRuns(xs, e);
  });
}

// Big-endian fixed-width values from held input.
template <class T>
std::optional<T> readBe(Cursor& c) {
  constexpr std::size_t n = sizeof(T);
  if (c.left() < n) return std::nullopt;
  using U = std::conditional_t<n == 1, std::uint8_t,
            std::conditional_t<n == 2, std::uint16_t, std::conditional_t<n == 4, std::uint32_t, std::uint64_t>>>;
  U u = 0;
  for (std::size_t i = 0; i < n; ++i) u = static_cast<U>((n == 1 ? 0 : u << 8) | c.p[i]);
  c.p += n;
  if constexpr (std::is_floating_point_v<T>)
    return std::bit_cast<T>(u);
  else
    return static_cast<T>(u);
}

}  // namespace internal

namespace internal {
// Runs a direct writer into one contiguous buffer grown in place.
BRICKLE_API platform::Bytes writeStrict(const std::function<void(platform::Sink&)>& w);
}  // namespace internal

template <class T>
platform::Bytes encode(const T& x) {
  if constexpr (DirectWrite<T>) {
    return internal::writeStrict([&x](platform::Sink& s) { Serialize<T>::write(s, x); });
  } else {
    return runPut(Serialize<T>::put(x));
  }
}
template <class T>
platform::LazyBytes encodeLazy(const T& x) {
  return runPutLazy(Serialize<T>::put(x));
}
// No check that all input was consumed.
template <class T>
platform::Either<std::string, T> decode(const platform::Bytes& b) {
  if constexpr (DirectRead<T>) {
    internal::Cursor c{b.data(), b.data() + b.size(), 0};
    if (std::optional<T> v = Serialize<T>::read(c)) return platform::Either<std::string, T>::makeRight(std::move(*v));
  }
  return runGet(Serialize<T>::get(), b);
}
template <class T>
platform::Either<std::string, T> decodeLazy(const platform::LazyBytes& b) {
  return runGetLazy(Serialize<T>::get(), b);
}
// Reads a T and insists that it equals x (x == y); else fails with
// "Failed reading: mzero" after the bytes read.
template <class T>
Get<T> expect(const T& x) {
  return Serialize<T>::get().bind([x](const T& y) { return x == y ? pureGet(x) : mzeroGet<T>(); });
}

// ---- scalars -------------------------------------------------------------------
//
// Integers big-endian of their width, floats as their big-endian bit
// patterns, booleans one byte 00/01, orderings 00/01/02, characters UTF-8.
// The direct forms are inline: they are the fixed layouts themselves.

#define BRICKLE_SERIALIZE_FIXED(T)                                                   \
  template <>                                                                        \
  struct BRICKLE_API Serialize<T> {                                                  \
    static Put put(const T& x);                                                      \
    static Get<T> get();                                                             \
    static void write(platform::Sink& s, const T& x) { s.writeBe(x); }              \
    static std::optional<T> read(internal::Cursor& c) { return internal::readBe<T>(c); } \
  };
BRICKLE_SERIALIZE_FIXED(std::uint8_t)
BRICKLE_SERIALIZE_FIXED(std::uint16_t)
BRICKLE_SERIALIZE_FIXED(std::uint32_t)
BRICKLE_SERIALIZE_FIXED(std::uint64_t)
BRICKLE_SERIALIZE_FIXED(std::int8_t)
BRICKLE_SERIALIZE_FIXED(std::int16_t)
BRICKLE_SERIALIZE_FIXED(std::int32_t)
BRICKLE_SERIALIZE_FIXED(std::int64_t)
// The machine word and integer (distinct from the 64-bit types on LP64).
BRICKLE_SERIALIZE_FIXED(unsigned long long)
BRICKLE_SERIALIZE_FIXED(long long)
BRICKLE_SERIALIZE_FIXED(float)
BRICKLE_SERIALIZE_FIXED(double)
#undef BRICKLE_SERIALIZE_FIXED

template <>
struct BRICKLE_API Serialize<Unit> {
  static Put put(const Unit& x);
  static Get<Unit> get();
  static void write(platform::Sink&, const Unit&) {}
  static std::optional<Unit> read(internal::Cursor&) { return Unit{}; }
};

// The null pointer's type is a unit too: nothing is written.
template <>
struct BRICKLE_API Serialize<std::nullptr_t> {
  static Put put(const std::nullptr_t& x);
  static Get<std::nullptr_t> get();
  static void write(platform::Sink&, const std::nullptr_t&) {}
  static std::optional<std::nullptr_t> read(internal::Cursor&) { return nullptr; }
};

template <>
struct BRICKLE_API Serialize<bool> {
  static Put put(const bool& x);
  static Get<bool> get();
  static void write(platform::Sink& s, const bool& x) { s.put(x ? 1 : 0); }
  static std::optional<bool> read(internal::Cursor& c) {
    if (c.p == c.end || *c.p > 1) return std::nullopt;
    return *c.p++ == 1;
  }
};

// less 00, equal 01, greater 02.
template <>
struct BRICKLE_API Serialize<std::strong_ordering> {
  static Put put(const std::strong_ordering& x);
  static Get<std::strong_ordering> get();
};

template <>
struct BRICKLE_API Serialize<char32_t> {
  static Put put(const char32_t& x);
  static Get<char32_t> get();
  // Raises platform::Error("Not a valid Unicode code point") above U+10FFFF.
  static void write(platform::Sink& s, const char32_t& x);
  static std::optional<char32_t> read(internal::Cursor& c);
};

// ---- ratios ------------------------------------------------------------------

// Ratios of a bounded integral type are platform::Ratio.
using platform::Ratio;

// The numerator, then the denominator, each in T's form.
template <class T>
struct Serialize<Ratio<T>> {
  static Put put(const Ratio<T>& r) { return Serialize<T>::put(r.numerator()).then(Serialize<T>::put(r.denominator())); }
  static Get<Ratio<T>> get() {
    return Serialize<T>::get().combine(Serialize<T>::get(), [](const T& n, const T& d) { return Ratio<T>(n, d); });
  }
};

// The real part, then the imaginary part, each in T's form (std::complex
// is declared only: a unit that makes one includes <complex>).
template <class T>
  requires std::is_floating_point_v<T>
struct Serialize<std::complex<T>> {
  static Put put(const std::complex<T>& z) { return Serialize<T>::put(z.real()).then(Serialize<T>::put(z.imag())); }
  static Get<std::complex<T>> get() {
    return Serialize<T>::get().combine(Serialize<T>::get(), [](const T& re, const T& im) { return std::complex<T>(re, im); });
  }
  static void write(platform::Sink& s, const std::complex<T>& z) {
    Serialize<T>::write(s, z.real());
    Serialize<T>::write(s, z.imag());
  }
  static std::optional<std::complex<T>> read(internal::Cursor& c) {
    std::optional<T> re = Serialize<T>::read(c);
    if (!re) return std::nullopt;
    std::optional<T> im = Serialize<T>::read(c);
    if (!im) return std::nullopt;
    return std::complex<T>(*re, *im);
  }
};

// ---- system clock times --------------------------------------------------------
//
// A std::chrono::sys_time (system_clock::time_point, sys_days, ...) is its
// count of ticks since the epoch in the count type's form; the tick length
// is the type's and is not written. The clock types are declared only: a
// unit that makes one includes <chrono>.

template <class Rep, class Period>
struct Serialize<std::chrono::sys_time<std::chrono::duration<Rep, Period>>> {
  using D = std::chrono::duration<Rep, Period>;
  using TP = std::chrono::sys_time<D>;
  static Put put(const TP& t) { return Serialize<Rep>::put(t.time_since_epoch().count()); }
  static Get<TP> get() {
    return Serialize<Rep>::get().map([](const Rep& r) { return TP(D(r)); });
  }
  static void write(platform::Sink& s, const TP& t)
    requires DirectWrite<Rep>
  {
    Serialize<Rep>::write(s, t.time_since_epoch().count());
  }
  static std::optional<TP> read(internal::Cursor& c)
    requires DirectRead<Rep>
  {
    std::optional<Rep> r = Serialize<Rep>::read(c);
    if (!r) return std::nullopt;
    return TP(D(*r));
  }
};

// ---- unbounded numbers ---------------------------------------------------------
//
// Integers: 00 and the value as a signed 32-bit integer when it fits; else
// 01, a sign byte (01 positive, FF negative), the 8-byte count of magnitude
// bytes and the magnitude, least significant byte first. Naturals: 00 and
// an unsigned 64-bit value, or 01, the count and the magnitude. Readers take
// every non-zero tag as the big form and every sign byte but 01 as negative.

template <>
struct BRICKLE_API Serialize<platform::Integer> {
  static Put put(const platform::Integer& x);
  static Get<platform::Integer> get();
  static void write(platform::Sink& s, const platform::Integer& x);
  static std::optional<platform::Integer> read(internal::Cursor& c);
};
template <>
struct BRICKLE_API Serialize<platform::Natural> {
  static Put put(const platform::Natural& x);
  static Get<platform::Natural> get();
  static void write(platform::Sink& s, const platform::Natural& x);
  static std::optional<platform::Natural> read(internal::Cursor& c);
};
// Numerator, then denominator, as integers.
template <>
struct BRICKLE_API Serialize<platform::Rational> {
  static Put put(const platform::Rational& x);
  static Get<platform::Rational> get();
};

// The number of binary digits of k (1 for 0).
BRICKLE_API long long nrBits(const platform::Integer& k);
BRICKLE_API long long nrBits(const platform::Natural& k);

// ---- byte strings --------------------------------------------------------------
//
// The signed 64-bit big-endian length, then the bytes; the same frame for
// strict and lazy byte strings and for std::string (its chars as bytes).

template <>
struct BRICKLE_API Serialize<platform::Bytes> {
  static Put put(const platform::Bytes& x);
  static Get<platform::Bytes> get();
  static void write(platform::Sink& s, const platform::Bytes& x);
  static std::optional<platform::Bytes> read(internal::Cursor& c);
};
template <>
struct BRICKLE_API Serialize<platform::LazyBytes> {
  static Put put(const platform::LazyBytes& x);
  static Get<platform::LazyBytes> get();
};
template <>
struct BRICKLE_API Serialize<std::string> {
  static Put put(const std::string& x);
  static Get<std::string> get();
  static void write(platform::Sink& s, const std::string& x);
  static std::optional<std::string> read(internal::Cursor& c);
};

// The length frame, shared with the text implementations: the frame of n
// bytes, and the payload taken (copied) from held input.
BRICKLE_API void writeLengthFrame(platform::Sink& s, std::span<const std::uint8_t> bytes);
BRICKLE_API std::optional<std::span<const std::uint8_t>> readLengthFrame(internal::Cursor& c);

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
    static const Get<std::vector<T>> g = internal::listOfSerialize<T>();
    return g;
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
  static Get<std::optional<T>> get() { return getMaybeOf(Serialize<T>::get()); }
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

template <class A, class B>
struct Serialize<std::pair<A, B>> {
  static Put put(const std::pair<A, B>& x) { return putTwoOf(&Serialize<A>::put, &Serialize<B>::put, x); }
  static Get<std::pair<A, B>> get() { return getTwoOf(Serialize<A>::get(), Serialize<B>::get()); }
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
    static const Get<std::tuple<Ts...>> g = internal::readTupleFrom<std::tuple<Ts...>, 0>(std::tuple<>());
    return g;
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
      static const Get<A> g =
          internal::fixedListOfSerialize<T>(N).map([](const std::vector<T>& xs) { return internal::arrayFrom<T, N>(xs); });
      return g;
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

// ---- sums: the tag of a constructor among n -----------------------------------
//
// A type of n >= 2 constructors writes the position of the constructor as
// an unsigned big-endian tag of 1, 2, 4 or 8 bytes: the least width whose
// values reach n - 1.

// The tag width in bytes for n constructors.
BRICKLE_API int sumTagWidth(std::uint64_t n);
// The tag of constructor `code` among n.
BRICKLE_API Put putSumTag(std::uint64_t n, std::uint64_t code);
BRICKLE_API void writeSumTag(platform::Sink& s, std::uint64_t n, std::uint64_t code);
// Reads a tag among n; a tag not below n fails with
// "Failed reading: Unknown encoding for constructor" after it.
BRICKLE_API Get<std::uint64_t> getSumTag(std::uint64_t n);
// The tag from held input; nothing when short or not below n.
BRICKLE_API std::optional<std::uint64_t> readSumTag(internal::Cursor& c, std::uint64_t n);

// std::variant as a sum of its alternatives: the tag (none for a single
// alternative; for two, the alternative form's 00 or 01), then the value.
template <class... Ts>
  requires(!platform::Described<std::variant<Ts...>>)
struct Serialize<std::variant<Ts...>> {
  using V = std::variant<Ts...>;
  static constexpr std::uint64_t n = sizeof...(Ts);
  static Put put(const V& x) {
    if (x.valueless_by_exception()) throw platform::Error("brickle: a variant without a value has no form");
    return std::visit(
        [&](const auto& e) {
          using E = std::decay_t<decltype(e)>;
          if constexpr (n == 1)
            return Serialize<E>::put(e);
          else
            return putSumTag(n, x.index()).then(Serialize<E>::put(e));
        },
        x);
  }
  static Get<V> get() {
    static const std::array<Get<V>, sizeof...(Ts)> alts = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<Get<V>, sizeof...(Ts)>{Serialize<std::variant_alternative_t<I, V>>::get().map(
          [](const std::variant_alternative_t<I, V>& e) { return V(std::in_place_index<I>, e); })...};
    }(std::index_sequence_for<Ts...>{});
    if constexpr (n == 1) {
      return alts[0];
    } else {
      static const Get<V> g = getSumTag(n).bind([](std::uint64_t t) { return alts[t]; });
      return g;
    }
  }
  // The same bytes as put, written in place: a record holding a variant
  // then writes and reads directly too, and its encoder needs no output
  // computation of its own.
  static void write(platform::Sink& s, const V& x)
    requires(DirectWrite<Ts> && ...)
  {
    if (x.valueless_by_exception()) throw platform::Error("brickle: a variant without a value has no form");
    if constexpr (n >= 2) writeSumTag(s, n, x.index());
    std::visit([&s](const auto& e) { Serialize<std::decay_t<decltype(e)>>::write(s, e); }, x);
  }
  static std::optional<V> read(internal::Cursor& c)
    requires(DirectRead<Ts> && ...)
  {
    static constexpr auto alts = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<internal::FastRead<V>, n>{&readAlternative<I>...};
    }(std::index_sequence_for<Ts...>{});
    std::uint64_t t = 0;
    if constexpr (n >= 2) {
      const std::optional<std::uint64_t> tag = readSumTag(c, n);
      if (!tag) return std::nullopt;
      t = *tag;
    }
    return alts[t](c);
  }

 private:
  template <std::size_t I>
  static std::optional<V> readAlternative(internal::Cursor& c) {
    std::optional<std::variant_alternative_t<I, V>> e = Serialize<std::variant_alternative_t<I, V>>::read(c);
    if (!e) return std::nullopt;
    return std::optional<V>(std::in_place, std::in_place_index<I>, std::move(*e));
  }
};

// ---- common containers -------------------------------------------------------

template <class T>
struct Serialize<platform::Seq<T>> {
  static Put put(const platform::Seq<T>& xs) { return putSeqOf(&Serialize<T>::put, xs); }
  static Get<platform::Seq<T>> get() {
    return Serialize<std::vector<T>>::get().map(internal::toSeq<T>);
  }
};
template <class K, class C>
struct Serialize<platform::OrdSet<K, C>> {
  static Put put(const platform::OrdSet<K, C>& xs) { return putSetOf(&Serialize<K>::put, xs); }
  static Get<platform::OrdSet<K, C>> get() {
    return Serialize<std::vector<K>>::get().map([](const std::vector<K>& xs) { return internal::toSet<K, C>(xs); });
  }
};
template <class K, class C>
struct Serialize<std::set<K, C>> {
  static Put put(const std::set<K, C>& xs) { return putSetOf(&Serialize<K>::put, xs); }
  static Get<std::set<K, C>> get() {
    return Serialize<std::vector<K>>::get().map([](const std::vector<K>& xs) {
      std::set<K, C> s;
      for (const K& k : xs) {
        auto it = s.find(k);  // a later equal element replaces an earlier one
        if (it != s.end()) it = s.erase(it);
        s.insert(it, k);
      }
      return s;
    });
  }
  static void write(platform::Sink& s, const std::set<K, C>& xs)
    requires DirectWrite<K>
  {
    s.writeBe(static_cast<std::uint64_t>(xs.size()));
    for (const K& x : xs) Serialize<K>::write(s, x);
  }
};
template <>
struct BRICKLE_API Serialize<platform::IntSet> {
  static Put put(const platform::IntSet& xs);
  static Get<platform::IntSet> get();
};
template <class K, class V, class C>
struct Serialize<platform::OrdMap<K, V, C>> {
  static Put put(const platform::OrdMap<K, V, C>& m) { return putMapOf(&Serialize<K>::put, &Serialize<V>::put, m); }
  static Get<platform::OrdMap<K, V, C>> get() {
    return Serialize<std::vector<std::pair<K, V>>>::get().map(
        [](const std::vector<std::pair<K, V>>& xs) { return internal::toMap<K, V, C>(xs); });
  }
};
template <class K, class V, class C>
struct Serialize<std::map<K, V, C>> {
  static Put put(const std::map<K, V, C>& m) { return putMapOf(&Serialize<K>::put, &Serialize<V>::put, m); }
  static Get<std::map<K, V, C>> get() {
    return Serialize<std::vector<std::pair<K, V>>>::get().map([](const std::vector<std::pair<K, V>>& xs) {
      std::map<K, V, C> m;
      for (const auto& [k, v] : xs) m.insert_or_assign(k, v);
      return m;
    });
  }
  static void write(platform::Sink& s, const std::map<K, V, C>& m)
    requires DirectWrite<K> && DirectWrite<V>
  {
    s.writeBe(static_cast<std::uint64_t>(m.size()));
    for (const auto& [k, v] : m) {
      Serialize<K>::write(s, k);
      Serialize<V>::write(s, v);
    }
  }
};
// std::deque and std::list as lists: the count, then the elements in order
// (the same bytes as a std::vector of the same elements). The two are
// declared only: a unit that makes one includes <deque> or <list>.
namespace internal {
template <class C>
struct SequenceSerialize {
  using T = typename C::value_type;
  static Put put(const C& xs) {
    auto h = std::make_shared<const std::vector<T>>(xs.begin(), xs.end());
    if constexpr (DirectWrite<T> && !std::is_same_v<T, bool>) {
      const auto n = static_cast<std::uint64_t>(h->size());
      return tell(Builder::write([n](platform::Sink& s) { s.writeBe(n); }) + directRuns(std::move(h), 0));
    } else {
      return counted(std::move(h), builderOf(&Serialize<T>::put));
    }
  }
  static Get<C> get() {
    static const Get<C> g =
        Serialize<std::vector<T>>::get().map([](const std::vector<T>& xs) { return C(xs.begin(), xs.end()); });
    return g;
  }
  static void write(platform::Sink& s, const C& xs)
    requires DirectWrite<T>
  {
    s.writeBe(static_cast<std::uint64_t>(xs.size()));
    for (const T& x : xs) Serialize<T>::write(s, x);
  }
  static std::optional<C> read(Cursor& c)
    requires DirectRead<T>
  {
    std::optional<std::vector<T>> xs = readListDirect<T>(c, [](Cursor& k) { return Serialize<T>::read(k); });
    if (!xs) return std::nullopt;
    return C(std::make_move_iterator(xs->begin()), std::make_move_iterator(xs->end()));
  }
};
}  // namespace internal

template <class T, class A>
struct Serialize<std::deque<T, A>> : internal::SequenceSerialize<std::deque<T, A>> {};
template <class T, class A>
struct Serialize<std::list<T, A>> : internal::SequenceSerialize<std::list<T, A>> {};

// std::unordered_set and std::unordered_map as the ordered ones: the count,
// then the elements (each key followed by its value) in the container's
// own order, so two equal containers built differently may give different
// bytes; reading gives an equal container either way. Of equal elements
// read, the later replaces the earlier.
template <class K, class H, class E, class A>
struct Serialize<std::unordered_set<K, H, E, A>> {
  using S = std::unordered_set<K, H, E, A>;
  static Put put(const S& xs) { return putSetOf(&Serialize<K>::put, xs); }
  static Get<S> get() {
    return Serialize<std::vector<K>>::get().map([](const std::vector<K>& xs) {
      S s;
      s.reserve(xs.size());
      for (const K& k : xs) {
        auto it = s.find(k);
        if (it != s.end()) s.erase(it);
        s.insert(k);
      }
      return s;
    });
  }
  static void write(platform::Sink& s, const S& xs)
    requires DirectWrite<K>
  {
    s.writeBe(static_cast<std::uint64_t>(xs.size()));
    for (const K& x : xs) Serialize<K>::write(s, x);
  }
};
template <class K, class V, class H, class E, class A>
struct Serialize<std::unordered_map<K, V, H, E, A>> {
  using M = std::unordered_map<K, V, H, E, A>;
  static Put put(const M& m) { return putMapOf(&Serialize<K>::put, &Serialize<V>::put, m); }
  static Get<M> get() {
    return Serialize<std::vector<std::pair<K, V>>>::get().map([](const std::vector<std::pair<K, V>>& xs) {
      M m;
      m.reserve(xs.size());
      for (const auto& [k, v] : xs) m.insert_or_assign(k, v);
      return m;
    });
  }
  static void write(platform::Sink& s, const M& m)
    requires DirectWrite<K> && DirectWrite<V>
  {
    s.writeBe(static_cast<std::uint64_t>(m.size()));
    for (const auto& [k, v] : m) {
      Serialize<K>::write(s, k);
      Serialize<V>::write(s, v);
    }
  }
};

template <class V>
struct Serialize<platform::IntMap<V>> {
  static Put put(const platform::IntMap<V>& m) {
    return putIntMapOf(&Serialize<std::int64_t>::put, &Serialize<V>::put, m);
  }
  static Get<platform::IntMap<V>> get() {
    return Serialize<std::vector<std::pair<std::int64_t, V>>>::get().map(internal::toIntMap<V>);
  }
};
template <class T>
struct Serialize<platform::Tree<T>> {
  static Put put(const platform::Tree<T>& t) { return putTreeOf(&Serialize<T>::put, t); }
  static Get<platform::Tree<T>> get() { return getTreeOf(Serialize<T>::get()); }
};
template <class I, class T, class K>
struct Serialize<platform::BasicArray<I, T, K>> {
  using A = platform::BasicArray<I, T, K>;
  static Put put(const A& a) { return putIArrayOf(&Serialize<I>::put, &Serialize<T>::put, a); }
  static Get<A> get() {
    return getTwoOf(Serialize<I>::get(), Serialize<I>::get()).bind([](const std::pair<I, I>& b) {
      return Serialize<std::vector<T>>::get().map([b](const std::vector<T>& xs) { return internal::toArray<A>(b, xs); });
    });
  }
};

// ---- generic derivation ------------------------------------------------------
//
// A record or positional type writes its fields in declaration order; a
// type of two or more constructors writes the constructor's tag (its
// position, see sumTagWidth), then its fields. Names are never written.

namespace internal {

template <class C, class Seq>
struct FieldsDirect;
template <class C, std::size_t... J>
struct FieldsDirect<C, std::index_sequence<J...>> {
  static constexpr bool write = (DirectWrite<platform::FieldType<C, J>> && ...);
  static constexpr bool read = (DirectRead<platform::FieldType<C, J>> && ...);
  // The engine reads into a default-made constructor, field by field.
  static constexpr bool readInPlace =
      std::is_default_constructible_v<C> && (std::is_move_assignable_v<platform::FieldType<C, J>> && ...);
};
template <class T, class Seq>
struct ConsDirect;
template <class T, std::size_t... I>
struct ConsDirect<T, std::index_sequence<I...>> {
  template <std::size_t K>
  using F = FieldsDirect<platform::ConstructorType<T, K>,
                         std::make_index_sequence<platform::fieldCount<platform::ConstructorType<T, K>>>>;
  static constexpr bool write = (F<I>::write && ...);
  static constexpr bool read = (F<I>::read && ...);
};
template <class T>
using AllDirect = ConsDirect<T, std::make_index_sequence<platform::constructorCount<T>>>;

// ---- the engine's entries, one per field type in the program ----

template <class F>
constexpr FieldKind fieldKind() {
  if constexpr (std::is_same_v<F, std::uint8_t> || std::is_same_v<F, std::int8_t>)
    return FieldKind::Be1;
  else if constexpr (std::is_same_v<F, std::uint16_t> || std::is_same_v<F, std::int16_t>)
    return FieldKind::Be2;
  else if constexpr (std::is_same_v<F, std::uint32_t> || std::is_same_v<F, std::int32_t> || std::is_same_v<F, float>)
    return FieldKind::Be4;
  else if constexpr (std::is_same_v<F, std::uint64_t> || std::is_same_v<F, std::int64_t> ||
                     std::is_same_v<F, unsigned long long> || std::is_same_v<F, long long> ||
                     std::is_same_v<F, double>)
    return FieldKind::Be8;
  else if constexpr (std::is_same_v<F, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_same_v<F, std::string>)
    return FieldKind::String;
  else
    return FieldKind::Other;
}

template <class F>
Put putField(const void* in) {
  return Serialize<F>::put(*static_cast<const F*>(in));
}
template <class F>
NodeP getField() {
  return Serialize<F>::get().node();
}

template <class F>
struct PutEntryOf {
  static constexpr PutField value = &putField<F>;
};
template <class F>
struct GetEntryOf {
  static constexpr GetField value = &getField<F>;
};

// A constructor's table on one road and the addresses of its fields are
// the platform's field-table form (<platform/forms/fieldtable.hpp>).
using platform::fieldAddresses;
template <class C, class Entry, template <class> class E>
using EntriesOf = platform::FieldEntries<C, Entry, E>;

// ---- reading in place ----
//
// A field that is a record (one constructor that reads in place), a list
// of such records or an optional one is read straight into the field, the
// record's fields by the engine through the record's own table: no value
// of the record is made aside and moved in, so a record type costs its
// table and these shims, not a reader, a move and an optional of its own
// per place it appears.

template <class F>
struct ReadEntryOf;
template <class F>
constexpr bool recordReadsInPlace() {
  if constexpr (platform::Described<F>) {
    if constexpr (platform::constructorCount<F> == 1 && std::is_same_v<platform::ConstructorType<F, 0>, F> &&
                  platform::fieldCount<F> != 0) {
      using D = FieldsDirect<F, std::make_index_sequence<platform::fieldCount<F>>>;
      return D::read && D::readInPlace;
    } else {
      return false;
    }
  } else {
    return false;
  }
}
// The fields of the record at `out` (value-initialised) from held input.
template <class F>
bool readRecordInPlace(Cursor& c, F& out) {
  return readRecordFields(c, fieldAddresses<void*>(out), EntriesOf<F, ReadEntry, ReadEntryOf>::value.data());
}
// A vector of such records grows by a value-initialised element read in
// place; the loop (the list form's count, the checks of readListDirect,
// the budget of elements that take no input) is the library's.
template <class T>
void* growRecords(void* xs) {
  auto& v = *static_cast<std::vector<T>*>(xs);
  v.push_back(T());
  return &v.back();
}
template <class T>
void dropRecord(void* xs) noexcept {
  static_cast<std::vector<T>*>(xs)->pop_back();
}
template <class T>
struct InPlaceReadOf {
  static constexpr InPlaceRead value{EntriesOf<T, ReadEntry, ReadEntryOf>::value.data(),
                                     &platform::writeFieldAddresses<T>, platform::fieldCount<T>, &growRecords<T>,
                                     &dropRecord<T>};
};
template <class T>
struct RecordListOpsOf {
  static constexpr ListOps value = [] {
    ListOps o = ListOpsOf<T>::value;
    o.inPlace = &InPlaceReadOf<T>::value;
    return o;
  }();
};
template <class F>
struct InPlaceShape {
  static constexpr int value = recordReadsInPlace<F>() ? 1 : 0;
};
template <class T, class A>
struct InPlaceShape<std::vector<T, A>> {
  static constexpr int value = std::is_same_v<A, std::allocator<T>> && recordReadsInPlace<T>() ? 2 : 0;
};
template <class T>
struct InPlaceShape<std::optional<T>> {
  static constexpr int value = recordReadsInPlace<T>() ? 3 : 0;
};

template <class F>
bool readField(Cursor& c, void* out) {
  F& f = *static_cast<F*>(out);
  if constexpr (InPlaceShape<F>::value == 1) {
    return readRecordInPlace(c, f);
  } else if constexpr (InPlaceShape<F>::value == 2) {
    return readRecordListInPlace(RecordListOpsOf<typename F::value_type>::value, &f, c);
  } else if constexpr (InPlaceShape<F>::value == 3) {
    if (c.p == c.end) return false;
    if (*c.p++ == 0) return true;  // the field is empty already
    return readRecordInPlace(c, f.emplace());
  } else {
    std::optional<F> v = Serialize<F>::read(c);
    if (!v) return false;
    f = std::move(*v);
    return true;
  }
}
template <class F>
struct ReadEntryOf {
  static constexpr ReadEntry value = [] {
    if constexpr (fieldKind<F>() != FieldKind::Other)
      return ReadEntry{fieldKind<F>(), nullptr};
    else
      return ReadEntry{FieldKind::Other, &readField<F>};
  }();
};

// The decoder keeps a field's value in a std::any of its type.
template <class F>
void assignField(void* out, const std::any& v) {
  platform::assignFieldFrom<F>(out, std::any_cast<F>(&v));
}
template <class F>
struct AssignEntryOf {
  static constexpr AssignField value = &assignField<F>;
};
template <class C, class Seq>
struct FieldsAssignable;
template <class C, std::size_t... J>
struct FieldsAssignable<C, std::index_sequence<J...>> {
  static constexpr bool value =
      std::is_default_constructible_v<C> && (std::is_copy_assignable_v<platform::FieldType<C, J>> && ...);
};

// Constructor I of T from its fields' values: a default one with each
// field assigned by the engine, or, when it cannot be made so, built from
// the values as they are.
template <class T, std::size_t I>
std::any buildConstructor([[maybe_unused]] const std::any* const* values) {
  using C = platform::ConstructorType<T, I>;
  constexpr std::size_t nf = platform::fieldCount<C>;
  if constexpr (nf != 0 && FieldsAssignable<C, std::make_index_sequence<nf>>::value) {
    if constexpr (std::is_same_v<C, T>) {
      std::any out(std::in_place_type<T>);
      assignFields(values, fieldAddresses<void*>(*std::any_cast<T>(&out)), EntriesOf<C, AssignField, AssignEntryOf>::value.data());
      return out;
    } else {
      C k{};
      assignFields(values, fieldAddresses<void*>(k), EntriesOf<C, AssignField, AssignEntryOf>::value.data());
      return std::any(T(std::in_place_index<I>, std::move(k)));
    }
  } else {
    return [&]<std::size_t... J>(std::index_sequence<J...>) {
      return std::any(platform::makeConstructor<T, I>(std::any_cast<const platform::FieldType<C, J>&>(*values[J])...));
    }(std::make_index_sequence<nf>{});
  }
}
template <class T, std::size_t I>
struct ConsGetOf {
  using C = platform::ConstructorType<T, I>;
  static constexpr ConsGet value{platform::fieldCount<C>, EntriesOf<C, GetField, GetEntryOf>::value.data(),
                                 &buildConstructor<T, I>};
};

template <class T, std::size_t I>
std::optional<T> readConsDirect(Cursor& c) {
  using C = platform::ConstructorType<T, I>;
  using D = FieldsDirect<C, std::make_index_sequence<platform::fieldCount<C>>>;
  if constexpr (platform::fieldCount<C> == 0) {
    return platform::makeConstructor<T, I>();
  } else if constexpr (D::readInPlace && std::is_same_v<C, T>) {
    std::optional<T> out(std::in_place);
    if (!readRecordFields(c, fieldAddresses<void*>(*out), EntriesOf<C, ReadEntry, ReadEntryOf>::value.data()))
      return std::nullopt;
    return out;
  } else if constexpr (D::readInPlace) {
    C k{};
    if (!readRecordFields(c, fieldAddresses<void*>(k), EntriesOf<C, ReadEntry, ReadEntryOf>::value.data()))
      return std::nullopt;
    return T(std::in_place_index<I>, std::move(k));
  } else {
    return [&]<std::size_t... J>(std::index_sequence<J...>) -> std::optional<T> {
      std::tuple<std::optional<platform::FieldType<C, J>>...> fs;
      const bool ok =
          ((std::get<J>(fs) = Serialize<platform::FieldType<C, J>>::read(c), std::get<J>(fs).has_value()) && ...);
      if (!ok) return std::nullopt;
      return platform::makeConstructor<T, I>(std::move(*std::get<J>(fs))...);
    }(std::make_index_sequence<platform::fieldCount<C>>{});
  }
}

[[noreturn]] BRICKLE_API void noConstructor();

}  // namespace internal

// The walks are the engine's (Serialize/Internal/Engine.hpp); a type
// gives its tables and builds its constructors.
template <platform::Described T>
struct GenericSerialize {
  static constexpr std::uint64_t n = platform::constructorCount<T>;

  static Put put(const T& x) {
    Builder b;
    const bool found = platform::visitConstructor(x, [&](auto index, const auto& c) {
      using C = std::decay_t<decltype(c)>;
      b = internal::putRecordFields(n, decltype(index)::value, internal::fieldAddresses<const void*>(c),
                                    internal::EntriesOf<C, internal::PutField, internal::PutEntryOf>::value.data());
    });
    if (!found) internal::noConstructor();
    return tell(std::move(b));
  }
  static Get<T> get() {
    static const Get<T> g = make();
    return g;
  }
  static void write(platform::Sink& s, const T& x)
    requires(internal::AllDirect<T>::write)
  {
    // Inline, field by field: the writer runs per element of a list.
    const bool found = platform::visitConstructor(x, [&](auto index, const auto& c) {
      if constexpr (n >= 2) writeSumTag(s, n, decltype(index)::value);
      platform::forEachField(c, [&](auto, std::string_view, const auto& v) { Serialize<std::decay_t<decltype(v)>>::write(s, v); });
    });
    if (!found) internal::noConstructor();
  }
  static std::optional<T> read(internal::Cursor& c)
    requires(internal::AllDirect<T>::read)
  {
    if constexpr (n == 0) {
      return std::nullopt;
    } else if constexpr (n == 1) {
      return internal::readConsDirect<T, 0>(c);
    } else {
      static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<internal::FastRead<T>, n>{&internal::readConsDirect<T, I>...};
      }(std::make_index_sequence<n>{});
      const std::optional<std::uint64_t> t = readSumTag(c, n);
      if (!t) return std::nullopt;
      return table[*t](c);
    }
  }

 private:
  static Get<T> make() {
    if constexpr (n == 0) {
      return failDesc<T>("GSerializeGet.V1");
    } else if constexpr (n == 1) {
      return Get<T>(internal::recordGetNode(internal::ConsGetOf<T, 0>::value));
    } else {
      return Get<T>([]<std::size_t... I>(std::index_sequence<I...>) {
        return internal::sumGetNode(n, {internal::recordGetNode(internal::ConsGetOf<T, I>::value)...});
      }(std::make_index_sequence<n>{}));
    }
  }
};

template <class T>
struct Serialize<T, std::enable_if_t<platform::Described<T>>> : GenericSerialize<T> {};

}  // namespace brickle
