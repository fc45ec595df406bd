// The per-thread cache of free trie nodes (platform/detail/nodecache.hpp).
// Every library carries this code and exports it; the process binds every
// call, and the thread's state below, to one definition.

#include <platform/detail/nodecache.hpp>
#include <platform/core/inline.hpp>
#include <platform/detail/perthread.hpp>

#include "poison.hpp"

#include <platform/detail/atomic.hpp>

#include <cstdint>
#include <new>
#include <vector>

namespace platform::detail::nodecache {

namespace {

#ifndef PLATFORM_CACHE_ASAN
// The blocks of the large classes. A block holds `count` slots of one
// class, each 16 * class bytes: an 8-byte word naming the block, then the
// node (16-byte aligned, as the allocator's own are). `live` counts the
// slots not given back to it: all of them while the thread that made the
// block still carves from it, then each carved node until it is freed.
// The last to leave frees the block, on whichever thread.
struct Block {
  Atomic<std::size_t> live;
  std::uint32_t count;
  std::uint32_t cls;
  std::uint64_t pad;  // the first slot's word at 24, its node at 32
};
static_assert(sizeof(Block) == 24, "a slot's node lies on a 16-byte boundary");

constexpr std::size_t slotBytes(unsigned c) noexcept { return std::size_t{c} * NodeCache::unit; }
// A block's largest size (below the allocator's threshold for mapping its
// own pages), and its fewest and most slots.
constexpr std::size_t blockRoom = std::size_t{64} << 10;
constexpr std::uint32_t firstSlots = 4;
constexpr std::uint32_t mostSlots(unsigned c) noexcept {
  return static_cast<std::uint32_t>((blockRoom - sizeof(Block)) / slotBytes(c));
}
static_assert(mostSlots(NodeCache::classes) >= firstSlots);

Block*& blockOf(void* node) noexcept { return *reinterpret_cast<Block**>(static_cast<unsigned char*>(node) - 8); }
void* slotNode(Block* b, std::uint32_t i) noexcept {
  return reinterpret_cast<unsigned char*>(b) + sizeof(Block) + std::size_t{i} * slotBytes(b->cls) + 8;
}

// A block of `count` slots of class c, all counted live (its maker holds
// those it has not carved yet).
Block* makeBlock(unsigned c, std::uint32_t count) {
  void* mem = ::operator new(sizeof(Block) + std::size_t{count} * slotBytes(c));
  Block* b = ::new (mem) Block{{count}, count, c, 0};
  return b;
}
// k slots of b given back; the last frees it.
void leaveBlock(Block* b, std::size_t k) noexcept {
  if (b->live.fetch_sub(k, Order::acqRel) == k) {
    b->~Block();
    ::operator delete(static_cast<void*>(b));
  }
}
// A node of a large class made outside any block (on a thread whose cache
// is gone): its word names no block.
void* loneNode(unsigned c) {
  unsigned char* mem = static_cast<unsigned char*>(::operator new(slotBytes(c) + 8));
  void* node = mem + 16;
  blockOf(node) = nullptr;
  return node;
}
#endif

// Gives node p of class c back to where it came from: its block, or the
// allocator.
SUITE_NOINLINE void freeNode(void* p, unsigned c) noexcept {
#ifndef PLATFORM_CACHE_ASAN
  if (c >= NodeCache::blockFrom) {
    if (Block* b = blockOf(p))
      leaveBlock(b, 1);
    else
      ::operator delete(static_cast<void*>(static_cast<unsigned char*>(p) - 16));
    return;
  }
#endif
  (void)c;
  ::operator delete(p);
}
// A new node of class c from the allocator (outside any cache).
void* allocNode(unsigned c) {
#ifndef PLATFORM_CACHE_ASAN
  if (c >= NodeCache::blockFrom) return loneNode(c);
#endif
  return ::operator new(NodeCache::classBytes(c));
}

}  // namespace

// One thread's free nodes, a list per class. Without AddressSanitizer a
// free node holds the link to the next one in its first word, so taking
// and giving back touch the node and the list's head alone. With it the
// lists are kept outside the nodes: a cached node is poisoned, and the leak
// checker does not follow pointers stored in poisoned memory.
class Cache {
 public:
  void* take(unsigned c) {
    List* list = &lists_[c - 1];
    const std::size_t bytes = NodeCache::classBytes(c);
    if (list->count == 0) return missed(c);
    void* p = pop(*list);
    PLATFORM_CACHE_UNPOISON(p, bytes);
    held_ -= bytes;
    return p;
  }
  void give(void* p, unsigned c) noexcept {
    const std::size_t bytes = NodeCache::classBytes(c);
    List* list = &lists_[c - 1];
    if (held_ + bytes > NodeCache::bound || list->count >= NodeCache::keepOf(c) || !push(*list, p)) {
      freeNode(p, c);
      return;
    }
    if (c > top_) top_ = c;
    held_ += bytes;
    PLATFORM_CACHE_POISON(p, bytes);
  }
  Cache() = default;
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;
  ~Cache() {
    clear();
#ifndef PLATFORM_CACHE_ASAN
    delete large_;
#endif
  }
  void clear() noexcept {
    for (unsigned c = 1; c <= NodeCache::classes; ++c) {
      List* list = &lists_[c - 1];
      while (list->count != 0) {
        void* p = pop(*list);
        PLATFORM_CACHE_UNPOISON(p, NodeCache::classBytes(c));
        freeNode(p, c);
      }
    }
    held_ = 0;
    top_ = 0;
#ifndef PLATFORM_CACHE_ASAN
    // The slots not carved yet go back with the blocks they are in, and
    // the next blocks start small again.
    if (large_) {
      for (Carve& k : large_->carve) {
        if (k.block) leaveBlock(k.block, k.block->count - k.next);
        k = Carve{};
      }
    }
#endif
  }
  std::size_t held() const noexcept { return held_; }

 private:
#ifdef PLATFORM_CACHE_ASAN
  struct List {
    std::vector<void*> nodes;
    std::size_t count = 0;
  };
  static bool push(List& list, void* p) noexcept {
    try {
      list.nodes.push_back(p);
    } catch (...) {
      return false;
    }
    ++list.count;
    return true;
  }
  static void* pop(List& list) noexcept {
    void* p = list.nodes.back();
    list.nodes.pop_back();
    --list.count;
    return p;
  }
#else
  struct List {
    void* head = nullptr;
    std::size_t count = 0;
  };
  // A free node's first word links it to the next: a node of any class
  // has room for a pointer, and it is made afresh when taken.
  static bool push(List& list, void* p) noexcept {
    ::new (p) void*(list.head);
    list.head = p;
    ++list.count;
    return true;
  }
  static void* pop(List& list) noexcept {
    void* p = list.head;
    list.head = *static_cast<void**>(p);
    --list.count;
    return p;
  }
  // A large class's block being carved (null when none is), its next
  // slot, and the slots of the next block.
  struct Carve {
    Block* block = nullptr;
    std::uint32_t next = 0;
    std::uint32_t slots = 0;
  };
#endif
#ifndef PLATFORM_CACHE_ASAN
  static constexpr unsigned largeClasses = NodeCache::classes + 1 - NodeCache::blockFrom;
  // The large classes' blocks, made by the thread's first new node of a
  // large class: a thread that makes none (maps of small items) holds no
  // room for them.
  struct Large {
    Carve carve[largeClasses];
  };
#endif

  // A size in demand that the cache has none of: when the cache is full,
  // a node of another size goes back to the allocator, so that the room
  // held by sizes no longer asked for moves to this one. Out of line, as
  // the ways to the allocator below are, so that taking and giving back a
  // cached node stay a few instructions.
  SUITE_NOINLINE void* missed(unsigned c) {
    if (held_ + NodeCache::classBytes(c) > NodeCache::bound) evictOne();
    return fresh(c);
  }
  // A node of class c the cache holds none of: carved from the class's
  // block for the large classes (a new block when it is used up, each
  // twice the slots of the one before up to a block's room, so a thread
  // that makes few such nodes holds little), from the allocator for the
  // others.
  void* fresh(unsigned c) {
#ifndef PLATFORM_CACHE_ASAN
    if (c >= NodeCache::blockFrom) {
      if (!large_) large_ = new Large;
      Carve& k = large_->carve[c - NodeCache::blockFrom];
      if (!k.block) {
        const std::uint32_t count = k.slots ? k.slots : firstSlots;
        k.block = makeBlock(c, count);
        k.next = 0;
        k.slots = count * 2 < mostSlots(c) ? count * 2 : mostSlots(c);
      }
      Block* b = k.block;
      void* node = slotNode(b, k.next++);
      blockOf(node) = b;
      // A block used up is its nodes' alone (the last of them frees it):
      // the cache lets go of it at once.
      if (k.next == b->count) k.block = nullptr;
      return node;
    }
#endif
    return ::operator new(NodeCache::classBytes(c));
  }
  // Frees one cached node, of the next class holding any after the last
  // one evicted from; the walk goes no further than the largest class
  // cached, so that a thread using small classes alone does not walk the
  // large ones' empty lists.
  void evictOne() noexcept {
    for (unsigned i = 0; i < top_; ++i) {
      cursor_ = cursor_ + 1 < top_ ? cursor_ + 1 : 0;
      List& list = lists_[cursor_];
      if (list.count == 0) continue;
      const unsigned c = cursor_ + 1;
      const std::size_t bytes = NodeCache::classBytes(c);
      void* p = pop(list);
      PLATFORM_CACHE_UNPOISON(p, bytes);
      held_ -= bytes;
      freeNode(p, c);
      return;
    }
  }

  List lists_[NodeCache::classes];
#ifndef PLATFORM_CACHE_ASAN
  Large* large_ = nullptr;
#endif
  std::size_t held_ = 0;
  unsigned top_ = 0;     // the largest class given back to the lists since they were last emptied
  unsigned cursor_ = 0;  // the class evictOne last freed a node of, less one
};

// The thread's state (platform/detail/perthread.hpp). It is read at
// every take and give: in the initial-exec model, an offset from the thread
// pointer, not a call into the dynamic linker (the libraries are loaded
// with the program, whose static TLS has room for it).
SUITE_VISIBLE thread_local PerThreadState<Cache> state __attribute__((tls_model("initial-exec")));

namespace {

PerThreadState<Cache>& stateOf() noexcept { return state; }
Cache* threadCache() noexcept { return PerThread<Cache, &stateOf>::get(); }

}  // namespace

}  // namespace platform::detail::nodecache

namespace platform::detail {

void* takeNode(unsigned c) {
  if (nodecache::Cache* k = nodecache::threadCache()) return k->take(c);
  return nodecache::allocNode(c);
}

void giveNode(void* p, unsigned c) noexcept {
  if (nodecache::Cache* k = nodecache::threadCache())
    k->give(p, c);
  else
    nodecache::freeNode(p, c);
}

void releaseNodeCache() noexcept {
  if (nodecache::Cache* k = nodecache::threadCache()) k->clear();
}

std::size_t nodeCacheHeld() noexcept {
  const nodecache::Cache* k = nodecache::threadCache();
  return k ? k->held() : 0;
}

}  // namespace platform::detail
