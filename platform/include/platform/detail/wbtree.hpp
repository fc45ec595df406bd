#pragma once
// The persistent weight-balanced tree under OrdMap and OrdSet.
//
// Nodes are immutable and shared between versions; each holds its entry,
// its two subtrees and the entry count of the subtree it roots. Balance is
// kept with the single and double rotations of the classic weight-balanced
// scheme (delta = 3, ratio = 2), so the height stays logarithmic and every
// recursive routine below recurses only as deep as the tree is high.
// Routines that may change nothing hand back the node they were given, which
// is how whole-map operations return an argument itself.

#include <platform/detail/refcount.hpp>
#include <platform/detail/region.hpp>

#include <atomic>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace platform::detail::wb {

inline constexpr long long delta = 3;
inline constexpr long long ratio = 2;

template <class K, class V>
struct Node {
  template <class KV>
  Node(long long n, Node* l, Node* r, KV&& e) : size(n), left(l), right(r), kv(std::forward<KV>(e)) {}
  template <class KK, class VV>
  Node(long long n, Node* l, Node* r, KK&& k, VV&& v)
      : size(n), left(l), right(r), kv(std::forward<KK>(k), std::forward<VV>(v)) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  mutable std::atomic<std::size_t> rc{1};
  long long size : 48;
  // Offset from the region chunk holding the node (RegionChunk::of), 0 for
  // a node of its own allocation.
  unsigned long long chunkUnits : 16 = 0;
  Node* left;   // owned reference, may be null
  Node* right;  // owned reference, may be null
  std::pair<K, V> kv;

  const K& key() const noexcept { return kv.first; }
  const V& value() const noexcept { return kv.second; }

  template <class F>
  static void forEachChild(Node* n, F&& f) {
    f(n->left);
    f(n->right);
  }
  static void destroy(Node* n) noexcept {
    if (const std::size_t u = n->chunkUnits) {
      RegionChunk* c = RegionChunk::of(n, u);
      n->~Node();
      regionNodeDied(c);
    } else {
      delete n;
    }
  }
  static void destroy(Node* n, FreeLoop& l) noexcept {
    detail::releaseIn(n->kv.second, l);
    if (const std::size_t u = n->chunkUnits) {
      RegionChunk* c = RegionChunk::of(n, u);
      n->~Node();
      regionNodeDied(c, l);
    } else {
      delete n;
    }
  }
};

template <class K, class V>
struct Tree {
  using N = Node<K, V>;
  using R = Ref<N>;
  using KV = std::pair<K, V>;

  static long long sz(const N* n) noexcept { return n ? n->size : 0; }
  static R share(const N* n) noexcept { return R::share(n); }

  // A node over `l` and `r`, which must already be balanced siblings.
  template <class E>
  static R make(E&& kv, R l, R r) {
    long long n = sz(l.get()) + sz(r.get()) + 1;
    N* node = new N(n, l.get(), r.get(), std::forward<E>(kv));
    l.leak();
    r.leak();
    return R::adopt(node);
  }
  template <class KK, class VV>
  static R make2(KK&& k, VV&& v, R l, R r) {
    long long n = sz(l.get()) + sz(r.get()) + 1;
    N* node = new N(n, l.get(), r.get(), std::forward<KK>(k), std::forward<VV>(v));
    l.leak();
    r.leak();
    return R::adopt(node);
  }

  // ---- balance ------------------------------------------------------------

  static R singleL(const KV& kv, R t1, const N* r) {
    return make(r->kv, make(kv, std::move(t1), share(r->left)), share(r->right));
  }
  static R doubleL(const KV& kv, R t1, const N* r) {
    const N* rl = r->left;
    return make(rl->kv, make(kv, std::move(t1), share(rl->left)), make(r->kv, share(rl->right), share(r->right)));
  }
  static R singleR(const KV& kv, const N* l, R t3) {
    return make(l->kv, share(l->left), make(kv, share(l->right), std::move(t3)));
  }
  static R doubleR(const KV& kv, const N* l, R t4) {
    const N* lr = l->right;
    return make(lr->kv, make(l->kv, share(l->left), share(lr->left)), make(kv, share(lr->right), std::move(t4)));
  }

  // A node for `kv` over `l` and `r`, rotated once or twice when one side
  // outweighs the other by more than delta.
  static R balance(const KV& kv, R l, R r) {
    long long sl = sz(l.get()), sr = sz(r.get());
    if (sl + sr <= 1) return make(kv, std::move(l), std::move(r));
    if (sr > delta * sl) {
      const N* rn = r.get();
      if (sz(rn->left) < ratio * sz(rn->right)) return singleL(kv, std::move(l), rn);
      return doubleL(kv, std::move(l), rn);
    }
    if (sl > delta * sr) {
      const N* ln = l.get();
      if (sz(ln->right) < ratio * sz(ln->left)) return singleR(kv, ln, std::move(r));
      return doubleR(kv, ln, std::move(r));
    }
    return make(kv, std::move(l), std::move(r));
  }

  // ---- joining ------------------------------------------------------------

  static R insertMin(const KV& kv, const N* t) {
    if (!t) return make(kv, R(), R());
    return balance(t->kv, insertMin(kv, t->left), share(t->right));
  }
  static R insertMax(const KV& kv, const N* t) {
    if (!t) return make(kv, R(), R());
    return balance(t->kv, share(t->left), insertMax(kv, t->right));
  }

  // All keys of l below kv's key, all keys of r above it.
  static R link(const KV& kv, R l, R r) {
    if (!l) return insertMin(kv, r.get());
    if (!r) return insertMax(kv, l.get());
    const N* ln = l.get();
    const N* rn = r.get();
    if (delta * ln->size < rn->size) return balance(rn->kv, link(kv, std::move(l), share(rn->left)), share(rn->right));
    if (delta * rn->size < ln->size) return balance(ln->kv, share(ln->left), link(kv, share(ln->right), std::move(r)));
    return make(kv, std::move(l), std::move(r));
  }

  // The smallest node of a non-empty tree, and the tree without it.
  static std::pair<const N*, R> minView(const N* t) {
    if (!t->left) return {t, share(t->right)};
    auto [m, l] = minView(t->left);
    return {m, balance(t->kv, std::move(l), share(t->right))};
  }
  static std::pair<const N*, R> maxView(const N* t) {
    if (!t->right) return {t, share(t->left)};
    auto [m, r] = maxView(t->right);
    return {m, balance(t->kv, share(t->left), std::move(r))};
  }

  // Two balanced siblings (the subtrees of one node) as one tree.
  static R glue(R l, R r) {
    if (!l) return r;
    if (!r) return l;
    if (l->size > r->size) {
      auto [m, l2] = maxView(l.get());
      return balance(m->kv, std::move(l2), std::move(r));
    }
    auto [m, r2] = minView(r.get());
    return balance(m->kv, std::move(l), std::move(r2));
  }

  // All keys of l below all keys of r, of any sizes.
  static R merge(R l, R r) {
    if (!l) return r;
    if (!r) return l;
    const N* ln = l.get();
    const N* rn = r.get();
    if (delta * ln->size < rn->size) return balance(rn->kv, merge(std::move(l), share(rn->left)), share(rn->right));
    if (delta * rn->size < ln->size) return balance(ln->kv, share(ln->left), merge(share(ln->right), std::move(r)));
    return glue(std::move(l), std::move(r));
  }

  // ---- search -------------------------------------------------------------

  template <class C, class Q>
  static const N* find(const C& cmp, const Q& k, const N* t) {
    while (t) {
      if (cmp(k, t->key())) {
        t = t->left;
      } else if (cmp(t->key(), k)) {
        t = t->right;
      } else {
        return t;
      }
    }
    return nullptr;
  }

  // ---- single-key updates -------------------------------------------------

  // Binds k to f(old value or nullptr); rebuilds the search path.
  template <class C, class F>
  static R upsert(const C& cmp, const K& k, F& f, const N* t) {
    if (!t) return make2(k, f(static_cast<const V*>(nullptr)), R(), R());
    if (cmp(k, t->key())) return balance(t->kv, upsert(cmp, k, f, t->left), share(t->right));
    if (cmp(t->key(), k)) return balance(t->kv, share(t->left), upsert(cmp, k, f, t->right));
    return make2(k, f(&t->kv.second), share(t->left), share(t->right));
  }

  // Inserts kv only where its key is absent; otherwise gives back t itself.
  template <class C>
  static R insertIfAbsent(const C& cmp, const KV& kv, const N* t) {
    if (!t) return make(kv, R(), R());
    if (cmp(kv.first, t->key())) {
      R l = insertIfAbsent(cmp, kv, t->left);
      if (l.get() == t->left) return share(t);
      return balance(t->kv, std::move(l), share(t->right));
    }
    if (cmp(t->key(), kv.first)) {
      R r = insertIfAbsent(cmp, kv, t->right);
      if (r.get() == t->right) return share(t);
      return balance(t->kv, share(t->left), std::move(r));
    }
    return share(t);
  }

  // f(old value or nullptr) gives the new value or nothing (remove). An
  // absent key that stays absent gives back t itself.
  template <class C, class F>
  static R alter(const C& cmp, const K& k, F& f, const N* t) {
    if (!t) {
      std::optional<V> nv = f(static_cast<const V*>(nullptr));
      if (!nv) return R();
      return make2(k, std::move(*nv), R(), R());
    }
    if (cmp(k, t->key())) {
      R l = alter(cmp, k, f, t->left);
      if (l.get() == t->left) return share(t);
      return balance(t->kv, std::move(l), share(t->right));
    }
    if (cmp(t->key(), k)) {
      R r = alter(cmp, k, f, t->right);
      if (r.get() == t->right) return share(t);
      return balance(t->kv, share(t->left), std::move(r));
    }
    std::optional<V> nv = f(&t->kv.second);
    if (!nv) return glue(share(t->left), share(t->right));
    return make2(t->key(), std::move(*nv), share(t->left), share(t->right));
  }

  // ---- splitting ----------------------------------------------------------

  struct Split {
    R lo;
    const N* found = nullptr;  // inside the tree that was split
    R hi;
  };

  template <class C>
  static Split split(const C& cmp, const K& k, const N* t) {
    if (!t) return {};
    if (cmp(k, t->key())) {
      Split s = split(cmp, k, t->left);
      R hi = s.hi.get() == t->left ? share(t) : link(t->kv, std::move(s.hi), share(t->right));
      return {std::move(s.lo), s.found, std::move(hi)};
    }
    if (cmp(t->key(), k)) {
      Split s = split(cmp, k, t->right);
      R lo = s.lo.get() == t->right ? share(t) : link(t->kv, share(t->left), std::move(s.lo));
      return {std::move(lo), s.found, std::move(s.hi)};
    }
    return {share(t->left), t, share(t->right)};
  }

  // ---- positions ----------------------------------------------------------

  static R take(long long i, const N* t) {
    if (!t || i <= 0) return R();
    if (i >= t->size) return share(t);
    long long sl = sz(t->left);
    if (i <= sl) return take(i, t->left);
    return link(t->kv, share(t->left), take(i - sl - 1, t->right));
  }
  static R drop(long long i, const N* t) {
    if (!t || i >= t->size) return R();
    if (i <= 0) return share(t);
    long long sl = sz(t->left);
    if (i <= sl) return link(t->kv, drop(i, t->left), share(t->right));
    return drop(i - sl - 1, t->right);
  }

  // ---- building -----------------------------------------------------------

  // A perfectly balanced tree of items[lo, hi), which ascend strictly;
  // with a region, its nodes are placed there.
  static R buildAsc(std::vector<KV>& items, std::size_t lo, std::size_t hi, Region* region = nullptr) {
    auto at = [&items](std::size_t i) -> KV& { return items[i]; };
    return buildAscBy(at, lo, hi, region);
  }
  // The same over the entries at(lo), ..., at(hi - 1), each moved into its
  // node (so entries can be taken in an order of positions into a list).
  template <class At>
  static R buildAscBy(At& at, std::size_t lo, std::size_t hi, Region* region) {
    if (lo >= hi) return R();
    const std::size_t mid = lo + (hi - lo) / 2;
    R l = hi - lo > 1 ? buildAscBy(at, lo, mid, region) : R();
    R r = hi - lo > 2 ? buildAscBy(at, mid + 1, hi, region) : R();
    if (!region) return make(std::move(at(mid)), std::move(l), std::move(r));
    return makeIn(*region, std::move(at(mid)), std::move(l), std::move(r));
  }
  template <class E>
  static R makeIn(Region& region, E&& kv, R l, R r) {
    long long n = sz(l.get()) + sz(r.get()) + 1;
    auto [node, units] = region.build<N>(n, l.get(), r.get(), std::forward<E>(kv));
    node->chunkUnits = units;
    l.leak();
    r.leak();
    return R::adopt(node);
  }

  // ---- whole-tree passes --------------------------------------------------

  template <class C>
  static R unionLeft(const C& cmp, const N* t1, const N* t2) {
    if (!t2) return share(t1);
    if (!t1) return share(t2);
    if (t2->size == 1) return insertIfAbsent(cmp, t2->kv, t1);
    if (t1->size == 1) {
      auto f = [&](const V*) -> const V& { return t1->kv.second; };
      return upsert(cmp, t1->key(), f, t2);
    }
    Split s = split(cmp, t1->key(), t2);
    R l = unionLeft(cmp, t1->left, s.lo.get());
    R r = unionLeft(cmp, t1->right, s.hi.get());
    if (l.get() == t1->left && r.get() == t1->right) return share(t1);
    return link(t1->kv, std::move(l), std::move(r));
  }

  // f(key, value of t1, value of t2) for keys in both.
  template <class C, class F>
  static R unionWith(const C& cmp, F& f, const N* t1, const N* t2) {
    if (!t2) return share(t1);
    if (!t1) return share(t2);
    Split s = split(cmp, t1->key(), t2);
    R l = unionWith(cmp, f, t1->left, s.lo.get());
    R r;
    if (s.found) {
      V v = f(t1->key(), t1->value(), s.found->value());
      r = unionWith(cmp, f, t1->right, s.hi.get());
      return link(KV(t1->key(), std::move(v)), std::move(l), std::move(r));
    }
    r = unionWith(cmp, f, t1->right, s.hi.get());
    if (l.get() == t1->left && r.get() == t1->right) return share(t1);
    return link(t1->kv, std::move(l), std::move(r));
  }

  template <class C, class V2>
  static R intersection(const C& cmp, const N* t1, const Node<K, V2>* t2) {
    if (!t1 || !t2) return R();
    auto s = Tree<K, V2>::split(cmp, t1->key(), t2);
    R l = intersection(cmp, t1->left, s.lo.get());
    R r = intersection(cmp, t1->right, s.hi.get());
    if (!s.found) return merge(std::move(l), std::move(r));
    if (l.get() == t1->left && r.get() == t1->right) return share(t1);
    return link(t1->kv, std::move(l), std::move(r));
  }

  template <class C, class V2>
  static R difference(const C& cmp, const N* t1, const Node<K, V2>* t2) {
    if (!t1) return R();
    if (!t2) return share(t1);
    Split s = split(cmp, t2->key(), t1);
    R l = difference(cmp, s.lo.get(), t2->left);
    R r = difference(cmp, s.hi.get(), t2->right);
    if (sz(l.get()) + sz(r.get()) == t1->size) return share(t1);
    return merge(std::move(l), std::move(r));
  }

  // f(key, value of t1, value of t2) gives the value to keep, or nothing.
  template <class C, class V2, class F>
  static R differenceWith(const C& cmp, F& f, const N* t1, const Node<K, V2>* t2) {
    if (!t1) return R();
    if (!t2) return share(t1);
    auto s = Tree<K, V2>::split(cmp, t1->key(), t2);
    R l = differenceWith(cmp, f, t1->left, s.lo.get());
    if (s.found) {
      std::optional<V> nv = f(t1->key(), t1->value(), s.found->value());
      R r = differenceWith(cmp, f, t1->right, s.hi.get());
      if (!nv) return merge(std::move(l), std::move(r));
      return link(KV(t1->key(), std::move(*nv)), std::move(l), std::move(r));
    }
    R r = differenceWith(cmp, f, t1->right, s.hi.get());
    if (l.get() == t1->left && r.get() == t1->right) return share(t1);
    return link(t1->kv, std::move(l), std::move(r));
  }

  // p(key, value), called in key order; all kept gives back t itself.
  template <class P>
  static R filter(P& p, const N* t) {
    if (!t) return R();
    R l = filter(p, t->left);
    bool keep = p(t->key(), t->value());
    R r = filter(p, t->right);
    if (!keep) return merge(std::move(l), std::move(r));
    if (l.get() == t->left && r.get() == t->right) return share(t);
    return link(t->kv, std::move(l), std::move(r));
  }

  template <class P>
  static std::pair<R, R> partition(P& p, const N* t) {
    if (!t) return {};
    auto [l1, l2] = partition(p, t->left);
    bool keep = p(t->key(), t->value());
    auto [r1, r2] = partition(p, t->right);
    if (keep) {
      R yes = l1.get() == t->left && r1.get() == t->right ? share(t) : link(t->kv, std::move(l1), std::move(r1));
      return {std::move(yes), merge(std::move(l2), std::move(r2))};
    }
    R no = l2.get() == t->left && r2.get() == t->right ? share(t) : link(t->kv, std::move(l2), std::move(r2));
    return {merge(std::move(l1), std::move(r1)), std::move(no)};
  }
};

// f(key, value) -> W for every entry in key order; the shape is kept.
template <class W, class K, class V, class F>
Ref<Node<K, W>> mapTree(F& f, const Node<K, V>* t) {
  if (!t) return {};
  auto l = mapTree<W>(f, t->left);
  W w = f(t->key(), t->value());
  auto r = mapTree<W>(f, t->right);
  auto* n = new Node<K, W>(t->size, l.get(), r.get(), t->key(), std::move(w));
  l.leak();
  r.leak();
  return Ref<Node<K, W>>::adopt(n);
}

// f(key, value) -> std::optional<W> in key order; present results kept.
template <class W, class K, class V, class F>
Ref<Node<K, W>> mapMaybeTree(F& f, const Node<K, V>* t) {
  using T2 = Tree<K, W>;
  if (!t) return {};
  auto l = mapMaybeTree<W>(f, t->left);
  std::optional<W> w = f(t->key(), t->value());
  auto r = mapMaybeTree<W>(f, t->right);
  if (!w) return T2::merge(std::move(l), std::move(r));
  return T2::link(std::pair<K, W>(t->key(), std::move(*w)), std::move(l), std::move(r));
}

// f(key, v1, v2) -> W for keys in both trees.
template <class W, class C, class K, class V1, class V2, class F>
Ref<Node<K, W>> intersectionWithTree(const C& cmp, F& f, const Node<K, V1>* t1, const Node<K, V2>* t2) {
  using T2 = Tree<K, W>;
  if (!t1 || !t2) return {};
  auto s = Tree<K, V2>::split(cmp, t1->key(), t2);
  auto l = intersectionWithTree<W>(cmp, f, t1->left, s.lo.get());
  if (s.found) {
    W w = f(t1->key(), t1->value(), s.found->value());
    auto r = intersectionWithTree<W>(cmp, f, t1->right, s.hi.get());
    return T2::link(std::pair<K, W>(t1->key(), std::move(w)), std::move(l), std::move(r));
  }
  auto r = intersectionWithTree<W>(cmp, f, t1->right, s.hi.get());
  return T2::merge(std::move(l), std::move(r));
}

// In-order walk with an explicit stack: ascending, or descending when
// `Desc` holds. The stack lives inline for trees up to height 24 (several
// hundred entries) and spills to the heap beyond.
template <class K, class V, bool Desc>
class Walk {
 public:
  using N = Node<K, V>;
  Walk() = default;
  explicit Walk(const N* root) { descend(root); }
  const N* current() const noexcept { return n_ == 0 ? nullptr : at(n_ - 1); }
  void next() {
    const N* n = at(n_ - 1);
    --n_;
    if (n_ >= inlineDepth) spill_.pop_back();
    descend(Desc ? n->left : n->right);
  }
  bool done() const noexcept { return n_ == 0; }
  bool operator==(const Walk& o) const noexcept { return current() == o.current(); }

 private:
  static constexpr std::size_t inlineDepth = 24;
  const N* at(std::size_t i) const noexcept { return i < inlineDepth ? inline_[i] : spill_[i - inlineDepth]; }
  void push(const N* n) {
    if (n_ < inlineDepth) {
      inline_[n_] = n;
    } else {
      spill_.push_back(n);
    }
    ++n_;
  }
  void descend(const N* n) {
    while (n) {
      push(n);
      n = Desc ? n->right : n->left;
    }
  }
  const N* inline_[inlineDepth] = {};
  std::vector<const N*> spill_;
  std::size_t n_ = 0;
};

}  // namespace platform::detail::wb
