#pragma once
// A per-thread cache of free slabs of memory for the structures a region
// builds (its slabs, those of large arrays placed alone, the text
// arena's), so that a program that drops one document and parses the next
// reuses the pages of the first instead of handing them back to the system
// allocator, which may return them to the kernel (and then every following
// parse faults them in again) or map and unmap each large slab.
//
// A slab goes back to the cache of the thread that frees it (a chunk whose
// last node dies on another thread joins that thread's cache: the cache is
// only ever touched by its own thread). Each thread keeps at most
// `regionCacheBound()` bytes (64 MiB by default); a slab that would go
// beyond it is freed at once. A thread's cache is freed when the thread
// ends, or on demand with `releaseRegionCache()`. In a library built with
// AddressSanitizer a cached slab is poisoned, so a use after its drop is
// still reported.
//
// Slabs come in size classes: 512 bytes and up, eight classes per
// doubling (at most 12.5 % over the size asked). Slabs above
// `RegionCache::maxCached` bytes are never cached.
//
// Only the size classes are here. Taking, giving back and poisoning are
// compiled once (platform/exported/regioncache.cpp) into every library and
// exported: the process binds them, and the per-thread state they keep, to
// one definition, so a slab is poisoned or not by the same code wherever it
// is taken or given back, whether or not the program that includes this
// header is itself built with a sanitizer.

#include <platform/core/export.hpp>

#include <bit>
#include <cstddef>

namespace platform::detail {

struct RegionCache {
  static constexpr std::size_t minBytes = 512;
  static constexpr unsigned minShift = 9;
  static constexpr unsigned maxShift = 26;
  static constexpr std::size_t maxCached = std::size_t{1} << maxShift;
  static constexpr std::size_t defaultBound = std::size_t{64} << 20;

  // The size class holding n bytes: the slab size to ask for.
  static constexpr std::size_t classBytes(std::size_t n) noexcept {
    if (n <= minBytes) return minBytes;
    const unsigned e = static_cast<unsigned>(std::bit_width(n - 1)) - 1;  // 2^e < n <= 2^(e+1)
    const std::size_t step = std::size_t{1} << (e - 3);
    return (n + step - 1) & ~(step - 1);
  }
};

// A slab of `bytes` (a class size, see RegionCache::classBytes, or any size
// above RegionCache::maxCached), from the calling thread's cache when it has
// one.
SUITE_VISIBLE void* takeSlab(std::size_t bytes);
// Gives back a slab from takeSlab, of the same size: to the calling
// thread's cache, or to the allocator beyond the bound.
SUITE_VISIBLE void giveSlab(void* p, std::size_t bytes) noexcept;

}  // namespace platform::detail

namespace platform {

// The most bytes of free region memory each thread keeps for reuse (64 MiB
// unless set); setting it trims the calling thread's cache at once, other
// threads' when they next free a slab.
SUITE_VISIBLE void setRegionCacheBound(std::size_t bytes) noexcept;
SUITE_VISIBLE std::size_t regionCacheBound() noexcept;
// Frees the free region memory the calling thread keeps (its documents'
// memory that is still in use stays where it is).
SUITE_VISIBLE void releaseRegionCache() noexcept;
// The bytes of free region memory the calling thread keeps.
SUITE_VISIBLE std::size_t regionCacheHeld() noexcept;

}  // namespace platform
