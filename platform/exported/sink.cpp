// The chunk steps of the byte sink (platform/text/sink.hpp), which run once a
// chunk rather than once a write. Every library carries this code and
// exports it.

#include <platform/text/sink.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace platform {

void Sink::Free::operator()(std::uint8_t* p) const noexcept { std::free(p); }

Bytes::Buffer Sink::takeGrown() {
  // Shrunk in place to the bytes written (an allocator keeps the block
  // where it is when it shrinks).
  std::uint8_t* p = grown_.release();
  if (pos_ > 0 && pos_ < cap_) {
    if (void* q = std::realloc(p, pos_)) p = static_cast<std::uint8_t*>(q);
  }
  return {detail::mallocOwner(p), p};
}

void Sink::endChunk() {
  if (grown_ != nullptr) {
    // The buffer ends here: its bytes become chunks of the cut size, and
    // the next write starts a fresh buffer.
    const std::size_t from = start_, to = pos_;
    const Bytes::Buffer grown = takeGrown();
    base_ = nullptr;
    cap_ = pos_ = start_ = 0;
    const std::size_t cut = std::max<std::size_t>(opts_.cutSize, 1);
    for (std::size_t at = from; at < to; at += cut) emit(Bytes(grown.owner, grown.data + at, std::min(cut, to - at)));
    return;
  }
  if (base_ != nullptr && pos_ > start_) {
    emit(Bytes(buf_, base_ + start_, pos_ - start_));
    start_ = pos_;
  }
}

void Sink::newBuffer(std::size_t atLeast) {
  if (opts_.contiguous && !consumer_) {
    // Twice the size, or what the write needs; the bytes written stay.
    const std::size_t want = base_ == nullptr ? opts_.firstChunkSize : Bytes::checkedSum(cap_, cap_);
    const std::size_t cap = std::max(want, Bytes::checkedSum(pos_, atLeast));
    void* q = std::realloc(grown_.get(), cap);
    if (q == nullptr) throw std::bad_alloc();
    (void)grown_.release();
    grown_.reset(static_cast<std::uint8_t*>(q));
    base_ = grown_.get();
    cap_ = cap;
    first_ = false;
    return;
  }
  endChunk();
  const std::size_t want = first_ ? opts_.firstChunkSize : opts_.chunkSize;
  first_ = false;
  cap_ = std::max(want, atLeast);
  Bytes::Buffer b = Bytes::buffer(cap_);
  buf_ = std::move(b.owner);
  base_ = b.data;
  pos_ = start_ = 0;
}

Bytes Sink::finishStrict() {
  if (grown_ != nullptr && ready_.empty()) {
    const std::size_t from = start_, n = pos_ - start_;
    Bytes::Buffer grown = takeGrown();
    base_ = nullptr;
    cap_ = pos_ = start_ = 0;
    first_ = true;
    emitted_ = 0;
    if (n == 0) return Bytes();
    return Bytes(std::move(grown.owner), grown.data + from, n);
  }
  return Bytes::concat(finishChunks());
}

LazyBytes Sink::finish() { return LazyBytes::fromChunks(finishChunks()); }

void Sink::emit(const Bytes& b) {
  emitted_ += b.size();
  if (consumer_) {
    consumer_(b);
  } else {
    ready_.push_back(b);
  }
}

}  // namespace platform
