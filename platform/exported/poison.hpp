// Whether memory the per-thread caches hold (regioncache.cpp, nodecache.cpp)
// is poisoned: under AddressSanitizer a cached block or node is, so that a
// use of it is reported as it would be had it gone back to the allocator.

#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_CACHE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_CACHE_ASAN 1
#endif
#endif
#ifdef PLATFORM_CACHE_ASAN
#include <sanitizer/asan_interface.h>
#define PLATFORM_CACHE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PLATFORM_CACHE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PLATFORM_CACHE_POISON(p, n) ((void)(p), (void)(n))
#define PLATFORM_CACHE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

