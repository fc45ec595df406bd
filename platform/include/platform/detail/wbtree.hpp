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
//
// A subtree may also be a flat leaf: one node holding `size` entries in key
// order one after another (the first in `kv`, the rest right after the
// node), with no children. It is one placement to build and one free to
// drop; searches in it are binary (a small one of keys ordered by their
// bytes is scanned by size), walks linear. It weighs as a subtree of
// its size, so balance and positions work as for ordinary nodes. Passes
// that take a tree apart (rotations, joins, single-key updates) first copy
// a flat leaf they must open into ordinary nodes (`open`), which costs its
// size once: the result holds ordinary nodes, which later edits reuse.

#include <platform/detail/bytecompare.hpp>
#include <platform/detail/refcount.hpp>
#include <platform/detail/region.hpp>

#include <platform/detail/atomic.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <type_traits>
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
  // The entry the one made by make() (made in its place: no move).
  template <class Make>
  Node(long long n, Node* l, Node* r, std::in_place_t, Make& make) : size(n), left(l), right(r), kv(make()) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  using KV = std::pair<K, V>;
  // Trees built in a document's region (an eager parse's key maps) are
  // held by the document.
  static constexpr bool documentHeld = true;

  mutable Atomic<std::size_t> rc{1};
  long long size : 47;
  // A flat leaf (see above): no children, `size` entries from kv on.
  unsigned long long flat : 1 = 0;
  // Offset from the region slab holding the node (RegionSlab::of), 0 for
  // a node of its own allocation.
  unsigned long long slabUnits : 16 = 0;
  Node* left;   // owned reference, may be null
  Node* right;  // owned reference, may be null
  KV kv;

  const K& key() const noexcept { return kv.first; }
  const V& value() const noexcept { return kv.second; }

  // The entries the node holds itself: `size` of a flat leaf, else one.
  long long count() const noexcept { return flat ? size : 1; }
  const KV* entries() const noexcept { return &kv; }
  const KV& entry(long long i) const noexcept { return entries()[i]; }
  // Bytes of a flat leaf of n entries.
  static constexpr std::size_t flatBytes(std::size_t n) noexcept { return sizeof(Node) + (n - 1) * sizeof(KV); }

  template <class F>
  static void forEachChild(Node* n, F&& f) {
    f(n->left);
    f(n->right);
  }
  static void destroy(Node* n) noexcept {
    const std::size_t u = n->slabUnits;
    RegionSlab* c = u ? RegionSlab::of(n, u) : nullptr;
    dispose(n);
    if (c) regionNodeDied(c);
  }
  static void destroy(Node* n, FreeLoop& l) noexcept {
    for (long long i = 0, k = n->count(); i < k; ++i) detail::releaseIn(const_cast<KV*>(n->entries())[i].second, l);
    const std::size_t u = n->slabUnits;
    RegionSlab* c = u ? RegionSlab::of(n, u) : nullptr;
    dispose(n);
    if (c) regionNodeDied(c, l);
  }

 private:
  // Runs the destructors and frees an own allocation.
  static void dispose(Node* n) noexcept {
    const bool own = n->slabUnits == 0;
    if (!n->flat) {
      if (own) {
        delete n;
      } else {
        n->~Node();
      }
      return;
    }
    KV* e = const_cast<KV*>(n->entries());
    for (long long i = n->size; --i > 0;) e[i].~KV();
    n->~Node();
    if (own) ::operator delete(static_cast<void*>(n));
  }
};

template <class K, class V>
struct Tree {
  using N = Node<K, V>;
  using R = Ref<N>;
  using KV = std::pair<K, V>;

  static long long sz(const N* n) noexcept { return n ? n->size : 0; }
  static R share(const N* n) noexcept { return R::share(n); }

  // ---- flat leaves --------------------------------------------------------

  static bool isFlat(const N* t) noexcept { return t && t->flat; }

  // A balanced tree of ordinary nodes holding copies of t's entries
  // [lo, hi) (t flat); t itself for all of them.
  static R rangeOf(const N* t, long long lo, long long hi) {
    if (lo <= 0 && hi >= t->size) return share(t);
    return copyRange(t, lo, hi);
  }
  static R copyRange(const N* t, long long lo, long long hi) {
    if (lo >= hi) return R();
    const long long mid = lo + (hi - lo) / 2;
    R l = copyRange(t, lo, mid);
    R r = copyRange(t, mid + 1, hi);
    return make(t->entry(mid), std::move(l), std::move(r));
  }
  // t as ordinary nodes: a flat leaf copied into `hold`, any other node
  // as it is.
  static const N* open(const N* t, R& hold) {
    if (!isFlat(t)) return t;
    hold = copyRange(t, 0, t->size);
    return hold.get();
  }
  // The result r of a pass over open(t, hold): t itself where r is that
  // copy unchanged.
  static R back(const N* t, const R& hold, R r) noexcept {
    if (hold && r.get() == hold.get()) return share(t);
    return r;
  }
  // Whether a search for q under cmp may compare keys' bytes in place
  // (ByteOrder): cmp is the key type's std::less and q is a key.
  template <class C, class Q>
  static constexpr bool byByteOrder =
      ByteOrder<K>::enabled && std::is_same_v<C, std::less<K>> && std::is_same_v<Q, K>;

  // The first entry of flat t whose key is not below k.
  template <class C, class Q>
  static long long lowerBound(const C& cmp, const Q& k, const N* t) {
    long long lo = 0, n = t->size;
    const KV* e = t->entries();
    if constexpr (byByteOrder<C, Q>) {
      const bytecmp::Span q = ByteOrder<K>::bytes(k);
      const std::uint64_t qh = bytecmp::head(q.data, q.size);
      while (n > 0) {
        const long long half = n / 2;
        if (bytecmp::compareWithHead(ByteOrder<K>::bytes(e[lo + half].first), q, qh) < 0) {
          lo += half + 1;
          n -= half + 1;
        } else {
          n = half;
        }
      }
      return lo;
    }
    while (n > 0) {
      const long long half = n / 2;
      if (cmp(e[lo + half].first, k)) {
        lo += half + 1;
        n -= half + 1;
      } else {
        n = half;
      }
    }
    return lo;
  }

  // Whether entries of this type can sit in a flat leaf of its own
  // allocation (plain operator new's alignment).
  static constexpr bool flatOk = alignof(N) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;

  // A flat leaf of at(0), ..., at(n - 1) (ascending strictly), each made
  // in its place when at makes its entries, moved in when at refers to
  // them; placed in the region when it is given one and the leaf fits.
  // When at(i) throws, the entries made before it are destroyed, after
  // `at.dropping()` when at has one (a maker whose entries' drops must be
  // prepared for).
  template <class At>
  static R buildFlatBy(At& at, std::size_t n, Region* region = nullptr) {
    static_assert(flatOk, "flat leaves need entries of at most the allocator's alignment");
    if (n == 0) return R();
    if constexpr (alignof(N) > RegionSlab::unit) {
      region = nullptr;  // regions place 8-aligned nodes
    } else if (n == 1 && region) {
      if constexpr (std::is_reference_v<decltype(at(0))>) {
        return makeIn(*region, std::move(at(0)), R(), R());
      } else {
        // (Its room taken first, as below: an entry made is never dropped
        // for a placement that failed.)
        const auto only = [&at]() -> KV { return at(0); };
        auto [node, units] = region->template build<N>(1LL, nullptr, nullptr, std::in_place, only);
        node->slabUnits = units;
        region->hold(node);
        return R::adopt(node);
      }
    }
    if (n == 1) return make(std::move(at(0)), R(), R());
    const std::size_t bytes = N::flatBytes(n);
    // A document's region holds every node of the document, large leaves too.
    const bool placed = region && (bytes <= Region::maxPlaced || region->doc());
    void* mem;
    std::uint16_t units = 0;
    if (placed) {
      const Region::Placement s = region->placeLarge(bytes);
      mem = s.at;
      units = s.units;
    } else {
      mem = ::operator new(bytes);
    }
    N* node;
    try {
      // (An entry that at(0) makes, rather than one it refers to, is made
      // in its place, as the others below, once the leaf's room is taken.)
      if constexpr (std::is_reference_v<decltype(at(0))>) {
        node = ::new (mem) N(static_cast<long long>(n), nullptr, nullptr, std::move(at(0)));
      } else {
        const auto first = [&at]() -> KV { return at(0); };
        node = ::new (mem) N(static_cast<long long>(n), nullptr, nullptr, std::in_place, first);
      }
    } catch (...) {
      if (placed) {
        region->unplace();
      } else {
        ::operator delete(mem);
      }
      throw;
    }
    KV* e = const_cast<KV*>(node->entries());
    std::size_t i = 1;
    try {
      for (; i < n; ++i) {
        // (An entry that at(i) makes, rather than one it refers to, is made
        // in its place: no move.)
        if constexpr (std::is_reference_v<decltype(at(i))>)
          ::new (static_cast<void*>(e + i)) KV(std::move(at(i)));
        else
          ::new (static_cast<void*>(e + i)) KV(at(i));
      }
    } catch (...) {
      if constexpr (requires { at.dropping(); }) at.dropping();
      while (--i > 0) e[i].~KV();
      node->~N();
      if (placed) {
        region->unplace();
      } else {
        ::operator delete(mem);
      }
      throw;
    }
    node->flat = 1;
    node->slabUnits = units;
    if (placed) region->hold(node);
    return R::adopt(node);
  }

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
    R hold;
    const N* rl = open(r->left, hold);
    return make(rl->kv, make(kv, std::move(t1), share(rl->left)), make(r->kv, share(rl->right), share(r->right)));
  }
  static R singleR(const KV& kv, const N* l, R t3) {
    return make(l->kv, share(l->left), make(kv, share(l->right), std::move(t3)));
  }
  static R doubleR(const KV& kv, const N* l, R t4) {
    R hold;
    const N* lr = open(l->right, hold);
    return make(lr->kv, make(l->kv, share(l->left), share(lr->left)), make(kv, share(lr->right), std::move(t4)));
  }

  // A node for `kv` over `l` and `r`, rotated once or twice when one side
  // outweighs the other by more than delta.
  static R balance(const KV& kv, R l, R r) {
    long long sl = sz(l.get()), sr = sz(r.get());
    if (sl + sr <= 1) return make(kv, std::move(l), std::move(r));
    if (sr > delta * sl) {
      R hold;
      const N* rn = open(r.get(), hold);
      if (sz(rn->left) < ratio * sz(rn->right)) return singleL(kv, std::move(l), rn);
      return doubleL(kv, std::move(l), rn);
    }
    if (sl > delta * sr) {
      R hold;
      const N* ln = open(l.get(), hold);
      if (sz(ln->right) < ratio * sz(ln->left)) return singleR(kv, ln, std::move(r));
      return doubleR(kv, ln, std::move(r));
    }
    return make(kv, std::move(l), std::move(r));
  }

  // ---- joining ------------------------------------------------------------

  static R insertMin(const KV& kv, const N* t) {
    if (!t) return make(kv, R(), R());
    R hold;
    t = open(t, hold);
    return balance(t->kv, insertMin(kv, t->left), share(t->right));
  }
  static R insertMax(const KV& kv, const N* t) {
    if (!t) return make(kv, R(), R());
    R hold;
    t = open(t, hold);
    return balance(t->kv, share(t->left), insertMax(kv, t->right));
  }

  // All keys of l below kv's key, all keys of r above it.
  static R link(const KV& kv, R l, R r) {
    if (!l) return insertMin(kv, r.get());
    if (!r) return insertMax(kv, l.get());
    R hold;
    if (delta * l->size < r->size) {
      const N* rn = open(r.get(), hold);
      return balance(rn->kv, link(kv, std::move(l), share(rn->left)), share(rn->right));
    }
    if (delta * r->size < l->size) {
      const N* ln = open(l.get(), hold);
      return balance(ln->kv, share(ln->left), link(kv, share(ln->right), std::move(r)));
    }
    return make(kv, std::move(l), std::move(r));
  }

  // The smallest entry of a non-empty tree (inside t), and the tree
  // without it.
  static std::pair<const KV*, R> minView(const N* t) {
    if (t->flat) return {t->entries(), copyRange(t, 1, t->size)};
    if (!t->left) return {&t->kv, share(t->right)};
    auto [m, l] = minView(t->left);
    return {m, balance(t->kv, std::move(l), share(t->right))};
  }
  static std::pair<const KV*, R> maxView(const N* t) {
    if (t->flat) return {&t->entry(t->size - 1), copyRange(t, 0, t->size - 1)};
    if (!t->right) return {&t->kv, share(t->left)};
    auto [m, r] = maxView(t->right);
    return {m, balance(t->kv, share(t->left), std::move(r))};
  }

  // Two balanced siblings (the subtrees of one node) as one tree.
  static R glue(R l, R r) {
    if (!l) return r;
    if (!r) return l;
    if (l->size > r->size) {
      auto [m, l2] = maxView(l.get());
      return balance(*m, std::move(l2), std::move(r));
    }
    auto [m, r2] = minView(r.get());
    return balance(*m, std::move(l), std::move(r2));
  }

  // All keys of l below all keys of r, of any sizes.
  static R merge(R l, R r) {
    if (!l) return r;
    if (!r) return l;
    R hold;
    if (delta * l->size < r->size) {
      const N* rn = open(r.get(), hold);
      return balance(rn->kv, merge(std::move(l), share(rn->left)), share(rn->right));
    }
    if (delta * r->size < l->size) {
      const N* ln = open(l.get(), hold);
      return balance(ln->kv, share(ln->left), merge(share(ln->right), std::move(r)));
    }
    return glue(std::move(l), std::move(r));
  }

  // ---- search -------------------------------------------------------------

  // Flat leaves of up to this many entries are searched for a key of byte
  // order by a scan over the entries' sizes, the bytes compared only where
  // the size is the key's: a step costs a load and a compare, where a step
  // of a binary search costs a three-way comparison.
  static constexpr long long scanMax = 48;

  // The entry of key k, or nullptr.
  template <class C, class Q>
  static const KV* find(const C& cmp, const Q& k, const N* t) {
    if constexpr (byByteOrder<C, Q>) {
      return findBytes(k, t);
    } else {
      return findBy(cmp, k, t);
    }
  }
  template <class C, class Q>
  static const KV* findBy(const C& cmp, const Q& k, const N* t) {
    while (t) {
      if (t->flat) [[unlikely]] {
        const long long i = lowerBound(cmp, k, t);
        return i < t->size && !cmp(k, t->entry(i).first) ? &t->entry(i) : nullptr;
      }
      if (cmp(k, t->key())) {
        t = t->left;
      } else if (cmp(t->key(), k)) {
        t = t->right;
      } else {
        return &t->kv;
      }
    }
    return nullptr;
  }
  // find for a key of byte order: one three-way comparison a node, with
  // the key's head word taken once; a small flat leaf scanned.
  static const KV* findBytes(const K& k, const N* t) { return findBytes(ByteOrder<K>::bytes(k), t); }
  // The same search for the bytes q wherever they lie (a copy of a key's
  // text): the entry whose key's bytes are q's, or nullptr. In a small flat
  // leaf an entry of q's size has its bytes compared with q's a word at a
  // time (bytecmp::equal); the address test spares the map's own key even
  // that.
  static const KV* findBytes(bytecmp::Span q, const N* t)
    requires(ByteOrder<K>::enabled)
  {
    const std::uint64_t qh = bytecmp::head(q.data, q.size);
    while (t) {
      if (t->flat) [[unlikely]] {
        const KV* e = t->entries();
        const long long n = t->size;
        if (n <= scanMax) {
          auto is = [&](long long i) {
            const bytecmp::Span s = ByteOrder<K>::bytes(e[i].first);
            return s.size == q.size && (s.data == q.data || bytecmp::equal(s.data, q.data, q.size));
          };
          // Four entries a round: a size compare each, one loop step.
          long long i = 0;
          for (; i + 4 <= n; i += 4) {
            if (is(i)) return &e[i];
            if (is(i + 1)) return &e[i + 1];
            if (is(i + 2)) return &e[i + 2];
            if (is(i + 3)) return &e[i + 3];
          }
          for (; i < n; ++i) {
            if (is(i)) return &e[i];
          }
          return nullptr;
        }
        long long lo = 0, hi = n;
        while (lo < hi) {
          const long long mid = lo + (hi - lo) / 2;
          const int c = bytecmp::compareWithHead(ByteOrder<K>::bytes(e[mid].first), q, qh);
          if (c == 0) return &e[mid];
          if (c < 0) {
            lo = mid + 1;
          } else {
            hi = mid;
          }
        }
        return nullptr;
      }
      const int c = bytecmp::compareWithHead(ByteOrder<K>::bytes(t->key()), q, qh);
      if (c == 0) return &t->kv;
      t = c > 0 ? t->left : t->right;
    }
    return nullptr;
  }

  // ---- single-key updates -------------------------------------------------

  // Binds k to f(old value or nullptr); rebuilds the search path.
  template <class C, class F>
  static R upsert(const C& cmp, const K& k, F& f, const N* t) {
    if (!t) return make2(k, f(static_cast<const V*>(nullptr)), R(), R());
    if (t->flat) {
      R hold;
      return upsert(cmp, k, f, open(t, hold));
    }
    if (cmp(k, t->key())) return balance(t->kv, upsert(cmp, k, f, t->left), share(t->right));
    if (cmp(t->key(), k)) return balance(t->kv, share(t->left), upsert(cmp, k, f, t->right));
    return make2(k, f(&t->kv.second), share(t->left), share(t->right));
  }

  // Inserts kv only where its key is absent; otherwise gives back t itself.
  template <class C>
  static R insertIfAbsent(const C& cmp, const KV& kv, const N* t) {
    if (!t) return make(kv, R(), R());
    if (t->flat) {
      if (find(cmp, kv.first, t)) return share(t);
      R hold;
      return insertIfAbsent(cmp, kv, open(t, hold));
    }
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
    if (t->flat) {
      R hold;
      const N* o = open(t, hold);
      return back(t, hold, alter(cmp, k, f, o));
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
    const KV* found = nullptr;  // inside the tree that was split
    R hi;
  };

  template <class C>
  static Split split(const C& cmp, const K& k, const N* t) {
    if (!t) return {};
    if (t->flat) {
      const long long i = lowerBound(cmp, k, t);
      const bool eq = i < t->size && !cmp(k, t->entry(i).first);
      return {rangeOf(t, 0, i), eq ? &t->entry(i) : nullptr, rangeOf(t, i + (eq ? 1 : 0), t->size)};
    }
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
    return {share(t->left), &t->kv, share(t->right)};
  }

  // ---- positions ----------------------------------------------------------

  static R take(long long i, const N* t) {
    if (!t || i <= 0) return R();
    if (i >= t->size) return share(t);
    if (t->flat) return rangeOf(t, 0, i);
    long long sl = sz(t->left);
    if (i <= sl) return take(i, t->left);
    return link(t->kv, share(t->left), take(i - sl - 1, t->right));
  }
  static R drop(long long i, const N* t) {
    if (!t || i >= t->size) return R();
    if (i <= 0) return share(t);
    if (t->flat) return rangeOf(t, i, t->size);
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
    node->slabUnits = units;
    region.hold(node);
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
    if (t1->flat) {
      R hold;
      const N* o = open(t1, hold);
      return back(t1, hold, unionLeft(cmp, o, t2));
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
    if (t1->flat) {
      R hold;
      const N* o = open(t1, hold);
      return back(t1, hold, unionWith(cmp, f, o, t2));
    }
    Split s = split(cmp, t1->key(), t2);
    R l = unionWith(cmp, f, t1->left, s.lo.get());
    R r;
    if (s.found) {
      V v = f(t1->key(), t1->value(), s.found->second);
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
    if (t1->flat) {
      R hold;
      const N* o = open(t1, hold);
      return back(t1, hold, intersection(cmp, o, t2));
    }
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
    if (t2->flat) {
      typename Tree<K, V2>::R hold;
      return difference(cmp, t1, Tree<K, V2>::open(t2, hold));
    }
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
    if (t1->flat) {
      R hold;
      const N* o = open(t1, hold);
      return back(t1, hold, differenceWith(cmp, f, o, t2));
    }
    auto s = Tree<K, V2>::split(cmp, t1->key(), t2);
    R l = differenceWith(cmp, f, t1->left, s.lo.get());
    if (s.found) {
      std::optional<V> nv = f(t1->key(), t1->value(), s.found->second);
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
    if (t->flat) {
      R hold;
      const N* o = open(t, hold);
      return back(t, hold, filter(p, o));
    }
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
    if (t->flat) {
      R hold;
      const N* o = open(t, hold);
      auto [yes, no] = partition(p, o);
      return {back(t, hold, std::move(yes)), back(t, hold, std::move(no))};
    }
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
  if (t->flat) {
    if constexpr (Tree<K, W>::flatOk) {
      auto at = [&](std::size_t i) {
        const std::pair<K, V>& e = t->entry(static_cast<long long>(i));
        return std::pair<K, W>(e.first, f(e.first, e.second));
      };
      return Tree<K, W>::buildFlatBy(at, static_cast<std::size_t>(t->size));
    } else {
      typename Tree<K, V>::R hold;
      return mapTree<W>(f, Tree<K, V>::open(t, hold));
    }
  }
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
  if (t->flat) {
    typename Tree<K, V>::R hold;
    return mapMaybeTree<W>(f, Tree<K, V>::open(t, hold));
  }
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
  if (t1->flat) {
    typename Tree<K, V1>::R hold;
    return intersectionWithTree<W>(cmp, f, Tree<K, V1>::open(t1, hold), t2);
  }
  auto s = Tree<K, V2>::split(cmp, t1->key(), t2);
  auto l = intersectionWithTree<W>(cmp, f, t1->left, s.lo.get());
  if (s.found) {
    W w = f(t1->key(), t1->value(), s.found->second);
    auto r = intersectionWithTree<W>(cmp, f, t1->right, s.hi.get());
    return T2::link(std::pair<K, W>(t1->key(), std::move(w)), std::move(l), std::move(r));
  }
  auto r = intersectionWithTree<W>(cmp, f, t1->right, s.hi.get());
  return T2::merge(std::move(l), std::move(r));
}

// In-order walk with an explicit stack: ascending, or descending when
// `Desc` holds. The stack lives inline for trees up to height 24 (several
// hundred entries) and spills to the heap beyond. A flat leaf has no
// children, so it can only be the top of the stack: one index tells how far
// the walk has gone through it.
template <class K, class V, bool Desc>
class Walk {
 public:
  using N = Node<K, V>;
  using KV = std::pair<K, V>;
  Walk() = default;
  explicit Walk(const N* root) { descend(root); }
  // The current entry, nullptr at the end.
  const KV* current() const noexcept {
    if (n_ == 0) return nullptr;
    const N* t = at(n_ - 1);
    return t->flat ? &t->entry(i_) : &t->kv;
  }
  void next() {
    const N* n = at(n_ - 1);
    if (n->flat) {
      if (Desc ? i_ > 0 : i_ + 1 < n->size) {
        i_ += Desc ? -1 : 1;
        return;
      }
    }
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
      if (n->flat) i_ = Desc ? n->size - 1 : 0;
      n = Desc ? n->right : n->left;
    }
  }
  const N* inline_[inlineDepth] = {};
  std::vector<const N*> spill_;
  std::size_t n_ = 0;
  long long i_ = 0;
};

// One step of an in-order walk kept on a caller's own stack (walks that
// share one stack between nested maps): the entries of a node still to
// visit (its one entry, or the rest of a flat leaf), then its right
// subtree.
template <class K, class V>
struct WalkStep {
  using N = Node<K, V>;
  using KV = std::pair<K, V>;
  const KV* at;
  const KV* end;
  const N* right;

  // Pushes the steps of n's left spine onto s (push(step)).
  template <class Push>
  static void descend(const N* n, Push&& push) {
    for (; n; n = n->left) push(WalkStep{n->entries(), n->entries() + n->count(), n->right});
  }
  // The next entry of the walk whose top step is `top`; pop() removes
  // the top step, and the right subtree's spine is pushed after it.
  template <class Pop, class Push>
  static const KV* next(WalkStep& top, Pop&& pop, Push&& push) {
    const KV* e = top.at++;
    if (top.at == top.end) {
      const N* r = top.right;
      pop();
      descend(r, push);
    }
    return e;
  }
};

}  // namespace platform::detail::wb
