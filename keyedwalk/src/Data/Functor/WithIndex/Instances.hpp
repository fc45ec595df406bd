#pragma once
// Position-aware map, fold and traversal (FunctorWithIndex,
// FoldableWithIndex, TraversableWithIndex of <platform/functional/functor.hpp>) for
// four containers:
//   platform::Tagged<S, A>   position Unit; the value is the element
//   platform::Solo<A>        position Unit; the box holds the element
//   platform::Vector<A>      position: offset from the slice's start (long long)
//   platform::HashMap<K, A>  position: the key; walks in iteration order
//
// The records are the trait specialisations; each names, as its first
// members, the records it requires (FunctorBase, FoldableBase, ...). The
// operations are the free functions of <platform/functional/functor.hpp> (imap,
// ifoldMap, ifoldMap_, ifoldr, ifoldl, ifoldr_, ifoldl_, itraverse), which
// dispatch to these records; the records are also named here:
//   keyedwalk::FunctorWithIndexVector, FoldableWithIndexVector, ...
//
// Folds (x_i the element at position i, n the length):
//   ifoldr   g(0, x0, [g(1, x1, ... [z])]): g gets the rest as a Deferred
//   ifoldl   g(n-1, [g(n-2, ... [z] ..., xn-2)], xn-1): from the last element
//   ifoldr_  from position n-1 down to 0, each result handed on
//   ifoldl_  from position 0 up
//   ifoldMap g(0,x0) <> (g(1,x1) <> (... <> mempty)); ifoldMap_ the strict
//            left form (mempty <> g(0,x0)) <> ..., also for a single element
// Vector loops index the slice directly; hash-map walks follow the map's
// iteration order for every operation.

#include <platform/core/export.hpp>
#include <platform/functional/functor.hpp>
#include <platform/functional/hashmap_interfaces.hpp>
#include <platform/values/tagged.hpp>
#include <platform/containers/vector.hpp>

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace keyedwalk {

// One implementation record: its interface, its container, and its fields
// in order (required records first, then operations).
struct InstanceRecord {
  std::string_view interface;
  std::string_view container;
  std::span<const std::string_view> fields;
};

// The twelve records, Tagged, Vector, HashMap, Solo, each as
// FunctorWithIndex, FoldableWithIndex, TraversableWithIndex.
KEYEDWALK_API std::span<const InstanceRecord> instanceRecords();

namespace internal {

// Position-aware forms of a container of exactly one element at Unit.
template <class Get>
struct SingleWithIndex {
  using Index = platform::Unit;

  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    g(platform::Unit{}, Get::get(x));
  }
  template <class G, class X>
  static auto imap(G&& g, const X& x) {
    return Get::make(g(platform::Unit{}, Get::get(x)));
  }
  template <class G, class X>
  static auto ifoldMap(G&& g, const X& x) {
    return g(platform::Unit{}, Get::get(x));
  }
  template <class G, class X>
  static auto ifoldMap_(G&& g, const X& x) {
    using M = std::decay_t<decltype(g(platform::Unit{}, Get::get(x)))>;
    return platform::mappend(platform::mempty<M>(), g(platform::Unit{}, Get::get(x)));
  }
  template <class G, class B, class X>
  static B ifoldr(G&& g, B z, const X& x) {
    struct Ready {
      const B* z;
      B run() const { return *z; }
    } ready{&z};
    return g(platform::Unit{}, Get::get(x), platform::Deferred<B>(ready));
  }
  template <class G, class B, class X>
  static B ifoldr_(G&& g, B z, const X& x) {
    return g(platform::Unit{}, Get::get(x), std::move(z));
  }
  template <class G, class B, class X>
  static B ifoldl(G&& g, B z, const X& x) {
    struct Ready {
      const B* z;
      B run() const { return *z; }
    } ready{&z};
    return g(platform::Unit{}, platform::Deferred<B>(ready), Get::get(x));
  }
  template <class G, class B, class X>
  static B ifoldl_(G&& g, B z, const X& x) {
    return g(platform::Unit{}, std::move(z), Get::get(x));
  }
  template <class E, class G, class X>
  static auto itraverseIn(G&& g, const X& x) {
    using B = platform::EffectValue<std::invoke_result_t<G&, platform::Unit, decltype(Get::get(x))>>;
    return platform::Effect<E>::map([](B&& b) { return Get::make(std::move(b)); }, g(platform::Unit{}, Get::get(x)));
  }
};

// The rest of a right fold over positions [at, n) of a slice.
template <class T, class G, class B>
struct VectorRight {
  static constexpr std::string_view strictFold = "ifoldr_";
  const T* xs;
  long long at, n;
  G* g;
  const B* z;
  B run() const {
    if (at == n) return *z;
    VectorRight rest{xs, at + 1, n, g, z};
    return (*g)(at, xs[at], platform::Deferred<B>(rest));
  }
};
// The left fold over positions [0, upTo) of a slice.
template <class T, class G, class B>
struct VectorLeft {
  static constexpr std::string_view strictFold = "ifoldl_";
  const T* xs;
  long long upTo;
  G* g;
  const B* z;
  B run() const {
    if (upTo == 0) return *z;
    VectorLeft before{xs, upTo - 1, g, z};
    return (*g)(upTo - 1, platform::Deferred<B>(before), xs[upTo - 1]);
  }
};

struct VectorWithIndex {
  using Index = long long;

  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    const auto* xs = x.data();
    for (long long i = 0, n = x.size(); i < n; ++i) g(i, xs[i]);
  }
  // One new array of n places, filled in one pass.
  template <class G, class X>
  static auto imap(G&& g, const X& x) {
    using A = platform::TagArg<X>;
    using B = std::decay_t<std::invoke_result_t<G&, long long, const A&>>;
    const A* xs = x.data();
    return platform::Vector<B>::generate(x.size(), [&](long long i) { return g(i, xs[i]); });
  }
  // The element results made in order, combined right-nested.
  template <class G, class X>
  static auto ifoldMap(G&& g, const X& x) {
    using A = platform::TagArg<X>;
    using M = std::decay_t<std::invoke_result_t<G&, long long, const A&>>;
    std::vector<M> parts;
    parts.reserve(static_cast<std::size_t>(x.size()));
    iforEach(x, [&](long long i, const A& a) { parts.push_back(g(i, a)); });
    M acc = platform::mempty<M>();
    for (std::size_t k = parts.size(); k > 0; --k) acc = platform::mappend(std::move(parts[k - 1]), acc);
    return acc;
  }
  template <class G, class X>
  static auto ifoldMap_(G&& g, const X& x) {
    using A = platform::TagArg<X>;
    using M = std::decay_t<std::invoke_result_t<G&, long long, const A&>>;
    M acc = platform::mempty<M>();
    iforEach(x, [&](long long i, const A& a) { acc = platform::mappend(std::move(acc), g(i, a)); });
    return acc;
  }
  template <class G, class B, class X>
  static B ifoldr(G&& g, B z, const X& x) {
    VectorRight<platform::TagArg<X>, std::remove_reference_t<G>, B> s{x.data(), 0, x.size(), &g, &z};
    return s.run();
  }
  template <class G, class B, class X>
  static B ifoldl(G&& g, B z, const X& x) {
    VectorLeft<platform::TagArg<X>, std::remove_reference_t<G>, B> s{x.data(), x.size(), &g, &z};
    return s.run();
  }
  template <class G, class B, class X>
  static B ifoldr_(G&& g, B z, const X& x) {
    const auto* xs = x.data();
    for (long long i = x.size(); i > 0; --i) z = g(i - 1, xs[i - 1], std::move(z));
    return z;
  }
  template <class G, class B, class X>
  static B ifoldl_(G&& g, B z, const X& x) {
    const auto* xs = x.data();
    for (long long i = 0, n = x.size(); i < n; ++i) z = g(i, std::move(z), xs[i]);
    return z;
  }
  // g on each position in order, the effects combined left to right; the
  // results fill a new array of n places.
  template <class E, class G, class X>
  static auto itraverseIn(G&& g, const X& x) {
    using A = platform::TagArg<X>;
    using B = platform::EffectValue<std::invoke_result_t<G&, long long, const A&>>;
    const A* xs = x.data();
    const std::size_t n = static_cast<std::size_t>(x.size());
    auto collected = platform::sequenceStepsIn<E, B>(n, [&](std::size_t i) { return g(static_cast<long long>(i), xs[i]); });
    return platform::Effect<E>::map(
        [n](std::vector<B>&& v) {
          if (v.size() > n) v.resize(n);
          return platform::Vector<B>(std::move(v));
        },
        std::move(collected));
  }
};

// The rest of a right fold over a hash map from an iterator on.
template <class It, class G, class B>
struct MapRight {
  static constexpr std::string_view strictFold = "ifoldr_";
  It it, end;
  G* g;
  const B* z;
  B run() const {
    if (it == end) return *z;
    MapRight rest{std::next(it), end, g, z};
    return (*g)(it->first, it->second, platform::Deferred<B>(rest));
  }
};
template <class K>
struct HashMapWithIndex : platform::HashMapInterfaces<K> {
  using Index = K;

  template <class X, class G>
  static void iforEach(const X& x, G&& g) {
    for (const auto& kv : x) g(kv.first, kv.second);
  }
  template <class G, class X>
  static auto ifoldMap(G&& g, const X& x) {
    using M = std::decay_t<std::invoke_result_t<G&, const K&, const platform::TagArg<X>&>>;
    std::vector<M> parts;
    parts.reserve(static_cast<std::size_t>(x.size()));
    for (const auto& kv : x) parts.push_back(g(kv.first, kv.second));
    M acc = platform::mempty<M>();
    for (std::size_t k = parts.size(); k > 0; --k) acc = platform::mappend(std::move(parts[k - 1]), acc);
    return acc;
  }
  template <class G, class X>
  static auto ifoldMap_(G&& g, const X& x) {
    using M = std::decay_t<std::invoke_result_t<G&, const K&, const platform::TagArg<X>&>>;
    M acc = platform::mempty<M>();
    for (const auto& kv : x) acc = platform::mappend(std::move(acc), g(kv.first, kv.second));
    return acc;
  }
  // The map's own right fold with key: each call gets the rest deferred.
  template <class G, class B, class X>
  static B ifoldr(G&& g, B z, const X& x) {
    MapRight<decltype(x.begin()), std::remove_reference_t<G>, B> s{x.begin(), x.end(), &g, &z};
    return s.run();
  }
  template <class G, class B, class X>
  static B ifoldl(G&& g, B z, const X& x) {
    // platform's left-fold step, over pointers to the map's entries.
    auto es = entries(x);
    platform::detail::IFoldlStep<decltype(es), std::remove_reference_t<G>, B> s{&es, es.size(), &g, &z};
    return s.run();
  }
  template <class G, class B, class X>
  static B ifoldr_(G&& g, B z, const X& x) {
    auto es = entries(x);
    for (std::size_t k = es.size(); k > 0; --k) z = g(es[k - 1]->first, es[k - 1]->second, std::move(z));
    return z;
  }
  template <class G, class B, class X>
  static B ifoldl_(G&& g, B z, const X& x) {
    for (const auto& kv : x) z = g(kv.first, std::move(z), kv.second);
    return z;
  }

 private:
  template <class X>
  static auto entries(const X& x) {
    std::vector<const typename X::value_type*> es;
    es.reserve(static_cast<std::size_t>(x.size()));
    for (const auto& kv : x) es.push_back(&kv);
    return es;
  }
};

}  // namespace internal
}  // namespace keyedwalk

namespace platform {

// ---- Tagged ----
template <class S>
struct FunctorWithIndex<TaggedTag::With<S>> : keyedwalk::internal::SingleWithIndex<detail::TaggedGet<S>> {
  using FunctorBase = Functor<TaggedTag::With<S>>;
};
template <class S>
struct FoldableWithIndex<TaggedTag::With<S>> : keyedwalk::internal::SingleWithIndex<detail::TaggedGet<S>> {
  using FoldableBase = Foldable<TaggedTag::With<S>>;
};
template <class S>
struct TraversableWithIndex<TaggedTag::With<S>> : keyedwalk::internal::SingleWithIndex<detail::TaggedGet<S>> {
  using FunctorWithIndexBase = FunctorWithIndex<TaggedTag::With<S>>;
  using FoldableWithIndexBase = FoldableWithIndex<TaggedTag::With<S>>;
  using TraversableBase = Traversable<TaggedTag::With<S>>;
};

// ---- Vector ----
template <>
struct FunctorWithIndex<VectorTag> : keyedwalk::internal::VectorWithIndex {
  using FunctorBase = Functor<VectorTag>;
};
template <>
struct FoldableWithIndex<VectorTag> : keyedwalk::internal::VectorWithIndex {
  using FoldableBase = Foldable<VectorTag>;
};
template <>
struct TraversableWithIndex<VectorTag> : keyedwalk::internal::VectorWithIndex {
  using FunctorWithIndexBase = FunctorWithIndex<VectorTag>;
  using FoldableWithIndexBase = FoldableWithIndex<VectorTag>;
  using TraversableBase = Traversable<VectorTag>;
};

// ---- HashMap ----
template <class K>
struct FunctorWithIndex<HashMapTag::With<K>> : keyedwalk::internal::HashMapWithIndex<K> {
  using FunctorBase = Functor<HashMapTag::With<K>>;
};
template <class K>
struct FoldableWithIndex<HashMapTag::With<K>> : keyedwalk::internal::HashMapWithIndex<K> {
  using FoldableBase = Foldable<HashMapTag::With<K>>;
};
template <class K>
struct TraversableWithIndex<HashMapTag::With<K>> : keyedwalk::internal::HashMapWithIndex<K> {
  using FunctorWithIndexBase = FunctorWithIndex<HashMapTag::With<K>>;
  using FoldableWithIndexBase = FoldableWithIndex<HashMapTag::With<K>>;
  using TraversableBase = Traversable<HashMapTag::With<K>>;
};

// ---- Solo ----
template <>
struct FunctorWithIndex<SoloTag> : keyedwalk::internal::SingleWithIndex<detail::SoloGet> {
  using FunctorBase = Functor<SoloTag>;
};
template <>
struct FoldableWithIndex<SoloTag> : keyedwalk::internal::SingleWithIndex<detail::SoloGet> {
  using FoldableBase = Foldable<SoloTag>;
};
template <>
struct TraversableWithIndex<SoloTag> : keyedwalk::internal::SingleWithIndex<detail::SoloGet> {
  using FunctorWithIndexBase = FunctorWithIndex<SoloTag>;
  using FoldableWithIndexBase = FoldableWithIndex<SoloTag>;
  using TraversableBase = Traversable<SoloTag>;
};

}  // namespace platform

namespace keyedwalk {

template <class S>
using FunctorWithIndexTagged = platform::FunctorWithIndex<platform::TaggedTag::With<S>>;
template <class S>
using FoldableWithIndexTagged = platform::FoldableWithIndex<platform::TaggedTag::With<S>>;
template <class S>
using TraversableWithIndexTagged = platform::TraversableWithIndex<platform::TaggedTag::With<S>>;
using FunctorWithIndexVector = platform::FunctorWithIndex<platform::VectorTag>;
using FoldableWithIndexVector = platform::FoldableWithIndex<platform::VectorTag>;
using TraversableWithIndexVector = platform::TraversableWithIndex<platform::VectorTag>;
template <class K>
using FunctorWithIndexHashMap = platform::FunctorWithIndex<platform::HashMapTag::With<K>>;
template <class K>
using FoldableWithIndexHashMap = platform::FoldableWithIndex<platform::HashMapTag::With<K>>;
template <class K>
using TraversableWithIndexHashMap = platform::TraversableWithIndex<platform::HashMapTag::With<K>>;
using FunctorWithIndexSolo = platform::FunctorWithIndex<platform::SoloTag>;
using FoldableWithIndexSolo = platform::FoldableWithIndex<platform::SoloTag>;
using TraversableWithIndexSolo = platform::TraversableWithIndex<platform::SoloTag>;

}  // namespace keyedwalk
