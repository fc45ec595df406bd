// The per-thread chunk cache (platform/detail/chunkcache.hpp). Every library
// carries this code and exports it; the process binds every call, and the
// thread's state below, to one definition. Whether cached blocks are
// poisoned is therefore decided by how this file was compiled, not by the
// unit that takes or gives back a block.

#include <platform/detail/chunkcache.hpp>
#include <platform/core/inline.hpp>
#include <platform/detail/perthread.hpp>

#include "poison.hpp"

#include <atomic>
#include <new>
#include <vector>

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
        PLATFORM_CACHE_UNPOISON(p, bytes);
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
    PLATFORM_CACHE_POISON(p, bytes);
  }
  // Frees cached blocks until at most `keep` bytes are held.
  void trim(std::size_t keep) noexcept {
    for (unsigned i = classes; i-- > 0 && held_ > keep;) {
      const std::size_t bytes = sizeOf(i);
      std::vector<void*>& list = lists_[i];
      while (!list.empty() && held_ > keep) {
        void* p = list.back();
        list.pop_back();
        PLATFORM_CACHE_UNPOISON(p, bytes);
        held_ -= bytes;
        ::operator delete(p);
      }
    }
  }
  std::size_t held() const noexcept { return held_; }
  ~Cache() { trim(0); }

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

// The thread's state (platform/detail/perthread.hpp).
SUITE_VISIBLE thread_local PerThreadState<Cache> state;

namespace {

PerThreadState<Cache>& stateOf() noexcept { return state; }
Cache* threadCache() noexcept { return PerThread<Cache, &stateOf>::get(); }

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
