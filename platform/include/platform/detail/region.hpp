#pragma once
// A region places the counted nodes of a structure being built (a parsed
// document: its values, tree nodes and vector backings) one after another in
// slabs that grow from 512 bytes to 64 KiB, instead of one allocation
// each. The nodes stay counted one by one and each knows its slab (a short
// offset back to the slab's start), so a node that escapes keeps exactly
// its own slab alive; a slab is freed when the last node placed in it dies
// (RegionSlab in refcount.hpp) and goes back to the region cache of the
// thread that frees it, so the next document reuses its pages
// (regioncache.hpp). Nodes too large for a slab may be placed alone, in a
// slab of their own from the same cache (placeAlone). Used by one thread
// at a time.
//
// A region made for a document (RegionDoc, refcount.hpp) counts nothing per
// node or per slab: every node placed carries the document's mark as its
// count (`count()`, stored by whoever builds the node), every slab is
// linked into the document, large nodes too (placeLarge), and the document
// frees them all at once when its last handle goes.

#include <platform/detail/refcount.hpp>
#include <platform/core/inline.hpp>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace platform::detail {

class Region {
 public:
  // Nodes larger than this are placed alone (placeAlone).
  static constexpr std::size_t maxPlaced = 4096;

  // A placement, room for one node: where it goes, and its offset from its
  // slab's start in units of RegionSlab::unit (never 0: the slab header
  // comes first).
  struct Placement {
    void* at;
    std::uint16_t units;
  };

  Region() = default;
  // A region whose nodes and slabs the document doc holds (none: as
  // Region()).
  explicit Region(RegionDoc* doc) noexcept : doc_(doc), count_(doc ? doc->mark() : 1) {}
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  ~Region() { retire(); }

  // Room for a node of `bytes` (alignment at most 8, bytes at most
  // maxPlaced), counted as one live node of the current slab. The node
  // must be built there; `unplace` takes the count back if that fails.
  Placement place(std::size_t bytes) {
    bytes = (bytes + RegionSlab::unit - 1) & ~(RegionSlab::unit - 1);
    if (used_ + bytes > size_) [[unlikely]]
      grow(bytes);
    const std::size_t off = used_;
    used_ += bytes;
    ++made_;
    return {cur_->bytesAt(off), static_cast<std::uint16_t>(off / RegionSlab::unit)};
  }
  void unplace() noexcept { --made_; }  // the room stays unused

  // Room for one node of `bytes` (alignment at most 8, any size) in a slab
  // of its own, counted as its one live node: when it dies the slab goes
  // back to the cache, as every slab does. For nodes above maxPlaced.
  static Placement placeAlone(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - RegionSlab::header) throw std::bad_alloc();
    const std::size_t total = RegionSlab::header + bytes;
    const std::size_t size = total <= RegionCache::maxCached ? RegionCache::classBytes(total) : total;
    RegionSlab* c = ::new (takeSlab(size)) RegionSlab();
    c->live.store(1, Order::relaxed);
    c->bytes = size;
    return {reinterpret_cast<unsigned char*>(c) + RegionSlab::header,
            static_cast<std::uint16_t>(RegionSlab::header / RegionSlab::unit)};
  }
  // Room for a node of any size: placed when it fits a slab, else alone
  // (linked into the document for a document's region).
  Placement placeLarge(std::size_t bytes) {
    if (bytes <= maxPlaced) return place(bytes);
    const Placement s = placeAlone(bytes);
    if (doc_) doc_->adopt(RegionSlab::of(s.at, s.units));
    return s;
  }
  RegionSlab* slab() const noexcept { return cur_; }
  // The count a node placed here starts with: 1, or its document's mark.
  std::size_t count() const noexcept { return count_; }
  // Gives n, a node just placed here, its starting count (count()). Only
  // node types that declare themselves held by documents (documentHeld,
  // refcount.hpp) may carry a document's mark: the others' copies and drops
  // do not look for it.
  template <class N>
  void hold(N* n) const noexcept {
    static_assert(documentHeld<N>, "a node type placed in a document's region must declare documentHeld");
    n->rc.store(count_, Order::relaxed);
  }
  RegionDoc* doc() const noexcept { return doc_; }
  // Ends the current slab (a document's region: links it into the
  // document, which then holds every slab). Placing again starts another.
  void close() noexcept { retire(); }

  // A T built in place from args, with its offset units (see Placement).
  template <class T, class... A>
  std::pair<T*, std::uint16_t> build(A&&... args) {
    static_assert(alignof(T) <= RegionSlab::unit && sizeof(T) <= maxPlaced, "a region node of at most 4 KiB, 8-aligned");
    const Placement s = place(sizeof(T));
    try {
      return {::new (s.at) T(std::forward<A>(args)...), s.units};
    } catch (...) {
      unplace();
      throw;
    }
  }

 private:
  struct Slab : RegionSlab {
    void* bytesAt(std::size_t off) noexcept { return reinterpret_cast<unsigned char*>(this) + off; }
  };
  // Ends the current slab: its hold becomes the count of nodes placed.
  void retire() noexcept {
    if (!cur_) return;
    RegionSlab* c = std::exchange(cur_, nullptr);
    if (doc_) {
      doc_->adopt(c);
      made_ = used_ = size_ = 0;
      return;
    }
    // live = hold - deaths so far; becomes made - deaths.
    const std::size_t delta = made_ - RegionSlab::hold;
    if (c->live.fetch_add(delta, Order::acqRel) + delta == 0) c->free();
    made_ = used_ = size_ = 0;
  }
  // Out of line, so that the placing loops stay as small as before the
  // slab was taken by a call into the library.
  SUITE_NOINLINE void grow(std::size_t need) {
    retire();
    std::size_t bytes = nextBytes_;
    if (nextBytes_ < RegionSlab::maxBytes) nextBytes_ *= 2;
    while (bytes < RegionSlab::header + need) bytes *= 2;
    cur_ = ::new (takeSlab(bytes)) Slab();
    cur_->bytes = bytes;
    used_ = RegionSlab::header;
    size_ = bytes;
  }

  RegionDoc* doc_ = nullptr;
  std::size_t count_ = 1;
  Slab* cur_ = nullptr;
  std::size_t used_ = 0;  // bytes from the slab's start
  std::size_t size_ = 0;
  std::size_t made_ = 0;  // nodes placed in the current slab
  std::size_t nextBytes_ = 512;
};

}  // namespace platform::detail
