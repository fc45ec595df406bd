#pragma once
// A memoised lazy list that may be infinite: `platform::LazyList<T>`.
//
// A list is empty or a cons cell: a head held directly and a tail that is a
// `Lazy<LazyList<T>>`, made on first use and then shared by every holder on
// every thread. Heads are strict: a cell's head exists once the cell does.
// Lists are cheap handles; nothing mutates a list.
//
// Forcing: the tails built by `take`, `map`, `filter` and `append` are
// resumable cells (see <platform/functional/lazy.hpp>), so forcing an element behind a
// chain of a million nested maps or left-nested appends uses an explicit
// stack, not the native one. `filter` skips non-matching elements in a loop.
// A caller's own plain makers (`iterate`'s function, a maker given to
// `cons`) recurse only as deep as they themselves force other lists.
//
// Destruction is iterative (the cells are queued, see <platform/functional/lazy.hpp>):
// dropping a forced list of millions of cells never overflows the stack.
//
// The operations live in namespace `platform::lazylist`:
//   auto nats = lazylist::iterate([](long long x) { return x + 1; }, 0LL);
//   std::vector<long long> v = lazylist::toVector(nats, 10);   // 0 .. 9
//   for (long long x : lazylist::take(3, nats)) ...

#include <platform/containers/fwd.hpp>
#include <platform/core/error.hpp>
#include <platform/core/iterator.hpp>
#include <platform/functional/lazy.hpp>

#include <cstddef>
#include <iterator>
#include <platform/detail/stdmemory.hpp>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class LazyList {
 public:
  using value_type = T;
  using Tail = Lazy<LazyList<T>>;

  // The empty list.
  LazyList() noexcept = default;

  static LazyList cons(T head, Tail tail) {
    LazyList l;
    l.node_ = std::make_shared<const Node>(Node{std::move(head), std::move(tail)});
    return l;
  }
  static LazyList cons(T head, LazyList tail) { return cons(std::move(head), Tail::ready(std::move(tail))); }

  bool null() const noexcept { return !node_; }

  // The first element; throws platform::Error on the empty list.
  const T& head() const {
    if (!node_) throw Error("LazyList.head: empty list");
    return node_->head;
  }
  // The rest of the list, made on first use; throws on the empty list.
  LazyList tail() const { return tailLazy().get(); }
  const Tail& tailLazy() const {
    if (!node_) throw Error("LazyList.tail: empty list");
    return node_->tail;
  }

  // Whether two lists are the same cell (not an element comparison).
  friend bool sameList(const LazyList& a, const LazyList& b) noexcept { return a.node_ == b.node_; }

  // An input iterator; advancing forces the next tail.
  class iterator : public ForwardIteratorBase<iterator, T, const T&, std::input_iterator_tag> {
   public:
    iterator() = default;
    explicit iterator(LazyList l) : cur_(std::move(l)) {}
    const T& operator*() const { return cur_.head(); }
    iterator& operator++() {
      cur_ = cur_.tail();
      return *this;
    }
    friend bool operator==(const iterator& a, const iterator& b) noexcept { return sameList(a.cur_, b.cur_); }
    const LazyList& list() const noexcept { return cur_; }

   private:
    LazyList cur_;
  };
  iterator begin() const { return iterator(*this); }
  iterator end() const { return iterator(); }

 private:
  struct Node {
    T head;
    Tail tail;
  };
  std::shared_ptr<const Node> node_;
};

namespace lazylist {

template <class T>
LazyList<T> nil() {
  return LazyList<T>();
}

// The list of the first n elements (all of them when fewer).
template <class T>
LazyList<T> take(long long n, const LazyList<T>& xs) {
  using L = LazyList<T>;
  if (n <= 0 || xs.null()) return L();
  if (n == 1) return L::cons(xs.head(), L());  // never forces the rest
  return L::cons(xs.head(), L::Tail::after(xs.tailLazy(), [n](const L& t) { return take(n - 1, t); }));
}

// The list without its first n elements; forces n tails.
template <class T>
LazyList<T> drop(long long n, LazyList<T> xs) {
  while (n > 0 && !xs.null()) {
    xs = xs.tail();
    --n;
  }
  return xs;
}

// f applied to each element; f(head) runs when a cell is made.
template <class F, class T>
auto map(F f, const LazyList<T>& xs) -> LazyList<std::decay_t<std::invoke_result_t<F&, const T&>>> {
  using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
  using R = LazyList<U>;
  if (xs.null()) return R();
  U h = f(xs.head());
  return R::cons(std::move(h),
                 R::Tail::after(xs.tailLazy(), [f](const LazyList<T>& t) mutable { return map(f, t); }));
}

namespace detail {
// The filtered rest after a source tail: skips non-matching elements in a
// loop, waiting on unmade source cells without native recursion.
template <class T, class P>
typename LazyList<T>::Tail filterTail(P p, typename LazyList<T>::Tail src) {
  using L = LazyList<T>;
  return L::Tail::resumable([p = std::move(p), src = std::move(src)]() mutable -> LazyStep<L> {
    for (;;) {
      if (!src.isMade()) return LazyWait(src);
      const L& l = src.get();
      if (l.null()) return LazyStep<L>(std::in_place_index<0>, L());
      if (p(l.head())) return LazyStep<L>(std::in_place_index<0>, L::cons(l.head(), filterTail<T>(p, l.tailLazy())));
      typename L::Tail next = l.tailLazy();
      src = std::move(next);
    }
  });
}
}  // namespace detail

// The elements for which p holds; forces the source up to the first match.
template <class P, class T>
LazyList<T> filter(P p, LazyList<T> xs) {
  while (!xs.null() && !p(xs.head())) xs = xs.tail();
  if (xs.null()) return xs;
  return LazyList<T>::cons(xs.head(), detail::filterTail<T>(std::move(p), xs.tailLazy()));
}

// x, f(x), f(f(x)), ...: f runs once per forced tail.
template <class F, class T>
LazyList<T> iterate(F f, T x) {
  using L = LazyList<T>;
  T first = x;
  return L::cons(std::move(first), typename L::Tail([f, x]() mutable {
                   T y = f(x);
                   return iterate(f, std::move(y));
                 }));
}

// The infinite list x, x, x, ... (a fresh cell per element, never a cycle,
// so that dropping the list frees it).
template <class T>
LazyList<T> repeat(T x) {
  using L = LazyList<T>;
  T first = x;
  return L::cons(std::move(first), typename L::Tail([x]() { return repeat(x); }));
}

// xs followed by ys.
template <class T>
LazyList<T> append(const LazyList<T>& xs, LazyList<T> ys) {
  using L = LazyList<T>;
  if (xs.null()) return ys;
  return L::cons(xs.head(), L::Tail::after(xs.tailLazy(), [ys = std::move(ys)](const L& t) { return append(t, ys); }));
}

// xs followed by a list made only when xs runs out.
template <class T>
LazyList<T> append(const LazyList<T>& xs, typename LazyList<T>::Tail ys) {
  using L = LazyList<T>;
  if (xs.null()) return ys.get();
  return L::cons(xs.head(), L::Tail::bind(xs.tailLazy(), [ys = std::move(ys)](const L& t) {
                   return t.null() ? ys : L::Tail::ready(append(t, ys));
                 }));
}

template <class T>
LazyList<T> fromVector(const std::vector<T>& v) {
  LazyList<T> acc;
  for (std::size_t i = v.size(); i > 0; --i) acc = LazyList<T>::cons(v[i - 1], std::move(acc));
  return acc;
}

// The first n elements (fewer when the list is shorter).
template <class T>
std::vector<T> toVector(LazyList<T> xs, std::size_t n) {
  std::vector<T> out;
  while (out.size() < n && !xs.null()) {
    out.push_back(xs.head());
    if (out.size() == n) break;
    xs = xs.tail();
  }
  return out;
}

// Every element of a finite list.
template <class T>
std::vector<T> toVector(LazyList<T> xs) {
  std::vector<T> out;
  while (!xs.null()) {
    out.push_back(xs.head());
    xs = xs.tail();
  }
  return out;
}

// The elements of seed's unfolding: f(s) gives std::optional<std::pair<T, S>>
// (the next element and seed) or nothing at the end. f runs once per cell,
// when the cell is made; the first cell is made at once.
template <class F, class S>
auto unfold(F f, S seed) {
  using R = std::decay_t<std::invoke_result_t<F&, const S&>>;
  using T = typename R::value_type::first_type;
  using L = LazyList<T>;
  R step = f(seed);
  if (!step) return L();
  return L::cons(std::move(step->first), typename L::Tail([f, next = std::move(step->second)]() mutable {
                   return unfold(f, std::move(next));
                 }));
}

namespace detail {
// The rest of a concatenation: the inner list's remaining cells, then the
// lists of the outer tail. Empty inner lists are skipped in a loop, waiting
// on unmade cells without native recursion.
template <class T>
typename LazyList<T>::Tail concatTail(typename LazyList<T>::Tail inner, typename LazyList<LazyList<T>>::Tail outer) {
  using L = LazyList<T>;
  return L::Tail::resumable([inner = std::move(inner), outer = std::move(outer)]() mutable -> LazyStep<L> {
    for (;;) {
      if (!inner.isMade()) return LazyWait(inner);
      const L& in = inner.get();
      if (!in.null()) return LazyStep<L>(std::in_place_index<0>, L::cons(in.head(), concatTail<T>(in.tailLazy(), outer)));
      if (!outer.isMade()) return LazyWait(outer);
      const LazyList<L>& out = outer.get();
      if (out.null()) return LazyStep<L>(std::in_place_index<0>, L());
      typename L::Tail nextInner = L::Tail::ready(out.head());
      typename LazyList<L>::Tail nextOuter = out.tailLazy();
      inner = std::move(nextInner);
      outer = std::move(nextOuter);
    }
  });
}

// x0, y0, x1, y1, ... from the two tails, the rest of one when the other ends.
template <class T>
typename LazyList<T>::Tail interleaveTail(typename LazyList<T>::Tail xs, typename LazyList<T>::Tail ys) {
  using L = LazyList<T>;
  return L::Tail::resumable([xs = std::move(xs), ys = std::move(ys)]() mutable -> LazyStep<L> {
    if (!xs.isMade()) return LazyWait(xs);
    const L& x = xs.get();
    if (x.null()) {
      if (!ys.isMade()) return LazyWait(ys);
      return LazyStep<L>(std::in_place_index<0>, ys.get());
    }
    return LazyStep<L>(std::in_place_index<0>, L::cons(x.head(), interleaveTail<T>(ys, x.tailLazy())));
  });
}
}  // namespace detail

// The lists of xss one after another. Reaching the next element skips any
// run of empty lists in a loop.
template <class T>
LazyList<T> concat(const LazyList<LazyList<T>>& xss) {
  using L = LazyList<T>;
  return detail::concatTail<T>(L::Tail::ready(L()), LazyList<L>::Tail::ready(xss)).get();
}

// concat of f over each element; f runs when its element's list is reached.
template <class F, class T>
auto concatMap(F f, const LazyList<T>& xs) {
  return concat(map(std::move(f), xs));
}

// x0, y0, x1, y1, ...; when one list runs out, the rest of the other follows.
template <class T>
LazyList<T> interleave(const LazyList<T>& xs, const LazyList<T>& ys) {
  using L = LazyList<T>;
  return detail::interleaveTail<T>(L::Tail::ready(xs), L::Tail::ready(ys)).get();
}

}  // namespace lazylist
}  // namespace platform
