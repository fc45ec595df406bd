#pragma once
// HashMap<K, V>: a persistent hash map (hash array mapped trie).
//
// Keys are hashed once, with `platform::hash` (the `hashWithSalt`
// customisation point; std::string and std::string_view keys, and pairs
// holding one, with the word-at-a-time hash of core/hash.hpp, see
// detail/hamt.hpp's keyHash),
// and compared with `==`. Each item keeps its key's
// hash, so filtering, mapping and rebuilding passes never hash or compare a
// key again; integer and enumeration keys, whose hash is one multiply and
// one XOR away, keep none, and their passes recompute it from the key. The
// trie itself is in platform/detail/hamt.hpp.
//
// Style as OrdMap: const member functions returning new maps that share
// structure; concurrent readers are safe; dropping a map frees it with a
// loop. The rvalue forms (`std::move(m).insert(k, v)`, delete_, alter, ...)
// give the same result and change in place the nodes that `m` alone owns.
// Traversal order (iteration, folds, mapWithKey, mapMaybe): depth first, a
// node's items in ascending fragment order, then its children in
// ascending fragment order; the items of a collision node in their stored order.

#include <platform/containers/fwd.hpp>
#include <platform/detail/hamt.hpp>
#include <platform/detail/refcount.hpp>
#include <platform/core/hash.hpp>
#include <platform/core/iterator.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/forms/show.hpp>

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class K, class V>
class HashMap : public detail::MapCommon<HashMap<K, V>, K, V> {
  using Tr = detail::hamt::Trie<K, V>;
  using R = typename Tr::R;
  using N = typename Tr::N;
  using E = typename Tr::E;

 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using Node = detail::hamt::Node<K, V>;

  // it.hash() is the hash the current key is placed by (hamt.hpp's
  // keyHash): the stored one, or the key's own for the keys whose items
  // keep none.
  class iterator : public ForwardIteratorBase<iterator, value_type> {
   public:
    iterator() = default;
    const value_type& operator*() const { return walk_.current()->kv; }
    std::uint64_t hash() const { return detail::hamt::hashOf(*walk_.current()); }
    iterator& operator++() {
      walk_.next();
      return *this;
    }
    bool operator==(const iterator& o) const noexcept { return walk_ == o.walk_; }

   private:
    friend HashMap;
    explicit iterator(const Node* root) : walk_(root) {}
    detail::hamt::Walk<K, V> walk_;
  };
  using const_iterator = iterator;

  HashMap() = default;
  HashMap(std::initializer_list<value_type> xs) : HashMap(fromList(xs)) {}

  static HashMap singleton(const K& k, const V& v) { return HashMap().insert(k, v); }
  // Pairs first to last, the last pair of a key winning. Built in one pass,
  // as the same trie that inserting the pairs in order builds.
  template <class Range>
  static HashMap fromList(const Range& xs) {
    return fromListBy(xs, firstOf, secondOf);
  }
  static HashMap fromList(std::initializer_list<value_type> xs) { return fromList<std::initializer_list<value_type>>(xs); }
  // f(new value, stored value) for a repeated key, in order.
  template <class F, class Range>
  static HashMap fromListWith(F f, const Range& xs) {
    return fromListWithBy(std::move(f), xs, firstOf, secondOf);
  }
  // fromList over the pairs (key(x), value(x)) of the elements x of xs,
  // without a copy of the pairs; value(x) is made once per element.
  template <class Range, class Key, class Value>
  static HashMap fromListBy(const Range& xs, Key key, Value value) {
    auto later = [](E& stored, E&& x) { stored.kv.second = std::move(x.kv.second); };
    return bulk(xs, key, value, later);
  }
  template <class F, class Range, class Key, class Value>
  static HashMap fromListWithBy(F f, const Range& xs, Key key, Value value) {
    auto later = [&f](E& stored, E&& x) { stored.kv.second = V(f(std::as_const(x.kv.second), std::as_const(stored.kv.second))); };
    return bulk(xs, key, value, later);
  }
  template <class C>
  static HashMap fromOrdMap(const OrdMap<K, V, C>& m) {
    return fromList(m);
  }
  // The items as an ordered map.
  template <class C = std::less<K>>
  OrdMap<K, V, C> toOrdMap(C cmp = C()) const {
    return OrdMap<K, V, C>::fromVector(toList(), std::move(cmp));
  }

  long long size() const noexcept { return size_; }
  bool null() const noexcept { return size_ == 0; }
  bool empty() const noexcept { return size_ == 0; }

  const V* find(const K& k) const {
    const auto* e = Tr::find(root(), detail::hamt::keyHash(k), k);
    return e ? &e->kv.second : nullptr;
  }
  // lookup, member and contains come from MapCommon.
  const V& lookupDefault(const V& def, const K& k) const {
    const V* v = find(k);
    return v ? *v : def;
  }

  HashMap insert(const K& k, const V& v) const& { return HashMap(*this).insertIn(detail::hamt::keyHash(k), k, v, false); }
  HashMap insert(const K& k, const V& v) && { return std::move(*this).insertIn(detail::hamt::keyHash(k), k, v, true); }
  // f(new value, stored value) when k is present.
  template <class F>
  HashMap insertWith(F f, const K& k, const V& v) const& {
    return HashMap(*this).insertWithIn(f, k, v, false);
  }
  template <class F>
  HashMap insertWith(F f, const K& k, const V& v) && {
    return std::move(*this).insertWithIn(f, k, v, true);
  }
  // The map without k; the map itself when k is absent.
  HashMap delete_(const K& k) const& { return HashMap(*this).deleteIn(k, false, ignore); }
  HashMap delete_(const K& k) && { return std::move(*this).deleteIn(k, true, ignore); }
  // delete_ that first hands k's value, when k is present, to seen(const
  // V&): one walk down the trie.
  template <class F>
  HashMap delete_(const K& k, F seen) const& {
    return HashMap(*this).deleteIn(k, false, seen);
  }
  template <class F>
  HashMap delete_(const K& k, F seen) && {
    return std::move(*this).deleteIn(k, true, seen);
  }
  template <class F>
  HashMap adjust(F f, const K& k) const& {
    return HashMap(*this).adjustIn(f, k, false);
  }
  template <class F>
  HashMap adjust(F f, const K& k) && {
    return std::move(*this).adjustIn(f, k, true);
  }
  // k bound to f(stored value, or nullptr when k is absent), in one walk
  // down the trie; f returns the new value.
  template <class F>
  HashMap upsert(F f, const K& k) const& {
    return HashMap(*this).upsertIn(detail::hamt::keyHash(k), k, f, false);
  }
  template <class F>
  HashMap upsert(F f, const K& k) && {
    return std::move(*this).upsertIn(detail::hamt::keyHash(k), k, f, true);
  }
  // f(std::optional<V>) -> std::optional<V>.
  template <class F>
  HashMap alter(F f, const K& k) const& {
    return HashMap(*this).alterIn(f, k, false);
  }
  template <class F>
  HashMap alter(F f, const K& k) && {
    return std::move(*this).alterIn(f, k, true);
  }

  // Left-biased.
  HashMap union_(const HashMap& o) const {
    if (o.null()) return *this;
    if (null()) return o;
    // Insert the smaller side into the larger, consuming the copy.
    if (size_ >= o.size_) {
      HashMap acc = *this;
      for (auto it = o.begin(); it != o.end(); ++it)
        if (!Tr::find(acc.root(), it.hash(), it->first)) acc = std::move(acc).insertIn(it.hash(), it->first, it->second, true);
      return acc;
    }
    HashMap acc = o;
    for (auto it = begin(); it != end(); ++it) acc = std::move(acc).insertIn(it.hash(), it->first, it->second, true);
    return acc;
  }
  template <class F>
  HashMap unionWith(F f, const HashMap& o) const {
    HashMap acc = *this;
    for (auto it = o.begin(); it != o.end(); ++it) {
      const V& bv = it->second;
      auto g = [&](const V* a) -> V { return a ? V(f(*a, bv)) : bv; };
      acc = std::move(acc).upsertIn(it.hash(), it->first, g, true);
    }
    return acc;
  }
  // Items of this map whose keys the other holds (lacks); the stored
  // hashes are reused, no key is hashed again.
  template <class V2>
  HashMap intersection(const HashMap<K, V2>& o) const {
    return filterHashed([&](std::uint64_t h, const K& k, const V&) {
      return detail::hamt::Trie<K, V2>::find(o.root(), h, k) != nullptr;
    });
  }
  template <class V2>
  HashMap difference(const HashMap<K, V2>& o) const {
    if (o.null()) return *this;
    return filterHashed([&](std::uint64_t h, const K& k, const V&) {
      return detail::hamt::Trie<K, V2>::find(o.root(), h, k) == nullptr;
    });
  }

  // Functions run in traversal order; no key is hashed or compared. map,
  // mapMaybe and filter (over values) come from MapCommon.
  template <class F>
  auto mapWithKey(F f) const {
    using W = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    using R2 = detail::Ref<detail::hamt::Node<K, W>>;
    return HashMap<K, W>(R2::adopt(detail::hamt::mapNodes<W>(f, root())), size_);
  }
  template <class F>
  auto mapMaybeWithKey(F f) const {
    using O = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    using W = typename O::value_type;
    using R2 = detail::Ref<detail::hamt::Node<K, W>>;
    long long n = 0;
    auto g = [&](std::uint64_t, const K& k, const V& v) -> std::optional<W> {
      std::optional<W> w = f(k, v);
      if (w) ++n;
      return w;
    };
    R2 r = R2::adopt(detail::hamt::prune<W>(g, root(), 0));
    return HashMap<K, W>(std::move(r), n);
  }
  template <class P>
  HashMap filterWithKey(P p) const {
    return filterHashed([&](std::uint64_t, const K& k, const V& v) { return static_cast<bool>(p(k, v)); });
  }

  // foldl, foldlWithKey, keys and elems come from MapCommon.
  std::vector<value_type> toList() const {
    std::vector<value_type> out;
    out.reserve(static_cast<std::size_t>(size_));
    for (const auto& kv : *this) out.push_back(kv);
    return out;
  }

  iterator begin() const { return iterator(root()); }
  iterator end() const { return iterator(); }

  bool sameAs(const HashMap& o) const noexcept { return root() == o.root(); }
  const Node* root() const noexcept { return root_.get(); }

  // Same keys, equal values.
  friend bool operator==(const HashMap& a, const HashMap& b) {
    if (a.size_ != b.size_) return false;
    if (a.sameAs(b)) return true;
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto* e = Tr::find(b.root(), it.hash(), it->first);
      if (!e || !(e->kv.second == it->second)) return false;
    }
    return true;
  }

  // Internal: wraps a trie built by the container code.
  HashMap(R root, long long n) : root_(std::move(root)), size_(n) {}

 private:
  template <class, class>
  friend class HashMap;

  // The trie of the pairs pair(x) of xs, built in one pass as the same trie
  // that inserting them in order builds; repeated keys are merged in order
  // by merge(stored item, later item).
  static constexpr auto firstOf = [](const auto& kv) -> const auto& { return kv.first; };
  static constexpr auto secondOf = [](const auto& kv) -> const auto& { return kv.second; };
  template <class Range, class Key, class Value, class M>
  static HashMap bulk(const Range& xs, Key& key, Value& value, M& merge) {
    // Random access and a size, by the range access of <iterator> (the
    // range concepts would take all of <ranges>).
    using It = decltype(std::ranges::begin(xs));
    if constexpr (!std::random_access_iterator<It> || !requires { std::ranges::size(xs); }) {
      std::vector<std::iter_value_t<It>> v(std::ranges::begin(xs), std::ranges::end(xs));
      return bulk(v, key, value, merge);
    } else {
      const auto n = std::ranges::size(xs);
      auto first = std::ranges::begin(xs);
      if (n > 0xffff0000ULL) {
        // Beyond the builder's 32-bit indices: one insertion at a time.
        HashMap m;
        for (const auto& x : xs) {
          const std::uint64_t h = detail::hamt::keyHash(key(x));
          E e{h, {key(x), value(x)}};
          auto f = [&](const V* old) -> V {
            if (!old) return e.kv.second;
            E stored{h, {e.kv.first, *old}};
            merge(stored, std::move(e));
            return std::move(stored.kv.second);
          };
          m = std::move(m).upsertIn(h, e.kv.first, f, true);
        }
        return m;
      }
      struct Src {
        decltype(first) at;
        Key& key;
        Value& value;
        M& mergeWith;
        std::uint64_t hash(std::uint32_t i) { return detail::hamt::keyHash(key(at[i])); }
        E make(std::uint32_t i, std::uint64_t h) { return E{h, {key(at[i]), value(at[i])}}; }
        void merge(E& stored, std::uint32_t i) { mergeWith(stored, make(i, detail::hamt::hashOf(stored))); }
      } src{first, key, value, merge};
      long long count = 0;
      R r = R::adopt(detail::hamt::BulkBuild<K, V>::build(static_cast<std::uint32_t>(n), src, count));
      return HashMap(std::move(r), count);
    }
  }

  template <class P>
  HashMap filterHashed(P p) const {
    long long n = 0;
    auto g = [&](std::uint64_t h, const K& k, const V& v) -> std::optional<V> {
      if (!p(h, k, v)) return std::nullopt;
      ++n;
      return v;
    };
    R r = R::adopt(detail::hamt::prune<V>(g, root(), 0));
    if (n == size_) return *this;
    return HashMap(std::move(r), n);
  }

  // The update routines below run on a handle of their own (a copy for the
  // persistent forms, the consumed map for the rvalue forms); `consume` says
  // whether nodes this handle alone owns may be changed in place.
  template <class F>
  HashMap upsertIn(std::uint64_t h, const K& k, F& f, bool consume) && {
    bool added = false;
    N* old = root_.get();
    bool unique = consume && old && detail::hamt::soleOwner(old);
    N* r = unique ? Tr::upsertOwned(old, h, k, f, added) : Tr::upsert(old, false, 0, h, k, f, added);
    if (unique) root_.leak();  // consumed by upsert
    root_ = R::adopt(r);
    size_ += added ? 1 : 0;
    return std::move(*this);
  }
  HashMap insertIn(std::uint64_t h, const K& k, const V& v, bool consume) && {
    auto f = [&](const V*) -> const V& { return v; };
    return std::move(*this).upsertIn(h, k, f, consume);
  }
  template <class F>
  HashMap insertWithIn(F& f, const K& k, const V& v, bool consume) && {
    auto g = [&](const V* old) -> V { return old ? V(f(v, *old)) : v; };
    return std::move(*this).upsertIn(detail::hamt::keyHash(k), k, g, consume);
  }
  static constexpr auto ignore = [](const V&) {};
  template <class F>
  HashMap deleteIn(const K& k, bool consume, F& seen) && {
    N* old = root_.get();
    if (!old) return std::move(*this);
    bool unique = consume && detail::hamt::soleOwner(old);
    bool removed = false;
    N* r = Tr::remove(old, unique, 0, detail::hamt::keyHash(k), k, removed, seen);
    if (unique) root_.leak();
    root_ = R::adopt(r);  // the same root when nothing was removed
    size_ -= removed ? 1 : 0;
    return std::move(*this);
  }
  template <class F>
  HashMap adjustIn(F& f, const K& k, bool consume) && {
    if (!this->member(k)) return std::move(*this);
    auto g = [&](const V* old) -> V { return f(*old); };
    return std::move(*this).upsertIn(detail::hamt::keyHash(k), k, g, consume);
  }
  template <class F>
  HashMap alterIn(F& f, const K& k, bool consume) && {
    const V* old = find(k);
    std::optional<V> nv = f(old ? std::optional<V>(*old) : std::optional<V>());
    if (!nv) return old ? std::move(*this).deleteIn(k, consume, ignore) : std::move(*this);
    return std::move(*this).insertIn(detail::hamt::keyHash(k), k, *nv, consume);
  }

  R root_;
  long long size_ = 0;
};

template <class K, class V>
bool identical(const HashMap<K, V>& a, const HashMap<K, V>& b) noexcept {
  return a.sameAs(b);
}

// Independent of the trie's layout: the size mixed with the wrapping sum of
// each item's (key hash, value) hash, the key's `platform::hash` (for the
// keys placed by another hash, computed afresh).
template <class K, class V>
struct Hash<HashMap<K, V>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const HashMap<K, V>& m) {
    std::uint64_t sum = 0;
    for (auto it = m.begin(); it != m.end(); ++it) {
      const std::uint64_t h = detail::hamt::wordHashed<K> ? platform::hash(it->first) : it.hash();
      sum += platform::hashWithSalt(h, it->second);
    }
    return hashMix(hashMix(salt, static_cast<std::uint64_t>(m.size())), sum);
  }
};

// In traversal order.
template <class K, class V>
struct Show<HashMap<K, V>> {
  static void showsPrec(int prec, const HashMap<K, V>& m, std::string& out) { detail::showMap(prec, m, out); }
};

}  // namespace platform
