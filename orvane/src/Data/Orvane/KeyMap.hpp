#pragma once
// KeyMap<V>: the members of a JSON object, a persistent map from Key to V in
// ascending key order. The operations live in orvane::keymap because their
// names repeat list and text operations (lookup, filter, map, null, ...).

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Key.hpp>

#include <platform/forms/datawalk.hpp>
#include <platform/functional/effect.hpp>
#include <platform/values/either.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/core/hash.hpp>
#include <platform/containers/fwd.hpp>
#include <platform/forms/lift.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/forms/readfwd.hpp>
#include <platform/forms/show.hpp>

#include <platform/detail/stdalgo.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

template <class V>
class KeyMap {
 public:
  using Map = platform::OrdMap<Key, V>;
  using value_type = std::pair<Key, V>;
  using iterator = typename Map::iterator;
  using const_iterator = iterator;

  KeyMap() = default;
  explicit KeyMap(Map m) noexcept : unKeyMap_(std::move(m)) {}

  // The map inside, without copying.
  const Map& unKeyMap() const noexcept { return unKeyMap_; }
  const Map& toMap() const noexcept { return unKeyMap_; }

  iterator begin() const { return unKeyMap_.begin(); }
  iterator end() const { return unKeyMap_.end(); }
  long long size() const noexcept { return unKeyMap_.size(); }
  bool null() const noexcept { return unKeyMap_.null(); }
  // The stored value or nullptr; allocates nothing.
  const V* find(const Key& k) const { return unKeyMap_.find(k); }
  // The same for a key's text as the program holds it (a std::string_view,
  // a std::string, a C string): its bytes compared with the keys' in place,
  // no Key built, nothing allocated. Text that is no key's bytes (not UTF-8,
  // a null pointer) finds nothing.
  template <LookupText S>
  const V* find(const S& s) const {
    const std::optional<std::string_view> bytes = internal::lookupBytes(s);
    return bytes ? unKeyMap_.findBytes(*bytes) : nullptr;
  }
  // One version of one map: certainly equal.
  bool sameAs(const KeyMap& o) const noexcept { return unKeyMap_.sameAs(o.unKeyMap_); }

  // Sizes first, then the entries in key order.
  friend bool operator==(const KeyMap& a, const KeyMap& b) { return a.unKeyMap_ == b.unKeyMap_; }
  friend bool operator<(const KeyMap& a, const KeyMap& b) { return a.unKeyMap_ < b.unKeyMap_; }
  friend bool operator>(const KeyMap& a, const KeyMap& b) { return b < a; }
  friend bool operator<=(const KeyMap& a, const KeyMap& b) { return !(b < a); }
  friend bool operator>=(const KeyMap& a, const KeyMap& b) { return !(a < b); }
  // Lexicographic over the entries: key, then value; -1, 0 or 1.
  friend int compare(const KeyMap& a, const KeyMap& b) { return compare(a.unKeyMap_, b.unKeyMap_); }

 private:
  Map unKeyMap_;
};

inline constexpr bool coercionToMap = true;
inline constexpr bool coercionToHashMap = false;

// The tag standing for the type constructor KeyMap (dataCast1, lifted
// interfaces).
struct KeyMapTag {
  template <class A>
  using apply = KeyMap<A>;
};

// The generic-walk record of KeyMap: "Data.Orvane.KeyMap.KeyMap", one
// constructor "KeyMap" (index 1, prefix) with the field "unKeyMap".
ORVANE_API const platform::DataType& keyMapDataType();

namespace keymap {

template <class V>
KeyMap<V> fromMap(platform::OrdMap<Key, V> m) noexcept {
  return KeyMap<V>(std::move(m));
}
template <class V>
const platform::OrdMap<Key, V>& toMap(const KeyMap<V>& m) noexcept {
  return m.toMap();
}

// ---- building ---------------------------------------------------------------

template <class V>
KeyMap<V> empty() {
  return KeyMap<V>();
}
template <class V>
KeyMap<V> singleton(Key k, V v) {
  return KeyMap<V>(platform::OrdMap<Key, V>::singleton(std::move(k), std::move(v)));
}
template <class V>
KeyMap<V> insert(const Key& k, const V& v, const KeyMap<V>& m) {
  return KeyMap<V>(m.toMap().insert(k, v));
}
// f(new value, stored value) for a present key.
template <class F, class V>
KeyMap<V> insertWith(F f, const Key& k, const V& v, const KeyMap<V>& m) {
  return KeyMap<V>(m.toMap().insertWith(f, k, v));
}
// The map itself when k is absent.
template <class V>
KeyMap<V> delete_(const Key& k, const KeyMap<V>& m) {
  return KeyMap<V>(m.toMap().delete_(k));
}
// Pairs in order; a repeated key keeps its last value. Linear while the keys
// ascend, and for keys that descend strictly throughout (a member list
// handed over last member first).
template <class V>
KeyMap<V> fromList(std::vector<std::pair<Key, V>> xs) {
  bool descending = xs.size() > 1;
  for (std::size_t i = 1; descending && i < xs.size(); ++i) descending = xs[i].first < xs[i - 1].first;
  if (descending) {
    std::reverse(xs.begin(), xs.end());
    return KeyMap<V>(platform::OrdMap<Key, V>::fromAscVector(std::move(xs)));
  }
  return KeyMap<V>(platform::OrdMap<Key, V>::fromVector(std::move(xs)));
}
template <class V>
KeyMap<V> fromList(std::initializer_list<std::pair<Key, V>> xs) {
  return fromList(std::vector<std::pair<Key, V>>(xs));
}
// The list conversion that also takes a count: the count is ignored.
template <class V>
KeyMap<V> fromListN(long long, std::vector<std::pair<Key, V>> xs) {
  return fromList(std::move(xs));
}
// f(new value, stored value) for a repeated key.
template <class F, class V>
KeyMap<V> fromListWith(F f, const std::vector<std::pair<Key, V>>& xs) {
  return KeyMap<V>(platform::OrdMap<Key, V>::fromListWith(f, xs));
}
// f(key, new value, stored value) for a repeated key.
template <class F, class V>
KeyMap<V> fromListWithKey(F f, const std::vector<std::pair<Key, V>>& xs) {
  return KeyMap<V>(platform::OrdMap<Key, V>::fromListWithKey(f, xs));
}

// Left-biased; a itself when b adds nothing.
template <class V>
KeyMap<V> union_(const KeyMap<V>& a, const KeyMap<V>& b) {
  return KeyMap<V>(a.toMap().union_(b.toMap()));
}
// f(a's value, b's value) for a key of both.
template <class F, class V>
KeyMap<V> unionWith(F f, const KeyMap<V>& a, const KeyMap<V>& b) {
  return KeyMap<V>(a.toMap().unionWith(f, b.toMap()));
}
template <class F, class V>
KeyMap<V> unionWithKey(F f, const KeyMap<V>& a, const KeyMap<V>& b) {
  return KeyMap<V>(a.toMap().unionWithKey(f, b.toMap()));
}
template <class V, class W>
KeyMap<V> intersection(const KeyMap<V>& a, const KeyMap<W>& b) {
  return KeyMap<V>(a.toMap().intersection(b.toMap()));
}
// f(a's value, b's value) for each key of both maps.
template <class F, class V, class W>
auto intersectionWith(F f, const KeyMap<V>& a, const KeyMap<W>& b) {
  auto r = a.toMap().intersectionWith(f, b.toMap());
  return KeyMap<typename decltype(r)::mapped_type>(std::move(r));
}
template <class F, class V, class W>
auto intersectionWithKey(F f, const KeyMap<V>& a, const KeyMap<W>& b) {
  auto r = a.toMap().intersectionWithKey(f, b.toMap());
  return KeyMap<typename decltype(r)::mapped_type>(std::move(r));
}
template <class V, class W>
KeyMap<V> difference(const KeyMap<V>& a, const KeyMap<W>& b) {
  return KeyMap<V>(a.toMap().difference(b.toMap()));
}

// fk(key) bound to fv(value) for every entry; of keys that fk sends to one
// new key the smallest wins. Both functions run on every entry, from the
// greatest key down.
template <class FK, class FV, class V>
auto mapKeyVal(FK fk, FV fv, const KeyMap<V>& m) {
  using W = std::decay_t<std::invoke_result_t<FV&, const V&>>;
  platform::OrdMap<Key, W> out;
  for (auto it = m.toMap().rbegin(); it != m.toMap().rend(); ++it) {
    Key k = fk(it->first);
    W w = fv(it->second);
    out = out.insert(k, w);
  }
  return KeyMap<W>(std::move(out));
}

// Semigroup and monoid: union, the earliest map's entry winning.
template <class V>
KeyMap<V> mappend(const KeyMap<V>& a, const KeyMap<V>& b) {
  return union_(a, b);
}
template <class V>
KeyMap<V> mempty() {
  return KeyMap<V>();
}
// m1 <> (m2 <> (... <> mn)), folded from the right.
template <class V>
KeyMap<V> sconcat(const KeyMap<V>& first, const std::vector<KeyMap<V>>& rest) {
  if (rest.empty()) return first;
  KeyMap<V> acc = rest.back();
  for (std::size_t i = rest.size() - 1; i-- > 0;) acc = union_(rest[i], acc);
  return union_(first, acc);
}
template <class V>
KeyMap<V> mconcat(const std::vector<KeyMap<V>>& ms) {
  KeyMap<V> acc;
  for (std::size_t i = ms.size(); i-- > 0;) acc = union_(ms[i], acc);
  return acc;
}
// Union is idempotent, so n >= 1 copies give the map itself.
template <class V>
KeyMap<V> stimes(long long n, const KeyMap<V>& m) {
  if (n < 1) throw platform::Error("stimes: positive multiplier expected");
  return m;
}

// ---- conversions --------------------------------------------------------------

template <class V>
KeyMap<V> fromHashMap(const platform::HashMap<Key, V>& h) {
  return fromList(h.toList());
}
template <class V>
platform::HashMap<Key, V> toHashMap(const KeyMap<V>& m) {
  platform::HashMap<Key, V> h;
  for (const auto& kv : m) h = h.insert(kv.first, kv.second);
  return h;
}
template <class V>
KeyMap<V> fromHashMapText(const platform::HashMap<platform::Text, V>& h) {
  std::vector<std::pair<Key, V>> xs;
  xs.reserve(static_cast<std::size_t>(h.size()));
  for (const auto& kv : h) xs.emplace_back(Key(kv.first), kv.second);
  return fromList(std::move(xs));
}
template <class V>
platform::HashMap<platform::Text, V> toHashMapText(const KeyMap<V>& m) {
  platform::HashMap<platform::Text, V> h;
  for (const auto& kv : m) h = h.insert(kv.first.toText(), kv.second);
  return h;
}
template <class V>
KeyMap<V> fromMapText(const platform::OrdMap<platform::Text, V>& t) {
  std::vector<std::pair<Key, V>> xs;
  xs.reserve(static_cast<std::size_t>(t.size()));
  for (const auto& kv : t) xs.emplace_back(Key(kv.first), kv.second);
  return KeyMap<V>(platform::OrdMap<Key, V>::fromAscVector(std::move(xs)));
}
template <class V>
platform::OrdMap<platform::Text, V> toMapText(const KeyMap<V>& m) {
  std::vector<std::pair<platform::Text, V>> xs;
  xs.reserve(static_cast<std::size_t>(m.size()));
  for (const auto& kv : m) xs.emplace_back(kv.first.toText(), kv.second);
  return platform::OrdMap<platform::Text, V>::fromAscVector(std::move(xs));
}

// ---- queries ----------------------------------------------------------------

template <class V>
std::optional<V> lookup(const Key& k, const KeyMap<V>& m) {
  return m.toMap().lookup(k);
}
// The lookups by a key's text as the program holds it (LookupText) find as
// KeyMap::find does, with no Key built.
template <LookupText S, class V>
std::optional<V> lookup(const S& k, const KeyMap<V>& m) {
  const V* v = m.find(k);
  return v ? std::optional<V>(*v) : std::nullopt;
}
// lookup with the arguments the other way round (the `!?` operator).
template <class V>
std::optional<V> lookupFlipped(const KeyMap<V>& m, const Key& k) {
  return m.toMap().lookup(k);
}
template <LookupText S, class V>
std::optional<V> lookupFlipped(const KeyMap<V>& m, const S& k) {
  return keymap::lookup(k, m);
}
template <class V>
bool member(const Key& k, const KeyMap<V>& m) {
  return m.find(k) != nullptr;
}
template <LookupText S, class V>
bool member(const S& k, const KeyMap<V>& m) {
  return m.find(k) != nullptr;
}
template <class V>
long long size(const KeyMap<V>& m) noexcept {
  return m.size();
}
template <class V>
bool null(const KeyMap<V>& m) noexcept {
  return m.null();
}

template <class V>
orvane::internal::DependentOn<V, std::vector<Key>> keys(const KeyMap<V>& m) {
  return m.toMap().keys();
}
template <class V>
std::vector<V> elems(const KeyMap<V>& m) {
  return m.toMap().elems();
}
template <class V>
std::vector<std::pair<Key, V>> toAscList(const KeyMap<V>& m) {
  return m.toMap().toAscList();
}
template <class V>
std::vector<std::pair<Key, V>> toList(const KeyMap<V>& m) {
  return m.toMap().toAscList();
}

// ---- mapping and filtering (the caller's function runs in key order) --------

template <class F, class V>
auto map(F f, const KeyMap<V>& m) {
  auto r = m.toMap().map(f);
  return KeyMap<typename decltype(r)::mapped_type>(std::move(r));
}
template <class F, class V>
auto mapWithKey(F f, const KeyMap<V>& m) {
  auto r = m.toMap().mapWithKey(f);
  return KeyMap<typename decltype(r)::mapped_type>(std::move(r));
}
template <class P, class V>
KeyMap<V> filter(P p, const KeyMap<V>& m) {
  return KeyMap<V>(m.toMap().filter(p));
}
template <class P, class V>
KeyMap<V> filterWithKey(P p, const KeyMap<V>& m) {
  return KeyMap<V>(m.toMap().filterWithKey(p));
}
// f(value) -> std::optional<W>.
template <class F, class V>
auto mapMaybe(F f, const KeyMap<V>& m) {
  auto r = m.toMap().mapMaybe(f);
  return KeyMap<typename decltype(r)::mapped_type>(std::move(r));
}
template <class F, class V>
auto mapMaybeWithKey(F f, const KeyMap<V>& m) {
  auto r = m.toMap().mapMaybeWithKey(f);
  return KeyMap<typename decltype(r)::mapped_type>(std::move(r));
}

// ---- folds ------------------------------------------------------------------

// f(x1, f(x2, ... f(xn, z))), computed from the last value back.
template <class F, class A, class V>
A foldr(F f, A z, const KeyMap<V>& m) {
  return m.toMap().foldr(f, std::move(z));
}
template <class F, class A, class V>
A foldrWithKey(F f, A z, const KeyMap<V>& m) {
  return m.toMap().foldrWithKey(f, std::move(z));
}
// f(...f(f(z, x1), x2)..., xn).
template <class F, class A, class V>
A foldl(F f, A z, const KeyMap<V>& m) {
  return m.toMap().foldl(f, std::move(z));
}
template <class F, class A, class V>
A foldlWithKey(F f, A z, const KeyMap<V>& m) {
  return m.toMap().foldlWithKey(f, std::move(z));
}

// foldr and foldl with the accumulated value computed at every step (C++
// computes them so anyway).
template <class F, class A, class V>
A foldrStrict(F f, A z, const KeyMap<V>& m) {
  return m.toMap().foldr(f, std::move(z));
}
template <class F, class A, class V>
A foldlStrict(F f, A z, const KeyMap<V>& m) {
  return m.toMap().foldl(f, std::move(z));
}
// The same under the names foldr_ and foldl_ (for foldr' and foldl').
template <class F, class A, class V>
A foldr_(F f, A z, const KeyMap<V>& m) {
  return foldrStrict(std::move(f), std::move(z), m);
}
template <class F, class A, class V>
A foldl_(F f, A z, const KeyMap<V>& m) {
  return foldlStrict(std::move(f), std::move(z), m);
}

// The results of f(key, value) combined in key order by platform::Monoid<M>;
// per node: left <> (f(k, x) <> right), a leaf giving f(k, x) alone (a flat
// leaf its entries' results combined from the right).
template <class F, class V>
auto foldMapWithKey(F f, const KeyMap<V>& m) {
  using M = std::decay_t<std::invoke_result_t<F&, const Key&, const V&>>;
  using Mon = platform::Monoid<M>;
  using Node = typename KeyMap<V>::Map::Node;
  // Explicit stack. f runs on each entry in key order (after the left
  // subtree, before the right one); a node's result is combined once both
  // subtrees have theirs. `results` holds, per open node, its left result
  // (if any), its own f result and its right result (if any).
  struct Frame {
    const Node* n;
    int stage;
  };
  std::vector<Frame> stack;
  std::vector<M> results;
  if (!m.toMap().root()) return Mon::empty();
  stack.push_back({m.toMap().root(), 0});
  while (!stack.empty()) {
    Frame& fr = stack.back();
    const Node* n = fr.n;
    if (fr.stage == 0) {
      fr.stage = 1;
      if (n->left) stack.push_back({n->left, 0});
      continue;
    }
    if (fr.stage == 1) {
      fr.stage = 2;
      if (n->flat) {
        // A flat leaf (no children): f(k1, x1) <> (f(k2, x2) <> ...).
        std::vector<M> mine;
        mine.reserve(static_cast<std::size_t>(n->size));
        for (long long i = 0; i < n->size; ++i) mine.push_back(f(n->entry(i).first, n->entry(i).second));
        M acc = std::move(mine.back());
        for (std::size_t i = mine.size() - 1; i-- > 0;) acc = Mon::combine(std::move(mine[i]), std::move(acc));
        results.push_back(std::move(acc));
        continue;
      }
      results.push_back(f(n->kv.first, n->kv.second));
      if (n->right) stack.push_back({n->right, 0});
      continue;
    }
    stack.pop_back();
    if (!n->left && !n->right) continue;  // a leaf gives f(k, x) alone
    std::optional<M> right, left;
    if (n->right) {
      right = std::move(results.back());
      results.pop_back();
    }
    M mine = std::move(results.back());
    results.pop_back();
    if (n->left) {
      left = std::move(results.back());
      results.pop_back();
    }
    M inner = Mon::combine(std::move(mine), right ? std::move(*right) : Mon::empty());
    results.push_back(Mon::combine(left ? std::move(*left) : Mon::empty(), std::move(inner)));
  }
  return std::move(results.back());
}

// ---- traversals: the effect is deduced from f's result (platform::Effect) --

// Runs f(key, value) once per entry in key order and collects the results
// under the same keys; an effect that stops stops the walk at that entry.
// A deferred effect (the decoding computation) rebuilds the map when it
// runs, possibly many times, so the rebuilding step owns the keys it needs.
template <class F, class V>
auto traverseWithKey(F f, const KeyMap<V>& m) {
  using MW = std::decay_t<std::invoke_result_t<F&, const Key&, const V&>>;
  using E = platform::EffectTag<MW>;
  using W = platform::EffectValue<MW>;
  const std::vector<std::pair<Key, V>> items = m.toMap().toAscList();
  auto results =
      platform::traverseVectorIn<E>(items, [&](const std::pair<Key, V>& kv) { return f(kv.first, kv.second); });
  orvane::internal::DependentOn<V, std::vector<Key>> ks;
  ks.reserve(items.size());
  for (const auto& kv : items) ks.push_back(kv.first);
  return platform::Effect<E>::map(
      [ks = std::move(ks)](std::vector<W>&& ws) {
        std::vector<std::pair<Key, W>> out;
        out.reserve(ws.size());
        for (std::size_t i = 0; i < ws.size(); ++i) out.emplace_back(ks[i], std::move(ws[i]));
        return KeyMap<W>(platform::OrdMap<Key, W>::fromAscVector(std::move(out)));
      },
      std::move(results));
}
template <class F, class V>
auto traverse(F f, const KeyMap<V>& m) {
  return traverseWithKey([&f](const Key&, const V& v) { return f(v); }, m);
}

// f(std::optional<V>) -> a computation of std::optional<V>, called once:
// nothing removes k (the map unchanged when k is absent), a value stores it.
template <class F, class V>
auto alterF(F f, const Key& k, const KeyMap<V>& m) {
  using E = platform::EffectTag<std::invoke_result_t<F&, std::optional<V>>>;
  const V* old = m.find(k);
  auto r = f(old ? std::optional<V>(*old) : std::optional<V>());
  // The map and key are held by value: a deferred effect runs this later.
  return platform::Effect<E>::map(
      [m, k](std::optional<V>&& nv) {
        if (nv) return KeyMap<V>(m.toMap().insert(k, *nv));
        return KeyMap<V>(m.toMap().delete_(k));
      },
      std::move(r));
}

// One entry for every key of a or b, in key order: f(This x), f(That y) or
// f(These x y).
template <class F, class A, class B>
auto alignWithKey(F f, const KeyMap<A>& a, const KeyMap<B>& b) {
  using T = platform::These<A, B>;
  using C = std::decay_t<std::invoke_result_t<F&, const Key&, const T&>>;
  std::vector<std::pair<Key, C>> out;
  out.reserve(static_cast<std::size_t>(a.size() + b.size()));
  auto i = a.begin(), ie = a.end();
  auto j = b.begin(), je = b.end();
  while (i != ie || j != je) {
    if (j == je || (i != ie && i->first < j->first)) {
      out.emplace_back(i->first, f(i->first, T::makeThis(i->second)));
      ++i;
    } else if (i == ie || j->first < i->first) {
      out.emplace_back(j->first, f(j->first, T::makeThat(j->second)));
      ++j;
    } else {
      out.emplace_back(i->first, f(i->first, T::makeThese(i->second, j->second)));
      ++i;
      ++j;
    }
  }
  return KeyMap<C>(platform::OrdMap<Key, C>::fromAscVector(std::move(out)));
}
template <class F, class A, class B>
auto alignWith(F f, const KeyMap<A>& a, const KeyMap<B>& b) {
  return alignWithKey([&](const Key&, const platform::These<A, B>& t) { return f(t); }, a, b);
}

// ---- container interface folds -----------------------------------------------

// The present values under their keys.
template <class V>
KeyMap<V> catMaybes(const KeyMap<std::optional<V>>& m) {
  return mapMaybe([](const std::optional<V>& x) { return x; }, m);
}
// f(x1, f(x2, ... f(x(n-1), xn))); throws on the empty map.
template <class F, class V>
V foldr1(F f, const KeyMap<V>& m) {
  if (m.null()) throw platform::Error("foldr1: empty structure");
  auto it = m.toMap().rbegin();
  V acc = it->second;
  for (++it; it != m.toMap().rend(); ++it) acc = f(it->second, std::move(acc));
  return acc;
}
// f(...f(f(x1, x2), x3)..., xn); throws on the empty map.
template <class F, class V>
V foldl1(F f, const KeyMap<V>& m) {
  if (m.null()) throw platform::Error("foldl1: empty structure");
  auto it = m.begin();
  V acc = it->second;
  for (++it; it != m.end(); ++it) acc = f(std::move(acc), it->second);
  return acc;
}
// The greatest value; of equal ones the first in key order.
template <class V>
V maximum(const KeyMap<V>& m) {
  if (m.null()) throw platform::Error("maximum: empty structure");
  auto it = m.begin();
  const V* best = &it->second;
  for (++it; it != m.end(); ++it)
    if (!(*best >= it->second)) best = &it->second;
  return *best;
}
// The least value; of equal ones the first in key order.
template <class V>
V minimum(const KeyMap<V>& m) {
  if (m.null()) throw platform::Error("minimum: empty structure");
  auto it = m.begin();
  const V* best = &it->second;
  for (++it; it != m.end(); ++it)
    if (!(*best <= it->second)) best = &it->second;
  return *best;
}
// Whether some value x has y == x, stopping at the first.
template <class V>
bool elem(const V& y, const KeyMap<V>& m) {
  for (const auto& kv : m)
    if (y == kv.second) return true;
  return false;
}


// ---- standard interfaces: functor, foldable, traversable ---------------------

// fmap is map; replace(y, m) (the `<$` operator) gives every key the value y.
template <class F, class V>
auto fmap(F f, const KeyMap<V>& m) {
  return map(std::move(f), m);
}
template <class W, class V>
KeyMap<W> replace(const W& y, const KeyMap<V>& m) {
  return map([&y](const V&) { return y; }, m);
}

// The values combined in key order by platform::Monoid, grouped per node as
// foldMapWithKey groups them.
template <class V>
V fold(const KeyMap<V>& m) {
  return foldMapWithKey([](const Key&, const V& x) { return x; }, m);
}
template <class F, class V>
auto foldMap(F f, const KeyMap<V>& m) {
  return foldMapWithKey([&f](const Key&, const V& x) { return f(x); }, m);
}
// foldMap' : a left fold from the empty value, acc <> f(x) in key order.
template <class F, class V>
auto foldMapStrict(F f, const KeyMap<V>& m) {
  using M = std::decay_t<std::invoke_result_t<F&, const V&>>;
  M acc = platform::Monoid<M>::empty();
  for (const auto& kv : m) acc = platform::Monoid<M>::combine(std::move(acc), f(kv.second));
  return acc;
}
// foldMapStrict under the name foldMap_ (for foldMap').
template <class F, class V>
auto foldMap_(F f, const KeyMap<V>& m) {
  return foldMapStrict(std::move(f), m);
}
template <class V>
long long length(const KeyMap<V>& m) noexcept {
  return m.size();
}
// acc + x in key order from V(0); acc * x from V(1).
template <class V>
V sum(const KeyMap<V>& m) {
  V acc = V(0);
  for (const auto& kv : m) acc = acc + kv.second;
  return acc;
}
template <class V>
V product(const KeyMap<V>& m) {
  V acc = V(1);
  for (const auto& kv : m) acc = acc * kv.second;
  return acc;
}

// Order: max gives b when a <= b, otherwise a; min gives a when a <= b.
template <class V>
const KeyMap<V>& max(const KeyMap<V>& a, const KeyMap<V>& b) {
  return a <= b ? b : a;
}
template <class V>
const KeyMap<V>& min(const KeyMap<V>& a, const KeyMap<V>& b) {
  return a <= b ? a : b;
}

// Each value is a computation, run in key order.
template <class MV>
auto sequenceA(const KeyMap<MV>& m) {
  return traverse([](const MV& x) { return x; }, m);
}
template <class F, class V>
auto mapM(F f, const KeyMap<V>& m) {
  return traverse(std::move(f), m);
}
template <class MV>
auto sequence(const KeyMap<MV>& m) {
  return sequenceA(m);
}

// ---- prunable: effectful filtering through traverse ---------------------------

namespace detail {
template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;
}  // namespace detail

// f(x) -> a computation of std::optional<W>, run once per value in key
// order; when the whole walk succeeds, the present results under their keys.
template <class F, class V>
auto prune(F f, const KeyMap<V>& m) {
  using MO = std::decay_t<std::invoke_result_t<F&, const V&>>;
  using E = platform::EffectTag<MO>;
  using O = platform::EffectValue<MO>;
  static_assert(detail::isOptional<O>, "prune: the function gives a computation of std::optional");
  return platform::Effect<E>::map([](KeyMap<O>&& r) { return catMaybes(r); }, traverse(std::move(f), m));
}
template <class F, class V>
auto pruneM(F f, const KeyMap<V>& m) {
  return prune(std::move(f), m);
}
// p(x) -> a computation of bool; the entries whose result is true.
template <class P, class V>
auto filterA(P p, const KeyMap<V>& m) {
  using MB = std::decay_t<std::invoke_result_t<P&, const V&>>;
  using E = platform::EffectTag<MB>;
  return prune(
      [&p](const V& x) {
        // x by value: a deferred effect decides after the walk has returned.
        return platform::Effect<E>::map([x](bool keep) { return keep ? std::optional<V>(x) : std::optional<V>(); },
                                        p(x));
      },
      m);
}
// g applied to what prune(f, m) gives, inside the computation.
template <class G, class F, class V>
auto pruneMap(G g, F f, const KeyMap<V>& m) {
  auto r = prune(std::move(f), m);
  using E = platform::EffectTag<decltype(r)>;
  return platform::Effect<E>::map(std::move(g), std::move(r));
}

}  // namespace keymap

// Full evaluation: keys are always complete; each value goes through its
// own rnf when its type has one (found by argument-dependent lookup).
inline void rnf(const Key&) noexcept {}
template <class V>
void rnf(const KeyMap<V>& m) {
  if constexpr (requires(const V& v) { rnf(v); }) {
    for (const auto& kv : m) rnf(kv.second);
  }
}

}  // namespace orvane

// mix(salt, size), then per entry in key order the key hashed with the
// running hash as salt and the value with the key's hash as salt.
template <class V>
struct platform::Hash<orvane::KeyMap<V>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const orvane::KeyMap<V>& m) {
    return platform::hashWithSalt(salt, m.toMap());
  }
};

// fromList [("a",1),("b",2)], in parentheses at precedence 11 and above.
template <class V>
struct platform::Show<orvane::KeyMap<V>> {
  static void showsPrec(int prec, const orvane::KeyMap<V>& m, std::string& out) {
    platform::showsPrec(prec, m.toMap(), out);
  }
};

// fromList [("a",1),...] at precedence 10 or lower (or in parentheses); a
// repeated key keeps its last value.
template <class V>
struct platform::Read<orvane::KeyMap<V>> {
  static platform::Readings<orvane::KeyMap<V>> readsPrec(int prec, std::string_view in) {
    using Pairs = std::vector<std::pair<orvane::Key, V>>;
    return platform::readConstructor<orvane::KeyMap<V>, Pairs>(
        prec, in, "fromList", [](std::tuple<Pairs>&& t) { return orvane::keymap::fromList(std::move(std::get<0>(t))); });
  }
};

// One constructor whose one field is the ordered map inside, walked with the
// ordered map's own description.
template <class V>
struct platform::Data<orvane::KeyMap<V>> {
  using TypeCon1 = orvane::KeyMapTag;
  static const DataType& dataTypeOf() { return orvane::keyMapDataType(); }
  static const Constr& toConstr(const orvane::KeyMap<V>&) { return orvane::keyMapDataType().constrs[0]; }
  static TypeRep typeRep() { return TypeRep{"orvane::KeyMap", {Data<V>::typeRep()}}; }
  template <class K, class Z>
  static auto gfoldl(K&& k, Z&& z, const orvane::KeyMap<V>& m) {
    return k(z([](platform::OrdMap<orvane::Key, V> x) { return orvane::KeyMap<V>(std::move(x)); }), m.unKeyMap());
  }
  // The one constructor, whatever record is asked for.
  template <class G>
  static orvane::KeyMap<V> gunfold(G&& gen, const Constr&) {
    return orvane::KeyMap<V>(gen(std::type_identity<platform::OrdMap<orvane::Key, V>>{}));
  }
};

// ::orvane::keymap::fromList<V>({{key, value}, ...}) in key order
// (fromList<V>({}) for the empty map).
template <class V>
struct platform::Lift<orvane::KeyMap<V>> {
  // The literals as string views: each length of a character array would
  // be a std::string operator overload check of its own where this is parsed.
  using SV = std::string_view;
  static void typeName(std::string& out) {
    out += SV("::orvane::KeyMap<");
    Lift<V>::typeName(out);
    out += '>';
  }
  static void lift(const orvane::KeyMap<V>& m, std::string& out) {
    out += SV("::orvane::keymap::fromList<");
    Lift<V>::typeName(out);
    out += SV(">({");
    bool first = true;
    for (const auto& kv : m) {
      if (!first) out += SV(", ");
      first = false;
      out += '{';
      Lift<orvane::Key>::lift(kv.first, out);
      out += SV(", ");
      Lift<V>::lift(kv.second, out);
      out += '}';
    }
    out += SV("})");
  }
};

// Union as the monoid (foldMap over maps of maps, ...).
template <class V>
struct platform::Monoid<orvane::KeyMap<V>> {
  static orvane::KeyMap<V> empty() { return orvane::KeyMap<V>(); }
  static orvane::KeyMap<V> combine(const orvane::KeyMap<V>& a, const orvane::KeyMap<V>& b) {
    return orvane::keymap::union_(a, b);
  }
};

