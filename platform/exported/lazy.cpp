// The forcing of lazy cells (platform/lazy.hpp). Every library carries this
// code and exports it, so a process runs one definition of it.

#include <platform/functional/lazy.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace platform::detail {

namespace {
// A byte per thread whose address marks the thread as a cell's maker (aligned
// so that the state's low bits stay free).
alignas(4) thread_local const char threadMark = 0;
}  // namespace

void forceLazyCell(LazyCellBase* target) {
  if (target->made()) return;
  using State = std::atomic_ref<std::uintptr_t>;
  const std::uintptr_t self = reinterpret_cast<std::uintptr_t>(&threadMark);
  // Claims c for this thread: true once claimed, false when c is made (by
  // another thread, waited for here). Reading a cell this thread is making
  // (a plain maker that reads its own cell) is a dependency on itself.
  auto claim = [self](LazyCellBase* c) {
    State s(c->state_);
    std::uintptr_t now = s.load(std::memory_order_acquire);
    for (;;) {
      if (now == LazyCellBase::kMade || now == LazyCellBase::kFailed) return false;
      if (now == LazyCellBase::kUnmade) {
        if (s.compare_exchange_weak(now, self, std::memory_order_acquire, std::memory_order_acquire)) return true;
        continue;
      }
      if ((now & ~LazyCellBase::kWaited) == self) throw Error("Lazy: value depends on itself");
      if ((now & LazyCellBase::kWaited) == 0 &&
          !s.compare_exchange_weak(now, now | LazyCellBase::kWaited, std::memory_order_acquire,
                                   std::memory_order_acquire))
        continue;
      s.wait(now | LazyCellBase::kWaited, std::memory_order_acquire);
      now = s.load(std::memory_order_acquire);
    }
  };
  // Gives up c's claim with state `to` (made, failed, or unmade again),
  // publishing what the maker wrote and waking the threads that wait.
  auto settle = [](LazyCellBase* c, std::uintptr_t to) noexcept {
    State s(c->state_);
    if (s.exchange(to, std::memory_order_acq_rel) & LazyCellBase::kWaited) s.notify_all();
  };
  // The cells being made, innermost last: a few inline, the rest on the heap.
  constexpr std::size_t kInline = 8;
  struct Stack {
    LazyCellBase* near[kInline];
    std::vector<LazyCellBase*> far;
    std::size_t depth = 0;
    decltype(settle)& giveUp;
    LazyCellBase* top() const noexcept { return depth <= kInline ? near[depth - 1] : far.back(); }
    void push(LazyCellBase* c) {
      if (depth < kInline)
        near[depth] = c;
      else
        far.push_back(c);
      ++depth;
    }
    void pop() noexcept {
      if (depth > kInline) far.pop_back();
      --depth;
    }
    // An exception that leaves the loop (no room for the stack) leaves the
    // claimed cells unmade for the next reader.
    ~Stack() {
      while (depth > 0) {
        giveUp(top(), LazyCellBase::kUnmade);
        pop();
      }
    }
  };
  Stack stack{{}, {}, 0, settle};
  if (!claim(target)) return;
  stack.push(target);
  while (stack.depth > 0) {
    LazyCellBase* cell = stack.top();
    LazyCellBase* dep = nullptr;
    std::uintptr_t outcome = LazyCellBase::kMade;
    try {
      dep = cell->run();
    } catch (...) {
      cell->keepError(std::current_exception());
      outcome = LazyCellBase::kFailed;
    }
    if (dep == nullptr) {
      stack.pop();
      settle(cell, outcome);
      continue;
    }
    const std::uintptr_t depState = State(dep->state_).load(std::memory_order_acquire);
    if (depState == LazyCellBase::kMade || depState == LazyCellBase::kFailed) continue;
    if ((depState & ~LazyCellBase::kWaited) == self) {
      cell->keepError(std::make_exception_ptr(Error("Lazy: value depends on itself")));
      stack.pop();
      settle(cell, LazyCellBase::kFailed);
      continue;
    }
    if (!claim(dep)) continue;
    try {
      stack.push(dep);
    } catch (...) {
      settle(dep, LazyCellBase::kUnmade);
      throw;
    }
  }
}

void makeLazyCell(LazyCellBase* target) {
  if (!target->made()) forceLazyCell(target);
  if (target->failed()) target->rethrowError();
}

void releaseLazyCell(LazyCellBase* cell) noexcept { detail::release<LazyCellBase>(cell); }

}  // namespace platform::detail
