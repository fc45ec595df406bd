#pragma once
// Intrusive atomic reference counts for the persistent containers' nodes.
//
// A node type N has a member `Atomic<std::size_t> rc` and a static
// `N::forEachChild(N*, F)` that hands each owned child pointer to F, and
// `N::destroy(N*)` that frees the node alone (optionally also
// `N::destroy(N*, FreeLoop&)`, used inside the free loop, and
// `N::destroysAlone(N*)`, see freedAtOnce). Dropping the last reference
// frees a whole structure with a loop: pending dead nodes are chained through
// their (no longer used) count fields, so freeing a tree never recurses and
// never allocates, whatever its depth or size.

#include <platform/core/export.hpp>
#include <platform/detail/regioncache.hpp>

#include <platform/detail/atomic.hpp>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::detail {

static_assert(sizeof(std::size_t) >= sizeof(std::uintptr_t), "count field must hold a pointer");

// A count at or above this mark pins its node: a constant shared for the
// life of the process, whose copies and drops leave the count alone (no
// atomic writes to a line every thread reads).
inline constexpr std::size_t pinnedCount = std::size_t{1} << 62;

// A count in the pinned range with this bit set marks a node held by a
// document (RegionDoc below): its low bits are the document's address. The
// node is never freed alone; a copy or a drop of it counts its document.
struct RegionSlab;

inline constexpr std::size_t regionHeld = std::size_t{1} << 61;

// A count in the pinned range with this bit set marks a borrowing owner of
// byte strings (detail::BytesOwner, text/bytes.hpp): its low bits are the
// address of the owner it lends from. A drop of a reference to it counts
// nothing; a copy counts that owner instead and refers to it.
inline constexpr std::size_t borrowedCount = std::size_t{1} << 60;

// The one count of the nodes of a document built in a region (region.hpp:
// a parsed value's nodes, tree nodes and vector backings). A handle to any of
// them holds the document; the references between its nodes are not
// counted. When the last handle goes, `freeDoc` frees the document at once:
// its slabs and what it holds outside them, without reading its nodes'
// counts or walking their links.
struct RegionDoc {
  Atomic<std::size_t> rc;
  void (*freeDoc)(RegionDoc*) noexcept;
  RegionSlab* slabs = nullptr;  // the slabs, linked through their `live` fields

  // The count a node of this document carries.
  std::size_t mark() const noexcept {
    return pinnedCount | regionHeld | static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(this));
  }
  static RegionDoc* of(std::size_t count) noexcept {
    return reinterpret_cast<RegionDoc*>(static_cast<std::uintptr_t>(count & (regionHeld - 1)));
  }
  void retain() noexcept { rc.fetch_add(1, Order::relaxed); }
  // The acquire half orders every other holder's use before the free.
  void drop() noexcept {
    if (rc.fetch_sub(1, Order::acqRel) == 1) freeDoc(this);
  }
  // Links slab c into the document (its `live` field becomes the link).
  inline void adopt(RegionSlab* c) noexcept;
  // Gives every slab back to this thread's region cache (freeDoc's last
  // step but one).
  inline void freeSlabs() noexcept;
};

// Whether a document may hold nodes of type N: a node type that a
// document's region builds (Region::hold) says so with a member
// `static constexpr bool documentHeld = true`. The copies and drops of the
// other node types (the hash trie's, the integer map's, the sequence's, ...)
// never meet a document's mark and leave its test out, so that their inlined
// copy and drop paths stay as small as a plain count's.
template <class N>
inline constexpr bool documentHeld = requires { requires N::documentHeld; };

template <class N>
inline void retain(N* n) noexcept {
  if constexpr (documentHeld<N>) {
    if (!n) return;
    // The plain count in line, the pinned and the document's out of the way.
    const std::size_t c = n->rc.load(Order::relaxed);
    if (c < pinnedCount) [[likely]]
      n->rc.fetch_add(1, Order::relaxed);
    else if (c & regionHeld)
      RegionDoc::of(c)->retain();
  } else {
    if (n && n->rc.load(Order::relaxed) < pinnedCount) n->rc.fetch_add(1, Order::relaxed);
  }
}

// Pins a node the caller holds (see pinnedCount); it is never freed.
template <class N>
inline void pin(N* n) noexcept {
  if (n) n->rc.store(pinnedCount, Order::relaxed);
}

// Drops the caller's reference to n; true when it was the last one. A count
// of 1 seen by the holder of that reference cannot rise meanwhile (nobody
// else holds a reference to copy), so the last reference is dropped with a
// plain load instead of a locked decrement; the acquire load still orders
// the other holders' earlier releases before the node is freed.
template <class N>
inline bool dropLast(N* n) noexcept {
  const std::size_t c = n->rc.load(Order::acquire);
  if (c == 1) return true;
  if constexpr (documentHeld<N>) {
    // The plain count in line, the pinned and the document's out of the way.
    if (c >= pinnedCount) [[unlikely]] {
      if (c & regionHeld) RegionDoc::of(c)->drop();
      return false;
    }
  } else {
    if (c >= pinnedCount) return false;
  }
  return n->rc.fetch_sub(1, Order::acqRel) == 1;
}

// Whether n may be freed at once inside a running free loop whatever the
// depth: a node type whose `destroysAlone(n)` says that freeing n releases
// no counted structure (no children, no contained containers).
template <class N>
inline bool freedAtOnce(N* n) noexcept {
  if constexpr (requires { N::destroysAlone(n); })
    return N::destroysAlone(n);
  else
    return false;
}

struct FreeLoop;

// A dead structure waiting to be freed, of any node type.
struct PendingFree {
  void* node;
  void (*run)(void*, FreeLoop&) noexcept;
};

// Memory of a region (region.hpp): nodes placed one after another, then
// freed as a whole when the last of them dies. `live` counts the nodes not
// dead yet; while the region still places nodes in the slab it carries a
// large hold, so that nodes dying meanwhile never bring it to zero, and the
// region swaps the hold for the number of nodes placed when it moves on.
// A freed slab goes back to the freeing thread's region cache
// (regioncache.hpp), for the next region to reuse.
struct RegionSlab {
  static constexpr std::size_t hold = std::size_t{1} << 62;
  // The nodes start this far in, and a node's offset from the slab start,
  // in units of 8 bytes, fits 16 bits.
  static constexpr std::size_t header = 16;
  static constexpr std::size_t unit = 8;
  static constexpr std::size_t maxBytes = 65536;

  Atomic<std::size_t> live{hold};
  std::size_t bytes = 0;  // the slab's size, header included (a cache size class)

  // k nodes of the slab are dead; the last frees it.
  void died(std::size_t k) noexcept {
    if (live.fetch_sub(k, Order::acqRel) == k) free();
  }
  // Frees the slab (no node of it left).
  void free() noexcept {
    const std::size_t b = bytes;
    this->~RegionSlab();
    giveSlab(static_cast<void*>(this), b);
  }
  // The slab of a node `units` of 8 bytes after the slab's start.
  static RegionSlab* of(const void* node, std::size_t units) noexcept {
    return reinterpret_cast<RegionSlab*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(node)) -
                                          units * unit);
  }
};
static_assert(sizeof(RegionSlab) == RegionSlab::header, "the slab header is its first 16 bytes");

inline void RegionDoc::adopt(RegionSlab* c) noexcept {
  c->live.store(static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(slabs)), Order::relaxed);
  slabs = c;
}
inline void RegionDoc::freeSlabs() noexcept {
  // Oldest first: the region cache hands out the last given back first, so
  // the next document starts in the slabs this one wrote last (the ones
  // most likely still in the processor's caches).
  RegionSlab* oldest = nullptr;
  for (RegionSlab* c = std::exchange(slabs, nullptr); c;) {
    RegionSlab* next = reinterpret_cast<RegionSlab*>(static_cast<std::uintptr_t>(c->live.load(Order::relaxed)));
    c->live.store(static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(oldest)), Order::relaxed);
    oldest = c;
    c = next;
  }
  for (RegionSlab* c = oldest; c;) {
    RegionSlab* next = reinterpret_cast<RegionSlab*>(static_cast<std::uintptr_t>(c->live.load(Order::relaxed)));
    c->free();
    c = next;
  }
}

// The free loop of this thread. While it runs (`queue` non-null), a
// structure that dies (a map held in a value being freed, at any nesting
// depth) joins the queue instead of being freed by a nested call, so freeing
// nested containers never recurses either; and the deaths of region nodes
// are gathered per slab (`deadIn`, `deaths`), counted off together when the
// loop moves to another slab or ends. Node types may take the loop in
// `N::destroy(N*, FreeLoop&)` and hand it on (see destroyIn), which spares
// the thread-local lookup per node.
struct FreeLoop {
  // Structures freed at once, nested (see freeDead).
  static constexpr unsigned maxDepth = 8;
  std::vector<PendingFree>* queue = nullptr;
  RegionSlab* deadIn = nullptr;
  std::size_t deaths = 0;
  unsigned depth = 0;
  void flushDeaths() noexcept {
    if (deadIn) deadIn->died(deaths);
    deadIn = nullptr;
    deaths = 0;
  }
};
inline thread_local FreeLoop freeLoop;

// The loop's queue and the loop itself, compiled once
// (platform/exported/refcount.cpp). deferFree queues a structure met deeper
// than maxDepth; freeInOwnLoop runs run(p, l) with the caller's loop l (not
// running yet), then every structure queued meanwhile, until none is left.
// Both take the caller's loop: the one its own code tests.
SUITE_VISIBLE void deferFree(FreeLoop& l, PendingFree p) noexcept;
SUITE_VISIBLE void freeInOwnLoop(FreeLoop& l, void* p, void (*run)(void*, FreeLoop&) noexcept) noexcept;

// A node placed in slab c is dead (its destructor has run), inside the
// running loop l.
inline void regionNodeDied(RegionSlab* c, FreeLoop& l) noexcept {
  if (c != l.deadIn) {
    l.flushDeaths();
    l.deadIn = c;
  }
  ++l.deaths;
}
// The same outside any known loop.
inline void regionNodeDied(RegionSlab* c) noexcept {
  FreeLoop& l = freeLoop;
  if (l.queue)
    regionNodeDied(c, l);
  else
    c->died(1);
}

// The same for a node placed `units` of 8 bytes after its slab's start,
// out of line (platform/exported/refcount.cpp): for a node that may also
// be an allocation of its own, whose inlined slab path compilers would
// check against that allocation's bounds.
SUITE_VISIBLE void regionNodeDiedAt(const void* node, std::size_t units) noexcept;

// Frees the node alone, in the running loop l.
template <class N>
inline void destroyNode(N* n, FreeLoop& l) noexcept {
  if constexpr (requires { N::destroy(n, l); })
    N::destroy(n, l);
  else
    N::destroy(n);
}

// Frees `n` (count already zero) and every node that dies with it.
template <class N>
void freeChain(void* p, FreeLoop& l) noexcept {
  N* n = static_cast<N*>(p);
  // Dead nodes are owned by this thread alone; their count fields link the
  // chain of nodes still to be freed.
  n->rc.store(0, Order::relaxed);
  N* pending = n;
  while (pending) {
    N* cur = pending;
    pending = reinterpret_cast<N*>(static_cast<std::uintptr_t>(cur->rc.load(Order::relaxed)));
    N::forEachChild(cur, [&](N* c) {
      if (c && dropLast(c)) {
        c->rc.store(static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(pending)),
                    Order::relaxed);
        pending = c;
      }
    });
    destroyNode(cur, l);  // frees the node alone: its children are handled above
  }
}

// Frees the dead structure n inside the running loop l: at once while few
// structures are being freed so already (depth first, so a structure goes
// in the order it was built, which for region nodes is their order in
// memory), queued beyond that depth, so the native stack stays bounded.
template <class N>
inline void freeDead(N* n, FreeLoop& l) noexcept {
  if (freedAtOnce(n)) {
    destroyNode(n, l);
  } else if (l.depth < FreeLoop::maxDepth) {
    ++l.depth;
    freeChain<N>(n, l);
    --l.depth;
  } else {
    deferFree(l, {n, &freeChain<N>});
  }
}

// Drops one reference inside the running loop l.
template <class N>
inline void release(N* n, FreeLoop& l) noexcept {
  if (n && dropLast(n)) freeDead(n, l);
}

// Drops one reference; frees every node whose count reaches zero.
template <class N>
inline void release(N* n) noexcept {
  if (!n || !dropLast(n)) return;
  FreeLoop& loop = freeLoop;
  if (loop.queue) {
    freeDead(n, loop);
    return;
  }
  freeInOwnLoop(loop, n, &freeChain<N>);
}

// Before x is destroyed inside the running loop l: a handle with
// `x.releaseIn(l)` gives its reference back through l (its destructor then
// finds nothing to drop); other types are left to their destructor.
template <class T>
inline void releaseIn(T& x, FreeLoop& l) noexcept {
  if constexpr (requires { x.releaseIn(l); }) x.releaseIn(l);
}

// Drops one reference through the node type's own `N::release(N*)` when it
// has one (a release compiled once for the node type), else release<N>.
template <class N>
inline void dropRef(N* n) noexcept {
  if constexpr (requires { N::release(n); })
    N::release(n);
  else
    release(n);
}

// An owning handle to one reference of a node.
template <class N>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(const Ref& o) noexcept : p_(o.p_) { retain(p_); }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(const Ref& o) noexcept {
    retain(o.p_);
    dropRef(std::exchange(p_, o.p_));
    return *this;
  }
  // The null tests stay inline: handles are often moved from, and release
  // itself is too large to inline.
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      N* old = std::exchange(p_, std::exchange(o.p_, nullptr));
      if (old) dropRef(old);
    }
    return *this;
  }
  ~Ref() {
    if (p_) dropRef(p_);
  }

  // Takes over a reference the caller already holds (a fresh node's 1).
  static Ref adopt(N* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }
  // A new reference to a node kept alive elsewhere.
  static Ref share(const N* p) noexcept {
    N* q = const_cast<N*>(p);  // nodes are immutable apart from their count
    retain(q);
    return adopt(q);
  }

  N* get() const noexcept { return p_; }
  N* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // Gives up the reference without dropping it.
  N* leak() noexcept { return std::exchange(p_, nullptr); }

 private:
  N* p_ = nullptr;
};

}  // namespace platform::detail
