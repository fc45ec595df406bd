#pragma once
// Unboxed and storable vectors: immutable, contiguous vectors of fixed-width
// (trivially copyable) elements. Copies share one reference-counted buffer;
// `slice`, `take` and `drop` are views into the same buffer.
//
// UVector<T> and SVector<T> have the same representation and operations but
// are distinct types, so that code that names the two kinds apart (printed
// type names, messages) can tell them apart.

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
struct UnboxedKind {
  static constexpr const char* name = "UVector";
};
struct StorableKind {
  static constexpr const char* name = "SVector";
};
}  // namespace detail

template <class T, class Kind>
class FlatVector {
  static_assert(std::is_trivially_copyable_v<T>, "unboxed and storable vectors hold trivially copyable elements");

  struct Block {
    explicit Block(std::vector<T> xs) : items(std::move(xs)) {}
    std::atomic<std::size_t> rc{1};
    std::vector<T> items;
  };

 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const T*;

  FlatVector() noexcept = default;
  explicit FlatVector(std::vector<T> xs) : FlatVector(xs.empty() ? nullptr : new Block(std::move(xs))) {}
  FlatVector(std::initializer_list<T> xs) : FlatVector(std::vector<T>(xs)) {}
  FlatVector(std::span<const T> xs) : FlatVector(std::vector<T>(xs.begin(), xs.end())) {}
  FlatVector(const FlatVector& o) noexcept : b_(o.b_), off_(o.off_), len_(o.len_) {
    if (b_) b_->rc.fetch_add(1, std::memory_order_relaxed);
  }
  FlatVector(FlatVector&& o) noexcept
      : b_(std::exchange(o.b_, nullptr)), off_(std::exchange(o.off_, 0)), len_(std::exchange(o.len_, 0)) {}
  FlatVector& operator=(FlatVector o) noexcept {
    swap(o);
    return *this;
  }
  ~FlatVector() { release(b_); }

  template <class Range>
  static FlatVector fromList(const Range& xs) {
    return FlatVector(std::vector<T>(std::begin(xs), std::end(xs)));
  }
  // n elements f(0), ..., f(n - 1); n <= 0 gives the empty vector.
  template <class F>
  static FlatVector generate(long long n, F f) {
    std::vector<T> xs;
    if (n > 0) xs.reserve(static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i) xs.push_back(f(i));
    return FlatVector(std::move(xs));
  }
  static FlatVector replicate(long long n, const T& x) {
    return FlatVector(std::vector<T>(n > 0 ? static_cast<std::size_t>(n) : 0, x));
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
  FlatVector slice(long long i, long long n) const noexcept {
    long long sz = size();
    if (n < 0) n = 0;
    if (i < 0) {
      n += i;
      i = 0;
    }
    if (i > sz) i = sz;
    if (n < 0) n = 0;
    if (n > sz - i) n = sz - i;
    FlatVector v(*this);
    v.off_ += static_cast<std::size_t>(i);
    v.len_ = static_cast<std::size_t>(n);
    return v;
  }
  FlatVector take(long long n) const noexcept { return slice(0, n); }
  FlatVector drop(long long n) const noexcept { return slice(n < 0 ? 0 : n, size()); }

  FlatVector append(const FlatVector& o) const {
    if (o.null()) return *this;
    if (null()) return o;
    std::vector<T> xs(begin(), end());
    xs.insert(xs.end(), o.begin(), o.end());
    return FlatVector(std::move(xs));
  }
  FlatVector pushBack(const T& x) const {
    std::vector<T> xs(begin(), end());
    xs.push_back(x);
    return FlatVector(std::move(xs));
  }
  FlatVector pushFront(const T& x) const {
    std::vector<T> xs;
    xs.reserve(len_ + 1);
    xs.push_back(x);
    xs.insert(xs.end(), begin(), end());
    return FlatVector(std::move(xs));
  }
  // A copy with element i replaced; an index out of range raises platform::Error.
  FlatVector update(long long i, const T& x) const {
    (void)at(i);
    std::vector<T> xs(begin(), end());
    xs[static_cast<std::size_t>(i)] = x;
    return FlatVector(std::move(xs));
  }

  std::vector<T> toList() const { return std::vector<T>(begin(), end()); }

  template <class F>
  auto map(F f) const {
    using W = std::decay_t<std::invoke_result_t<F&, const T&>>;
    std::vector<W> out;
    out.reserve(len_);
    for (const T& x : *this) out.push_back(f(x));
    return FlatVector<W, Kind>(std::move(out));
  }
  template <class P>
  FlatVector filter(P p) const {
    std::vector<T> out;
    for (const T& x : *this)
      if (p(x)) out.push_back(x);
    if (out.size() == len_) return *this;
    return FlatVector(std::move(out));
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

  bool sameAs(const FlatVector& o) const noexcept { return data() == o.data() && len_ == o.len_; }
  void swap(FlatVector& o) noexcept {
    std::swap(b_, o.b_);
    std::swap(off_, o.off_);
    std::swap(len_, o.len_);
  }

  // Element by element with the element's own ==, so doubles compare as
  // IEEE values (NaN unequal, 0.0 == -0.0).
  friend bool operator==(const FlatVector& a, const FlatVector& b) {
    if (a.len_ != b.len_) return false;
    for (std::size_t i = 0; i < a.len_; ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }
  friend bool operator<(const FlatVector& a, const FlatVector& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator>(const FlatVector& a, const FlatVector& b) { return b < a; }
  friend bool operator<=(const FlatVector& a, const FlatVector& b) { return !(b < a); }
  friend bool operator>=(const FlatVector& a, const FlatVector& b) { return !(a < b); }

 private:
  explicit FlatVector(Block* b) noexcept : b_(b), off_(0), len_(b ? b->items.size() : 0) {}
  static void release(Block* b) noexcept {
    if (b && b->rc.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b;
  }

  Block* b_ = nullptr;
  std::size_t off_ = 0;
  std::size_t len_ = 0;
};

template <class T>
using UVector = FlatVector<T, detail::UnboxedKind>;
template <class T>
using SVector = FlatVector<T, detail::StorableKind>;

// The elements in order, then the length (as std::vector).
template <class T, class K>
struct Hash<FlatVector<T, K>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const FlatVector<T, K>& v) {
    std::uint64_t h = salt;
    for (const auto& x : v) h = platform::hashWithSalt(h, x);
    return hashMix(h, static_cast<std::uint64_t>(v.size()));
  }
};

// [a,b,c], as a list.
template <class T, class K>
struct Show<FlatVector<T, K>> {
  static void showsPrec(int, const FlatVector<T, K>& v, std::string& out) { showList(v, out); }
};

}  // namespace platform
