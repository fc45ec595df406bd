#pragma once
// A chunked output builder.
//
// Bytes are written into a current buffer; when a write needs more room than
// is left, the bytes written so far end as one chunk and writing goes on in
// a fresh buffer. The output is a sequence of `Bytes` chunks, so a large
// output never needs one contiguous buffer; chunks can be collected, taken
// as they complete, or handed to a consumer at once.
//
// Two kinds of write:
// - bounded writes (`ensure`/`advance`, `put`, fixed-width values) get at
//   least the requested number of contiguous free bytes, so a fixed-width
//   value is never split between chunks: when it does not fit, the chunk
//   ends before it and the value starts the next one;
// - byte runs (`append`) fill the current buffer and continue in fresh
//   ones; a strict byte string longer than the copy limit is not copied but
//   spliced in as a chunk of its own.
//
// A contiguous sink (Options::contiguous, without a consumer) keeps all its
// bytes in one buffer that grows geometrically, in place where the
// allocator can; the output is cut from it without a copy: the whole in one
// piece, or as chunks of `cutSize` bytes. Splices and flushes end the
// buffer there and writing goes on in a fresh one. The buffer carries the
// owner of its bytes in its own allocation. Such a sink may be given room
// of the caller's (`scratch`, alive while the sink writes): writing starts
// there, and an output that ends within it is copied once into a buffer of
// its final size; one that outgrows it moves to a buffer of at least
// `expect` bytes, so that an output of a size known beforehand grows no
// more.

#include <platform/text/bytes.hpp>

#include <platform/detail/stdalgo.hpp>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <platform/detail/stdmemory.hpp>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class Sink {
 public:
  struct Options {
    std::size_t firstChunkSize = 4080;  // size of the first buffer
    std::size_t chunkSize = 32752;      // size of every further buffer
    std::size_t copyLimit = 8160;       // longer strict byte strings are spliced
    bool contiguous = false;            // one growing buffer (see above)
    std::size_t cutSize = 65536;        // a contiguous sink's chunks
    std::uint8_t* scratch = nullptr;    // a contiguous sink's first room (see above)
    std::size_t scratchSize = 0;
    std::size_t expect = 0;             // a contiguous sink's first buffer, at least
  };
  // Receives each chunk as soon as it is complete.
  using Consumer = std::function<void(const Bytes&)>;

  Sink() = default;
  // Every buffer of `chunkSize` bytes (at least 1).
  explicit Sink(std::size_t chunkSize) : Sink(Options{chunkSize, chunkSize, Options{}.copyLimit}) {}
  explicit Sink(Options o, Consumer consumer = {}) : opts_(o), consumer_(std::move(consumer)) {
    opts_.firstChunkSize = std::max<std::size_t>(opts_.firstChunkSize, 1);
    opts_.chunkSize = std::max<std::size_t>(opts_.chunkSize, 1);
    if (opts_.contiguous && !consumer_ && opts_.scratch != nullptr && opts_.scratchSize != 0) {
      // Writing starts in the caller's room.
      base_ = opts_.scratch;
      cap_ = opts_.scratchSize;
      inScratch_ = true;
      first_ = false;
    }
  }
  // A contiguous sink of the default sizes.
  static Sink growing() {
    Options o;
    o.contiguous = true;
    return Sink(o);
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  Sink(Sink&& o) noexcept { *this = std::move(o); }
  Sink& operator=(Sink&& o) noexcept {
    if (this != &o) {
      opts_ = o.opts_;
      // The caller's room goes with the sink: the one moved from starts
      // over on the heap.
      o.opts_.scratch = nullptr;
      o.opts_.scratchSize = 0;
      consumer_ = std::move(o.consumer_);
      buf_ = std::move(o.buf_);
      grown_ = std::move(o.grown_);
      base_ = std::exchange(o.base_, nullptr);
      cap_ = std::exchange(o.cap_, 0);
      pos_ = std::exchange(o.pos_, 0);
      start_ = std::exchange(o.start_, 0);
      first_ = std::exchange(o.first_, true);
      inScratch_ = std::exchange(o.inScratch_, false);
      emitted_ = std::exchange(o.emitted_, 0);
      ready_ = std::move(o.ready_);
    }
    return *this;
  }
  ~Sink() = default;

  // Free bytes left in the current buffer.
  std::size_t available() const noexcept { return cap_ - pos_; }

  // A write position with at least `n` contiguous free bytes. When the
  // current buffer has fewer, its bytes end as a chunk and a fresh buffer of
  // at least `n` bytes starts. Write up to `n` bytes there, then `advance`.
  std::uint8_t* ensure(std::size_t n) {
    if (cap_ - pos_ < n || base_ == nullptr) newBuffer(n);
    return base_ + pos_;
  }
  // Commits `n` bytes written at the position that `ensure` returned
  // (n at most the number ensured).
  void advance(std::size_t n) noexcept { pos_ += std::min(n, cap_ - pos_); }

  void put(std::uint8_t b) {
    *ensure(1) = b;
    ++pos_;
  }

  // n <= 32 bytes from p to o, by two overlapping moves of the widest size
  // that fits n; reads and writes only the n bytes.
  static void copyShort(std::uint8_t* o, const std::uint8_t* p, std::size_t n) noexcept {
    if (n >= 16) {
      std::memcpy(o, p, 16);
      std::memcpy(o + n - 16, p + n - 16, 16);
    } else if (n >= 8) {
      std::memcpy(o, p, 8);
      std::memcpy(o + n - 8, p + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(o, p, 4);
      std::memcpy(o + n - 4, p + n - 4, 4);
    } else if (n != 0) {
      o[0] = p[0];
      o[n / 2] = p[n / 2];
      o[n - 1] = p[n - 1];
    }
  }

  // Copies the bytes, filling the current buffer and continuing in fresh
  // ones.
  void appendCopy(std::span<const std::uint8_t> b) {
    // A short run that fits (a key, a literal) in a few moves of its own,
    // without a call to the library's copy.
    if (b.size() <= 32 && cap_ - pos_ >= b.size()) {
      copyShort(base_ + pos_, b.data(), b.size());
      pos_ += b.size();
      return;
    }
    while (!b.empty()) {
      if (base_ == nullptr || pos_ == cap_) newBuffer(1);
      const std::size_t k = std::min(b.size(), cap_ - pos_);
      std::memcpy(base_ + pos_, b.data(), k);
      pos_ += k;
      b = b.subspan(k);
    }
  }
  void append(std::span<const std::uint8_t> b) { appendCopy(b); }
  void append(std::string_view s) {
    appendCopy({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
  }
  // Copied up to the copy limit, spliced beyond it (copied into a
  // contiguous sink's open buffer, which stays whole).
  void append(const Bytes& b) {
    if (b.size() > opts_.copyLimit && grown_ == nullptr && !inScratch_) {
      splice(b);
    } else {
      appendCopy(b.span());
    }
  }
  // Each chunk by the rule for strict byte strings.
  void append(const LazyBytes& b) {
    b.forEachChunk([&](const Bytes& c) { append(c); });
  }

  // Ends the current chunk and puts `b` in the output as a chunk of its own,
  // without copying. Writing continues after it.
  void splice(const Bytes& b) {
    if (b.empty()) return;
    endChunk();
    emit(b);
  }

  // Ends the current chunk: what is written next starts a new chunk.
  void flush() { endChunk(); }

  // Fixed-width values (integers, float, double), never split between
  // chunks. Signed values are written as their two's-complement pattern.
  template <class T>
  void writeBe(T x) {
    store<T, true>(x);
  }
  template <class T>
  void writeLe(T x) {
    store<T, false>(x);
  }
  template <class T>
  void writeHost(T x) {
    store<T, std::endian::native == std::endian::big>(x);
  }

  // Total number of bytes written.
  std::uint64_t size() const noexcept { return emitted_ + (pos_ - start_); }

  // The chunks completed so far (not the one being filled), taken out of
  // the sink. Empty when a consumer receives the chunks.
  std::vector<Bytes> takeReady() { return std::exchange(ready_, {}); }

  // Ends the output and returns all chunks not yet taken; the sink starts
  // over empty.
  std::vector<Bytes> finishChunks() {
    endChunk();
    buf_ = detail::OwnerRef();
    reset();
    return std::exchange(ready_, {});
  }
  // (compiled once: the lazy string's builder over the vector of chunks)
  SUITE_VISIBLE LazyBytes finish();
  // (a contiguous sink's bytes are handed over whole, without a copy)
  SUITE_VISIBLE Bytes finishStrict();

 private:
  template <class T, bool bigEndian>
  void store(T x) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "fixed-width value expected");
    static_assert(!std::is_same_v<std::remove_cv_t<T>, long double>, "long double is not supported");
    constexpr std::size_t n = sizeof(T);
    using U = std::conditional_t<n == 1, std::uint8_t,
              std::conditional_t<n == 2, std::uint16_t, std::conditional_t<n == 4, std::uint32_t, std::uint64_t>>>;
    static_assert(sizeof(U) == n);
    U u;
    if constexpr (std::is_floating_point_v<T>) {
      u = std::bit_cast<U>(x);
    } else {
      u = static_cast<U>(x);
    }
    std::uint8_t* p = ensure(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t shift = bigEndian ? 8 * (n - 1 - i) : 8 * i;
      p[i] = static_cast<std::uint8_t>(u >> shift);
    }
    pos_ += n;
  }

  // Out of line (platform/exported/sink.cpp): they run once a chunk.
  SUITE_VISIBLE void endChunk();
  SUITE_VISIBLE void newBuffer(std::size_t atLeast);
  SUITE_VISIBLE void emit(const Bytes& b);
  // A contiguous sink's buffer, shrunk to its bytes, and its owner.
  SUITE_VISIBLE Bytes::Buffer takeGrown();
  // Whether the output is all in the open buffer of a contiguous sink
  // (the caller's room or the growing buffer), nothing emitted before it.
  bool whole() const noexcept { return ready_.empty() && emitted_ == 0 && (inScratch_ || grown_ != nullptr); }
  // A growing buffer's output as one byte string; the sink starts over
  // empty.
  SUITE_VISIBLE Bytes takeWhole();
  void reset() noexcept {
    base_ = nullptr;
    cap_ = pos_ = start_ = 0;
    first_ = true;
    inScratch_ = false;
    emitted_ = 0;
  }

  struct Free {
    SUITE_VISIBLE void operator()(std::uint8_t* p) const noexcept;
  };

  Options opts_;
  Consumer consumer_;
  detail::OwnerRef buf_;                         // the chunked sink's buffer
  std::unique_ptr<std::uint8_t, Free> grown_;   // the contiguous sink's
  std::uint8_t* base_ = nullptr;                 // the one being written
  std::size_t cap_ = 0, pos_ = 0, start_ = 0;
  bool first_ = true;
  bool inScratch_ = false;  // base_ is Options::scratch
  std::uint64_t emitted_ = 0;
  std::vector<Bytes> ready_;
};

}  // namespace platform
