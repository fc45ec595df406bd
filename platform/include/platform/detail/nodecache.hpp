#pragma once
// A per-thread cache of free trie nodes by size, for the hash trie
// (hamt.hpp): an update frees the nodes of the path it replaced and
// allocates nodes of the same sizes, and a consuming insert frees a node
// of one size for one item larger, so the nodes a thread frees are what
// its next updates ask for. Taking one from the cache is a pop from a list
// instead of a walk through the general allocator's bins.
//
// Sizes come in classes of 16 bytes up to `NodeCache::maxBytes`; larger
// nodes go to the allocator. A node goes back to the cache of the thread
// that frees it (a node dropped on another thread joins that thread's
// cache: a cache is only ever touched by its own thread). Each thread keeps
// at most `NodeCache::bound` bytes of free nodes, and of one size at most
// `NodeCache::perClass` nodes or, for small nodes, as many as fill
// `NodeCache::classRoom` bytes (the path of a tree's update is a dozen or
// more nodes of one size); a node beyond either is freed at once. A full
// cache asked for a size it has none of frees a node of another size, so
// the room left by sizes no longer asked for moves to the sizes in demand.
// A thread's cache is freed when the thread ends.
//
// Nodes of the large classes (`NodeCache::blockFrom` on, 1 KB and more) are
// carved from blocks of one class (nodecache.cpp), each a single allocation
// holding several nodes, so that a program making such nodes asks the
// allocator for a block now and then instead of once a node: the general
// allocator's path for requests of that size gathers the small chunks freed
// before it each time, which after a program has freed large structures of
// small nodes costs more than the node's whole update. A block goes back to
// the allocator when the last of its nodes is freed, whichever thread frees
// it. In a library built with AddressSanitizer every node is an allocation
// of its own and a cached node is poisoned, so a use after its drop, or
// past its end, is still reported.
//
// Taking, giving back and poisoning are compiled once
// (platform/exported/nodecache.cpp) into every library and exported, as
// the region cache's are (regioncache.hpp).

#include <platform/core/export.hpp>

#include <cstddef>

namespace platform::detail {

struct NodeCache {
  static constexpr std::size_t unit = 16;
  static constexpr std::size_t classes = 255;
  // The first class carved from blocks (1016 bytes: with the allocator's
  // header, the smallest of its large requests).
  static constexpr unsigned blockFrom = 64;
  // The largest node cached: the bytes of the last class (4072). A node
  // of up to 8 bytes more would round up to a class past the last.
  static constexpr std::size_t maxBytes = classes * unit - 8;
  static constexpr std::size_t bound = std::size_t{32} << 10;
  static constexpr std::size_t perClass = 8;
  static constexpr std::size_t classRoom = 2048;
  // The nodes of class c a thread keeps at most.
  static constexpr std::size_t keepOf(unsigned c) noexcept {
    return classRoom / classBytes(c) > perClass ? classRoom / classBytes(c) : perClass;
  }

  // The class of a node of n bytes (1 .. classes), or 0 when it is not
  // cached; the bytes of a class: a multiple of 16 less the 8 bytes of the
  // allocator's own header, the sizes it hands out without rounding up.
  static constexpr unsigned classOf(std::size_t n) noexcept {
    return n <= maxBytes ? static_cast<unsigned>((n + 8 + unit - 1) / unit) : 0U;
  }
  static constexpr std::size_t classBytes(unsigned c) noexcept { return c * unit - 8; }
};
static_assert(NodeCache::classOf(NodeCache::maxBytes) == NodeCache::classes &&
              NodeCache::classOf(NodeCache::maxBytes + 1) == 0 &&
              NodeCache::classBytes(NodeCache::classes) == NodeCache::maxBytes);

// A node of class c (1 .. NodeCache::classes), from the calling thread's
// cache when it holds one; throws std::bad_alloc as operator new does.
SUITE_VISIBLE void* takeNode(unsigned c);
// Gives back a node from takeNode(c): to the calling thread's cache, or to
// the allocator beyond the cache's bounds.
SUITE_VISIBLE void giveNode(void* p, unsigned c) noexcept;
// The bytes of free nodes the calling thread keeps.
SUITE_VISIBLE std::size_t nodeCacheHeld() noexcept;
// Frees the free nodes the calling thread keeps.
SUITE_VISIBLE void releaseNodeCache() noexcept;

}  // namespace platform::detail
