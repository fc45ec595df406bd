// The forcing of lazy cells (platform/lazy.hpp). Every library carries this
// code and exports it, so a process runs one definition of it.

#include <platform/functional/lazy.hpp>

#include <cstddef>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::detail {

namespace {
// A byte per thread whose address marks the thread as a cell's maker.
thread_local const char threadMark = 0;
}  // namespace

void forceLazyCell(LazyCellBase* target) {
  if (target->made()) return;
  const void* const self = &threadMark;
  struct Frame {
    LazyCellBase* cell = nullptr;
    std::unique_lock<std::mutex> lock;
    void release() noexcept {
      if (lock.owns_lock()) {
        cell->owner_.store(nullptr, Order::relaxed);
        lock.unlock();
      }
    }
    Frame() = default;
    Frame(Frame&&) noexcept = default;
    Frame& operator=(Frame&& o) noexcept {
      release();
      cell = o.cell;
      lock = std::move(o.lock);
      return *this;
    }
    ~Frame() { release(); }
  };
  // The cells being made, innermost last: a few inline, the rest on the heap.
  constexpr std::size_t kInline = 8;
  Frame near[kInline];
  std::vector<Frame> far;
  std::size_t depth = 0;
  auto top = [&]() -> Frame& { return depth <= kInline ? near[depth - 1] : far.back(); };
  auto pop = [&] {
    if (depth > kInline)
      far.pop_back();
    else
      near[depth - 1].release();
    --depth;
  };
  auto enter = [&](LazyCellBase* c) {
    std::unique_lock<std::mutex> lock(c->mutex_);
    if (c->made()) return;
    c->owner_.store(self, Order::relaxed);
    if (depth < kInline) {
      near[depth].cell = c;
      near[depth].lock = std::move(lock);
    } else {
      Frame f;
      f.cell = c;
      f.lock = std::move(lock);
      far.push_back(std::move(f));
    }
    ++depth;
  };
  enter(target);
  while (depth > 0) {
    LazyCellBase* cell = top().cell;
    LazyCellBase* dep = nullptr;
    try {
      dep = cell->run();
    } catch (...) {
      cell->fail(std::current_exception());
    }
    if (dep == nullptr) {
      pop();
      continue;
    }
    if (dep->made()) continue;
    if (dep->owner_.load(Order::relaxed) == self) {
      cell->fail(std::make_exception_ptr(Error("Lazy: value depends on itself")));
      pop();
      continue;
    }
    enter(dep);
  }
}

void makeLazyCell(LazyCellBase* target) {
  if (!target->made()) forceLazyCell(target);
  if (target->failed()) std::rethrow_exception(target->error_);
}

void releaseLazyCell(LazyCellBase* cell) noexcept { detail::release<LazyCellBase>(cell); }

}  // namespace platform::detail
