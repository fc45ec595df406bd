#pragma once
// The decoders of vectors and arrays: the platform's boxed, unboxed and
// storable vectors, arrays (small and primitive ones too) and std::array.
// Lists, sequences, rose trees and sets (std::list, std::deque, std::set,
// std::unordered_set and the platform's) are in FromJSON/Sequences.hpp,
// which <Data/Orvane/Collections.hpp> includes.
//
// Each decodes a JSON array element by element through the element's
// direct operation (no computation per element); a shape failure names the
// container ("parsing Vector failed, expected Array, ..."), an element
// failure carries Index i. Arrays and sets read their element type's list
// form, so a set of characters is one JSON string.
//
//   orvane::fromJSON<platform::Vector<long long>>(v);  // null: "parsing Vector failed, ..."
//   orvane::fromJSON<std::array<double, 3>>(v);      // exactly three numbers

#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/FromJSON/Scalars.hpp>

#include <platform/core/tags.hpp>
#include <platform/containers/fwd.hpp>
#include <platform/containers/vector.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

namespace internal {

// A named array of elements, element i by d with Index i pushed, the
// decoded list then made into R by build.
template <class R, class A, class D, class B>
IResult<R> decodeNamedArray(std::string_view name, const Value& v, const ParseContext& c, D&& d, B&& build) {
  const ValueVector* a = v.asArray();
  if (!a) return failAt<R>(c, contextMessage(name, typeMismatchMessage("Array", v)));
  IResult<std::vector<A>> xs = decodeIndexedElements<A>(*a, c, d);
  if (xs.isFailure()) return passFailure<R>(xs);
  return build(std::move(xs).value(), c);
}

// The same with the element decoder of a lifted interface.
template <class R, class A, class B>
Parser<R> liftNamedArray(std::string_view name, const Decoder<A>& p, const Value& v, B build) {
  return Parser<R>::make([name, p, v, build](const ParseContext& c) {
    return decodeNamedArray<R, A>(
        name, v, c, [&](const Value& x, const ParseContext& ci) { return p(x).run(ci); }, build);
  });
}

// Builders from the decoded list: plain conversions, and the non-empty
// ones, which fail on an empty list with their fixed message.
template <class R>
struct Convert {
  template <class A>
  IResult<R> operator()(std::vector<A>&& xs, const ParseContext&) const {
    if constexpr (std::is_constructible_v<R, std::vector<A>&&>)
      return IResult<R>::pure(R(std::move(xs)));
    else
      return IResult<R>::pure(R::fromList(xs));
  }
};
// "cannot unpack array of length n into an array of length N"
ORVANE_API std::string fixedLengthMessage(long long n, std::size_t expected);
// "cannot index an array of length n from 0 by its index type"
ORVANE_API std::string indexRangeMessage(long long n);

template <class A, class Kind>
inline constexpr std::string_view vectorName = "Vector";
template <class A>
inline constexpr std::string_view vectorName<A, platform::detail::UnboxedKind> = "Data.Vector.Unboxed.Vector";
template <class A>
inline constexpr std::string_view vectorName<A, platform::detail::StorableKind> = "Data.Vector.Storable.Vector";

}  // namespace internal

// ---- vectors and arrays -------------------------------------------------------------------

// `vectorParseJSON`: a named array of A's, made into R.
template <class R, class A = typename R::value_type>
IResult<R> vectorParseJSON(std::string_view name, const Value& v, const ParseContext& c) {
  return internal::decodeNamedArray<R, A>(name, v, c, decodeAt<A>, internal::Convert<R>{});
}

// Boxed ("Vector"), unboxed and storable vectors.
template <class A, class Kind>
struct FromJSON<platform::Vector<A, Kind>> {
  static IResult<platform::Vector<A, Kind>> decode(const Value& v, const ParseContext& c) {
    return vectorParseJSON<platform::Vector<A, Kind>>(internal::vectorName<A, Kind>, v, c);
  }
};
template <>
struct FromJSON1<platform::VectorTag> {
  template <class A>
  static Parser<platform::Vector<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return internal::liftNamedArray<platform::Vector<A>, A>("Vector", p, v, internal::Convert<platform::Vector<A>>{});
  }
};

// Arrays indexed from 0 (signed index types): the element type's list form,
// bounds (0, n - 1).
template <class I, class A, class Kind>
  requires std::is_integral_v<I> && std::is_signed_v<I>
struct FromJSON<platform::BasicArray<I, A, Kind>> {
  static IResult<platform::BasicArray<I, A, Kind>> decode(const Value& v, const ParseContext& c) {
    using R = platform::BasicArray<I, A, Kind>;
    IResult<std::vector<A>> xs = decodeListAt<A>(v, c);
    if (xs.isFailure()) return passFailure<R>(xs);
    const long long n = static_cast<long long>(xs.success()->size());
    // A length the index type cannot reach fails rather than losing elements.
    if (n > 0 && static_cast<unsigned long long>(n - 1) > static_cast<unsigned long long>(std::numeric_limits<I>::max()))
      return failAt<R>(c, internal::indexRangeMessage(n));
    return IResult<R>::pure(R::listArray({I(0), static_cast<I>(n - 1)}, *xs.success()));
  }
};

// Small and primitive arrays: the element type's list form, made into the
// array; they add nothing to its messages.
namespace internal {
template <class R, class A>
struct ListFormArray {
  static IResult<R> decode(const Value& v, const ParseContext& c) {
    IResult<std::vector<A>> xs = decodeListAt<A>(v, c);
    if (xs.isFailure()) return passFailure<R>(xs);
    return Convert<R>{}(std::move(xs).value(), c);
  }
};
}  // namespace internal
template <class A>
struct FromJSON<platform::SmallArray<A>> : internal::ListFormArray<platform::SmallArray<A>, A> {};
template <class A>
struct FromJSON<platform::PrimArray<A>> : internal::ListFormArray<platform::PrimArray<A>, A> {};

namespace internal {
// The decoded list as an array of exactly N elements.
template <class A, std::size_t N>
IResult<std::array<A, N>> fixedArray(IResult<std::vector<A>>&& xs, const ParseContext& c) {
  using R = std::array<A, N>;
  if (xs.isFailure()) return passFailure<R>(xs);
  std::vector<A> e = std::move(xs).value();
  if (e.size() != N) return failAt<R>(c, fixedLengthMessage(static_cast<long long>(e.size()), N));
  return IResult<R>::pure([&]<std::size_t... I>(std::index_sequence<I...>) {
    return R{std::move(e[I])...};
  }(std::make_index_sequence<N>{}));
}
}  // namespace internal

// A fixed-length list: the element type's list form, exactly N elements;
// the lifted form runs the list decoder it is given.
template <class A, std::size_t N>
struct FromJSON<std::array<A, N>> {
  static IResult<std::array<A, N>> decode(const Value& v, const ParseContext& c) {
    return internal::fixedArray<A, N>(decodeListAt<A>(v, c), c);
  }
};
template <std::size_t N>
struct FromJSON1<platform::StdArrayTag<N>> {
  template <class A>
  static Parser<std::array<A, N>> liftParseJSON(const Decoder<A>&, const ListDecoder<A>& pl, const Value& v) {
    return Parser<std::array<A, N>>::make(
        [pl, v](const ParseContext& c) { return internal::fixedArray<A, N>(pl(v).run(c), c); });
  }
};

}  // namespace orvane
