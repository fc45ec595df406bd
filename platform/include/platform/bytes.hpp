#pragma once
// Immutable byte strings.
//
// `Bytes` is a strict byte string: a view of a shared, immutable buffer
// (owner, pointer, length). Copies and slices cost O(1) and share storage.
// `LazyBytes` is a sequence of non-empty `Bytes` chunks, either given at once
// or produced on demand by a generator; every chunk is produced once and then
// shared by all copies (first forcing is thread-safe).

#include <platform/hash.hpp>
#include <platform/iterator.hpp>
#include <platform/show.hpp>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <atomic>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class Bytes {
 public:
  using value_type = std::uint8_t;
  using size_type = std::size_t;
  using const_iterator = const std::uint8_t*;
  using iterator = const_iterator;

  // The empty byte string (no storage).
  Bytes() noexcept = default;

  // Copies the given bytes.
  explicit Bytes(std::span<const std::uint8_t> b) { assignCopy(b.data(), b.size()); }
  Bytes(std::initializer_list<std::uint8_t> b) { assignCopy(b.begin(), b.size()); }

  // Copies the bytes of a character string (each char taken as its byte).
  static Bytes copy(std::string_view s) {
    Bytes r;
    r.assignCopy(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    return r;
  }
  static Bytes copy(std::span<const std::uint8_t> b) { return Bytes(b); }

  // Takes over a vector or string without copying its bytes.
  static Bytes adopt(std::vector<std::uint8_t>&& v) {
    if (v.empty()) return Bytes();
    auto owner = std::make_shared<std::vector<std::uint8_t>>(std::move(v));
    const std::uint8_t* p = owner->data();
    const std::size_t n = owner->size();
    return Bytes(std::shared_ptr<const void>(std::move(owner)), p, n);
  }
  static Bytes adopt(std::string&& s) {
    if (s.empty()) return Bytes();
    auto owner = std::make_shared<std::string>(std::move(s));
    const auto* p = reinterpret_cast<const std::uint8_t*>(owner->data());
    const std::size_t n = owner->size();
    return Bytes(std::shared_ptr<const void>(std::move(owner)), p, n);
  }

  // A buffer of `n` bytes filled by `fill(std::uint8_t* out)`; `fill` must
  // write all n bytes. The buffer is immutable once returned.
  template <class F>
  static Bytes generate(std::size_t n, F&& fill) {
    if (n == 0) return Bytes();
    auto buf = allocate(n);
    std::uint8_t* p = buf.get();
    fill(p);
    return Bytes(std::shared_ptr<const void>(std::move(buf)), p, n);
  }

  // Shares `n` bytes at `data`, kept alive by `owner`.
  Bytes(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t n) noexcept
      : owner_(n == 0 ? nullptr : std::move(owner)), data_(n == 0 ? nullptr : data), size_(n) {}

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  const std::uint8_t* data() const noexcept { return data_; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }
  // Unchecked element access (i < size()).
  std::uint8_t operator[](std::size_t i) const noexcept { return data_[i]; }
  std::span<const std::uint8_t> span() const noexcept { return {data_, size_}; }
  operator std::span<const std::uint8_t>() const noexcept { return span(); }
  // The bytes as characters, for text-like use (printing, std::string APIs).
  std::string_view charView() const noexcept {
    return size_ == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data_), size_);
  }
  std::string toString() const { return std::string(charView()); }
  std::vector<std::uint8_t> toVector() const { return std::vector<std::uint8_t>(begin(), end()); }

  // The bytes from `pos`, at most `n` of them; sharing storage. Positions
  // past the end are clamped (the result is then empty).
  Bytes slice(std::size_t pos, std::size_t n = static_cast<std::size_t>(-1)) const noexcept {
    if (pos >= size_) return Bytes();
    n = std::min(n, size_ - pos);
    return Bytes(owner_, data_ + pos, n);
  }
  Bytes take(std::size_t n) const noexcept { return slice(0, n); }
  Bytes drop(std::size_t n) const noexcept { return slice(n); }
  std::pair<Bytes, Bytes> splitAt(std::size_t n) const noexcept { return {take(n), drop(n)}; }

  // Whether both views share the same storage and extent.
  bool sameStorage(const Bytes& o) const noexcept { return data_ == o.data_ && size_ == o.size_; }

  friend bool operator==(const Bytes& a, const Bytes& b) noexcept {
    return a.size_ == b.size_ && (a.data_ == b.data_ || a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
  }
  // Lexicographic over unsigned bytes; a proper prefix sorts first.
  friend std::strong_ordering operator<=>(const Bytes& a, const Bytes& b) noexcept {
    return compareBytes(a.span(), b.span());
  }

  static std::strong_ordering compareBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    if (n != 0 && a.data() != b.data()) {
      const int c = std::memcmp(a.data(), b.data(), n);
      if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return a.size() <=> b.size();
  }

  // Concatenation (one copy of both operands).
  friend Bytes operator+(const Bytes& a, const Bytes& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return generate(checkedSum(a.size_, b.size_), [&](std::uint8_t* out) {
      std::memcpy(out, a.data_, a.size_);
      std::memcpy(out + a.size_, b.data_, b.size_);
    });
  }

  // Joins a sequence of byte strings into one; a single non-empty piece is
  // returned without copying.
  template <class Range>
  static Bytes concat(const Range& pieces) {
    std::size_t total = 0;
    const Bytes* only = nullptr;
    std::size_t nonEmpty = 0;
    for (const Bytes& p : pieces) {
      if (p.empty()) continue;
      total = checkedSum(total, p.size());
      only = &p;
      ++nonEmpty;
    }
    if (nonEmpty == 0) return Bytes();
    if (nonEmpty == 1) return *only;
    return generate(total, [&](std::uint8_t* out) {
      for (const Bytes& p : pieces) {
        if (p.empty()) continue;
        std::memcpy(out, p.data(), p.size());
        out += p.size();
      }
    });
  }
  static Bytes concat(std::initializer_list<Bytes> pieces) { return concat<std::initializer_list<Bytes>>(pieces); }

  // A writable buffer of n bytes, uninitialised (one allocation).
  static std::shared_ptr<std::uint8_t[]> allocate(std::size_t n) {
    return std::make_shared_for_overwrite<std::uint8_t[]>(n == 0 ? 1 : n);
  }

  static std::size_t checkedSum(std::size_t a, std::size_t b) {
    if (b > static_cast<std::size_t>(-1) - a) throw std::length_error("platform::Bytes: size overflow");
    return a + b;
  }

 private:
  void assignCopy(const std::uint8_t* p, std::size_t n) {
    if (n == 0) return;
    auto buf = allocate(n);
    std::memcpy(buf.get(), p, n);
    data_ = buf.get();
    size_ = n;
    owner_ = std::move(buf);
  }

  std::shared_ptr<const void> owner_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// A lazy byte string: a chain of non-empty chunks. A chain built from
// chunks at hand is complete at once; one built from a generator calls the
// generator, in order and once per chunk, as consumers reach the chunks.
class LazyBytes {
  struct Node;

 public:
  // Produces the next chunk, or nothing at the end. Empty chunks are
  // dropped. Called at most once per chunk, in order, never concurrently.
  using Generator = std::function<std::optional<Bytes>()>;

  LazyBytes() noexcept = default;
  // One chunk (nothing, if it is empty).
  LazyBytes(Bytes chunk) {  // NOLINT: implicit on purpose
    if (!chunk.empty()) head_ = Node::ready(std::move(chunk), nullptr);
  }

  template <class Range>
  static LazyBytes fromChunks(const Range& chunks) {
    std::vector<const Bytes*> live;
    for (const Bytes& c : chunks)
      if (!c.empty()) live.push_back(&c);
    std::shared_ptr<Node> next;
    for (auto it = live.rbegin(); it != live.rend(); ++it) next = Node::ready(**it, std::move(next));
    LazyBytes r;
    r.head_ = std::move(next);
    return r;
  }
  static LazyBytes fromChunks(std::initializer_list<Bytes> chunks) {
    return fromChunks<std::initializer_list<Bytes>>(chunks);
  }

  // `chunk` followed by `rest`.
  static LazyBytes cons(Bytes chunk, LazyBytes rest) {
    if (chunk.empty()) return rest;
    LazyBytes r;
    r.head_ = Node::ready(std::move(chunk), std::move(rest.head_));
    return r;
  }

  // Chunks produced on demand by `gen`.
  static LazyBytes generate(Generator gen) {
    LazyBytes r;
    if (gen) r.head_ = Node::pending(std::make_shared<Generator>(std::move(gen)));
    return r;
  }

  // The first chunk and the rest, or nothing when the string is empty.
  // Produces the first chunk if it is still pending.
  std::optional<std::pair<Bytes, LazyBytes>> uncons() const {
    const Node* n = force(head_);
    if (n == nullptr) return std::nullopt;
    LazyBytes rest;
    rest.head_ = n->next_;
    return std::make_pair(n->chunk_, std::move(rest));
  }

  // Whether there are no bytes (produces the first chunk).
  bool empty() const { return force(head_) == nullptr; }

  // Calls f(const Bytes&) for each chunk in order; stops early when f
  // returns false (if f returns bool).
  template <class F>
  void forEachChunk(F&& f) const {
    std::shared_ptr<Node> cur = head_;
    while (const Node* n = force(cur)) {
      if constexpr (std::is_same_v<std::invoke_result_t<F&, const Bytes&>, bool>) {
        if (!f(n->chunk_)) return;
      } else {
        f(n->chunk_);
      }
      cur = n->next_;
    }
  }

  // All chunks (produces them all).
  std::vector<Bytes> chunks() const {
    std::vector<Bytes> out;
    forEachChunk([&](const Bytes& c) { out.push_back(c); });
    return out;
  }
  // Total length (produces every chunk).
  std::uint64_t size() const {
    std::uint64_t n = 0;
    forEachChunk([&](const Bytes& c) { n += c.size(); });
    return n;
  }
  // One strict byte string; a single chunk is returned without copying.
  Bytes toStrict() const { return Bytes::concat(chunks()); }

  // Concatenation, lazy in both operands: `b` is not looked at before the
  // consumer reaches it.
  friend LazyBytes operator+(const LazyBytes& a, const LazyBytes& b) {
    if (a.head_ == nullptr) return b;
    if (b.head_ == nullptr) return a;
    auto st = std::make_shared<CatState>();
    st->stack = {b, a};
    LazyBytes r;
    r.head_ = Node::pendingCat(std::move(st));
    return r;
  }

  // Input iterator over the chunks.
  class ChunkIterator : public ForwardIteratorBase<ChunkIterator, Bytes, const Bytes&, std::input_iterator_tag> {
   public:
    ChunkIterator() = default;
    explicit ChunkIterator(std::shared_ptr<Node> n);
    const Bytes& operator*() const;
    ChunkIterator& operator++();
    friend bool operator==(const ChunkIterator& a, const ChunkIterator& b) { return a.node_ == b.node_; }

   private:
    void settle();
    std::shared_ptr<Node> node_;
  };
  ChunkIterator begin() const;
  ChunkIterator end() const;

  // Byte-wise equality and order, whatever the chunking.
  friend bool operator==(const LazyBytes& a, const LazyBytes& b) { return compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(const LazyBytes& a, const LazyBytes& b) { return compare(a, b); }

 private:
  // The segments of a concatenation still to be walked, the next one last.
  // Shared along the chain it produces and changed only while the chain's
  // pending node is being forced.
  struct CatState {
    std::vector<LazyBytes> stack;
  };

  struct Node {
    Node() = default;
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

    std::atomic<bool> done_{false};
    bool end_ = false;  // forced and holds nothing
    Bytes chunk_;
    std::shared_ptr<Node> next_;
    std::shared_ptr<Generator> gen_;    // pending: chunks from a generator
    std::shared_ptr<CatState> cat_;     // pending: chunks of a concatenation
    std::mutex mutex_;
  };

  // Makes the node's chunk if still pending; the node, or null at the end.
  static const Node* force(const std::shared_ptr<Node>& p) {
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
          n->next_ = n->cat_ ? Node::pendingCat(n->cat_) : Node::pending(n->gen_);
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

  // The next chunk of a concatenation. Nested concatenations that are still
  // pending are flattened into this one's stack rather than forced, so deep
  // nesting never recurses.
  static std::optional<Bytes> nextOfConcat(CatState& st) {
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
          st.stack.insert(st.stack.end(), std::make_move_iterator(inner.begin()),
                          std::make_move_iterator(inner.end()));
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

  static std::strong_ordering compare(const LazyBytes& a, const LazyBytes& b) {
    std::shared_ptr<Node> pa = a.head_, pb = b.head_;
    if (pa == pb) return std::strong_ordering::equal;
    std::span<const std::uint8_t> ca, cb;
    for (;;) {
      if (ca.empty()) {
        if (const Node* n = force(pa)) {
          ca = n->chunk_.span();
          pa = n->next_;
        }
      }
      if (cb.empty()) {
        if (const Node* n = force(pb)) {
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

  std::shared_ptr<Node> head_;
};

inline LazyBytes::ChunkIterator::ChunkIterator(std::shared_ptr<Node> n) : node_(std::move(n)) { settle(); }
inline const Bytes& LazyBytes::ChunkIterator::operator*() const { return node_->chunk_; }
inline LazyBytes::ChunkIterator& LazyBytes::ChunkIterator::operator++() {
  node_ = node_->next_;
  settle();
  return *this;
}
inline LazyBytes::ChunkIterator LazyBytes::begin() const { return ChunkIterator(head_); }
inline LazyBytes::ChunkIterator LazyBytes::end() const { return ChunkIterator(); }
inline void LazyBytes::ChunkIterator::settle() {
  if (force(node_) == nullptr) node_.reset();
}

template <>
struct Hash<Bytes> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Bytes& b) {
    return hashByteString(salt, b.data(), b.size());
  }
};

// The same hash as the strict bytes of the same content.
template <>
struct Hash<LazyBytes> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const LazyBytes& b) {
    std::uint64_t h = hashMix(salt, b.size());
    b.forEachChunk([&](const Bytes& c) { h = fnv1(h, c.data(), c.size()); });
    return h;
  }
};

// Printed as the quoted string of the bytes, each byte the character of
// its code ("a\255" for the bytes 0x61 0xFF); lazy bytes as their bytes
// whatever the chunks.
template <>
struct Show<Bytes> {
  static void showsPrec(int, const Bytes& b, std::string& out) {
    std::u32string cs(b.begin(), b.end());
    showLitString(cs, out);
  }
};
template <>
struct Show<LazyBytes> {
  static void showsPrec(int, const LazyBytes& b, std::string& out) {
    std::u32string cs;
    b.forEachChunk([&](const Bytes& c) { cs.append(c.begin(), c.end()); });
    showLitString(cs, out);
  }
};

}  // namespace platform

template <>
struct std::hash<platform::Bytes> {
  std::size_t operator()(const platform::Bytes& b) const noexcept {
    return static_cast<std::size_t>(platform::hash(b));
  }
};
