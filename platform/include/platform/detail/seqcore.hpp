#pragma once
// The chunks, pieces and weight-balanced tree under Seq
// (platform/containers/seq.hpp), and the routines over them.

#include <platform/detail/refcount.hpp>
#include <platform/core/inline.hpp>

#include <platform/detail/atomic.hpp>
#include <platform/detail/nodecache.hpp>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// The core sits in a namespace of its own: a container derives from it, so
// its namespace is searched by argument-dependent lookup on the container,
// and it holds nothing else.
namespace platform::detail::seqcore {

template <class T>
struct SeqCore {
  // Up to B elements stored contiguously at [lo, hi) of a block of capacity
  // B; every holder views a sub-range (a Piece). The rules by which views
  // share a chunk and pushes claim its free places are stated once, beside
  // Seq::valid() in platform/containers/seq.hpp.
  static constexpr std::uint32_t B = sizeof(T) >= 64 ? 8 : (4096 / sizeof(T) > 256 ? 256 : static_cast<std::uint32_t>(4096 / sizeof(T)));
  struct Node;
  struct Chunk {
    detail::Atomic<std::size_t> rc{1};
    detail::Atomic<std::uint32_t> lo{0}, hi{0};
    // One counted reference to the tree of the handle that started this
    // chunk as its back buffer (see Seq::anchored_), or null.
    Node* anchor = nullptr;
    const void* owner = thisThread();  // the thread that made the chunk
    // The node cache's size class of the block (nodecache.hpp), 0: from
    // the allocator. The window copies of a persistent update are small
    // enough to be cached; full chunks are not.
    std::uint32_t cls = 0;
    static constexpr std::size_t head = sizeof(detail::Atomic<std::size_t>) + 8 + sizeof(Node*) + sizeof(void*) + 8;
    static constexpr std::size_t offset = (head + alignof(T) - 1) / alignof(T) * alignof(T);
    static constexpr std::size_t align = alignof(T) > alignof(std::size_t) ? alignof(T) : alignof(std::size_t);
    T* data() noexcept { return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(this) + offset); }
    const T* data() const noexcept { return const_cast<Chunk*>(this)->data(); }
    // An empty chunk whose elements will start at `start`, with room for
    // `room` elements from place 0 (B, but for the small chunks that only
    // tree pieces view, which never grow).
    static Chunk* make(std::uint32_t start, std::uint32_t room = B) {
      void* mem;
      unsigned cl = 0;
      if constexpr (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
        mem = ::operator new(offset + room * sizeof(T), std::align_val_t(align));
      } else {
        cl = NodeCache::classOf(offset + room * sizeof(T));
        mem = cl ? takeNode(cl) : ::operator new(offset + room * sizeof(T));
      }
      Chunk* c = ::new (mem) Chunk();
      c->cls = cl;
      c->lo.store(start, detail::Order::relaxed);
      c->hi.store(start, detail::Order::relaxed);
      return c;
    }
    // Appends to a chunk the caller alone holds.
    template <class X>
    void pushBack(X&& x) {
      std::uint32_t h = hi.load(detail::Order::relaxed);
      ::new (static_cast<void*>(data() + h)) T(std::forward<X>(x));
      hi.store(h + 1, detail::Order::relaxed);
    }
    template <class F>
    static void forEachChild(Chunk*, F&&) {}
    static void destroy(Chunk* c) noexcept {
      std::uint32_t h = c->hi.load(detail::Order::relaxed);
      for (std::uint32_t i = c->lo.load(detail::Order::relaxed); i < h; ++i) c->data()[i].~T();
      detail::release(c->anchor);  // joins the running free loop
      const unsigned cl = c->cls;
      c->~Chunk();
      if constexpr (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(static_cast<void*>(c), std::align_val_t(align));
      else if (cl)
        giveNode(static_cast<void*>(c), cl);
      else
        ::operator delete(static_cast<void*>(c));
    }
  };
  using CRef = detail::Ref<Chunk>;
  static_assert(sizeof(Chunk) <= Chunk::head);

  // Names the calling thread: the address of a thread-local object, which
  // no two running threads share. A thread that ends gives its storage back
  // through the system's thread bookkeeping, which orders its last writes
  // before a new thread reusing the address.
  static const void* thisThread() noexcept {
    static thread_local char self;
    return &self;
  }
  // Whether a push may take the place past a view ending at the chunk's
  // constructed end: on the chunk's own thread, or by its sole holder.
  static bool mayClaim(const CRef& c) noexcept { return c->owner == thisThread() || sole(c); }

  // Reads a count and zeroes it, as one word in a general register: a
  // consuming push increments the counts of a handle that is moved right
  // after, and a wider (vector) copy of them would wait for those stores.
  static std::size_t take(std::size_t& n) noexcept {
    std::size_t v = n;
#if defined(__GNUC__)
    SUITE_OPAQUE(v);
#endif
    n = 0;
    return v;
  }

  // A view of elements [off, off + len) of a chunk.
  struct Piece {
    CRef chunk;
    std::size_t off = 0, len = 0;  // full words: handles are moved on every consuming push
    Piece() = default;
    Piece(CRef c, std::size_t o, std::size_t n) noexcept : chunk(std::move(c)), off(o), len(n) {}
    Piece(const Piece&) = default;
    Piece& operator=(const Piece&) = default;
    // A moved-from piece is empty.
    Piece(Piece&& o) noexcept : chunk(std::move(o.chunk)), off(o.off), len(take(o.len)) {}
    Piece& operator=(Piece&& o) noexcept {
      if (this == &o) return *this;
      chunk = std::move(o.chunk);
      off = o.off;
      len = take(o.len);
      return *this;
    }
    const T* begin() const noexcept { return chunk->data() + off; }
    const T* end() const noexcept { return chunk->data() + off + len; }
  };

  // Weight-balanced tree of pieces (balance on node counts, parameters 3
  // and 2), each node annotated with its subtree's element count.
  struct Node {
    detail::Atomic<std::size_t> rc{1};
    std::size_t size;
    std::size_t nodes;
    detail::Ref<Node> left, right;
    Piece piece;
    Node(Piece p, detail::Ref<Node> l, detail::Ref<Node> r)
        : size((l ? l->size : 0) + (r ? r->size : 0) + p.len),
          nodes((l ? l->nodes : 0) + (r ? r->nodes : 0) + 1),
          left(std::move(l)),
          right(std::move(r)),
          piece(std::move(p)) {}
    template <class F>
    static void forEachChild(Node* n, F&& f) {
      f(n->left.get());
      f(n->right.get());
    }
    // Frees the node alone; its children were handed over by forEachChild
    // (a dying chunk joins the pending queue).
    static void destroy(Node* n) noexcept {
      n->left.leak();
      n->right.leak();
      n->~Node();
      giveNode(static_cast<void*>(n), nodeClass);
    }
  };
  using NodeRef = detail::Ref<Node>;
  // Tree nodes come from the per-thread node cache: a persistent update
  // frees the path it replaced and makes one of the same length.
  static constexpr unsigned nodeClass = NodeCache::classOf(sizeof(Node));
  static_assert(nodeClass != 0 && alignof(Node) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  static constexpr std::size_t delta = 3;
  static constexpr std::size_t ratio = 2;

  static std::size_t sz(const NodeRef& t) noexcept { return t ? t->size : 0; }
  static std::size_t cnt(const NodeRef& t) noexcept { return t ? t->nodes : 0; }
  static NodeRef node(Piece p, NodeRef l, NodeRef r) {
    return NodeRef::adopt(::new (takeNode(nodeClass)) Node(std::move(p), std::move(l), std::move(r)));
  }

  static NodeRef rotateL(const Piece& x, NodeRef l, const NodeRef& r) {
    if (cnt(r->left) < ratio * cnt(r->right)) return node(r->piece, node(x, std::move(l), r->left), r->right);
    const NodeRef& rl = r->left;
    return node(rl->piece, node(x, std::move(l), rl->left), node(r->piece, rl->right, r->right));
  }
  static NodeRef rotateR(const Piece& x, const NodeRef& l, NodeRef r) {
    if (cnt(l->right) < ratio * cnt(l->left)) return node(l->piece, l->left, node(x, l->right, std::move(r)));
    const NodeRef& lr = l->right;
    return node(lr->piece, node(l->piece, l->left, lr->left), node(x, lr->right, std::move(r)));
  }
  // Restores balance after one side changed by a bounded amount.
  static NodeRef balance(const Piece& x, NodeRef l, NodeRef r) {
    std::size_t sl = cnt(l), sr = cnt(r);
    if (sl + sr <= 1) return node(x, std::move(l), std::move(r));
    if (sr > delta * sl) return rotateL(x, std::move(l), r);
    if (sl > delta * sr) return rotateR(x, l, std::move(r));
    return node(x, std::move(l), std::move(r));
  }
  static NodeRef insertMin(const Piece& x, const NodeRef& t) {
    if (x.len == 0) return t;
    if (!t) return node(x, NodeRef(), NodeRef());
    return balance(t->piece, insertMin(x, t->left), t->right);
  }
  static NodeRef insertMax(const Piece& x, const NodeRef& t) {
    if (x.len == 0) return t;
    if (!t) return node(x, NodeRef(), NodeRef());
    return balance(t->piece, t->left, insertMax(x, t->right));
  }
  // The in-place forms below change only nodes the caller owns alone: a
  // node whose count is one and that is reached through such nodes from a
  // handle being consumed. A node seen with a higher count (shared with
  // another version, possibly on another thread) is copied instead.
  static bool unique(const NodeRef& t) noexcept { return t->rc.load(detail::Order::acquire) == 1; }
  static void own(NodeRef& t) {
    if (!unique(t)) t = node(t->piece, t->left, t->right);
  }
  static void fix(Node* n) noexcept {
    n->size = sz(n->left) + sz(n->right) + n->piece.len;
    n->nodes = cnt(n->left) + cnt(n->right) + 1;
  }
  // balance() in place on a node t owned alone whose counts are current,
  // after its right (grewRight) or left subtree grew; the other subtree is
  // read only when a rotation needs it (it is rarely in cache). The nodes a
  // rotation changes are made sole (copied when shared) before any link
  // moves, so a failed allocation leaves t as it was; the rotations reuse t
  // and its owned children.
  static void balanceIn(NodeRef& t, bool grewRight) {
    std::size_t sl, sr;
    if (grewRight) {
      sr = cnt(t->right);
      sl = t->nodes - 1 - sr;
    } else {
      sl = cnt(t->left);
      sr = t->nodes - 1 - sl;
    }
    if (sl + sr <= 1) return;
    if (sr > delta * sl) {
      own(t->right);
      bool single = cnt(t->right->left) < ratio * cnt(t->right->right);
      if (!single) own(t->right->left);
      NodeRef r = std::move(t->right);
      if (single) {
        t->right = std::move(r->left);
        fix(t.get());
        r->left = std::move(t);
        fix(r.get());
        t = std::move(r);
        return;
      }
      NodeRef rl = std::move(r->left);
      t->right = std::move(rl->left);
      fix(t.get());
      r->left = std::move(rl->right);
      fix(r.get());
      rl->left = std::move(t);
      rl->right = std::move(r);
      fix(rl.get());
      t = std::move(rl);
      return;
    }
    if (sl > delta * sr) {
      own(t->left);
      bool single = cnt(t->left->right) < ratio * cnt(t->left->left);
      if (!single) own(t->left->right);
      NodeRef l = std::move(t->left);
      if (single) {
        t->left = std::move(l->right);
        fix(t.get());
        l->right = std::move(t);
        fix(l.get());
        t = std::move(l);
        return;
      }
      NodeRef lr = std::move(l->right);
      t->left = std::move(lr->right);
      fix(t.get());
      l->right = std::move(lr->left);
      fix(l.get());
      lr->right = std::move(t);
      lr->left = std::move(l);
      fix(lr.get());
      t = std::move(lr);
    }
  }
  // t with x placed after (before) all its pieces, changing in place the
  // nodes along the spine that the caller owns alone. On an exception (a
  // failed allocation) t keeps its elements.
  static void insertMaxIn(const Piece& x, NodeRef& t) {
    if (x.len == 0) return;
    if (!t || !unique(t)) {
      t = insertMax(x, t);
      return;
    }
    insertMaxIn(x, t->right);
    t->size += x.len;
    t->nodes += 1;
    balanceIn(t, true);
  }
  static void insertMinIn(const Piece& x, NodeRef& t) {
    if (x.len == 0) return;
    if (!t || !unique(t)) {
      t = insertMin(x, t);
      return;
    }
    insertMinIn(x, t->left);
    t->size += x.len;
    t->nodes += 1;
    balanceIn(t, false);
  }
  // All of l, then x, then all of r.
  static NodeRef link(const Piece& x, const NodeRef& l, const NodeRef& r) {
    if (!l) return insertMin(x, r);
    if (!r) return insertMax(x, l);
    if (delta * l->nodes < r->nodes) return balance(r->piece, link(x, l, r->left), r->right);
    if (delta * r->nodes < l->nodes) return balance(l->piece, l->left, link(x, l->right, r));
    return node(x, l, r);
  }
  static std::pair<Piece, NodeRef> deleteMin(const NodeRef& t) {
    if (!t->left) return {t->piece, t->right};
    auto [m, l] = deleteMin(t->left);
    return {std::move(m), balance(t->piece, std::move(l), t->right)};
  }
  static std::pair<Piece, NodeRef> deleteMax(const NodeRef& t) {
    if (!t->right) return {t->piece, t->left};
    auto [m, r] = deleteMax(t->right);
    return {std::move(m), balance(t->piece, t->left, std::move(r))};
  }
  static NodeRef glue(const NodeRef& l, const NodeRef& r) {
    if (!l) return r;
    if (!r) return l;
    if (l->nodes > r->nodes) {
      auto [m, l2] = deleteMax(l);
      return balance(m, std::move(l2), r);
    }
    auto [m, r2] = deleteMin(r);
    return balance(m, l, std::move(r2));
  }
  static NodeRef merge(const NodeRef& l, const NodeRef& r) {
    if (!l) return r;
    if (!r) return l;
    if (delta * l->nodes < r->nodes) return balance(r->piece, merge(l, r->left), r->right);
    if (delta * r->nodes < l->nodes) return balance(l->piece, l->left, merge(l->right, r));
    return glue(l, r);
  }
  static Piece slice(const Piece& p, std::uint32_t from, std::uint32_t len) { return Piece{p.chunk, p.off + from, len}; }
  static std::pair<NodeRef, NodeRef> splitGo(std::size_t i, const NodeRef& t) {
    if (!t) return {};
    if (i == 0) return {NodeRef(), t};
    if (i >= t->size) return {t, NodeRef()};
    std::size_t sl = sz(t->left), k = t->piece.len;
    if (i < sl) {
      auto [a, b] = splitGo(i, t->left);
      return {std::move(a), link(t->piece, b, t->right)};
    }
    if (i < sl + k) {
      auto at = static_cast<std::uint32_t>(i - sl);
      return {insertMax(slice(t->piece, 0, at), t->left), insertMin(slice(t->piece, at, t->piece.len - at), t->right)};
    }
    auto [a, b] = splitGo(i - sl - k, t->right);
    return {link(t->piece, t->left, a), std::move(b)};
  }
  // The elements a persistent update copies: the window of W elements (about
  // 512 bytes, at least 8) around the one replaced, whatever the chunk size.
  static constexpr std::uint32_t W = 512 / sizeof(T) < 8 ? 8 : (512 / sizeof(T) > B ? B : static_cast<std::uint32_t>(512 / sizeof(T)));
  // The tree with element i replaced by x, its shape kept (a fresh chunk
  // for the whole piece): for a subtree under nodes changed in place, whose
  // counts must stay right.
  static NodeRef updateShaped(const NodeRef& t, std::size_t i, T&& x) {
    std::size_t sl = sz(t->left);
    if (i < sl) return node(t->piece, updateShaped(t->left, i, std::move(x)), t->right);
    i -= sl;
    if (i < t->piece.len) return node(copyWith(t->piece, static_cast<std::uint32_t>(i), std::move(x)), t->left, t->right);
    return node(t->piece, t->left, updateShaped(t->right, i - t->piece.len, std::move(x)));
  }
  // The tree with element i replaced by x. A piece of at most W elements is
  // copied whole; in a longer one only the window holding i is copied, into
  // a chunk of its own size, and the rest stays shared as one slice on each
  // side. The path up is relinked (a subtree may have gained two pieces).
  static NodeRef updateGo(const NodeRef& t, std::size_t i, T&& x) {
    std::size_t sl = sz(t->left);
    if (i < sl) return link(t->piece, updateGo(t->left, i, std::move(x)), t->right);
    i -= sl;
    const Piece& p = t->piece;
    if (i >= p.len) return link(p, t->left, updateGo(t->right, i - p.len, std::move(x)));
    const auto at = static_cast<std::uint32_t>(i), len = static_cast<std::uint32_t>(p.len);
    if (len <= W) return node(copyWindow(p, 0, len, at, std::move(x)), t->left, t->right);
    const std::uint32_t a = at / W * W, b = a + W < len ? a + W : len;
    Piece mid = copyWindow(p, a, b - a, at - a, std::move(x));
    NodeRef l = a > 0 ? insertMax(slice(p, 0, a), t->left) : t->left;
    NodeRef r = b < len ? insertMin(slice(p, b, len - b), t->right) : t->right;
    return link(mid, l, r);
  }
  // A chunk of n elements holding p's elements from `from` on, the one at
  // `at` (counted from `from`) replaced by x.
  static Piece copyWindow(const Piece& p, std::uint32_t from, std::uint32_t n, std::uint32_t at, T&& x) {
    CRef c = CRef::adopt(Chunk::make(0, n));
    for (std::uint32_t j = 0; j < n; ++j) {
      if (j == at)
        c->pushBack(std::move(x));
      else
        c->pushBack(p.begin()[from + j]);
    }
    return Piece{std::move(c), 0, n};
  }
  // The update in place along the nodes the caller owns alone (see
  // unique), down to a chunk held by that path alone, whose element is
  // assigned; the first shared node or chunk below the root is copied with
  // its shape kept, so the counts above stay right and no node is
  // rebalanced. A shared root takes updateGo.
  static void updateInPlace(NodeRef& root, std::size_t i, T&& x) {
    if (!root || !unique(root)) {
      root = updateGo(root, i, std::move(x));
      return;
    }
    NodeRef* t = &root;
    if (Node* n = descendHeld(t, i)) {
      if (sole(n->piece.chunk))
        n->piece.chunk->data()[n->piece.off + i] = std::move(x);
      else
        n->piece = copyWith(n->piece, static_cast<std::uint32_t>(i), std::move(x));
      return;
    }
    *t = updateShaped(*t, i, std::move(x));
  }
  // The element at i when every node from root down to it and its chunk
  // are held by the caller alone (see unique and sole), so that it may be
  // changed in place; nullptr otherwise.
  static T* soleAt(NodeRef& root, std::size_t i) noexcept {
    NodeRef* t = &root;
    Node* n = descendHeld(t, i);
    return n && sole(n->piece.chunk) ? n->piece.chunk->data() + n->piece.off + i : nullptr;
  }
  // Walks from *t towards element i through the nodes the caller alone
  // holds (unique): the node whose piece holds it, i then its index in the
  // piece; or nullptr at the first node held elsewhere, t then naming it
  // and i the index below it.
  static Node* descendHeld(NodeRef*& t, std::size_t& i) noexcept {
    while (*t && unique(*t)) {
      Node* n = t->get();
      const std::size_t sl = sz(n->left);
      if (i < sl) {
        t = &n->left;
        continue;
      }
      i -= sl;
      if (i >= n->piece.len) {
        i -= n->piece.len;
        t = &n->right;
        continue;
      }
      return n;
    }
    return nullptr;
  }
  // A fresh chunk holding p's elements with element i replaced by x.
  static Piece copyWith(const Piece& p, std::uint32_t i, T&& x) {
    CRef c = CRef::adopt(Chunk::make(0));
    for (std::uint32_t j = 0; j < p.len; ++j) {
      if (j == i)
        c->pushBack(std::move(x));
      else
        c->pushBack(p.begin()[j]);
    }
    return Piece{std::move(c), 0, p.len};
  }
  static Piece whole(const CRef& c) {
    std::uint32_t l = c->lo.load(detail::Order::relaxed);
    return Piece{c, l, c->hi.load(detail::Order::relaxed) - l};
  }
  static std::uint32_t count(const Piece& p) noexcept { return p.len; }
  static bool sole(const CRef& c) noexcept { return c && c->rc.load(detail::Order::acquire) == 1; }

  // Puts x just past p's view when the chunk has room there and this push
  // may take that place (see mayClaim) and no other version has taken it;
  // false (x untouched) otherwise. The place counts as taken only once x is
  // in place, so a throwing copy leaves the chunk as it was.
  template <class X>
  static bool extendBack(Piece& p, X&& x) {
    Chunk* c = p.chunk.get();
    if (c == nullptr || p.off + p.len == B) return false;
    std::uint32_t end = static_cast<std::uint32_t>(p.off + p.len);
    std::uint32_t h = c->hi.load(detail::Order::relaxed);
    if (sole(p.chunk)) {
      // No other view: elements past this one belong to dead versions.
      for (std::uint32_t i = end; i < h; ++i) c->data()[i].~T();
      c->hi.store(end, detail::Order::relaxed);
    } else if (c->owner != thisThread() || h != end) {
      return false;
    }
    ::new (static_cast<void*>(c->data() + end)) T(std::forward<X>(x));
    c->hi.store(end + 1, detail::Order::relaxed);
    ++p.len;
    return true;
  }
  template <class X>
  static bool extendFront(Piece& p, X&& x) {
    Chunk* c = p.chunk.get();
    if (c == nullptr || p.off == 0) return false;
    std::uint32_t start = static_cast<std::uint32_t>(p.off), at = start - 1;
    std::uint32_t l = c->lo.load(detail::Order::relaxed);
    if (sole(p.chunk)) {
      for (std::uint32_t i = l; i < start; ++i) c->data()[i].~T();
      c->lo.store(start, detail::Order::relaxed);
    } else if (c->owner != thisThread() || l != start) {
      return false;
    }
    ::new (static_cast<void*>(c->data() + at)) T(std::forward<X>(x));
    c->lo.store(at, detail::Order::relaxed);
    p.off = at;
    ++p.len;
    return true;
  }
  // A fresh chunk holding p's elements from place `start` on.
  static Piece copyAt(const Piece& p, std::uint32_t start) {
    Piece q{CRef::adopt(Chunk::make(start)), start, p.len};
    for (const T& y : p) q.chunk->pushBack(y);
    return q;
  }

  template <class It>
  static NodeRef build(It first, std::size_t n) {
    if (n == 0) return NodeRef();
    std::size_t h = n / 2;
    NodeRef l = build(first, h);
    It mid = first + static_cast<std::ptrdiff_t>(h);
    NodeRef r = build(mid + 1, n - h - 1);
    return node(*mid, std::move(l), std::move(r));
  }

  // Drops `mine` ahead of taking over `theirs`, a reference to the same
  // chunk held by a handle being consumed. When the two are the chunk's
  // only references, no other thread can reach it (both handles are this
  // thread's to change), so the count goes from 2 to 1 with a plain store;
  // otherwise `mine` is left for the usual drop.
  static void dropTwin(CRef& mine, const CRef& theirs) noexcept {
    Chunk* c = mine.get();
    if (c == nullptr || c != theirs.get() || c->rc.load(detail::Order::acquire) != 2) return;
    c->rc.store(1, detail::Order::relaxed);
    mine.leak();
  }
};

}  // namespace platform::detail::seqcore
