#pragma once
// Insertion-ordered hash map over a sequence of slots.
//
// A map is a key table (key -> position and value), a slot sequence holding
// one slot per key placed since the map was last built afresh (a hole where
// such a key was deleted), and the live count. Deleting leaves a hole; the map
// is rebuilt without holes once the live keys fall to half the slots.
// Every operation returns a new map and leaves its argument unchanged.

#include <Data/BraidMap/Common.hpp>

#include <platform/functional/effect.hpp>
#include <platform/containers/hashmap.hpp>
#include <platform/containers/seq.hpp>
#include <platform/forms/show.hpp>

#include <initializer_list>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace braidmap::seq {

// A key's position and value (the value may be computed on first read).
template <class V>
using Entry = internal::Entry<V>;

// A slot: JustPair key value, or the hole NothingPair. A hole is marked by
// its stored value holding nothing (no separate flag), and its key is not
// constructed: a slot of long long keys and values takes 24 bytes.
template <class K, class V>
class MaybePair {
 public:
  MaybePair() noexcept : v_(typename Deferred<V>::NoValue{}) {}  // NothingPair
  static MaybePair NothingPair() noexcept { return MaybePair(); }
  static MaybePair JustPair(K k, Deferred<V> v) { return MaybePair(std::move(k), std::move(v)); }
  MaybePair(const MaybePair& o) : v_(o.v_) {
    if (isJust()) ::new (static_cast<void*>(&k_)) K(o.k_);
  }
  MaybePair(MaybePair&& o) noexcept(std::is_nothrow_move_constructible_v<K> &&
                                    std::is_nothrow_move_constructible_v<Deferred<V>>)
      : v_(std::move(o.v_)) {
    if (isJust()) ::new (static_cast<void*>(&k_)) K(std::move(o.k_));
  }
  MaybePair& operator=(const MaybePair& o) {
    if (this != &o) {
      MaybePair t(o);
      *this = std::move(t);
    }
    return *this;
  }
  // On a throwing key move this is left a hole.
  MaybePair& operator=(MaybePair&& o) noexcept(std::is_nothrow_move_constructible_v<K> &&
                                               std::is_nothrow_move_constructible_v<Deferred<V>>) {
    if (this == &o) return *this;
    clear();
    if (!o.isJust()) return *this;
    v_ = std::move(o.v_);
    if constexpr (std::is_nothrow_move_constructible_v<K>) {
      ::new (static_cast<void*>(&k_)) K(std::move(o.k_));
    } else {
      try {
        ::new (static_cast<void*>(&k_)) K(std::move(o.k_));
      } catch (...) {
        v_.reset();
        throw;
      }
    }
    return *this;
  }
  ~MaybePair() { clear(); }

  bool isJust() const noexcept { return v_.hasValue(); }
  const K& key() const noexcept { return k_; }
  const V& value() const { return v_.get(); }
  const Deferred<V>& stored() const noexcept { return v_; }
  friend bool operator==(const MaybePair& a, const MaybePair& b) {
    if (a.isJust() != b.isJust()) return false;
    return !a.isJust() || (a.key() == b.key() && a.value() == b.value());
  }

 private:
  template <class, class>
  friend class BraidMap;
  // A live slot's value replaced, its key kept: the new value is made
  // before the old one goes, so a throwing copy leaves the slot as it was.
  static constexpr bool replacesInPlace = std::is_nothrow_move_constructible_v<Deferred<V>>;
  void replaceStored(const Deferred<V>& v) requires replacesInPlace { v_.assignCopy(v); }
  // v_ is made first, so a throwing key copy leaves no key to destroy.
  MaybePair(K&& k, Deferred<V>&& v) : v_(std::move(v)) { ::new (static_cast<void*>(&k_)) K(std::move(k)); }
  void clear() noexcept {
    if (isJust()) {
      k_.~K();
      v_.reset();
    }
  }

  union {
    K k_;
  };
  Deferred<V> v_;
};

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
  using Slot = MaybePair<K, V>;
  using Table = platform::HashMap<K, Entry<V>>;
  using Slots = platform::Seq<Slot>;

  BraidMap() = default;
  // The representation as given, trusted to keep the invariants.
  BraidMap(Table table, Slots slots, long long live)
      : table_(std::move(table)), slots_(std::move(slots)), live_(live) {}

  static BraidMap empty_() { return BraidMap(); }
  static BraidMap singleton(const K& k, const V& v) { return fromList(std::vector<value_type>{{k, v}}); }

  // One slot per distinct key in order of first occurrence, holding the
  // value of the key's last occurrence.
  template <class Range>
  static BraidMap fromList(const Range& xs) {
    return fromPairs(xs, [](const V& v) { return Deferred<V>(v); });
  }
  static BraidMap fromList(std::initializer_list<value_type> xs) { return fromList(std::vector<value_type>(xs)); }

  // Starts from empty and combines repeated keys with f(later, earlier).
  template <class F, class Range>
  static BraidMap fromListWith(F f, const Range& xs) {
    BraidMap m;
    for (const auto& kv : xs) m = std::move(m).insertWith(f, kv.first, kv.second);
    return m;
  }
  template <class F>
  static BraidMap fromListWith(F f, std::initializer_list<value_type> xs) {
    return fromListWith(std::move(f), std::vector<value_type>(xs));
  }

  // ---- representation ----
  const Table& keyTable() const noexcept { return table_; }
  const Slots& slotSequence() const noexcept { return slots_; }
  long long liveCount() const noexcept { return live_; }
  long long slotCount() const noexcept { return slots_.size(); }

  // ---- lookups (reading a value computes it) ----
  bool null() const noexcept { return table_.null(); }
  bool empty() const noexcept { return table_.null(); }
  long long size() const noexcept { return live_; }
  using Lookups = internal::KeyLookups<BraidMap, K, V>;
  using Lookups::at, Lookups::find, Lookups::lookup, Lookups::lookupDefault, Lookups::member;
  static const char* keyNotFound() noexcept { return seqKeyNotFound; }

  // ---- one key ----
  // The rvalue forms give the same maps and change in place the nodes the
  // consumed map alone owns.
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
  // f(old value) in place, computed when first read.
  template <class F>
  BraidMap adjust(F f, const K& k) const& {
    return BraidMap(*this).adjustStored(std::move(f), k);
  }
  template <class F>
  BraidMap adjust(F f, const K& k) && {
    return std::move(*this).adjustStored(std::move(f), k);
  }
  // Leaves a hole; rebuilds when the live count before the removal is at
  // most half the slot count (also for an absent key).
  // Leaves a hole; rebuilds when the live count before the removal is at
  // most half the slot count (also for an absent key).
  BraidMap delete_(const K& k) const& { return BraidMap(*this).deleteIn(k, false); }
  BraidMap delete_(const K& k) && { return std::move(*this).deleteIn(k, true); }
  BraidMap erase(const K& k) const& { return delete_(k); }
  BraidMap erase(const K& k) && { return std::move(*this).delete_(k); }
  // The same pairs without holes, positions from 0. Each entry takes its
  // slot's rank among the live slots: the key table keeps its shape (no key
  // is hashed again) and the live slots go into fresh chunks in order.
  BraidMap pack() const {
    const long long n = slots_.size();
    std::vector<long long> rank(static_cast<std::size_t>(n), -1);
    long long live = 0;
    std::size_t i = 0;
    for (const Slot& s : slots_) {
      if (s.isJust()) rank[i] = live++;
      ++i;
    }
    // The live slots, chunk by chunk in one pass.
    struct Live {
      typename Slots::iterator at;
      const Slot& operator*() const { return *at; }
      Live& operator++() {
        ++at;
        iterator::skip(at);
        return *this;
      }
      bool operator!=(const Live& o) const { return at != o.at; }
    };
    struct LiveSlots {
      const Slots* slots;
      Live begin() const {
        auto at = slots->begin();
        iterator::skip(at);
        return {at};
      }
      Live end() const { return {slots->end()}; }
    };
    Slots packed = Slots::fromList(LiveSlots{&slots_});
    Table t = table_.mapWithKey([&](const K&, const Entry<V>& e) {
      const long long r = e.position >= 0 && e.position < n ? rank[static_cast<std::size_t>(e.position)] : -1;
      if (r < 0) raise(seqInvariantViolated);
      return Entry<V>(r, e.stored);
    });
    if (t.size() != live) raise(seqInvariantViolated);
    return BraidMap(std::move(t), std::move(packed), live);
  }

  // ---- whole maps ----
  // unionWith, union_ and unions (of DerivedOps) append the keys only in o
  // after all slots, holes included; a key of both keeps this map's value.
  // intersectionWith applies f during the call, in this map's order.

  // Same keys, positions and holes; f(k, v) is computed when the value is
  // first read, once for both copies; f is kept by value until then.
  template <class F>
  auto mapWithKey(F f) const {
    using W = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    using S2 = MaybePair<K, W>;
    auto slots = slots_.map([&](const Slot& s) {
      if (!s.isJust()) return S2();
      return S2::JustPair(s.key(), deferApply<W>(s.stored(), [f, k = s.key()](const V& v) { return f(k, v); }));
    });
    return BraidMap<K, W>::rebuildTable(table_, std::move(slots), live_);
  }
  // Every value replaced by x.
  template <class W>
  BraidMap<K, W> replaceAll(const W& x) const {
    using S2 = MaybePair<K, W>;
    auto slots = slots_.map([&](const Slot& s) { return s.isJust() ? S2::JustPair(s.key(), Deferred<W>(x)) : S2(); });
    return BraidMap<K, W>::rebuildTable(table_, std::move(slots), live_);
  }

  // ---- folds (each value read in order) ----
  template <class F>
  bool walkValues(F f) const {
    for (const Slot& s : slots_)
      if (s.isJust() && !f(s.value())) return false;
    return true;
  }
  // f(k, v) for every live pair in order.
  template <class F>
  void forEach(F f) const {
    for (const Slot& s : slots_)
      if (s.isJust()) f(s.key(), s.value());
  }
  // f(k1, x1, f(k2, x2, ... f(kn, xn, z))).
  template <class A, class F>
  A foldrWithKey(F f, A z) const {
    slots_.forEachReverse([&](const Slot& s) {
      if (s.isJust()) z = f(s.key(), s.value(), std::move(z));
    });
    return z;
  }

  // ---- traversals ----
  // Runs f(k, v) once per live pair in order inside the effect E; the result
  // keeps keys, positions and holes.
  template <class E, class F>
  auto traverseWithKeyIn(F f) const {
    using MW = std::decay_t<std::invoke_result_t<F&, const K&, const V&>>;
    using W = platform::EffectValue<MW>;
    std::vector<const Slot*> live;
    live.reserve(static_cast<std::size_t>(live_));
    for (const Slot& s : slots_)
      if (s.isJust()) live.push_back(&s);
    auto results = platform::traverseVectorIn<E>(live, [&](const Slot* s) { return f(s->key(), s->value()); });
    BraidMap self = *this;
    return platform::Effect<E>::map(
        [self](std::vector<W>&& ws) {
          using S2 = MaybePair<K, W>;
          std::vector<S2> slots;
          slots.reserve(static_cast<std::size_t>(self.slots_.size()));
          std::size_t i = 0;
          for (const Slot& s : self.slots_)
            slots.push_back(s.isJust() ? S2::JustPair(s.key(), Deferred<W>(std::move(ws[i++]))) : S2());
          return BraidMap<K, W>::rebuildTable(self.table_, platform::Seq<S2>::fromList(slots), self.live_);
        },
        std::move(results));
  }

  // ---- lists and iteration ----
  std::vector<K> keys() const {
    std::vector<K> out;
    for (const Slot& s : slots_)
      if (s.isJust()) out.push_back(s.key());
    return out;
  }

  // Live pairs in insertion order, holes skipped; dereferencing reads the
  // value.
  class iterator : public internal::PairIterator<iterator, typename Slots::iterator, K, V> {
   public:
    using iterator::PairIterator::PairIterator;
    static std::pair<const K&, const V&> pairAt(const typename Slots::iterator& it) { return {it->key(), it->value()}; }
    // Moves past the holes.
    static void skip(typename Slots::iterator& it) {
      while (it != typename Slots::iterator() && !it->isJust()) ++it;
    }
  };
  using const_iterator = iterator;
  iterator begin() const { return iterator(slots_.begin()); }
  iterator end() const { return iterator(slots_.end()); }

  // Same pairs in the same order.
  friend bool operator==(const BraidMap& a, const BraidMap& b) {
    if (a.live_ != b.live_) return false;
    auto i = a.begin(), j = b.begin();
    for (; i != a.end(); ++i, ++j)
      if (!((*i).first == (*j).first && (*i).second == (*j).second)) return false;
    return true;
  }

  // A table whose entries take their stored values from the slots at their
  // positions.
  template <class V0, class S>
  static BraidMap rebuildTable(const platform::HashMap<K, Entry<V0>>& t, S slots, long long live) {
    Table nt = t.mapWithKey([&](const K&, const Entry<V0>& e) {
      const Slot* s = slots.find(e.position);
      if (s == nullptr || !s->isJust()) raise(seqInvariantViolated);
      return Entry<V>(e.position, s->stored());
    });
    return BraidMap(std::move(nt), std::move(slots), live);
  }

  // Pairs with their stored (possibly not yet computed) values, in order.
  template <class F>
  void forEachStored(F f) const {
    for (const Slot& s : slots_)
      if (s.isJust()) f(s.key(), s.stored());
  }

 private:
  template <class, class>
  friend class BraidMap;
  template <class, class, class>
  friend class internal::DerivedOps;

  // union_'s step for one key of the other map, and intersectionWith's
  // value (each of this map's values is read, in order, as f runs).
  static BraidMap unionKey(BraidMap r, const K& k, const Deferred<V>& b) {
    if (r.table_.member(k)) return r;
    return std::move(r).insertStored(k, b);
  }
  template <class W, class V2, class F>
  static std::optional<Deferred<W>> intersectionValue(const Deferred<V>& a, const Entry<V2>* b, F& f) {
    const V& x = a.get();
    if (b == nullptr) return std::nullopt;
    return Deferred<W>(W(f(x, b->value())));
  }

  static BraidMap fromDeferred(const std::vector<std::pair<K, Deferred<V>>>& xs) {
    return fromPairs(xs, [](const Deferred<V>& v) { return v; });
  }

  // One slot per distinct key of xs (pairs of a key and what stored(value)
  // makes a stored value of) in order of first occurrence, holding the value
  // of the key's last occurrence. The table is built in one pass with the
  // positions of the last occurrences; only when a key repeats are the
  // positions made dense in a second walk.
  template <class Range, class Store>
  static BraidMap fromPairs(const Range& xs, Store stored) {
    if constexpr (!std::ranges::contiguous_range<const Range> || !std::ranges::sized_range<const Range>) {
      return fromPairs(std::vector<std::ranges::range_value_t<const Range>>(std::ranges::begin(xs), std::ranges::end(xs)),
                       std::move(stored));
    } else {
      // Each pair numbered by its index, made when the table takes it.
      const auto* first = std::ranges::data(xs);
      Table t = Table::fromListBy(
          xs, [](const auto& kv) -> const K& { return kv.first; },
          [&](const auto& kv) { return Entry<V>(&kv - first, stored(kv.second)); });
      const long long count = static_cast<long long>(std::ranges::size(xs));
      if (t.size() == count) {
        // No key repeats: the slots are filled chunk by chunk, each made as
        // the walk reaches its pair.
        using P = std::ranges::range_value_t<const Range>;
        struct Made {
          const P* p;
          Store* make;
          Slot operator*() const { return Slot::JustPair(p->first, (*make)(p->second)); }
          Made& operator++() {
            ++p;
            return *this;
          }
          bool operator!=(const Made& o) const { return p != o.p; }
        };
        struct Pairs {
          Made b, e;
          Made begin() const { return b; }
          Made end() const { return e; }
        };
        const Pairs made{{first, &stored}, {first + count, &stored}};
        return BraidMap(std::move(t), Slots::fromList(made), count);
      }
      Slots s;
      const long long n = internal::placeFirstOccurrences(t, xs, 0, seqInvariantViolated,
                                                        [&](long long, const K& k, Deferred<V> w) {
                                                          s = std::move(s).pushBack(Slot::JustPair(k, std::move(w)));
                                                        });
      return BraidMap(std::move(t), std::move(s), n);
    }
  }

  // delete_: a consumed map's slot becomes the hole in place where this
  // map alone holds it. A delete that rebuilds works on a copy sharing this
  // map's nodes, so that a failure while rebuilding leaves the consumed map
  // as it was.
  BraidMap deleteIn(const K& k, bool consume) && {
    const long long half = slots_.size() / 2;
    const long long before = live_;
    if (consume && before <= half) return BraidMap(*this).deleteIn(k, false);
    bool found = false;
    long long p = 0;
    if (consume && std::is_nothrow_move_constructible_v<K> && Slot::replacesInPlace) {
      // The slot becomes the hole first, in the table's walk before the
      // entry goes, its pair kept aside; should the walk then fail, the pair
      // goes back in place (the slot's nodes are by then this map's alone).
      Slot out;
      try {
        table_ = std::move(table_).delete_(k, [&](const Entry<V>& e) {
          p = e.position;
          slots_ = std::move(slots_).modify(
              [&](Slot& s) {
                out = std::move(s);
                s.clear();
              },
              p);
          found = true;
        });
      } catch (...) {
        if (found) slots_ = std::move(slots_).modify([&](Slot& s) { s = std::move(out); }, p);
        throw;
      }
    } else {
      table_ = std::move(table_).delete_(k, [&](const Entry<V>& e) {
        found = true;
        p = e.position;
      });
      if (found) slots_ = std::move(slots_).update(p, Slot::NothingPair());
    }
    if (found) --live_;
    return before > half ? std::move(*this) : pack();
  }
  // A new key takes the slot count as its position, a present key keeps its
  // own; one walk down the table either way (a present key's slot is
  // replaced from within it when the table's way to the key is this map's
  // alone). Runs on a map of its own (a copy, or the consumed map).
  BraidMap insertStored(const K& k, const Deferred<V>& v) && {
    long long p = slots_.size();
    std::optional<Deferred<V>> was;
    const internal::Placed placed =
        internal::placeInTable(table_, k, p, v, was, [&](long long at) { replaceSlot(at, k, v); });
    if (placed == internal::Placed::present) {
      internal::elseRestore(table_, k, p, was, [&] { replaceSlot(p, k, v); });
    } else if (placed == internal::Placed::added) {
      internal::elseRemove(table_, k, [&] { slots_ = std::move(slots_).pushBack(Slot::JustPair(k, v)); });
      ++live_;
    }
    return std::move(*this);
  }
  template <class F>
  BraidMap insertWithStored(F f, const K& k, const Deferred<V>& v) && {
    long long p = slots_.size();
    std::optional<Deferred<V>> combined, was;
    table_ = std::move(table_).upsert(
        [&](const Entry<V>* old) {
          if (old == nullptr) return Entry<V>(p, v);
          p = old->position;
          was.emplace(old->stored);
          combined.emplace(deferCombine<V>(v, old->stored, std::move(f)));
          return Entry<V>(p, *combined);
        },
        k);
    if (combined) {
      internal::elseRestore(table_, k, p, was, [&] { replaceSlot(p, k, *combined); });
    } else {
      internal::elseRemove(table_, k, [&] { slots_ = std::move(slots_).pushBack(Slot::JustPair(k, v)); });
      ++live_;
    }
    return std::move(*this);
  }

  template <class F>
  BraidMap adjustStored(F f, const K& k) && {
    const Entry<V>* e = table_.find(k);
    if (e == nullptr) return std::move(*this);
    const long long p = e->position;
    std::optional<Deferred<V>> was(e->stored);
    Deferred<V> w = deferApply<V>(e->stored, std::move(f));
    table_ = std::move(table_).insert(k, Entry<V>(p, w));
    internal::elseRestore(table_, k, p, was, [&] { replaceSlot(p, k, w); });
    return std::move(*this);
  }
  // The live slot at p (key k) takes the stored value v: the key stays in
  // place in a slot this map alone holds, and is copied into a fresh slot
  // otherwise.
  void replaceSlot(long long p, const K& k, const Deferred<V>& v) {
    if constexpr (Slot::replacesInPlace)
      slots_ = std::move(slots_).modify([&](Slot& s) { s.replaceStored(v); }, p);
    else
      slots_ = std::move(slots_).update(p, Slot::JustPair(k, v));
  }

  Table table_;
  Slots slots_;
  long long live_ = 0;
};

// ---- the module's operations, in their argument order ----

BRAIDMAP_FORM_BUILDERS(BraidMap)

using internal::toList, internal::keys, internal::elems, internal::lookup, internal::member,
    internal::lookupDefault, internal::at, internal::insert, internal::delete_, internal::filter,
    internal::filterWithKey, internal::null, internal::size, internal::insertWith, internal::adjust,
    internal::unionWith, internal::union_, internal::difference, internal::intersection,
    internal::intersectionWith, internal::map, internal::mapWithKey, internal::foldl_, internal::foldr,
    internal::foldlWithKey_, internal::foldrWithKey, internal::traverseWithKey, internal::pack;

}  // namespace braidmap::seq

template <class K, class V>
struct platform::Show<braidmap::seq::BraidMap<K, V>> {
  static void showsPrec(int prec, const braidmap::seq::BraidMap<K, V>& m, std::string& out) {
    braidmap::internal::showPairs(prec, m, out);
  }
};

template <class K, class V>
struct platform::Show<braidmap::seq::MaybePair<K, V>> {
  static void showsPrec(int prec, const braidmap::seq::MaybePair<K, V>& p, std::string& out) {
    if (!p.isJust()) {
      out.append("NothingPair");
      return;
    }
    platform::ShowCon("JustPair", prec, out).arg(p.key()).arg(p.value()).done();
  }
};
