#pragma once
// Persistent map from 64-bit signed integer keys to values.
//
// A big-endian Patricia trie over the key bits. Keys are stored with their
// sign bit flipped, so the unsigned order of the stored bits is the signed
// order of the keys and every walk runs in ascending signed order (-7, -2, 3).
// The trie is at most 65 levels deep whatever the number of entries, so
// its recursive operations use bounded stack; nodes are shared between
// versions through atomic intrusive counts, and readers on several threads
// may share one map.

#include <platform/detail/refcount.hpp>
#include <platform/effect.hpp>
#include <platform/error.hpp>
#include <platform/hash.hpp>
#include <platform/show.hpp>

#include <array>
#include <atomic>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class V>
class IntMap {
 public:
  using Key = std::int64_t;
  using value_type = std::pair<Key, V>;

 private:
  template <class W>
  friend class IntMap;

  struct Tip;
  struct Node {
    std::atomic<std::size_t> rc{1};
    std::uint64_t bits;  // tip: the stored key; branch: the prefix above mask
    std::uint64_t mask;  // 0 for a tip; the branching bit for a branch
    std::size_t size;
    detail::Ref<Node> left, right;
    Node(std::uint64_t b, std::uint64_t m, std::size_t s) : bits(b), mask(m), size(s) {}

    template <class F>
    static void forEachChild(Node* n, F&& f) {
      if (n->mask != 0) {
        f(n->left.get());
        f(n->right.get());
      }
    }
    // Frees the node alone; its children were handed over by forEachChild.
    static void destroy(Node* n) noexcept {
      if (n->mask == 0) {
        delete static_cast<Tip*>(n);
        return;
      }
      n->left.leak();
      n->right.leak();
      delete n;
    }
  };
  struct Tip : Node {
    V value;
    template <class... A>
    Tip(std::uint64_t k, A&&... a) : Node(k, 0, 1), value(std::forward<A>(a)...) {}
  };
  using NodeRef = detail::Ref<Node>;

  static constexpr std::uint64_t signBit = std::uint64_t{1} << 63;
  static std::uint64_t toBits(Key k) noexcept { return static_cast<std::uint64_t>(k) ^ signBit; }
  static Key toKey(std::uint64_t b) noexcept { return static_cast<Key>(b ^ signBit); }
  // The bits strictly above the branching bit m.
  static std::uint64_t highMask(std::uint64_t m) noexcept { return ~((m << 1) - 1); }
  static bool matches(std::uint64_t u, std::uint64_t prefix, std::uint64_t m) noexcept {
    return (u & highMask(m)) == prefix;
  }
  static const V& tipValue(const Node* n) noexcept { return static_cast<const Tip*>(n)->value; }

  template <class... A>
  static NodeRef tip(std::uint64_t u, A&&... a) {
    return NodeRef::adopt(new Tip(u, std::forward<A>(a)...));
  }
  static NodeRef bin(std::uint64_t p, std::uint64_t m, NodeRef l, NodeRef r) {
    Node* n = new Node(p, m, l->size + r->size);
    n->left = std::move(l);
    n->right = std::move(r);
    return NodeRef::adopt(n);
  }
  // A branch that collapses when one side became empty.
  static NodeRef binCheck(std::uint64_t p, std::uint64_t m, NodeRef l, NodeRef r) {
    if (!l) return r;
    if (!r) return l;
    return bin(p, m, std::move(l), std::move(r));
  }
  // Joins two non-empty tries whose prefixes p1 and p2 differ.
  static NodeRef join(std::uint64_t p1, NodeRef t1, std::uint64_t p2, NodeRef t2) {
    std::uint64_t m = std::bit_floor(p1 ^ p2);
    std::uint64_t p = p1 & highMask(m);
    if ((p1 & m) == 0) return bin(p, m, std::move(t1), std::move(t2));
    return bin(p, m, std::move(t2), std::move(t1));
  }

  // f(const V* old) -> std::optional<V>: the new value at u, or none to remove.
  template <class F>
  static NodeRef alterGo(const NodeRef& t, std::uint64_t u, F& f) {
    if (!t) {
      std::optional<V> nv = f(static_cast<const V*>(nullptr));
      return nv ? tip(u, std::move(*nv)) : NodeRef();
    }
    const Node* n = t.get();
    if (n->mask == 0) {
      if (n->bits == u) {
        std::optional<V> nv = f(&tipValue(n));
        return nv ? tip(u, std::move(*nv)) : NodeRef();
      }
    } else if (matches(u, n->bits, n->mask)) {
      if ((u & n->mask) != 0) {
        NodeRef r = alterGo(n->right, u, f);
        if (r.get() == n->right.get()) return t;
        return binCheck(n->bits, n->mask, n->left, std::move(r));
      }
      NodeRef l = alterGo(n->left, u, f);
      if (l.get() == n->left.get()) return t;
      return binCheck(n->bits, n->mask, std::move(l), n->right);
    }
    std::optional<V> nv = f(static_cast<const V*>(nullptr));
    if (!nv) return t;
    return join(u, tip(u, std::move(*nv)), n->bits, t);
  }

  // f(const V* old) -> V
  template <class F>
  static NodeRef insertGo(const NodeRef& t, std::uint64_t u, F& f) {
    if (!t) return tip(u, f(static_cast<const V*>(nullptr)));
    const Node* n = t.get();
    if (n->mask == 0) {
      if (n->bits == u) return tip(u, f(&tipValue(n)));
    } else if (matches(u, n->bits, n->mask)) {
      if ((u & n->mask) != 0) return bin(n->bits, n->mask, n->left, insertGo(n->right, u, f));
      return bin(n->bits, n->mask, insertGo(n->left, u, f), n->right);
    }
    return join(u, tip(u, f(static_cast<const V*>(nullptr))), n->bits, t);
  }

  static NodeRef eraseGo(const NodeRef& t, std::uint64_t u) {
    if (!t) return t;
    const Node* n = t.get();
    if (n->mask == 0) return n->bits == u ? NodeRef() : t;
    if (!matches(u, n->bits, n->mask)) return t;
    if ((u & n->mask) != 0) {
      NodeRef r = eraseGo(n->right, u);
      if (r.get() == n->right.get()) return t;
      return binCheck(n->bits, n->mask, n->left, std::move(r));
    }
    NodeRef l = eraseGo(n->left, u);
    if (l.get() == n->left.get()) return t;
    return binCheck(n->bits, n->mask, std::move(l), n->right);
  }

  // f(Key, const V& left, const V& right) -> V
  template <class F>
  static NodeRef unionGo(const NodeRef& t1, const NodeRef& t2, F& f) {
    if (!t1) return t2;
    if (!t2) return t1;
    const Node* a = t1.get();
    const Node* b = t2.get();
    if (a->mask == 0) {
      auto g = [&](const V* old) -> V { return old ? f(toKey(a->bits), tipValue(a), *old) : tipValue(a); };
      return insertGo(t2, a->bits, g);
    }
    if (b->mask == 0) {
      auto g = [&](const V* old) -> V { return old ? f(toKey(b->bits), *old, tipValue(b)) : tipValue(b); };
      return insertGo(t1, b->bits, g);
    }
    if (a->mask > b->mask) {
      if (!matches(b->bits, a->bits, a->mask)) return join(a->bits, t1, b->bits, t2);
      if ((b->bits & a->mask) != 0) return bin(a->bits, a->mask, a->left, unionGo(a->right, t2, f));
      return bin(a->bits, a->mask, unionGo(a->left, t2, f), a->right);
    }
    if (a->mask < b->mask) {
      if (!matches(a->bits, b->bits, b->mask)) return join(a->bits, t1, b->bits, t2);
      if ((a->bits & b->mask) != 0) return bin(b->bits, b->mask, b->left, unionGo(t1, b->right, f));
      return bin(b->bits, b->mask, unionGo(t1, b->left, f), b->right);
    }
    if (a->bits == b->bits)
      return bin(a->bits, a->mask, unionGo(a->left, b->left, f), unionGo(a->right, b->right, f));
    return join(a->bits, t1, b->bits, t2);
  }

  // f(Key, const V&) -> std::optional<W>; keeps unchanged subtries when W is V
  // and the predicate form is used.
  template <class W, class F>
  static typename IntMap<W>::NodeRef mapMaybeGo(const NodeRef& t, F& f) {
    using R = typename IntMap<W>::NodeRef;
    if (!t) return R();
    const Node* n = t.get();
    if (n->mask == 0) {
      std::optional<W> w = f(toKey(n->bits), tipValue(n));
      return w ? IntMap<W>::tip(n->bits, std::move(*w)) : R();
    }
    R l = mapMaybeGo<W>(n->left, f);
    R r = mapMaybeGo<W>(n->right, f);
    return IntMap<W>::binCheck(n->bits, n->mask, std::move(l), std::move(r));
  }

  template <class P>
  static NodeRef filterGo(const NodeRef& t, P& p) {
    if (!t) return t;
    const Node* n = t.get();
    if (n->mask == 0) return p(toKey(n->bits), tipValue(n)) ? t : NodeRef();
    NodeRef l = filterGo(n->left, p);
    NodeRef r = filterGo(n->right, p);
    if (l.get() == n->left.get() && r.get() == n->right.get()) return t;
    return binCheck(n->bits, n->mask, std::move(l), std::move(r));
  }

  template <class W, class F>
  static typename IntMap<W>::NodeRef mapGo(const NodeRef& t, F& f) {
    using R = typename IntMap<W>::NodeRef;
    if (!t) return R();
    const Node* n = t.get();
    if (n->mask == 0) return IntMap<W>::tip(n->bits, f(toKey(n->bits), tipValue(n)));
    R l = mapGo<W>(n->left, f);
    R r = mapGo<W>(n->right, f);
    return IntMap<W>::bin(n->bits, n->mask, std::move(l), std::move(r));
  }

  template <class E, class W, class F>
  static auto traverseGo(const Node* n, F& f) -> EffectM<E, typename IntMap<W>::NodeRef> {
    using Eff = Effect<E>;
    using R = typename IntMap<W>::NodeRef;
    if (n->mask == 0) {
      std::uint64_t b = n->bits;
      return Eff::map([b](W&& w) { return IntMap<W>::tip(b, std::move(w)); }, f(toKey(n->bits), tipValue(n)));
    }
    std::uint64_t p = n->bits, m = n->mask;
    return Eff::liftA2([p, m](R&& l, R&& r) { return IntMap<W>::bin(p, m, std::move(l), std::move(r)); },
                       traverseGo<E, W>(n->left.get(), f), [&] { return traverseGo<E, W>(n->right.get(), f); });
  }

  // The trie of the entries lo..hi-1 (hi > lo) of a run whose stored keys
  // bits(i) strictly ascend, built bottom-up: each branching bit is the top
  // bit in which the run's first and last keys differ, and the run splits
  // at the first key with that bit set. Entries are made in ascending order.
  template <class Bits, class Make>
  static NodeRef buildAsc(std::size_t lo, std::size_t hi, Bits& bits, Make& make) {
    if (hi - lo == 1) return tip(bits(lo), make(lo));
    const std::uint64_t a = bits(lo);
    const std::uint64_t m = std::bit_floor(a ^ bits(hi - 1));
    std::size_t l = lo + 1, h = hi - 1;
    while (l < h) {
      const std::size_t mid = l + (h - l) / 2;
      if ((bits(mid) & m) != 0) {
        h = mid;
      } else {
        l = mid + 1;
      }
    }
    NodeRef left = buildAsc(lo, l, bits, make);
    NodeRef right = buildAsc(l, hi, bits, make);
    return bin(a & highMask(m), m, std::move(left), std::move(right));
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

 public:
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
    if constexpr (!std::ranges::random_access_range<const Range> || !std::ranges::sized_range<const Range>) {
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
  static IntMap singleton(Key k, V v) { return IntMap(tip(toBits(k), std::move(v))); }

  bool null() const noexcept { return !root_; }
  bool empty() const noexcept { return !root_; }
  long long size() const noexcept { return root_ ? static_cast<long long>(root_->size) : 0; }

  // The value at k, or nullptr; valid while this map (or a copy) lives.
  const V* find(Key k) const noexcept {
    std::uint64_t u = toBits(k);
    const Node* n = root_.get();
    while (n != nullptr) {
      if (n->mask == 0) return n->bits == u ? &tipValue(n) : nullptr;
      if (!matches(u, n->bits, n->mask)) return nullptr;
      n = (u & n->mask) != 0 ? n->right.get() : n->left.get();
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

  IntMap insert(Key k, V v) const {
    auto f = [&](const V*) -> V { return std::move(v); };
    return IntMap(insertGo(root_, toBits(k), f));
  }
  // f(new, old) when k is present.
  template <class F>
  IntMap insertWith(F f, Key k, const V& v) const {
    auto g = [&](const V* old) -> V { return old ? V(f(v, *old)) : v; };
    return IntMap(insertGo(root_, toBits(k), g));
  }
  // The `delete` operation; an absent key gives back the same map.
  IntMap delete_(Key k) const { return IntMap(eraseGo(root_, toBits(k))); }
  IntMap erase(Key k) const { return delete_(k); }
  template <class F>
  IntMap adjust(F f, Key k) const {
    if (!member(k)) return *this;
    auto g = [&](const V* old) -> std::optional<V> { return old ? std::optional<V>(f(*old)) : std::nullopt; };
    return IntMap(alterGo(root_, toBits(k), g));
  }
  // f(std::optional<V>) -> std::optional<V>
  template <class F>
  IntMap alter(F f, Key k) const {
    auto g = [&](const V* old) -> std::optional<V> {
      return f(old ? std::optional<V>(*old) : std::optional<V>());
    };
    return IntMap(alterGo(root_, toBits(k), g));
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

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<Key, V>;
    using reference = std::pair<Key, const V&>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;

    iterator() = default;
    reference operator*() const { return {toKey(cur_->bits), tipValue(cur_)}; }
    Key key() const { return toKey(cur_->bits); }
    const V& value() const { return tipValue(cur_); }
    iterator& operator++() {
      cur_ = nullptr;
      if (depth_ > 0) descend(stack_[--depth_]);
      return *this;
    }
    iterator operator++(int) {
      iterator t = *this;
      ++*this;
      return t;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.cur_ == b.cur_; }

   private:
    friend class IntMap;
    explicit iterator(const Node* root) {
      if (root != nullptr) descend(root);
    }
    void descend(const Node* n) {
      while (n->mask != 0) {
        stack_[depth_++] = n->right.get();
        n = n->left.get();
      }
      cur_ = n;
    }
    std::array<const Node*, 66> stack_{};
    std::size_t depth_ = 0;
    const Node* cur_ = nullptr;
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
    std::vector<iterator> its;
    its.reserve(root_ ? root_->size : 0);
    for (auto it = begin(); it != end(); ++it) its.push_back(it);
    for (auto i = its.size(); i-- > 0;) z = f(its[i].key(), its[i].value(), std::move(z));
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
    while (n->mask != 0) n = n->left.get();
    return value_type(toKey(n->bits), tipValue(n));
  }
  std::optional<value_type> lookupMax() const {
    const Node* n = root_.get();
    if (n == nullptr) return std::nullopt;
    while (n->mask != 0) n = n->right.get();
    return value_type(toKey(n->bits), tipValue(n));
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
