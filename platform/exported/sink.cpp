// The chunk steps of the byte sink (platform/text/sink.hpp), which run once a
// chunk rather than once a write. Every library carries this code and
// exports it.

#include <platform/text/sink.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {

namespace {
// A contiguous sink's buffer starts with the owner of its bytes, made when
// the buffer is handed over (before that the room is bytes only, moved by
// realloc as they are).
constexpr std::size_t kHead = sizeof(detail::BytesOwner);
static_assert(kHead % alignof(std::max_align_t) == 0, "the bytes start aligned");

void freeGrown(detail::BytesOwner* o) noexcept {
  o->~BytesOwner();
  std::free(o);
}
}  // namespace

void Sink::Free::operator()(std::uint8_t* p) const noexcept { std::free(p); }

Bytes::Buffer Sink::takeGrown() {
  // Shrunk in place to the bytes written (an allocator keeps the block
  // where it is when it shrinks).
  std::uint8_t* p = grown_.release();
  if (pos_ < cap_) {
    if (void* q = std::realloc(p, kHead + pos_)) p = static_cast<std::uint8_t*>(q);
  }
  auto* o = ::new (static_cast<void*>(p)) detail::BytesOwner();
  o->free = &freeGrown;
  return {detail::OwnerRef::adopt(o), p + kHead};
}

Bytes Sink::takeWhole() {
  const std::size_t from = start_, n = pos_ - start_;
  Bytes::Buffer grown = takeGrown();
  reset();
  return Bytes(std::move(grown.owner), grown.data + from, n);
}

void Sink::endChunk() {
  if (inScratch_) {
    // The caller's room ends here: its bytes are copied out as a chunk,
    // and the next write starts in the room again.
    if (pos_ > start_) emit(Bytes::copy(std::span<const std::uint8_t>(base_ + start_, pos_ - start_)));
    base_ = nullptr;
    cap_ = pos_ = start_ = 0;
    inScratch_ = false;
    return;
  }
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
    if (base_ == nullptr && opts_.scratch != nullptr && opts_.scratchSize >= atLeast) {
      base_ = opts_.scratch;
      cap_ = opts_.scratchSize;
      inScratch_ = true;
      first_ = false;
      return;
    }
    // Twice the size, or what the write needs, or the size expected; the
    // bytes written stay.
    std::size_t want = base_ == nullptr ? opts_.firstChunkSize : Bytes::checkedSum(cap_, cap_);
    if (base_ == nullptr || inScratch_) want = std::max(want, opts_.expect);
    const std::size_t cap = std::max(want, Bytes::checkedSum(pos_, atLeast));
    const std::size_t block = Bytes::checkedSum(kHead, cap);
    if (inScratch_) {
      // Out of the caller's room: its bytes move to the heap once.
      void* q = std::malloc(block);
      if (q == nullptr) throw std::bad_alloc();
      grown_.reset(static_cast<std::uint8_t*>(q));
      if (pos_ > 0) std::memcpy(grown_.get() + kHead, base_, pos_);
      inScratch_ = false;
    } else {
      void* q = std::realloc(grown_.get(), block);
      if (q == nullptr) throw std::bad_alloc();
      (void)grown_.release();
      grown_.reset(static_cast<std::uint8_t*>(q));
    }
    base_ = grown_.get() + kHead;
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
  if (inScratch_ && ready_.empty()) {
    // The caller's room: one copy into a buffer of the output's size.
    const std::span<const std::uint8_t> b(base_ + start_, pos_ - start_);
    reset();
    return Bytes::copy(b);
  }
  if (grown_ != nullptr && ready_.empty()) return takeWhole();
  return Bytes::concat(finishChunks());
}

LazyBytes Sink::finish() {
  // An output within one piece of the cut size: that piece, without the
  // list of chunks.
  if (whole() && pos_ - start_ <= std::max<std::size_t>(opts_.cutSize, 1)) {
    if (grown_ != nullptr) return LazyBytes(takeWhole());
    // The caller's room: one copy, the chunk and its node in one block,
    // made in the result's own place (the room is the caller's, so the
    // sink can start over before the copy).
    const std::span<const std::uint8_t> b(base_ + start_, pos_ - start_);
    reset();
    return LazyBytes::copyOf(b);
  }
  return LazyBytes::fromChunks(finishChunks());
}

void Sink::emit(const Bytes& b) {
  emitted_ += b.size();
  if (consumer_) {
    consumer_(b);
  } else {
    ready_.push_back(b);
  }
}

}  // namespace platform
