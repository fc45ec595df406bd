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

#include <platform/functional/effect.hpp>
#include <platform/containers/hashmap.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/forms/show.hpp>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace braidmap::intmap {

inline constexpr long long minPosition = std::numeric_limits<long long>::min();
inline constexpr long long maxPosition = std::numeric_limits<long long>::max();

// A key's position and value (the value may be computed on first read).
template <class V>
using Entry = internal::Entry<V>;

using internal::PairRef;

template <class K, class V>
class BraidMap : public braidmap::internal::Folding<BraidMap<K, V>, V>,
                 public braidmap::internal::KeyLookups<BraidMap<K, V>, K, V>,
                 public braidmap::internal::DerivedOps<BraidMap<K, V>, K, V> {
 public:
  using key_type = K;
  static constexpr bool isBraidMapForm = true;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  // The same form over other values.
  template <class W>
  using Rebind = BraidMap<K, W>;
  using Stored = std::pair<K, Deferred<V>>;
  using Table = platform::HashMap<K, Entry<V>>;
  using Positions = platform::IntMap<Stored>;

  BraidMap() = default;
  // The representation as given, trusted to keep the invariant.
  BraidMap(Table table, Positions positions, long long last)
      : table_(std::move(table)), positions_(std::move(positions)), last_(last) {}

  static BraidMap empty_() { return BraidMap(); }
  static BraidMap singleton(const K& k, const V& v) { return BraidMap().insert(k, v); }
  // A repeated key keeps its first position and takes its last value.
  template <class Range>
  static BraidMap fromList(const Range& xs) {
    return fromPairs(xs, plainValue, [](const auto& ys, auto key, auto entry) { return Table::fromListBy(ys, key, entry); });
  }
  static BraidMap fromList(std::initializer_list<value_type> xs) { return fromList(std::vector<value_type>(xs)); }
  // f(later, earlier) for repeated keys, at the first occurrence's position.
  template <class F, class Range>
  static BraidMap fromListWith(F f, const Range& xs) {
    auto combine = [&f](const Entry<V>& later, const Entry<V>& earlier) {
      return Entry<V>(earlier.position, deferCombine<V>(later.stored, earlier.stored, f));
    };
    return fromPairs(xs, plainValue, [&combine](const auto& ys, auto key, auto entry) {
      return Table::fromListWithBy(combine, ys, key, entry);
    });
  }
  template <class F>
  static BraidMap fromListWith(F f, std::initializer_list<value_type> xs) {
    return fromListWith(std::move(f), std::vector<value_type>(xs));
  }
  // ---- representation ----
  const Table& keyTable() const noexcept { return table_; }
  const Positions& positionTable() const noexcept { return positions_; }
  long long lastPosition() const noexcept { return last_; }

  // ---- lookups (reading a value computes it) ----
  bool null() const noexcept { return table_.null(); }
  bool empty() const noexcept { return table_.null(); }
  long long size() const noexcept { return positions_.size(); }
  using Lookups = internal::KeyLookups<BraidMap, K, V>;
  using Lookups::at, Lookups::find, Lookups::lookup, Lookups::lookupDefault, Lookups::member;
  static const char* keyNotFound() noexcept { return intMapKeyNotFound; }

  // ---- one key ----
  // The rvalue forms give the same maps and change in place the table and
  // position nodes the consumed map alone owns.
  BraidMap insert(const K& k, const V& v) const& { return BraidMap(*this).insertStored(k, Deferred<V>(v)); }
  BraidMap insert(const K& k, const V& v) && { return std::move(*this).insertStored(k, Deferred<V>(v)); }
  // A present key gets f(new value, old value) in its place, computed when
  // first read; f is kept by value until then.
  template <class F>
  BraidMap insertWith(F f, const K& k, const V& v) const& {
    return BraidMap(*this).insertWithStored(std::move(f), k, Deferred<V>(v));
  }
  template <class F>
  BraidMap insertWith(F f, const K& k, const V& v) && {
    return std::move(*this).insertWithStored(std::move(f), k, Deferred<V>(v));
  }
  template <class F>
  BraidMap adjust(F f, const K& k) const& {
    return BraidMap(*this).adjustStored(std::move(f), k);
  }
  template <class F>
  BraidMap adjust(F f, const K& k) && {
    return std::move(*this).adjustStored(std::move(f), k);
  }
  BraidMap delete_(const K& k) const& { return BraidMap(*this).delete_(k); }
  // The position's removal is prepared during the key table's walk (what
  // can fail: copying the position nodes a copy of this map shares) and
  // made once the table has let the key go, so that a failure in either
  // leaves the map as it was.
  BraidMap delete_(const K& k) && {
    typename Positions::PendingDelete pending;
    try {
      table_ = std::move(table_).delete_(k, [&](const Entry<V>& e) { pending = positions_.prepareDelete(e.position); });
    } catch (...) {
      positions_.abandonDelete(pending);
      throw;
    }
    positions_.commitDelete(pending);
    return std::move(*this);
  }
  BraidMap erase(const K& k) const& { return delete_(k); }
  BraidMap erase(const K& k) && { return std::move(*this).delete_(k); }

  // ---- whole maps ----
  // unionWith, union_ and unions (of DerivedOps) start from this map as it
  // is, its last position included, also when it has been emptied by
  // deletions (unions from empty: positions from the minimum plus one); a
  // key of both keeps this map's value and position. intersectionWith's f
  // is computed when the value is first read.

  // Same keys, positions and last position; f(k, v) is computed when the
  // value is first read, once for both copies.
  template <class F>
  auto mapWithKey(F f) const {
    using W = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    auto positions = positions_.map([&](const Stored& kv) {
      return std::pair<K, Deferred<W>>{kv.first, deferApply<W>(kv.second, [f, k = kv.first](const V& v) { return f(k, v); })};
    });
    return BraidMap<K, W>::rebuildTable(table_, std::move(positions), last_);
  }
  template <class W>
  BraidMap<K, W> replaceAll(const W& x) const {
    auto positions = positions_.map([&](const Stored& kv) { return std::pair<K, Deferred<W>>{kv.first, Deferred<W>(x)}; });
    return BraidMap<K, W>::rebuildTable(table_, std::move(positions), last_);
  }

  // ---- folds ----
  template <class F>
  bool walkValues(F f) const {
    for (auto it = positions_.begin(); it != positions_.end(); ++it)
      if (!f(it.value().second.get())) return false;
    return true;
  }
  template <class F>
  void forEach(F f) const {
    for (auto it = positions_.begin(); it != positions_.end(); ++it) f(it.value().first, it.value().second.get());
  }
  template <class F>
  void forEachStored(F f) const {
    for (auto it = positions_.begin(); it != positions_.end(); ++it) f(it.value().first, it.value().second);
  }
  template <class A, class F>
  A foldrWithKey(F f, A z) const {
    std::vector<const Stored*> xs;
    for (auto it = positions_.begin(); it != positions_.end(); ++it) xs.push_back(&it.value());
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) z = f((*it)->first, (*it)->second.get(), std::move(z));
    return z;
  }

  // ---- traversals ----
  template <class E, class F>
  auto traverseWithKeyIn(F f) const {
    using MW = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    using W = platform::EffectValue<MW>;
    std::vector<std::pair<long long, const Stored*>> live;
    for (auto it = positions_.begin(); it != positions_.end(); ++it) live.push_back({it.key(), &it.value()});
    auto results = platform::traverseVectorIn<E>(
        live, [&](const std::pair<long long, const Stored*>& e) { return f(e.second->first, e.second->second.get()); });
    BraidMap self = *this;
    return platform::Effect<E>::map(
        [self, live](std::vector<W>&& ws) {
          std::vector<std::pair<long long, std::pair<K, Deferred<W>>>> pos;
          pos.reserve(ws.size());
          for (std::size_t i = 0; i < ws.size(); ++i)
            pos.push_back({live[i].first, {live[i].second->first, Deferred<W>(std::move(ws[i]))}});
          return BraidMap<K, W>::rebuildTable(self.table_, platform::IntMap<std::pair<K, Deferred<W>>>::fromList(pos),
                                              self.last_);
        },
        std::move(results));
  }

  // ---- lists and iteration ----
  std::vector<K> keys() const {
    std::vector<K> out;
    for (auto it = positions_.begin(); it != positions_.end(); ++it) out.push_back(it.value().first);
    return out;
  }

  // Pairs in position order; dereferencing reads the value.
  class iterator : public internal::PairIterator<iterator, typename Positions::iterator, K, V> {
   public:
    using iterator::PairIterator::PairIterator;
    static std::pair<const K&, const V&> pairAt(const typename Positions::iterator& it) {
      return {it.value().first, it.value().second.get()};
    }
    long long position() const { return this->inner().key(); }
  };
  using const_iterator = iterator;
  iterator begin() const { return iterator(positions_.begin()); }
  iterator end() const { return iterator(positions_.end()); }

  template <class V0>
  static BraidMap rebuildTable(const platform::HashMap<K, Entry<V0>>& t, Positions positions, long long last) {
    Table nt = t.mapWithKey([&](const K&, const Entry<V0>& e) {
      const Stored* kv = positions.find(e.position);
      if (kv == nullptr) raise(intMapMissingPosition);
      return Entry<V>(e.position, kv->second);
    });
    return BraidMap(std::move(nt), std::move(positions), last);
  }

 private:
  template <class, class>
  friend class BraidMap;
  template <class, class, class>
  friend class internal::DerivedOps;

  // The same pairs in the same order from the minimum plus one.
  BraidMap renumbered() const {
    return this->keptWhere([](const K&, const Deferred<V>&) { return true; });
  }
  // union_'s step for one key of the other map (a key of both is entered
  // again as that map holds it, with this map's value at its position), and
  // intersectionWith's value.
  static BraidMap unionKey(BraidMap r, const K& k, const Deferred<V>& b) {
    if (const Entry<V>* e = r.table_.find(k)) {
      Deferred<V> a = e->stored;
      const long long p = e->position;
      r.table_ = std::move(r.table_).insert(k, Entry<V>(p, a));
      r.positions_ = std::move(r.positions_).insert(p, Stored{k, std::move(a)});
      return r;
    }
    return std::move(r).insertStored(k, b);
  }
  template <class W, class V2, class F>
  static std::optional<Deferred<W>> intersectionValue(const Deferred<V>& a, const Entry<V2>* b, F& f) {
    if (b == nullptr) return std::nullopt;
    return deferCombine<W>(a, b->stored, f);
  }
  // Pairs of distinct keys with their stored values, at fresh positions.
  static BraidMap fromDeferred(const std::vector<std::pair<K, Deferred<V>>>& xs) {
    return fromPairs(xs, [](const Deferred<V>& v) { return v; },
                     [](const auto& ys, auto key, auto entry) { return Table::fromListBy(ys, key, entry); });
  }
  static constexpr auto plainValue = [](const V& v) { return Deferred<V>(v); };

  // The map of the pairs of xs (a key and what store(value) makes a stored
  // value of) as inserting them in order from empty makes it: each distinct
  // key at a fresh position from the minimum plus one in order of first
  // occurrence. build(xs, key, entry) makes the key table in one pass,
  // numbering each pair by its index and settling repeated keys; only when
  // a key repeats are the positions made dense in a second walk. The
  // position table is built bottom-up from its ascending positions.
  template <class Range, class Store, class Build>
  static BraidMap fromPairs(const Range& xs, Store store, Build build) {
    using X = std::ranges::range_value_t<const Range>;
    if constexpr (!std::ranges::contiguous_range<const Range> || !std::ranges::sized_range<const Range> ||
                  !std::is_same_v<std::remove_cv_t<typename X::first_type>, K>) {
      return fromPairs(std::vector<value_type>(std::ranges::begin(xs), std::ranges::end(xs)), std::move(store),
                       std::move(build));
    } else {
      constexpr long long base = minPosition + 1;
      const X* first = std::ranges::data(xs);
      auto positionOf = [first](const X& kv) { return base + (&kv - first); };
      auto keyOf = [](const X& kv) -> const K& { return kv.first; };
      Table t = build(xs, keyOf, [&](const X& kv) { return Entry<V>(positionOf(kv), store(kv.second)); });
      const long long count = static_cast<long long>(std::ranges::size(xs));
      if (t.size() == count) {
        Positions p = Positions::fromDistinctAscListBy(xs, positionOf,
                                                      [&](const X& kv) { return Stored{kv.first, store(kv.second)}; });
        return BraidMap(std::move(t), std::move(p), count == 0 ? minPosition : base + (count - 1));
      }
      std::vector<std::pair<long long, Stored>> placed;
      placed.reserve(static_cast<std::size_t>(t.size()));
      const long long next =
          internal::placeFirstOccurrences(t, xs, base, intMapMissingPosition, [&](long long at, const K& k, Deferred<V> w) {
            placed.push_back({at, Stored{k, std::move(w)}});
          });
      return BraidMap(std::move(t), Positions::fromDistinctAscList(placed), next - 1);
    }
  }
  // A new key takes the next position, a present key keeps its own; one
  // walk down the key table either way (a present key's pair is replaced
  // from within it when the table's way to the key is this map's alone).
  // Runs on a map of its own (a copy, or the consumed map).
  BraidMap insertStored(const K& k, const Deferred<V>& v) && {
    if (last_ == maxPosition && !table_.member(k)) return renumbered().insertStored(k, v);
    const long long next = last_ == maxPosition ? last_ : last_ + 1;
    long long p = next;
    std::optional<Deferred<V>> was;
    const internal::Placed placed =
        internal::placeInTable(table_, k, p, v, was, [&](long long at) { replaceAt(at, k, v); });
    if (placed == internal::Placed::present) {
      internal::elseRestore(table_, k, p, was, [&] { replaceAt(p, k, v); });
    } else if (placed == internal::Placed::added) {
      internal::elseRemove(table_, k, [&] { positions_ = std::move(positions_).insert(p, Stored{k, v}); });
      last_ = next;
    }
    return std::move(*this);
  }
  // The pair at position p (key k) takes the stored value v: the key stays
  // in place in a node this map alone holds, and is copied otherwise.
  void replaceAt(long long p, const K& k, const Deferred<V>& v) {
    if constexpr (std::is_nothrow_move_constructible_v<Deferred<V>>) {
      positions_ = std::move(positions_).modify([&](Stored& s) { s.second.assignCopy(v); }, p);
    } else {
      positions_ = std::move(positions_).insert(p, Stored{k, v});
    }
  }
  template <class F>
  BraidMap insertWithStored(F f, const K& k, const Deferred<V>& v) && {
    if (const Entry<V>* e = table_.find(k)) {
      long long p = e->position;
      std::optional<Deferred<V>> was(e->stored);
      Deferred<V> w = deferCombine<V>(v, e->stored, std::move(f));
      table_ = std::move(table_).insert(k, Entry<V>(p, w));
      internal::elseRestore(table_, k, p, was, [&] { replaceAt(p, k, w); });
      return std::move(*this);
    }
    return std::move(*this).insertStored(k, v);
  }

  template <class F>
  BraidMap adjustStored(F f, const K& k) && {
    const Entry<V>* e = table_.find(k);
    if (e == nullptr) return std::move(*this);
    const long long p = e->position;
    std::optional<Deferred<V>> was(e->stored);
    Deferred<V> w = deferApply<V>(e->stored, std::move(f));
    table_ = std::move(table_).insert(k, Entry<V>(p, w));
    internal::elseRestore(table_, k, p, was, [&] { replaceAt(p, k, w); });
    return std::move(*this);
  }

  Table table_;
  Positions positions_;
  long long last_ = minPosition;
};

// ---- the module's operations, in their argument order ----

BRAIDMAP_FORM_BUILDERS(BraidMap)

using internal::toList, internal::keys, internal::elems, internal::lookup, internal::member,
    internal::lookupDefault, internal::at, internal::insert, internal::delete_, internal::filter,
    internal::filterWithKey, internal::null, internal::size, internal::insertWith, internal::adjust,
    internal::unionWith, internal::union_, internal::difference, internal::intersection,
    internal::intersectionWith, internal::map, internal::mapWithKey, internal::foldl_, internal::foldr,
    internal::foldlWithKey_, internal::foldrWithKey, internal::traverseWithKey;

}  // namespace braidmap::intmap

template <class K, class V>
struct platform::Show<braidmap::intmap::BraidMap<K, V>> {
  static void showsPrec(int prec, const braidmap::intmap::BraidMap<K, V>& m, std::string& out) {
    braidmap::internal::showPairs(prec, m, out);
  }
};

