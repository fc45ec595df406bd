#pragma once
// Immutable shared vectors, built once at their final size. Copies share one
// reference-counted block; `slice`, `take` and `drop` are views into the same
// block without copying elements. Dropping deeply nested vectors (and maps)
// frees them with a loop.
//
// Vector<T> is the boxed vector. The unboxed and storable vectors of
// <platform/uvector.hpp> are the same class with another kind tag: the same
// representation and operations, distinct types (their printed type names
// and messages differ), and elements restricted to trivially copyable types.

#include <platform/detail/refcount.hpp>
#include <platform/error.hpp>
#include <platform/hash.hpp>
#include <platform/show.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>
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
}  // namespace detail

template <class T, class Kind = detail::BoxedKind>
class Vector;

template <class T, class Kind>
class Vector {
  // Boxed vectors may hold incomplete (recursive) types, so the element
  // check is made only for the flat kinds.
  static_assert(std::disjunction_v<std::is_same<Kind, detail::BoxedKind>, std::is_trivially_copyable<T>>,
                "unboxed and storable vectors hold trivially copyable elements");

  struct Block {
    explicit Block(std::vector<T> xs) : items(std::move(xs)) {}
    std::atomic<std::size_t> rc{1};
    std::vector<T> items;
    template <class F>
    static void forEachChild(Block*, F&&) {}
    static void destroy(Block* b) noexcept { delete b; }
  };

 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const T*;

  Vector() noexcept = default;
  Vector(std::vector<T> xs) : Vector(xs.empty() ? nullptr : new Block(std::move(xs))) {}  // NOLINT: implicit by design
  template <std::input_iterator It>
  Vector(It first, It last) : Vector(std::vector<T>(first, last)) {}
  Vector(std::initializer_list<T> xs) : Vector(std::vector<T>(xs)) {}
  Vector(std::span<const T> xs) : Vector(std::vector<T>(xs.begin(), xs.end())) {}
  Vector(const Vector& o) noexcept : b_(o.b_), off_(o.off_), len_(o.len_) {
    if (b_) b_->rc.fetch_add(1, std::memory_order_relaxed);
  }
  Vector(Vector&& o) noexcept
      : b_(std::exchange(o.b_, nullptr)), off_(std::exchange(o.off_, 0)), len_(std::exchange(o.len_, 0)) {}
  Vector& operator=(Vector o) noexcept {
    swap(o);
    return *this;
  }
  ~Vector() { release(b_); }

  template <class Range>
  static Vector fromList(const Range& xs) {
    return Vector(std::vector<T>(std::begin(xs), std::end(xs)));
  }
  // n elements f(0), ..., f(n - 1); n <= 0 gives the empty vector.
  template <class F>
  static Vector generate(long long n, F f) {
    std::vector<T> xs;
    if (n > 0) xs.reserve(static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i) xs.push_back(f(i));
    return Vector(std::move(xs));
  }
  static Vector replicate(long long n, const T& x) {
    return Vector(std::vector<T>(n > 0 ? static_cast<std::size_t>(n) : 0, x));
  }

  long long size() const noexcept { return static_cast<long long>(len_); }
  long long length() const noexcept { return size(); }
  bool null() const noexcept { return len_ == 0; }
  bool empty() const noexcept { return len_ == 0; }
  const T* data() const noexcept { return b_ ? b_->items.data() + off_ : nullptr; }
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
  Vector take(long long n) const noexcept { return slice(0, n); }
  Vector drop(long long n) const noexcept { return slice(n < 0 ? 0 : n, size()); }

  Vector append(const Vector& o) const {
    if (o.null()) return *this;
    if (null()) return o;
    std::vector<T> xs(begin(), end());
    xs.insert(xs.end(), o.begin(), o.end());
    return Vector(std::move(xs));
  }
  Vector pushBack(const T& x) const {
    std::vector<T> xs(begin(), end());
    xs.push_back(x);
    return Vector(std::move(xs));
  }
  Vector pushFront(const T& x) const {
    std::vector<T> xs;
    xs.reserve(len_ + 1);
    xs.push_back(x);
    xs.insert(xs.end(), begin(), end());
    return Vector(std::move(xs));
  }
  // A copy with element i replaced; an index out of range raises platform::Error.
  Vector update(long long i, const T& x) const {
    (void)at(i);
    std::vector<T> xs(begin(), end());
    xs[static_cast<std::size_t>(i)] = x;
    return Vector(std::move(xs));
  }

  std::vector<T> toList() const { return std::vector<T>(begin(), end()); }

  template <class F>
  auto map(F f) const {
    using W = std::decay_t<std::invoke_result_t<F&, const T&>>;
    std::vector<W> out;
    out.reserve(len_);
    for (const T& x : *this) out.push_back(f(x));
    return Vector<W, Kind>(std::move(out));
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
  explicit Vector(Block* b) noexcept : b_(b), off_(0), len_(b ? b->items.size() : 0) {}
  // Elements that are themselves containers are freed without recursion.
  static void release(Block* b) noexcept { detail::release(b); }


  Block* b_ = nullptr;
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
