// The free loop of the reference-counted nodes (platform/detail/refcount.hpp):
// its queue of structures waiting to be freed. Every library carries this
// code and exports it, so a unit that drops a reference instantiates no
// queue of its own.

#include <platform/detail/refcount.hpp>

#include <vector>

namespace platform::detail {

void deferFree(FreeLoop& l, PendingFree p) noexcept { l.queue->push_back(p); }

void freeInOwnLoop(FreeLoop& loop, void* p, void (*run)(void*, FreeLoop&) noexcept) noexcept {
  std::vector<PendingFree> queue;
  loop.queue = &queue;
  run(p, loop);
  while (!queue.empty()) {
    PendingFree next = queue.back();
    queue.pop_back();
    next.run(next.node, loop);
  }
  loop.flushDeaths();
  loop.queue = nullptr;
}

void regionNodeDiedAt(const void* node, std::size_t units) noexcept { regionNodeDied(RegionSlab::of(node, units)); }

}  // namespace platform::detail
