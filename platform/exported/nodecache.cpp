// The per-thread cache of free trie nodes (platform/detail/nodecache.hpp).
// Every library carries this code and exports it; the process binds every
// call, and the thread's state below, to one definition.

#include <platform/detail/nodecache.hpp>
#include <platform/core/inline.hpp>
#include <platform/detail/perthread.hpp>

#include "poison.hpp"

#include <new>
#include <vector>

namespace platform::detail::nodecache {

// One thread's free nodes, a list per class. Without AddressSanitizer a
// free node holds the link to the next one in its first word, so taking
// and giving back touch the node and the list's head alone. With it the
// lists are kept outside the nodes: a cached node is poisoned, and the leak
// checker does not follow pointers stored in poisoned memory.
class Cache {
 public:
  void* take(unsigned c) {
    List& list = lists_[c - 1];
    const std::size_t bytes = NodeCache::classBytes(c);
    if (list.count == 0) {
      // A size in demand that the cache has none of: when the cache is
      // full, a node of another size goes back to the allocator, so that
      // the room held by sizes no longer asked for moves to this one.
      if (held_ + bytes > NodeCache::bound) evictOne();
      return ::operator new(bytes);
    }
    void* p = pop(list);
    PLATFORM_CACHE_UNPOISON(p, bytes);
    held_ -= bytes;
    return p;
  }
  void give(void* p, unsigned c) noexcept {
    const std::size_t bytes = NodeCache::classBytes(c);
    List& list = lists_[c - 1];
    if (held_ + bytes > NodeCache::bound || list.count >= NodeCache::keepOf(c) || !push(list, p)) {
      ::operator delete(p);
      return;
    }
    held_ += bytes;
    PLATFORM_CACHE_POISON(p, bytes);
  }
  ~Cache() { clear(); }
  void clear() noexcept {
    for (unsigned c = 1; c <= NodeCache::classes; ++c) {
      List& list = lists_[c - 1];
      while (list.count != 0) {
        void* p = pop(list);
        PLATFORM_CACHE_UNPOISON(p, NodeCache::classBytes(c));
        ::operator delete(p);
      }
    }
    held_ = 0;
  }
  std::size_t held() const noexcept { return held_; }

 private:
  // Frees one cached node, of the next class holding any after the last
  // one evicted from.
  void evictOne() noexcept {
    for (unsigned i = 0; i < NodeCache::classes; ++i) {
      cursor_ = cursor_ + 1 < NodeCache::classes ? cursor_ + 1 : 0;
      List& list = lists_[cursor_];
      if (list.count == 0) continue;
      const std::size_t bytes = NodeCache::classBytes(cursor_ + 1);
      void* p = pop(list);
      PLATFORM_CACHE_UNPOISON(p, bytes);
      held_ -= bytes;
      ::operator delete(p);
      return;
    }
  }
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
#endif
  List lists_[NodeCache::classes];
  std::size_t held_ = 0;
  unsigned cursor_ = 0;  // the class evictOne last freed a node of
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
  return ::operator new(NodeCache::classBytes(c));
}

void giveNode(void* p, unsigned c) noexcept {
  if (nodecache::Cache* k = nodecache::threadCache())
    k->give(p, c);
  else
    ::operator delete(p);
}

void releaseNodeCache() noexcept {
  if (nodecache::Cache* k = nodecache::threadCache()) k->clear();
}

std::size_t nodeCacheHeld() noexcept {
  const nodecache::Cache* k = nodecache::threadCache();
  return k ? k->held() : 0;
}

}  // namespace platform::detail
