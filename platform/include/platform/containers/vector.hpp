#pragma once
// Immutable shared vectors, built once at their final size. Copies share one
// reference-counted backing; `slice`, `take` and `drop` are views into the same
// backing without copying elements. Dropping deeply nested vectors (and maps)
// frees them with a loop.
//
// Vector<T> is the boxed vector. The unboxed and storable vectors of
// <platform/containers/uvector.hpp> are the same class with another kind tag: the same
// representation and operations, distinct types (their printed type names
// and messages differ), and elements restricted to trivially copyable types.

#include <platform/containers/fwd.hpp>
#include <platform/detail/refcount.hpp>
#include <platform/detail/region.hpp>
#include <platform/core/error.hpp>
#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <platform/detail/stdalgo.hpp>
#include <platform/detail/atomic.hpp>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
struct BoxedKind {
  static constexpr const char* name = "Vector";
};
// Whether It moves from a forward iterator (one that may be walked twice).
template <class It>
struct MovesFromForward : std::false_type {};
template <class I>
struct MovesFromForward<std::move_iterator<I>> : std::bool_constant<std::forward_iterator<I>> {};
template <class It>
auto baseIterator(const It& it) {
  if constexpr (MovesFromForward<It>::value)
    return it.base();
  else
    return it;
}
}  // namespace detail

template <class T, class Kind>
class Vector {
  // Boxed vectors may hold incomplete (recursive) types, so the element
  // check is made only for the flat kinds.
  static_assert(std::disjunction_v<std::is_same<Kind, detail::BoxedKind>, std::is_trivially_copyable<T>>,
                "unboxed and storable vectors hold trivially copyable elements");

  // The backing: one allocation, the header, then the elements (built in place, `n` of
  // them so far, so a throwing element constructor frees what was built).
  struct Backing {
    // Backings built in a document's region (an eager parse's arrays) are
    // held by the document.
    static constexpr bool documentHeld = true;
    detail::Atomic<std::size_t> rc{1};
    std::size_t n : 48 = 0;
    // Offset from the region slab holding the backing (RegionSlab::of), 0
    // for a backing of its own allocation.
    std::size_t slabUnits : 16 = 0;

    static constexpr std::size_t align() noexcept { return alignof(T) > alignof(Backing) ? alignof(T) : alignof(Backing); }
    static constexpr std::size_t offset() noexcept { return (sizeof(Backing) + alignof(T) - 1) / alignof(T) * alignof(T); }
    static constexpr bool overAligned() noexcept { return align() > __STDCPP_DEFAULT_NEW_ALIGNMENT__; }
    T* items() noexcept { return std::launder(reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(this) + offset())); }

    static std::size_t bytesFor(std::size_t count) {
      if (count > (static_cast<std::size_t>(-1) - offset()) / sizeof(T))
        throw std::length_error(std::string(Kind::name) + ": too many elements");
      return offset() + count * sizeof(T);
    }
    static Backing* allocate(std::size_t count) {
      const std::size_t bytes = bytesFor(count);
      void* p = overAligned() ? ::operator new(bytes, std::align_val_t(align())) : ::operator new(bytes);
      return ::new (p) Backing();
    }
    // A backing of `count` elements; put(at, i) constructs element i at `at`,
    // in order. Empty gives nullptr.
    template <class Put>
    static Backing* build(std::size_t count, Put&& put) {
      if (count == 0) return nullptr;
      Backing* b = allocate(count);
      fill(b, count, put);
      return b;
    }
    template <class F>
    static void forEachChild(Backing*, F&&) {}
    // A backing of `count` elements placed in region r, or alone in a region
    // slab of its own when too large (see Region::placeAlone); put as in
    // build.
    template <class Put>
    static Backing* buildIn(detail::Region& r, std::size_t count, Put&& put) {
      static_assert(!overAligned(), "region backings are 8-aligned");
      const std::size_t bytes = bytesFor(count);
      const auto [at, units] = r.placeLarge(bytes);
      Backing* b = ::new (at) Backing();
      b->slabUnits = units;
      r.hold(b);
      fill(b, count, put);
      return b;
    }
    // Builds the elements of a fresh backing; a failure frees the backing with
    // the elements built so far.
    template <class Put>
    static void fill(Backing* b, std::size_t count, Put& put) {
      T* xs = b->items();
      std::size_t i = 0;
      try {
        for (; i < count; ++i) put(xs + i, i);
      } catch (...) {
        b->n = i;
        destroy(b);
        throw;
      }
      b->n = count;
    }
    static void destroy(Backing* b) noexcept {
      T* xs = b->items();
      for (std::size_t i = b->n; i-- > 0;) xs[i].~T();
      // A document's backing (see fill): its memory is the document's.
      if (b->rc.load(detail::Order::relaxed) & detail::regionHeld) return;
      if (const std::size_t u = b->slabUnits) {
        b->~Backing();
        detail::regionNodeDiedAt(b, u);
        return;
      }
      freeBacking(b);
    }
    static void destroy(Backing* b, detail::FreeLoop& l) noexcept {
      T* xs = b->items();
      for (std::size_t i = b->n; i-- > 0;) {
        detail::releaseIn(xs[i], l);
        xs[i].~T();
      }
      if (const std::size_t u = b->slabUnits) {
        detail::RegionSlab* c = detail::RegionSlab::of(b, u);
        b->~Backing();
        detail::regionNodeDied(c, l);
        return;
      }
      freeBacking(b);
    }
    static void freeBacking(Backing* b) noexcept {
      b->~Backing();
      if constexpr (overAligned())
        ::operator delete(static_cast<void*>(b), std::align_val_t(align()));
      else
        ::operator delete(static_cast<void*>(b));
    }
  };
  template <class, class>
  friend class Vector;

  static Vector own(Backing* b) noexcept { return Vector(b); }
  // From a forward range of known length, element by element.
  template <class It>
  static Backing* buildFrom(It first, std::size_t count) {
    return Backing::build(count, [&](T* at, std::size_t) {
      ::new (static_cast<void*>(at)) T(*first);
      ++first;
    });
  }
  static Backing* buildMoved(std::vector<T>& xs) { return buildFrom(std::make_move_iterator(xs.begin()), xs.size()); }

 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const T*;

  Vector() noexcept = default;
  Vector(std::vector<T> xs) : Vector(buildMoved(xs)) {}  // NOLINT: implicit by design
  template <std::input_iterator It>
  Vector(It first, It last) : Vector(fromRange(first, last)) {}
  Vector(std::initializer_list<T> xs) : Vector(buildFrom(xs.begin(), xs.size())) {}
  Vector(std::span<const T> xs) : Vector(buildFrom(xs.begin(), xs.size())) {}
  Vector(const Vector& o) noexcept : b_(o.b_), off_(o.off_), len_(o.len_) {
    detail::retain(b_);
  }
  Vector(Vector&& o) noexcept
      : b_(std::exchange(o.b_, nullptr)), off_(std::exchange(o.off_, 0)), len_(std::exchange(o.len_, 0)) {}
  Vector& operator=(Vector o) noexcept {
    swap(o);
    return *this;
  }
  ~Vector() { release(b_); }
  // Internal: drops the reference inside a running free loop (refcount.hpp).
  void releaseIn(detail::FreeLoop& l) noexcept { detail::release(std::exchange(b_, nullptr), l); }

  template <class Range = std::initializer_list<T>>
  static Vector fromList(const Range& xs) {
    return Vector(std::begin(xs), std::end(xs));
  }
  // n elements f(0), ..., f(n - 1); n <= 0 gives the empty vector.
  template <class F>
  static Vector generate(long long n, F f) {
    if (n <= 0) return Vector();
    return own(Backing::build(static_cast<std::size_t>(n), [&](T* at, std::size_t i) {
      ::new (static_cast<void*>(at)) T(f(static_cast<long long>(i)));
    }));
  }
  static Vector replicate(long long n, const T& x) {
    if (n <= 0) return Vector();
    return own(Backing::build(static_cast<std::size_t>(n), [&](T* at, std::size_t) { ::new (static_cast<void*>(at)) T(x); }));
  }

  long long size() const noexcept { return static_cast<long long>(len_); }
  long long length() const noexcept { return size(); }
  bool null() const noexcept { return len_ == 0; }
  bool empty() const noexcept { return len_ == 0; }
  const T* data() const noexcept { return b_ ? b_->items() + off_ : nullptr; }
  std::span<const T> span() const noexcept { return {data(), len_}; }
  const T* begin() const noexcept { return data(); }
  const T* end() const noexcept { return data() + len_; }

  // Unchecked, like std::vector; `at` checks and `lookup` gives nullptr.
  const T& operator[](std::size_t i) const noexcept { return data()[i]; }
  const T& at(long long i) const {
    if (i < 0 || i >= size())
      throw Error(std::string(Kind::name) + ".at: index " + std::to_string(i) + " out of range for length " +
                  std::to_string(size()));
    return data()[i];
  }
  const T* lookup(long long i) const noexcept { return i < 0 || i >= size() ? nullptr : data() + i; }
  const T& front() const { return at(0); }
  const T& back() const { return at(size() - 1); }

  // Elements [i, i + n) clamped to the vector; shares the buffer.
  Vector slice(long long i, long long n) const noexcept {
    long long sz = size();
    if (n < 0) n = 0;
    if (i < 0) {
      n += i;
      i = 0;
    }
    if (i > sz) i = sz;
    if (n < 0) n = 0;
    if (n > sz - i) n = sz - i;
    Vector v(*this);
    v.off_ += static_cast<std::size_t>(i);
    v.len_ = static_cast<std::size_t>(n);
    return v;
  }
  // Internal: elements [at, at + n) of whole's backing (at + n at most
  // whole's size), taking no count of it: for a backing a region's document
  // holds (fillIn, fillAt) and a vector that is never destroyed (a parsed
  // document's views), so that many such share one backing with no count
  // traffic. A copy of it counts the backing as any copy does.
  static Vector heldSlice(const Vector& whole, std::size_t at, std::size_t n) noexcept {
    Vector v;
    v.b_ = whole.b_;
    v.off_ = whole.off_ + at;
    v.len_ = n;
    return v;
  }
  Vector take(long long n) const noexcept { return slice(0, n); }
  Vector drop(long long n) const noexcept { return slice(n < 0 ? 0 : n, size()); }

  Vector append(const Vector& o) const {
    if (o.null()) return *this;
    if (null()) return o;
    const T* a = data();
    const T* b = o.data();
    return own(Backing::build(len_ + o.len_, [&](T* at, std::size_t i) {
      ::new (static_cast<void*>(at)) T(i < len_ ? a[i] : b[i - len_]);
    }));
  }
  Vector pushBack(const T& x) const {
    const T* a = data();
    return own(Backing::build(len_ + 1, [&](T* at, std::size_t i) {
      ::new (static_cast<void*>(at)) T(i < len_ ? a[i] : x);
    }));
  }
  Vector pushFront(const T& x) const {
    const T* a = data();
    return own(Backing::build(len_ + 1, [&](T* at, std::size_t i) {
      ::new (static_cast<void*>(at)) T(i == 0 ? x : a[i - 1]);
    }));
  }
  // A copy with element i replaced; an index out of range raises platform::Error.
  Vector update(long long i, const T& x) const {
    (void)at(i);
    const T* a = data();
    const auto k = static_cast<std::size_t>(i);
    return own(Backing::build(len_, [&](T* at, std::size_t j) {
      ::new (static_cast<void*>(at)) T(j == k ? x : a[j]);
    }));
  }

  std::vector<T> toList() const { return std::vector<T>(begin(), end()); }

  // The `count` elements from `first` (a forward iterator, moving or not),
  // the backing placed in region r: with the region's other nodes when it is
  // small enough, else alone in a slab of the region's cache (see
  // region.hpp).
  // The `count` elements that fill(items) builds at items, all of them in
  // one call (a loop of the caller's, with no call per element), the backing
  // placed in region r as fromRangeIn's. If fill throws, the elements it
  // built are never destroyed and the backing's room stays unused: for
  // elements that give back nothing when dropped (handles a region's
  // document holds).
  template <class Fill>
  static Vector fillIn(detail::Region& r, std::size_t count, Fill&& fill) {
    if (count == 0) return Vector();
    const auto [at, units] = r.placeLarge(Backing::bytesFor(count));
    return fillAt(r, at, units, count, fill);
  }
  // The bytes a backing of `count` elements takes (for fillAt).
  static std::size_t backingBytes(std::size_t count) { return Backing::bytesFor(count); }
  // As fillIn (count above 0), the backing built at `at`: backingBytes(count)
  // bytes that the caller placed in region r, `units` their offset in the
  // slab (Region::Placement), so that a node of the caller's and the backing can
  // share one placement.
  template <class Fill>
  static Vector fillAt(detail::Region& r, void* at, std::uint16_t units, std::size_t count, Fill&& fill) {
    static_assert(!Backing::overAligned(), "region backings are 8-aligned");
    Backing* b = ::new (at) Backing();
    b->slabUnits = units;
    r.hold(b);
    fill(b->items());
    b->n = count;
    return own(b);
  }
  template <class It>
  static Vector fromRangeIn(detail::Region& r, It first, std::size_t count) {
    if (count == 0) return Vector();
    const auto put = [&](T* at, std::size_t) {
      ::new (static_cast<void*>(at)) T(*first);
      ++first;
    };
    if constexpr (!Backing::overAligned())
      return own(Backing::buildIn(r, count, put));
    else
      return own(Backing::build(count, put));
  }

  template <class F>
  auto map(F f) const {
    using W = std::decay_t<std::invoke_result_t<F&, const T&>>;
    using Out = Vector<W, Kind>;
    const T* a = data();
    return Out::own(Out::Backing::build(len_, [&](W* at, std::size_t i) { ::new (static_cast<void*>(at)) W(f(a[i])); }));
  }
  // A vector of at most `bound` elements made in one allocation of `bound`
  // places: fill(put) calls put(x) for each element in order (never more
  // than `bound` times). The unused places stay unbuilt and are never read.
  template <class Fill>
  static Vector collect(std::size_t bound, Fill&& fill) {
    if (bound == 0) return Vector();
    Backing* b = Backing::allocate(bound);
    try {
      fill([b, bound](auto&& x) {
        if (b->n == bound) throw std::length_error(std::string(Kind::name) + ": collect beyond its bound");
        ::new (static_cast<void*>(b->items() + b->n)) T(std::forward<decltype(x)>(x));
        ++b->n;
      });
    } catch (...) {
      Backing::destroy(b);
      throw;
    }
    if (b->n == 0) {
      Backing::destroy(b);
      return Vector();
    }
    return own(b);
  }
  // n elements written in place: write(places) is handed the n places of the
  // new backing, in one allocation, and writes every one of them. Trivially
  // copyable elements only, which need no constructor run; n <= 0 gives
  // the empty vector, and a write that throws frees the backing.
  template <class Write>
  static Vector filled(long long n, Write&& write) {
    static_assert(std::is_trivially_copyable_v<T>, "filled writes elements without constructing them");
    if (n <= 0) return Vector();
    const auto count = static_cast<std::size_t>(n);
    Backing* b = Backing::allocate(count);
    try {
      write(b->items());
    } catch (...) {
      Backing::destroy(b);
      throw;
    }
    b->n = count;
    return own(b);
  }
  template <class P>
  Vector filter(P p) const {
    std::vector<T> out;
    for (const T& x : *this)
      if (p(x)) out.push_back(x);
    if (out.size() == len_) return *this;
    return Vector(std::move(out));
  }
  template <class A, class F>
  A foldl(F f, A z) const {
    for (const T& x : *this) z = f(std::move(z), x);
    return z;
  }
  template <class A, class F>
  A foldr(F f, A z) const {
    for (std::size_t i = len_; i-- > 0;) z = f(data()[i], std::move(z));
    return z;
  }

  bool sameAs(const Vector& o) const noexcept { return data() == o.data() && len_ == o.len_; }
  void swap(Vector& o) noexcept {
    std::swap(b_, o.b_);
    std::swap(off_, o.off_);
    std::swap(len_, o.len_);
  }

  // Element by element with the element's own ==, so doubles compare as
  // IEEE values (NaN unequal, 0.0 == -0.0).
  friend bool operator==(const Vector& a, const Vector& b) {
    if (a.len_ != b.len_) return false;
    for (std::size_t i = 0; i < a.len_; ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }
  friend bool operator<(const Vector& a, const Vector& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator>(const Vector& a, const Vector& b) { return b < a; }
  friend bool operator<=(const Vector& a, const Vector& b) { return !(b < a); }
  friend bool operator>=(const Vector& a, const Vector& b) { return !(a < b); }

 private:
  explicit Vector(Backing* b) noexcept : b_(b), off_(0), len_(b ? b->n : 0) {}
  template <class It>
  static Backing* fromRange(It first, It last) {
    if constexpr (std::sized_sentinel_for<It, It>) {
      // Random access, move iterators over them (a C++20 move_iterator is
      // only an input iterator) and the like: the length without a pass.
      const auto count = last - first;
      return count > 0 ? buildFrom(first, static_cast<std::size_t>(count)) : nullptr;
    } else if constexpr (std::forward_iterator<It> || detail::MovesFromForward<It>::value) {
      const auto count = std::distance(detail::baseIterator(first), detail::baseIterator(last));
      return count > 0 ? buildFrom(first, static_cast<std::size_t>(count)) : nullptr;
    } else {
      std::vector<T> xs(first, last);
      return buildMoved(xs);
    }
  }
  // Elements that are themselves containers are freed without recursion.
  static void release(Backing* b) noexcept { detail::release(b); }


  Backing* b_ = nullptr;
  std::size_t off_ = 0;
  std::size_t len_ = 0;
};

template <class T, class K>
bool identical(const Vector<T, K>& a, const Vector<T, K>& b) noexcept {
  return a.sameAs(b);
}

// As std::vector: the elements in order, then the length.
template <class T, class K>
struct Hash<Vector<T, K>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const Vector<T, K>& v) {
    std::uint64_t h = salt;
    for (const auto& x : v) h = platform::hashWithSalt(h, x);
    return hashMix(h, static_cast<std::uint64_t>(v.size()));
  }
};

// [a,b,c], as a list.
template <class T, class K>
struct Show<Vector<T, K>> {
  static void showsPrec(int, const Vector<T, K>& v, std::string& out) { showList(v, out); }
};

}  // namespace platform
