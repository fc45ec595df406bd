/*
 * Builds an ordered set by storing its keys in one map whose values are empty marks, and
 * forwarding the work to that map. SetCommon holds the map and wraps its results back into the
 * concrete set type it receives as S; OrdSet derives from it with itself as S and adds the
 * operations that depend on key order. Input ranges pass through marked() on the way into the map,
 * and key() strips the mark from entries coming out. The specialisations at the end connect the
 * set to the library's generic hashing and printing.
 */
#pragma once
// OrdSet<K, Compare>: a persistent ordered set, an OrdMap from K to an empty
// marker. Same style as OrdMap: const member functions returning new sets,
// shared structure, unchanged-argument returns (`identical`).

#include <platform/containers/fwd.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/core/iterator.hpp>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace platform {

// The value of every set entry.
struct SetMark {
  // Marks always tie, so a map comparison that also looks at values is decided by the keys alone.
  friend bool operator==(SetMark, SetMark) noexcept { return true; }
  friend bool operator<(SetMark, SetMark) noexcept { return false; }
};

template <>
struct Hash<SetMark> {
  // Handing the salt back unchanged means a mark adds nothing to a hash chained through it.
  static std::uint64_t hashWithSalt(std::uint64_t salt, SetMark) { return salt; }
};

namespace detail {

// A persistent set S over its map Map from K to SetMark: the iterator over
// the keys and the operations that follow from the map alone, one
// definition for OrdSet and HashSet.
template <class S, class Map, class K>
class SetCommon {
 public:
  using value_type = K;
  using key_type = K;

  class iterator : public IteratorAdaptor<iterator, typename Map::iterator, K> {
   public:
    using iterator::IteratorAdaptor::IteratorAdaptor;
    // The key is exposed as const because changing it in place would invalidate its position in
    // the map.
    const K& operator*() const { return this->inner()->first; }
  };
  using const_iterator = iterator;

  long long size() const noexcept { return m_.size(); }
  bool null() const noexcept { return m_.null(); }
  bool empty() const noexcept { return m_.null(); }
  bool member(const K& k) const { return m_.member(k); }
  bool contains(const K& k) const { return m_.member(k); }

  // S must be constructible from a Map: wrapping the result here gives callers the derived type,
  // not this base.
  S union_(const S& o) const { return S(m_.union_(o.m_)); }
  S intersection(const S& o) const { return S(m_.intersection(o.m_)); }
  S difference(const S& o) const { return S(m_.difference(o.m_)); }
  template <class P>
  S filter(P p) const {
    // The cast lets p return anything that converts to bool, even explicitly.
    return S(m_.filterWithKey([&](const K& k, SetMark) { return static_cast<bool>(p(k)); }));
  }
  template <class F, class A>
  A foldl(F f, A z) const {
    // The accumulator is moved through each call, so a container used as one is not copied per
    // key. Over 1, 2, 3 with subtraction and z = 10 this gives ((10 - 1) - 2) - 3 = 4.
    return m_.foldlWithKey([&](A acc, const K& k, SetMark) { return f(std::move(acc), k); }, std::move(z));
  }
  std::vector<K> toList() const { return m_.keys(); }

  iterator begin() const { return iterator(m_.begin()); }
  iterator end() const { return iterator(m_.end()); }

  bool sameAs(const S& o) const noexcept { return m_.sameAs(o.m_); }
  // The reference points into this set and must not outlive it.
  const Map& asMap() const noexcept { return m_; }

  friend bool operator==(const S& a, const S& b) { return a.m_ == b.m_; }

 protected:
  SetCommon() = default;
  explicit SetCommon(Map m) : m_(std::move(m)) {}

  // The only state. A derived template has to write this->m_, since plain lookup does not search a
  // dependent base.
  Map m_;
};

}  // namespace detail

template <class K, class Compare>
class OrdSet : public detail::SetCommon<OrdSet<K, Compare>, OrdMap<K, SetMark, Compare>, K> {
  using Map = OrdMap<K, SetMark, Compare>;
  using Common = detail::SetCommon<OrdSet, Map, K>;

 public:
  using Node = typename Map::Node;

  // The iterator over the keys, size, member, union_, filter, foldl, toList,
  // sameAs, == and the rest that follow from the map come from SetCommon.
  OrdSet() = default;
  OrdSet(std::initializer_list<K> xs) : OrdSet(fromList(xs)) {}
  explicit OrdSet(Map m) : Common(std::move(m)) {}

  static OrdSet singleton(K k) { return OrdSet(Map::singleton(std::move(k), SetMark{})); }
  template <class Range>
  static OrdSet fromList(const Range& xs, Compare cmp = Compare()) {
    return OrdSet(Map::fromVector(marked(xs), std::move(cmp)));
  }
  // Needed beside the template because a braced list such as {1, 2} cannot deduce Range.
  static OrdSet fromList(std::initializer_list<K> xs, Compare cmp = Compare()) {
    return OrdSet(Map::fromVector(marked(xs), std::move(cmp)));
  }
  template <class Range>
  static OrdSet fromAscList(const Range& xs, Compare cmp = Compare()) {
    // Nothing at this level sorts or checks xs; marked() keeps its order, so the map's builder
    // sees the sequence exactly as the caller gave it.
    return OrdSet(Map::fromAscVector(marked(xs), std::move(cmp)));
  }
  template <class Range>
  static OrdSet fromDescList(const Range& xs, Compare cmp = Compare()) {
    return OrdSet(Map::fromDescList(marked(xs), std::move(cmp)));
  }

  OrdSet insert(const K& k) const { return OrdSet(this->m_.insert(k, SetMark{})); }
  OrdSet delete_(const K& k) const { return OrdSet(this->m_.delete_(k)); }
  template <class P>
  std::pair<OrdSet, OrdSet> partition(P p) const {
    auto [a, b] = this->m_.partitionWithKey([&](const K& k, SetMark) { return static_cast<bool>(p(k)); });
    // Structured bindings are not moved implicitly here, so without std::move both maps would be
    // copied.
    return {OrdSet(std::move(a)), OrdSet(std::move(b))};
  }
  std::pair<OrdSet, OrdSet> split(const K& k) const {
    auto [a, b] = this->m_.split(k);
    return {OrdSet(std::move(a)), OrdSet(std::move(b))};
  }

  std::optional<K> lookupMin() const { return key(this->m_.lookupMin()); }
  std::optional<K> lookupMax() const { return key(this->m_.lookupMax()); }
  std::optional<K> lookupLT(const K& k) const { return key(this->m_.lookupLT(k)); }
  std::optional<K> lookupGT(const K& k) const { return key(this->m_.lookupGT(k)); }
  std::optional<K> lookupLE(const K& k) const { return key(this->m_.lookupLE(k)); }
  std::optional<K> lookupGE(const K& k) const { return key(this->m_.lookupGE(k)); }
  std::optional<long long> lookupIndex(const K& k) const { return this->m_.lookupIndex(k); }
  const K& elemAt(long long i) const { return this->m_.elemAt(i).first; }
  OrdSet take(long long n) const { return OrdSet(this->m_.take(n)); }
  OrdSet drop(long long n) const { return OrdSet(this->m_.drop(n)); }

  template <class F, class A>
  A foldr(F f, A z) const {
    // Works from the last key inwards: over 1, 2, 3 with f(k, acc) = k - acc and z = 10 it gives 3
    // - 10 = -7, 2 - (-7) = 9, then 1 - 9 = -8.
    return this->m_.foldrWithKey([&](const K& k, SetMark, A acc) { return f(k, std::move(acc)); }, std::move(z));
  }
  // Same result as toList() and elems(), which also return the map's keys().
  std::vector<K> toAscList() const { return this->m_.keys(); }
  std::vector<K> elems() const { return this->m_.keys(); }

  const Node* root() const noexcept { return this->m_.root(); }

  friend bool operator<(const OrdSet& a, const OrdSet& b) { return a.m_ < b.m_; }
  friend bool operator>(const OrdSet& a, const OrdSet& b) { return b.m_ < a.m_; }
  // Derived from < by negation, so equal sets satisfy both <= and >=.
  friend bool operator<=(const OrdSet& a, const OrdSet& b) { return !(b.m_ < a.m_); }
  friend bool operator>=(const OrdSet& a, const OrdSet& b) { return !(a.m_ < b.m_); }

 private:
  template <class Range>
  static std::vector<std::pair<K, SetMark>> marked(const Range& xs) {
    // Copies the elements in order, duplicates included; reducing them to one entry per key is
    // left to the map.
    std::vector<std::pair<K, SetMark>> out;
    for (const auto& x : xs) out.emplace_back(x, SetMark{});
    return out;
  }
  // An empty optional stays empty, so a lookup that finds nothing yields nullopt; otherwise the
  // key is copied out.
  static std::optional<K> key(const std::optional<std::pair<K, SetMark>>& e) {
    return e ? std::optional<K>(e->first) : std::nullopt;
  }
};

template <class K, class C>
bool identical(const OrdSet<K, C>& a, const OrdSet<K, C>& b) noexcept {
  return a.sameAs(b);
}

// Mixes the size, then each element in order.
template <class K, class C>
struct Hash<OrdSet<K, C>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const OrdSet<K, C>& s) {
    std::uint64_t h = hashMix(salt, static_cast<std::uint64_t>(s.size()));
    // Each hash salts the next, so order matters: {1, 2} hashes 1 with the mixed size, then 2 with
    // that result.
    for (const auto& k : s) h = platform::hashWithSalt(h, k);
    return h;
  }
};

template <class K, class C>
struct Show<OrdSet<K, C>> {
  static void showsPrec(int prec, const OrdSet<K, C>& s, std::string& out) { detail::showSet(prec, s, out); }
};

}  // namespace platform
