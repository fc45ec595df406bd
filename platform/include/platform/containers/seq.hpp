#pragma once
// Persistent sequence: a weight-balanced tree of pieces of contiguous chunks
// (up to 256 elements, 4 KiB, each), with a buffer piece at each end held by
// the handle. Pushing at either end is amortised O(1) and copies nothing on
// the thread that made the buffer's chunk: a buffer grows into its chunk's
// free places, which only that thread (or the chunk's sole holder) claims, so
// pushes onto several versions of one sequence never overwrite each other
// and need no atomic read-modify-write; a push on another thread onto a
// shared chunk copies the buffer into a chunk of its own first. A full
// buffer joins the tree, O(log n) once per chunk, in place along the nodes
// the consumed handle alone owns. Indexing, update of one
// element, insertion and removal at any index, concatenation and splitting
// cost O(log n) and share every untouched node and chunk with the argument;
// splitting slices chunks without copying them. Iteration walks the chunks'
// contiguous elements. The rvalue forms (`std::move(s).pushBack(x)`, update,
// adjust) change in place only what the consumed handle alone holds.
// Recursion depth is bounded by the tree height (O(log n)), walks use an
// explicit stack and destruction is iterative. Nodes and chunks carry atomic
// counts, so readers on several threads may share one sequence.

#include <platform/containers/fwd.hpp>
#include <platform/core/inline.hpp>
#include <platform/detail/refcount.hpp>
#include <platform/detail/seqcore.hpp>
#include <platform/functional/effect.hpp>
#include <platform/core/error.hpp>
#include <platform/core/hash.hpp>
#include <platform/core/iterator.hpp>
#include <platform/forms/show.hpp>

#include <platform/detail/atomic.hpp>
#include <cstddef>
#include <cstdint>
#include <new>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class Seq : private detail::seqcore::SeqCore<T> {
  template <class U>
  friend class Seq;
  // The chunks, pieces and tree nodes, and the routines over them, are in
  // platform/detail/seqcore.hpp.
  using Core = detail::seqcore::SeqCore<T>;
  using typename Core::Chunk;
  using typename Core::CRef;
  using typename Core::Piece;
  using typename Core::Node;
  using typename Core::NodeRef;
  using Core::B;
  using Core::delta;
  using Core::mayClaim;
  using Core::take;
  using Core::sz;
  using Core::cnt;
  using Core::node;
  using Core::balance;
  using Core::insertMin;
  using Core::insertMax;
  using Core::own;
  using Core::insertMaxIn;
  using Core::insertMinIn;
  using Core::merge;
  using Core::splitGo;
  using Core::updateGo;
  using Core::updateInPlace;
  using Core::copyWith;
  using Core::whole;
  using Core::count;
  using Core::sole;
  using Core::extendBack;
  using Core::extendFront;
  using Core::copyAt;
  using Core::build;
  using Core::dropTwin;

 public:
  using value_type = T;

  Seq() noexcept = default;
  Seq(const Seq& o)
      : tree_(o.anchored_ ? NodeRef::adopt(o.tree_.get()) : o.tree_),
        front_(o.front_),
        back_(o.back_),
        size_(o.size_),
        anchored_(o.anchored_) {}
  Seq& operator=(const Seq& o) {
    if (this != &o) *this = Seq(o);
    return *this;
  }
  // A moved-from sequence is empty.
  Seq(Seq&& o) noexcept
      : tree_(std::move(o.tree_)),
        front_(std::move(o.front_)),
        back_(std::move(o.back_)),
        size_(take(o.size_)),
        anchored_(std::exchange(o.anchored_, false)) {}
  Seq& operator=(Seq&& o) noexcept {
    if (this == &o) return *this;
    // `s = s.pushBack(x)`: the new version shares the buffers' chunks.
    dropTwin(front_.chunk, o.front_.chunk);
    dropTwin(back_.chunk, o.back_.chunk);
    if (anchored_) tree_.leak();  // the old back chunk, dropped below, holds its count
    tree_ = std::move(o.tree_);
    front_ = std::move(o.front_);
    back_ = std::move(o.back_);
    size_ = take(o.size_);
    anchored_ = std::exchange(o.anchored_, false);
    return *this;
  }
  ~Seq() {
    if (anchored_) tree_.leak();
  }
  Seq(std::initializer_list<T> xs) : Seq(fromList(xs)) {}

  template <class Range = std::initializer_list<T>>
  static Seq fromList(const Range& xs) {
    std::vector<Piece> pieces;
    CRef c;
    for (const auto& x : xs) {
      if (!c || c->hi.load(detail::Order::relaxed) == B) {
        if (c) pieces.push_back(whole(c));
        c = CRef::adopt(Chunk::make(0));
      }
      c->pushBack(x);
    }
    if (c) pieces.push_back(whole(c));
    return Seq(build(pieces.begin(), pieces.size()));
  }
  static Seq singleton(T x) { return Seq().pushBack(std::move(x)); }
  // n <= 0 gives the empty sequence.
  static Seq replicate(long long n, const T& x) {
    return fromList(std::vector<T>(n > 0 ? static_cast<std::size_t>(n) : 0, x));
  }

  bool null() const noexcept { return size_ == 0; }
  bool empty() const noexcept { return size_ == 0; }
  long long size() const noexcept { return static_cast<long long>(size_); }
  long long length() const noexcept { return size(); }

  // The element at i, or nullptr when i is out of range.
  const T* find(long long i) const noexcept {
    if (!inRange(i)) return nullptr;
    std::size_t k = static_cast<std::size_t>(i);
    std::size_t nf = count(front_);
    if (k < nf) return front_.begin() + k;
    k -= nf;
    const Node* n = tree_.get();
    if (k >= sz(tree_)) return back_.begin() + (k - sz(tree_));
    for (;;) {
      std::size_t sl = n->left ? n->left->size : 0;
      if (k < sl) {
        n = n->left.get();
      } else if (k < sl + n->piece.len) {
        return n->piece.begin() + (k - sl);
      } else {
        k -= sl + n->piece.len;
        n = n->right.get();
      }
    }
  }
  std::optional<T> lookup(long long i) const {
    const T* p = find(i);
    return p ? std::optional<T>(*p) : std::nullopt;
  }
  // The element at i; an index out of range raises platform::Error.
  const T& index(long long i) const {
    const T* p = find(i);
    if (p == nullptr)
      throw Error("Seq.index: index " + std::to_string(i) + " out of bounds for length " + std::to_string(size()));
    return *p;
  }
  const T& operator[](long long i) const { return index(i); }

  std::optional<T> front() const { return lookup(0); }
  std::optional<T> back() const { return lookup(size() - 1); }

  // Out-of-range indices give back the same sequence.
  Seq update(long long i, T x) const& {
    if (!inRange(i)) return *this;
    return Seq(*this).updateIn(static_cast<std::size_t>(i), std::move(x), false);
  }
  Seq update(long long i, T x) && {
    if (!inRange(i)) return std::move(*this);
    return std::move(*this).updateIn(static_cast<std::size_t>(i), std::move(x), true);
  }
  template <class F>
  Seq adjust(F f, long long i) const& {
    const T* p = find(i);
    if (p == nullptr) return *this;
    return Seq(*this).updateIn(static_cast<std::size_t>(i), T(f(*p)), false);
  }
  template <class F>
  Seq adjust(F f, long long i) && {
    const T* p = find(i);
    if (p == nullptr) return std::move(*this);
    T x(f(*p));
    return std::move(*this).updateIn(static_cast<std::size_t>(i), std::move(x), true);
  }
  // The element at i changed by f(T&): in place where the consumed handle
  // alone holds it, else in a copy put in its place (as update does). f
  // leaves the element as it was when it throws. Out-of-range indices give
  // back the same sequence.
  template <class F>
  Seq modify(F f, long long i) const& {
    return Seq(*this).modifyIn(f, i, false);
  }
  template <class F>
  Seq modify(F f, long long i) && {
    return std::move(*this).modifyIn(f, i, true);
  }
  // A negative index inserts at the front, one past the end appends.
  Seq insertAt(long long i, const T& x) const {
    std::size_t k = clamp(i);
    if (k == 0) return pushFront(x);
    if (k == size_) return pushBack(x);
    auto [a, b] = splitAt(static_cast<long long>(k));
    return std::move(a).pushBack(x).append(b);
  }
  // An out-of-range index gives back the same sequence.
  Seq deleteAt(long long i) const {
    if (find(i) == nullptr) return *this;
    auto [a, b] = splitAt(i);
    return a.append(b.drop(1));
  }
  // The `<|` and `|>` operators; the rvalue forms grow a buffer this handle
  // alone holds in place. The element is copied (or, given an rvalue,
  // moved) straight into the result's place.
  Seq pushFront(const T& x) const& {
    Seq r(*this);
    r.pushFrontIn(x);
    return r;
  }
  Seq pushFront(T&& x) const& {
    Seq r(*this);
    r.pushFrontIn(std::move(x));
    return r;
  }
  Seq pushFront(const T& x) && {
    pushFrontIn(x);
    return std::move(*this);
  }
  Seq pushFront(T&& x) && {
    pushFrontIn(std::move(x));
    return std::move(*this);
  }
  Seq pushBack(const T& x) const& {
    Seq r(*this);
    r.pushBackIn(x);
    return r;
  }
  Seq pushBack(T&& x) const& {
    Seq r(*this);
    r.pushBackIn(std::move(x));
    return r;
  }
  Seq pushBack(const T& x) && {
    pushBackIn(x);
    return std::move(*this);
  }
  Seq pushBack(T&& x) && {
    pushBackIn(std::move(x));
    return std::move(*this);
  }
  Seq popFront() const { return null() ? *this : drop(1); }
  Seq popBack() const { return null() ? *this : take(size() - 1); }
  // Concatenation, the `><` operator.
  Seq append(const Seq& o) const {
    if (o.null()) return *this;
    if (null()) return o;
    return Seq(merge(flat(), o.flat()));
  }

  // The first i elements and the rest (i is clamped to 0 .. length).
  std::pair<Seq, Seq> splitAt(long long i) const {
    std::size_t k = clamp(i);
    if (k == 0) return {Seq(), *this};
    if (k == size_) return {*this, Seq()};
    auto [a, b] = splitGo(k, flat());
    return {Seq(std::move(a)), Seq(std::move(b))};
  }
  Seq take(long long i) const { return splitAt(i).first; }
  Seq drop(long long i) const { return splitAt(i).second; }

  // Walks the front buffer, the tree's pieces in order, then the back
  // buffer; each piece is contiguous. The walk runs one piece ahead of the
  // element it stands on: while one run is read, the next is already found
  // and its elements are being fetched, and so are the node that finds the
  // one after it and that run's first lines. A sequence grown one push at a
  // time has its chunks and nodes scattered in memory, and without the
  // lookahead each piece boundary waits on memory.
  class iterator : public ForwardIteratorBase<iterator, T> {
   public:
    iterator() = default;
    const T& operator*() const { return *cur_; }
    iterator& operator++() {
      if (++cur_ == stop_) advance();
      return *this;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return a.cur_ == b.cur_; }

   private:
    friend class Seq;
    explicit iterator(const Seq& s) : s_(&s) {
      pull();
      advance();
    }
    // cur_ reached stop_: the run found ahead, or the end.
    void advance() {
      cur_ = nextB_;
      stop_ = nextE_;
      if (cur_ != nullptr) pull();
    }
    // Finds the run after the current one (null at the end): the front
    // buffer, each tree piece in order (the stack holds the nodes whose
    // pieces are left, innermost on top), then the back buffer.
    void pull() {
      for (;;) {
        if (phase_ == 0) {
          phase_ = 1;
          descend(s_->tree_.get());
          if (count(s_->front_)) return found(s_->front_);
        } else if (phase_ == 1) {
          if (stack_.empty()) {
            phase_ = 2;
            continue;
          }
          const Node* n = stack_.back();
          stack_.pop_back();
          descend(n->right.get());
          found(n->piece);
          // The node on top now holds the piece after n's; its right child
          // leads on to the next one. Both are read after a whole piece.
          if (!stack_.empty()) {
            const Node* m = stack_.back();
            fetch(m->piece.begin(), m->piece.end(), 2);
            if (m->right) __builtin_prefetch(m->right.get());
          } else if (count(s_->back_)) {
            fetch(s_->back_.begin(), s_->back_.end(), 2);
          }
          return;
        } else {
          nextB_ = nextE_ = nullptr;
          if (phase_ == 2 && count(s_->back_)) {
            phase_ = 3;
            return found(s_->back_);
          }
          phase_ = 3;
          return;
        }
      }
    }
    void descend(const Node* n) {
      for (; n != nullptr; n = n->left.get()) stack_.push_back(n);
    }
    void found(const Piece& p) {
      nextB_ = p.begin();
      nextE_ = p.end();
      fetch(nextB_, nextE_, kAhead);
    }
    // Asks for the first `lines` cache lines of [b, e).
    static void fetch(const T* b, const T* e, std::size_t lines) noexcept {
      const char* p = reinterpret_cast<const char*>(b);
      const char* end = reinterpret_cast<const char*>(e);
      for (std::size_t i = 0; i < lines && p < end; ++i, p += 64) __builtin_prefetch(p);
    }
    static constexpr std::size_t kAhead = 64;
    const Seq* s_ = nullptr;
    int phase_ = 0;
    std::vector<const Node*> stack_;
    const T* cur_ = nullptr;
    const T* stop_ = nullptr;
    const T* nextB_ = nullptr;
    const T* nextE_ = nullptr;
  };
  using const_iterator = iterator;
  iterator begin() const { return size_ ? iterator(*this) : iterator(); }
  iterator end() const { return iterator(); }

  // Calls f on every element from the front to the back: a plain loop over
  // each contiguous run (see forEachRun).
  template <class F>
  void forEach(F f) const {
    forEachRun([&](const T* b, const T* e) {
      for (; b != e; ++b) f(*b);
    });
  }
  // Calls f on every element from the back to the front.
  template <class F>
  void forEachReverse(F f) const {
    forEachRun<true>([&](const T* b, const T* e) {
      while (e != b) f(*--e);
    });
  }

  template <class A, class F>
  A foldl(F f, A z) const {
    forEach([&](const T& x) { z = f(std::move(z), x); });
    return z;
  }
  template <class A, class F>
  A foldr(F f, A z) const {
    forEachReverse([&](const T& x) { z = f(x, std::move(z)); });
    return z;
  }
  template <class A, class F>
  A foldlWithIndex(F f, A z) const {
    long long i = 0;
    forEach([&](const T& x) { z = f(std::move(z), i++, x); });
    return z;
  }

  template <class F>
  auto mapWithIndex(F f) const {
    using U = std::decay_t<decltype(f(0LL, std::declval<const T&>()))>;
    std::vector<U> out;
    out.reserve(size_);
    long long i = 0;
    forEach([&](const T& x) { out.push_back(f(i++, x)); });
    return Seq<U>::fromList(out);
  }
  // Elements in order, front first.
  template <class F>
  auto map(F f) const {
    return mapWithIndex([&](long long, const T& x) { return f(x); });
  }
  template <class P>
  Seq filter(P p) const {
    std::vector<T> kept;
    forEach([&](const T& x) {
      if (p(x)) kept.push_back(x);
    });
    if (kept.size() == size_) return *this;
    return fromList(kept);
  }
  // Runs f on every element front to back, once each, in the effect E, and
  // collects the results into a sequence.
  template <class E, class F>
  auto traverseIn(F f) const {
    using U = EffectValue<std::invoke_result_t<F&, const T&>>;
    return Effect<E>::map([](std::vector<U>&& xs) { return Seq<U>::fromList(xs); },
                          traverseVectorIn<E>(toList(), f));
  }
  // The effect is that of f's result type.
  template <class F>
  auto traverse(F f) const {
    return traverseIn<EffectTag<std::invoke_result_t<F&, const T&>>>(std::move(f));
  }
  Seq reverse() const {
    std::vector<T> xs;
    xs.reserve(size_);
    forEachReverse([&](const T& x) { xs.push_back(x); });
    return fromList(xs);
  }
  std::vector<T> toList() const {
    std::vector<T> out;
    out.reserve(size_);
    forEachRun([&](const T* b, const T* e) { out.insert(out.end(), b, e); });
    return out;
  }

  bool sameAs(const Seq& o) const noexcept {
    return tree_.get() == o.tree_.get() && front_.chunk.get() == o.front_.chunk.get() &&
           front_.off == o.front_.off && back_.chunk.get() == o.back_.chunk.get() && back_.len == o.back_.len &&
           size_ == o.size_;
  }

  friend bool operator==(const Seq& a, const Seq& b) {
    if (a.sameAs(b)) return true;
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if (!(*i == *j)) return false;
    return true;
  }
  // Lexicographic.
  friend bool operator<(const Seq& a, const Seq& b) {
    auto i = a.begin(), j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
      if (*i < *j) return true;
      if (*j < *i) return false;
    }
    return i == a.end() && j != b.end();
  }
  friend bool operator>(const Seq& a, const Seq& b) { return b < a; }
  friend bool operator<=(const Seq& a, const Seq& b) { return !(b < a); }
  friend bool operator>=(const Seq& a, const Seq& b) { return !(a < b); }

 private:
  // Calls f(first, last) on each contiguous run of elements, front to back
  // (runs back to front when Backward): the front buffer, the tree's pieces
  // in order (an explicit stack of the nodes left to visit), the back buffer.
  template <bool Backward = false, class F>
  void forEachRun(F&& f) const {
    const Piece& first = Backward ? back_ : front_;
    const Piece& last = Backward ? front_ : back_;
    auto near = [](const Node* n) { return Backward ? n->right.get() : n->left.get(); };
    auto far = [](const Node* n) { return Backward ? n->left.get() : n->right.get(); };
    if (count(first)) f(first.begin(), first.end());
    std::vector<const Node*> st;
    const Node* n = tree_.get();
    while (n != nullptr || !st.empty()) {
      while (n != nullptr) {
        st.push_back(n);
        n = near(n);
      }
      n = st.back();
      st.pop_back();
      f(n->piece.begin(), n->piece.end());
      n = far(n);
    }
    if (count(last)) f(last.begin(), last.end());
  }

 public:
  // The chunk protocol. Every handle, piece and node keeps to these rules,
  // and the in-place and claiming code relies on nothing else:
  //  1. A chunk's constructed elements are the places [lo, hi); every piece
  //     viewing it lies inside them, and a tree piece is never empty.
  //  2. An element inside a view is never changed while the chunk is shared
  //     (its count above one); only the chunk's sole holder assigns one.
  //  3. Apart from rule 5, lo and hi move only outwards, by a push whose view reaches that end
  //     and which runs on the chunk's own thread (`owner`) or holds the
  //     chunk alone (mayClaim). Only those ever write them, so a claim is a
  //     check and a relaxed store, with no read-modify-write; other threads
  //     read them only to see that the place is not theirs to take.
  //  4. A place counts as taken only once its element is constructed, so a
  //     throwing copy leaves the chunk as it was.
  //  5. A sole holder may destroy the elements outside its own view (they
  //     belong to dead versions) and pull lo and hi in to it.
  //  6. A front buffer grows downwards (a fresh one starts at place B), a
  //     back buffer upwards (a fresh one at place 0).
  //  7. Tree nodes, and chunks reached through them, are changed in place
  //     only when their count is one and they are reached through such
  //     nodes from a handle being consumed; anything shared is copied.
  //  8. While anchored_, tree_ holds no count of its own: back_'s chunk,
  //     held by this handle, holds it in its anchor.
  // valid() checks what one handle can see of these: every node's size and
  // node counts and weight balance, rule 1 for the tree's pieces, rule 8,
  // and that the size is the sum of the parts (for tests).
  bool valid() const {
    std::vector<const Node*> st;
    if (tree_) st.push_back(tree_.get());
    while (!st.empty()) {
      const Node* n = st.back();
      st.pop_back();
      std::size_t sl = cnt(n->left), sr = cnt(n->right);
      if (n->size != sz(n->left) + sz(n->right) + n->piece.len || n->nodes != sl + sr + 1) return false;
      const Chunk& c = *n->piece.chunk.get();
      if (n->piece.len == 0 || n->piece.off < c.lo.load(detail::Order::relaxed) ||
          n->piece.off + n->piece.len > c.hi.load(detail::Order::relaxed))
        return false;
      if (sl + sr > 1 && (sl > delta * sr || sr > delta * sl)) return false;
      if (n->left) st.push_back(n->left.get());
      if (n->right) st.push_back(n->right.get());
    }
    if (anchored_ && (!back_.chunk || back_.chunk->anchor != tree_.get())) return false;
    return size_ == sz(tree_) + count(front_) + count(back_);
  }

 private:
  explicit Seq(NodeRef t) noexcept : tree_(std::move(t)), size_(sz(tree_)) {}
  // The whole sequence as one tree, the buffers placed at its ends.
  NodeRef flat() const {
    NodeRef t = tree_;
    if (count(front_)) t = insertMin(front_, t);
    if (count(back_)) t = insertMax(back_, t);
    return t;
  }
  std::size_t clamp(long long i) const noexcept {
    if (i <= 0) return 0;
    return static_cast<std::size_t>(i) < size_ ? static_cast<std::size_t>(i) : size_;
  }
  // While anchored_, tree_ holds no count of its own: the back buffer's
  // chunk (which this handle holds) keeps the tree alive through its
  // anchor, so copying the handle, as every persistent push does, counts
  // the chunk alone. A fresh back chunk takes over the handle's count of
  // the tree.
  // Chunks of few elements (large ones) anchor nothing: a chunk that joins
  // the tree while other versions still view it keeps its anchor, the
  // tree's former path, and that costs little only beside a large chunk.
  void anchorTree() noexcept {
    if constexpr (B < 64) return;
    Chunk* c = back_.chunk.get();
    if (!tree_ || c == nullptr || c->anchor != nullptr || !sole(back_.chunk)) return;
    c->anchor = tree_.get();
    anchored_ = true;
  }
  // Gives tree_ a count of its own, before the tree or the back buffer
  // changes: the anchor's when this handle alone holds the chunk (so an
  // uncopied tree stays sole and is updated in place), a new one otherwise.
  void ownTree() noexcept {
    if (!anchored_) return;
    anchored_ = false;
    Chunk* c = back_.chunk.get();
    if (sole(back_.chunk))
      c->anchor = nullptr;
    else
      detail::retain(tree_.get());
  }
  // Pushes share the buffer's chunk when this version's view reaches its
  // free end and it may claim there; otherwise a full buffer joins the tree
  // (in place along the nodes this handle owns alone) and a fresh chunk
  // starts, and a buffer whose next place another version took (or, on
  // another thread, one still shared) is copied. The common case, a buffer
  // with room left right after this view, is kept small to inline.
  template <class X>
  void pushBackIn(X&& x) {
    Chunk* c = back_.chunk.get();
    std::size_t end = back_.off + back_.len;
    if (c != nullptr && end < B && c->hi.load(detail::Order::relaxed) == end && mayClaim(back_.chunk)) {
      ::new (static_cast<void*>(c->data() + end)) T(std::forward<X>(x));
      c->hi.store(static_cast<std::uint32_t>(end + 1), detail::Order::relaxed);
      ++back_.len;
    } else {
      growBack(std::forward<X>(x));
    }
    ++size_;
  }
  template <class X>
  void pushFrontIn(X&& x) {
    Chunk* c = front_.chunk.get();
    std::size_t at = front_.off - 1;
    if (c != nullptr && front_.off > 0 && c->lo.load(detail::Order::relaxed) == front_.off && mayClaim(front_.chunk)) {
      ::new (static_cast<void*>(c->data() + at)) T(std::forward<X>(x));
      c->lo.store(static_cast<std::uint32_t>(at), detail::Order::relaxed);
      front_.off = at;
      ++front_.len;
    } else {
      growFront(std::forward<X>(x));
    }
    ++size_;
  }
  template <class X>
  SUITE_NOINLINE void growBack(X&& x) {
    if (extendBack(back_, std::forward<X>(x))) return;
    Piece nb;
    if (count(back_) && back_.off + back_.len < B) {
      nb = copyAt(back_, 0);
    } else {
      if (count(back_)) {
        ownTree();
        insertMaxIn(back_, tree_);
        back_ = Piece();
      }
      nb = Piece{CRef::adopt(Chunk::make(0)), 0, 0};
    }
    extendBack(nb, std::forward<X>(x));
    ownTree();
    back_ = std::move(nb);
    anchorTree();
  }
  template <class X>
  SUITE_NOINLINE void growFront(X&& x) {
    if (extendFront(front_, std::forward<X>(x))) return;
    Piece nf;
    if (count(front_) && front_.off > 0) {
      nf = copyAt(front_, B - static_cast<std::uint32_t>(front_.len));
    } else {
      if (count(front_)) {
        ownTree();
        insertMinIn(front_, tree_);
        front_ = Piece();
      }
      nf = Piece{CRef::adopt(Chunk::make(B)), B, 0};
    }
    extendFront(nf, std::forward<X>(x));
    front_ = std::move(nf);
  }
  // Whether i indexes an element (update checks this alone: the descent
  // that places the new element is its only walk of the tree).
  bool inRange(long long i) const noexcept { return i >= 0 && static_cast<std::size_t>(i) < size_; }
  template <class F>
  Seq modifyIn(F& f, long long i, bool consume) && {
    if (!inRange(i)) return std::move(*this);
    const auto at = static_cast<std::size_t>(i);
    if (consume) {
      if (T* q = soleElement(at)) {
        f(*q);
        return std::move(*this);
      }
    }
    T x(index(i));
    f(x);
    return std::move(*this).updateIn(at, std::move(x), consume);
  }
  // The element at i when this handle alone holds it and the nodes and
  // chunk on its way; nullptr otherwise.
  T* soleElement(std::size_t i) noexcept {
    ownTree();
    const std::size_t nf = count(front_), st = sz(tree_);
    auto inBuffer = [](Piece& c, std::size_t k) -> T* { return sole(c.chunk) ? c.chunk->data() + c.off + k : nullptr; };
    if (i < nf) return inBuffer(front_, i);
    if (i < nf + st) return Core::soleAt(tree_, i - nf);
    return inBuffer(back_, i - nf - st);
  }
  Seq updateIn(std::size_t i, T&& x, bool consume) && {
    ownTree();
    std::size_t nf = count(front_), st = sz(tree_);
    auto inBuffer = [&](Piece& c, std::size_t k) {
      if (consume && sole(c.chunk)) {
        c.chunk->data()[c.off + k] = std::move(x);
        return;
      }
      Piece p = copyWith(c, static_cast<std::uint32_t>(k), std::move(x));
      // Keep a front buffer's room at its start.
      c = &c == &front_ ? copyAt(p, B - p.len) : std::move(p);
    };
    if (i < nf)
      inBuffer(front_, i);
    else if (i < nf + st && consume)
      updateInPlace(tree_, i - nf, std::move(x));
    else if (i < nf + st)
      tree_ = updateGo(tree_, i - nf, std::move(x));
    else
      inBuffer(back_, i - nf - st);
    return std::move(*this);
  }
  NodeRef tree_;
  Piece front_, back_;  // buffers at the ends: views reaching their chunks' free ends
  std::size_t size_ = 0;
  bool anchored_ = false;  // tree_ is kept alive by back_'s chunk (anchorTree)
};

// "fromList [a,b,c]", parenthesised above precedence 10.
template <class T>
struct Show<Seq<T>> {
  static void showsPrec(int prec, const Seq<T>& s, std::string& out) {
    showParen(prec > appPrec, out, [&] {
      out += "fromList [";
      bool first = true;
      for (const T& x : s) {
        if (!first) out.push_back(',');
        first = false;
        platform::showsPrec(0, x, out);
      }
      out.push_back(']');
    });
  }
};

// The elements in order, then the length (as for std::vector).
template <class T>
struct Hash<Seq<T>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Seq<T>& s) {
    std::uint64_t h = salt;
    for (const T& x : s) h = platform::hashWithSalt(h, x);
    return hashMix(h, static_cast<std::uint64_t>(s.size()));
  }
};

}  // namespace platform
