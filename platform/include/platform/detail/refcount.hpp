#pragma once
// Intrusive atomic reference counts for the persistent containers' nodes.
//
// A node type N has a member `std::atomic<std::size_t> rc` and a static
// `N::forEachChild(N*, F)` that hands each owned child pointer to F, and
// `N::destroy(N*)` that frees the node alone. Dropping the last reference
// frees a whole structure with a loop: pending dead nodes are chained through
// their (no longer used) count fields, so freeing a tree never recurses and
// never allocates, whatever its depth or size.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::detail {

static_assert(sizeof(std::size_t) >= sizeof(std::uintptr_t), "count field must hold a pointer");

template <class N>
inline void retain(N* n) noexcept {
  if (n) n->rc.fetch_add(1, std::memory_order_relaxed);
}

// A dead structure waiting to be freed, of any node type.
struct PendingFree {
  void* node;
  void (*run)(void*) noexcept;
};

// Non-null while this thread is freeing structures: a structure that dies
// meanwhile (a map held in a value being freed, at any nesting depth) joins
// this queue instead of being freed by a nested call, so freeing nested
// containers never recurses either.
inline thread_local std::vector<PendingFree>* pendingFrees = nullptr;

// Frees `n` (count already zero) and every node that dies with it.
template <class N>
void freeChain(void* p) noexcept {
  N* n = static_cast<N*>(p);
  // Dead nodes are owned by this thread alone; their count fields link the
  // chain of nodes still to be freed.
  n->rc.store(0, std::memory_order_relaxed);
  N* pending = n;
  while (pending) {
    N* cur = pending;
    pending = reinterpret_cast<N*>(static_cast<std::uintptr_t>(cur->rc.load(std::memory_order_relaxed)));
    N::forEachChild(cur, [&](N* c) {
      if (c && c->rc.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        c->rc.store(static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(pending)),
                    std::memory_order_relaxed);
        pending = c;
      }
    });
    N::destroy(cur);  // frees the node alone: its children are handled above
  }
}

// Drops one reference; frees every node whose count reaches zero.
template <class N>
inline void release(N* n) noexcept {
  if (!n || n->rc.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (pendingFrees) {
    pendingFrees->push_back({n, &freeChain<N>});
    return;
  }
  std::vector<PendingFree> queue;
  pendingFrees = &queue;
  freeChain<N>(n);
  while (!queue.empty()) {
    PendingFree next = queue.back();
    queue.pop_back();
    next.run(next.node);
  }
  pendingFrees = nullptr;
}

// An owning handle to one reference of a node.
template <class N>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(const Ref& o) noexcept : p_(o.p_) { retain(p_); }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(const Ref& o) noexcept {
    retain(o.p_);
    release(std::exchange(p_, o.p_));
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) release(std::exchange(p_, std::exchange(o.p_, nullptr)));
    return *this;
  }
  ~Ref() { release(p_); }

  // Takes over a reference the caller already holds (a fresh node's 1).
  static Ref adopt(N* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }
  // A new reference to a node kept alive elsewhere.
  static Ref share(const N* p) noexcept {
    N* q = const_cast<N*>(p);  // nodes are immutable apart from their count
    retain(q);
    return adopt(q);
  }

  N* get() const noexcept { return p_; }
  N* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // Gives up the reference without dropping it.
  N* leak() noexcept { return std::exchange(p_, nullptr); }

 private:
  N* p_ = nullptr;
};

}  // namespace platform::detail
