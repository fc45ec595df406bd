#pragma once
// Big-endian binary reader over input that arrives in chunks.
//
// The reader holds a current position and draws further chunks from its
// source only when a read needs bytes the chunks received so far do not
// hold. Every read either yields its value and moves the position on, or,
// when the whole input ends first, fails with "not enough bytes" and
// consumes nothing. A failure is sticky: once the reader has failed, every
// further read yields nothing, and failure() tells where and why.
//
// Reads of n bytes gather the input before allocating anything, so a count
// announced by a header never sizes an allocation on its own: memory grows
// only with bytes that have really arrived.

#include <platform/text/bytes.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

struct BeFailure {
  std::uint64_t position = 0;  // bytes consumed before the failing read
  std::string message;

  friend bool operator==(const BeFailure&, const BeFailure&) = default;
};

class BeReader {
 public:
  using Chunk = std::span<const std::uint8_t>;
  // Yields the next chunk, or nothing at the end of the input. A chunk's
  // bytes must stay valid while the reader lives.
  using Source = std::function<std::optional<Chunk>()>;

  static constexpr const char* shortageMessage = "not enough bytes";

  // One complete input.
  explicit BeReader(Chunk bytes) { push(bytes); }

  // One complete input held as platform bytes (kept alive by the reader).
  explicit BeReader(Bytes bytes) { push(bytes.span(), bytes); }

  // A fixed sequence of chunks, read in order.
  explicit BeReader(std::vector<Chunk> chunks) {
    for (Chunk c : chunks) push(c);
  }

  // Chunks drawn on demand.
  explicit BeReader(Source source) : source_(std::move(source)) {}

  // Lazy bytes, whose chunks are produced only as reads reach them. The
  // reader keeps each chunk alive while it holds bytes of it.
  explicit BeReader(LazyBytes input) : lazy_(std::move(input)), lazyLeft_(true) {}

  std::uint64_t position() const { return position_; }
  bool ok() const { return !failure_.has_value(); }
  const std::optional<BeFailure>& failure() const { return failure_; }

  // Fails at the current position with `message` (a no-op once failed).
  void fail(std::string message) {
    if (!failure_) failure_ = BeFailure{position_, std::move(message)};
  }

  // True when no byte follows the position (draws a chunk if needed).
  bool atEnd() { return !ensure(1); }

  std::optional<std::uint8_t> u8() { return fixed<std::uint8_t>(); }
  std::optional<std::int8_t> i8() { return fixed<std::int8_t>(); }
  std::optional<std::uint16_t> u16() { return fixed<std::uint16_t>(); }
  std::optional<std::int16_t> i16() { return fixed<std::int16_t>(); }
  std::optional<std::uint32_t> u32() { return fixed<std::uint32_t>(); }
  std::optional<std::int32_t> i32() { return fixed<std::int32_t>(); }
  std::optional<std::uint64_t> u64() { return fixed<std::uint64_t>(); }
  std::optional<std::int64_t> i64() { return fixed<std::int64_t>(); }

  std::optional<float> f32() {
    auto bits = fixed<std::uint32_t>();
    if (!bits) return std::nullopt;
    return std::bit_cast<float>(*bits);
  }
  std::optional<double> f64() {
    auto bits = fixed<std::uint64_t>();
    if (!bits) return std::nullopt;
    return std::bit_cast<double>(*bits);
  }

  // The next n bytes. Allocates only once all n have arrived.
  std::optional<std::vector<std::uint8_t>> bytes(std::uint64_t n) {
    if (!need(n)) return std::nullopt;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n));
    copyOut(out.data(), out.size());
    return out;
  }

  // Moves past n bytes without looking at them.
  bool skip(std::uint64_t n) {
    if (!need(n)) return false;
    drop(n);
    return true;
  }

  // Draws chunks until n bytes follow the position, consuming none: true
  // once all n have arrived; on a shortage the reader fails as a read of n
  // bytes would. Nothing is allocated but the chunks drawn.
  bool gather(std::uint64_t n) { return need(n); }

  // The bytes that follow the position within the one chunk that holds
  // them, at most n of them, consumed only by a later skip: a view of the
  // chunk, no copy, valid until the reader moves past them. Draws a chunk
  // when none is buffered; empty at the end of the input, for n = 0 and
  // once the reader has failed. gather(n), then peek and skip chunk by
  // chunk, reads a long run of bytes in place.
  Chunk peek(std::uint64_t n) {
    if (failure_ || n == 0 || !ensure(1)) return {};
    const Chunk rest = chunks_.front().subspan(offset_);
    return n < rest.size() ? rest.first(static_cast<std::size_t>(n)) : rest;
  }

 private:
  template <class T>
  std::optional<T> fixed() {
    static_assert(std::is_integral_v<T>);
    using U = std::make_unsigned_t<T>;
    constexpr std::size_t width = sizeof(T);
    if (!failure_ && !chunks_.empty() && chunks_.front().size() - offset_ >= width) {
      const std::uint8_t* p = chunks_.front().data() + offset_;
      U v = load<U>(p);
      drop(width);
      return static_cast<T>(v);
    }
    if (!need(width)) return std::nullopt;
    std::uint8_t buf[width];
    copyOut(buf, width);
    return static_cast<T>(load<U>(buf));
  }

  template <class U>
  static U load(const std::uint8_t* p) {
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) {
      v = static_cast<U>((static_cast<std::uint64_t>(v) << 8) | p[i]);
    }
    return v;
  }

  void push(Chunk c, Bytes owner = Bytes()) {
    if (!c.empty()) {
      chunks_.push_back(c);
      owners_.push_back(std::move(owner));
      buffered_ += c.size();
    }
  }

  // Draws chunks until n bytes follow the position or the input ends.
  bool ensure(std::uint64_t n) {
    while (buffered_ - offset_ < n) {
      if (lazyLeft_) {
        auto next = lazy_.uncons();
        if (!next) {
          lazyLeft_ = false;
          lazy_ = LazyBytes();
          return false;
        }
        Bytes chunk = std::move(next->first);
        lazy_ = std::move(next->second);
        push(chunk.span(), chunk);
        continue;
      }
      if (!source_) return false;
      std::optional<Chunk> next = source_();
      if (!next) {
        source_ = nullptr;
        return false;
      }
      push(*next);
    }
    return true;
  }

  // As ensure, failing the reader on a shortage.
  bool need(std::uint64_t n) {
    if (failure_) return false;
    if (ensure(n)) return true;
    fail(shortageMessage);
    return false;
  }

  // Copies n buffered bytes out and consumes them.
  void copyOut(std::uint8_t* out, std::size_t n) {
    while (n > 0) {
      Chunk front = chunks_.front();
      std::size_t take = front.size() - offset_;
      if (take > n) take = n;
      std::memcpy(out, front.data() + offset_, take);
      out += take;
      n -= take;
      drop(take);
    }
  }

  // Consumes n buffered bytes.
  void drop(std::uint64_t n) {
    position_ += n;
    while (n > 0) {
      std::size_t left = chunks_.front().size() - offset_;
      if (n < left) {
        offset_ += static_cast<std::size_t>(n);
        return;
      }
      n -= left;
      buffered_ -= chunks_.front().size();
      chunks_.pop_front();
      owners_.pop_front();
      offset_ = 0;
    }
  }

  std::deque<Chunk> chunks_;     // received and not yet wholly consumed
  std::deque<Bytes> owners_;     // keeps lazy chunks alive, beside chunks_
  std::size_t offset_ = 0;       // consumed bytes of chunks_.front()
  std::uint64_t buffered_ = 0;   // total size of chunks_, offset_ included
  std::uint64_t position_ = 0;
  Source source_;
  LazyBytes lazy_;               // chunks not yet drawn, for lazy input
  bool lazyLeft_ = false;
  std::optional<BeFailure> failure_;
};

}  // namespace platform
