// The out-of-line parts of the byte strings (platform/bytes.hpp): the
// buffers of strict bytes and the chain of lazy bytes (its nodes, their
// forcing, their iterative destruction). Every library carries this code
// and exports it, so a unit that includes the header instantiates none of
// the chain's machinery.

#include <platform/text/bytes.hpp>

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// ---- strict bytes ---------------------------------------------------------------

namespace {
// The buffer behind allocate, built here for assignCopy too: a call to the
// exported allocate would go through the symbol table on every copy.
std::shared_ptr<std::uint8_t[]> sharedBuffer(std::size_t n) { return std::make_shared_for_overwrite<std::uint8_t[]>(n); }

// The owner of n bytes that follow it in its allocation.
void freeBuffer(detail::BytesOwner* o) noexcept { ::operator delete(static_cast<void*>(o)); }
Bytes::Buffer ownedBuffer(std::size_t n) {
  constexpr std::size_t head = sizeof(detail::BytesOwner);
  static_assert(head % alignof(std::max_align_t) == 0, "the bytes start aligned");
  if (n > static_cast<std::size_t>(-1) - head) throw std::bad_alloc();
  void* room = ::operator new(head + n);
  auto* o = ::new (room) detail::BytesOwner();
  o->free = &freeBuffer;
  return {detail::OwnerRef::adopt(o), static_cast<std::uint8_t*>(room) + head};
}

// The owner of a value of type T that keeps the bytes (a user's shared
// owner, an adopted vector or string).
template <class T>
struct Keeper : detail::BytesOwner {
  T kept;
  explicit Keeper(T&& k) : kept(std::move(k)) { free = &release; }
  static void release(detail::BytesOwner* o) noexcept { delete static_cast<Keeper*>(o); }
};
template <class T>
std::pair<detail::OwnerRef, const T*> keep(T&& k) {
  auto* o = new Keeper<T>(std::move(k));
  return {detail::OwnerRef::adopt(o), &o->kept};
}
}  // namespace

namespace {
struct MallocOwner : detail::BytesOwner {
  void* p;
  explicit MallocOwner(void* q) noexcept : p(q) { free = &release; }
  static void release(detail::BytesOwner* o) noexcept {
    auto* m = static_cast<MallocOwner*>(o);
    std::free(m->p);
    delete m;
  }
};
}  // namespace

detail::OwnerRef detail::mallocOwner(void* p) {
  auto* o = new (std::nothrow) MallocOwner(p);
  if (!o) {
    std::free(p);
    throw std::bad_alloc();
  }
  return OwnerRef::adopt(o);
}

Bytes::Bytes(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t n)
    : data_(n == 0 ? nullptr : data), size_(n) {
  if (n != 0 && owner) owner_ = keep(std::move(owner)).first;
}

std::shared_ptr<std::uint8_t[]> Bytes::allocate(std::size_t n) { return sharedBuffer(n == 0 ? 1 : n); }

Bytes::Buffer Bytes::buffer(std::size_t n) { return ownedBuffer(n == 0 ? 1 : n); }

void Bytes::assignCopy(const std::uint8_t* p, std::size_t n) {
  if (n == 0) return;
  Buffer buf = ownedBuffer(n);
  std::memcpy(buf.data, p, n);
  data_ = buf.data;
  size_ = n;
  owner_ = std::move(buf.owner);
}

Bytes Bytes::adopt(std::vector<std::uint8_t>&& v) {
  if (v.empty()) return Bytes();
  auto [owner, kept] = keep(std::move(v));
  return Bytes(std::move(owner), kept->data(), kept->size());
}

Bytes Bytes::adopt(std::string&& s) {
  if (s.empty()) return Bytes();
  auto [owner, kept] = keep(std::move(s));
  return Bytes(std::move(owner), reinterpret_cast<const std::uint8_t*>(kept->data()), kept->size());
}

std::string Bytes::toString() const { return std::string(charView()); }

std::vector<std::uint8_t> Bytes::toVector() const { return std::vector<std::uint8_t>(begin(), end()); }

std::pair<Bytes, Bytes> Bytes::splitAt(std::size_t n) const noexcept { return {take(n), drop(n)}; }

Bytes operator+(const Bytes& a, const Bytes& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Bytes::generate(Bytes::checkedSum(a.size_, b.size_), [&](std::uint8_t* out) {
    std::memcpy(out, a.data_, a.size_);
    std::memcpy(out + a.size_, b.data_, b.size_);
  });
}

Bytes Bytes::concat(std::initializer_list<Bytes> pieces) { return concat<std::initializer_list<Bytes>>(pieces); }

// ---- lazy bytes -----------------------------------------------------------------

// The segments of a concatenation still to be walked, the next one last.
// Shared along the chain it produces and changed only while the chain's
// pending node is being forced.
struct LazyBytes::CatState {
  std::vector<LazyBytes> stack;
};

struct LazyBytes::Node {
  // Provided, not defaulted: every member has its initialiser, and the
  // value-initialisation of make_shared and allocate_shared would otherwise
  // clear the whole node first (a string store of its size on every chunk).
  Node() noexcept {}  // NOLINT(modernize-use-equals-default)
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() {
    // Unlink long chains and deep concatenations iteratively, so that
    // destruction never recurses: every node owned only here has its
    // links moved to a work list before it goes.
    std::shared_ptr<Node> n = std::move(next_);
    if (!cat_) {
      // A plain chain: walk it with one pointer.
      while (n && n.use_count() == 1 && !n->cat_) {
        std::shared_ptr<Node> nn = std::move(n->next_);
        n = std::move(nn);
      }
      if (!n || n.use_count() != 1) return;
    }
    std::vector<std::shared_ptr<Node>> work;
    if (n) work.push_back(std::move(n));
    unlink(*this, work);
    while (!work.empty()) {
      std::shared_ptr<Node> n = std::move(work.back());
      work.pop_back();
      if (n && n.use_count() == 1) unlink(*n, work);
    }
  }
  static void unlink(Node& n, std::vector<std::shared_ptr<Node>>& work) {
    if (n.next_) work.push_back(std::move(n.next_));
    if (n.cat_ && n.cat_.use_count() == 1) {
      for (LazyBytes& seg : n.cat_->stack)
        if (seg.head_) work.push_back(std::move(seg.head_));
    }
    n.cat_.reset();
  }
  static std::shared_ptr<Node> ready(Bytes chunk, std::shared_ptr<Node> next) {
    auto n = std::make_shared<Node>();
    n->chunk_ = std::move(chunk);
    n->next_ = std::move(next);
    n->done_.store(true, std::memory_order_relaxed);
    return n;
  }
  static std::shared_ptr<Node> pending(std::shared_ptr<Generator> gen) {
    auto n = std::make_shared<Node>();
    n->gen_ = std::move(gen);
    return n;
  }
  static std::shared_ptr<Node> pendingCat(std::shared_ptr<CatState> cat) {
    auto n = std::make_shared<Node>();
    n->cat_ = std::move(cat);
    return n;
  }

  // Makes the node's chunk if still pending; the node, or null at the end.
  static const Node* force(const std::shared_ptr<Node>& p);
  // The next chunk of a concatenation. Nested concatenations that are still
  // pending are flattened into this one's stack rather than forced, so deep
  // nesting never recurses.
  static std::optional<Bytes> nextOfConcat(CatState& st);

  std::atomic<bool> done_{false};
  bool end_ = false;  // forced and holds nothing
  Bytes chunk_;
  std::shared_ptr<Node> next_;
  std::shared_ptr<Generator> gen_;  // pending: chunks from a generator
  std::shared_ptr<CatState> cat_;   // pending: chunks of a concatenation
  std::mutex mutex_;
};

const LazyBytes::Node* LazyBytes::Node::force(const std::shared_ptr<Node>& p) {
  Node* n = p.get();
  if (n == nullptr) return nullptr;
  if (!n->done_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(n->mutex_);
    if (!n->done_.load(std::memory_order_relaxed)) {
      std::optional<Bytes> c;
      if (n->cat_) {
        c = nextOfConcat(*n->cat_);
      } else {
        do {
          c = (*n->gen_)();
        } while (c && c->empty());
      }
      if (c) {
        n->chunk_ = std::move(*c);
        n->next_ = n->cat_ ? pendingCat(n->cat_) : pending(n->gen_);
      } else {
        n->end_ = true;
      }
      n->gen_.reset();
      n->cat_.reset();
      n->done_.store(true, std::memory_order_release);
    }
  }
  return n->end_ ? nullptr : n;
}

std::optional<Bytes> LazyBytes::Node::nextOfConcat(CatState& st) {
  while (!st.stack.empty()) {
    LazyBytes seg = std::move(st.stack.back());
    st.stack.pop_back();
    Node* h = seg.head_.get();
    if (h == nullptr) continue;
    if (!h->done_.load(std::memory_order_acquire)) {
      std::vector<LazyBytes> inner;
      bool flattened = false;
      {
        std::lock_guard<std::mutex> lock(h->mutex_);
        if (!h->done_.load(std::memory_order_relaxed) && h->cat_) {
          inner = h->cat_->stack;
          flattened = true;
        }
      }
      if (flattened) {
        st.stack.insert(st.stack.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
        continue;
      }
    }
    const Node* r;
    try {
      r = force(seg.head_);
    } catch (...) {
      st.stack.push_back(std::move(seg));  // retried on the next attempt
      throw;
    }
    if (r == nullptr) continue;
    LazyBytes rest;
    rest.head_ = r->next_;
    st.stack.push_back(std::move(rest));
    return r->chunk_;
  }
  return std::nullopt;
}

LazyBytes LazyBytes::fromChunks(std::initializer_list<Bytes> chunks) {
  return fromChunks<std::initializer_list<Bytes>>(chunks);
}

std::uint64_t Hash<LazyBytes>::hashWithSalt(std::uint64_t salt, const LazyBytes& b) {
  std::uint64_t h = hashMix(salt, b.size());
  b.forEachChunk([&](const Bytes& c) { h = fnv1(h, c.data(), c.size()); });
  return h;
}

LazyBytes::LazyBytes(Bytes chunk) {
  if (!chunk.empty()) head_ = Node::ready(std::move(chunk), nullptr);
}

LazyBytes LazyBytes::fromLive(const Bytes* const* chunks, std::size_t n) {
  std::shared_ptr<Node> next;
  for (std::size_t i = n; i-- > 0;) next = Node::ready(*chunks[i], std::move(next));
  LazyBytes r;
  r.head_ = std::move(next);
  return r;
}

namespace {
// A single chunk's block: the node's shared state first, then the owner of
// the chunk's bytes and the bytes. The block has two holders, the node (its
// control block deallocates it) and the bytes' owner (its last reference
// frees it, when copies of the chunk outlive the node); the second to let
// go deletes the block.
struct SoloTail : detail::BytesOwner {
  std::atomic<int> holders{2};
  void* block = nullptr;
};
void deleteBlock(SoloTail* t) noexcept {
  void* block = t->block;
  t->~SoloTail();
  ::operator delete(block);
}
void letGo(SoloTail* t) noexcept {
  if (t->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) deleteBlock(t);
}
// The node's holder lets go: after the bytes' owner in the usual order (the
// node's destructor drops its chunk first), so a count of 1 seen is its own
// and the block goes without a locked step (the owner's release is ordered
// before this acquire).
void letGoNode(SoloTail* t) noexcept {
  if (t->holders.load(std::memory_order_acquire) == 1) {
    deleteBlock(t);
  } else {
    letGo(t);
  }
}
void freeSoloBytes(detail::BytesOwner* o) noexcept { letGo(static_cast<SoloTail*>(o)); }

// The allocator of such a block: the node's room, rounded to the tail's
// alignment, then the tail and `bytes` bytes.
template <class T>
struct SoloAlloc {
  using value_type = T;
  std::size_t bytes;
  SoloTail** tail;
  SoloAlloc(std::size_t n, SoloTail** t) noexcept : bytes(n), tail(t) {}
  template <class U>
  SoloAlloc(const SoloAlloc<U>& o) noexcept : bytes(o.bytes), tail(o.tail) {}
  static std::size_t head(std::size_t n) noexcept {
    constexpr std::size_t a = alignof(SoloTail);
    return (n * sizeof(T) + a - 1) / a * a;
  }
  T* allocate(std::size_t n) {
    const std::size_t h = head(n);
    if (bytes > static_cast<std::size_t>(-1) - h - sizeof(SoloTail)) throw std::bad_alloc();
    void* p = ::operator new(h + sizeof(SoloTail) + bytes);
    auto* t = ::new (static_cast<void*>(static_cast<char*>(p) + h)) SoloTail();
    t->free = &freeSoloBytes;
    t->block = p;
    *tail = t;
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    letGoNode(std::launder(reinterpret_cast<SoloTail*>(reinterpret_cast<char*>(p) + head(n))));
  }
  friend bool operator==(const SoloAlloc&, const SoloAlloc&) noexcept { return true; }
};
}  // namespace

LazyBytes LazyBytes::copyOf(std::span<const std::uint8_t> b) {
  LazyBytes r;
  if (b.empty()) return r;
  SoloTail* t = nullptr;
  std::shared_ptr<Node> n = std::allocate_shared<Node>(SoloAlloc<Node>(b.size(), &t));
  auto* data = reinterpret_cast<std::uint8_t*>(t + 1);
  std::memcpy(data, b.data(), b.size());
  n->chunk_ = Bytes(detail::OwnerRef::adopt(t), data, b.size());
  n->done_.store(true, std::memory_order_relaxed);
  r.head_ = std::move(n);
  return r;
}

LazyBytes LazyBytes::cons(Bytes chunk, LazyBytes rest) {
  if (chunk.empty()) return rest;
  LazyBytes r;
  r.head_ = Node::ready(std::move(chunk), std::move(rest.head_));
  return r;
}

LazyBytes LazyBytes::generate(Generator gen) {
  LazyBytes r;
  if (gen) r.head_ = Node::pending(std::make_shared<Generator>(std::move(gen)));
  return r;
}

std::optional<std::pair<Bytes, LazyBytes>> LazyBytes::uncons() const {
  const Node* n = Node::force(head_);
  if (n == nullptr) return std::nullopt;
  LazyBytes rest;
  rest.head_ = n->next_;
  return std::make_pair(n->chunk_, std::move(rest));
}

bool LazyBytes::empty() const { return Node::force(head_) == nullptr; }

const Bytes* LazyBytes::nextChunk(std::shared_ptr<Node>& cur) {
  const Node* n = Node::force(cur);
  if (n == nullptr) return nullptr;
  cur = n->next_;  // n stays owned by the node (or handle) before it
  return &n->chunk_;
}

std::vector<Bytes> LazyBytes::chunks() const {
  std::vector<Bytes> out;
  forEachChunk([&](const Bytes& c) { out.push_back(c); });
  return out;
}

std::uint64_t LazyBytes::size() const {
  // Along the links, each node kept by the one before it (or the handle).
  std::uint64_t n = 0;
  for (const Node* c = Node::force(head_); c != nullptr; c = Node::force(c->next_)) n += c->chunk_.size();
  return n;
}

Bytes LazyBytes::toStrict() const { return Bytes::concat(chunks()); }

LazyBytes LazyBytes::concat(const LazyBytes& a, const LazyBytes& b) {
  if (a.head_ == nullptr) return b;
  if (b.head_ == nullptr) return a;
  auto st = std::make_shared<CatState>();
  st->stack = {b, a};
  LazyBytes r;
  r.head_ = Node::pendingCat(std::move(st));
  return r;
}

std::strong_ordering LazyBytes::compare(const LazyBytes& a, const LazyBytes& b) {
  std::shared_ptr<Node> pa = a.head_, pb = b.head_;
  if (pa == pb) return std::strong_ordering::equal;
  std::span<const std::uint8_t> ca, cb;
  for (;;) {
    if (ca.empty()) {
      if (const Node* n = Node::force(pa)) {
        ca = n->chunk_.span();
        pa = n->next_;
      }
    }
    if (cb.empty()) {
      if (const Node* n = Node::force(pb)) {
        cb = n->chunk_.span();
        pb = n->next_;
      }
    }
    if (ca.empty() || cb.empty()) return !ca.empty() <=> !cb.empty();
    const std::size_t k = std::min(ca.size(), cb.size());
    if (auto c = Bytes::compareBytes(ca.first(k), cb.first(k)); c != 0) return c;
    ca = ca.subspan(k);
    cb = cb.subspan(k);
  }
}

LazyBytes::ChunkIterator::ChunkIterator(std::shared_ptr<Node> n) : node_(std::move(n)) { settle(); }
const Bytes& LazyBytes::ChunkIterator::operator*() const { return node_->chunk_; }
LazyBytes::ChunkIterator& LazyBytes::ChunkIterator::operator++() {
  node_ = node_->next_;
  settle();
  return *this;
}
void LazyBytes::ChunkIterator::settle() {
  if (Node::force(node_) == nullptr) node_.reset();
}

// ---- printed forms --------------------------------------------------------------

void Show<Bytes>::showsPrec(int, const Bytes& b, std::string& out) {
  std::u32string cs(b.begin(), b.end());
  showLitString(cs, out);
}

void Show<LazyBytes>::showsPrec(int, const LazyBytes& b, std::string& out) {
  std::u32string cs;
  b.forEachChunk([&](const Bytes& c) { cs.append(c.begin(), c.end()); });
  showLitString(cs, out);
}

}  // namespace platform
