#pragma once
// OrdMap<K, V, Compare>: a persistent ordered map (weight-balanced tree).
//
// Values are immutable handles: copying is one atomic increment, every
// operation is a const member function returning a new map that shares the
// unchanged parts of its argument, and any number of threads may read and
// derive from one map at once. Operations that change nothing return the map
// itself (`identical(a, b)` tells): `union_` with nothing new, `intersection`
// keeping everything, `difference` / `delete_` / `filter` removing nothing.
// Names that are C++ keywords get a trailing underscore (`union_`, `delete_`).
// Destroying a map of any size frees its nodes with a loop.

#include <platform/containers/fwd.hpp>
#include <platform/detail/wbtree.hpp>
#include <platform/core/error.hpp>
#include <platform/core/hash.hpp>
#include <platform/core/iterator.hpp>
#include <platform/forms/show.hpp>

#include <platform/detail/stdalgo.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

// The forward iterator of a persistent map Owner over its entries (Value),
// driven by a walk of its tree (Walk: current(), next(), ==). The walk's
// current() is the entry itself or a trie entry holding it in `kv` next to
// its key's `hash`, which hash() then gives.
template <class Owner, class Walk, class Value>
class WalkIterator : public ForwardIteratorBase<WalkIterator<Owner, Walk, Value>, Value> {
 public:

  WalkIterator() = default;
  const Value& operator*() const { return entry(walk_.current()); }
  // The stored hash of the current key.
  std::uint64_t hash() const
    requires requires(const Walk& w) { w.current()->hash; }
  {
    return walk_.current()->hash;
  }
  WalkIterator& operator++() {
    walk_.next();
    return *this;
  }
  bool operator==(const WalkIterator& o) const noexcept { return walk_ == o.walk_; }

 private:
  friend Owner;
  template <class Node>
  explicit WalkIterator(const Node* root) : walk_(root) {}
  static const Value& entry(const Value* kv) noexcept { return *kv; }
  template <class E>
  static const Value& entry(const E* e) noexcept {
    return e->kv;
  }
  Walk walk_;
};

// The operations of a persistent map M that follow from its own find,
// mapWithKey, mapMaybeWithKey, filterWithKey, size and iteration: one
// definition for OrdMap and HashMap, in each map's own traversal order.
template <class M, class K, class V>
class MapCommon {
 public:
  std::optional<V> lookup(const K& k) const {
    const V* v = self().find(k);
    return v ? std::optional<V>(*v) : std::nullopt;
  }
  bool member(const K& k) const { return self().find(k) != nullptr; }
  bool contains(const K& k) const { return member(k); }

  template <class F>
  auto map(F f) const {
    return self().mapWithKey([&](const K&, const V& v) { return f(v); });
  }
  // f(value) -> std::optional<W>.
  template <class F>
  auto mapMaybe(F f) const {
    return self().mapMaybeWithKey([&](const K&, const V& v) { return f(v); });
  }
  template <class P>
  M filter(P p) const {
    return self().filterWithKey([&](const K&, const V& v) { return static_cast<bool>(p(v)); });
  }

  // f(acc, value) in traversal order.
  template <class F, class A>
  A foldl(F f, A z) const {
    for (const auto& kv : self()) z = f(std::move(z), kv.second);
    return z;
  }
  template <class F, class A>
  A foldlWithKey(F f, A z) const {
    for (const auto& kv : self()) z = f(std::move(z), kv.first, kv.second);
    return z;
  }
  std::vector<K> keys() const {
    return collect<K>([](const auto& kv) -> const K& { return kv.first; });
  }
  std::vector<V> elems() const {
    return collect<V>([](const auto& kv) -> const V& { return kv.second; });
  }

 private:
  const M& self() const noexcept { return static_cast<const M&>(*this); }
  // part(entry) of every entry, in traversal order.
  template <class T, class G>
  std::vector<T> collect(G part) const {
    std::vector<T> out;
    out.reserve(static_cast<std::size_t>(self().size()));
    for (const auto& kv : self()) out.push_back(part(kv));
    return out;
  }
};

}  // namespace detail

template <class K, class V, class Compare>
class OrdMap : public detail::MapCommon<OrdMap<K, V, Compare>, K, V> {
  using T = detail::wb::Tree<K, V>;
  using R = typename T::R;

 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using key_compare = Compare;
  using Node = detail::wb::Node<K, V>;

  template <bool Desc>
  using basic_iterator = detail::WalkIterator<OrdMap, detail::wb::Walk<K, V, Desc>, value_type>;
  using iterator = basic_iterator<false>;
  using const_iterator = iterator;
  using reverse_iterator = basic_iterator<true>;

  // ---- construction -------------------------------------------------------

  OrdMap() = default;
  explicit OrdMap(Compare cmp) : cmp_(std::move(cmp)) {}
  OrdMap(std::initializer_list<value_type> xs) : OrdMap(fromList(xs)) {}

  static OrdMap empty_() { return OrdMap(); }
  static OrdMap singleton(K k, V v) {
    return OrdMap(T::make2(std::move(k), std::move(v), R(), R()), Compare());
  }

  // Pairs first to last, a later pair of an equal key replacing an earlier
  // one. Linear while the keys ascend strictly, then one insertion per pair.
  template <class Range>
  static OrdMap fromList(const Range& xs, Compare cmp = Compare()) {
    std::vector<value_type> items(std::begin(xs), std::end(xs));
    return fromVector(std::move(items), std::move(cmp));
  }
  static OrdMap fromList(std::initializer_list<value_type> xs, Compare cmp = Compare()) {
    return fromVector(std::vector<value_type>(xs), std::move(cmp));
  }
  static OrdMap fromVector(std::vector<value_type> items, Compare cmp = Compare()) {
    std::size_t asc = 1;
    while (asc < items.size() && cmp(items[asc - 1].first, items[asc].first)) ++asc;
    if (items.size() < asc) asc = items.size();
    std::vector<value_type> tail(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(asc)),
                                 std::make_move_iterator(items.end()));
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(asc), items.end());
    OrdMap m(T::buildAsc(items, 0, items.size()), cmp);
    for (auto& kv : tail) m = m.insert(std::move(kv.first), std::move(kv.second));
    return m;
  }

  // f(new value, stored value) for a repeated key.
  template <class F, class Range>
  static OrdMap fromListWith(F f, const Range& xs, Compare cmp = Compare()) {
    return fromListWithKey([&](const K&, const V& nv, const V& old) { return f(nv, old); }, xs, std::move(cmp));
  }
  // f(key, new value, stored value) for a repeated key.
  template <class F, class Range>
  static OrdMap fromListWithKey(F f, const Range& xs, Compare cmp = Compare()) {
    OrdMap m(std::move(cmp));
    for (const auto& kv : xs) m = m.insertWithKey(f, kv.first, kv.second);
    return m;
  }

  // Ascending keys (equal neighbours allowed, the last one wins), in linear
  // time. The order is checked on the way: input out of order is built by
  // fromList instead, so it never yields a broken tree.
  template <class Range>
  static OrdMap fromAscList(const Range& xs, Compare cmp = Compare()) {
    std::vector<value_type> items(std::begin(xs), std::end(xs));
    return fromAscVector(std::move(items), std::move(cmp));
  }
  // Descending keys (equal neighbours allowed, the last one wins).
  template <class Range>
  static OrdMap fromDescList(const Range& xs, Compare cmp = Compare()) {
    std::vector<value_type> items(std::begin(xs), std::end(xs));
    for (std::size_t i = 1; i < items.size(); ++i) {
      if (cmp(items[i - 1].first, items[i].first)) return fromVector(std::move(items), std::move(cmp));
    }
    // Reversing puts the last of each run of equal keys first; keep it.
    std::reverse(items.begin(), items.end());
    std::size_t out = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (out > 0 && !cmp(items[out - 1].first, items[i].first)) continue;
      if (out != i) items[out] = std::move(items[i]);
      ++out;
    }
    // erase, not resize: values need not be default-constructible.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(out), items.end());
    return OrdMap(T::buildAsc(items, 0, items.size()), cmp);
  }
  template <class Range>
  static OrdMap fromDistinctAscList(const Range& xs, Compare cmp = Compare()) {
    return fromAscList(xs, std::move(cmp));
  }
  template <class Range>
  static OrdMap fromDistinctDescList(const Range& xs, Compare cmp = Compare()) {
    return fromDescList(xs, std::move(cmp));
  }
  static OrdMap fromAscVector(std::vector<value_type> items, Compare cmp = Compare()) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (out > 0) {
        if (cmp(items[i].first, items[out - 1].first)) {
          // Out of order: rebuild from the pairs as given.
          return fromVector(restore(std::move(items), out, i), std::move(cmp));
        }
        if (!cmp(items[out - 1].first, items[i].first)) {
          items[out - 1] = std::move(items[i]);  // equal key: the later wins
          continue;
        }
      }
      if (out != i) items[out] = std::move(items[i]);
      ++out;
    }
    // erase, not resize: values need not be default-constructible.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(out), items.end());
    return OrdMap(T::buildAsc(items, 0, items.size()), cmp);
  }

  // Keys of l all below k, keys of r all above (checked): l, k, r as one map.
  static OrdMap link(const K& k, const V& v, const OrdMap& l, const OrdMap& r) {
    if ((l.root() && !l.cmp_(l.maxEntry().first, k)) || (r.root() && !l.cmp_(k, r.minEntry().first)))
      throw Error("OrdMap.link: keys out of order");
    return OrdMap(T::link(value_type(k, v), l.root_, r.root_), l.cmp_);
  }
  // Keys of l all below keys of r (checked): both as one map.
  static OrdMap join(const OrdMap& l, const OrdMap& r) {
    if (l.root() && r.root() && !l.cmp_(l.maxEntry().first, r.minEntry().first))
      throw Error("OrdMap.join: keys out of order");
    return OrdMap(T::merge(l.root_, r.root_), l.cmp_);
  }

  // ---- queries -----------------------------------------------------------

  long long size() const noexcept { return T::sz(root()); }
  bool null() const noexcept { return root() == nullptr; }
  bool empty() const noexcept { return null(); }

  // The stored value or nullptr; allocates nothing.
  template <class Q = K>
  const V* find(const Q& k) const {
    const value_type* e = T::find(cmp_, k, root());
    return e ? &e->second : nullptr;
  }
  // The value stored under the key whose bytes are `bytes`, or nullptr, for
  // keys ordered by their bytes (detail::ByteOrder) under their own order:
  // the search of find over bytes held anywhere, no key made; allocates
  // nothing.
  const V* findBytes(std::string_view bytes) const
    requires(T::template byByteOrder<Compare, K>)
  {
    const value_type* e =
        T::findBytes(detail::bytecmp::Span{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, root());
    return e ? &e->second : nullptr;
  }
  const V& findWithDefault(const V& def, const K& k) const {
    const V* v = find(k);
    return v ? *v : def;
  }

  std::optional<value_type> lookupMin() const {
    return root() ? std::optional<value_type>(minEntry()) : std::nullopt;
  }
  std::optional<value_type> lookupMax() const {
    return root() ? std::optional<value_type>(maxEntry()) : std::nullopt;
  }
  // Greatest key below k, least key above k, and their inclusive forms.
  std::optional<value_type> lookupLT(const K& k) const { return neighbour(k, false, false); }
  std::optional<value_type> lookupGT(const K& k) const { return neighbour(k, true, false); }
  std::optional<value_type> lookupLE(const K& k) const { return neighbour(k, false, true); }
  std::optional<value_type> lookupGE(const K& k) const { return neighbour(k, true, true); }

  // Position of a key in ascending order.
  std::optional<long long> lookupIndex(const K& k) const {
    long long idx = 0;
    const Node* t = root();
    while (t) {
      if (t->flat) {
        const long long i = T::lowerBound(cmp_, k, t);
        if (i < t->size && !cmp_(k, t->entry(i).first)) return idx + i;
        return std::nullopt;
      }
      if (cmp_(k, t->key())) {
        t = t->left;
      } else if (cmp_(t->key(), k)) {
        idx += T::sz(t->left) + 1;
        t = t->right;
      } else {
        return idx + T::sz(t->left);
      }
    }
    return std::nullopt;
  }
  // The entry at position i (0-based, ascending); throws when out of range.
  const value_type& elemAt(long long i) const {
    if (i < 0 || i >= size()) throw Error("OrdMap.elemAt: index out of range");
    const Node* t = root();
    for (;;) {
      if (t->flat) return t->entry(i);
      long long sl = T::sz(t->left);
      if (i < sl) {
        t = t->left;
      } else if (i == sl) {
        return t->kv;
      } else {
        i -= sl + 1;
        t = t->right;
      }
    }
  }
  OrdMap take(long long n) const { return OrdMap(T::take(n, root()), cmp_); }
  OrdMap drop(long long n) const { return OrdMap(T::drop(n, root()), cmp_); }
  std::pair<OrdMap, OrdMap> splitAt(long long n) const { return {take(n), drop(n)}; }

  // Entries below k and above k.
  std::pair<OrdMap, OrdMap> split(const K& k) const {
    auto s = T::split(cmp_, k, root());
    return {OrdMap(std::move(s.lo), cmp_), OrdMap(std::move(s.hi), cmp_)};
  }
  std::tuple<OrdMap, std::optional<V>, OrdMap> splitLookup(const K& k) const {
    auto s = T::split(cmp_, k, root());
    std::optional<V> v = s.found ? std::optional<V>(s.found->second) : std::nullopt;
    return {OrdMap(std::move(s.lo), cmp_), std::move(v), OrdMap(std::move(s.hi), cmp_)};
  }

  // ---- single-key changes ------------------------------------------------

  OrdMap insert(const K& k, const V& v) const {
    auto f = [&](const V*) -> const V& { return v; };
    return OrdMap(T::upsert(cmp_, k, f, root()), cmp_);
  }
  // f(new value, stored value) when k is present; v alone otherwise.
  template <class F>
  OrdMap insertWith(F f, const K& k, const V& v) const {
    return insertWithKey([&](const K&, const V& a, const V& b) { return f(a, b); }, k, v);
  }
  template <class F>
  OrdMap insertWithKey(F f, const K& k, const V& v) const {
    auto g = [&](const V* old) -> V { return old ? V(f(k, v, *old)) : v; };
    return OrdMap(T::upsert(cmp_, k, g, root()), cmp_);
  }
  // The map without k; the map itself when k is absent.
  OrdMap delete_(const K& k) const {
    auto f = [](const V*) -> std::optional<V> { return std::nullopt; };
    return OrdMap(T::alter(cmp_, k, f, root()), cmp_);
  }
  // f(std::optional<V>) -> std::optional<V>: insert, replace or remove.
  template <class F>
  OrdMap alter(F f, const K& k) const {
    auto g = [&](const V* old) -> std::optional<V> {
      return f(old ? std::optional<V>(*old) : std::optional<V>());
    };
    return OrdMap(T::alter(cmp_, k, g, root()), cmp_);
  }
  // f(value) replaces the value of a present key.
  template <class F>
  OrdMap adjust(F f, const K& k) const {
    auto g = [&](const V* old) -> std::optional<V> {
      if (!old) return std::nullopt;
      return std::optional<V>(f(*old));
    };
    return OrdMap(T::alter(cmp_, k, g, root()), cmp_);
  }
  // f(value) -> std::optional<V>: replace or remove a present key.
  template <class F>
  OrdMap update(F f, const K& k) const {
    auto g = [&](const V* old) -> std::optional<V> {
      if (!old) return std::nullopt;
      return f(*old);
    };
    return OrdMap(T::alter(cmp_, k, g, root()), cmp_);
  }
  OrdMap deleteMin() const { return root() ? OrdMap(T::minView(root()).second, cmp_) : *this; }
  OrdMap deleteMax() const { return root() ? OrdMap(T::maxView(root()).second, cmp_) : *this; }

  // ---- combining ---------------------------------------------------------

  // Left-biased: a key of both keeps this map's entry.
  OrdMap union_(const OrdMap& o) const { return OrdMap(T::unionLeft(cmp_, root(), o.root()), cmp_); }
  // f(this value, other value) for a key of both.
  template <class F>
  OrdMap unionWith(F f, const OrdMap& o) const {
    return unionWithKey([&](const K&, const V& a, const V& b) { return f(a, b); }, o);
  }
  template <class F>
  OrdMap unionWithKey(F f, const OrdMap& o) const {
    auto g = [&](const K& k, const V& a, const V& b) -> V { return f(k, a, b); };
    return OrdMap(T::unionWith(cmp_, g, root(), o.root()), cmp_);
  }
  // Maps in order, the earliest map's entry winning.
  template <class Range>
  static OrdMap unions(const Range& maps) {
    std::vector<OrdMap> ms(std::begin(maps), std::end(maps));
    OrdMap acc;
    for (std::size_t i = ms.size(); i-- > 0;) acc = ms[i].union_(acc);
    return acc;
  }
  // Entries of this map whose keys the other map holds.
  template <class V2>
  OrdMap intersection(const OrdMap<K, V2, Compare>& o) const {
    return OrdMap(T::intersection(cmp_, root(), o.root()), cmp_);
  }
  template <class F, class V2>
  auto intersectionWith(F f, const OrdMap<K, V2, Compare>& o) const {
    return intersectionWithKey([&](const K&, const V& a, const V2& b) { return f(a, b); }, o);
  }
  template <class F, class V2>
  auto intersectionWithKey(F f, const OrdMap<K, V2, Compare>& o) const {
    using W = std::decay_t<std::invoke_result_t<F&, const K&, const V&, const V2&>>;
    return OrdMap<K, W, Compare>(detail::wb::intersectionWithTree<W>(cmp_, f, root(), o.root()), cmp_);
  }
  // Entries of this map whose keys the other map lacks.
  template <class V2>
  OrdMap difference(const OrdMap<K, V2, Compare>& o) const {
    return OrdMap(T::difference(cmp_, root(), o.root()), cmp_);
  }
  // f(this value, other value) -> std::optional<V> for a key of both.
  template <class F, class V2>
  OrdMap differenceWith(F f, const OrdMap<K, V2, Compare>& o) const {
    auto g = [&](const K&, const V& a, const V2& b) -> std::optional<V> { return f(a, b); };
    return OrdMap(T::differenceWith(cmp_, g, root(), o.root()), cmp_);
  }
  template <class V2>
  bool isSubmapOfKeys(const OrdMap<K, V2, Compare>& o) const {
    for (const auto& kv : *this)
      if (!o.member(kv.first)) return false;
    return true;
  }

  // ---- mapping and filtering (functions called in key order) -------------

  // map, filter and mapMaybe (over values) come from MapCommon.
  template <class F>
  auto mapWithKey(F f) const {
    using W = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    return OrdMap<K, W, Compare>(detail::wb::mapTree<W>(f, root()), cmp_);
  }
  template <class P>
  OrdMap filterWithKey(P p) const {
    auto q = [&](const K& k, const V& v) -> bool { return static_cast<bool>(p(k, v)); };
    return OrdMap(T::filter(q, root()), cmp_);
  }
  // {entries satisfying p, the others}.
  template <class P>
  std::pair<OrdMap, OrdMap> partition(P p) const {
    return partitionWithKey([&](const K&, const V& v) { return static_cast<bool>(p(v)); });
  }
  template <class P>
  std::pair<OrdMap, OrdMap> partitionWithKey(P p) const {
    auto q = [&](const K& k, const V& v) -> bool { return static_cast<bool>(p(k, v)); };
    auto [a, b] = T::partition(q, root());
    return {OrdMap(std::move(a), cmp_), OrdMap(std::move(b), cmp_)};
  }
  template <class F>
  auto mapMaybeWithKey(F f) const {
    using O = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    using W = typename O::value_type;
    return OrdMap<K, W, Compare>(detail::wb::mapMaybeTree<W>(f, root()), cmp_);
  }

  // ---- folds and listing -------------------------------------------------

  // f(value, acc) from the greatest key down: f(x1, f(x2, ... f(xn, z))).
  template <class F, class A>
  A foldr(F f, A z) const {
    for (auto it = rbegin(); it != rend(); ++it) z = f(it->second, std::move(z));
    return z;
  }
  template <class F, class A>
  A foldrWithKey(F f, A z) const {
    for (auto it = rbegin(); it != rend(); ++it) z = f(it->first, it->second, std::move(z));
    return z;
  }
  // foldl and foldlWithKey (from the least key up) come from MapCommon.
  // f(key, value) for each entry in key order.
  template <class F>
  void forEach(F f) const {
    for (const auto& kv : *this) f(kv.first, kv.second);
  }

  std::vector<value_type> toAscList() const { return std::vector<value_type>(begin(), end()); }
  std::vector<value_type> toList() const { return toAscList(); }
  std::vector<value_type> toDescList() const { return std::vector<value_type>(rbegin(), rend()); }
  // keys and elems, in key order, come from MapCommon.

  iterator begin() const { return iterator(root()); }
  iterator end() const { return iterator(); }
  reverse_iterator rbegin() const { return reverse_iterator(root()); }
  reverse_iterator rend() const { return reverse_iterator(); }

  // ---- identity and structure --------------------------------------------

  // True when both are the same version (one root), so certainly equal.
  bool sameAs(const OrdMap& o) const noexcept { return root() == o.root(); }
  // The root node (null for the empty map), for shape-preserving passes.
  // A flat node (`flat`) has no children and holds `size` entries in key
  // order (`entries()`, `count()`); others hold one entry, `kv`.
  const Node* root() const noexcept { return root_.get(); }
  const Compare& keyComp() const noexcept { return cmp_; }

  // Keys by the map's order, values by ==, sizes first.
  friend bool operator==(const OrdMap& a, const OrdMap& b) {
    if (a.size() != b.size()) return false;
    if (a.sameAs(b)) return true;
    auto j = b.begin();
    for (auto i = a.begin(); i != a.end(); ++i, ++j) {
      if (a.cmp_(i->first, j->first) || a.cmp_(j->first, i->first)) return false;
      if (!(i->second == j->second)) return false;
    }
    return true;
  }
  // Lexicographic on the ascending entry lists: key first, then value.
  friend bool operator<(const OrdMap& a, const OrdMap& b) { return compare(a, b) < 0; }
  friend bool operator>(const OrdMap& a, const OrdMap& b) { return compare(b, a) < 0; }
  friend bool operator<=(const OrdMap& a, const OrdMap& b) { return compare(b, a) >= 0; }
  friend bool operator>=(const OrdMap& a, const OrdMap& b) { return compare(a, b) >= 0; }
  // -1, 0 or 1.
  friend int compare(const OrdMap& a, const OrdMap& b) {
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
      if (a.cmp_(i->first, j->first)) return -1;
      if (a.cmp_(j->first, i->first)) return 1;
      if (i->second < j->second) return -1;
      if (j->second < i->second) return 1;
    }
    if (i == a.end()) return j == b.end() ? 0 : -1;
    return 1;
  }

  // Internal: wraps a tree built by the container code.
  OrdMap(R root, Compare cmp) : root_(std::move(root)), cmp_(std::move(cmp)) {}

 private:
  const value_type& minEntry() const {
    const Node* t = root();
    while (t->left) t = t->left;
    return t->entry(0);
  }
  const value_type& maxEntry() const {
    const Node* t = root();
    while (t->right) t = t->right;
    return t->entry(t->count() - 1);
  }
  std::optional<value_type> neighbour(const K& k, bool above, bool inclusive) const {
    const value_type* best = nullptr;
    const Node* t = root();
    while (t) {
      if (t->flat) {
        // The leaf is the bottom of the search: its neighbour, if any, is
        // nearer than `best`.
        long long i = T::lowerBound(cmp_, k, t);
        const bool eq = i < t->size && !cmp_(k, t->entry(i).first);
        if (eq && inclusive) return t->entry(i);
        if (above) {
          if (eq) ++i;
          if (i < t->size) best = &t->entry(i);
        } else if (i > 0) {
          best = &t->entry(i - 1);
        }
        break;
      }
      bool lt = cmp_(k, t->key());
      bool gt = cmp_(t->key(), k);
      if (!lt && !gt && inclusive) return t->kv;
      if (above) {
        if (lt) {
          best = &t->kv;
          t = t->left;
        } else {
          t = t->right;
        }
      } else {
        if (gt) {
          best = &t->kv;
          t = t->right;
        } else {
          t = t->left;
        }
      }
    }
    return best ? std::optional<value_type>(*best) : std::nullopt;
  }
  // The pairs in their given order after fromAscVector compacted items[0, out)
  // from items[0, i): equal-key runs were folded onto their last pair, which
  // gives fromList the same result.
  static std::vector<value_type> restore(std::vector<value_type> items, std::size_t out, std::size_t i) {
    std::vector<value_type> all;
    all.reserve(out + (items.size() - i));
    for (std::size_t j = 0; j < out; ++j) all.push_back(std::move(items[j]));
    for (std::size_t j = i; j < items.size(); ++j) all.push_back(std::move(items[j]));
    return all;
  }

  R root_;
  [[no_unique_address]] Compare cmp_;
};

template <class K, class V, class C>
bool identical(const OrdMap<K, V, C>& a, const OrdMap<K, V, C>& b) noexcept {
  return a.sameAs(b);
}

// h = mix(salt, size), then each entry in key order: key hashed with the
// running h as salt, value hashed with the key's hash as salt.
template <class K, class V, class C>
struct Hash<OrdMap<K, V, C>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const OrdMap<K, V, C>& m) {
    std::uint64_t h = hashMix(salt, static_cast<std::uint64_t>(m.size()));
    for (const auto& kv : m) h = platform::hashWithSalt(platform::hashWithSalt(h, kv.first), kv.second);
    return h;
  }
};

template <class K, class V, class C>
struct Show<OrdMap<K, V, C>> {
  static void showsPrec(int prec, const OrdMap<K, V, C>& m, std::string& out) { detail::showMap(prec, m, out); }
};

}  // namespace platform
