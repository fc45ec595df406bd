#pragma once
// A thread-safe value made on first use: `platform::Lazy<T>`.
//
// A Lazy is a cheap handle (one pointer to a cell with an atomic count);
// copies share the cell. The first `get()` runs the cell's maker exactly once, whichever
// thread gets there first; every other thread waits and then sees the same
// value. A maker that throws makes the cell hold that exception, and every
// later `get()` rethrows the same exception object; the maker is never run
// again. Once made, the maker (and all it captured) is released.
//
// Makers of one cell may depend on other cells. A plain maker that calls
// `get()` on another cell recurses on the native stack, so the suite's own
// chains (lazy lists) use resumable makers instead: a resumable maker
// returns either the value or `LazyWait` on a cell it needs first. The
// evaluator then makes that cell with an explicit stack and calls the maker
// again, so forcing a chain of a million dependent cells uses constant
// native stack. `after` and `bind` build such makers.
//
// Destruction is iterative too: cells are freed through the containers' free
// loop (detail/refcount.hpp), so a cell whose last handle goes away while
// another is being destroyed on the same thread is freed at a bounded depth
// or queued, and long chains of cells (forced or not) never recurse deeply.
//
// A cell that depends on itself on one thread fails with
// platform::Error("Lazy: value depends on itself"); a dependency cycle that
// spans threads is a programming error and deadlocks.

#include <platform/detail/refcount.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>

#include <platform/detail/atomic.hpp>
#include <cstddef>
#include <exception>
#include <functional>
#include <platform/detail/stdmutex.hpp>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

template <class T>
class Lazy;

namespace detail {

class LazyCellBase;
// Makes `target` with an explicit stack of the cells it waits on, each
// locked by this thread until it is made (platform/exported/lazy.cpp: one
// definition for the process, whichever library's copy a call reaches).
SUITE_VISIBLE void forceLazyCell(LazyCellBase* target);
// Makes `target` as forceLazyCell does, then rethrows the maker's exception
// if it failed: the slow road of every `Lazy<T>::get`, compiled once.
SUITE_VISIBLE void makeLazyCell(LazyCellBase* target);
// Drops one handle of a cell, freeing it (and the cells its maker held)
// when it was the last: one definition for every value type.
SUITE_VISIBLE void releaseLazyCell(LazyCellBase* cell) noexcept;

class SUITE_VISIBLE LazyCellBase {
 public:
  LazyCellBase() = default;
  LazyCellBase(const LazyCellBase&) = delete;
  LazyCellBase& operator=(const LazyCellBase&) = delete;
  virtual ~LazyCellBase() = default;

  bool made() const noexcept { return state_.load(Order::acquire) != kUnmade; }
  bool failed() const noexcept { return state_.load(Order::acquire) == kFailed; }
  // Whether the cell holds its value (made, and not failed).
  bool holdsValue() const noexcept { return state_.load(Order::acquire) == kMade; }

  // One step of the maker, run with the cell's lock held: returns a cell
  // that must be made first, or nullptr once this cell is made (or failed).
  virtual LazyCellBase* run() = 0;
  // The maker failed with e: the cell keeps e and releases its maker.
  void fail(std::exception_ptr e) noexcept {
    error_ = std::move(e);
    dropMaker();
    state_.store(kFailed, Order::release);
  }

  // The handles' count, and the free loop's hooks (a cell owns no counted
  // child directly: cells it depends on are released by its maker's
  // destructor, inside the loop).
  Atomic<std::size_t> rc{1};
  template <class F>
  static void forEachChild(LazyCellBase*, F&&) noexcept {}
  static void destroy(LazyCellBase* c) noexcept { delete c; }
  // Drops one handle (Ref's hook): the exported releaseLazyCell.
  static void release(LazyCellBase* c) noexcept { releaseLazyCell(c); }

 protected:
  static constexpr int kUnmade = 0;
  static constexpr int kMade = 1;
  static constexpr int kFailed = 2;
  Atomic<int> state_{kUnmade};
  // Releases the maker and all it captured (after it failed).
  virtual void dropMaker() noexcept = 0;

 private:
  friend void forceLazyCell(LazyCellBase* target);
  friend void makeLazyCell(LazyCellBase* target);
  std::exception_ptr error_;
  std::mutex mutex_;
  // The thread making the cell (a mark of that thread, see lazy.cpp), or null.
  Atomic<const void*> owner_{nullptr};
};

// One counted handle of a cell of any value type: copies and drops call the
// same code for every `Lazy<T>` (LazyCellBase::release).
using LazyHandle = Ref<LazyCellBase>;

}  // namespace detail

// What a resumable maker returns when it needs another cell made first.
class LazyWait {
 public:
  template <class U>
  explicit LazyWait(const Lazy<U>& dep) noexcept : cell_(dep.cell_.get()) {}

 private:
  template <class>
  friend class Lazy;
  detail::LazyCellBase* cell_;
};

template <class T>
using LazyStep = std::variant<T, LazyWait>;

template <class T>
class Lazy {
  struct Cell final : detail::LazyCellBase {
    using Step = std::function<LazyStep<T>()>;
    Step step;
    std::optional<T> value;

    Cell() = default;
    explicit Cell(Step s) : step(std::move(s)) {}

    detail::LazyCellBase* run() override {
      LazyStep<T> r = step();
      if (auto* w = std::get_if<LazyWait>(&r)) return w->cell_;
      value.emplace(std::move(*std::get_if<0>(&r)));
      step = nullptr;
      state_.store(kMade, detail::Order::release);
      return nullptr;
    }
    void dropMaker() noexcept override { step = nullptr; }
    void setReady(T v) {
      value.emplace(std::move(v));
      state_.store(kMade, detail::Order::relaxed);
    }
  };

 public:
  using value_type = T;

  // A cell made by `maker()` (a callable returning T) on first use.
  template <class F>
    requires std::is_invocable_r_v<T, F&> && (!std::is_same_v<std::decay_t<F>, Lazy>)
  explicit Lazy(F maker)
      : cell_(detail::LazyHandle::adopt(new Cell(typename Cell::Step(
            [m = std::move(maker)]() mutable -> LazyStep<T> { return LazyStep<T>(std::in_place_index<0>, m()); })))) {}

  // A cell that already holds `v`.
  static Lazy ready(T v) {
    Lazy l(Raw{});
    l.cell()->setReady(std::move(v));
    return l;
  }

  // A cell made by a resumable maker: `f()` returns LazyStep<T>, either the
  // value or LazyWait on a cell that must be made before `f` is called
  // again. `f` may keep state between calls (a mutable lambda).
  template <class F>
  static Lazy resumable(F f) {
    return Lazy(Raw{}, new Cell(typename Cell::Step(std::move(f))));
  }

  // The value f(dep.get()), made after `dep` without native recursion.
  template <class U, class F>
  static Lazy after(Lazy<U> dep, F f) {
    return resumable([dep = std::move(dep), f = std::move(f)]() mutable -> LazyStep<T> {
      if (!dep.isMade()) return LazyWait(dep);
      return LazyStep<T>(std::in_place_index<0>, f(dep.get()));
    });
  }

  // The value of the cell f(dep.get()) (f returns Lazy<T>), made after `dep`
  // and then after that cell, without native recursion.
  template <class U, class F>
  static Lazy bind(Lazy<U> dep, F f) {
    return resumable([dep = std::move(dep), f = std::move(f),
                      next = std::optional<Lazy<T>>()]() mutable -> LazyStep<T> {
      if (!next) {
        if (!dep.isMade()) return LazyWait(dep);
        next.emplace(f(dep.get()));
      }
      if (!next->isMade()) return LazyWait(*next);
      return LazyStep<T>(std::in_place_index<0>, next->get());
    });
  }

  // The value, made on the first call; rethrows the maker's exception.
  const T& get() const {
    if (!cell_->holdsValue()) detail::makeLazyCell(cell_.get());
    return *cell()->value;
  }
  const T& operator*() const { return get(); }
  const T* operator->() const { return &get(); }

  // Whether the maker has run (successfully or not); never forces.
  bool isMade() const noexcept { return cell_->made(); }

  // Whether two handles share one cell.
  friend bool sameCell(const Lazy& a, const Lazy& b) noexcept { return a.cell_.get() == b.cell_.get(); }

 private:
  template <class>
  friend class Lazy;
  friend class LazyWait;
  struct Raw {};
  explicit Lazy(Raw) : cell_(detail::LazyHandle::adopt(new Cell())) {}
  Lazy(Raw, Cell* fresh) : cell_(detail::LazyHandle::adopt(fresh)) {}
  Cell* cell() const noexcept { return static_cast<Cell*>(cell_.get()); }

  detail::LazyHandle cell_;
};

}  // namespace platform
