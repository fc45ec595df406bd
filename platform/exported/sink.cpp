// The chunk steps of the byte sink (platform/text/sink.hpp), which run once a
// chunk rather than once a write. Every library carries this code and
// exports it.

#include <platform/text/sink.hpp>

#include <algorithm>
#include <cstddef>

namespace platform {

void Sink::endChunk() {
  if (buf_ != nullptr && pos_ > start_) {
    emit(Bytes(buf_, buf_.get() + start_, pos_ - start_));
    start_ = pos_;
  }
}

void Sink::newBuffer(std::size_t atLeast) {
  endChunk();
  const std::size_t want = first_ ? opts_.firstChunkSize : opts_.chunkSize;
  first_ = false;
  cap_ = std::max(want, atLeast);
  buf_ = Bytes::allocate(cap_);
  pos_ = start_ = 0;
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
