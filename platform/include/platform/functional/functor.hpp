#pragma once
// Container interfaces, keyed by the tags of <platform/core/tags.hpp>:
//
//   Functor<F>               fmap(g, x)                 g(a)
//   Foldable<F>              foldr, foldl, foldr_, foldl_, foldMap, foldMap_,
//                            toList, length, null
//   Traversable<F>           traverse(g, x), traverseIn<E>(g, x)
//   FunctorWithIndex<F>      imap(g, x)                 g(i, a)
//   FoldableWithIndex<F>     ifoldr, ifoldl, ifoldr_, ifoldl_, ifoldMap, ifoldMap_
//   TraversableWithIndex<F>  itraverse(g, x), itraverseIn<E>(g, x)
//   Semialign<F>             alignWith(g, x, y)         g(These<A, B>); align(x, y)
//   Align<F>                 nil<F, A>()
//   Zip<F>                   zipWith(g, x, y)           g(a, b); zip(x, y)
//   SemialignWithIndex<F>    ialignWith(g, x, y)        g(i, These<A, B>)
//   ZipWithIndex<F>          izipWith(g, x, y)          g(i, a, b)
//
// Callers use the free functions above; the tag comes from the container
// type (TagOf). Positions (`Index`) are the element's offset (long long) for
// sequences, the key for maps, Unit for single-element containers.
//
// Folds. Lazy right folds hand g the rest of the fold as a Deferred<B>, a
// handle that computes the rest when called: foldr(g, z, x) is
// g(x0, [g(x1, [... g(xn-1, [z])])]), so a g that ignores its accumulator
// returns after one call, on any length. Lazy left folds start at the last
// element and defer the earlier steps the same way: foldl(g, z, x) is
// g([g([... g([z], x0) ...], xn-2)], xn-1). A Deferred<B> is valid only during
// the call it is handed to, and computes the rest again at each call. Rests
// computed one inside another (g calling its Deferred<B> within its own
// expression) may nest lazyFoldDepthLimit (4000) levels deep on a thread;
// one level more raises platform::Error naming the strict fold to use
// ("foldr: the lazy fold nested deeper than 4000 levels; use the strict
// foldr_"). The strict folds (foldr_, foldl_, foldMap_) are loops: foldr_
// runs from the last element to the first, foldl_ from the first; neither
// recurses.
// foldMap combines right-nested, f(x0) <> (f(x1) <> (... <> mempty)), with the
// element results made in order; foldMap_ is the strict left form starting at
// mempty. Monoids come from platform::Monoid<M> of g's result type.
//
// Traversals run g on each element in order, once each, in the effect of g's
// result (platform::Effect), and rebuild a container of the same shape.
//
// Specialising for a container of one's own: see docs/design/vocabulary.md.
// In short, give its tag, TagOf, and the interfaces it has:
//
//   template <> struct platform::Functor<BagTag> {
//     template <class G, class X> static auto fmap(G&& g, const X& x);
//   };
//   template <> struct platform::Foldable<BagTag> {
//     // visits the elements in order; every fold derives from it
//     template <class X, class G> static void forEach(const X& x, G&& g);
//   };
//   template <> struct platform::Traversable<BagTag> {
//     template <class E, class G, class X> static auto traverseIn(G&& g, const X& x);
//   };
//
// A container that is a range (begin/end) of its elements can instead derive
// the interfaces from SequenceInterfaces<F>; a range of (key, element) pairs
// from KeyedInterfaces<F>. A specialisation may give any fold itself
// (foldr, foldl_, ifoldMap_, ...); the free functions then call it.

#include <platform/functional/effect.hpp>
#include <platform/values/either.hpp>
#include <platform/core/error.hpp>
#include <platform/functional/monoid.hpp>
#include <platform/values/tagged.hpp>
#include <platform/core/tags.hpp>
#include <platform/values/void.hpp>
#include <platform/detail/stdseqfwd.hpp>

#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// ---- the interfaces ---------------------------------------------------------------

template <class F, class = void>
struct Functor;
template <class F, class = void>
struct Foldable;
template <class F, class = void>
struct Traversable;
template <class F, class = void>
struct FunctorWithIndex;
template <class F, class = void>
struct FoldableWithIndex;
template <class F, class = void>
struct TraversableWithIndex;
template <class F, class = void>
struct Semialign;
template <class F, class = void>
struct Align;
template <class F, class = void>
struct Zip;
template <class F, class = void>
struct SemialignWithIndex;
template <class F, class = void>
struct ZipWithIndex;

template <class F>
concept IsFunctor = requires { sizeof(Functor<F>); };
template <class F>
concept IsFoldable = requires { sizeof(Foldable<F>); };
template <class F>
concept IsTraversable = requires { sizeof(Traversable<F>); };
template <class F>
concept IsFoldableWithIndex = requires { sizeof(FoldableWithIndex<F>); };

template <class F>
using IndexOf = typename FoldableWithIndex<F>::Index;

// ---- the rest of a lazy fold ------------------------------------------------------

// How deep the rests of lazy folds may be computed one inside another on
// one thread. Each level is a frame of the caller's function and a few of
// the fold's, so the nesting is the caller's own recursion and cannot be
// made a loop; past this depth the call raises platform::Error naming the
// strict fold to use instead. A level takes under 100 bytes of stack in an
// optimised build and up to about 1.5 KiB in an unoptimised sanitised one,
// so the limit leaves room on an 8 MiB stack in every build, aarch64 too.
inline constexpr std::size_t lazyFoldDepthLimit = 4000;

namespace detail {
inline thread_local std::size_t lazyFoldDepth = 0;

[[noreturn]] inline void lazyFoldTooDeep(std::string_view strict) {
  std::string m(strict.substr(0, strict.size() - 1));
  m += ": the lazy fold nested deeper than ";
  m += std::to_string(lazyFoldDepthLimit);
  m += " levels; use the strict ";
  m += strict;
  throw Error(m);
}

// One level of nesting for as long as it lives.
class LazyFoldLevel {
 public:
  explicit LazyFoldLevel(std::string_view strict) {
    if (lazyFoldDepth >= lazyFoldDepthLimit) lazyFoldTooDeep(strict);
    ++lazyFoldDepth;
  }
  ~LazyFoldLevel() { --lazyFoldDepth; }
  LazyFoldLevel(const LazyFoldLevel&) = delete;
  LazyFoldLevel& operator=(const LazyFoldLevel&) = delete;
};

// The strict fold named in the refusal: the step's own, by default foldr_.
template <class S>
constexpr std::string_view strictFoldOf() {
  if constexpr (requires { S::strictFold; })
    return S::strictFold;
  else
    return "foldr_";
}
}  // namespace detail

template <class B>
class Deferred {
 public:
  template <class S>
  explicit Deferred(const S& step) noexcept
      : self_(&step),
        run_([](const void* p) -> B { return static_cast<const S*>(p)->run(); }),
        strict_(detail::strictFoldOf<S>()) {}
  B operator()() const {
    detail::LazyFoldLevel level(strict_);
    return run_(self_);
  }

 private:
  const void* self_;
  B (*run_)(const void*);
  std::string_view strict_;
};

namespace detail {

template <class X>
using TagFor = Tag<std::remove_cvref_t<X>>;
template <class X>
using ElemFor = TagArg<std::remove_cvref_t<X>>;

template <class X>
concept Range = requires(const X& x) {
  std::begin(x);
  std::end(x);
};
template <class X>
concept BidiRange = Range<X> && requires(const X& x) {
  requires std::bidirectional_iterator<decltype(std::begin(x))>;
  requires std::same_as<decltype(std::begin(x)), decltype(std::end(x))>;
};

// Element views of a range: the values themselves, or the second of pairs.
struct ValueView {
  template <class It>
  static decltype(auto) elem(const It& it) {
    return *it;
  }
};
struct SecondView {
  template <class It>
  static decltype(auto) elem(const It& it) {
    return (it->second);
  }
  template <class It>
  static decltype(auto) key(const It& it) {
    return (it->first);
  }
};

template <class F>
constexpr bool keyed() {
  if constexpr (requires { Foldable<F>::keyedRange; })
    return Foldable<F>::keyedRange;
  else
    return false;
}

// Visits each element of x in order.
template <class F, class X, class G>
void forEach(const X& x, G&& g) {
  if constexpr (requires { Foldable<F>::forEach(x, g); }) {
    Foldable<F>::forEach(x, g);
  } else {
    static_assert(Range<X>, "Foldable needs forEach or a range");
    using V = std::conditional_t<keyed<F>(), SecondView, ValueView>;
    for (auto it = std::begin(x), e = std::end(x); it != e; ++it) g(V::elem(it));
  }
}

template <class F, class X>
constexpr bool rangeFold() {
  return Range<X> && !requires(const X& x, void (*g)(int)) { Foldable<F>::forEach(x, g); };
}

// The elements' addresses in order, for folds that must start at the end
// or resume in the middle of a container that is not a range.
template <class F, class X>
auto pointers(const X& x) {
  using A = std::remove_cvref_t<ElemFor<X>>;
  std::vector<const A*> out;
  forEach<F>(x, [&](const A& a) { out.push_back(&a); });
  return out;
}

template <class It, class V, class G, class B>
struct FoldrStep {
  static constexpr std::string_view strictFold = "foldr_";
  It it, end;
  G* g;
  const B* z;
  B run() const {
    if (it == end) return *z;
    FoldrStep next{std::next(it), end, g, z};
    return (*g)(V::elem(it), Deferred<B>(next));
  }
};

template <class It, class V, class G, class B>
struct FoldlStep {
  static constexpr std::string_view strictFold = "foldl_";
  It begin, it;  // the step for the elements before `it`
  G* g;
  const B* z;
  B run() const {
    if (it == begin) return *z;
    It cur = std::prev(it);
    FoldlStep before{begin, cur, g, z};
    return (*g)(Deferred<B>(before), V::elem(cur));
  }
};

struct DerefView {
  template <class It>
  static decltype(auto) elem(const It& it) {
    return **it;
  }
};

}  // namespace detail

// ---- folds ----------------------------------------------------------------------

template <class G, class B, class X>
B foldr(G&& g, B z, const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { Foldable<F>::foldr(g, z, x); }) {
    return Foldable<F>::foldr(g, std::move(z), x);
  } else if constexpr (detail::rangeFold<F, X>()) {
    using It = decltype(std::begin(x));
    using V = std::conditional_t<detail::keyed<F>(), detail::SecondView, detail::ValueView>;
    detail::FoldrStep<It, V, std::remove_reference_t<G>, B> s{std::begin(x), std::end(x), &g, &z};
    return s.run();
  } else {
    auto ps = detail::pointers<F>(x);
    using It = typename decltype(ps)::const_iterator;
    detail::FoldrStep<It, detail::DerefView, std::remove_reference_t<G>, B> s{ps.cbegin(), ps.cend(), &g, &z};
    return s.run();
  }
}

template <class G, class B, class X>
B foldl(G&& g, B z, const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { Foldable<F>::foldl(g, z, x); }) {
    return Foldable<F>::foldl(g, std::move(z), x);
  } else if constexpr (detail::rangeFold<F, X>() && detail::BidiRange<X>) {
    using It = decltype(std::begin(x));
    using V = std::conditional_t<detail::keyed<F>(), detail::SecondView, detail::ValueView>;
    detail::FoldlStep<It, V, std::remove_reference_t<G>, B> s{std::begin(x), std::end(x), &g, &z};
    return s.run();
  } else {
    auto ps = detail::pointers<F>(x);
    using It = typename decltype(ps)::const_iterator;
    detail::FoldlStep<It, detail::DerefView, std::remove_reference_t<G>, B> s{ps.cbegin(), ps.cend(), &g, &z};
    return s.run();
  }
}

template <class G, class B, class X>
B foldl_(G&& g, B z, const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { Foldable<F>::foldl_(g, z, x); }) {
    return Foldable<F>::foldl_(g, std::move(z), x);
  } else {
    detail::forEach<F>(x, [&](const auto& a) { z = g(std::move(z), a); });
    return z;
  }
}

template <class G, class B, class X>
B foldr_(G&& g, B z, const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { Foldable<F>::foldr_(g, z, x); }) {
    return Foldable<F>::foldr_(g, std::move(z), x);
  } else if constexpr (detail::rangeFold<F, X>() && detail::BidiRange<X>) {
    using V = std::conditional_t<detail::keyed<F>(), detail::SecondView, detail::ValueView>;
    for (auto it = std::end(x), b = std::begin(x); it != b;) {
      --it;
      z = g(V::elem(it), std::move(z));
    }
    return z;
  } else {
    auto ps = detail::pointers<F>(x);
    for (std::size_t i = ps.size(); i > 0; --i) z = g(*ps[i - 1], std::move(z));
    return z;
  }
}

template <class G, class X>
auto foldMap_(G&& g, const X& x) {
  using M = std::decay_t<std::invoke_result_t<G&, const detail::ElemFor<X>&>>;
  M acc = mempty<M>();
  detail::forEach<detail::TagFor<X>>(x, [&](const auto& a) { acc = mappend(std::move(acc), g(a)); });
  return acc;
}

template <class G, class X>
auto foldMap(G&& g, const X& x) {
  using M = std::decay_t<std::invoke_result_t<G&, const detail::ElemFor<X>&>>;
  std::vector<M> parts;
  detail::forEach<detail::TagFor<X>>(x, [&](const auto& a) { parts.push_back(g(a)); });
  M acc = mempty<M>();
  for (std::size_t i = parts.size(); i > 0; --i) acc = mappend(std::move(parts[i - 1]), acc);
  return acc;
}

template <class X>
auto toList(const X& x) {
  std::vector<std::remove_cvref_t<detail::ElemFor<X>>> out;
  detail::forEach<detail::TagFor<X>>(x, [&](const auto& a) { out.push_back(a); });
  return out;
}

template <class X>
long long length(const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { Foldable<F>::length(x); }) {
    return Foldable<F>::length(x);
  } else {
    long long n = 0;
    detail::forEach<F>(x, [&](const auto&) { ++n; });
    return n;
  }
}

template <class X>
bool null(const X& x) {
  return length(x) == 0;
}

// ---- map and traverse --------------------------------------------------------------

template <class G, class X>
auto fmap(G&& g, const X& x) {
  return Functor<detail::TagFor<X>>::fmap(std::forward<G>(g), x);
}

template <class E, class G, class X>
auto traverseIn(G&& g, const X& x) {
  return Traversable<detail::TagFor<X>>::template traverseIn<E>(std::forward<G>(g), x);
}

template <class G, class X>
auto traverse(G&& g, const X& x) {
  using E = EffectTag<std::invoke_result_t<G&, const detail::ElemFor<X>&>>;
  return traverseIn<E>(std::forward<G>(g), x);
}

// The effects of a container of computations, in order.
template <class X>
auto sequence(const X& x) {
  return traverse([](const auto& m) { return m; }, x);
}

// ---- position-aware forms --------------------------------------------------------------

namespace detail {

template <class F, class X, class G>
void iforEach(const X& x, G&& g) {
  FoldableWithIndex<F>::iforEach(x, g);
}

template <class I, class A>
struct Entry {
  I index;
  const A* elem;
};

template <class F, class X>
auto entries(const X& x) {
  using I = IndexOf<F>;
  using A = std::remove_cvref_t<ElemFor<X>>;
  std::vector<Entry<I, A>> out;
  iforEach<F>(x, [&](const I& i, const A& a) { out.push_back({i, &a}); });
  return out;
}

// An entry's position and element, from an Entry or from a pointer to a
// key-value pair (a map's own entries).
template <class I, class A>
const I& entryIndex(const Entry<I, A>& e) {
  return e.index;
}
template <class I, class A>
const A& entryElem(const Entry<I, A>& e) {
  return *e.elem;
}
template <class P>
const auto& entryIndex(const P* kv) {
  return kv->first;
}
template <class P>
const auto& entryElem(const P* kv) {
  return kv->second;
}

template <class Es, class G, class B>
struct IFoldrStep {
  static constexpr std::string_view strictFold = "ifoldr_";
  const Es* es;
  std::size_t at;
  G* g;
  const B* z;
  B run() const {
    if (at == es->size()) return *z;
    IFoldrStep next{es, at + 1, g, z};
    return (*g)(entryIndex((*es)[at]), entryElem((*es)[at]), Deferred<B>(next));
  }
};

template <class Es, class G, class B>
struct IFoldlStep {
  static constexpr std::string_view strictFold = "ifoldl_";
  const Es* es;
  std::size_t upTo;
  G* g;
  const B* z;
  B run() const {
    if (upTo == 0) return *z;
    IFoldlStep before{es, upTo - 1, g, z};
    return (*g)(entryIndex((*es)[upTo - 1]), Deferred<B>(before), entryElem((*es)[upTo - 1]));
  }
};

}  // namespace detail

template <class G, class X>
auto imap(G&& g, const X& x) {
  return FunctorWithIndex<detail::TagFor<X>>::imap(std::forward<G>(g), x);
}

template <class G, class B, class X>
B ifoldr(G&& g, B z, const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { FoldableWithIndex<F>::ifoldr(g, z, x); }) {
    return FoldableWithIndex<F>::ifoldr(g, std::move(z), x);
  } else {
    auto es = detail::entries<F>(x);
    detail::IFoldrStep<decltype(es), std::remove_reference_t<G>, B> s{&es, 0, &g, &z};
    return s.run();
  }
}

template <class G, class B, class X>
B ifoldl(G&& g, B z, const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { FoldableWithIndex<F>::ifoldl(g, z, x); }) {
    return FoldableWithIndex<F>::ifoldl(g, std::move(z), x);
  } else {
    auto es = detail::entries<F>(x);
    detail::IFoldlStep<decltype(es), std::remove_reference_t<G>, B> s{&es, es.size(), &g, &z};
    return s.run();
  }
}

template <class G, class B, class X>
B ifoldl_(G&& g, B z, const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { FoldableWithIndex<F>::ifoldl_(g, z, x); }) {
    return FoldableWithIndex<F>::ifoldl_(g, std::move(z), x);
  } else {
    detail::iforEach<F>(x, [&](const auto& i, const auto& a) { z = g(i, std::move(z), a); });
    return z;
  }
}

template <class G, class B, class X>
B ifoldr_(G&& g, B z, const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { FoldableWithIndex<F>::ifoldr_(g, z, x); }) {
    return FoldableWithIndex<F>::ifoldr_(g, std::move(z), x);
  } else {
    auto es = detail::entries<F>(x);
    for (std::size_t k = es.size(); k > 0; --k) z = g(es[k - 1].index, *es[k - 1].elem, std::move(z));
    return z;
  }
}

template <class G, class X>
auto ifoldMap_(G&& g, const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { FoldableWithIndex<F>::ifoldMap_(g, x); }) {
    return FoldableWithIndex<F>::ifoldMap_(g, x);
  } else {
    using M = std::decay_t<std::invoke_result_t<G&, const IndexOf<F>&, const detail::ElemFor<X>&>>;
    M acc = mempty<M>();
    detail::iforEach<F>(x, [&](const auto& i, const auto& a) { acc = mappend(std::move(acc), g(i, a)); });
    return acc;
  }
}

template <class G, class X>
auto ifoldMap(G&& g, const X& x) {
  using F = detail::TagFor<X>;
  if constexpr (requires { FoldableWithIndex<F>::ifoldMap(g, x); }) {
    return FoldableWithIndex<F>::ifoldMap(g, x);
  } else {
    using M = std::decay_t<std::invoke_result_t<G&, const IndexOf<F>&, const detail::ElemFor<X>&>>;
    std::vector<M> parts;
    detail::iforEach<F>(x, [&](const auto& i, const auto& a) { parts.push_back(g(i, a)); });
    M acc = mempty<M>();
    for (std::size_t k = parts.size(); k > 0; --k) acc = mappend(std::move(parts[k - 1]), acc);
    return acc;
  }
}

template <class E, class G, class X>
auto itraverseIn(G&& g, const X& x) {
  return TraversableWithIndex<detail::TagFor<X>>::template itraverseIn<E>(std::forward<G>(g), x);
}

template <class G, class X>
auto itraverse(G&& g, const X& x) {
  using F = detail::TagFor<X>;
  using E = EffectTag<std::invoke_result_t<G&, const IndexOf<F>&, const detail::ElemFor<X>&>>;
  return itraverseIn<E>(std::forward<G>(g), x);
}

// ---- align and zip ------------------------------------------------------------------------

template <class G, class X, class Y>
auto alignWith(G&& g, const X& x, const Y& y) {
  return Semialign<detail::TagFor<X>>::alignWith(std::forward<G>(g), x, y);
}
template <class X, class Y>
auto align(const X& x, const Y& y) {
  using A = std::remove_cvref_t<detail::ElemFor<X>>;
  using B = std::remove_cvref_t<detail::ElemFor<Y>>;
  return alignWith([](These<A, B> t) { return t; }, x, y);
}
template <class F, class A>
auto nil() {
  return Align<F>::template nil<A>();
}
template <class G, class X, class Y>
auto zipWith(G&& g, const X& x, const Y& y) {
  return Zip<detail::TagFor<X>>::zipWith(std::forward<G>(g), x, y);
}
template <class X, class Y>
auto zip(const X& x, const Y& y) {
  using A = std::remove_cvref_t<detail::ElemFor<X>>;
  using B = std::remove_cvref_t<detail::ElemFor<Y>>;
  return zipWith([](const A& a, const B& b) { return std::pair<A, B>(a, b); }, x, y);
}
template <class G, class X, class Y>
auto ialignWith(G&& g, const X& x, const Y& y) {
  return SemialignWithIndex<detail::TagFor<X>>::ialignWith(std::forward<G>(g), x, y);
}
template <class G, class X, class Y>
auto izipWith(G&& g, const X& x, const Y& y) {
  return ZipWithIndex<detail::TagFor<X>>::izipWith(std::forward<G>(g), x, y);
}

// ---- shared implementations --------------------------------------------------------------

// The container of tag F holding the elements of v in order.
template <class F, class B>
auto fromVectorAs(std::vector<B>&& v) {
  using C = Apply<F, B>;
  if constexpr (std::is_constructible_v<C, std::vector<B>&&>)
    return C(std::move(v));
  else if constexpr (requires { C::fromList(v); })
    return C::fromList(v);
  else
    return C(std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
}

// Every interface for a tag whose containers are ranges of their elements,
// built from a vector of elements in order (std::vector, std::deque,
// std::list, Vector): positions count from 0.
template <class F>
struct SequenceInterfaces {
  using Index = long long;

  template <class X>
  static long long length(const X& x) {
    return static_cast<long long>(std::size(x));
  }

  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    using B = std::decay_t<std::invoke_result_t<G&, const detail::ElemFor<X>&>>;
    std::vector<B> out;
    out.reserve(std::size(x));
    for (const auto& a : x) out.push_back(g(a));
    return fromVectorAs<F>(std::move(out));
  }
  template <class G, class X>
  static auto imap(G&& g, const X& x) {
    using B = std::decay_t<std::invoke_result_t<G&, long long, const detail::ElemFor<X>&>>;
    std::vector<B> out;
    out.reserve(std::size(x));
    long long i = 0;
    for (const auto& a : x) out.push_back(g(i++, a));
    return fromVectorAs<F>(std::move(out));
  }
  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    long long i = 0;
    for (const auto& a : x) g(i++, a);
  }

  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    return itraverseIn<E>([&](long long, const auto& a) { return g(a); }, x);
  }
  template <class E, class G, class X>
  static auto itraverseIn(G&& g, const X& x) {
    using A = detail::ElemFor<X>;
    using B = EffectValue<std::invoke_result_t<G&, long long, const A&>>;
    std::vector<const A*> ps;
    ps.reserve(std::size(x));
    for (const auto& a : x) ps.push_back(&a);
    auto collected = sequenceStepsIn<E, B>(ps.size(), [&](std::size_t i) { return g(static_cast<long long>(i), *ps[i]); });
    return Effect<E>::map([](std::vector<B>&& v) { return fromVectorAs<F>(std::move(v)); }, std::move(collected));
  }

  template <class G, class X, class Y>
  static auto ialignWith(G&& g, const X& x, const Y& y) {
    using A = std::remove_cvref_t<detail::ElemFor<X>>;
    using B = std::remove_cvref_t<detail::ElemFor<Y>>;
    using R = std::decay_t<std::invoke_result_t<G&, long long, These<A, B>>>;
    std::vector<R> out;
    auto i = std::begin(x), ie = std::end(x);
    auto j = std::begin(y), je = std::end(y);
    for (long long k = 0; i != ie || j != je; ++k) {
      if (i != ie && j != je)
        out.push_back(g(k, These<A, B>::makeThese(*i++, *j++)));
      else if (i != ie)
        out.push_back(g(k, These<A, B>::makeThis(*i++)));
      else
        out.push_back(g(k, These<A, B>::makeThat(*j++)));
    }
    return fromVectorAs<F>(std::move(out));
  }
  template <class G, class X, class Y>
  static auto alignWith(G&& g, const X& x, const Y& y) {
    return ialignWith([&](long long, auto&& t) { return g(std::forward<decltype(t)>(t)); }, x, y);
  }
  template <class A>
  static auto nil() {
    return Apply<F, A>();
  }
  template <class G, class X, class Y>
  static auto izipWith(G&& g, const X& x, const Y& y) {
    using A = detail::ElemFor<X>;
    using B = detail::ElemFor<Y>;
    using R = std::decay_t<std::invoke_result_t<G&, long long, const A&, const B&>>;
    std::vector<R> out;
    auto i = std::begin(x), ie = std::end(x);
    auto j = std::begin(y), je = std::end(y);
    for (long long k = 0; i != ie && j != je; ++k) out.push_back(g(k, *i++, *j++));
    return fromVectorAs<F>(std::move(out));
  }
  template <class G, class X, class Y>
  static auto zipWith(G&& g, const X& x, const Y& y) {
    return izipWith([&](long long, const auto& a, const auto& b) { return g(a, b); }, x, y);
  }
};

// Every interface for a tag whose containers are ranges of (key, element)
// pairs: positions are the keys. Rebuild::make<W>(std::vector<std::pair<K, W>>)
// builds a container from entries in iteration order; Rebuild::find(x, k)
// gives a pointer to k's element or nullptr.
template <class F, class Rebuild>
struct KeyedInterfaces {
  static constexpr bool keyedRange = true;

  template <class X>
  static long long length(const X& x) {
    return static_cast<long long>(std::size(x));
  }
  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    for (const auto& kv : x) g(kv.first, kv.second);
  }

  template <class G, class X>
  static auto imap(G&& g, const X& x) {
    using K = std::remove_cvref_t<decltype(std::begin(x)->first)>;
    using B = std::decay_t<std::invoke_result_t<G&, const K&, const detail::ElemFor<X>&>>;
    std::vector<std::pair<K, B>> out;
    out.reserve(std::size(x));
    for (const auto& kv : x) out.emplace_back(kv.first, g(kv.first, kv.second));
    return Rebuild::template make<B>(std::move(out));
  }
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    return imap([&](const auto&, const auto& a) { return g(a); }, x);
  }

  template <class E, class G, class X>
  static auto itraverseIn(G&& g, const X& x) {
    using K = std::remove_cvref_t<decltype(std::begin(x)->first)>;
    using A = detail::ElemFor<X>;
    using B = EffectValue<std::invoke_result_t<G&, const K&, const A&>>;
    std::vector<const K*> ks;
    std::vector<const A*> vs;
    ks.reserve(std::size(x));
    vs.reserve(std::size(x));
    for (const auto& kv : x) {
      ks.push_back(&kv.first);
      vs.push_back(&kv.second);
    }
    auto collected = sequenceStepsIn<E, B>(ks.size(), [&](std::size_t i) { return g(*ks[i], *vs[i]); });
    return Effect<E>::map(
        [ks](std::vector<B>&& v) {
          std::vector<std::pair<K, B>> out;
          out.reserve(v.size());
          for (std::size_t i = 0; i < v.size(); ++i) out.emplace_back(*ks[i], std::move(v[i]));
          return Rebuild::template make<B>(std::move(out));
        },
        std::move(collected));
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    return itraverseIn<E>([&](const auto&, const auto& a) { return g(a); }, x);
  }

  // Keys of x in its order, then keys of y that x lacks, in y's order.
  template <class G, class X, class Y>
  static auto ialignWith(G&& g, const X& x, const Y& y) {
    using K = std::remove_cvref_t<decltype(std::begin(x)->first)>;
    using A = std::remove_cvref_t<detail::ElemFor<X>>;
    using B = std::remove_cvref_t<detail::ElemFor<Y>>;
    using R = std::decay_t<std::invoke_result_t<G&, const K&, These<A, B>>>;
    std::vector<std::pair<K, R>> out;
    for (const auto& kv : x) {
      const B* b = Rebuild::find(y, kv.first);
      out.emplace_back(kv.first, g(kv.first, b ? These<A, B>::makeThese(kv.second, *b) : These<A, B>::makeThis(kv.second)));
    }
    for (const auto& kv : y)
      if (!Rebuild::find(x, kv.first)) out.emplace_back(kv.first, g(kv.first, These<A, B>::makeThat(kv.second)));
    return Rebuild::template make<R>(std::move(out));
  }
  template <class G, class X, class Y>
  static auto alignWith(G&& g, const X& x, const Y& y) {
    return ialignWith([&](const auto&, auto&& t) { return g(std::forward<decltype(t)>(t)); }, x, y);
  }
  template <class G, class X, class Y>
  static auto izipWith(G&& g, const X& x, const Y& y) {
    using K = std::remove_cvref_t<decltype(std::begin(x)->first)>;
    using A = detail::ElemFor<X>;
    using B = detail::ElemFor<Y>;
    using R = std::decay_t<std::invoke_result_t<G&, const K&, const A&, const B&>>;
    std::vector<std::pair<K, R>> out;
    for (const auto& kv : x)
      if (const auto* b = Rebuild::find(y, kv.first)) out.emplace_back(kv.first, g(kv.first, kv.second, *b));
    return Rebuild::template make<R>(std::move(out));
  }
  template <class G, class X, class Y>
  static auto zipWith(G&& g, const X& x, const Y& y) {
    return izipWith([&](const auto&, const auto& a, const auto& b) { return g(a, b); }, x, y);
  }
};

// Registers IMPL as each listed interface of TAG, one specialisation each:
//   PLATFORM_INTERFACES((), DListTag, DListInterfaces, Functor, Foldable)
//   PLATFORM_INTERFACES((class K), HashMapTag::With<K>, HashMapInterfaces<K>, Functor)
// PARAMS is the parenthesised template parameter list, () for a plain tag;
// IMPL holds no comma (name a type with one through an alias). Used inside
// namespace platform.
#define PLATFORM_INTERFACES(PARAMS, TAG, IMPL, ...) \
  PLATFORM_INTERFACES_EXPAND_(PLATFORM_INTERFACES_EACH_(PARAMS, TAG, (IMPL), __VA_ARGS__))
// Every interface but Align (whose nil not every container has), of a plain
// tag TAG or of a tag template over PARAM; the base may hold commas.
#define PLATFORM_ALL_INTERFACES(TAG, ...) \
  PLATFORM_INTERFACES_EXPAND_(            \
      PLATFORM_INTERFACES_CALL_(PLATFORM_INTERFACES_EACH_, (), TAG, (__VA_ARGS__), PLATFORM_INTERFACES_ALL_))
#define PLATFORM_ALL_INTERFACES_T(PARAM, TAG, ...)                                                      \
  PLATFORM_INTERFACES_EXPAND_(PLATFORM_INTERFACES_CALL_(PLATFORM_INTERFACES_EACH_, (class PARAM), TAG, \
                                                        (__VA_ARGS__), PLATFORM_INTERFACES_ALL_))

#define PLATFORM_INTERFACES_ALL_                                                                              \
  Functor, Foldable, Traversable, FunctorWithIndex, FoldableWithIndex, TraversableWithIndex, Semialign, Zip, \
      SemialignWithIndex, ZipWithIndex
#define PLATFORM_INTERFACES_CALL_(M, ...) M(__VA_ARGS__)
// One specialisation, then the rest of the list through a deferred call that
// each further scan of PLATFORM_INTERFACES_EXPAND_ expands (22 names at most;
// a longer list leaves PLATFORM_INTERFACES_AGAIN_ behind, which fails to compile).
#define PLATFORM_INTERFACES_EACH_(P, T, I, W, ...) \
  template <PLATFORM_INTERFACES_STRIP_ P>          \
  struct W<T> : PLATFORM_INTERFACES_STRIP_ I {};   \
  __VA_OPT__(PLATFORM_INTERFACES_AGAIN_ PLATFORM_INTERFACES_PARENS_(P, T, I, __VA_ARGS__))
#define PLATFORM_INTERFACES_AGAIN_() PLATFORM_INTERFACES_EACH_
#define PLATFORM_INTERFACES_PARENS_ ()
#define PLATFORM_INTERFACES_STRIP_(...) __VA_ARGS__
#define PLATFORM_INTERFACES_EXPAND_(...)                             \
  PLATFORM_INTERFACES_EXPAND4_(PLATFORM_INTERFACES_EXPAND4_(         \
      PLATFORM_INTERFACES_EXPAND4_(PLATFORM_INTERFACES_EXPAND4_(__VA_ARGS__))))
#define PLATFORM_INTERFACES_EXPAND4_(...)                            \
  PLATFORM_INTERFACES_EXPAND1_(PLATFORM_INTERFACES_EXPAND1_(         \
      PLATFORM_INTERFACES_EXPAND1_(PLATFORM_INTERFACES_EXPAND1_(__VA_ARGS__))))
#define PLATFORM_INTERFACES_EXPAND1_(...) __VA_ARGS__

}  // namespace platform

// The interfaces of the standard and platform containers come with these
// functions (the include is last, so either header may be included first).
#include <platform/functional/functor_instances.hpp>
