// The per-thread chunk cache (platform/detail/chunkcache.hpp). Every library
// carries this code and exports it; the process binds every call, and the
// thread's state below, to one definition. Whether cached blocks are
// poisoned is therefore decided by how this file was compiled, not by the
// unit that takes or gives back a block.

#include <platform/detail/chunkcache.hpp>
#include <platform/core/inline.hpp>

#include <atomic>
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

namespace platform::detail::chunkcache {

namespace {

constexpr unsigned classes = (ChunkCache::maxShift - ChunkCache::minShift) * 8 + 1;
constexpr unsigned indexOf(std::size_t bytes) noexcept {
  const unsigned e = static_cast<unsigned>(std::bit_width(bytes)) - 1;
  return (e - ChunkCache::minShift) * 8 + static_cast<unsigned>((bytes >> (e - 3)) - 8);
}
constexpr std::size_t sizeOf(unsigned i) noexcept {
  const unsigned e = ChunkCache::minShift + i / 8;
  return (std::size_t{8} + i % 8) << (e - 3);
}

}  // namespace

// The bound every thread's cache keeps to. Inline, as every library defines
// it: AddressSanitizer reports a plain global defined in several of a
// program's objects, even when they are bound to one.
SUITE_VISIBLE inline std::atomic<std::size_t> bound{ChunkCache::defaultBound};

// One thread's free blocks.
class Cache {
 public:
  void* take(std::size_t bytes) {
    if (bytes <= ChunkCache::maxCached) {
      std::vector<void*>& list = lists_[indexOf(bytes)];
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
  void give(void* p, std::size_t bytes) noexcept {
    const std::size_t most = bound.load(std::memory_order_relaxed);
    if (bytes > ChunkCache::maxCached || held_ + bytes > most || !record(lists_[indexOf(bytes)], p)) {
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
  // The free blocks of each class, listed outside the blocks themselves:
  // a cached block is poisoned, and the leak checker does not follow
  // pointers stored in poisoned memory.
  std::vector<void*> lists_[classes];
  std::size_t held_ = 0;
};

// The thread's cache once made, and whether it has been freed (the thread
// is ending). Trivially destroyed, so it stays readable while the thread's
// other objects are destroyed; exported, so that the libraries' copies of
// this code share it. The cache itself is on the heap: a thread-local
// object is room in every thread's static TLS, which each library that
// carries this code would reserve for it (and a thread's stack pays for),
// whether the thread ever takes a chunk or not.
struct State {
  Cache* cache = nullptr;
  bool gone = false;
};
SUITE_VISIBLE thread_local State state;

namespace {

// Frees the thread's cache when the thread ends; made by the thread's first
// use of the cache (an empty object: its room in TLS is a byte and a guard).
struct Reaper {
  ~Reaper() {
    Cache* c = state.cache;
    state.gone = true;
    state.cache = nullptr;
    if (c) {
      c->trim(0);
      delete c;
    }
  }
};

// Makes the calling thread's cache (nullptr when there is no memory for it:
// blocks then go straight to the allocator, and the next call tries again).
SUITE_NOINLINE Cache* makeCache() noexcept {
  static thread_local Reaper reaper;
  (void)reaper;
  // (The plain form, not the nothrow one: a program that replaces the
  // allocation functions pairs each with its own; a sanitizer's runtime
  // gives its own nothrow form, which the program's delete would not pair.)
  try {
    state.cache = new Cache;
  } catch (...) {
    state.cache = nullptr;
  }
  return state.cache;
}

// The calling thread's cache; nullptr once it has been freed (while the
// thread ends), when blocks go straight to the allocator.
Cache* threadCache() noexcept {
  if (state.cache || state.gone) [[likely]]
    return state.cache;
  return makeCache();
}

}  // namespace

}  // namespace platform::detail::chunkcache

namespace platform::detail {

void* takeChunk(std::size_t bytes) {
  if (chunkcache::Cache* c = chunkcache::threadCache()) return c->take(bytes);
  return ::operator new(bytes);
}

void giveChunk(void* p, std::size_t bytes) noexcept {
  if (chunkcache::Cache* c = chunkcache::threadCache())
    c->give(p, bytes);
  else
    ::operator delete(p);
}

}  // namespace platform::detail

namespace platform {

void setRegionCacheBound(std::size_t bytes) noexcept {
  detail::chunkcache::bound.store(bytes, std::memory_order_relaxed);
  if (detail::chunkcache::Cache* c = detail::chunkcache::threadCache()) c->trim(bytes);
}

std::size_t regionCacheBound() noexcept { return detail::chunkcache::bound.load(std::memory_order_relaxed); }

void releaseRegionCache() noexcept {
  if (detail::chunkcache::Cache* c = detail::chunkcache::threadCache()) c->trim(0);
}

std::size_t regionCacheHeld() noexcept {
  const detail::chunkcache::Cache* c = detail::chunkcache::threadCache();
  return c ? c->held() : 0;
}

}  // namespace platform
