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
class IntMap {
 public:
  using Key = std::int64_t;
  using value_type = std::pair<Key, V>;

 private:
  template <class W>
  friend class IntMap;

  // Keys are grouped by their bits above the low slotBits: a leaf holds the
  // entries of one group (up to 32 consecutive keys) in an array of values
  // in ascending slot order, with a bitmap of the slots present, so a walk
  // reads runs of adjacent values and a dense map has one branch per 32
  // entries instead of one per entry. (Larger leaves walk faster still but
  // make every insertion copy more.)
  static constexpr unsigned slotBits = 5;
  static constexpr std::uint64_t slotMask = (std::uint64_t{1} << slotBits) - 1;
  using Occ = std::uint64_t;  // bit s: slot s present

  struct Node;
  using NodeRef = detail::Ref<Node>;
  struct Leaf;
  struct Branch;
  struct Node {
    detail::Atomic<std::size_t> rc{1};
    std::uint64_t bits;  // leaf: the group's prefix (slot bits clear); branch: the prefix above mask
    std::uint64_t mask;  // 0 for a leaf; the branching bit (above the slot bits) for a branch
    std::size_t size;
    Node(std::uint64_t b, std::uint64_t m, std::size_t s) noexcept : bits(b), mask(m), size(s) {}

    template <class F>
    static void forEachChild(Node* n, F&& f) {
      if (n->mask != 0) {
        auto* b = static_cast<Branch*>(n);
        f(b->left.get());
        f(b->right.get());
      }
    }
    // Frees the node alone; a branch's children were handed over by
    // forEachChild.
    static void destroy(Node* n) noexcept {
      if (n->mask == 0) {
        freeLeaf(static_cast<Leaf*>(n));
        return;
      }
      auto* b = static_cast<Branch*>(n);
      b->left.leak();
      b->right.leak();
      delete b;
    }
  };
  struct Branch : Node {
    NodeRef left, right;
    Branch(std::uint64_t p, std::uint64_t m, NodeRef l, NodeRef r) noexcept
        : Node(p, m, l->size + r->size), left(std::move(l)), right(std::move(r)) {}
  };
  // The values follow the header in the same allocation.
  struct Leaf : Node {
    Occ occ;
    Leaf(std::uint64_t prefix, Occ o) noexcept : Node(prefix, 0, static_cast<std::size_t>(std::popcount(o))), occ(o) {}
  };
  static constexpr std::size_t leafAlign = alignof(Leaf) > alignof(V) ? alignof(Leaf) : alignof(V);
  static constexpr std::size_t valuesAt = (sizeof(Leaf) + alignof(V) - 1) / alignof(V) * alignof(V);
  static const V* valuesOf(const Leaf* l) noexcept {
    return std::launder(reinterpret_cast<const V*>(reinterpret_cast<const unsigned char*>(l) + valuesAt));
  }
  static V* valuesOf(Leaf* l) noexcept {
    return std::launder(reinterpret_cast<V*>(reinterpret_cast<unsigned char*>(l) + valuesAt));
  }
  static void freeLeaf(Leaf* l) noexcept {
    V* v = valuesOf(l);
    for (std::size_t i = l->size; i-- > 0;) v[i].~V();
    l->~Leaf();
    ::operator delete(static_cast<void*>(l), std::align_val_t(leafAlign));
  }
  // A leaf of the slots occ (not empty) under prefix; fill(V* at, j, slot)
  // constructs the j-th value (slots ascending) at `at`, in that order.
  // The array has room for the entry count rounded up to a power of two, so
  // a leaf's room is at least bit_ceil(size) whatever it went through (a
  // consuming insert fills that room in place, a consuming erase shrinks
  // the size only).
  template <class Fill>
  static NodeRef makeLeaf(std::uint64_t prefix, Occ occ, Fill&& fill) {
    const std::size_t n = static_cast<std::size_t>(std::popcount(occ));
    void* raw = ::operator new(valuesAt + std::bit_ceil(n) * sizeof(V), std::align_val_t(leafAlign));
    Leaf* l = ::new (raw) Leaf(prefix, occ);
    V* v = valuesOf(l);
    std::size_t j = 0;
    try {
      for (Occ rest = occ; rest != 0; rest &= rest - 1, ++j) fill(v + j, j, static_cast<unsigned>(std::countr_zero(rest)));
    } catch (...) {
      while (j-- > 0) v[j].~V();
      l->~Leaf();
      ::operator delete(raw, std::align_val_t(leafAlign));
      throw;
    }
    return NodeRef::adopt(l);
  }
  static const Leaf* asLeaf(const Node* n) noexcept { return static_cast<const Leaf*>(n); }
  static const Branch* asBranch(const Node* n) noexcept { return static_cast<const Branch*>(n); }
  static std::uint64_t prefixOf(std::uint64_t u) noexcept { return u & ~slotMask; }
  static unsigned slotOf(std::uint64_t u) noexcept { return static_cast<unsigned>(u & slotMask); }
  static Occ slotBit(unsigned s) noexcept { return Occ{1} << s; }
  static std::size_t indexIn(Occ occ, unsigned s) noexcept {
    return static_cast<std::size_t>(std::popcount(occ & (slotBit(s) - 1)));
  }
  // The value in slot s of l, or nullptr.
  static const V* slotValue(const Leaf* l, unsigned s) noexcept {
    return (l->occ & slotBit(s)) != 0 ? valuesOf(l) + indexIn(l->occ, s) : nullptr;
  }

  static constexpr std::uint64_t signBit = std::uint64_t{1} << 63;
  static std::uint64_t toBits(Key k) noexcept { return static_cast<std::uint64_t>(k) ^ signBit; }
  static Key toKey(std::uint64_t b) noexcept { return static_cast<Key>(b ^ signBit); }
  // The bits strictly above the branching bit m.
  static std::uint64_t highMask(std::uint64_t m) noexcept { return ~((m << 1) - 1); }
  static bool matches(std::uint64_t u, std::uint64_t prefix, std::uint64_t m) noexcept {
    return (u & highMask(m)) == prefix;
  }

  // The leaf of the one entry u -> v.
  static NodeRef single(std::uint64_t u, V&& v) {
    return makeLeaf(prefixOf(u), slotBit(slotOf(u)), [&](V* at, std::size_t, unsigned) { ::new (at) V(std::move(v)); });
  }
  // l with slot s set to v (added or replaced).
  static NodeRef leafSet(const Leaf* l, unsigned s, V&& v) {
    const V* old = valuesOf(l);
    return makeLeaf(l->bits, l->occ | slotBit(s), [&](V* at, std::size_t, unsigned t) {
      if (t == s) {
        ::new (at) V(std::move(v));
      } else {
        ::new (at) V(old[indexIn(l->occ, t)]);
      }
    });
  }
  // l without slot s (present); empty when s was its only entry.
  static NodeRef leafUnset(const Leaf* l, unsigned s) {
    if (l->size == 1) return NodeRef();
    return leafKeeping(l, l->occ & ~slotBit(s));
  }
  // l with only the slots keep (a non-empty subset of its own).
  static NodeRef leafKeeping(const Leaf* l, Occ keep) {
    const V* old = valuesOf(l);
    return makeLeaf(l->bits, keep, [&](V* at, std::size_t, unsigned t) { ::new (at) V(old[indexIn(l->occ, t)]); });
  }

  static NodeRef bin(std::uint64_t p, std::uint64_t m, NodeRef l, NodeRef r) {
    return NodeRef::adopt(new Branch(p, m, std::move(l), std::move(r)));
  }
  // A branch that collapses when one side became empty.
  static NodeRef binCheck(std::uint64_t p, std::uint64_t m, NodeRef l, NodeRef r) {
    if (!l) return r;
    if (!r) return l;
    return bin(p, m, std::move(l), std::move(r));
  }
  // Joins two non-empty tries whose prefixes p1 and p2 differ above the
  // slot bits.
  static NodeRef join(std::uint64_t p1, NodeRef t1, std::uint64_t p2, NodeRef t2) {
    std::uint64_t m = std::bit_floor(prefixOf(p1) ^ prefixOf(p2));
    std::uint64_t p = p1 & highMask(m);
    if ((p1 & m) == 0) return bin(p, m, std::move(t1), std::move(t2));
    return bin(p, m, std::move(t2), std::move(t1));
  }

  // f(const V* old) -> std::optional<V>: the new value at u, or none to remove.
  template <class F>
  static NodeRef alterGo(const NodeRef& t, std::uint64_t u, F& f) {
    if (!t) {
      std::optional<V> nv = f(static_cast<const V*>(nullptr));
      return nv ? single(u, std::move(*nv)) : NodeRef();
    }
    const Node* n = t.get();
    if (n->mask == 0) {
      if (n->bits == prefixOf(u)) {
        const Leaf* l = asLeaf(n);
        const V* old = slotValue(l, slotOf(u));
        std::optional<V> nv = f(old);
        if (nv) return leafSet(l, slotOf(u), std::move(*nv));
        return old ? leafUnset(l, slotOf(u)) : t;
      }
    } else if (matches(u, n->bits, n->mask)) {
      const Branch* b = asBranch(n);
      if ((u & n->mask) != 0) {
        NodeRef r = alterGo(b->right, u, f);
        if (r.get() == b->right.get()) return t;
        return binCheck(n->bits, n->mask, b->left, std::move(r));
      }
      NodeRef l = alterGo(b->left, u, f);
      if (l.get() == b->left.get()) return t;
      return binCheck(n->bits, n->mask, std::move(l), b->right);
    }
    std::optional<V> nv = f(static_cast<const V*>(nullptr));
    if (!nv) return t;
    return join(u, single(u, std::move(*nv)), n->bits, t);
  }

  // f(const V* old) -> V
  template <class F>
  static NodeRef insertGo(const NodeRef& t, std::uint64_t u, F& f) {
    if (!t) return single(u, f(static_cast<const V*>(nullptr)));
    const Node* n = t.get();
    if (n->mask == 0) {
      if (n->bits == prefixOf(u)) {
        const Leaf* l = asLeaf(n);
        return leafSet(l, slotOf(u), f(slotValue(l, slotOf(u))));
      }
    } else if (matches(u, n->bits, n->mask)) {
      const Branch* b = asBranch(n);
      if ((u & n->mask) != 0) return bin(n->bits, n->mask, b->left, insertGo(b->right, u, f));
      return bin(n->bits, n->mask, insertGo(b->left, u, f), b->right);
    }
    return join(u, single(u, f(static_cast<const V*>(nullptr))), n->bits, t);
  }

  static NodeRef eraseGo(const NodeRef& t, std::uint64_t u) {
    if (!t) return t;
    const Node* n = t.get();
    if (n->mask == 0) {
      if (n->bits != prefixOf(u) || slotValue(asLeaf(n), slotOf(u)) == nullptr) return t;
      return leafUnset(asLeaf(n), slotOf(u));
    }
    if (!matches(u, n->bits, n->mask)) return t;
    const Branch* b = asBranch(n);
    if ((u & n->mask) != 0) {
      NodeRef r = eraseGo(b->right, u);
      if (r.get() == b->right.get()) return t;
      return binCheck(n->bits, n->mask, b->left, std::move(r));
    }
    NodeRef l = eraseGo(b->left, u);
    if (l.get() == b->left.get()) return t;
    return binCheck(n->bits, n->mask, std::move(l), b->right);
  }

  // The in-place forms below change only nodes the caller owns alone: a
  // node whose count is one, reached through such nodes from a map being
  // consumed. The first shared node on the way is copied as the persistent
  // forms copy it. Both return whether the entry count changed (and keep
  // the counts along the path current).
  static bool sole(const NodeRef& t) noexcept { return t->rc.load(detail::Order::acquire) == 1; }
  // insertGo in place.
  template <class F>
  static bool insertIn(NodeRef& t, std::uint64_t u, F& f) {
    if (!t || !sole(t)) {
      const std::size_t before = t ? t->size : 0;
      t = insertGo(t, u, f);
      return t->size != before;
    }
    Node* n = t.get();
    if (n->mask == 0) {
      if (n->bits == prefixOf(u)) {
        Leaf* l = static_cast<Leaf*>(n);
        const unsigned s = slotOf(u);
        if ((l->occ & slotBit(s)) != 0) {
          V* at = valuesOf(l) + indexIn(l->occ, s);
          *at = f(at);
          return false;
        }
        V nv = f(static_cast<const V*>(nullptr));
        if constexpr (std::is_nothrow_move_constructible_v<V> && std::is_nothrow_move_assignable_v<V>) {
          const std::size_t n = l->size;
          if (n != std::bit_ceil(n)) {  // room in the array (see makeLeaf)
            V* v = valuesOf(l);
            const std::size_t j = indexIn(l->occ, s);
            if (j == n) {
              ::new (v + n) V(std::move(nv));
            } else {
              ::new (v + n) V(std::move(v[n - 1]));
              for (std::size_t q = n - 1; q > j; --q) v[q] = std::move(v[q - 1]);
              v[j] = std::move(nv);
            }
            l->occ |= slotBit(s);
            ++l->size;
            return true;
          }
        }
        // The leaf's values move (or, when moving could throw, are copied)
        // into one leaf larger by the new slot.
        V* old = valuesOf(l);
        t = makeLeaf(l->bits, l->occ | slotBit(s), [&](V* at, std::size_t, unsigned q) {
          if (q == s) {
            ::new (at) V(std::move(nv));
          } else {
            ::new (at) V(std::move_if_noexcept(old[indexIn(l->occ, q)]));
          }
        });
        return true;
      }
    } else if (matches(u, n->bits, n->mask)) {
      Branch* b = static_cast<Branch*>(n);
      const bool added = insertIn((u & n->mask) != 0 ? b->right : b->left, u, f);
      if (added) ++n->size;
      return added;
    }
    NodeRef one = single(u, f(static_cast<const V*>(nullptr)));
    t = join(u, std::move(one), n->bits, std::move(t));
    return true;
  }
  // eraseGo in place.
  static bool eraseIn(NodeRef& t, std::uint64_t u) {
    if (!t) return false;
    if (!sole(t)) {
      NodeRef r = eraseGo(t, u);
      if (r.get() == t.get()) return false;
      t = std::move(r);
      return true;
    }
    Node* n = t.get();
    if (n->mask == 0) {
      Leaf* l = static_cast<Leaf*>(n);
      const unsigned s = slotOf(u);
      if (n->bits != prefixOf(u) || (l->occ & slotBit(s)) == 0) return false;
      if constexpr (std::is_nothrow_move_assignable_v<V>) {
        if (l->size == 1) {
          t = NodeRef();
          return true;
        }
        V* v = valuesOf(l);
        for (std::size_t j = indexIn(l->occ, s); j + 1 < l->size; ++j) v[j] = std::move(v[j + 1]);
        v[l->size - 1].~V();
        --l->size;
        l->occ &= ~slotBit(s);
      } else {
        t = leafUnset(l, s);
      }
      return true;
    }
    if (!matches(u, n->bits, n->mask)) return false;
    Branch* b = static_cast<Branch*>(n);
    const bool right = (u & n->mask) != 0;
    NodeRef& side = right ? b->right : b->left;
    if (!eraseIn(side, u)) return false;
    --n->size;
    if (!side) {
      NodeRef other = std::move(right ? b->left : b->right);
      t = std::move(other);  // the branch collapses into its other side
    }
    return true;
  }

  // The leaves a (left) and b (right) of one prefix merged; keys of both
  // get f(key, a's value, b's value).
  template <class F>
  static NodeRef mergeLeaves(const Leaf* a, const Leaf* b, F& f) {
    return makeLeaf(a->bits, a->occ | b->occ, [&](V* at, std::size_t, unsigned s) {
      const V* x = slotValue(a, s);
      const V* y = slotValue(b, s);
      if (x && y) {
        ::new (at) V(f(toKey(a->bits | s), *x, *y));
      } else {
        ::new (at) V(x ? *x : *y);
      }
    });
  }
  // The union of the trie t and the leaf lf, lf on the left when leafLeft.
  template <class F>
  static NodeRef unionLeaf(const NodeRef& t, const NodeRef& lf, F& f, bool leafLeft) {
    if (!t) return lf;
    const Node* n = t.get();
    const Leaf* l = asLeaf(lf.get());
    if (n->mask == 0) {
      if (n->bits != l->bits) return join(l->bits, lf, n->bits, t);
      return leafLeft ? mergeLeaves(l, asLeaf(n), f) : mergeLeaves(asLeaf(n), l, f);
    }
    if (!matches(l->bits, n->bits, n->mask)) return join(l->bits, lf, n->bits, t);
    const Branch* b = asBranch(n);
    if ((l->bits & n->mask) != 0) return bin(n->bits, n->mask, b->left, unionLeaf(b->right, lf, f, leafLeft));
    return bin(n->bits, n->mask, unionLeaf(b->left, lf, f, leafLeft), b->right);
  }

  // f(Key, const V& left, const V& right) -> V
  template <class F>
  static NodeRef unionGo(const NodeRef& t1, const NodeRef& t2, F& f) {
    if (!t1) return t2;
    if (!t2) return t1;
    const Node* a = t1.get();
    const Node* b = t2.get();
    if (a->mask == 0) return unionLeaf(t2, t1, f, true);
    if (b->mask == 0) return unionLeaf(t1, t2, f, false);
    const Branch* ab = asBranch(a);
    const Branch* bb = asBranch(b);
    if (a->mask > b->mask) {
      if (!matches(b->bits, a->bits, a->mask)) return join(a->bits, t1, b->bits, t2);
      if ((b->bits & a->mask) != 0) return bin(a->bits, a->mask, ab->left, unionGo(ab->right, t2, f));
      return bin(a->bits, a->mask, unionGo(ab->left, t2, f), ab->right);
    }
    if (a->mask < b->mask) {
      if (!matches(a->bits, b->bits, b->mask)) return join(a->bits, t1, b->bits, t2);
      if ((a->bits & b->mask) != 0) return bin(b->bits, b->mask, bb->left, unionGo(t1, bb->right, f));
      return bin(b->bits, b->mask, unionGo(t1, bb->left, f), bb->right);
    }
    if (a->bits == b->bits)
      return bin(a->bits, a->mask, unionGo(ab->left, bb->left, f), unionGo(ab->right, bb->right, f));
    return join(a->bits, t1, b->bits, t2);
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
      std::array<std::optional<W>, slotMask + 1> got;
      Occ keep = 0;
      std::size_t j = 0;
      for (Occ rest = l->occ; rest != 0; rest &= rest - 1, ++j) {
        const auto s = static_cast<unsigned>(std::countr_zero(rest));
        got[s] = f(toKey(l->bits | s), v[j]);
        if (got[s]) keep |= slotBit(s);
      }
      if (keep == 0) return R();
      return IntMap<W>::makeLeaf(l->bits, keep, [&](W* at, std::size_t, unsigned s) { ::new (at) W(std::move(*got[s])); });
    }
    const Branch* b = asBranch(n);
    R l = mapMaybeGo<W>(b->left, f);
    R r = mapMaybeGo<W>(b->right, f);
    return IntMap<W>::binCheck(n->bits, n->mask, std::move(l), std::move(r));
  }

  template <class P>
  static NodeRef filterGo(const NodeRef& t, P& p) {
    if (!t) return t;
    const Node* n = t.get();
    if (n->mask == 0) {
      const Leaf* l = asLeaf(n);
      const V* v = valuesOf(l);
      Occ keep = 0;
      std::size_t j = 0;
      for (Occ rest = l->occ; rest != 0; rest &= rest - 1, ++j) {
        const auto s = static_cast<unsigned>(std::countr_zero(rest));
        if (p(toKey(l->bits | s), v[j])) keep |= slotBit(s);
      }
      if (keep == l->occ) return t;
      return keep == 0 ? NodeRef() : leafKeeping(l, keep);
    }
    const Branch* b = asBranch(n);
    NodeRef l = filterGo(b->left, p);
    NodeRef r = filterGo(b->right, p);
    if (l.get() == b->left.get() && r.get() == b->right.get()) return t;
    return binCheck(n->bits, n->mask, std::move(l), std::move(r));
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
      std::array<unsigned, slotMask + 1> slots{};
      std::size_t j = 0;
      for (Occ rest = occ; rest != 0; rest &= rest - 1) slots[j++] = static_cast<unsigned>(std::countr_zero(rest));
      return Eff::map(
          [p, occ](std::vector<W>&& ws) {
            return IntMap<W>::makeLeaf(p, occ, [&](W* at, std::size_t i, unsigned) { ::new (at) W(std::move(ws[i])); });
          },
          sequenceStepsIn<E, W>(l->size, [&](std::size_t i) { return f(toKey(p | slots[i]), v[i]); }));
    }
    const Branch* b = asBranch(n);
    std::uint64_t p = n->bits, m = n->mask;
    return Eff::liftA2([p, m](R&& l, R&& r) { return IntMap<W>::bin(p, m, std::move(l), std::move(r)); },
                       traverseGo<E, W>(b->left.get(), f), [&] { return traverseGo<E, W>(b->right.get(), f); });
  }

  // The trie of the entries lo..hi-1 (hi > lo) of a run whose stored keys
  // bits(i) strictly ascend, built bottom-up: a run within one group is a
  // leaf; otherwise the branching bit is the top bit in which the run's
  // first and last groups differ, and the run splits at the first key with
  // that bit set. Entries are made in ascending order.
  template <class Bits, class Make>
  static NodeRef buildAsc(std::size_t lo, std::size_t hi, Bits& bits, Make& make) {
    const std::uint64_t a = bits(lo);
    const std::uint64_t z = bits(hi - 1);
    if (prefixOf(a) == prefixOf(z)) {
      Occ occ = 0;
      for (std::size_t i = lo; i < hi; ++i) occ |= slotBit(slotOf(bits(i)));
      return makeLeaf(prefixOf(a), occ, [&](V* at, std::size_t j, unsigned) { ::new (at) V(make(lo + j)); });
    }
    const std::uint64_t m = std::bit_floor(prefixOf(a) ^ prefixOf(z));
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
      if (n->mask == 0) return n->bits == prefixOf(u) ? slotValue(asLeaf(n), slotOf(u)) : nullptr;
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
  IntMap insertWith(F f, Key k, const V& v) const {
    auto g = [&](const V* old) -> V { return old ? V(f(v, *old)) : v; };
    return IntMap(insertGo(root_, toBits(k), g));
  }
  // The `delete` operation; an absent key gives back the same map.
  IntMap delete_(Key k) const& { return IntMap(eraseGo(root_, toBits(k))); }
  IntMap delete_(Key k) && {
    eraseIn(root_, toBits(k));
    return std::move(*this);
  }
  IntMap erase(Key k) const& { return delete_(k); }
  IntMap erase(Key k) && { return std::move(*this).delete_(k); }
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
    // Branching bits lie above the slot bits: at most 64 - slotBits branches
    // on a path.
    std::array<const Node*, 64> stack_{};
    std::size_t depth_ = 0;
    const Leaf* leaf_ = nullptr;
    Occ rest_ = 0;  // the slots of leaf_ not yet passed, the current one lowest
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
