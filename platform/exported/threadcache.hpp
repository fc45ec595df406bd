// What the per-thread caches of free memory share (chunkcache.cpp,
// nodecache.cpp): whether cached memory is poisoned, and how a thread's
// cache is made on its first use and freed when the thread ends.
//
// Each cache keeps its thread's state in a variable of its own file:
// trivially destroyed, so it stays readable while the thread's other
// objects are destroyed, and exported, so that the libraries' copies of the
// cache's code share one state per thread. The cache itself is on the
// heap: a thread-local object is room in every thread's static TLS, which
// each library that carries this code would reserve for it (and a thread's
// stack pays for), whether the thread ever uses the cache or not.

#pragma once

#include <platform/core/inline.hpp>

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_THREADCACHE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_THREADCACHE_ASAN 1
#endif
#endif
#ifdef PLATFORM_THREADCACHE_ASAN
#include <sanitizer/asan_interface.h>
// Cached memory is poisoned, so a use of a freed block or node is reported
// as it would be had it gone back to the allocator.
#define PLATFORM_THREADCACHE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PLATFORM_THREADCACHE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PLATFORM_THREADCACHE_POISON(p, n) ((void)(p), (void)(n))
#define PLATFORM_THREADCACHE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform::detail {

// A thread's cache once made, and whether it has been freed (the thread is
// ending).
template <class Cache>
struct ThreadCacheState {
  Cache* cache = nullptr;
  bool gone = false;
};

// The calling thread's cache of the state `state()` names. `Cache`'s
// destructor gives everything it holds back to the allocator.
template <class Cache, ThreadCacheState<Cache>& (*state)() noexcept>
class ThreadCache {
 public:
  // The thread's cache; nullptr once it has been freed (while the thread
  // ends), or when there was no memory to make it: callers then go straight
  // to the allocator, and the next call tries again.
  SUITE_INLINE static Cache* get() noexcept {
    ThreadCacheState<Cache>& s = state();
    if (s.cache || s.gone) [[likely]]
      return s.cache;
    return make();
  }

 private:
  // Frees the thread's cache when the thread ends; made by the thread's
  // first use of the cache (an empty object: its room in TLS is a byte and
  // a guard).
  struct Reaper {
    ~Reaper() {
      ThreadCacheState<Cache>& s = state();
      Cache* c = s.cache;
      s.gone = true;
      s.cache = nullptr;
      delete c;
    }
  };

  SUITE_NOINLINE static Cache* make() noexcept {
    static thread_local Reaper reaper;
    (void)reaper;
    ThreadCacheState<Cache>& s = state();
    // (The plain form, not the nothrow one: a program that replaces the
    // allocation functions pairs each with its own; a sanitizer's runtime
    // gives its own nothrow form, which the program's delete would not
    // pair.)
    try {
      s.cache = new Cache;
    } catch (...) {
      s.cache = nullptr;
    }
    return s.cache;
  }
};

}  // namespace platform::detail
