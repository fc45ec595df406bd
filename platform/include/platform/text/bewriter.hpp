#pragma once
// Big-endian binary writer to chunked output.
//
// Bytes are appended in order to a buffer; each time the buffer fills, it is
// handed to the consumer as one chunk, so output of any size streams through
// a fixed amount of memory. flush() hands on what is left. Without a
// consumer the writer keeps every chunk, and take() returns all the bytes.
// Over a platform Sink, every write goes straight to the sink, whose owner
// finishes it (the writer's flush() and take() then do nothing).

#include <platform/text/sink.hpp>

#include <platform/detail/stdalgo.hpp>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace platform {

class BeWriter {
 public:
  using Chunk = std::span<const std::uint8_t>;
  using Consumer = std::function<void(Chunk)>;

  static constexpr std::size_t defaultChunkSize = 64 * 1024;

  // Collects the output in memory (see take()).
  BeWriter() = default;

  // Hands the output to `consumer`, chunkSize bytes at a time.
  explicit BeWriter(Consumer consumer, std::size_t chunkSize = defaultChunkSize)
      : consumer_(std::move(consumer)), chunkSize_(chunkSize == 0 ? 1 : chunkSize) {
    buffer_.reserve(chunkSize_);
  }

  // Writes into `sink`, which must outlive the writer.
  explicit BeWriter(Sink& sink) : sink_(&sink) {}

  BeWriter(const BeWriter&) = delete;
  BeWriter& operator=(const BeWriter&) = delete;

  void u8(std::uint8_t x) {
    if (sink_) {
      sink_->put(x);
      flushed_ += 1;
      return;
    }
    buffer_.push_back(x);
    if (consumer_ && buffer_.size() >= chunkSize_) flush();
  }
  void i8(std::int8_t x) { u8(static_cast<std::uint8_t>(x)); }
  void u16(std::uint16_t x) { store(x); }
  void i16(std::int16_t x) { store(static_cast<std::uint16_t>(x)); }
  void u32(std::uint32_t x) { store(x); }
  void i32(std::int32_t x) { store(static_cast<std::uint32_t>(x)); }
  void u64(std::uint64_t x) { store(x); }
  void i64(std::int64_t x) { store(static_cast<std::uint64_t>(x)); }
  void f32(float x) { store(std::bit_cast<std::uint32_t>(x)); }
  void f64(double x) { store(std::bit_cast<std::uint64_t>(x)); }

  void bytes(std::span<const std::uint8_t> b) {
    if (sink_) {
      sink_->appendCopy(b);
      flushed_ += b.size();
      return;
    }
    while (!b.empty()) {
      std::size_t take = b.size();
      if (consumer_) take = std::min(take, chunkSize_ - buffer_.size());
      buffer_.insert(buffer_.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(take));
      b = b.subspan(take);
      if (consumer_ && buffer_.size() >= chunkSize_) flush();
    }
  }

  // Hands the buffered bytes to the consumer (nothing without one).
  void flush() {
    if (consumer_ && !buffer_.empty()) {
      consumer_(Chunk(buffer_.data(), buffer_.size()));
      flushed_ += buffer_.size();
      buffer_.clear();
    }
  }

  // The bytes written so far, when there is no consumer; the writer is left
  // empty.
  std::vector<std::uint8_t> take() {
    std::vector<std::uint8_t> out;
    out.swap(buffer_);
    flushed_ += out.size();
    return out;
  }

  // Total number of bytes written.
  std::uint64_t size() const { return flushed_ + buffer_.size(); }

 private:
  template <class U>
  void store(U x) {
    if (sink_) {
      sink_->writeBe(x);
      flushed_ += sizeof(U);
      return;
    }
    std::uint8_t b[sizeof(U)];
    for (std::size_t i = 0; i < sizeof(U); ++i) {
      b[i] = static_cast<std::uint8_t>(x >> (8 * (sizeof(U) - 1 - i)));
    }
    bytes(std::span<const std::uint8_t>(b, sizeof(U)));
  }

  Sink* sink_ = nullptr;
  Consumer consumer_;
  std::size_t chunkSize_ = defaultChunkSize;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t flushed_ = 0;
};

}  // namespace platform
