#pragma once
// Insertion-ordered hash map over a 64-bit position counter.
//
// A map is a key table (key -> position and value), a position table
// (position -> key and value, walked in ascending signed order) and the last
// position handed out. Every key that enters takes the last position plus
// one; deleting removes its position, which is never handed out again within
// the map's lineage. Every operation returns a new map.
//
// The counter starts at the minimum 64-bit value. When a key is to enter a
// map whose last position is already the maximum, the map is first
// renumbered (its pairs, in order, from the minimum plus one), so a position
// is never reused and the addition never overflows.

#include <Data/BraidMap/Common.hpp>

#include <platform/effect.hpp>
#include <platform/hashmap.hpp>
#include <platform/intmap.hpp>
#include <platform/show.hpp>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace braidmap::intmap {

inline constexpr long long minPosition = std::numeric_limits<long long>::min();
inline constexpr long long maxPosition = std::numeric_limits<long long>::max();

template <class V>
struct Entry {
  long long position = 0;
  V value;
  friend bool operator==(const Entry& a, const Entry& b) { return a.position == b.position && a.value == b.value; }
};

template <class K, class V>
class BraidMap : public braidmap::detail::Folding<BraidMap<K, V>, V> {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using Table = platform::HashMap<K, Entry<V>>;
  using Positions = platform::IntMap<std::pair<K, V>>;

  BraidMap() = default;
  // The representation as given, trusted to keep the invariant.
  BraidMap(Table table, Positions positions, long long last)
      : table_(std::move(table)), positions_(std::move(positions)), last_(last) {}

  static BraidMap empty_() { return BraidMap(); }
  static BraidMap singleton(const K& k, const V& v) { return BraidMap().insert(k, v); }
  // A repeated key keeps its first position and takes its last value.
  template <class Range>
  static BraidMap fromList(const Range& xs) {
    BraidMap m;
    for (const auto& kv : xs) m = m.insert(kv.first, kv.second);
    return m;
  }
  static BraidMap fromList(std::initializer_list<value_type> xs) { return fromList(std::vector<value_type>(xs)); }
  // f(later, earlier) for repeated keys, at the first occurrence's position.
  template <class F, class Range>
  static BraidMap fromListWith(F f, const Range& xs) {
    BraidMap m;
    for (const auto& kv : xs) m = m.insertWith(f, kv.first, kv.second);
    return m;
  }
  template <class F>
  static BraidMap fromListWith(F f, std::initializer_list<value_type> xs) {
    return fromListWith(std::move(f), std::vector<value_type>(xs));
  }
  // The first map holding a key decides its value and place; positions
  // restart from the minimum plus one.
  template <class Range>
  static BraidMap unions(const Range& maps) {
    BraidMap acc;
    for (const BraidMap& m : maps) acc = acc.union_(m);
    return acc;
  }
  static BraidMap unions(std::initializer_list<BraidMap> maps) { return unions(std::vector<BraidMap>(maps)); }

  // ---- representation ----
  const Table& keyTable() const noexcept { return table_; }
  const Positions& positionTable() const noexcept { return positions_; }
  long long lastPosition() const noexcept { return last_; }

  // ---- lookups ----
  bool null() const noexcept { return table_.null(); }
  bool empty() const noexcept { return table_.null(); }
  long long size() const noexcept { return positions_.size(); }
  const V* find(const K& k) const {
    const Entry<V>* e = table_.find(k);
    return e ? &e->value : nullptr;
  }
  std::optional<V> lookup(const K& k) const {
    const V* v = find(k);
    return v ? std::optional<V>(*v) : std::nullopt;
  }
  bool member(const K& k) const { return table_.member(k); }
  V lookupDefault(const V& def, const K& k) const {
    const V* v = find(k);
    return v ? *v : def;
  }
  // The map's `!`.
  const V& at(const K& k) const {
    const V* v = find(k);
    if (v == nullptr) raise(intMapKeyNotFound);
    return *v;
  }

  // ---- one key ----
  // One combined table insertion: a new key takes the next position, a
  // present key keeps its own.
  BraidMap insert(const K& k, const V& v) const {
    if (last_ == maxPosition && !table_.member(k)) return renumbered().insert(k, v);
    const long long next = last_ == maxPosition ? last_ : last_ + 1;
    Table t = table_.insertWith([](const Entry<V>& nw, const Entry<V>& old) { return Entry<V>{old.position, nw.value}; },
                                k, Entry<V>{next, v});
    if (t.size() != table_.size()) return BraidMap(std::move(t), positions_.insert(next, value_type{k, v}), next);
    const long long p = t.find(k)->position;
    return BraidMap(std::move(t), positions_.insert(p, value_type{k, v}), last_);
  }
  // A present key gets f(new value, old value) in its place.
  template <class F>
  BraidMap insertWith(F f, const K& k, const V& v) const {
    if (const Entry<V>* e = table_.find(k)) {
      long long p = e->position;
      V w = f(v, e->value);
      return BraidMap(table_.insert(k, Entry<V>{p, w}), positions_.insert(p, value_type{k, w}), last_);
    }
    return insert(k, v);
  }
  template <class F>
  BraidMap adjust(F f, const K& k) const {
    const Entry<V>* e = table_.find(k);
    if (e == nullptr) return *this;
    long long p = e->position;
    V w = f(e->value);
    return BraidMap(table_.insert(k, Entry<V>{p, w}), positions_.insert(p, value_type{k, std::move(w)}), last_);
  }
  BraidMap delete_(const K& k) const {
    const Entry<V>* e = table_.find(k);
    if (e == nullptr) return *this;
    return BraidMap(table_.delete_(k), positions_.delete_(e->position), last_);
  }
  BraidMap erase(const K& k) const { return delete_(k); }

  template <class P>
  BraidMap filterWithKey(P p) const {
    std::vector<value_type> kept;
    forEach([&](const K& k, const V& v) {
      if (p(k, v)) kept.push_back({k, v});
    });
    return fromList(kept);
  }
  template <class P>
  BraidMap filter(P p) const {
    return filterWithKey([&](const K&, const V& v) { return p(v); });
  }

  // ---- whole maps ----
  // Starts from this map as it is (its last position included, also when it
  // has been emptied by deletions): keys of both get f(this value, o's value)
  // in place; o's other keys follow in o's order.
  template <class F>
  BraidMap unionWith(F f, const BraidMap& o) const {
    BraidMap r = *this;
    o.forEach([&](const K& k, const V& b) {
      r = r.insertWith([&](const V& nw, const V& old) { return f(old, nw); }, k, b);
    });
    return r;
  }
  BraidMap union_(const BraidMap& o) const {
    return unionWith([](const V& a, const V&) { return a; }, o);
  }
  template <class V2>
  BraidMap difference(const BraidMap<K, V2>& o) const {
    return filterWithKey([&](const K& k, const V&) { return !o.member(k); });
  }
  template <class V2>
  BraidMap intersection(const BraidMap<K, V2>& o) const {
    return filterWithKey([&](const K& k, const V&) { return o.member(k); });
  }
  template <class F, class V2>
  auto intersectionWith(F f, const BraidMap<K, V2>& o) const {
    using W = std::decay_t<std::invoke_result_t<F&, const V&, const V2&>>;
    BraidMap<K, W> r;
    forEach([&](const K& k, const V& v) {
      if (const V2* b = o.find(k)) r = r.insert(k, f(v, *b));
    });
    return r;
  }

  // Same keys, positions and last position; f runs once per key, in order.
  template <class F>
  auto mapWithKey(F f) const {
    using W = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    auto positions = positions_.map([&](const value_type& kv) { return std::pair<K, W>{kv.first, f(kv.first, kv.second)}; });
    return BraidMap<K, W>::rebuildTable(table_, std::move(positions), last_);
  }
  template <class F>
  auto map(F f) const {
    return mapWithKey([&](const K&, const V& v) { return f(v); });
  }
  template <class W>
  BraidMap<K, W> replaceAll(const W& x) const {
    return mapWithKey([&](const K&, const V&) { return x; });
  }

  // ---- folds ----
  template <class F>
  bool walkValues(F f) const {
    for (auto it = positions_.begin(); it != positions_.end(); ++it)
      if (!f(it.value().second)) return false;
    return true;
  }
  template <class F>
  void forEach(F f) const {
    for (auto it = positions_.begin(); it != positions_.end(); ++it) f(it.value().first, it.value().second);
  }
  template <class A, class F>
  A foldlWithKey_(F f, A z) const {
    forEach([&](const K& k, const V& v) { z = f(std::move(z), k, v); });
    return z;
  }
  template <class A, class F>
  A foldrWithKey(F f, A z) const {
    std::vector<const value_type*> xs;
    for (auto it = positions_.begin(); it != positions_.end(); ++it) xs.push_back(&it.value());
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) z = f((*it)->first, (*it)->second, std::move(z));
    return z;
  }

  // ---- traversals ----
  template <class E, class F>
  auto traverseWithKeyIn(F f) const {
    using MW = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    using W = platform::EffectValue<MW>;
    std::vector<std::pair<long long, const value_type*>> live;
    for (auto it = positions_.begin(); it != positions_.end(); ++it) live.push_back({it.key(), &it.value()});
    auto results = platform::traverseVectorIn<E>(
        live, [&](const std::pair<long long, const value_type*>& e) { return f(e.second->first, e.second->second); });
    BraidMap self = *this;
    return platform::Effect<E>::map(
        [self, live](std::vector<W>&& ws) {
          std::vector<std::pair<long long, std::pair<K, W>>> pos;
          pos.reserve(ws.size());
          for (std::size_t i = 0; i < ws.size(); ++i) pos.push_back({live[i].first, {live[i].second->first, std::move(ws[i])}});
          return BraidMap<K, W>::rebuildTable(self.table_, platform::IntMap<std::pair<K, W>>::fromList(pos), self.last_);
        },
        std::move(results));
  }
  template <class F>
  auto traverseWithKey(F f) const {
    using E = platform::EffectTag<std::invoke_result_t<F&, const K&, const V&>>;
    return traverseWithKeyIn<E>(std::move(f));
  }
  template <class F>
  auto traverse(F f) const {
    return traverseWithKey([&](const K&, const V& v) { return f(v); });
  }
  auto sequence() const {
    return traverse([](const V& v) { return v; });
  }

  // ---- lists and iteration ----
  std::vector<value_type> toList() const {
    std::vector<value_type> out;
    forEach([&](const K& k, const V& v) { out.push_back({k, v}); });
    return out;
  }
  std::vector<K> keys() const {
    std::vector<K> out;
    forEach([&](const K& k, const V&) { out.push_back(k); });
    return out;
  }
  std::vector<V> elems() const { return this->valueList(); }

  // Pairs in position order.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<K, V>;
    using reference = const std::pair<K, V>&;
    using pointer = const std::pair<K, V>*;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    reference operator*() const { return it_.value(); }
    pointer operator->() const { return &it_.value(); }
    long long position() const { return it_.key(); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    iterator operator++(int) {
      iterator t = *this;
      ++*this;
      return t;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.it_ == b.it_; }

   private:
    friend class BraidMap;
    explicit iterator(typename Positions::iterator it) : it_(std::move(it)) {}
    typename Positions::iterator it_;
  };
  using const_iterator = iterator;
  iterator begin() const { return iterator(positions_.begin()); }
  iterator end() const { return iterator(positions_.end()); }

  template <class V0>
  static BraidMap rebuildTable(const platform::HashMap<K, Entry<V0>>& t, Positions positions, long long last) {
    Table nt = t.mapWithKey([&](const K&, const Entry<V0>& e) {
      const value_type* kv = positions.find(e.position);
      if (kv == nullptr) raise(intMapMissingPosition);
      return Entry<V>{e.position, kv->second};
    });
    return BraidMap(std::move(nt), std::move(positions), last);
  }

 private:
  template <class, class>
  friend class BraidMap;
  // The same pairs in the same order from the minimum plus one.
  BraidMap renumbered() const { return fromList(toList()); }

  Table table_;
  Positions positions_;
  long long last_ = minPosition;
};

// ---- the module's operations, in their argument order ----

template <class K, class V>
BraidMap<K, V> empty() {
  return BraidMap<K, V>();
}
template <class K, class V>
BraidMap<K, V> singleton(const K& k, const V& v) {
  return BraidMap<K, V>::singleton(k, v);
}
template <class K, class V>
BraidMap<K, V> fromList(const std::vector<std::pair<K, V>>& xs) {
  return BraidMap<K, V>::fromList(xs);
}
template <class K, class V, class F>
BraidMap<K, V> fromListWith(F f, const std::vector<std::pair<K, V>>& xs) {
  return BraidMap<K, V>::fromListWith(std::move(f), xs);
}
template <class K, class V>
std::vector<std::pair<K, V>> toList(const BraidMap<K, V>& m) {
  return m.toList();
}
template <class K, class V>
std::vector<K> keys(const BraidMap<K, V>& m) {
  return m.keys();
}
template <class K, class V>
std::vector<V> elems(const BraidMap<K, V>& m) {
  return m.elems();
}
template <class K, class V>
std::optional<V> lookup(const K& k, const BraidMap<K, V>& m) {
  return m.lookup(k);
}
template <class K, class V>
bool member(const K& k, const BraidMap<K, V>& m) {
  return m.member(k);
}
template <class K, class V>
V lookupDefault(const V& def, const K& k, const BraidMap<K, V>& m) {
  return m.lookupDefault(def, k);
}
template <class K, class V>
const V& at(const BraidMap<K, V>& m, const K& k) {
  return m.at(k);
}
template <class K, class V>
BraidMap<K, V> insert(const K& k, const V& v, const BraidMap<K, V>& m) {
  return m.insert(k, v);
}
template <class K, class V>
BraidMap<K, V> delete_(const K& k, const BraidMap<K, V>& m) {
  return m.delete_(k);
}
template <class K, class V, class P>
BraidMap<K, V> filter(P p, const BraidMap<K, V>& m) {
  return m.filter(std::move(p));
}
template <class K, class V, class P>
BraidMap<K, V> filterWithKey(P p, const BraidMap<K, V>& m) {
  return m.filterWithKey(std::move(p));
}
template <class K, class V>
bool null(const BraidMap<K, V>& m) {
  return m.null();
}
template <class K, class V>
long long size(const BraidMap<K, V>& m) {
  return m.size();
}
template <class K, class V, class F>
BraidMap<K, V> insertWith(F f, const K& k, const V& v, const BraidMap<K, V>& m) {
  return m.insertWith(std::move(f), k, v);
}
template <class K, class V, class F>
BraidMap<K, V> adjust(F f, const K& k, const BraidMap<K, V>& m) {
  return m.adjust(std::move(f), k);
}
template <class K, class V, class F>
BraidMap<K, V> unionWith(F f, const BraidMap<K, V>& a, const BraidMap<K, V>& b) {
  return a.unionWith(std::move(f), b);
}
template <class K, class V>
BraidMap<K, V> union_(const BraidMap<K, V>& a, const BraidMap<K, V>& b) {
  return a.union_(b);
}
template <class K, class V>
BraidMap<K, V> unions(const std::vector<BraidMap<K, V>>& ms) {
  return BraidMap<K, V>::unions(ms);
}
template <class K, class V, class V2>
BraidMap<K, V> difference(const BraidMap<K, V>& a, const BraidMap<K, V2>& b) {
  return a.difference(b);
}
template <class K, class V, class V2>
BraidMap<K, V> intersection(const BraidMap<K, V>& a, const BraidMap<K, V2>& b) {
  return a.intersection(b);
}
template <class K, class V, class V2, class F>
auto intersectionWith(F f, const BraidMap<K, V>& a, const BraidMap<K, V2>& b) {
  return a.intersectionWith(std::move(f), b);
}
template <class K, class V, class F>
auto map(F f, const BraidMap<K, V>& m) {
  return m.map(std::move(f));
}
template <class K, class V, class F>
auto mapWithKey(F f, const BraidMap<K, V>& m) {
  return m.mapWithKey(std::move(f));
}
template <class K, class V, class A, class F>
A foldl_(F f, A z, const BraidMap<K, V>& m) {
  return m.foldl_(std::move(f), std::move(z));
}
template <class K, class V, class A, class F>
A foldr(F f, A z, const BraidMap<K, V>& m) {
  return m.foldr(std::move(f), std::move(z));
}
template <class K, class V, class A, class F>
A foldlWithKey_(F f, A z, const BraidMap<K, V>& m) {
  return m.foldlWithKey_(std::move(f), std::move(z));
}
template <class K, class V, class A, class F>
A foldrWithKey(F f, A z, const BraidMap<K, V>& m) {
  return m.foldrWithKey(std::move(f), std::move(z));
}
template <class K, class V, class F>
auto traverseWithKey(F f, const BraidMap<K, V>& m) {
  return m.traverseWithKey(std::move(f));
}

}  // namespace braidmap::intmap

template <class K, class V>
struct platform::Show<braidmap::intmap::BraidMap<K, V>> {
  static void showsPrec(int prec, const braidmap::intmap::BraidMap<K, V>& m, std::string& out) {
    braidmap::detail::showPairs(prec, m, out);
  }
};

template <class V>
struct platform::Show<braidmap::intmap::Entry<V>> {
  static void showsPrec(int prec, const braidmap::intmap::Entry<V>& e, std::string& out) {
    platform::ShowCon("Entry", prec, out).arg(e.position).arg(e.value).done();
  }
};
