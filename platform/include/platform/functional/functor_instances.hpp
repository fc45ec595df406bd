/*
 * Gives each container type a struct of static functions for measuring, walking, mapping,
 * traversing, aligning and zipping it, and ties that struct to the container's tag through the
 * PLATFORM_* macros. Nothing here holds state: a call receives the container by const reference
 * and returns a new one, or an effect that yields one. Where a struct has both forms, the plain
 * one usually wraps the caller's function in a lambda that drops the position and calls the
 * indexed one. Containers that differ only in how an element is reached or a result is built share
 * one template, and a small policy struct supplies that difference. Traversals take the effect E
 * as an explicit template argument and combine results through Effect<E>.
 */
#pragma once
// Container interfaces (see <platform/functional/functor.hpp>) of the standard
// containers (vector, deque, list, map, unordered_map, optional), platform's
// Vector, OrdMap and IntMap, the single-element containers (Tagged, Solo,
// Identity), the containers of no element (Proxy, Const), Either and
// NonEmpty.

#include <platform/functional/functor.hpp>

namespace platform {

// ---- standard containers --------------------------------------------------------------------

PLATFORM_ALL_INTERFACES(StdVectorTag, SequenceInterfaces<StdVectorTag>)
PLATFORM_ALL_INTERFACES(StdDequeTag, SequenceInterfaces<StdDequeTag>)
PLATFORM_ALL_INTERFACES(StdListTag, SequenceInterfaces<StdListTag>)
PLATFORM_INTERFACES((), StdVectorTag, SequenceInterfaces<StdVectorTag>, Align)
PLATFORM_INTERFACES((), StdDequeTag, SequenceInterfaces<StdDequeTag>, Align)
PLATFORM_INTERFACES((), StdListTag, SequenceInterfaces<StdListTag>, Align)

namespace detail {
// Policy handed to KeyedInterfaces for the standard maps. M is the tag with its key type fixed, so
// M::apply<W> names the same kind of map holding values of type W.
template <class M>
struct StdMapRebuild {
  template <class W, class K>
  static auto make(std::vector<std::pair<K, W>>&& es) {
    typename M::template apply<W> out;
    // The end hint makes each insertion into a std::map amortized constant time when the entries
    // arrive in ascending key order; other orders still give a correct map, only more slowly. A
    // key that occurs twice keeps its first value, since emplace_hint does not overwrite. For
    // unordered_map the hint has no effect on the result.
    for (auto& e : es) out.emplace_hint(out.end(), std::move(e.first), std::move(e.second));
    return out;
  }
  // Returns a pointer into x rather than a copy, or null when the key is absent. The pointer is
  // valid only while x lives and the entry stays in it. The trailing return type is needed because
  // nullptr and the element's address must agree on one type.
  template <class X, class K>
  static auto find(const X& x, const K& k) -> decltype(&x.begin()->second) {
    auto it = x.find(k);
    return it == x.end() ? nullptr : &it->second;
  }
};
}  // namespace detail

// std::map and std::unordered_map with key K: positions are the keys.
template <class K>
struct KeyedStdMap : KeyedInterfaces<StdMapTag::With<K>, detail::StdMapRebuild<StdMapTag::With<K>>> {
  using Index = K;
};
// Shares the rebuild policy of std::map, but iteration order is unspecified here, so callers must
// not rely on the order in which elements are visited.
template <class K>
struct KeyedStdUnorderedMap
    : KeyedInterfaces<StdUnorderedMapTag::With<K>, detail::StdMapRebuild<StdUnorderedMapTag::With<K>>> {
  using Index = K;
};

PLATFORM_ALL_INTERFACES_T(K, StdMapTag::template With<K>, KeyedStdMap<K>)
PLATFORM_ALL_INTERFACES_T(K, StdUnorderedMapTag::template With<K>, KeyedStdUnorderedMap<K>)

// std::optional: none or one element, at position Unit.
struct OptionalInterfaces {
  using Index = Unit;
  template <class X>
  static long long length(const X& x) {
    return x ? 1 : 0;
  }
  template <class X, class G>
  static void forEach(const X& x, G&& g) {
    if (x) g(*x);
  }
  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    if (x) g(Unit{}, *x);
  }
  // The result type B is computed from g's signature, so an empty optional still gets the right
  // type without g being called.
  template <class G, class X>
  static auto imap(G&& g, const X& x) {
    using B = std::decay_t<std::invoke_result_t<G&, Unit, const detail::ElemFor<X>&>>;
    return x ? std::optional<B>(g(Unit{}, *x)) : std::optional<B>();
  }
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    return imap([&](Unit, const auto& a) { return g(a); }, x);
  }
  template <class E, class G, class X>
  static auto itraverseIn(G&& g, const X& x) {
    using B = EffectValue<std::invoke_result_t<G&, Unit, const detail::ElemFor<X>&>>;
    // With no element g never runs, so the result is the pure effect holding an empty optional.
    // Both returns must have the same type, because the return type is deduced.
    if (!x) return Effect<E>::pure(std::optional<B>());
    return Effect<E>::map([](B&& b) { return std::optional<B>(std::move(b)); }, g(Unit{}, *x));
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    return itraverseIn<E>([&](Unit, const auto& a) { return g(a); }, x);
  }
  // The result is present when at least one side is. For x = 3 and y empty, g receives
  // makeThis(3); for both empty, g is not called.
  template <class G, class X, class Y>
  static auto ialignWith(G&& g, const X& x, const Y& y) {
    using A = std::remove_cvref_t<detail::ElemFor<X>>;
    using B = std::remove_cvref_t<detail::ElemFor<Y>>;
    using R = std::decay_t<std::invoke_result_t<G&, Unit, These<A, B>>>;
    // This test has to come first: the two below check one side each and rely on the other being
    // empty by then.
    if (x && y) return std::optional<R>(g(Unit{}, These<A, B>::makeThese(*x, *y)));
    if (x) return std::optional<R>(g(Unit{}, These<A, B>::makeThis(*x)));
    if (y) return std::optional<R>(g(Unit{}, These<A, B>::makeThat(*y)));
    return std::optional<R>();
  }
  template <class G, class X, class Y>
  static auto alignWith(G&& g, const X& x, const Y& y) {
    // The These value is forwarded with its value category, so g can move out of the temporary
    // built by ialignWith.
    return ialignWith([&](Unit, auto&& t) { return g(std::forward<decltype(t)>(t)); }, x, y);
  }
  // The empty value for alignment. A has to be named by the caller because there is no argument to
  // deduce it from.
  template <class A>
  static std::optional<A> nil() {
    return std::nullopt;
  }
  template <class G, class X, class Y>
  static auto izipWith(G&& g, const X& x, const Y& y) {
    using R = std::decay_t<std::invoke_result_t<G&, Unit, const detail::ElemFor<X>&, const detail::ElemFor<Y>&>>;
    // Unlike alignment, one empty side is enough to make the result empty, and g is then not
    // called.
    return x && y ? std::optional<R>(g(Unit{}, *x, *y)) : std::optional<R>();
  }
  template <class G, class X, class Y>
  static auto zipWith(G&& g, const X& x, const Y& y) {
    return izipWith([&](Unit, const auto& a, const auto& b) { return g(a, b); }, x, y);
  }
};
PLATFORM_ALL_INTERFACES(StdOptionalTag, OptionalInterfaces)
PLATFORM_INTERFACES((), StdOptionalTag, OptionalInterfaces, Align)

// ---- platform containers ----------------------------------------------------------------------

// The boxed vector's position-aware forms are keyedwalk's
// (Data/Functor/WithIndex/Instances.hpp).
struct VectorInterfaces : SequenceInterfaces<VectorTag> {
  // One new array of n places, filled in one pass.
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    // Hides the fmap inherited from SequenceInterfaces.
    return x.map(g);
  }
};
// Functor is bound to VectorInterfaces so that its own fmap is used; the interfaces in the next
// registration come straight from SequenceInterfaces.
PLATFORM_INTERFACES((), VectorTag, VectorInterfaces, Functor)
PLATFORM_INTERFACES((), VectorTag, SequenceInterfaces<VectorTag>,
                    Foldable, Traversable, Semialign, Align, Zip, SemialignWithIndex, ZipWithIndex)

namespace detail {
struct OrdMapRebuild {
  template <class W, class K>
  static OrdMap<K, W> make(std::vector<std::pair<K, W>>&& es) {
    return OrdMap<K, W>::fromAscVector(std::move(es));
  }
  template <class X, class K>
  static auto find(const X& x, const K& k) {
    return x.find(k);
  }
};
// Entries of an ordered map rebuilt in key order: the keys of both maps
// merged, not x's keys then y's.
template <class K>
struct OrdMapInterfaces : KeyedInterfaces<OrdMapTag::With<K>, OrdMapRebuild> {
  using Index = K;
  // Walks both maps at once like a merge step. With x keys 1, 3 and y keys 2, 3, it emits 1 as
  // This, 2 as That and 3 as These. Both inputs must iterate in ascending key order, otherwise
  // equal keys could be passed without meeting.
  template <class G, class X, class Y>
  static auto ialignWith(G&& g, const X& x, const Y& y) {
    using A = std::remove_cvref_t<ElemFor<X>>;
    using B = std::remove_cvref_t<ElemFor<Y>>;
    using R = std::decay_t<std::invoke_result_t<G&, const K&, These<A, B>>>;
    std::vector<std::pair<K, R>> out;
    auto i = x.begin(), ie = x.end();
    auto j = y.begin(), je = y.end();
    while (i != ie || j != je) {
      // The end checks come before the key comparison so that a finished iterator is never
      // dereferenced. If j is at its end, the loop condition guarantees that i is not.
      if (j == je || (i != ie && i->first < j->first)) {
        out.emplace_back(i->first, g(i->first, These<A, B>::makeThis(i->second)));
        ++i;
      } else if (i == ie || j->first < i->first) {
        out.emplace_back(j->first, g(j->first, These<A, B>::makeThat(j->second)));
        ++j;
      } else {
        // Reached when neither key is less than the other, so operator< alone decides equality.
        // The key is taken from x, and both iterators advance so that the key is emitted once.
        out.emplace_back(i->first, g(i->first, These<A, B>::makeThese(i->second, j->second)));
        ++i;
        ++j;
      }
    }
    // The entries were appended in strictly ascending key order with no duplicates, so no sorting
    // is needed before the map is built.
    return OrdMap<K, R>::fromAscVector(std::move(out));
  }
  // Defined again here because the functions are static: an alignWith inside the base class could
  // not reach the merging ialignWith above.
  template <class G, class X, class Y>
  static auto alignWith(G&& g, const X& x, const Y& y) {
    return ialignWith([&](const auto&, auto&& t) { return g(std::forward<decltype(t)>(t)); }, x, y);
  }
};
}  // namespace detail

PLATFORM_ALL_INTERFACES_T(K, OrdMapTag::template With<K>, detail::OrdMapInterfaces<K>)

// IntMap: positions are the keys, every walk in ascending signed key order;
// maps and traversals keep the trie's shape (no key is inserted again).
struct IntMapInterfaces {
  using Index = long long;
  template <class X>
  static long long length(const X& x) {
    return x.size();
  }
  template <class X, class G>
  static void forEach(const X& x, G&& g) {
    for (auto it = x.begin(), e = x.end(); it != e; ++it) g(it.value());
  }
  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    // The key is converted to long long so that g sees the declared Index type whatever integer
    // type the iterator yields. The same conversion is made in imap and itraverseIn.
    for (auto it = x.begin(), e = x.end(); it != e; ++it) g(static_cast<long long>(it.key()), it.value());
  }
  template <class G, class X>
  static auto imap(G&& g, const X& x) {
    return x.mapWithKey([&](auto k, const auto& a) { return g(static_cast<long long>(k), a); });
  }
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    return x.map(g);
  }
  template <class E, class G, class X>
  static auto itraverseIn(G&& g, const X& x) {
    return x.template traverseWithKeyIn<E>([&](auto k, const auto& a) { return g(static_cast<long long>(k), a); });
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    // Uses the keyed traversal and discards the key, so elements are visited just as in
    // itraverseIn.
    return x.template traverseWithKeyIn<E>([&](auto, const auto& a) { return g(a); });
  }
};
PLATFORM_INTERFACES((), IntMapTag, IntMapInterfaces,
                    Functor, Foldable, Traversable, FunctorWithIndex, FoldableWithIndex, TraversableWithIndex)

// ---- single-element containers ---------------------------------------------------------------

// A container of exactly one element: Get::get(x) reaches it, Get::make<B>(b)
// builds one around b. Positions are Unit.
template <class Get>
struct SingleInterfaces {
  using Index = Unit;
  template <class X>
  static long long length(const X&) {
    return 1;
  }
  template <class X, class G>
  static void forEach(const X& x, G&& g) {
    g(Get::get(x));
  }
  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    g(Unit{}, Get::get(x));
  }
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    // Get::make deduces the new element type from g's result, so mapping can change the type, for
    // example from int to std::string.
    return Get::make(g(Get::get(x)));
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    using B = EffectValue<std::invoke_result_t<G&, decltype(Get::get(x))>>;
    // g runs once, and its effect is the effect of the whole traversal; the mapped function just
    // puts the result back into the container.
    return Effect<E>::map([](B&& b) { return Get::make(std::move(b)); }, g(Get::get(x)));
  }
  template <class G, class X, class Y>
  static auto zipWith(G&& g, const X& x, const Y& y) {
    // Both sides hold exactly one element, so there is no length mismatch to handle.
    return Get::make(g(Get::get(x), Get::get(y)));
  }
};

namespace detail {
// S is fixed by the policy because it cannot be deduced from a bare element; B is deduced on each
// call. The reference returned by get points into x and must not outlive it.
template <class S>
struct TaggedGet {
  template <class B>
  static const B& get(const Tagged<S, B>& x) {
    return x.unTagged;
  }
  // The decay makes the container hold a value even when b is an lvalue or const, instead of a
  // reference to the caller's object.
  template <class B>
  static Tagged<S, std::decay_t<B>> make(B&& b) {
    return {std::forward<B>(b)};
  }
};
struct SoloGet {
  template <class A>
  static const A& get(const Solo<A>& x) {
    return x.value;
  }
  template <class A>
  static Solo<std::decay_t<A>> make(A&& a) {
    return {std::forward<A>(a)};
  }
};
struct IdentityGet {
  template <class A>
  static const A& get(const Identity<A>& x) {
    return x.value;
  }
  template <class A>
  static Identity<std::decay_t<A>> make(A&& a) {
    return {std::forward<A>(a)};
  }
};
}  // namespace detail

// Tagged and Solo: their position-aware forms are keyedwalk's.
PLATFORM_INTERFACES((class S), TaggedTag::With<S>, SingleInterfaces<detail::TaggedGet<S>>,
                    Functor, Foldable, Traversable, Zip)
PLATFORM_INTERFACES((), SoloTag, SingleInterfaces<detail::SoloGet>, Functor, Foldable, Traversable, Zip)
PLATFORM_INTERFACES((), IdentityTag, SingleInterfaces<detail::IdentityGet>,
                    Functor, Foldable, Traversable, FunctorWithIndex, FoldableWithIndex, Zip)

// Containers of no element: Proxy, and Const (which holds only its first
// parameter).
template <class Make>
struct EmptyInterfaces {
  using Index = Void;
  template <class X>
  static long long length(const X&) {
    return 0;
  }
  template <class X, class G>
  static void forEach(const X&, G&&) {}
  template <class X, class G>
  static void iforEach(const X&, G&&) {}
  // g is never called; its signature alone determines B. It must still be callable with the
  // container's element type, or the result type cannot be computed.
  template <class G, class X>
  static auto fmap(G&&, const X& x) {
    using B = std::decay_t<std::invoke_result_t<G&, const detail::ElemFor<X>&>>;
    return Make::template make<B>(x);
  }
  // No element, so no effect: pure of the container at g's result type.
  template <class E, class G, class X>
  static auto traverseIn(G&&, const X& x) {
    using B = EffectValue<std::invoke_result_t<G&, const detail::ElemFor<X>&>>;
    return Effect<E>::pure(Make::template make<B>(x));
  }
};
namespace detail {
struct ProxyMake {
  template <class B, class X>
  static Proxy<B> make(const X&) {
    return {};
  }
};
// Changing the second parameter gives a different type, so the held value is copied into a new
// Const. For example, mapping an int to bool function over Const<std::string, int> yields
// Const<std::string, bool> with the same string. B comes first in the template list so callers can
// name it and leave C and A to deduction.
struct ConstMake {
  template <class B, class C, class A>
  static Const<C, B> make(const Const<C, A>& x) {
    return {x.value};
  }
};
}  // namespace detail
PLATFORM_INTERFACES((), ProxyTag, EmptyInterfaces<detail::ProxyMake>, Functor, Foldable, Traversable)
PLATFORM_INTERFACES((class C), ConstTag::With<C>, EmptyInterfaces<detail::ConstMake>,
                    Functor, Foldable, Traversable)

// Either L: the Right value is the element; a Left is kept.
template <class L>
struct EitherInterfaces {
  template <class X>
  static long long length(const X& x) {
    return x.isRight() ? 1 : 0;
  }
  template <class X, class G>
  static void forEach(const X& x, G&& g) {
    if (x.isRight()) g(x.right());
  }
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    using B = std::decay_t<std::invoke_result_t<G&, const detail::ElemFor<X>&>>;
    // A Left cannot be returned as it is, because Either<L, B> is a different type from x's; its
    // value goes into a new Left and g is not called.
    return x.isRight() ? Either<L, B>::makeRight(g(x.right())) : Either<L, B>::makeLeft(x.left());
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    using B = EffectValue<std::invoke_result_t<G&, const detail::ElemFor<X>&>>;
    // A Left ends the traversal without running g, so it adds no effect of its own.
    if (!x.isRight()) return Effect<E>::pure(Either<L, B>::makeLeft(x.left()));
    return Effect<E>::map([](B&& b) { return Either<L, B>::makeRight(std::move(b)); }, g(x.right()));
  }
};
PLATFORM_INTERFACES((class L), EitherTag::With<L>, EitherInterfaces<L>, Functor, Foldable, Traversable)

// A pair is a container of its second component, at position its first.
template <class K>
struct PairInterfaces {
  using Index = K;
  template <class X>
  static long long length(const X&) {
    return 1;
  }
  template <class X, class G>
  static void forEach(const X& x, G&& g) {
    g(x.second);
  }
  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    g(x.first, x.second);
  }
  template <class G, class X>
  static auto imap(G&& g, const X& x) {
    using B = std::decay_t<std::invoke_result_t<G&, const K&, const detail::ElemFor<X>&>>;
    // The key is passed to g but kept unchanged in the result, so mapping cannot alter the
    // position.
    return std::pair<K, B>(x.first, g(x.first, x.second));
  }
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    return imap([&](const K&, const auto& a) { return g(a); }, x);
  }
  template <class E, class G, class X>
  static auto itraverseIn(G&& g, const X& x) {
    using B = EffectValue<std::invoke_result_t<G&, const K&, const detail::ElemFor<X>&>>;
    // The key is captured by value so that the mapped function does not depend on x still being
    // alive if the effect runs it after this call returns.
    return Effect<E>::map([k = x.first](B&& b) { return std::pair<K, B>(k, std::move(b)); }, g(x.first, x.second));
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    return itraverseIn<E>([&](const K&, const auto& a) { return g(a); }, x);
  }
};
PLATFORM_INTERFACES((class K), StdPairTag::With<K>, PairInterfaces<K>,
                    Functor, Foldable, Traversable, FunctorWithIndex, FoldableWithIndex, TraversableWithIndex)

// NonEmpty: a sequence of its head and tail.
struct NonEmptyInterfaces {
  using Index = long long;
  template <class X>
  static long long length(const X& x) {
    return static_cast<long long>(x.size());
  }
  template <class X, class G>
  static void forEach(const X& x, G&& g) {
    g(x.head);
    for (const auto& a : x.tail) g(a);
  }
  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    // The head is position 0 and the tail starts at 1, so tail element t has position t + 1. The
    // other indexed functions here number elements the same way.
    g(0LL, x.head);
    long long i = 1;
    for (const auto& a : x.tail) g(i++, a);
  }
  template <class G, class X>
  static auto imap(G&& g, const X& x) {
    using B = std::decay_t<std::invoke_result_t<G&, long long, const detail::ElemFor<X>&>>;
    // The head is mapped before the tail, so g is called in position order. With head 5, tail 6, 7
    // and g(i, a) = 10 * i + a, the result is head 5 and tail 16, 27.
    NonEmpty<B> out{g(0LL, x.head), {}};
    out.tail.reserve(x.tail.size());
    long long i = 1;
    for (const auto& a : x.tail) out.tail.push_back(g(i++, a));
    return out;
  }
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    return imap([&](long long, const auto& a) { return g(a); }, x);
  }
  template <class E, class G, class X>
  static auto itraverseIn(G&& g, const X& x) {
    using A = detail::ElemFor<X>;
    using B = EffectValue<std::invoke_result_t<G&, long long, const A&>>;
    // Supplies one step per element, addressed by position. For a size of 3, step 0 uses the head,
    // step 1 uses tail[0] and step 2 uses tail[1].
    auto collected = sequenceStepsIn<E, B>(x.size(), [&](std::size_t i) {
      return g(static_cast<long long>(i), i == 0 ? x.head : x.tail[i - 1]);
    });
    return Effect<E>::map(
        [](std::vector<B>&& v) {
          // There is always a head, so v has at least one result and both front() and begin() + 1
          // are valid. The first result is moved into the head, and the tail is then filled from
          // the second onward, skipping the moved-from slot.
          NonEmpty<B> out{std::move(v.front()), {}};
          out.tail.assign(std::make_move_iterator(v.begin() + 1), std::make_move_iterator(v.end()));
          return out;
        },
        std::move(collected));
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    return itraverseIn<E>([&](long long, const auto& a) { return g(a); }, x);
  }
};
PLATFORM_INTERFACES((), NonEmptyTag, NonEmptyInterfaces,
                    Functor, Foldable, Traversable, FunctorWithIndex, FoldableWithIndex, TraversableWithIndex)

}  // namespace platform
