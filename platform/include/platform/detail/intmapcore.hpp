#pragma once
// The Patricia trie of leaves under IntMap (platform/containers/intmap.hpp),
// and the routines over it.

#include <platform/core/relocate.hpp>
#include <platform/detail/refcount.hpp>

#include <platform/detail/atomic.hpp>
#include <platform/detail/nodecache.hpp>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

// The core sits in a namespace of its own: a container derives from it, so
// its namespace is searched by argument-dependent lookup on the container,
// and it holds nothing else.
namespace platform::detail::intmapcore {

template <class V>
struct IntMapCore {
  using Key = std::int64_t;

  // Keys are grouped by their bits above the low fragmentBits, the key's
  // fragment: a leaf holds the entries of one group (up to 32 consecutive
  // keys) in an array of values in ascending fragment order, with a bitmap
  // of the fragments present, so a walk reads runs of adjacent values and a
  // dense map has one branch per 32 entries instead of one per entry.
  // (Larger leaves walk faster still but make every insertion copy more.)
  static constexpr unsigned fragmentBits = 5;
  static constexpr std::uint64_t fragmentMask = (std::uint64_t{1} << fragmentBits) - 1;
  using Occ = std::uint64_t;  // bit s: fragment s present

  struct Node;
  using NodeRef = detail::Ref<Node>;
  struct Leaf;
  struct Branch;
  struct Node {
    detail::Atomic<std::size_t> rc{1};
    std::uint64_t bits;  // leaf: the group's prefix (fragment bits clear); branch: the prefix above mask
    std::uint64_t mask;  // 0 for a leaf; the branching bit (above the fragment bits) for a branch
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
      b->~Branch();
      giveNode(static_cast<void*>(b), branchClass);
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
    unsigned cls = 0;  // the node cache's size class of the block (nodecache.hpp), 0: from the allocator
    Leaf(std::uint64_t prefix, Occ o) noexcept : Node(prefix, 0, static_cast<std::size_t>(std::popcount(o))), occ(o) {}
  };
  // Branches and leaves come from the per-thread node cache (a persistent
  // update frees the path it replaced and makes one of the same sizes),
  // leaves whose values need no wider alignment than the allocator's.
  static constexpr unsigned branchClass = NodeCache::classOf(sizeof(Branch));
  static_assert(branchClass != 0 && alignof(Branch) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  static constexpr std::size_t leafAlign = alignof(Leaf) > alignof(V) ? alignof(Leaf) : alignof(V);
  static constexpr bool leafCached = leafAlign <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  static void* leafMemory(std::size_t bytes, unsigned& cls) {
    cls = leafCached ? NodeCache::classOf(bytes) : 0;
    if (cls) return takeNode(cls);
    return ::operator new(bytes, std::align_val_t(leafAlign));
  }
  static void leafFree(void* raw, unsigned cls) noexcept {
    if (cls)
      giveNode(raw, cls);
    else
      ::operator delete(raw, std::align_val_t(leafAlign));
  }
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
    const unsigned cls = l->cls;
    l->~Leaf();
    leafFree(static_cast<void*>(l), cls);
  }
  // A leaf of the fragments occ (not empty) under prefix; fill(V* at, j,
  // fragment) constructs the j-th value (fragments ascending) at `at`, in
  // that order.
  // The array has room for the entry count rounded up to a power of two, so
  // a leaf's room is at least bit_ceil(size) whatever it went through (a
  // consuming insert fills that room in place, a consuming erase shrinks
  // the size only).
  template <class Fill>
  static NodeRef makeLeaf(std::uint64_t prefix, Occ occ, Fill&& fill) {
    const std::size_t n = static_cast<std::size_t>(std::popcount(occ));
    unsigned cls = 0;
    void* raw = leafMemory(valuesAt + std::bit_ceil(n) * sizeof(V), cls);
    Leaf* l = ::new (raw) Leaf(prefix, occ);
    l->cls = cls;
    V* v = valuesOf(l);
    std::size_t j = 0;
    try {
      // Not forEachFragment: the count of values made so far is needed below.
      for (Occ rest = occ; rest != 0; rest &= rest - 1, ++j) fill(v + j, j, static_cast<unsigned>(std::countr_zero(rest)));
    } catch (...) {
      while (j-- > 0) v[j].~V();
      l->~Leaf();
      leafFree(raw, cls);
      throw;
    }
    return NodeRef::adopt(l);
  }
  static const Leaf* asLeaf(const Node* n) noexcept { return static_cast<const Leaf*>(n); }
  static const Branch* asBranch(const Node* n) noexcept { return static_cast<const Branch*>(n); }
  static std::uint64_t prefixOf(std::uint64_t u) noexcept { return u & ~fragmentMask; }
  static unsigned fragmentOf(std::uint64_t u) noexcept { return static_cast<unsigned>(u & fragmentMask); }
  static Occ fragmentBit(unsigned s) noexcept { return Occ{1} << s; }
  static std::size_t indexIn(Occ occ, unsigned s) noexcept {
    return static_cast<std::size_t>(std::popcount(occ & (fragmentBit(s) - 1)));
  }
  // Calls f(j, s) on each fragment s of occ in ascending order, j counting
  // from 0: the index of fragment s's value in a leaf whose fragments are
  // occ. Every walk over a leaf's entries goes through here (makeLeaf, which must know how
  // many values it made when a constructor throws, keeps its own count).
  template <class F>
  static void forEachFragment(Occ occ, F&& f) {
    std::size_t j = 0;
    for (Occ rest = occ; rest != 0; rest &= rest - 1, ++j) f(j, static_cast<unsigned>(std::countr_zero(rest)));
  }
  // The value in fragment s of l, or nullptr.
  static const V* fragmentValue(const Leaf* l, unsigned s) noexcept {
    return (l->occ & fragmentBit(s)) != 0 ? valuesOf(l) + indexIn(l->occ, s) : nullptr;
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
    return makeLeaf(prefixOf(u), fragmentBit(fragmentOf(u)),
                    [&](V* at, std::size_t, unsigned) { ::new (at) V(std::move(v)); });
  }
  // l with fragment s set to v (added or replaced).
  static NodeRef leafSet(const Leaf* l, unsigned s, V&& v) {
    const V* old = valuesOf(l);
    return makeLeaf(l->bits, l->occ | fragmentBit(s), [&](V* at, std::size_t, unsigned t) {
      if (t == s) {
        ::new (at) V(std::move(v));
      } else {
        ::new (at) V(old[indexIn(l->occ, t)]);
      }
    });
  }
  // l without fragment s (present); empty when s was its only entry.
  static NodeRef leafUnset(const Leaf* l, unsigned s) {
    if (l->size == 1) return NodeRef();
    return leafKeeping(l, l->occ & ~fragmentBit(s));
  }
  // l with only the fragments keep (a non-empty subset of its own).
  static NodeRef leafKeeping(const Leaf* l, Occ keep) {
    const V* old = valuesOf(l);
    return makeLeaf(l->bits, keep, [&](V* at, std::size_t, unsigned t) { ::new (at) V(old[indexIn(l->occ, t)]); });
  }

  static NodeRef bin(std::uint64_t p, std::uint64_t m, NodeRef l, NodeRef r) {
    return NodeRef::adopt(::new (takeNode(branchClass)) Branch(p, m, std::move(l), std::move(r)));
  }
  // A branch that collapses when one side became empty.
  static NodeRef binCheck(std::uint64_t p, std::uint64_t m, NodeRef l, NodeRef r) {
    if (!l) return r;
    if (!r) return l;
    return bin(p, m, std::move(l), std::move(r));
  }
  // Joins two non-empty tries whose prefixes p1 and p2 differ above the
  // fragment bits.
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
        const V* old = fragmentValue(l, fragmentOf(u));
        std::optional<V> nv = f(old);
        if (nv) return leafSet(l, fragmentOf(u), std::move(*nv));
        return old ? leafUnset(l, fragmentOf(u)) : t;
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
        return leafSet(l, fragmentOf(u), f(fragmentValue(l, fragmentOf(u))));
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
      if (n->bits != prefixOf(u) || fragmentValue(asLeaf(n), fragmentOf(u)) == nullptr) return t;
      return leafUnset(asLeaf(n), fragmentOf(u));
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
  // The value at u when every node on its way is held by the caller alone
  // (see sole), so that it may be changed in place; nullptr otherwise.
  static V* soleAt(NodeRef& t, std::uint64_t u) noexcept {
    NodeRef* p = &t;
    while (*p && sole(*p)) {
      Node* n = p->get();
      if (n->mask == 0) {
        if (n->bits != prefixOf(u)) return nullptr;
        Leaf* l = static_cast<Leaf*>(n);
        const unsigned s = fragmentOf(u);
        if ((l->occ & fragmentBit(s)) == 0) return nullptr;
        return valuesOf(l) + indexIn(l->occ, s);
      }
      if (!matches(u, n->bits, n->mask)) return nullptr;
      Branch* b = static_cast<Branch*>(n);
      p = (u & n->mask) != 0 ? &b->right : &b->left;
    }
    return nullptr;
  }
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
        const unsigned s = fragmentOf(u);
        if ((l->occ & fragmentBit(s)) != 0) {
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
            l->occ |= fragmentBit(s);
            ++l->size;
            return true;
          }
        }
        // The leaf's values move (or, when moving could throw, are copied)
        // into one leaf larger by the new fragment.
        V* old = valuesOf(l);
        t = makeLeaf(l->bits, l->occ | fragmentBit(s), [&](V* at, std::size_t, unsigned q) {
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
    // t is handed to the new branch only once that is made: a failed
    // allocation leaves t in place.
    NodeRef one = single(u, f(static_cast<const V*>(nullptr)));
    NodeRef joined = join(u, std::move(one), n->bits, t);
    t = std::move(joined);
    return true;
  }
  // eraseGo in place, in two steps: prepareErase does all that can fail
  // and changes no entry, commitErase (which cannot fail) removes it, and
  // abandonErase undoes the preparation. A caller that changes something
  // else in between (braidmap's key table) can so leave both as they were
  // when either fails.
  //
  // The preparation is one walk down: each branch passed (held by the
  // caller alone) counts the entry as gone on the way, and only the
  // emptied leaf's parent can collapse (every branch has two non-empty
  // sides), so no path is kept. At the first node held elsewhere the
  // persistent form makes that subtree's replacement; a leaf held alone
  // that moves its values without failing is changed in place at the
  // commit, any other gets its replacement made. Where the entry turns out
  // absent, or making a replacement fails, a second walk down the same
  // branches gives their counts back: the map is left as it was.
  struct PendingErase {
    NodeRef* root = nullptr;
    NodeRef* parent = nullptr;  // the branch above `at`, or null
    NodeRef* at = nullptr;      // the node to change, null: the entry is absent
    NodeRef replacement;        // at's replacement, unless the leaf shifts in place
    bool inPlace = false;       // at is a leaf held alone that shifts its values
    std::uint64_t u = 0;
  };
  static constexpr bool leafShifts = relocatesByBytes<V> || std::is_nothrow_move_assignable_v<V>;
  static PendingErase prepareErase(NodeRef& root, std::uint64_t u) {
    PendingErase pe;
    pe.root = &root;
    pe.u = u;
    NodeRef* p = &root;
    try {
      for (;;) {
        if (!*p) break;
        Node* n = p->get();
        if (!sole(*p)) {
          NodeRef r = eraseGo(*p, u);
          if (r.get() == n) break;
          pe.replacement = std::move(r);
          pe.at = p;
          return pe;
        }
        if (n->mask == 0) {
          Leaf* l = static_cast<Leaf*>(n);
          if (n->bits != prefixOf(u) || (l->occ & fragmentBit(fragmentOf(u))) == 0) break;
          if (l->size == 1 || leafShifts) {
            pe.inPlace = l->size != 1;
          } else {
            pe.replacement = leafUnset(l, fragmentOf(u));
          }
          pe.at = p;
          return pe;
        }
        if (!matches(u, n->bits, n->mask)) break;
        --n->size;
        pe.parent = p;
        Branch* b = static_cast<Branch*>(n);
        p = (u & n->mask) != 0 ? &b->right : &b->left;
      }
    } catch (...) {
      restoreCounts(root, p, u);
      throw;
    }
    restoreCounts(root, p, u);
    pe.parent = nullptr;
    return pe;
  }
  // Whether an entry went.
  static bool commitErase(PendingErase& pe) noexcept {
    NodeRef* p = pe.at;
    if (p == nullptr) return false;
    if (pe.inPlace) {
      Leaf* l = static_cast<Leaf*>(p->get());
      const unsigned s = fragmentOf(pe.u);
      V* v = valuesOf(l);
      const std::size_t j = indexIn(l->occ, s), last = l->size - 1;
      if constexpr (relocatesByBytes<V>) {
        // The entry goes, the values after it move down by their bytes.
        v[j].~V();
        std::memmove(static_cast<void*>(v + j), static_cast<const void*>(v + j + 1), (last - j) * sizeof(V));
      } else if constexpr (std::is_nothrow_move_assignable_v<V>) {
        for (std::size_t q = j; q < last; ++q) v[q] = std::move(v[q + 1]);
        v[last].~V();
      }
      l->size = last;
      l->occ &= ~fragmentBit(s);
    } else {
      *p = std::move(pe.replacement);
    }
    if (!*p && pe.parent != nullptr) {
      // The branch collapses into its other side.
      Branch* b = static_cast<Branch*>(pe.parent->get());
      NodeRef other = std::move(p == &b->right ? b->left : b->right);
      *pe.parent = std::move(other);
    }
    pe.at = nullptr;
    return true;
  }
  static void abandonErase(PendingErase& pe) noexcept {
    if (pe.at == nullptr) return;
    restoreCounts(*pe.root, pe.at, pe.u);
    pe.replacement = NodeRef();
    pe.at = nullptr;
  }
  static bool eraseIn(NodeRef& root, std::uint64_t u) {
    PendingErase pe = prepareErase(root, u);
    return commitErase(pe);
  }
  // The undoing of prepareErase: the branches from root down to the
  // reference stop, whose counts it took one from, get it back.
  static void restoreCounts(NodeRef& root, const NodeRef* stop, std::uint64_t u) noexcept {
    for (NodeRef* p = &root; p != stop;) {
      Branch* b = static_cast<Branch*>(p->get());
      ++b->size;
      p = (u & b->mask) != 0 ? &b->right : &b->left;
    }
  }

  // The leaves a (left) and b (right) of one prefix merged; keys of both
  // get f(key, a's value, b's value).
  template <class F>
  static NodeRef mergeLeaves(const Leaf* a, const Leaf* b, F& f) {
    return makeLeaf(a->bits, a->occ | b->occ, [&](V* at, std::size_t, unsigned s) {
      const V* x = fragmentValue(a, s);
      const V* y = fragmentValue(b, s);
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

  template <class P>
  static NodeRef filterGo(const NodeRef& t, P& p) {
    if (!t) return t;
    const Node* n = t.get();
    if (n->mask == 0) {
      const Leaf* l = asLeaf(n);
      const V* v = valuesOf(l);
      Occ keep = 0;
      forEachFragment(l->occ, [&](std::size_t j, unsigned s) {
        if (p(toKey(l->bits | s), v[j])) keep |= fragmentBit(s);
      });
      if (keep == l->occ) return t;
      return keep == 0 ? NodeRef() : leafKeeping(l, keep);
    }
    const Branch* b = asBranch(n);
    NodeRef l = filterGo(b->left, p);
    NodeRef r = filterGo(b->right, p);
    if (l.get() == b->left.get() && r.get() == b->right.get()) return t;
    return binCheck(n->bits, n->mask, std::move(l), std::move(r));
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
      for (std::size_t i = lo; i < hi; ++i) occ |= fragmentBit(fragmentOf(bits(i)));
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
};

}  // namespace platform::detail::intmapcore
