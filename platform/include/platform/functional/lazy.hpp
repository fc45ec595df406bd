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
// A cell is one allocation: three words (its maker's type, the handles'
// count, its state) and its contents, two words or the value's size,
// whichever is bigger, that hold the maker until the cell is made and the
// value or the exception after. A maker too big for the contents is kept
// beside them. So `Lazy<long long>::after(dep, f)` with an f of one word,
// or none, is 40 bytes.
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
// A cell that depends on itself on one thread (through LazyWait, or a plain
// maker that reads its own cell) fails with
// platform::Error("Lazy: value depends on itself"); a dependency cycle that
// spans threads is a programming error and deadlocks.

#include <platform/detail/refcount.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>

#include <platform/detail/atomic.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

template <class T>
class Lazy;

namespace detail {

class LazyCellBase;
template <class T, class F>
class LazyCell;
// Makes `target` with an explicit stack of the cells it waits on, each
// claimed by this thread until it is made (platform/exported/lazy.cpp: one
// definition for the process, whichever library's copy a call reaches).
SUITE_VISIBLE void forceLazyCell(LazyCellBase* target);
// Makes `target` as forceLazyCell does, then rethrows the maker's exception
// if it failed: the slow road of every `Lazy<T>::get`, compiled once.
SUITE_VISIBLE void makeLazyCell(LazyCellBase* target);
// Drops one handle of a cell, freeing it (and the cells its maker held)
// when it was the last: one definition for every value type.
SUITE_VISIBLE void releaseLazyCell(LazyCellBase* cell) noexcept;

// A cell is three words and its contents: the vtable (the maker's type), the
// handles' count, and one word of state. The state is unmade, made, failed,
// or the mark of the thread making the cell (with a bit set when other
// threads wait for it): a thread claims an unmade cell by one
// compare-and-swap, and publishes the value by one exchange, waking the
// waiters only if the bit says there are some. No lock is kept per cell.
class SUITE_VISIBLE LazyCellBase {
 public:
  LazyCellBase(const LazyCellBase&) = delete;
  LazyCellBase& operator=(const LazyCellBase&) = delete;

  bool made() const noexcept {
    const std::uintptr_t s = state();
    return s == kMade || s == kFailed;
  }
  bool failed() const noexcept { return state() == kFailed; }
  // Whether the cell holds its value (made, and not failed).
  bool holdsValue() const noexcept { return state() == kMade; }

  // One step of the maker, run by the thread that claimed the cell: returns
  // a cell that must be made first, or nullptr once this cell holds its
  // value (the caller then publishes it).
  virtual LazyCellBase* run() = 0;
  // The maker failed with e: the cell releases its maker and keeps e.
  virtual void keepError(std::exception_ptr e) noexcept = 0;
  // Rethrows the exception the cell keeps (it failed).
  [[noreturn]] virtual void rethrowError() const = 0;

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
  // The states that are not a thread's mark (the marks are addresses of
  // objects aligned to 4, so their low two bits are free: bit 0 says that
  // threads wait).
  static constexpr std::uintptr_t kUnmade = 0;
  static constexpr std::uintptr_t kMade = 1;
  static constexpr std::uintptr_t kFailed = 2;
  static constexpr std::uintptr_t kWaited = 1;

  explicit LazyCellBase(std::uintptr_t s) noexcept : state_(s) {}
  virtual ~LazyCellBase() = default;
  std::uintptr_t state() const noexcept { return __atomic_load_n(&state_, __ATOMIC_ACQUIRE); }

 private:
  friend void forceLazyCell(LazyCellBase* target);
  // Written by lazy.cpp only (through std::atomic_ref, which also waits on it).
  alignas(std::uintptr_t) std::uintptr_t state_;
};

// One counted handle of a cell of any value type: copies and drops call the
// same code for every `Lazy<T>` (LazyCellBase::release).
using LazyHandle = Ref<LazyCellBase>;

// The cells of value type T: the value, the exception, or (before the cell
// is made, when it fits) the maker share the contents, since a maker is
// needed only before the cell is made and the value or exception only
// after. The contents are at least two words, so that a maker holding a
// handle and a word (a step after another cell) fits.
template <class T>
class LazyValueCell : public LazyCellBase {
 public:
  const T& value() const noexcept { return contents_.value; }
  [[noreturn]] void rethrowError() const override { std::rethrow_exception(contents_.error); }

 protected:
  using LazyCellBase::LazyCellBase;
  union Contents {
    Contents() noexcept {}
    ~Contents() {}
    T value;
    std::exception_ptr error;
    unsigned char room[2 * sizeof(void*)];
  };
  Contents contents_;
};

}  // namespace detail

// What a resumable maker returns when it needs another cell made first.
class LazyWait {
 public:
  template <class U>
  explicit LazyWait(const Lazy<U>& dep) noexcept : cell_(dep.cell_.get()) {}

 private:
  template <class, class>
  friend class detail::LazyCell;
  detail::LazyCellBase* cell_;
};

template <class T>
using LazyStep = std::variant<T, LazyWait>;

namespace detail {

// A cell made by the step F (a callable returning LazyStep<T>), or, for F =
// void, a cell made from the start. A step that fits the contents (and a
// value whose move cannot throw, so that the step can be dropped before
// the value takes its place) lives in them; a bigger one beside them, in
// the same allocation.
template <class T, class F>
class LazyCell final : public LazyValueCell<T> {
  using Base = LazyValueCell<T>;
  using Base::contents_;
  static constexpr bool kInContents = sizeof(F) <= sizeof(typename Base::Contents) &&
                                      alignof(F) <= alignof(typename Base::Contents) &&
                                      std::is_nothrow_move_constructible_v<T>;
  struct Beside {
    Beside() noexcept {}
    ~Beside() {}
    union {
      F step;
    };
  };
  struct InContents {};

 public:
  explicit LazyCell(F f) : Base(Base::kUnmade) { ::new (static_cast<void*>(stepRoom())) F(std::move(f)); }
  ~LazyCell() override {
    const std::uintptr_t s = this->state();
    if (s == Base::kMade)
      std::destroy_at(&contents_.value);
    else if (s == Base::kFailed)
      std::destroy_at(&contents_.error);
    else
      std::destroy_at(step());
  }

  LazyCellBase* run() override {
    LazyStep<T> r = (*step())();
    if (auto* w = std::get_if<LazyWait>(&r)) return w->cell_;
    if constexpr (kInContents) {
      std::destroy_at(step());
      std::construct_at(&contents_.value, std::move(*std::get_if<0>(&r)));
    } else {
      std::construct_at(&contents_.value, std::move(*std::get_if<0>(&r)));
      std::destroy_at(step());
    }
    return nullptr;
  }
  void keepError(std::exception_ptr e) noexcept override {
    std::destroy_at(step());
    std::construct_at(&contents_.error, std::move(e));
  }

 private:
  void* stepRoom() noexcept {
    if constexpr (kInContents)
      return static_cast<void*>(contents_.room);
    else
      return static_cast<void*>(&beside_.step);
  }
  F* step() noexcept { return std::launder(static_cast<F*>(stepRoom())); }
  [[no_unique_address]] std::conditional_t<kInContents, InContents, Beside> beside_;
};

template <class T>
class LazyCell<T, void> final : public LazyValueCell<T> {
  using Base = LazyValueCell<T>;

 public:
  explicit LazyCell(T v) : Base(Base::kMade) { std::construct_at(&this->contents_.value, std::move(v)); }
  ~LazyCell() override { std::destroy_at(&this->contents_.value); }
  LazyCellBase* run() override { return nullptr; }
  void keepError(std::exception_ptr) noexcept override {}
};

// A plain maker as a step.
template <class T, class M>
struct LazyPlainStep {
  M make;
  LazyStep<T> operator()() { return LazyStep<T>(std::in_place_index<0>, make()); }
};

// The step of f(dep.get()): waits for dep, then applies f. An f without
// state takes no room.
template <class T, class U, class F>
struct LazyAfterStep {
  Lazy<U> dep;
  [[no_unique_address]] F f;
  LazyStep<T> operator()() {
    if (!dep.isMade()) return LazyWait(dep);
    return LazyStep<T>(std::in_place_index<0>, f(dep.get()));
  }
};

}  // namespace detail

template <class T>
class Lazy {
 public:
  using value_type = T;

  // A cell made by `maker()` (a callable returning T) on first use.
  template <class F>
    requires std::is_invocable_r_v<T, F&> && (!std::is_same_v<std::decay_t<F>, Lazy>)
  explicit Lazy(F maker) : Lazy(Raw{}, detail::LazyPlainStep<T, F>{std::move(maker)}) {}

  // A cell that already holds `v`.
  static Lazy ready(T v) { return Lazy(new detail::LazyCell<T, void>(std::move(v))); }

  // A cell made by a resumable maker: `f()` returns LazyStep<T>, either the
  // value or LazyWait on a cell that must be made before `f` is called
  // again. `f` may keep state between calls (a mutable lambda).
  template <class F>
  static Lazy resumable(F f) {
    return Lazy(Raw{}, std::move(f));
  }

  // The value f(dep.get()), made after `dep` without native recursion.
  template <class U, class F>
  static Lazy after(Lazy<U> dep, F f) {
    return Lazy(Raw{}, detail::LazyAfterStep<T, U, F>{std::move(dep), std::move(f)});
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
    return static_cast<const detail::LazyValueCell<T>*>(cell_.get())->value();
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
  explicit Lazy(detail::LazyCellBase* fresh) noexcept : cell_(detail::LazyHandle::adopt(fresh)) {}
  template <class F>
  Lazy(Raw, F step) : Lazy(new detail::LazyCell<T, F>(std::move(step))) {}

  detail::LazyHandle cell_;
};

}  // namespace platform
