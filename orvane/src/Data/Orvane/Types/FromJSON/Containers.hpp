#pragma once
// The decoders of sequence-like containers and sets: the platform's boxed,
// unboxed and storable vectors, arrays (small and primitive ones too),
// non-empty, difference and non-empty difference lists, sequences, rose
// trees, ordered, hash and integer sets, and the standard std::list,
// std::deque, std::array, std::set and std::unordered_set.
//
// Each decodes a JSON array element by element through the element's
// direct slot (no computation per element); a shape failure names the
// container ("parsing Vector failed, expected Array, ..."), an element
// failure carries Index i. Arrays and sets read their element type's list
// form, so a set of characters is one JSON string.
//
//   orvane::fromJSON<platform::Seq<long long>>(v);   // null: "parsing Seq failed, ..."
//   orvane::fromJSON<platform::Tree<long long>>(v);  // [1,[[2,[]],[3,[]]]]
//   orvane::fromJSON<std::array<double, 3>>(v);      // exactly three numbers

#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/FromJSON/Scalars.hpp>

#include <platform/containers/array.hpp>
#include <platform/functional/dlist.hpp>
#include <platform/containers/hashset.hpp>
#include <platform/containers/intset.hpp>
#include <platform/containers/nonempty.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/containers/seq.hpp>
#include <platform/core/tags.hpp>
#include <platform/containers/tree.hpp>
#include <platform/containers/uvector.hpp>
#include <platform/containers/vector.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <limits>
#include <list>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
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
// R is NonEmpty or DNonEmpty: the first element and the rest.
template <class R>
struct MakeNonEmpty {
  std::string_view emptyMessage;
  template <class A>
  IResult<R> operator()(std::vector<A>&& xs, const ParseContext& c) const {
    if (xs.empty()) return failAt<R>(c, std::string(emptyMessage));
    A first = std::move(xs.front());
    xs.erase(xs.begin());
    using Rest = std::remove_cvref_t<decltype(std::declval<R&>().tail)>;
    return IResult<R>::pure(R{std::move(first), Rest(std::move(xs))});
  }
};
inline constexpr std::string_view nonEmptyMessage = "parsing NonEmpty failed, unexpected empty list";
inline constexpr std::string_view dNonEmptyMessage = "parsing DNonEmpty failed, unexpected empty list";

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

// `parseJSON` of the rose tree with label decoder d: [label, [subtree, ...]],
// the subtrees on the path of the second element without their own index.
template <class A, class D>
IResult<platform::Tree<A>> decodeTree(const Value& v, const ParseContext& c, const D& d) {
  using T = platform::Tree<A>;
  const ValueVector* a = v.asArray();
  if (!a) return failAt<T>(c, contextMessage("(a, b)", typeMismatchMessage("Array", v)));
  if (a->size() != 2) return failAt<T>(c, pairLengthMessage(a->size()));
  static const JSONPathElement first = JSONPathElement::Index(0), second = JSONPathElement::Index(1);
  IResult<A> label = entering(c, first, [&](const ParseContext& ci) { return d((*a)[0], ci); });
  if (label.isFailure()) return passFailure<T>(label);
  IResult<std::vector<T>> forest = entering(c, second, [&](const ParseContext& ci) -> IResult<std::vector<T>> {
    const ValueVector* f = (*a)[1].asArray();
    if (!f) return typeMismatchAt<std::vector<T>>("Array", (*a)[1], ci);
    return decodeElements<T>(*f, ci, [&](const Value& x, const ParseContext& cj) { return decodeTree<A>(x, cj, d); });
  });
  if (forest.isFailure()) return passFailure<T>(forest);
  return IResult<T>::pure(T(std::move(label).value(), std::move(forest).value()));
}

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

// A list type of the standard library: the element type's list form.
template <class A>
struct FromJSON<std::list<A>> {
  static IResult<std::list<A>> decode(const Value& v, const ParseContext& c) {
    IResult<std::vector<A>> xs = decodeListAt<A>(v, c);
    if (xs.isFailure()) return passFailure<std::list<A>>(xs);
    std::vector<A> e = std::move(xs).value();
    return IResult<std::list<A>>::pure(std::list<A>(std::make_move_iterator(e.begin()), std::make_move_iterator(e.end())));
  }
};

template <>
struct FromJSON1<platform::StdListTag> {
  template <class A>
  static Parser<std::list<A>> liftParseJSON(const Decoder<A>&, const ListDecoder<A>& pl, const Value& v) {
    return fmap(
        [](std::vector<A> xs) {
          return std::list<A>(std::make_move_iterator(xs.begin()), std::make_move_iterator(xs.end()));
        },
        pl(v));
  }
};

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

// ---- sequences ----------------------------------------------------------------------------

template <class A>
struct FromJSON<platform::NonEmpty<A>> {
  static IResult<platform::NonEmpty<A>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeNamedArray<platform::NonEmpty<A>, A>(
        "NonEmpty", v, c, decodeAt<A>, internal::MakeNonEmpty<platform::NonEmpty<A>>{internal::nonEmptyMessage});
  }
};
template <>
struct FromJSON1<platform::NonEmptyTag> {
  template <class A>
  static Parser<platform::NonEmpty<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return internal::liftNamedArray<platform::NonEmpty<A>, A>(
        "NonEmpty", p, v, internal::MakeNonEmpty<platform::NonEmpty<A>>{internal::nonEmptyMessage});
  }
};

template <class A>
struct FromJSON<platform::DList<A>> {
  static IResult<platform::DList<A>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeNamedArray<platform::DList<A>, A>("DList", v, c, decodeAt<A>,
                                                            internal::Convert<platform::DList<A>>{});
  }
};
template <>
struct FromJSON1<platform::DListTag> {
  template <class A>
  static Parser<platform::DList<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return internal::liftNamedArray<platform::DList<A>, A>("DList", p, v, internal::Convert<platform::DList<A>>{});
  }
};

template <class A>
struct FromJSON<platform::DNonEmpty<A>> {
  static IResult<platform::DNonEmpty<A>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeNamedArray<platform::DNonEmpty<A>, A>(
        "DNonEmpty", v, c, decodeAt<A>, internal::MakeNonEmpty<platform::DNonEmpty<A>>{internal::dNonEmptyMessage});
  }
};
template <>
struct FromJSON1<platform::DNonEmptyTag> {
  template <class A>
  static Parser<platform::DNonEmpty<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return internal::liftNamedArray<platform::DNonEmpty<A>, A>(
        "DNonEmpty", p, v, internal::MakeNonEmpty<platform::DNonEmpty<A>>{internal::dNonEmptyMessage});
  }
};

template <class A>
struct FromJSON<platform::Seq<A>> {
  static IResult<platform::Seq<A>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeNamedArray<platform::Seq<A>, A>("Seq", v, c, decodeAt<A>,
                                                          internal::Convert<platform::Seq<A>>{});
  }
};
template <>
struct FromJSON1<platform::SeqTag> {
  template <class A>
  static Parser<platform::Seq<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return internal::liftNamedArray<platform::Seq<A>, A>("Seq", p, v, internal::Convert<platform::Seq<A>>{});
  }
};
// The standard double-ended queue is a sequence.
template <class A>
struct FromJSON<std::deque<A>> {
  static IResult<std::deque<A>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeNamedArray<std::deque<A>, A>(
        "Seq", v, c, decodeAt<A>, [](std::vector<A>&& xs, const ParseContext&) {
          return IResult<std::deque<A>>::pure(
              std::deque<A>(std::make_move_iterator(xs.begin()), std::make_move_iterator(xs.end())));
        });
  }
};

template <>
struct FromJSON1<platform::StdDequeTag> {
  template <class A>
  static Parser<std::deque<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return internal::liftNamedArray<std::deque<A>, A>("Seq", p, v, [](std::vector<A>&& xs, const ParseContext&) {
      return IResult<std::deque<A>>::pure(
          std::deque<A>(std::make_move_iterator(xs.begin()), std::make_move_iterator(xs.end())));
    });
  }
};

// Rose trees: [label, [subtree, ...]].
template <class A>
struct FromJSON<platform::Tree<A>> {
  static IResult<platform::Tree<A>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeTree<A>(v, c, decodeAt<A>);
  }
};
template <>
struct FromJSON1<platform::TreeTag> {
  template <class A>
  static Parser<platform::Tree<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return Parser<platform::Tree<A>>::make([p, v](const ParseContext& c) {
      return internal::decodeTree<A>(v, c, [&](const Value& x, const ParseContext& ci) { return p(x).run(ci); });
    });
  }
};

// ---- sets ----------------------------------------------------------------------------------

// Sets read their element type's list form; equal elements collapse.
template <class A, class Cmp>
struct FromJSON<platform::OrdSet<A, Cmp>> {
  static IResult<platform::OrdSet<A, Cmp>> decode(const Value& v, const ParseContext& c) {
    IResult<std::vector<A>> xs = decodeListAt<A>(v, c);
    if (xs.isFailure()) return passFailure<platform::OrdSet<A, Cmp>>(xs);
    return IResult<platform::OrdSet<A, Cmp>>::pure(platform::OrdSet<A, Cmp>::fromList(*xs.success()));
  }
};
template <class A>
struct FromJSON<platform::HashSet<A>> {
  static IResult<platform::HashSet<A>> decode(const Value& v, const ParseContext& c) {
    IResult<std::vector<A>> xs = decodeListAt<A>(v, c);
    if (xs.isFailure()) return passFailure<platform::HashSet<A>>(xs);
    return IResult<platform::HashSet<A>>::pure(platform::HashSet<A>::fromList(*xs.success()));
  }
};
template <>
struct FromJSON<platform::IntSet> {
  static IResult<platform::IntSet> decode(const Value& v, const ParseContext& c) {
    IResult<std::vector<long long>> xs = decodeListAt<long long>(v, c);
    if (xs.isFailure()) return passFailure<platform::IntSet>(xs);
    return IResult<platform::IntSet>::pure(platform::IntSet::fromList(*xs.success()));
  }
};
template <class A, class Cmp, class Al>
struct FromJSON<std::set<A, Cmp, Al>> {
  static IResult<std::set<A, Cmp, Al>> decode(const Value& v, const ParseContext& c) {
    IResult<std::vector<A>> xs = decodeListAt<A>(v, c);
    if (xs.isFailure()) return passFailure<std::set<A, Cmp, Al>>(xs);
    std::vector<A> e = std::move(xs).value();
    return IResult<std::set<A, Cmp, Al>>::pure(
        std::set<A, Cmp, Al>(std::make_move_iterator(e.begin()), std::make_move_iterator(e.end())));
  }
};
template <class A, class H, class Eq, class Al>
struct FromJSON<std::unordered_set<A, H, Eq, Al>> {
  static IResult<std::unordered_set<A, H, Eq, Al>> decode(const Value& v, const ParseContext& c) {
    using R = std::unordered_set<A, H, Eq, Al>;
    IResult<std::vector<A>> xs = decodeListAt<A>(v, c);
    if (xs.isFailure()) return passFailure<R>(xs);
    std::vector<A> e = std::move(xs).value();
    return IResult<R>::pure(R(std::make_move_iterator(e.begin()), std::make_move_iterator(e.end())));
  }
};

}  // namespace orvane
