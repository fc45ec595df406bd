/*
 * Decodes JSON arrays into containers in two stages: the elements are first gathered into a
 * std::vector, then a last step turns that vector into the target type. Lists and sets get the
 * vector from decodeListAt, so the element type picks the accepted JSON shape, while the sequences
 * go through decodeNamedArray with a container name and decodeAt. Trees recurse through decodeTree
 * instead, as each node is a pair. The FromJSON forms find the element decoder by type and take
 * the context directly; the FromJSON1 forms are handed decoders and return a Parser. A failure at
 * either stage is returned before a container is built.
 */
#pragma once
// The decoders of lists, sequences, rose trees and sets: the standard
// std::list, std::deque, std::set and std::unordered_set, and the
// platform's non-empty, difference and non-empty difference lists,
// sequences, rose trees, ordered, hash and integer sets. They are left out
// of <Data/Orvane.hpp> (which keeps std::vector, std::array, the platform's
// vectors and arrays, and the maps): a unit that decodes one of these
// includes <Data/Orvane/Collections.hpp>.
//
// Each decodes a JSON array element by element; a shape failure names the
// container ("parsing Seq failed, expected Array, ..."), an element failure
// carries Index i. Lists and sets read their element type's list form, so
// a set of characters is one JSON string.
//
//   orvane::fromJSON<platform::Seq<long long>>(v);   // null: "parsing Seq failed, ..."
//   orvane::fromJSON<platform::Tree<long long>>(v);  // [1,[[2,[]],[3,[]]]]

#include <Data/Orvane/Types/FromJSON/Containers.hpp>

#include <platform/functional/dlist.hpp>
#include <platform/containers/hashset.hpp>
#include <platform/containers/intset.hpp>
#include <platform/containers/nonempty.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/containers/seq.hpp>
#include <platform/core/tags.hpp>
#include <platform/containers/tree.hpp>

#include <deque>
#include <iterator>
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

// R is NonEmpty or DNonEmpty: the first element and the rest.
template <class R>
struct MakeNonEmpty {
  // Only a view, so the text must outlive this object; the callers below pass namespace-level
  // constants.
  std::string_view emptyMessage;
  // Takes the vector of already decoded elements, so an empty array passes the array check and is
  // turned down only here. For [5,6,7] the head becomes 5 and the tail is built from [6,7].
  template <class A>
  IResult<R> operator()(std::vector<A>&& xs, const ParseContext& c) const {
    // Must come before front(), which is undefined on an empty vector.
    if (xs.empty()) return failAt<R>(c, std::string(emptyMessage));
    A first = std::move(xs.front());
    // Drops the moved-from head, so what stays in xs is exactly the tail in its old order. Doing
    // this before the move above would lose the first element.
    xs.erase(xs.begin());
    using Rest = std::remove_cvref_t<decltype(std::declval<R&>().tail)>;
    // Rest is taken from the type of R's own tail member, which lets one template serve both
    // non-empty types. The braces rely on R taking the head first and the tail second.
    return IResult<R>::pure(R{std::move(first), Rest(std::move(xs))});
  }
};
inline constexpr std::string_view nonEmptyMessage = "parsing NonEmpty failed, unexpected empty list";
inline constexpr std::string_view dNonEmptyMessage = "parsing DNonEmpty failed, unexpected empty list";

// `parseJSON` of the rose tree with label decoder d: [label, [subtree, ...]],
// the subtrees on the path of the second element without their own index.
template <class A, class D>
IResult<platform::Tree<A>> decodeTree(const Value& v, const ParseContext& c, const D& d) {
  using T = platform::Tree<A>;
  // Null when v is not an array, so it is tested before any use.
  const ValueVector* a = v.asArray();
  if (!a) return failAt<T>(c, contextMessage("(a, b)", typeMismatchMessage("Array", v)));
  // A node has exactly two elements. A leaf still needs its empty subtree list: [2,[]] is
  // accepted, [2] fails here with length 1.
  if (a->size() != 2) return failAt<T>(c, pairLengthMessage(a->size()));
  // Built once for each instantiation and reused by every recursive call; both are const.
  static const JSONPathElement first = JSONPathElement::Index(0), second = JSONPathElement::Index(1);
  // The label goes first, so when label and subtrees are both bad, the label's failure is the one
  // reported and no subtree is visited.
  IResult<A> label = entering(c, first, [&](const ParseContext& ci) { return d((*a)[0], ci); });
  if (label.isFailure()) return passFailure<T>(label);
  IResult<std::vector<T>> forest = entering(c, second, [&](const ParseContext& ci) -> IResult<std::vector<T>> {
    const ValueVector* f = (*a)[1].asArray();
    if (!f) return typeMismatchAt<std::vector<T>>("Array", (*a)[1], ci);
    // Each subtree is decoded by the same function with the same label decoder, and the recursion
    // ends at nodes whose list is empty. For [1,[[2,[]],[3,[]]]] the root's label is 1, and this
    // call yields two trees, 2 and 3, each with an empty forest. Call depth grows with the nesting
    // of the input.
    return decodeElements<T>(*f, ci, [&](const Value& x, const ParseContext& cj) { return decodeTree<A>(x, cj, d); });
  });
  if (forest.isFailure()) return passFailure<T>(forest);
  // Reached only once both parts have succeeded, which is what allows value() to be taken from
  // each.
  return IResult<T>::pure(T(std::move(label).value(), std::move(forest).value()));
}

}  // namespace internal

// ---- lists ----------------------------------------------------------------------------------

// A list type of the standard library: the element type's list form.
template <class A>
struct FromJSON<std::list<A>> {
  static IResult<std::list<A>> decode(const Value& v, const ParseContext& c) {
    IResult<std::vector<A>> xs = decodeListAt<A>(v, c);
    if (xs.isFailure()) return passFailure<std::list<A>>(xs);
    // Held in a named local because the move iterators below point into it while the list is being
    // built.
    std::vector<A> e = std::move(xs).value();
    return IResult<std::list<A>>::pure(std::list<A>(std::make_move_iterator(e.begin()), std::make_move_iterator(e.end())));
  }
};

template <>
struct FromJSON1<platform::StdListTag> {
  // The single-element decoder is left unnamed because only pl, the list form, decides how v is
  // read; this matches decodeListAt in the direct decoder above.
  template <class A>
  static Parser<std::list<A>> liftParseJSON(const Decoder<A>&, const ListDecoder<A>& pl, const Value& v) {
    // The conversion applies to a successful result of pl(v). The lambda takes its vector by
    // value, so it owns the elements it moves into the list.
    return fmap(
        [](std::vector<A> xs) {
          return std::list<A>(std::make_move_iterator(xs.begin()), std::make_move_iterator(xs.end()));
        },
        pl(v));
  }
};

// ---- sequences ----------------------------------------------------------------------------

template <class A>
struct FromJSON<platform::NonEmpty<A>> {
  static IResult<platform::NonEmpty<A>> decode(const Value& v, const ParseContext& c) {
    // The name serves the failure for a value that is not an array, and the finisher carries its
    // own text for the empty case, so the two must be kept in step.
    return internal::decodeNamedArray<platform::NonEmpty<A>, A>(
        "NonEmpty", v, c, decodeAt<A>, internal::MakeNonEmpty<platform::NonEmpty<A>>{internal::nonEmptyMessage});
  }
};
template <>
struct FromJSON1<platform::NonEmptyTag> {
  // Here the list decoder is the one ignored: sequences read an array element by element with p,
  // whatever list form the element type has.
  template <class A>
  static Parser<platform::NonEmpty<A>> liftParseJSON(const Decoder<A>& p, const ListDecoder<A>&, const Value& v) {
    return internal::liftNamedArray<platform::NonEmpty<A>, A>(
        "NonEmpty", p, v, internal::MakeNonEmpty<platform::NonEmpty<A>>{internal::nonEmptyMessage});
  }
};

template <class A>
struct FromJSON<platform::DList<A>> {
  static IResult<platform::DList<A>> decode(const Value& v, const ParseContext& c) {
    // Differs from the non-empty types in its finisher: Convert is given no message for an empty
    // array.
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
    // Failures name "Seq", so their text does not tell a deque from platform::Seq. The finisher
    // cannot fail and ignores its context; an empty vector gives an empty deque.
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
    // Keeps the same name and conversion as the direct decoder, so both routes agree.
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
    // Captures p and v by copy because the parser may run after this function has returned, when
    // references to its parameters could dangle.
    return Parser<platform::Tree<A>>::make([p, v](const ParseContext& c) {
      // Adapts the one-argument decoder to the value-and-context call decodeTree makes: p(x)
      // builds a parser, which runs at once in the label's context. Capturing by reference is
      // enough here, since decodeTree finishes within this call.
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
    // success() is dereferenced only after the failure check above. The elements are handed over
    // as an lvalue, not moved.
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
// The element type is fixed to long long, so an element that type's decoder turns down fails the
// whole set.
template <>
struct FromJSON<platform::IntSet> {
  static IResult<platform::IntSet> decode(const Value& v, const ParseContext& c) {
    IResult<std::vector<long long>> xs = decodeListAt<long long>(v, c);
    if (xs.isFailure()) return passFailure<platform::IntSet>(xs);
    return IResult<platform::IntSet>::pure(platform::IntSet::fromList(*xs.success()));
  }
};
// The comparator and allocator are default-constructed, so Cmp must work without arguments.
// Duplicates are judged by Cmp, not by ==: with std::greater over long long, [1,3,3] decodes three
// elements and keeps two, iterated as 3, 1.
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
    // H and Eq are default-constructed as well, and the array's order is not kept. As with
    // std::set, e must stay alive until the constructor has moved the elements out.
    return IResult<R>::pure(R(std::make_move_iterator(e.begin()), std::make_move_iterator(e.end())));
  }
};

}  // namespace orvane
