// The per-thread region cache (platform/detail/regioncache.hpp). Every library
// carries this code and exports it; the process binds every call, and the
// thread's state below, to one definition. Whether cached slabs are
// poisoned is therefore decided by how this file was compiled, not by the
// unit that takes or gives back a slab.

#include <platform/detail/regioncache.hpp>
#include <platform/core/inline.hpp>
#include <platform/detail/perthread.hpp>

#include "poison.hpp"

#include <atomic>
#include <new>
#include <vector>

namespace platform::detail::regioncache {

namespace {

constexpr unsigned classes = (RegionCache::maxShift - RegionCache::minShift) * 8 + 1;
constexpr unsigned indexOf(std::size_t bytes) noexcept {
  const unsigned e = static_cast<unsigned>(std::bit_width(bytes)) - 1;
  return (e - RegionCache::minShift) * 8 + static_cast<unsigned>((bytes >> (e - 3)) - 8);
}
constexpr std::size_t sizeOf(unsigned i) noexcept {
  const unsigned e = RegionCache::minShift + i / 8;
  return (std::size_t{8} + i % 8) << (e - 3);
}

}  // namespace

// The bound every thread's cache keeps to. Inline, as every library defines
// it: AddressSanitizer reports a plain global defined in several of a
// program's objects, even when they are bound to one.
SUITE_VISIBLE inline std::atomic<std::size_t> bound{RegionCache::defaultBound};

// One thread's free slabs.
class Cache {
 public:
  void* take(std::size_t bytes) {
    if (bytes <= RegionCache::maxCached) {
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
    if (bytes > RegionCache::maxCached || held_ + bytes > most || !record(lists_[indexOf(bytes)], p)) {
      ::operator delete(p);
      if (held_ > most) trim(most);  // the bound was lowered meanwhile
      return;
    }
    held_ += bytes;
    PLATFORM_CACHE_POISON(p, bytes);
  }
  // Frees cached slabs until at most `keep` bytes are held.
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
  // Records a free slab in its list; false when the list cannot grow.
  static bool record(std::vector<void*>& list, void* p) noexcept {
    try {
      list.push_back(p);
      return true;
    } catch (...) {
      return false;
    }
  }
  // The free slabs of each class, listed outside the slabs themselves:
  // a cached slab is poisoned, and the leak checker does not follow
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

}  // namespace platform::detail::regioncache

namespace platform::detail {

void* takeSlab(std::size_t bytes) {
  if (regioncache::Cache* c = regioncache::threadCache()) return c->take(bytes);
  return ::operator new(bytes);
}

void giveSlab(void* p, std::size_t bytes) noexcept {
  if (regioncache::Cache* c = regioncache::threadCache())
    c->give(p, bytes);
  else
    ::operator delete(p);
}

}  // namespace platform::detail

namespace platform {

void setRegionCacheBound(std::size_t bytes) noexcept {
  detail::regioncache::bound.store(bytes, std::memory_order_relaxed);
  if (detail::regioncache::Cache* c = detail::regioncache::threadCache()) c->trim(bytes);
}

std::size_t regionCacheBound() noexcept { return detail::regioncache::bound.load(std::memory_order_relaxed); }

void releaseRegionCache() noexcept {
  if (detail::regioncache::Cache* c = detail::regioncache::threadCache()) c->trim(0);
}

std::size_t regionCacheHeld() noexcept {
  const detail::regioncache::Cache* c = detail::regioncache::threadCache();
  return c ? c->held() : 0;
}

}  // namespace platform
