#pragma once
// Immutable byte strings.
//
// `Bytes` is a strict byte string: a view of a shared, immutable buffer
// (owner, pointer, length). Copies and slices cost O(1) and share storage.
// The owner is one word: a reference to a `detail::BytesOwner`, an
// intrusive count (its contract below); an owner given as a
// `std::shared_ptr` is kept by an owner node of its own.
// `LazyBytes` is a sequence of non-empty `Bytes` chunks, either given at once
// or produced on demand by a generator; every chunk is produced once and then
// shared by all copies (first forcing is thread-safe).

#include <platform/core/export.hpp>
#include <platform/core/hash.hpp>
#include <platform/core/inline.hpp>
#include <platform/core/iterator.hpp>
#include <platform/forms/show.hpp>

#include <platform/detail/bytecompare.hpp>
#include <platform/detail/refcount.hpp>
#include <platform/detail/stdalgo.hpp>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

// The owner of the memory that byte strings share. Contract:
//  - `rc` below pinnedCount (refcount.hpp) counts the references to the
//    owner (an `OwnerRef` each): a copy of a reference adds one, a drop
//    takes one, and the drop of the last calls `free` (ordered after every
//    other holder's drop), which frees the owner and the memory it keeps;
//  - `rc` at or above pinnedCount pins the owner: copies and drops of its
//    references leave the count alone, and they never free it;
//  - a pinned `rc` with `borrowedCount` set (refcount.hpp) marks a
//    borrowing owner: its low bits are the address of the lender, a
//    counted owner whose memory the references to the borrower share
//    without counting anything. A drop of such a reference does nothing;
//    a copy of it counts the lender and refers to the lender, so the copy
//    keeps the memory alive on its own. Whoever makes a borrower holds a
//    counted reference to the lender for as long as the borrower lives,
//    and keeps every reference to the borrower within the borrower's life
//    (a parsed document does so for the texts of its views).
struct BytesOwner {
  Atomic<std::size_t> rc{1};
  void (*free)(BytesOwner*) noexcept = nullptr;

  // The count of a borrower of `lender` (see the contract).
  static std::size_t borrowing(const BytesOwner* lender) noexcept {
    return pinnedCount | borrowedCount | static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(lender));
  }
};

// One reference to a BytesOwner (or none), one word, counted as the owner's
// contract says.
class OwnerRef {
 public:
  OwnerRef() noexcept = default;
  OwnerRef(const OwnerRef& o) noexcept : p_(share(o.p_)) {}
  OwnerRef(OwnerRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  OwnerRef& operator=(const OwnerRef& o) noexcept {
    BytesOwner* q = share(o.p_);
    drop(std::exchange(p_, q));
    return *this;
  }
  OwnerRef& operator=(OwnerRef&& o) noexcept {
    if (this != &o) drop(std::exchange(p_, std::exchange(o.p_, nullptr)));
    return *this;
  }
  ~OwnerRef() { drop(p_); }

  // Takes over a reference the caller holds (a new owner's count of 1), or
  // refers to a pinned owner or a borrower (nothing counted).
  static OwnerRef adopt(BytesOwner* o) noexcept {
    OwnerRef r;
    r.p_ = o;
    return r;
  }
  BytesOwner* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  // Whether a count is a plain one: below pinnedCount (a power of two),
  // its high bits clear.
  static bool counted(std::size_t c) noexcept { return (c & ~(pinnedCount - 1)) == 0; }
  // A new reference to o: o counted, or (a borrower) its lender. While the
  // process has one thread, a plain count is taken up by a plain add
  // (Atomic::addAlone).
  static BytesOwner* share(BytesOwner* o) noexcept {
    if (!o) return o;
    if (singleThreaded() && counted(o->rc.loadAlone())) [[likely]] {
      o->rc.addAlone(1);
      return o;
    }
    const std::size_t c = o->rc.load(Order::relaxed);
    if (c < pinnedCount) [[likely]] {
      o->rc.fetch_add(1, Order::relaxed);
      return o;
    }
    if (!(c & borrowedCount)) return o;
    auto* lender = reinterpret_cast<BytesOwner*>(static_cast<std::uintptr_t>(c & (borrowedCount - 1)));
    lender->rc.addCounted(1);
    return lender;
  }
  // Gives back one reference to o (the last frees it): in line by a plain
  // add while the process has one thread; else out of line, so that the
  // drops' code stays small enough to be made in line wherever a byte
  // string goes.
  static void drop(BytesOwner* o) noexcept {
    if (!o) return;
    if (singleThreaded() && counted(o->rc.loadAlone())) [[likely]] {
      if (o->rc.addAlone(static_cast<std::size_t>(-1)) == 0) o->free(o);
      return;
    }
    dropShared(o);
  }
  // A count of 1 seen by the holder of that reference cannot rise
  // meanwhile (nobody else holds one to copy): the last is dropped with a
  // load, whose acquire still orders the other holders' drops before the
  // free.
  SUITE_NOINLINE static void dropShared(BytesOwner* o) noexcept {
    const std::size_t c = o->rc.load(Order::acquire);
    if (c == 1 || (c < pinnedCount && o->rc.fetch_sub(1, Order::acqRel) == 1)) o->free(o);
  }

  BytesOwner* p_ = nullptr;
};

// The owner of p, memory from std::malloc (freed with std::free with the
// owner). When the owner cannot be made, p is freed and bad_alloc thrown.
SUITE_VISIBLE OwnerRef mallocOwner(void* p);

}  // namespace detail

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
  SUITE_VISIBLE static Bytes adopt(std::vector<std::uint8_t>&& v);
  SUITE_VISIBLE static Bytes adopt(std::string&& s);

  // A buffer of `n` bytes filled by `fill(std::uint8_t* out)`; `fill` must
  // write all n bytes. The buffer is immutable once returned.
  template <class F>
  static Bytes generate(std::size_t n, F&& fill) {
    if (n == 0) return Bytes();
    Buffer buf = buffer(n);
    fill(buf.data);
    return Bytes(std::move(buf.owner), buf.data, n);
  }

  // Shares `n` bytes at `data`, kept alive by `owner` (which a node of its
  // own keeps, unless it is empty or n is 0: one allocation).
  SUITE_VISIBLE Bytes(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t n);
  // Shares `n` bytes at `data`, kept alive by `owner` (the suite's own
  // owners, detail::BytesOwner).
  Bytes(detail::OwnerRef owner, const std::uint8_t* data, std::size_t n) noexcept
      : owner_(n == 0 ? detail::OwnerRef() : std::move(owner)), data_(n == 0 ? nullptr : data), size_(n) {}

  // A writable buffer of n bytes (n > 0, uninitialised) and its owner, in
  // one allocation: written, then shared by the byte strings made over it.
  struct Buffer {
    detail::OwnerRef owner;
    std::uint8_t* data = nullptr;
  };
  SUITE_VISIBLE static Buffer buffer(std::size_t n);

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
  SUITE_VISIBLE std::string toString() const;
  SUITE_VISIBLE std::vector<std::uint8_t> toVector() const;

  // The bytes from `pos`, at most `n` of them; sharing storage. Positions
  // past the end are clamped (the result is then empty).
  Bytes slice(std::size_t pos, std::size_t n = static_cast<std::size_t>(-1)) const noexcept {
    if (pos >= size_) return Bytes();
    n = std::min(n, size_ - pos);
    return Bytes(owner_, data_ + pos, n);
  }
  Bytes take(std::size_t n) const noexcept { return slice(0, n); }
  Bytes drop(std::size_t n) const noexcept { return slice(n); }
  SUITE_VISIBLE std::pair<Bytes, Bytes> splitAt(std::size_t n) const noexcept;

  // Whether both views share the same storage and extent.
  bool sameStorage(const Bytes& o) const noexcept { return data_ == o.data_ && size_ == o.size_; }

  friend bool operator==(const Bytes& a, const Bytes& b) noexcept {
    return a.size_ == b.size_ && (a.data_ == b.data_ || detail::bytecmp::equal(a.data_, b.data_, a.size_));
  }
  // Lexicographic over unsigned bytes; a proper prefix sorts first.
  friend std::strong_ordering operator<=>(const Bytes& a, const Bytes& b) noexcept {
    return compareBytes(a.span(), b.span());
  }

  static std::strong_ordering compareBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept {
    return detail::bytecmp::compare({a.data(), a.size()}, {b.data(), b.size()}) <=> 0;
  }

  // Concatenation (one copy of both operands).
  SUITE_VISIBLE friend Bytes operator+(const Bytes& a, const Bytes& b);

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
  SUITE_VISIBLE static Bytes concat(std::initializer_list<Bytes> pieces);

  // A writable buffer of n bytes, uninitialised (one allocation; buffer()
  // gives one that a byte string shares without a node of its own).
  SUITE_VISIBLE static std::shared_ptr<std::uint8_t[]> allocate(std::size_t n);

  static std::size_t checkedSum(std::size_t a, std::size_t b) {
    if (b > static_cast<std::size_t>(-1) - a) throw std::length_error("platform::Bytes: size overflow");
    return a + b;
  }

 private:
  // Takes a copy of the n bytes at p (nothing when n is 0).
  SUITE_VISIBLE void assignCopy(const std::uint8_t* p, std::size_t n);

  detail::OwnerRef owner_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

namespace detail {
template <>
struct ByteOrder<Bytes> {
  static constexpr bool enabled = true;
  static bytecmp::Span bytes(const Bytes& b) noexcept { return {b.data(), b.size()}; }
};
}  // namespace detail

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
  SUITE_VISIBLE LazyBytes(Bytes chunk);  // NOLINT: implicit on purpose

  template <class Range>
  static LazyBytes fromChunks(const Range& chunks) {
    // Spelt through Range, so that a unit instantiates the vector only when
    // it calls this.
    typename std::conditional<true, std::vector<const Bytes*>, Range>::type live;
    for (const Bytes& c : chunks)
      if (!c.empty()) live.push_back(&c);
    return fromLive(live.data(), live.size());
  }
  SUITE_VISIBLE static LazyBytes fromChunks(std::initializer_list<Bytes> chunks);

  // One chunk, a copy of `b`: the chunk's bytes and its node in one
  // allocation (nothing, if b is empty).
  SUITE_VISIBLE static LazyBytes copyOf(std::span<const std::uint8_t> b);

  // `chunk` followed by `rest`.
  SUITE_VISIBLE static LazyBytes cons(Bytes chunk, LazyBytes rest);

  // Chunks produced on demand by `gen`.
  SUITE_VISIBLE static LazyBytes generate(Generator gen);

  // The first chunk and the rest, or nothing when the string is empty.
  // Produces the first chunk if it is still pending.
  SUITE_VISIBLE std::optional<std::pair<Bytes, LazyBytes>> uncons() const;

  // Whether there are no bytes (produces the first chunk).
  SUITE_VISIBLE bool empty() const;

  // Calls f(const Bytes&) for each chunk in order; stops early when f
  // returns false (if f returns bool).
  template <class F>
  void forEachChunk(F&& f) const {
    std::shared_ptr<Node> cur = head_;
    while (const Bytes* c = nextChunk(cur)) {
      if constexpr (std::is_same_v<std::invoke_result_t<F&, const Bytes&>, bool>) {
        if (!f(*c)) return;
      } else {
        f(*c);
      }
    }
  }

  // All chunks (produces them all).
  SUITE_VISIBLE std::vector<Bytes> chunks() const;
  // Total length (produces every chunk).
  SUITE_VISIBLE std::uint64_t size() const;
  // One strict byte string; a single chunk is returned without copying.
  SUITE_VISIBLE Bytes toStrict() const;

  // Concatenation, lazy in both operands: `b` is not looked at before the
  // consumer reaches it.
  friend LazyBytes operator+(const LazyBytes& a, const LazyBytes& b) { return concat(a, b); }

  // Input iterator over the chunks.
  class ChunkIterator : public ForwardIteratorBase<ChunkIterator, Bytes, const Bytes&, std::input_iterator_tag> {
   public:
    ChunkIterator() = default;
    SUITE_VISIBLE explicit ChunkIterator(std::shared_ptr<Node> n);
    SUITE_VISIBLE const Bytes& operator*() const;
    SUITE_VISIBLE ChunkIterator& operator++();
    friend bool operator==(const ChunkIterator& a, const ChunkIterator& b) { return a.node_ == b.node_; }

   private:
    void settle();
    std::shared_ptr<Node> node_;
  };
  ChunkIterator begin() const { return ChunkIterator(head_); }
  ChunkIterator end() const { return ChunkIterator(); }

  // Byte-wise equality and order, whatever the chunking.
  friend bool operator==(const LazyBytes& a, const LazyBytes& b) { return compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(const LazyBytes& a, const LazyBytes& b) { return compare(a, b); }

 private:
  // The chain's nodes, their forcing and their iterative destruction are in
  // platform/exported/bytes.cpp (every library carries and exports them).
  struct CatState;
  SUITE_VISIBLE static LazyBytes fromLive(const Bytes* const* chunks, std::size_t n);
  SUITE_VISIBLE static LazyBytes concat(const LazyBytes& a, const LazyBytes& b);
  // Forces `cur`: its chunk, with `cur` moved to the node after it; null at the end.
  SUITE_VISIBLE static const Bytes* nextChunk(std::shared_ptr<Node>& cur);
  SUITE_VISIBLE static std::strong_ordering compare(const LazyBytes& a, const LazyBytes& b);

  std::shared_ptr<Node> head_;
};

template <>
struct Hash<Bytes> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Bytes& b) {
    return hashByteString(salt, b.data(), b.size());
  }
};

// The same hash as the strict bytes of the same content.
template <>
struct Hash<LazyBytes> {
  SUITE_VISIBLE static std::uint64_t hashWithSalt(std::uint64_t salt, const LazyBytes& b);
};

// Printed as the quoted string of the bytes, each byte the character of
// its code ("a\255" for the bytes 0x61 0xFF); lazy bytes as their bytes
// whatever the chunks.
template <>
struct Show<Bytes> {
  SUITE_VISIBLE static void showsPrec(int, const Bytes& b, std::string& out);
};
template <>
struct Show<LazyBytes> {
  SUITE_VISIBLE static void showsPrec(int, const LazyBytes& b, std::string& out);
};

}  // namespace platform

template <>
struct std::hash<platform::Bytes> {
  std::size_t operator()(const platform::Bytes& b) const noexcept {
    return static_cast<std::size_t>(platform::hash(b));
  }
};
