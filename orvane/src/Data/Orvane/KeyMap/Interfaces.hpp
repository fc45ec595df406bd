#pragma once
// KeyMap in the container interfaces, positions the keys, every walk in
// ascending key order:
//   platform::Functor, Foldable, Traversable, FunctorWithIndex,
//   FoldableWithIndex, TraversableWithIndex, Semialign, Align, Zip,
//   SemialignWithIndex, ZipWithIndex   (through the ordered map inside)
//   prunable::Filterable, Prunable, FilterableWithIndex, PrunableWithIndex
//   (the key map's own mapMaybe, filter and keyed forms; pruning traverses
//   and then keeps the present results)
// so platform::ifoldr_, prunable::iprune, platform::alignWith, ... take
// KeyMaps. keymap::interfaceRecords() lists the records.

#include <Data/Orvane/KeyMap.hpp>
#include <Prunable.hpp>

#include <span>

namespace orvane {

// The tag a KeyMap's type gives (platform::TagOf): the interfaces below and
// the lifted codecs are keyed by it.
using KeyMapOfTag = platform::TemplateTag<KeyMap>;

namespace keymap {
// The four filterable records of KeyMap, fields as prunable lays them out.
ORVANE_API std::span<const prunable::InstanceRecord> interfaceRecords();
}  // namespace keymap

namespace internal {
struct KeyMapInterfaces {
  using Inner = platform::OrdMapTag::With<Key>;
  using Index = Key;
  static constexpr bool keyedRange = true;

  template <class W>
  static KeyMap<W> wrap(platform::OrdMap<Key, W> m) {
    return KeyMap<W>(std::move(m));
  }
  static auto wrapping() {
    return [](auto&& m) { return wrap(std::move(m)); };
  }

  template <class X>
  static long long length(const X& m) {
    return m.size();
  }
  template <class X, class G>
  static void iforEach(const X& m, G&& g) {
    for (const auto& kv : m) g(kv.first, kv.second);
  }
  template <class G, class X>
  static auto fmap(G&& g, const X& m) {
    return keymap::map(g, m);
  }
  template <class G, class X>
  static auto imap(G&& g, const X& m) {
    return keymap::mapWithKey(g, m);
  }
  template <class G, class B, class X>
  static B ifoldr(G&& g, B z, const X& m) {
    return platform::ifoldr(g, std::move(z), m.toMap());
  }
  template <class E, class G, class X>
  static auto itraverseIn(G&& g, const X& m) {
    return platform::Effect<E>::map(wrapping(),
                                    platform::TraversableWithIndex<Inner>::template itraverseIn<E>(g, m.toMap()));
  }
  template <class E, class G, class X>
  static auto traverseIn(G&& g, const X& m) {
    return platform::Effect<E>::map(wrapping(), platform::Traversable<Inner>::template traverseIn<E>(g, m.toMap()));
  }
  template <class G, class X, class Y>
  static auto ialignWith(G&& g, const X& a, const Y& b) {
    return wrap(platform::SemialignWithIndex<Inner>::ialignWith(g, a.toMap(), b.toMap()));
  }
  template <class G, class X, class Y>
  static auto alignWith(G&& g, const X& a, const Y& b) {
    return keymap::alignWith(g, a, b);
  }
  template <class A>
  static KeyMap<A> nil() {
    return KeyMap<A>();
  }
  template <class G, class X, class Y>
  static auto izipWith(G&& g, const X& a, const Y& b) {
    return keymap::intersectionWithKey(g, a, b);
  }
  template <class G, class X, class Y>
  static auto zipWith(G&& g, const X& a, const Y& b) {
    return keymap::intersectionWith(g, a, b);
  }
};

struct KeyMapRecords {
  using FunctorBase = platform::Functor<KeyMapOfTag>;
  using TraversableBase = platform::Traversable<KeyMapOfTag>;
  using FunctorWithIndexBase = platform::FunctorWithIndex<KeyMapOfTag>;
  using TraversableWithIndexBase = platform::TraversableWithIndex<KeyMapOfTag>;
  using Index = Key;
  template <class G, class V>
  static auto mapMaybe(G&& g, const KeyMap<V>& m) {
    return keymap::mapMaybe(g, m);
  }
  template <class V>
  static auto catMaybes(const KeyMap<std::optional<V>>& m) {
    return keymap::mapMaybeWithKey([](const Key&, const std::optional<V>& o) { return o; }, m);
  }
  template <class P, class V>
  static KeyMap<V> filter(P&& p, const KeyMap<V>& m) {
    return keymap::filter([&](const V& v) { return static_cast<bool>(p(v)); }, m);
  }
  template <class G, class V>
  static auto imapMaybe(G&& g, const KeyMap<V>& m) {
    return keymap::mapMaybeWithKey(g, m);
  }
  template <class P, class V>
  static KeyMap<V> ifilter(P&& p, const KeyMap<V>& m) {
    return keymap::filterWithKey([&](const Key& k, const V& v) { return static_cast<bool>(p(k, v)); }, m);
  }
};
}  // namespace internal
}  // namespace orvane

namespace platform {
PLATFORM_ALL_INTERFACES(orvane::KeyMapOfTag, orvane::internal::KeyMapInterfaces)
PLATFORM_INTERFACES((), orvane::KeyMapOfTag, orvane::internal::KeyMapInterfaces, Align)
}  // namespace platform

namespace prunable {
template <>
struct Filterable<orvane::KeyMapOfTag> : orvane::internal::KeyMapRecords {};
template <>
struct Prunable<orvane::KeyMapOfTag> : orvane::internal::KeyMapRecords {
  using FilterableBase = Filterable<orvane::KeyMapOfTag>;
};
template <>
struct FilterableWithIndex<orvane::KeyMapOfTag> : orvane::internal::KeyMapRecords {
  using FilterableBase = Filterable<orvane::KeyMapOfTag>;
};
template <>
struct PrunableWithIndex<orvane::KeyMapOfTag> : orvane::internal::KeyMapRecords {
  using PrunableBase = Prunable<orvane::KeyMapOfTag>;
};
}  // namespace prunable
