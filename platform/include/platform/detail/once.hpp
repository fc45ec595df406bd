#pragma once
// A value made once and then read by any thread: the one way the suite
// publishes what it makes on first use (a type's tables, a record's names,
// an encoding plan, a parsed document's views).
//
// The value lives in (or is named by) an atomic cell, and its memory order
// is the same in both forms below: a reader loads the cell with acquire
// order, and a cell that says "made" means the value is fully made (its
// maker's writes happen before the load); a maker publishes with release
// order, and a cell once set never changes again. Readers take no lock.
//
// - publishOnce: the cell is a pointer that starts null. A reader that
//   finds it null makes a value itself, outside any lock, and publishes it
//   by one compare-and-swap (release on success, acquire on failure); if
//   another thread published first, that value is kept and this one freed.
//   So a maker may run more than once at the same time on several threads:
//   it must have no effect but the value it returns, and it may itself read
//   other cells (no lock is held, so nested makings cannot deadlock).
//   Published values are never freed (the cells are static: a static
//   destructor of the user's that still reads one finds it).
// - publishOnceWord: the same for a cell of a word (an integer or a
//   pointer) that starts as `none`, its owner giving back what the words
//   published name when the cells go (a parsed document's key orders: a
//   pointer to memory, or a value packed in the word itself). A maker that
//   lost the race gives its own word back through `drop`. publishOnce is
//   this form over pointers to values freed by `delete`.
// - publishHeld, under a MakingFlag: for makings that must run exactly once
//   because they have effects beyond the value (a parsed document's views
//   are placed in the document's region, which cannot give memory back and
//   is not itself safe to share: each making writes it). The makings of one
//   flag run one at a time; under it the cell is looked at again (another
//   thread may have made it meanwhile) and the value made and published by
//   one release store. The flag is taken by exchange with acquire order and
//   given back by a release store, a waiter yielding meanwhile: it is for
//   makings that are short and seldom met by two threads at once (no
//   making may wait for another under the same flag).
//   (publishOnce's compare-and-swap cannot serve these: two makers at once
//   would both write the region; and the views' cells are not all
//   pointers: a pending view's word holds its slot and a bit.)

#include <platform/detail/atomic.hpp>

#include <memory>
#include <thread>

namespace platform::detail {

// The value published in cell, made by make() if there is none yet: make
// returns a std::unique_ptr<const T> (or one convertible to it), or null
// when nothing can be made for now (nothing is published then, and the
// next reader tries again).
template <class T, class Make>
const T* publishOnce(Atomic<const T*>& cell, Make&& make);

// The word published in cell, made by make() if the cell holds `none`:
// make returns the word (`none` when nothing can be made for now: nothing
// is published then, and the next reader tries again); drop(w) gives back
// a word made here when another thread published first (whose word is
// kept and returned).
template <class W, class Make, class Drop>
W publishOnceWord(Atomic<W>& cell, W none, Make&& make, Drop&& drop) {
  const W seen = cell.load(Order::acquire);
  if (seen != none) return seen;
  const W made = make();
  if (made == none) return none;
  W expected = none;
  if (cell.compare_exchange_strong(expected, made, Order::release, Order::acquire)) return made;
  drop(made);
  return expected;
}

template <class T, class Make>
const T* publishOnce(Atomic<const T*>& cell, Make&& make) {
  return publishOnceWord(
      cell, static_cast<const T*>(nullptr), [&make] { return std::unique_ptr<const T>(make()).release(); },
      [](const T* lost) { delete lost; });
}

// The flag under which the makings of publishHeld run one at a time.
using MakingFlag = Atomic<bool>;

// Holds flag for its life (waits while another thread holds it).
class MakingHold {
 public:
  explicit MakingHold(MakingFlag& f) noexcept : f_(f) {
    while (f_.exchange(true, Order::acquire)) {
      while (f_.load(Order::relaxed)) std::this_thread::yield();
    }
  }
  ~MakingHold() { f_.store(false, Order::release); }
  MakingHold(const MakingHold&) = delete;
  MakingHold& operator=(const MakingHold&) = delete;

 private:
  MakingFlag& f_;
};

// The word of cell once made, the caller holding the cell's MakingFlag (a
// MakingHold): made(w) says whether word w names a value made; if the cell's
// does not, make(w) makes it and gives the word to publish, stored with
// release order. A reader first loads the cell itself (acquire) and comes
// here only when made() says no.
template <class W, class Made, class Make>
W publishHeld(Atomic<W>& cell, Made&& made, Make&& make) {
  const W seen = cell.load(Order::acquire);
  if (made(seen)) return seen;
  const W w = make(seen);
  cell.store(w, Order::release);
  return w;
}

}  // namespace platform::detail
