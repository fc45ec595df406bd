#pragma once
// Persistent map from 64-bit signed integer keys to values.
//
// A big-endian Patricia trie over the key bits above the low five, whose
// leaves each hold the entries of up to 32 consecutive keys in one array.
// Keys are stored with their sign bit flipped, so the unsigned order of the
// stored bits is the signed order of the keys and every walk runs in
// ascending signed order (-7, -2, 3). The trie is at most 60 levels deep
// whatever the number of entries, so its recursive operations use bounded
// stack; nodes are shared between versions through atomic intrusive counts,
// and readers on several threads may share one map.

#include <platform/containers/fwd.hpp>
#include <platform/detail/intmapcore.hpp>
#include <platform/detail/refcount.hpp>
#include <platform/functional/effect.hpp>
#include <platform/core/error.hpp>
#include <platform/core/hash.hpp>
#include <platform/core/iterator.hpp>
#include <platform/forms/show.hpp>

#include <array>
#include <platform/detail/atomic.hpp>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class V>
class IntMap : private detail::intmapcore::IntMapCore<V> {
  template <class W>
  friend class IntMap;
  // The trie's nodes and leaves, and the routines over them, are in
  // platform/detail/intmapcore.hpp.
  using Core = detail::intmapcore::IntMapCore<V>;
  using typename Core::Occ;
  using typename Core::Node;
  using typename Core::NodeRef;
  using typename Core::Leaf;
  using typename Core::Branch;
  using Core::fragmentBits;
  using Core::fragmentMask;
  using Core::valuesOf;
  using Core::makeLeaf;
  using Core::asLeaf;
  using Core::asBranch;
  using Core::prefixOf;
  using Core::fragmentOf;
  using Core::fragmentBit;
  using Core::forEachFragment;
  using Core::fragmentValue;
  using Core::toBits;
  using Core::toKey;
  using Core::matches;
  using Core::single;
  using Core::bin;
  using Core::binCheck;
  using Core::alterGo;
  using Core::insertGo;
  using Core::eraseGo;
  using Core::insertIn;
  using Core::eraseIn;
  using Core::unionGo;
  using Core::filterGo;
  using Core::buildAsc;

 public:
  using Key = std::int64_t;
  using value_type = std::pair<Key, V>;

  IntMap() noexcept = default;
  IntMap(std::initializer_list<value_type> xs) {
    for (const auto& [k, v] : xs) *this = insert(k, v);
  }

  // Later pairs replace earlier pairs with the same key. Pairs already in
  // strictly ascending key order are built bottom-up in one pass.
  template <class Range = std::vector<value_type>>
  static IntMap fromList(const Range& xs) {
    return fromDistinctAscListBy(xs, firstOf, secondOf);
  }
  // Pairs in strictly ascending key order, built bottom-up in one pass
  // (linear time, every node allocated once); pairs out of that order give
  // what fromList gives.
  template <class Range = std::vector<value_type>>
  static IntMap fromDistinctAscList(const Range& xs) {
    return fromDistinctAscListBy(xs, firstOf, secondOf);
  }
  // fromDistinctAscList over the pairs (key(x), value(x)) of the elements x
  // of xs, without a copy of the pairs; value(x) is made once per element.
  template <class Range, class KeyOf, class ValueOf>
  static IntMap fromDistinctAscListBy(const Range& xs, KeyOf key, ValueOf value) {
    // Random access and a size, asked through <iterator> (the range concepts
    // would take all of <ranges>).
    using It = decltype(std::ranges::begin(xs));
    if constexpr (!std::random_access_iterator<It> || !requires { std::ranges::size(xs); }) {
      return insertAll(xs, key, value);
    } else {
      const auto first = std::ranges::begin(xs);
      const std::size_t n = static_cast<std::size_t>(std::ranges::size(xs));
      for (std::size_t i = 1; i < n; ++i) {
        if (!(static_cast<Key>(key(first[i - 1])) < static_cast<Key>(key(first[i])))) return insertAll(xs, key, value);
      }
      if (n == 0) return IntMap();
      auto bits = [&](std::size_t i) { return toBits(static_cast<Key>(key(first[i]))); };
      auto make = [&](std::size_t i) -> V { return V(value(first[i])); };
      return IntMap(buildAsc(0, n, bits, make));
    }
  }
  // Pairs with the same key are combined as f(new, old).
  template <class F, class Range = std::vector<value_type>>
  static IntMap fromListWith(F f, const Range& xs) {
    IntMap m;
    for (const auto& [k, v] : xs) m = m.insertWith(f, k, v);
    return m;
  }
  static IntMap singleton(Key k, V v) { return IntMap(single(toBits(k), std::move(v))); }

  bool null() const noexcept { return !root_; }
  bool empty() const noexcept { return !root_; }
  long long size() const noexcept { return root_ ? static_cast<long long>(root_->size) : 0; }

  // The value at k, or nullptr; valid while this map (or a copy) lives.
  const V* find(Key k) const noexcept {
    std::uint64_t u = toBits(k);
    const Node* n = root_.get();
    while (n != nullptr) {
      if (n->mask == 0) return n->bits == prefixOf(u) ? fragmentValue(asLeaf(n), fragmentOf(u)) : nullptr;
      if (!matches(u, n->bits, n->mask)) return nullptr;
      n = (u & n->mask) != 0 ? asBranch(n)->right.get() : asBranch(n)->left.get();
    }
    return nullptr;
  }
  bool member(Key k) const noexcept { return find(k) != nullptr; }
  std::optional<V> lookup(Key k) const {
    const V* v = find(k);
    return v ? std::optional<V>(*v) : std::nullopt;
  }
  V findWithDefault(V def, Key k) const {
    const V* v = find(k);
    return v ? *v : def;
  }
  // The value at k; an absent key raises platform::Error.
  const V& at(Key k) const {
    const V* v = find(k);
    if (v == nullptr) throw Error("IntMap.!: key " + std::to_string(k) + " is not an element of the map");
    return *v;
  }

  // The rvalue forms (`std::move(m).insert(k, v)`, delete_, erase) give the
  // same maps and change in place the nodes that `m` alone owns.
  IntMap insert(Key k, V v) const& {
    auto f = [&](const V*) -> V { return std::move(v); };
    return IntMap(insertGo(root_, toBits(k), f));
  }
  IntMap insert(Key k, V v) && {
    auto f = [&](const V*) -> V { return std::move(v); };
    insertIn(root_, toBits(k), f);
    return std::move(*this);
  }
  // f(new, old) when k is present.
  template <class F>
  IntMap insertWith(F f, Key k, const V& v) const& {
    auto g = [&](const V* old) -> V { return old ? V(f(v, *old)) : v; };
    return IntMap(insertGo(root_, toBits(k), g));
  }
  template <class F>
  IntMap insertWith(F f, Key k, const V& v) && {
    auto g = [&](const V* old) -> V { return old ? V(f(v, *old)) : v; };
    insertIn(root_, toBits(k), g);
    return std::move(*this);
  }
  // The `delete` operation; an absent key gives back the same map.
  IntMap delete_(Key k) const& { return IntMap(eraseGo(root_, toBits(k))); }
  IntMap delete_(Key k) && {
    eraseIn(root_, toBits(k));
    return std::move(*this);
  }
  IntMap erase(Key k) const& { return delete_(k); }
  IntMap erase(Key k) && { return std::move(*this).delete_(k); }
  // The consuming delete in two steps, for a caller that changes something
  // else in between and must leave both as they were when either fails:
  // prepareDelete(k) does all that can fail (copying the nodes on k's way
  // that anything else holds; a failure leaves this map as it was) and
  // changes no entry; then exactly one of commitDelete (the entry goes,
  // nothing fails; true when k was present) and abandonDelete (this map as
  // it was), with no other use of this map in between. The nodes this map
  // alone holds change in place, as the rvalue delete_ changes them.
  using PendingDelete = typename Core::PendingErase;
  PendingDelete prepareDelete(Key k) { return Core::prepareErase(root_, toBits(k)); }
  bool commitDelete(PendingDelete& d) noexcept { return Core::commitErase(d); }
  void abandonDelete(PendingDelete& d) noexcept { Core::abandonErase(d); }
  template <class F>
  IntMap adjust(F f, Key k) const& {
    if (!member(k)) return *this;
    auto g = [&](const V* old) -> std::optional<V> { return old ? std::optional<V>(f(*old)) : std::nullopt; };
    return IntMap(alterGo(root_, toBits(k), g));
  }
  template <class F>
  IntMap adjust(F f, Key k) && {
    if (!member(k)) return std::move(*this);
    auto g = [&](const V* old) -> V { return V(f(*old)); };
    insertIn(root_, toBits(k), g);
    return std::move(*this);
  }
  // The value at k changed by f(V&): in place where the consumed map alone
  // holds it, else in a copy put in its place. f leaves the value as it
  // was when it throws. An absent key gives back the same map.
  template <class F>
  IntMap modify(F f, Key k) const& {
    return IntMap(*this).modifyIn(f, k, false);
  }
  template <class F>
  IntMap modify(F f, Key k) && {
    return std::move(*this).modifyIn(f, k, true);
  }
  // f(std::optional<V>) -> std::optional<V>
  template <class F>
  IntMap alter(F f, Key k) const& {
    auto g = [&](const V* old) -> std::optional<V> {
      return f(old ? std::optional<V>(*old) : std::optional<V>());
    };
    return IntMap(alterGo(root_, toBits(k), g));
  }
  template <class F>
  IntMap alter(F f, Key k) && {
    const V* old = find(k);
    std::optional<V> nv = f(old ? std::optional<V>(*old) : std::optional<V>());
    if (!nv) {
      if (old) eraseIn(root_, toBits(k));
      return std::move(*this);
    }
    auto g = [&](const V*) -> V { return std::move(*nv); };
    insertIn(root_, toBits(k), g);
    return std::move(*this);
  }

  // Left-biased union.
  IntMap union_(const IntMap& o) const {
    auto f = [](Key, const V& a, const V&) -> V { return a; };
    return IntMap(unionGo(root_, o.root_, f));
  }
  template <class F>
  IntMap unionWith(F f, const IntMap& o) const {
    auto g = [&](Key, const V& a, const V& b) -> V { return f(a, b); };
    return IntMap(unionGo(root_, o.root_, g));
  }
  template <class F>
  IntMap unionWithKey(F f, const IntMap& o) const {
    return IntMap(unionGo(root_, o.root_, f));
  }
  template <class W>
  IntMap difference(const IntMap<W>& o) const {
    return filterWithKey([&](Key k, const V&) { return !o.member(k); });
  }
  template <class W, class F>
  auto intersectionWithKey(F f, const IntMap<W>& o) const {
    using R = std::decay_t<decltype(f(Key{}, std::declval<const V&>(), std::declval<const W&>()))>;
    return mapMaybeWithKey([&](Key k, const V& a) -> std::optional<R> {
      const W* b = o.find(k);
      return b ? std::optional<R>(f(k, a, *b)) : std::nullopt;
    });
  }
  template <class W, class F>
  auto intersectionWith(F f, const IntMap<W>& o) const {
    return intersectionWithKey([&](Key, const V& a, const W& b) { return f(a, b); }, o);
  }
  template <class W>
  IntMap intersection(const IntMap<W>& o) const {
    return filterWithKey([&](Key k, const V&) { return o.member(k); });
  }

  template <class F>
  auto mapWithKey(F f) const {
    using W = std::decay_t<decltype(f(Key{}, std::declval<const V&>()))>;
    return IntMap<W>(mapGo<W>(root_, f));
  }
  template <class F>
  auto map(F f) const {
    return mapWithKey([&](Key, const V& v) { return f(v); });
  }
  // An unchanged map (every entry kept) is given back with its nodes shared.
  template <class P>
  IntMap filterWithKey(P p) const {
    return IntMap(filterGo(root_, p));
  }
  template <class P>
  IntMap filter(P p) const {
    return filterWithKey([&](Key, const V& v) { return static_cast<bool>(p(v)); });
  }
  // f(Key, const V&) -> std::optional<W>
  template <class F>
  auto mapMaybeWithKey(F f) const {
    using W = typename std::decay_t<decltype(f(Key{}, std::declval<const V&>()))>::value_type;
    return IntMap<W>(mapMaybeGo<W>(root_, f));
  }
  template <class F>
  auto mapMaybe(F f) const {
    return mapMaybeWithKey([&](Key, const V& v) { return f(v); });
  }

  // Runs f(key, value) on every entry in ascending signed key order, once
  // each, in the effect E, and rebuilds the map in its own shape from the
  // results (no keys are re-inserted). An empty map gives pure(empty).
  template <class E, class F>
  auto traverseWithKeyIn(F f) const {
    using W = EffectValue<std::invoke_result_t<F&, Key, const V&>>;
    using Eff = Effect<E>;
    if (!root_) return Eff::pure(IntMap<W>());
    return Eff::map([](typename IntMap<W>::NodeRef&& r) { return IntMap<W>(std::move(r)); },
                    traverseGo<E, W>(root_.get(), f));
  }
  // The effect is that of f's result type.
  template <class F>
  auto traverseWithKey(F f) const {
    return traverseWithKeyIn<EffectTag<std::invoke_result_t<F&, Key, const V&>>>(std::move(f));
  }
  template <class F>
  auto traverse(F f) const {
    return traverseWithKey([&](Key, const V& v) { return f(v); });
  }

  class iterator : public ForwardIteratorBase<iterator, std::pair<Key, V>, std::pair<Key, const V&>> {
   public:
    iterator() = default;
    std::pair<Key, const V&> operator*() const { return {key(), value()}; }
    Key key() const { return toKey(leaf_->bits | static_cast<std::uint64_t>(std::countr_zero(rest_))); }
    const V& value() const { return valuesOf(leaf_)[index_]; }
    iterator& operator++() {
      rest_ &= rest_ - 1;
      ++index_;
      if (rest_ == 0) {
        leaf_ = nullptr;
        index_ = 0;
        if (depth_ > 0) descend(stack_[--depth_]);
      }
      return *this;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept {
      return a.leaf_ == b.leaf_ && a.index_ == b.index_;
    }

   private:
    friend class IntMap;
    explicit iterator(const Node* root) {
      if (root != nullptr) descend(root);
    }
    // To the leftmost leaf under n, the right sides passed stacked. The two
    // nearest right sides are fetched ahead while the leaf is walked.
    void descend(const Node* n) {
      while (n->mask != 0) {
        stack_[depth_++] = asBranch(n)->right.get();
        n = asBranch(n)->left.get();
      }
      if (depth_ > 0) __builtin_prefetch(stack_[depth_ - 1]);
      if (depth_ > 1) __builtin_prefetch(stack_[depth_ - 2]);
      leaf_ = asLeaf(n);
      rest_ = leaf_->occ;
    }
    // Branching bits lie above the fragment bits: at most 64 - fragmentBits branches
    // on a path.
    std::array<const Node*, 64> stack_{};
    std::size_t depth_ = 0;
    const Leaf* leaf_ = nullptr;
    Occ rest_ = 0;  // the fragments of leaf_ not yet passed, the current one lowest
    std::size_t index_ = 0;
  };
  using const_iterator = iterator;
  iterator begin() const { return iterator(root_.get()); }
  iterator end() const { return iterator(); }

  // Folds in ascending key order (foldl) and from the right (foldr).
  template <class A, class F>
  A foldlWithKey(F f, A z) const {
    for (auto it = begin(); it != end(); ++it) z = f(std::move(z), it.key(), it.value());
    return z;
  }
  template <class A, class F>
  A foldl(F f, A z) const {
    for (auto it = begin(); it != end(); ++it) z = f(std::move(z), it.value());
    return z;
  }
  template <class A, class F>
  A foldrWithKey(F f, A z) const {
    std::vector<std::pair<Key, const V*>> xs;
    xs.reserve(root_ ? root_->size : 0);
    for (auto it = begin(); it != end(); ++it) xs.emplace_back(it.key(), &it.value());
    for (auto i = xs.size(); i-- > 0;) z = f(xs[i].first, *xs[i].second, std::move(z));
    return z;
  }
  template <class A, class F>
  A foldr(F f, A z) const {
    return foldrWithKey([&](Key, const V& v, A acc) { return f(v, std::move(acc)); }, std::move(z));
  }

  std::vector<value_type> toList() const {
    std::vector<value_type> out;
    out.reserve(root_ ? root_->size : 0);
    for (auto it = begin(); it != end(); ++it) out.emplace_back(it.key(), it.value());
    return out;
  }
  std::vector<value_type> toAscList() const { return toList(); }
  std::vector<Key> keys() const {
    std::vector<Key> out;
    out.reserve(root_ ? root_->size : 0);
    for (auto it = begin(); it != end(); ++it) out.push_back(it.key());
    return out;
  }
  std::vector<V> elems() const {
    std::vector<V> out;
    out.reserve(root_ ? root_->size : 0);
    for (auto it = begin(); it != end(); ++it) out.push_back(it.value());
    return out;
  }
  std::optional<value_type> lookupMin() const {
    const Node* n = root_.get();
    if (n == nullptr) return std::nullopt;
    while (n->mask != 0) n = asBranch(n)->left.get();
    const Leaf* l = asLeaf(n);
    return value_type(toKey(l->bits | static_cast<std::uint64_t>(std::countr_zero(l->occ))), valuesOf(l)[0]);
  }
  std::optional<value_type> lookupMax() const {
    const Node* n = root_.get();
    if (n == nullptr) return std::nullopt;
    while (n->mask != 0) n = asBranch(n)->right.get();
    const Leaf* l = asLeaf(n);
    return value_type(toKey(l->bits | static_cast<std::uint64_t>(std::bit_width(l->occ) - 1)), valuesOf(l)[l->size - 1]);
  }

  // True when both maps share the same root node (no entry was changed).
  bool sameAs(const IntMap& o) const noexcept { return root_.get() == o.root_.get(); }

  friend bool operator==(const IntMap& a, const IntMap& b) {
    if (a.root_.get() == b.root_.get()) return true;
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (i.key() != j.key() || !(i.value() == j.value())) return false;
    return true;
  }
  // Lexicographic order of the ascending (key, value) lists.
  friend bool operator<(const IntMap& a, const IntMap& b) {
    auto i = a.begin(), j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
      if (i.key() != j.key()) return i.key() < j.key();
      if (i.value() < j.value()) return true;
      if (j.value() < i.value()) return false;
    }
    return i == a.end() && j != b.end();
  }
  friend bool operator>(const IntMap& a, const IntMap& b) { return b < a; }
  friend bool operator<=(const IntMap& a, const IntMap& b) { return !(b < a); }
  friend bool operator>=(const IntMap& a, const IntMap& b) { return !(a < b); }

 private:
  template <class F>
  IntMap modifyIn(F& f, Key k, bool consume) && {
    if (consume) {
      if (V* q = Core::soleAt(root_, toBits(k))) {
        f(*q);
        return std::move(*this);
      }
    }
    const V* old = find(k);
    if (old == nullptr) return std::move(*this);
    V x(*old);
    f(x);
    auto g = [&](const V*) -> V { return std::move(x); };
    insertIn(root_, toBits(k), g);
    return std::move(*this);
  }
  // f(Key, const V&) -> std::optional<W>, in ascending key order.
  template <class W, class F>
  static typename IntMap<W>::NodeRef mapMaybeGo(const NodeRef& t, F& f) {
    using R = typename IntMap<W>::NodeRef;
    if (!t) return R();
    const Node* n = t.get();
    if (n->mask == 0) {
      const Leaf* l = asLeaf(n);
      const V* v = valuesOf(l);
      std::array<std::optional<W>, fragmentMask + 1> got;
      Occ keep = 0;
      forEachFragment(l->occ, [&](std::size_t j, unsigned s) {
        got[s] = f(toKey(l->bits | s), v[j]);
        if (got[s]) keep |= fragmentBit(s);
      });
      if (keep == 0) return R();
      return IntMap<W>::makeLeaf(l->bits, keep, [&](W* at, std::size_t, unsigned s) { ::new (at) W(std::move(*got[s])); });
    }
    const Branch* b = asBranch(n);
    R l = mapMaybeGo<W>(b->left, f);
    R r = mapMaybeGo<W>(b->right, f);
    return IntMap<W>::binCheck(n->bits, n->mask, std::move(l), std::move(r));
  }

  template <class W, class F>
  static typename IntMap<W>::NodeRef mapGo(const NodeRef& t, F& f) {
    using R = typename IntMap<W>::NodeRef;
    if (!t) return R();
    const Node* n = t.get();
    if (n->mask == 0) {
      const Leaf* l = asLeaf(n);
      const V* v = valuesOf(l);
      return IntMap<W>::makeLeaf(l->bits, l->occ, [&](W* at, std::size_t j, unsigned s) {
        ::new (at) W(f(toKey(l->bits | s), v[j]));
      });
    }
    const Branch* b = asBranch(n);
    R l = mapGo<W>(b->left, f);
    R r = mapGo<W>(b->right, f);
    return IntMap<W>::bin(n->bits, n->mask, std::move(l), std::move(r));
  }

  template <class E, class W, class F>
  static auto traverseGo(const Node* n, F& f) -> EffectM<E, typename IntMap<W>::NodeRef> {
    using Eff = Effect<E>;
    using R = typename IntMap<W>::NodeRef;
    if (n->mask == 0) {
      const Leaf* l = asLeaf(n);
      const V* v = valuesOf(l);
      const std::uint64_t p = l->bits;
      const Occ occ = l->occ;
      std::array<unsigned, fragmentMask + 1> fragments{};
      forEachFragment(occ, [&](std::size_t j, unsigned s) { fragments[j] = s; });
      return Eff::map(
          [p, occ](std::vector<W>&& ws) {
            return IntMap<W>::makeLeaf(p, occ, [&](W* at, std::size_t i, unsigned) { ::new (at) W(std::move(ws[i])); });
          },
          sequenceStepsIn<E, W>(l->size, [&](std::size_t i) { return f(toKey(p | fragments[i]), v[i]); }));
    }
    const Branch* b = asBranch(n);
    std::uint64_t p = n->bits, m = n->mask;
    return Eff::liftA2([p, m](R&& l, R&& r) { return IntMap<W>::bin(p, m, std::move(l), std::move(r)); },
                       traverseGo<E, W>(b->left.get(), f), [&] { return traverseGo<E, W>(b->right.get(), f); });
  }

  // The pairs inserted one at a time, later ones replacing earlier ones.
  template <class Range, class KeyOf, class ValueOf>
  static IntMap insertAll(const Range& xs, KeyOf& key, ValueOf& value) {
    IntMap m;
    for (const auto& x : xs) m = m.insert(static_cast<Key>(key(x)), V(value(x)));
    return m;
  }

  static constexpr auto firstOf = [](const auto& kv) -> const auto& { return kv.first; };
  static constexpr auto secondOf = [](const auto& kv) -> const auto& { return kv.second; };

  explicit IntMap(NodeRef r) noexcept : root_(std::move(r)) {}
  NodeRef root_;
};

// "fromList [(k,v),...]", parenthesised above precedence 10.
template <class V>
struct Show<IntMap<V>> {
  static void showsPrec(int prec, const IntMap<V>& m, std::string& out) {
    showParen(prec > appPrec, out, [&] {
      out += "fromList [";
      bool first = true;
      for (auto it = m.begin(); it != m.end(); ++it) {
        if (!first) out.push_back(',');
        first = false;
        out.push_back('(');
        out += std::to_string(it.key());
        out.push_back(',');
        platform::showsPrec(0, it.value(), out);
        out.push_back(')');
      }
      out.push_back(']');
    });
  }
};

// The entries in ascending key order (key, then value), then the size.
template <class V>
struct Hash<IntMap<V>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const IntMap<V>& m) {
    std::uint64_t h = salt;
    for (auto it = m.begin(); it != m.end(); ++it) {
      h = platform::hashWithSalt(h, it.key());
      h = platform::hashWithSalt(h, it.value());
    }
    return hashMix(h, static_cast<std::uint64_t>(m.size()));
  }
};

}  // namespace platform
