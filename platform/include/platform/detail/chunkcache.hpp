#pragma once
// A per-thread cache of free blocks of memory for the structures a region
// builds (region chunks, the blocks of large arrays placed alone, text
// blocks), so that a program that drops one document and parses the next
// reuses the pages of the first instead of handing them back to the system
// allocator, which may return them to the kernel (and then every following
// parse faults them in again) or map and unmap each large block.
//
// A block goes back to the cache of the thread that frees it (a chunk whose
// last node dies on another thread joins that thread's cache: the cache is
// only ever touched by its own thread). Each thread keeps at most
// `regionCacheBound()` bytes (64 MiB by default); a block that would go
// beyond it is freed at once. A thread's cache is freed when the thread
// ends, or on demand with `releaseRegionCache()`. Under AddressSanitizer a
// cached block is poisoned, so a use after its drop is still reported.
//
// Blocks come in size classes: 512 bytes and up, eight classes per
// doubling (at most 12.5 % over the size asked). Blocks above
// `ChunkCache::maxCached` bytes are never cached.
//
// The functions below have default visibility, so that every shared object
// of the process uses one cache per thread.

#include <platform/export.hpp>

#include <atomic>
#include <bit>
#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_CHUNKCACHE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_CHUNKCACHE_ASAN 1
#endif
#endif
#ifdef PLATFORM_CHUNKCACHE_ASAN
#include <sanitizer/asan_interface.h>
#define PLATFORM_CHUNKCACHE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PLATFORM_CHUNKCACHE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PLATFORM_CHUNKCACHE_POISON(p, n) ((void)(p), (void)(n))
#define PLATFORM_CHUNKCACHE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform::detail {

class ChunkCache {
 public:
  static constexpr std::size_t minBytes = 512;
  static constexpr unsigned minShift = 9;
  static constexpr unsigned maxShift = 26;
  static constexpr std::size_t maxCached = std::size_t{1} << maxShift;
  static constexpr std::size_t defaultBound = std::size_t{64} << 20;

  // The size class holding n bytes: the block size to ask for.
  static constexpr std::size_t classBytes(std::size_t n) noexcept {
    if (n <= minBytes) return minBytes;
    const unsigned e = static_cast<unsigned>(std::bit_width(n - 1)) - 1;  // 2^e < n <= 2^(e+1)
    const std::size_t step = std::size_t{1} << (e - 3);
    return (n + step - 1) & ~(step - 1);
  }

  // A block of `bytes` (a class size), from the cache when it has one.
  void* take(std::size_t bytes) {
    if (bytes <= maxCached) {
      std::vector<void*>& list = lists_[index(bytes)];
      if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        PLATFORM_CHUNKCACHE_UNPOISON(p, bytes);
        held_ -= bytes;
        return p;
      }
    }
    return ::operator new(bytes);
  }
  // Takes back a block of `bytes` (as taken), or frees it beyond the bound.
  void give(void* p, std::size_t bytes) noexcept {
    const std::size_t most = bound().load(std::memory_order_relaxed);
    if (bytes > maxCached || held_ + bytes > most || !record(lists_[index(bytes)], p)) {
      ::operator delete(p);
      if (held_ > most) trim(most);  // the bound was lowered meanwhile
      return;
    }
    held_ += bytes;
    PLATFORM_CHUNKCACHE_POISON(p, bytes);
  }
  // Frees cached blocks until at most `keep` bytes are held.
  void trim(std::size_t keep) noexcept {
    for (unsigned i = classes; i-- > 0 && held_ > keep;) {
      const std::size_t bytes = sizeOf(i);
      std::vector<void*>& list = lists_[i];
      while (!list.empty() && held_ > keep) {
        void* p = list.back();
        list.pop_back();
        PLATFORM_CHUNKCACHE_UNPOISON(p, bytes);
        held_ -= bytes;
        ::operator delete(p);
      }
    }
  }
  std::size_t held() const noexcept { return held_; }

  // The bound every thread's cache keeps to.
  static std::atomic<std::size_t>& bound() noexcept;

 private:
  // Records a free block in its list; false when the list cannot grow.
  static bool record(std::vector<void*>& list, void* p) noexcept {
    try {
      list.push_back(p);
      return true;
    } catch (...) {
      return false;
    }
  }
  static constexpr unsigned classes = (maxShift - minShift) * 8 + 1;
  static constexpr unsigned index(std::size_t bytes) noexcept {
    const unsigned e = static_cast<unsigned>(std::bit_width(bytes)) - 1;
    return (e - minShift) * 8 + static_cast<unsigned>((bytes >> (e - 3)) - 8);
  }
  static constexpr std::size_t sizeOf(unsigned i) noexcept {
    const unsigned e = minShift + i / 8;
    return (std::size_t{8} + i % 8) << (e - 3);
  }

  // The free blocks of each class, listed outside the blocks themselves:
  // a cached block is poisoned, and the leak checker does not follow
  // pointers stored in poisoned memory.
  std::vector<void*> lists_[classes];
  std::size_t held_ = 0;
};

SUITE_VISIBLE inline std::atomic<std::size_t>& ChunkCache::bound() noexcept {
  static std::atomic<std::size_t> b{defaultBound};
  return b;
}

namespace chunkcache_detail {
// The thread's cache once made, and whether it has been freed (the thread
// is ending). Trivially destroyed, so it stays readable while the thread's
// other objects are destroyed.
struct State {
  ChunkCache* cache = nullptr;
  bool gone = false;
};
SUITE_VISIBLE inline State& state() noexcept {
  static thread_local State s;
  return s;
}
struct Owner {
  ChunkCache cache;
  ~Owner() {
    state().gone = true;
    state().cache = nullptr;
    cache.trim(0);
  }
};
}  // namespace chunkcache_detail

// The calling thread's cache; nullptr once it has been freed (while the
// thread ends), when blocks go straight to the allocator.
SUITE_VISIBLE inline ChunkCache* threadChunkCache() noexcept {
  chunkcache_detail::State& s = chunkcache_detail::state();
  if (s.cache || s.gone) [[likely]]
    return s.cache;
  static thread_local chunkcache_detail::Owner owner;
  s.cache = &owner.cache;
  return s.cache;
}

// A block of `bytes` (a class size, see ChunkCache::classBytes).
inline void* takeChunk(std::size_t bytes) {
  if (ChunkCache* c = threadChunkCache()) return c->take(bytes);
  return ::operator new(bytes);
}
// Gives back a block from takeChunk, of the same size.
inline void giveChunk(void* p, std::size_t bytes) noexcept {
  if (ChunkCache* c = threadChunkCache())
    c->give(p, bytes);
  else
    ::operator delete(p);
}

}  // namespace platform::detail

namespace platform {

// The most bytes of free region memory each thread keeps for reuse (64 MiB
// unless set); setting it trims the calling thread's cache at once, other
// threads' when they next free a block.
inline void setRegionCacheBound(std::size_t bytes) noexcept {
  detail::ChunkCache::bound().store(bytes, std::memory_order_relaxed);
  if (detail::ChunkCache* c = detail::threadChunkCache()) c->trim(bytes);
}
inline std::size_t regionCacheBound() noexcept {
  return detail::ChunkCache::bound().load(std::memory_order_relaxed);
}
// Frees the free region memory the calling thread keeps (its documents'
// memory that is still in use stays where it is).
inline void releaseRegionCache() noexcept {
  if (detail::ChunkCache* c = detail::threadChunkCache()) c->trim(0);
}
// The bytes of free region memory the calling thread keeps.
inline std::size_t regionCacheHeld() noexcept {
  const detail::ChunkCache* c = detail::threadChunkCache();
  return c ? c->held() : 0;
}

}  // namespace platform
