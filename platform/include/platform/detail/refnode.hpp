#pragma once
// Intrusive atomic reference counts for the persistent containers, with
// destruction that never recurses: a dying node hands its children to a loop
// that keeps its own stack, so dropping a long chain or a deep tree uses
// constant native stack.
//
// A node type N derives from RcNode and provides
//   template <class F> static void dispose(N* n, F&& onChild);
// which detaches every child (Ref<N>::leak), calls onChild with each raw
// child pointer (ownership of one count passes with it) and deletes n.

#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform::detail {

struct RcNode {
  mutable std::atomic<std::size_t> refs{1};
};

template <class N>
void releaseNode(N* n) noexcept {
  if (n == nullptr || n->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  std::vector<N*> pending;  // allocates only when a node leaves several dying children
  N* cur = n;
  while (cur != nullptr) {
    N* next = nullptr;
    N::dispose(cur, [&](N* c) {
      if (c != nullptr && c->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        if (next == nullptr) {
          next = c;
        } else {
          pending.push_back(c);
        }
      }
    });
    if (next == nullptr && !pending.empty()) {
      next = pending.back();
      pending.pop_back();
    }
    cur = next;
  }
}

// A counted handle to an immutable node; null is the empty structure.
template <class N>
class Ref {
 public:
  Ref() noexcept = default;
  // Adopts a freshly made node (count 1).
  static Ref adopt(N* n) noexcept {
    Ref r;
    r.p_ = n;
    return r;
  }
  Ref(const Ref& o) noexcept : p_(o.p_) {
    if (p_ != nullptr) p_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(const Ref& o) noexcept {
    Ref tmp(o);
    swap(tmp);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    Ref tmp(std::move(o));
    swap(tmp);
    return *this;
  }
  ~Ref() { releaseNode(p_); }

  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }
  N* get() const noexcept { return p_; }
  N* operator->() const noexcept { return p_; }
  const N& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // Gives up the count without releasing it (used by dispose).
  N* leak() noexcept { return std::exchange(p_, nullptr); }
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }

 private:
  N* p_ = nullptr;
};

}  // namespace platform::detail
