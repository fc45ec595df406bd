// Filterable and prunable maps, positions the keys: OrdMap, std::map,
// std::unordered_map, HashMap and IntMap.
//
// The pure operations are the maps' own (OrdMap, HashMap and IntMap keep or
// drop entries of their own structure without comparing or hashing a key).
// The effectful ones run the steps in the map's order (ascending keys;
// HashMap: its iteration order; IntMap: ascending signed keys) and keep the
// present results: OrdMap builds the kept entries in the same pass (already
// in key order), HashMap and IntMap traverse into a map of their own shape
// and drop the absent entries from it.

// A part of <Prunable.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Prunable.hpp>
#ifndef PRUNABLE_INTERNAL_MAPS_HPP
#define PRUNABLE_INTERNAL_MAPS_HPP

#include <platform/containers/hashmap.hpp>
#include <platform/functional/hashmap_interfaces.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/ordmap.hpp>

#include <map>
#include <unordered_map>

namespace prunable::internal {

// The entries whose results are present, keyed as in the map: one type per
// map and result type, not per step.
template <class Build, class X, class K, class O, class B>
struct KeepPresentEntries {
  std::vector<const K*> ks;
  X keep;  // a shared map keeps its nodes, so the keys, alive for an effect run later
  auto operator()(std::vector<O>&& rs) const {
    return Build::template build<K, B>(rs.size(), [&](auto&& put) {
      for (std::size_t i = 0; i < rs.size(); ++i)
        if (rs[i]) put(*ks[i], std::move(*rs[i]));
    });
  }
};

// Runs g(k, v) on every entry of x in its order, in E; `build<B>(bound, fill)`
// makes the map of the entries whose results are present (fill calls
// put(key, value) in the map's order).
template <class Build, class E, class G, class X>
auto pruneEntriesIn(G&& g, const X& x) {
  using K = std::remove_cvref_t<decltype(std::begin(x)->first)>;
  using A = std::remove_cvref_t<decltype(std::begin(x)->second)>;
  using O = platform::EffectValue<std::invoke_result_t<G&, const K&, const A&>>;
  using B = typename OptionalArg<O>::type;
  std::vector<const K*> ks;
  std::vector<const A*> vs;
  ks.reserve(static_cast<std::size_t>(std::size(x)));
  vs.reserve(static_cast<std::size_t>(std::size(x)));
  for (const auto& kv : x) {
    ks.push_back(&kv.first);
    vs.push_back(&kv.second);
  }
  auto steps = platform::sequenceStepsIn<E, O>(ks.size(), [&](std::size_t i) { return g(*ks[i], *vs[i]); });
  return platform::Effect<E>::map(KeepPresentEntries<Build, X, K, O, B>{std::move(ks), x}, std::move(steps));
}

struct BuildOrdMap {
  template <class K, class B, class Fill>
  static platform::OrdMap<K, B> build(std::size_t bound, Fill&& fill) {
    std::vector<std::pair<K, B>> out;
    out.reserve(bound);
    fill([&](const K& k, B&& b) { out.emplace_back(k, std::move(b)); });
    return platform::OrdMap<K, B>::fromAscVector(std::move(out));
  }
};
struct BuildStdMap {
  template <class K, class B, class Fill>
  static std::map<K, B> build(std::size_t, Fill&& fill) {
    std::map<K, B> out;
    fill([&](const K& k, B&& b) { out.emplace_hint(out.end(), k, std::move(b)); });
    return out;
  }
};
struct BuildStdUnorderedMap {
  template <class K, class B, class Fill>
  static std::unordered_map<K, B> build(std::size_t bound, Fill&& fill) {
    std::unordered_map<K, B> out;
    out.reserve(bound);
    fill([&](const K& k, B&& b) { out.emplace(k, std::move(b)); });
    return out;
  }
};

// Maps with their own mapMaybe, filter and keyed forms (OrdMap).
template <class F>
struct OwnMapOps {
  template <class G, class X>
  static auto mapMaybe(G&& g, const X& x) {
    return x.mapMaybe(g);
  }
  template <class P, class X>
  static X filter(P&& p, const X& x) {
    return x.filter([&](const auto& v) { return static_cast<bool>(p(v)); });
  }
  template <class G, class X>
  static auto imapMaybe(G&& g, const X& x) {
    return x.mapMaybeWithKey(g);
  }
  template <class P, class X>
  static X ifilter(P&& p, const X& x) {
    return x.filterWithKey([&](const auto& k, const auto& v) { return static_cast<bool>(p(k, v)); });
  }
};

// std::map and std::unordered_map: rebuilt from the kept entries in order.
template <class Build>
struct StdMapOps {
  template <class G, class X>
  static auto imapMaybe(G&& g, const X& x) {
    using K = typename X::key_type;
    using B = typename OptionalArg<std::decay_t<std::invoke_result_t<G&, const K&, const typename X::mapped_type&>>>::type;
    return Build::template build<K, B>(x.size(), [&](auto&& put) {
      for (const auto& kv : x)
        if (auto r = g(kv.first, kv.second)) put(kv.first, std::move(*r));
    });
  }
  template <class G, class X>
  static auto mapMaybe(G&& g, const X& x) {
    return imapMaybe([&](const auto&, const auto& v) { return g(v); }, x);
  }
  template <class P, class X>
  static X ifilter(P&& p, const X& x) {
    return imapMaybe([&](const auto& k, const auto& v) { return keepIf(static_cast<bool>(p(k, v)), v); }, x);
  }
  template <class P, class X>
  static X filter(P&& p, const X& x) {
    return imapMaybe([&](const auto&, const auto& v) { return keepIf(static_cast<bool>(p(v)), v); }, x);
  }
};

template <class Build>
struct EntryPrune {
  template <class E, class G, class X>
  static auto ipruneIn(G&& g, const X& x) {
    return pruneEntriesIn<Build, E>(g, x);
  }
  template <class E, class G, class X>
  static auto pruneIn(G&& g, const X& x) {
    return pruneEntriesIn<Build, E>([&](const auto&, const auto& v) { return g(v); }, x);
  }
};

template <class F, class K, class Ops, class Build>
struct KeyedRecords : Ops, EntryPrune<Build> {
  using FunctorBase = platform::Functor<F>;
  using TraversableBase = platform::Traversable<F>;
  using FunctorWithIndexBase = platform::FunctorWithIndex<F>;
  using TraversableWithIndexBase = platform::TraversableWithIndex<F>;
  using Index = K;
};

// HashMap: traversal in iteration order keeps the map's shape; the absent
// results are then dropped by its structure-preserving keep-present walk.
template <class K>
struct HashMapRecords : OwnMapOps<platform::HashMapTag::With<K>> {
  using F = platform::HashMapTag::With<K>;
  // The position-aware bases are keyedwalk's records.
  using FunctorBase = platform::Functor<F>;
  using TraversableBase = platform::Traversable<F>;
  using FunctorWithIndexBase = keyedwalk::FunctorWithIndexHashMap<K>;
  using TraversableWithIndexBase = keyedwalk::TraversableWithIndexHashMap<K>;
  using Index = K;

  template <class X>
  static auto catMaybes(const X& x) {
    return x.mapMaybe([](const auto& o) { return o; });
  }
  template <class E, class G, class X>
  static auto ipruneIn(G&& g, const X& x) {
    return platform::Effect<E>::map(CatMaybesOf{},
                                    TraversableWithIndexBase::template itraverseIn<E>(g, x));
  }
  template <class E, class G, class X>
  static auto pruneIn(G&& g, const X& x) {
    return ipruneIn<E>([&](const auto&, const auto& v) { return g(v); }, x);
  }
};

// IntMap: its own traversal (ascending signed keys, same shape), then its
// keep-present walk.
struct IntMapRecords {
  using Index = long long;
  template <class G, class V>
  static auto mapMaybe(G&& g, const platform::IntMap<V>& x) {
    return x.mapMaybe(g);
  }
  template <class V>
  static auto catMaybes(const platform::IntMap<std::optional<V>>& x) {
    return x.mapMaybe([](const auto& o) { return o; });
  }
  template <class P, class V>
  static platform::IntMap<V> filter(P&& p, const platform::IntMap<V>& x) {
    return x.filter([&](const V& v) { return static_cast<bool>(p(v)); });
  }
  template <class G, class V>
  static auto imapMaybe(G&& g, const platform::IntMap<V>& x) {
    return x.mapMaybeWithKey([&](long long k, const V& v) { return g(k, v); });
  }
  template <class P, class V>
  static platform::IntMap<V> ifilter(P&& p, const platform::IntMap<V>& x) {
    return x.filterWithKey([&](long long k, const V& v) { return static_cast<bool>(p(k, v)); });
  }
  template <class E, class G, class V>
  static auto ipruneIn(G&& g, const platform::IntMap<V>& x) {
    return platform::Effect<E>::map(CatMaybesOf{},
                                    x.template traverseWithKeyIn<E>([&](long long k, const V& v) { return g(k, v); }));
  }
  template <class E, class G, class V>
  static auto pruneIn(G&& g, const platform::IntMap<V>& x) {
    return ipruneIn<E>([&](long long, const V& v) { return g(v); }, x);
  }
};

}  // namespace prunable::internal

namespace prunable {

#define PRUNABLE_MAP_(TAG, ...)                                   \
  template <class K>                                              \
  struct Filterable<TAG> : __VA_ARGS__ {};                        \
  template <class K>                                              \
  struct Prunable<TAG> : __VA_ARGS__ {                            \
    using FilterableBase = Filterable<TAG>;                       \
  };                                                              \
  template <class K>                                              \
  struct FilterableWithIndex<TAG> : __VA_ARGS__ {                 \
    using FilterableBase = Filterable<TAG>;                       \
  };                                                              \
  template <class K>                                              \
  struct PrunableWithIndex<TAG> : __VA_ARGS__ {                   \
    using PrunableBase = Prunable<TAG>;                           \
  };

#define PRUNABLE_COMMA_ ,
PRUNABLE_MAP_(platform::OrdMapTag::template With<K>,
              internal::KeyedRecords<platform::OrdMapTag::With<K> PRUNABLE_COMMA_ K PRUNABLE_COMMA_
                                         internal::OwnMapOps<platform::OrdMapTag::With<K>> PRUNABLE_COMMA_
                                             internal::BuildOrdMap>)
PRUNABLE_MAP_(platform::StdMapTag::template With<K>,
              internal::KeyedRecords<platform::StdMapTag::With<K> PRUNABLE_COMMA_ K PRUNABLE_COMMA_
                                         internal::StdMapOps<internal::BuildStdMap> PRUNABLE_COMMA_
                                             internal::BuildStdMap>)
PRUNABLE_MAP_(platform::StdUnorderedMapTag::template With<K>,
              internal::KeyedRecords<platform::StdUnorderedMapTag::With<K> PRUNABLE_COMMA_ K PRUNABLE_COMMA_
                                         internal::StdMapOps<internal::BuildStdUnorderedMap> PRUNABLE_COMMA_
                                             internal::BuildStdUnorderedMap>)
PRUNABLE_MAP_(platform::HashMapTag::template With<K>, internal::HashMapRecords<K>)
#undef PRUNABLE_COMMA_
#undef PRUNABLE_MAP_

template <>
struct Filterable<platform::IntMapTag> : internal::IntMapRecords {};
template <>
struct Prunable<platform::IntMapTag> : internal::IntMapRecords {
  using FilterableBase = Filterable<platform::IntMapTag>;
};
template <>
struct FilterableWithIndex<platform::IntMapTag> : internal::IntMapRecords {
  using FilterableBase = Filterable<platform::IntMapTag>;
};
template <>
struct PrunableWithIndex<platform::IntMapTag> : internal::IntMapRecords {
  using PrunableBase = Prunable<platform::IntMapTag>;
};

}  // namespace prunable

#endif  // PRUNABLE_INTERNAL_MAPS_HPP
