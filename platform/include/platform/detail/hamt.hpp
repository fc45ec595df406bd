#pragma once
// The hash array mapped trie under HashMap and HashSet.
//
// A node is one allocation of exact size (from the thread's node cache up
// to its largest class, nodecache.hpp): a header (count, the two bitmaps,
// the item and child counts, the size class), then the child pointers, then the items
// {hash, key, value} ({key, value} for the keys whose hash is not kept, see
// storesHash). A branch splits on 5 bits of the hash per level, the
// hash's fragment at that level; bit i of `datamap` says fragment i holds
// an item, bit i of `nodemap` that it holds a child, and an item's or
// child's place in its array is the number of set bits below bit i (one
// popcount). Keys whose full hashes are equal share a collision node,
// whose items are kept in insertion order. The trie is at most 14 levels
// deep, so the recursive routines below are shallow.
//
// Every update routine takes `unique`: whether the caller owns the only
// reference to the node (its own count is one, and so is every count on the
// way down from the map handle being consumed). A unique node is changed in
// place, or its items are moved (never copied) into its replacement and its
// children handed over without touching their counts; a shared node is
// copied, leaving it as it was. A node reached through a shared node is never
// unique, so a node another thread can see is never written.
//
// Ownership: with unique == false the node is borrowed and the routine
// returns a new reference; with unique == true the caller's reference is
// consumed when the routine returns, and left untouched when it throws.

#include <platform/core/hash.hpp>
#include <platform/core/inline.hpp>
#include <platform/detail/bytecompare.hpp>
#include <platform/detail/nodecache.hpp>
#include <platform/detail/refcount.hpp>

#include <platform/detail/stdalgo.hpp>
#include <platform/detail/atomic.hpp>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::detail::hamt {

inline constexpr unsigned bitsPerLevel = 5;
inline constexpr unsigned maxDepth = 16;  // branches at shifts 0..60, then a collision node

// The fragment of a hash at a level (5 of its bits, the one of a branch's
// 32 places its key goes to); levels past the hash's width use fragment 0.
inline unsigned frag(std::uint64_t h, unsigned shift) noexcept {
  return shift < 64 ? static_cast<unsigned>((h >> shift) & 31U) : 0U;
}
inline unsigned below(std::uint32_t map, std::uint32_t bit) noexcept {
  return static_cast<unsigned>(std::popcount(map & (bit - 1U)));
}

// The hash a key is placed by: `platform::hash`, except for std::string
// and std::string_view keys, which take the word-at-a-time hash
// (core/hash.hpp), and pairs holding one, which join their halves' placing
// hashes: FNV's one dependent multiply per byte is most of the cost of
// finding or updating a string key that is in cache. Map-level hashes
// (Hash<HashMap>) keep to `platform::hash` of the key whatever the
// placement.
template <class K>
struct WordHashed : std::bool_constant<std::is_same_v<K, std::string> || std::is_same_v<K, std::string_view>> {};
template <class A, class B>
struct WordHashed<std::pair<A, B>> : std::bool_constant<WordHashed<A>::value || WordHashed<B>::value> {};
template <class K>
inline constexpr bool wordHashed = WordHashed<K>::value;

// Keys whose hash costs a few instructions a word: integers and
// enumerations (the key mixed with the salt by one multiply and one XOR, a
// one-to-one map: equal hashes mean equal keys), strings (the
// word-at-a-time hash) and pairs of such keys.
template <class K>
struct CheapHash : std::bool_constant<std::is_integral_v<K> || std::is_enum_v<K> || std::is_same_v<K, std::string> ||
                                      std::is_same_v<K, std::string_view>> {};
template <class A, class B>
struct CheapHash<std::pair<A, B>> : std::bool_constant<CheapHash<A>::value && CheapHash<B>::value> {};

// Whether items keep their key's hash. Items of keys cheap to hash hold
// the key alone (8 bytes less an entry): a key compare, which for a string
// checks the lengths before the bytes, costs about what a compare of kept
// hashes would spare, and the passes that need an item's hash (a split of
// a taken place, a collision node, a filter) recompute it. Other keys'
// hashes walk the key by bytes, so their items keep them.
template <class K>
inline constexpr bool storesHash = !CheapHash<K>::value;
template <class K>
inline std::uint64_t keyHash(const K& k) {
  if constexpr (std::is_same_v<K, std::string> || std::is_same_v<K, std::string_view>) {
    return wordHash(std::string_view(k));
  } else if constexpr (wordHashed<K>) {
    // A pair: the first half's hash mixed by one multiply, then the
    // second's, so that swapped halves and shared halves still differ.
    const std::uint64_t a = keyHash(k.first), b = keyHash(k.second);
    return mulFold(mulFold(a ^ 0x9e3779b97f4a7c15ULL, 0xbf58476d1ce4e5b9ULL) ^ b, 0x94d049bb133111ebULL);
  } else {
    return platform::hash(k);
  }
}

// The hash member of an item whose key's hash is not kept: it takes the
// hash it is made from and drops it, and occupies no room.
struct UnstoredHash {
  constexpr UnstoredHash(std::uint64_t) noexcept {}  // NOLINT: made from the hash it drops
};

template <class K, class V>
struct Item {
  [[no_unique_address]] std::conditional_t<storesHash<K>, std::uint64_t, UnstoredHash> hash;
  std::pair<K, V> kv;
};
static_assert(sizeof(Item<long long, long long>) == 2 * sizeof(long long), "an integer item is its pair alone");
static_assert(sizeof(Item<std::string, long long>) == sizeof(std::pair<std::string, long long>), "a string item is its pair alone");

// Whether keys a and b are equal: strings by their bytes in place, a word
// at a time with no call (bytecompare.hpp), which decides a miss between
// keys of one length in a few instructions where a kept hash is not there
// to; pairs half by half; other keys by ==.
template <class K>
inline bool sameKey(const K& a, const K& b) {
  if constexpr (std::is_same_v<K, std::string> || std::is_same_v<K, std::string_view>) {
    return a.size() == b.size() && bytecmp::equal(reinterpret_cast<const std::uint8_t*>(a.data()),
                                                  reinterpret_cast<const std::uint8_t*>(b.data()), a.size());
  } else if constexpr (wordHashed<K>) {
    return sameKey(a.first, b.first) && sameKey(a.second, b.second);
  } else {
    return a == b;
  }
}

// The hash of an item's key: the stored one, or the key's own.
template <class K, class V>
inline std::uint64_t hashOf(const Item<K, V>& e) noexcept {
  if constexpr (storesHash<K>)
    return e.hash;
  else
    return keyHash(e.kv.first);
}
// Whether item e holds the key k of hash h (a kept hash is compared first).
template <class K, class V>
inline bool holds(const Item<K, V>& e, std::uint64_t h, const K& k) {
  if constexpr (storesHash<K>)
    return e.hash == h && sameKey(e.kv.first, k);
  else
    return sameKey(e.kv.first, k);
}

// Moves an item out of a node being consumed when that cannot throw, and
// copies it otherwise, so a failure never leaves a node with a moved-from
// item.
template <class E>
inline constexpr bool movable = std::is_nothrow_move_constructible_v<E>;

template <class K, class V>
struct Node {
  using E = Item<K, V>;
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  mutable Atomic<std::size_t> rc{1};
  std::uint32_t datamap = 0;  // branch: fragments holding an item
  std::uint32_t nodemap = 0;  // branch: fragments holding a child
  std::uint32_t nd = 0;       // items constructed
  std::uint16_t nk = 0;       // child pointers
  bool collision = false;     // all items share one full hash
  std::uint8_t cls = 0;       // the node cache's size class (nodecache.hpp), 0: not cached
  static_assert(NodeCache::classes <= 0xff, "a node's size class fits its byte");

  static constexpr std::size_t roundUp(std::size_t n, std::size_t a) noexcept { return (n + a - 1) / a * a; }
  static constexpr std::size_t align = alignof(E) > alignof(Node) ? alignof(E) : alignof(Node);
  static constexpr std::size_t kidsOffset = roundUp(sizeof(Node), alignof(Node*));
  static constexpr std::size_t itemsOffset(std::size_t nk) noexcept {
    return roundUp(kidsOffset + nk * sizeof(Node*), alignof(E));
  }

  Node** kids() noexcept { return reinterpret_cast<Node**>(reinterpret_cast<unsigned char*>(this) + kidsOffset); }
  Node* const* kids() const noexcept { return const_cast<Node*>(this)->kids(); }
  E* items() noexcept {
    return reinterpret_cast<E*>(reinterpret_cast<unsigned char*>(this) + itemsOffset(nk));
  }
  const E* items() const noexcept { return const_cast<Node*>(this)->items(); }
  bool singleItem() const noexcept { return !collision && nk == 0 && nd == 1; }

  // A node with room for `nd` items (none constructed yet) and `nk` null
  // children; the caller constructs the items in order, counting them in nd.
  static Node* make(bool coll, std::uint32_t dm, std::uint32_t nm, std::size_t nd, std::size_t nk) {
    std::size_t bytes = itemsOffset(nk) + nd * sizeof(E);
    void* mem;
    unsigned c = 0;
    if constexpr (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      mem = ::operator new(bytes, std::align_val_t(align));
    } else {
      c = NodeCache::classOf(bytes);
      mem = c ? takeNode(c) : ::operator new(bytes);
    }
    Node* n = ::new (mem) Node();
    n->cls = static_cast<std::uint8_t>(c);
    n->collision = coll;
    n->datamap = dm;
    n->nodemap = nm;
    n->nk = static_cast<std::uint16_t>(nk);
    Node** k = n->kids();
    for (std::size_t i = 0; i < nk; ++i) k[i] = nullptr;
    return n;
  }
  template <class... A>
  void add(A&&... a) {
    ::new (static_cast<void*>(items() + nd)) E{std::forward<A>(a)...};
    ++nd;
  }
  // Items from[b, e) after those made so far, skipping index `skip`
  // (-1: none); moved when `move` (a move that cannot throw). Items that
  // cannot throw while copied are made in one tight loop and counted at
  // its end; others one by one, each counted once made, so a throw leaves
  // the node's count right.
  SUITE_INLINE inline void addRange(E* from, std::size_t b, std::size_t e, int skip, bool move) {
    const std::size_t skipped = skip < 0 ? e : static_cast<std::size_t>(skip);
    if constexpr (std::is_nothrow_copy_constructible_v<E> && movable<E>) {
      E* out = items() + nd;
      E* const first = out;
      for (std::size_t i = b; i < e; ++i) {
        if (i == skipped) continue;
        if (move)
          ::new (static_cast<void*>(out++)) E(std::move(from[i]));
        else
          ::new (static_cast<void*>(out++)) E(from[i]);
      }
      nd += static_cast<std::uint32_t>(out - first);
    } else {
      for (std::size_t i = b; i < e; ++i) {
        if (i == skipped) continue;
        if (move)
          add(std::move(from[i]));
        else
          add(std::as_const(from[i]));
      }
    }
  }
  // Children from[b, e), skipping index `skip` (-1: none), placed from
  // to[at] on; each gains a reference unless `steal` (handed over). Returns
  // the next place.
  static std::size_t passKids(Node** to, std::size_t at, Node* const* from, std::size_t b, std::size_t e, int skip,
                              bool steal) noexcept {
    for (std::size_t i = b; i < e; ++i) {
      if (static_cast<int>(i) == skip) continue;
      Node* c = from[i];
      to[at++] = c;
      if (!steal) retain(c);
    }
    return at;
  }

  template <class F>
  static void forEachChild(Node* n, F&& f) {
    Node** k = n->kids();
    for (std::size_t i = 0; i < n->nk; ++i) f(k[i]);
  }
  // Frees the node alone: items destroyed, children left to the caller.
  static void destroy(Node* n) noexcept {
    E* e = n->items();
    for (std::size_t i = 0; i < n->nd; ++i) e[i].~E();
    const unsigned c = n->cls;
    n->~Node();
    if constexpr (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      ::operator delete(static_cast<void*>(n), std::align_val_t(align));
    else if (c)
      giveNode(static_cast<void*>(n), c);
    else
      ::operator delete(static_cast<void*>(n));
  }
};

// The base of an update function (upsert's f) that also offers
// `inPlace(V&)`: a present key's value in a node the caller owns alone is
// then handed to it to change in place, in place of f(old value) being
// stored there. It serves a caller that makes a change of its own beside
// the value's (a map's order structure) and has it leave the value as it
// was if that fails.
struct InPlaceUpdate {};

// True when the caller, owning a unique path down to the parent, also owns
// the only reference to n.
template <class N>
inline bool soleOwner(const N* n) noexcept {
  return n->rc.load(Order::acquire) == 1;
}

template <class K, class V>
struct Trie {
  using N = Node<K, V>;
  using R = Ref<N>;
  using E = Item<K, V>;

  // One edit of a node's arrays: items and children are taken from `src`
  // in order, skipping index `dropE` / `dropK` and placing `addE` / `addK` at
  // destination index `atE` / `atK` (-1: none). With `steal`, src's items
  // are moved and its children handed over, and src is freed; otherwise src
  // is left as it was and the kept children gain a reference. `addK` is an
  // owned reference. On a throw nothing changes and addK is released.
  static N* rebuild(N* src, bool steal, std::uint32_t dm, std::uint32_t nm, int dropE, int atE, E* addE, int dropK,
                    int atK, N* addK) {
    R keepK = R::adopt(addK);
    std::size_t nd = src->nd - (dropE >= 0 ? 1 : 0) + (addE ? 1 : 0);
    std::size_t nk = src->nk - (dropK >= 0 ? 1 : 0) + (addK ? 1 : 0);
    R r = R::adopt(N::make(src->collision, dm, nm, nd, nk));
    N* d = r.get();
    E* se = src->items();
    bool move = steal && movable<E>;
    // The source index before which the added item (child) goes.
    const std::size_t cutE = cut(src->nd, dropE, atE), cutK = cut(src->nk, dropK, atK);
    d->addRange(se, 0, cutE, dropE, move);
    if (addE) d->add(std::move_if_noexcept(*addE));
    d->addRange(se, cutE, src->nd, dropE, move);
    N** sk = src->kids();
    N** dk = d->kids();
    std::size_t at = N::passKids(dk, 0, sk, 0, cutK, dropK, steal);
    if (addK) dk[at++] = keepK.leak();
    N::passKids(dk, at, sk, cutK, src->nk, dropK, steal);
    if (steal) {
      N::destroy(src);
    }
    return r.leak();
  }
  // The source index before which an item or child placed at destination
  // index `at` goes, `drop` skipped (n of them; at, drop: -1 for none).
  static std::size_t cut(std::size_t n, int drop, int at) noexcept {
    if (at < 0) return n;
    return static_cast<std::size_t>(drop >= 0 && at > drop ? at + 1 : at);
  }
  // Copy of n (steal == false) or n itself, with item i replaced.
  // n with its item i (key k, hash h) bound to f(its value): a unique node
  // takes the new value in place and keeps its key, a shared one is copied
  // with a new item. An f of an InPlaceUpdate type is handed a unique
  // node's value itself to change instead.
  template <class F>
  static N* withValue(N* n, bool unique, unsigned i, std::uint64_t h, const K& k, F& f) {
    V& old = n->items()[i].kv.second;
    if (unique) {
      if constexpr (std::is_base_of_v<InPlaceUpdate, F>) {
        f.inPlace(old);
        return n;
      }
      V v(f(&std::as_const(old)));
      old = std::move(v);
      return n;
    }
    E e{h, {k, f(&std::as_const(old))}};
    return rebuild(n, false, n->datamap, n->nodemap, static_cast<int>(i), static_cast<int>(i), &e, -1, -1, nullptr);
  }

  // A branch holding one item of hash h, at its fragment for `shift`.
  static N* singleton(E&& e, std::uint64_t h, unsigned shift) {
    N* n = N::make(false, 1U << frag(h, shift), 0, 1, 0);
    R guard = R::adopt(n);
    n->add(std::move_if_noexcept(e));
    return guard.leak();
  }

  // A node holding two items with different keys, at `shift`; hb is b's
  // hash. Every node is allocated before either item is placed, so a
  // failure leaves a and b as they were.
  static N* pair(E& a, E& b, std::uint64_t hb, unsigned shift) {
    const std::uint64_t ha = hashOf(a);
    unsigned s = shift;
    while (ha != hb && frag(ha, s) == frag(hb, s)) s += bitsPerLevel;
    bool coll = ha == hb;
    unsigned fa = frag(ha, s), fb = frag(hb, s);
    R bottom = R::adopt(N::make(coll, coll ? 0 : (1U << fa) | (1U << fb), 0, 2, 0));
    R top = std::move(bottom);
    N* low = top.get();
    for (unsigned t = s; t > shift;) {
      t -= bitsPerLevel;
      N* up = N::make(false, 0, 1U << frag(ha, t), 0, 1);
      up->kids()[0] = top.leak();
      top = R::adopt(up);
    }
    if (coll || fa < fb) {
      low->add(std::move_if_noexcept(a));
      low->add(std::move_if_noexcept(b));
    } else {
      low->add(std::move_if_noexcept(b));
      low->add(std::move_if_noexcept(a));
    }
    return top.leak();
  }

  // Branches at `shift` and below over the collision node c of hash ch
  // (borrowed: shared into the result) and e, of hash he, which differs.
  static N* splitCollision(N* c, std::uint64_t ch, E&& e, std::uint64_t he, unsigned shift) {
    unsigned fc = frag(ch, shift), fe = frag(he, shift);
    if (fc == fe) {
      R sub = R::adopt(splitCollision(c, ch, std::move(e), he, shift + bitsPerLevel));
      N* b = N::make(false, 0, 1U << fc, 0, 1);
      b->kids()[0] = sub.leak();
      return b;
    }
    R b = R::adopt(N::make(false, 1U << fe, 1U << fc, 1, 1));
    b->add(std::move_if_noexcept(e));
    retain(c);
    b->kids()[0] = c;
    return b.leak();
  }

  static const E* find(const N* n, std::uint64_t h, const K& k) {
    // The fragments not used yet, the next one lowest: shifting them out
    // level by level gives frag(h, shift), fragment 0 past the hash's width.
    std::uint64_t rest = h;
    while (n) {
      const unsigned fragment = static_cast<unsigned>(rest & 31U);
      rest >>= bitsPerLevel;
      // A child's place is at most its fragment, and is the fragment itself
      // in the full nodes near the root; an item's, in a node of small items
      // alone, likewise. Fetching those lines together with the header
      // saves one dependent miss per level there.
      const auto at = reinterpret_cast<std::uintptr_t>(n);
      __builtin_prefetch(reinterpret_cast<const void*>(at + N::kidsOffset + fragment * sizeof(N*)));
      if constexpr (sizeof(E) <= 2 * sizeof(N*))
        __builtin_prefetch(reinterpret_cast<const void*>(at + N::itemsOffset(0) + fragment * sizeof(E)));
      // A collision node has neither map bit set: it is tested last. A
      // place is the count of the map's bits below the fragment, the map
      // shifted so that the others leave the word.
      const unsigned out = 63U - fragment;
      if ((n->datamap >> fragment) & 1U) {
        const E& e = n->items()[std::popcount((std::uint64_t{n->datamap} << out) << 1U)];
        return holds(e, h, k) ? &e : nullptr;
      }
      if ((n->nodemap >> fragment) & 1U) {
        n = n->kids()[std::popcount((std::uint64_t{n->nodemap} << out) << 1U)];
        continue;
      }
      return n->collision ? findColliding(n, h, k) : nullptr;
    }
    return nullptr;
  }
  // The item of key k (hash h) in the collision node n, or null. Out of
  // line: collision nodes are rare, and find's loop stays small.
  SUITE_NOINLINE static const E* findColliding(const N* n, std::uint64_t h, const K& k) {
    const E* e = n->items();
    if (hashOf(e[0]) != h) return nullptr;
    for (std::size_t i = 0; i < n->nd; ++i)
      if (sameKey(e[i].kv.first, k)) return &e[i];
    return nullptr;
  }

  // The trie with k bound to f(old value or nullptr) (a V); `added` is set
  // when k was absent. Ownership of n as in the header comment.
  template <class F>
  static N* upsert(N* n, bool unique, unsigned shift, std::uint64_t h, const K& k, F& f, bool& added) {
    if (!n) {
      E e{h, {k, f(static_cast<const V*>(nullptr))}};
      added = true;
      return singleton(std::move(e), h, shift);
    }
    if (n->collision) {
      E* es = n->items();
      std::uint64_t ch = hashOf(es[0]);
      if (ch == h) {
        for (std::size_t i = 0; i < n->nd; ++i)
          if (sameKey(es[i].kv.first, k)) return withValue(n, unique, static_cast<unsigned>(i), h, k, f);
        E e{h, {k, f(static_cast<const V*>(nullptr))}};
        added = true;
        return rebuild(n, unique, 0, 0, -1, static_cast<int>(n->nd), &e, -1, -1, nullptr);
      }
      // A branch over the collision node and the new item.
      E e{h, {k, f(static_cast<const V*>(nullptr))}};
      N* r = splitCollision(n, ch, std::move(e), h, shift);
      added = true;
      if (unique) release(n);
      return r;
    }
    std::uint32_t bit = 1U << frag(h, shift);
    if (n->datamap & bit) {
      unsigned i = below(n->datamap, bit);
      E& old = n->items()[i];
      if (holds(old, h, k)) return withValue(n, unique, i, h, k, f);
      E e{h, {k, f(static_cast<const V*>(nullptr))}};
      // The two items move one level down into a new child.
      std::uint32_t nm = n->nodemap | bit;
      R out = R::adopt(N::make(false, n->datamap ^ bit, nm, n->nd - 1, n->nk + 1u));
      E copy = (unique && movable<E>) ? std::move(old) : E(old);
      R sub;
      try {
        sub = R::adopt(pair(copy, e, h, shift + bitsPerLevel));
      } catch (...) {
        if (unique && movable<E>) old = std::move(copy);
        throw;
      }
      // The item's place is now a moved-from hole; rebuild skips it.
      N* r = fill(out.leak(), n, unique, static_cast<int>(i), static_cast<int>(below(nm, bit)), sub.leak());
      added = true;
      return r;
    }
    if (n->nodemap & bit) {
      unsigned i = below(n->nodemap, bit);
      N* c = n->kids()[i];
      bool cu = unique && soleOwner(c);
      N* r = upsert(c, cu, shift + bitsPerLevel, h, k, f, added);
      if (unique) {
        if (!cu) release(c);
        n->kids()[i] = r;
        return n;
      }
      return rebuild(n, false, n->datamap, n->nodemap, -1, -1, nullptr, static_cast<int>(i), static_cast<int>(i), r);
    }
    E e{h, {k, f(static_cast<const V*>(nullptr))}};
    added = true;
    std::uint32_t dm = n->datamap | bit;
    return rebuild(n, unique, dm, n->nodemap, -1, static_cast<int>(below(dm, bit)), &e, -1, -1, nullptr);
  }

  // upsert of a node n the caller owns alone (unique), walked down in a
  // loop for as long as the way to k goes through children this handle
  // alone owns too: the recursion's frames and its stores of each child
  // back into its parent are left to the level where the change is made,
  // which is what a consuming update of a present key (a value replaced in
  // place, the node kept) pays alone. The same result, ownership and
  // failure guarantee as upsert(n, true, 0, ...).
  template <class F>
  static N* upsertOwned(N* n, std::uint64_t h, const K& k, F& f, bool& added) {
    N* const root = n;
    N** slot = nullptr;
    unsigned shift = 0;
    while (!n->collision) {
      const std::uint32_t bit = 1U << frag(h, shift);
      if (!(n->nodemap & bit)) break;
      N** at = n->kids() + below(n->nodemap, bit);
      if (!soleOwner(*at)) break;
      slot = at;
      n = *at;
      shift += bitsPerLevel;
    }
    N* r = upsert(n, true, shift, h, k, f, added);
    if (!slot) return r;
    *slot = r;  // n was consumed by upsert: its parent takes the result
    return root;
  }

  // Fills `out` (allocated, empty) from src without src's item dropE, with
  // the owned child addK at child index atK; consumes src when steal.
  static N* fill(N* out, N* src, bool steal, int dropE, int atK, N* addK) {
    R guard = R::adopt(out);
    R keepK = R::adopt(addK);
    out->addRange(src->items(), 0, src->nd, dropE, steal && movable<E>);
    N** sk = src->kids();
    N** dk = out->kids();
    const std::size_t cutK = cut(src->nk, -1, atK);
    std::size_t at = N::passKids(dk, 0, sk, 0, cutK, -1, steal);
    dk[at++] = keepK.leak();
    N::passKids(dk, at, sk, cutK, src->nk, -1, steal);
    if (steal) {
      N::destroy(src);
    }
    return guard.leak();
  }

  // The trie without k (null when emptied); `removed` tells whether k was
  // there, and seen(value) runs on k's value before it goes. Ownership of n
  // as in the header comment; an unchanged borrowed node comes back with a
  // new reference.
  template <class Seen>
  static N* remove(N* n, bool unique, unsigned shift, std::uint64_t h, const K& k, bool& removed, Seen& seen) {
    if (!n) return nullptr;
    auto same = [&]() {
      if (!unique) retain(n);
      return n;
    };
    if (n->collision) {
      E* es = n->items();
      if (hashOf(es[0]) != h) return same();
      for (std::size_t i = 0; i < n->nd; ++i) {
        if (!sameKey(es[i].kv.first, k)) continue;
        seen(std::as_const(es[i].kv.second));
        N* r;
        if (n->nd == 2) {
          // The node first, so that a failure leaves the other item in n.
          E& other = es[1 - i];
          R one = R::adopt(N::make(false, 1U << frag(h, shift), 0, 1, 0));
          if (unique && movable<E>)
            one->add(std::move(other));
          else
            one->add(std::as_const(other));
          r = one.leak();
          if (unique) release(n);
        } else {
          r = rebuild(n, unique, 0, 0, static_cast<int>(i), -1, nullptr, -1, -1, nullptr);
        }
        removed = true;
        return r;
      }
      return same();
    }
    std::uint32_t bit = 1U << frag(h, shift);
    if (n->datamap & bit) {
      unsigned i = below(n->datamap, bit);
      const E& e = n->items()[i];
      if (!holds(e, h, k)) return same();
      seen(e.kv.second);
      removed = true;
      if (n->nd == 1 && n->nk == 0) {
        if (unique) release(n);
        return nullptr;
      }
      if constexpr (movable<E>) {
        if (unique) return eraseInPlace(n, i, bit);
      }
      return rebuild(n, unique, n->datamap ^ bit, n->nodemap, static_cast<int>(i), -1, nullptr, -1, -1, nullptr);
    }
    if (!(n->nodemap & bit)) return same();
    unsigned i = below(n->nodemap, bit);
    N* c = n->kids()[i];
    // A child that may vanish or shrink to a lone item is not consumed:
    // n's replacement is then allocated after the child's removal, and a
    // failure there must find the child as it was.
    bool cu = unique && !mayCollapse(c) && soleOwner(c);
    N* r = remove(c, cu, shift + bitsPerLevel, h, k, removed, seen);
    if (!removed) {
      if (!cu) release(r);  // r is c again
      return same();
    }
    // c is consumed (cu) or still referenced by n's child array (otherwise).
    if (r && !r->singleItem()) {
      if (unique) {
        if (!cu) release(c);
        n->kids()[i] = r;
        return n;
      }
      return rebuild(n, false, n->datamap, n->nodemap, -1, -1, nullptr, static_cast<int>(i), static_cast<int>(i), r);
    }
    // c was not consumed (see mayCollapse) and n's child array still holds it: n's
    // reference to c goes once n's replacement is built (or n with it).
    std::uint32_t nm = n->nodemap ^ bit;
    N* out;
    if (!r) {
      if (n->nd == 0 && n->nk == 1) {
        if (unique) {
          if (!cu) release(c);
          N::destroy(n);
        }
        return nullptr;
      }
      out = dropKid(N::make(false, n->datamap, nm, n->nd, n->nk - 1u), n, unique, static_cast<int>(i));
    } else {
      // Pull the lone item of r up into this node.
      R lone = R::adopt(r);
      std::uint32_t dm = n->datamap | bit;
      R o = R::adopt(N::make(false, dm, nm, n->nd + 1u, n->nk - 1u));
      out = liftItem(o.leak(), n, unique, static_cast<int>(i), static_cast<int>(below(dm, bit)), lone.leak());
    }
    if (unique && !cu) release(c);
    return out;
  }
  // n (owned alone) without its item i at fragment bit: the items after it
  // move down one place, and the node keeps its allocation (and size
  // class) with one item's room unused. Moves that cannot throw, and no
  // allocation, so nothing can fail.
  static N* eraseInPlace(N* n, unsigned i, std::uint32_t bit) noexcept {
    E* es = n->items();
    es[i].~E();
    for (std::size_t j = i; j + 1 < n->nd; ++j) {
      ::new (static_cast<void*>(es + j)) E(std::move(es[j + 1]));
      es[j + 1].~E();
    }
    --n->nd;
    n->datamap ^= bit;
    return n;
  }
  // Whether removing one key below c may leave nothing or a lone item.
  static bool mayCollapse(const N* c) noexcept { return c->collision ? c->nd <= 2 : c->nd + c->nk <= 2u; }

  // out gets n's items and children except child dropK, which the caller
  // has already dealt with.
  static N* dropKid(N* out, N* n, bool steal, int dropK) {
    R guard = R::adopt(out);
    out->addRange(n->items(), 0, n->nd, -1, steal && movable<E>);
    copyKids(out, n, steal, dropK);
    return guard.leak();
  }
  // out gets n's items with lone's item at atE, and n's children except
  // dropK (dealt with by the caller); lone (owned, fresh) is freed.
  static N* liftItem(N* out, N* n, bool steal, int dropK, int atE, N* lone) {
    R guard = R::adopt(out);
    R l = R::adopt(lone);
    E* se = n->items();
    bool move = steal && movable<E>;
    out->addRange(se, 0, static_cast<std::size_t>(atE), -1, move);
    out->add(std::move_if_noexcept(lone->items()[0]));
    out->addRange(se, static_cast<std::size_t>(atE), n->nd, -1, move);
    copyKids(out, n, steal, dropK);
    return guard.leak();
  }
  static void copyKids(N* out, N* n, bool steal, int dropK) noexcept {
    N::passKids(out->kids(), 0, n->kids(), 0, n->nk, dropK, steal);
    if (steal) {
      N::destroy(n);
    }
  }
};

// Rebuilds a trie through f(hash, key, value) -> std::optional<W>, in
// traversal order, keeping each surviving item's fragment and hash; nodes that
// lose items shrink, lone items move up, empty nodes go. Returns an owned
// reference or null.
template <class W, class K, class V, class F>
Node<K, W>* prune(F& f, const Node<K, V>* n, unsigned shift) {
  using N2 = Node<K, W>;
  using E2 = Item<K, W>;
  using R2 = Ref<N2>;
  if (!n) return nullptr;
  const auto* es = n->items();
  std::vector<E2> kept;
  kept.reserve(n->nd);
  std::uint32_t dm = 0;
  if (n->collision) {
    for (std::size_t i = 0; i < n->nd; ++i) {
      const std::uint64_t h = hashOf(es[i]);
      std::optional<W> w = f(h, es[i].kv.first, es[i].kv.second);
      if (w) kept.push_back(E2{h, {es[i].kv.first, std::move(*w)}});
    }
    if (kept.empty()) return nullptr;
    bool coll = kept.size() > 1;
    R2 r = R2::adopt(N2::make(coll, coll ? 0 : 1U << frag(hashOf(kept[0]), shift), 0, kept.size(), 0));
    for (E2& e : kept) r->add(std::move(e));
    return r.leak();
  }
  for (std::uint32_t m = n->datamap, i = 0; m; m &= m - 1, ++i) {
    const std::uint64_t h = hashOf(es[i]);
    std::optional<W> w = f(h, es[i].kv.first, es[i].kv.second);
    if (w) {
      kept.push_back(E2{h, {es[i].kv.first, std::move(*w)}});
      dm |= m & (~m + 1);
    }
  }
  struct Kid {
    std::uint32_t bit;
    R2 node;
  };
  std::vector<Kid> kids;
  std::uint32_t nm = 0;
  for (std::uint32_t m = n->nodemap, i = 0; m; m &= m - 1, ++i) {
    std::uint32_t bit = m & (~m + 1);
    R2 c = R2::adopt(prune<W>(f, n->kids()[i], shift + bitsPerLevel));
    if (!c) continue;
    if (c->singleItem()) {
      // Lone items move up, in fragment order among the kept items.
      unsigned at = below(dm, bit);
      kept.insert(kept.begin() + at, std::move(c->items()[0]));
      dm |= bit;
    } else {
      kids.push_back({bit, std::move(c)});
      nm |= bit;
    }
  }
  if (kept.empty() && kids.empty()) return nullptr;
  R2 r = R2::adopt(N2::make(false, dm, nm, kept.size(), kids.size()));
  for (E2& e : kept) r->add(std::move(e));
  for (std::size_t i = 0; i < kids.size(); ++i) r->kids()[i] = kids[i].node.leak();
  return r.leak();
}

// Same shape, f(key, value) -> W in traversal order. Returns an owned
// reference or null.
template <class W, class K, class V, class F>
Node<K, W>* mapNodes(F& f, const Node<K, V>* n) {
  using N2 = Node<K, W>;
  using R2 = Ref<N2>;
  if (!n) return nullptr;
  R2 r = R2::adopt(N2::make(n->collision, n->datamap, n->nodemap, n->nd, n->nk));
  const auto* es = n->items();
  for (std::size_t i = 0; i < n->nd; ++i) r->add(es[i].hash, std::pair<K, W>(es[i].kv.first, f(es[i].kv.first, es[i].kv.second)));
  for (std::size_t i = 0; i < n->nk; ++i) r->kids()[i] = mapNodes<W>(f, n->kids()[i]);
  return r.leak();
}

// Builds in one pass the trie that inserting n items one by one, in order,
// would build: src.hash(i) is the hash of item i, src.make(i, h) makes
// item i with that hash, and src.merge(stored, i) merges a later item i of
// the stored item's key into it (the first key stays; a collision node
// keeps its keys in order of first occurrence). Items are bucketed level by level by their hash
// fragments (a stable counting sort over (hash, index) pairs, one
// sequential pass per level; an insertion sort for a few pairs), so every node is allocated once at its final
// size and each item is made once, in its node. Returns an owned reference
// or null, and the number of distinct keys in `count`.
template <class K, class V>
class BulkBuild {
 public:
  using N = Node<K, V>;
  using E = Item<K, V>;
  using R = Ref<N>;

  template <class Src>
  static N* build(std::uint32_t n, Src& src, long long& count) {
    count = 0;
    if (n == 0) return nullptr;
    BulkBuild b(n, src);
    return b.node(0, n, 0, src, count);
  }

 private:
  // A source element's hash and its index in the source.
  struct HashIndex {
    std::uint64_t hash;
    std::uint32_t index;
  };
  template <class Src>
  BulkBuild(std::uint32_t n, Src& src) : idx_(n), tmp_(n) {
    for (std::uint32_t i = 0; i < n; ++i) idx_[i] = HashIndex{src.hash(i), i};
  }

  // Whether the hash indices [b, e) all hold one full hash.
  bool oneHash(std::uint32_t b, std::uint32_t e) const noexcept {
    const std::uint64_t h = idx_[b].hash;
    for (std::uint32_t i = b + 1; i < e; ++i)
      if (idx_[i].hash != h) return false;
    return true;
  }

  // The items of the distinct keys of [b, e) (one full hash), in order of
  // first occurrence, later items merged into the first of their key.
  template <class Src>
  void distinct(std::uint32_t b, std::uint32_t e, Src& src, std::vector<E>& out) {
    out.clear();
    for (std::uint32_t i = b; i < e; ++i) {
      E x = src.make(idx_[i].index, idx_[i].hash);
      E* same = nullptr;
      for (E& d : out)
        if (sameKey(d.kv.first, x.kv.first)) {
          same = &d;
          break;
        }
      if (same)
        src.merge(*same, idx_[i].index);
      else
        out.push_back(std::move(x));
    }
  }

  // The branch at `shift` over the hash indices [b, e) (all of them at the root;
  // below it, two or more that share every fragment above `shift` and do
  // not all hold one hash).
  // Children built so far, released on an exception.
  struct Kids {
    N* at[32];
    std::size_t n = 0;
    Kids() = default;
    Kids(const Kids&) = delete;
    Kids& operator=(const Kids&) = delete;
    ~Kids() {
      for (std::size_t i = 0; i < n; ++i) release(at[i]);
    }
  };

  // Hash indices [b, e) grouped by the fragment at `shift`, keeping their order
  // within a group; g(f, fb, fe) is called per non-empty group, in
  // ascending fragment order. Few hash indices are sorted in place; more by a
  // stable counting sort.
  template <class G>
  void groups(std::uint32_t b, std::uint32_t e, unsigned shift, G&& g) {
    if (e - b <= smallRange) {
      for (std::uint32_t i = b + 1; i < e; ++i) {
        const HashIndex x = idx_[i];
        const unsigned fx = frag(x.hash, shift);
        std::uint32_t j = i;
        for (; j > b && frag(idx_[j - 1].hash, shift) > fx; --j) idx_[j] = idx_[j - 1];
        idx_[j] = x;
      }
      for (std::uint32_t fb = b; fb < e;) {
        const unsigned f = frag(idx_[fb].hash, shift);
        std::uint32_t fe = fb + 1;
        while (fe < e && frag(idx_[fe].hash, shift) == f) ++fe;
        g(f, fb, fe);
        fb = fe;
      }
      return;
    }
    std::uint32_t start[33] = {};
    for (std::uint32_t i = b; i < e; ++i) ++start[frag(idx_[i].hash, shift) + 1];
    for (unsigned f = 0; f < 32; ++f) start[f + 1] += start[f];
    std::uint32_t at[32];
    for (unsigned f = 0; f < 32; ++f) at[f] = b + start[f];
    for (std::uint32_t i = b; i < e; ++i) tmp_[at[frag(idx_[i].hash, shift)]++] = idx_[i];
    std::copy(tmp_.begin() + b, tmp_.begin() + e, idx_.begin() + b);
    for (unsigned f = 0; f < 32; ++f)
      if (start[f] != start[f + 1]) g(f, b + start[f], b + start[f + 1]);
  }

  // The branch at `shift` over the hash indices [b, e) (all of them at the root;
  // below it, two or more that share every fragment above `shift` and do
  // not all hold one hash).
  template <class Src>
  N* node(std::uint32_t b, std::uint32_t e, unsigned shift, Src& src, long long& count) {
    // A fragment whose hash indices hold one key is an item; other fragments are
    // children, built first. Colliding keys are gathered in `group`.
    std::uint32_t dm = 0, nm = 0, nd = 0;
    Kids kids;
    std::uint32_t single[32];  // per item: a hash index's place, or a place in `lone`
    bool merged[32];           // per item: whether it is in `lone`
    std::vector<E> lone;       // merged items of fragments holding one key
    std::vector<E> group;
    groups(b, e, shift, [&](unsigned f, std::uint32_t fb, std::uint32_t fe) {
      if (fe - fb == 1) {
        merged[nd] = false;
        single[nd++] = fb;
        dm |= 1U << f;
      } else if (!oneHash(fb, fe)) {
        kids.at[kids.n] = node(fb, fe, shift + bitsPerLevel, src, count);
        ++kids.n;
        nm |= 1U << f;
      } else {
        distinct(fb, fe, src, group);
        if (group.size() == 1) {
          merged[nd] = true;
          single[nd++] = static_cast<std::uint32_t>(lone.size());
          lone.push_back(std::move(group[0]));
          dm |= 1U << f;
          return;
        }
        // Distinct keys of one hash: a collision node right below.
        R c = R::adopt(N::make(true, 0, 0, group.size(), 0));
        for (E& x : group) c->add(std::move_if_noexcept(x));
        count += static_cast<long long>(group.size());
        kids.at[kids.n] = c.leak();
        ++kids.n;
        nm |= 1U << f;
      }
    });
    R n = R::adopt(N::make(false, dm, nm, nd, kids.n));
    for (std::uint32_t i = 0; i < nd; ++i) {
      if (merged[i])
        n->add(std::move_if_noexcept(lone[single[i]]));
      else
        n->add(src.make(idx_[single[i]].index, idx_[single[i]].hash));
    }
    for (std::size_t i = 0; i < kids.n; ++i) n->kids()[i] = kids.at[i];
    kids.n = 0;
    count += static_cast<long long>(nd);
    return n.leak();
  }

  // Ranges of at most this many hash indices are grouped by an insertion sort.
  static constexpr std::uint32_t smallRange = 16;
  std::vector<HashIndex> idx_, tmp_;
};

// Depth-first walk over the items in traversal order: a node's items,
// then its children, each in ascending fragment order. No allocation.
template <class K, class V>
class Walk {
 public:
  using N = Node<K, V>;
  using E = Item<K, V>;
  Walk() = default;
  explicit Walk(const N* root) {
    if (root) {
      enter(root);
      settle();
    }
  }
  const E* current() const noexcept { return cur_; }
  void next() noexcept {
    if (++cur_ != stop_) return;
    settle();
  }
  bool operator==(const Walk& o) const noexcept { return cur_ == o.cur_; }

 private:
  struct Frame {
    const N* n;
    std::uint32_t ki;  // next child
  };
  void enter(const N* n) noexcept {
    stack_[depth_++] = {n, 0};
    cur_ = n->items();
    stop_ = cur_ + n->nd;
  }
  // Moves to the first item at or after cur_, or to the end.
  void settle() noexcept {
    while (cur_ == stop_) {
      if (depth_ == 0) {
        cur_ = stop_ = nullptr;
        return;
      }
      Frame& f = stack_[depth_ - 1];
      if (f.ki < f.n->nk) {
        enter(f.n->kids()[f.ki++]);
      } else {
        --depth_;
      }
    }
  }
  Frame stack_[maxDepth];
  unsigned depth_ = 0;
  const E* cur_ = nullptr;
  const E* stop_ = nullptr;
};

}  // namespace platform::detail::hamt
