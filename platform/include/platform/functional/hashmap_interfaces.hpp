#pragma once
// Container interfaces of HashMap and HashSet (see
// <platform/functional/functor.hpp>), written against their public operations: every
// walk follows the map's iteration order (begin() to end()).
//
//   HashMapTag::With<K>  HashMap<K, _>: Functor (map-with-key keeps the shape),
//                        Foldable, Traversable, Semialign, Zip; the
//                        position-aware forms (positions are the keys) are
//                        keyedwalk's (Data/Functor/WithIndex/Instances.hpp)
//   HashSetTag           HashSet<_>: Foldable, in iteration order

#include <platform/functional/functor.hpp>
#include <platform/containers/hashmap.hpp>
#include <platform/containers/hashset.hpp>

#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
struct HashMapRebuild {
  template <class W, class K>
  static HashMap<K, W> make(std::vector<std::pair<K, W>>&& es) {
    return HashMap<K, W>::fromList(es);
  }
  template <class X, class K>
  static auto find(const X& x, const K& k) {
    return x.find(k);
  }
};

// A map of x's shape whose value at the j-th entry of x (in iteration order)
// is vs[j]. Map-with-key keeps the shape and hashes; it is taken when it
// visits the entries in iteration order, which the key check confirms
// (otherwise the map is rebuilt from the entries).
template <class K, class A, class W>
HashMap<K, W> withValues(const HashMap<K, A>& x, std::vector<W>&& vs, const std::vector<const K*>& keys) {
  std::size_t j = 0;
  bool inOrder = true;
  HashMap<K, W> out = x.mapWithKey([&](const K& k, const A&) -> W {
    const std::size_t at = j++;
    if (at >= vs.size() || !(k == *keys[at])) {
      inOrder = false;
      return vs.front();
    }
    return vs[at];
  });
  if (inOrder && j == vs.size()) return out;
  std::vector<std::pair<K, W>> es;
  es.reserve(vs.size());
  for (std::size_t i = 0; i < vs.size(); ++i) es.emplace_back(*keys[i], std::move(vs[i]));
  return HashMap<K, W>::fromList(es);
}
}  // namespace detail

template <class K>
struct HashMapInterfaces : KeyedInterfaces<HashMapTag::With<K>, detail::HashMapRebuild> {
  using Index = K;

  template <class G, class X>
  static auto imap(G&& g, const X& x) {
    return x.mapWithKey(g);
  }
  template <class G, class X>
  static auto fmap(G&& g, const X& x) {
    return x.map(g);
  }
  // Runs g on the entries in iteration order and rebuilds the map with the
  // same keys and hashes.
  template <class E, class G, class X>
  static auto itraverseIn(G&& g, const X& x) {
    using A = detail::ElemFor<X>;
    using B = EffectValue<std::invoke_result_t<G&, const K&, const A&>>;
    std::vector<const K*> ks;
    std::vector<const A*> vs;
    ks.reserve(static_cast<std::size_t>(x.size()));
    vs.reserve(static_cast<std::size_t>(x.size()));
    for (const auto& kv : x) {
      ks.push_back(&kv.first);
      vs.push_back(&kv.second);
    }
    auto collected = sequenceStepsIn<E, B>(ks.size(), [&](std::size_t i) { return g(*ks[i], *vs[i]); });
    return Effect<E>::map(
        [x, ks = std::move(ks)](std::vector<B>&& v) { return detail::withValues(x, std::move(v), ks); },
        std::move(collected));
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& x) {
    return itraverseIn<E>([&](const K&, const auto& a) { return g(a); }, x);
  }
};

PLATFORM_INTERFACES((class K), HashMapTag::With<K>, HashMapInterfaces<K>,
                    Functor, Foldable, Traversable, Semialign, Zip, SemialignWithIndex, ZipWithIndex)

template <>
struct Foldable<HashSetTag> {
  template <class X>
  static long long length(const X& x) {
    return x.size();
  }
};

}  // namespace platform
