#pragma once
// Immutable arrays indexed by a range of bounds (lo, hi), both inclusive.
// The index is an integral type or a std::pair / std::tuple of integral
// types; tuple indices are laid out row-major (the last component varies
// fastest). Copies share one reference-counted element block.
//
// Array<I, T> holds any element type; UArray<I, T> holds trivially copyable
// elements and is otherwise the same (a distinct type, so that code that
// names the two kinds apart can).
//
// SmallArray<T> is a boxed array indexed from 0, the boxed array of
// (0, n - 1) under a type of its own; it is printed "fromListN 2 [5,6]".
//
// Indexing outside the bounds raises platform::Error, e.g.
//   "Array.!: index 5 out of range (0,2)"
// and a range whose element count does not fit in 64 bits raises
//   "Array: index range too large".

#include <platform/containers/fwd.hpp>
#include <platform/core/error.hpp>
#include <platform/core/hash.hpp>
#include <platform/forms/show.hpp>

#include <platform/detail/stdalgo.hpp>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// Index-range operations for an index type: element count of a range,
// membership, row-major offset and its inverse.
template <class I, class = void>
struct Ix;

template <class I>
struct Ix<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static std::uint64_t bits(I i) noexcept {
    if constexpr (std::is_signed_v<I>) {
      return static_cast<std::uint64_t>(static_cast<std::int64_t>(i));
    } else {
      return static_cast<std::uint64_t>(i);
    }
  }
  static bool inRange(I lo, I hi, I i) noexcept { return lo <= i && i <= hi; }
  static std::uint64_t rangeSize(I lo, I hi) {
    if (hi < lo) return 0;
    std::uint64_t d = bits(hi) - bits(lo);
    if (d == std::numeric_limits<std::uint64_t>::max()) throw Error("Array: index range too large");
    return d + 1;
  }
  // Precondition: inRange(lo, hi, i).
  static std::uint64_t offset(I lo, I, I i) noexcept { return bits(i) - bits(lo); }
  // Precondition: off < rangeSize(lo, hi).
  static I fromOffset(I lo, I, std::uint64_t off) noexcept { return static_cast<I>(bits(lo) + off); }
};

namespace detail {
template <class Tup, std::size_t... K>
struct TupleIx {
  static bool inRange(const Tup& lo, const Tup& hi, const Tup& i) noexcept {
    return (... && Ix<std::tuple_element_t<K, Tup>>::inRange(std::get<K>(lo), std::get<K>(hi), std::get<K>(i)));
  }
  static std::uint64_t rangeSize(const Tup& lo, const Tup& hi) {
    std::uint64_t n = 1;
    bool empty = false;
    bool overflow = false;
    auto one = [&](std::uint64_t c) {
      if (c == 0) empty = true;
      if (!overflow && !empty && n != 0 && c > std::numeric_limits<std::uint64_t>::max() / n) overflow = true;
      n *= c;
    };
    (one(Ix<std::tuple_element_t<K, Tup>>::rangeSize(std::get<K>(lo), std::get<K>(hi))), ...);
    if (empty) return 0;
    if (overflow) throw Error("Array: index range too large");
    return n;
  }
  static std::uint64_t offset(const Tup& lo, const Tup& hi, const Tup& i) {
    std::uint64_t off = 0;
    ((off = off * Ix<std::tuple_element_t<K, Tup>>::rangeSize(std::get<K>(lo), std::get<K>(hi)) +
            Ix<std::tuple_element_t<K, Tup>>::offset(std::get<K>(lo), std::get<K>(hi), std::get<K>(i))),
     ...);
    return off;
  }
  static Tup fromOffset(const Tup& lo, const Tup& hi, std::uint64_t off) {
    Tup r = lo;
    // Last component first.
    constexpr std::size_t n = sizeof...(K);
    auto one = [&](auto kc) {
      constexpr std::size_t k = n - 1 - decltype(kc)::value;
      using C = std::tuple_element_t<k, Tup>;
      std::uint64_t c = Ix<C>::rangeSize(std::get<k>(lo), std::get<k>(hi));
      std::get<k>(r) = Ix<C>::fromOffset(std::get<k>(lo), std::get<k>(hi), off % c);
      off /= c;
    };
    (one(std::integral_constant<std::size_t, K>{}), ...);
    return r;
  }
};
template <class Tup, class Seq>
struct TupleIxFor;
template <class Tup, std::size_t... K>
struct TupleIxFor<Tup, std::index_sequence<K...>> {
  using type = TupleIx<Tup, K...>;
};
}  // namespace detail

template <class A, class B>
struct Ix<std::pair<A, B>> : detail::TupleIx<std::pair<A, B>, 0, 1> {};
template <class... Cs>
struct Ix<std::tuple<Cs...>> : detail::TupleIxFor<std::tuple<Cs...>, std::index_sequence_for<Cs...>>::type {};

namespace detail {
struct BoxedArrayKind {
  static constexpr bool unboxed = false;
};
struct UnboxedArrayKind {
  static constexpr bool unboxed = true;
};
}  // namespace detail

template <class I, class T, class Kind>
class BasicArray {
  static_assert(!Kind::unboxed || std::is_trivially_copyable_v<T>, "unboxed arrays hold trivially copyable elements");
  using IxI = Ix<I>;

 public:
  using index_type = I;
  using value_type = T;
  using Bounds = std::pair<I, I>;
  using const_iterator = const T*;
  using iterator = const T*;

  // The first rangeSize(bounds) elements of xs, in index order; fewer
  // elements raise platform::Error.
  template <class Range = std::vector<T>>
  static BasicArray listArray(Bounds b, const Range& xs) {
    std::uint64_t n = IxI::rangeSize(b.first, b.second);
    std::vector<T> es;
    for (auto it = std::begin(xs); es.size() < n && it != std::end(xs); ++it) es.push_back(*it);
    if (es.size() < n) throw Error("Array.listArray: fewer elements than the bounds hold");
    return BasicArray(b, std::move(es));
  }
  // f(index) for every index in order.
  template <class F>
  static BasicArray fromFunction(Bounds b, F f) {
    std::uint64_t n = IxI::rangeSize(b.first, b.second);
    std::vector<T> es;
    es.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t k = 0; k < n; ++k) es.push_back(f(IxI::fromOffset(b.first, b.second, k)));
    return BasicArray(b, std::move(es));
  }
  // Every index must be given (a later pair replaces an earlier one).
  static BasicArray array(Bounds b, const std::vector<std::pair<I, T>>& assocs) {
    std::uint64_t n = IxI::rangeSize(b.first, b.second);
    std::vector<std::optional<T>> byIndex(static_cast<std::size_t>(n));
    for (const auto& [i, x] : assocs) byIndex[checkedOffset(b, i)] = x;
    std::vector<T> es;
    es.reserve(byIndex.size());
    for (auto& s : byIndex) {
      if (!s) throw Error("Array.array: undefined array element");
      es.push_back(std::move(*s));
    }
    return BasicArray(b, std::move(es));
  }
  // Starts every element at init and folds f(acc, x) over the pairs in order.
  template <class F, class U>
  static BasicArray accumArray(F f, const T& init, Bounds b, const std::vector<std::pair<I, U>>& assocs) {
    std::uint64_t n = IxI::rangeSize(b.first, b.second);
    std::vector<T> es(static_cast<std::size_t>(n), init);
    for (const auto& [i, x] : assocs) {
      std::size_t k = checkedOffset(b, i);
      es[k] = f(es[k], x);
    }
    return BasicArray(b, std::move(es));
  }

  Bounds bounds() const { return b_; }
  long long size() const noexcept { return static_cast<long long>(es_->size()); }
  long long numElements() const noexcept { return size(); }
  bool null() const noexcept { return es_->empty(); }
  bool inRange(const I& i) const noexcept { return IxI::inRange(b_.first, b_.second, i); }

  const T* lookup(const I& i) const {
    if (!inRange(i)) return nullptr;
    return es_->data() + IxI::offset(b_.first, b_.second, i);
  }
  // Out of bounds raises platform::Error.
  const T& at(const I& i) const { return (*es_)[checkedOffset(b_, i)]; }
  const T& operator[](const I& i) const { return at(i); }

  const T* data() const noexcept { return es_->data(); }
  const T* begin() const noexcept { return es_->data(); }
  const T* end() const noexcept { return es_->data() + es_->size(); }
  std::vector<T> elems() const { return *es_; }
  std::vector<T> toList() const { return *es_; }
  std::vector<I> indices() const {
    std::vector<I> out;
    out.reserve(es_->size());
    for (std::size_t k = 0; k < es_->size(); ++k) out.push_back(IxI::fromOffset(b_.first, b_.second, k));
    return out;
  }
  std::vector<std::pair<I, T>> assocs() const {
    std::vector<std::pair<I, T>> out;
    out.reserve(es_->size());
    for (std::size_t k = 0; k < es_->size(); ++k) out.emplace_back(IxI::fromOffset(b_.first, b_.second, k), (*es_)[k]);
    return out;
  }

  // A copy with the given elements replaced (the `//` operator).
  BasicArray update(const std::vector<std::pair<I, T>>& changes) const {
    std::vector<T> es = *es_;
    for (const auto& [i, x] : changes) es[checkedOffset(b_, i)] = x;
    return BasicArray(b_, std::move(es));
  }
  template <class F, class U>
  BasicArray accum(F f, const std::vector<std::pair<I, U>>& changes) const {
    std::vector<T> es = *es_;
    for (const auto& [i, x] : changes) {
      std::size_t k = checkedOffset(b_, i);
      es[k] = f(es[k], x);
    }
    return BasicArray(b_, std::move(es));
  }
  template <class F>
  auto map(F f) const {
    using W = std::decay_t<std::invoke_result_t<F&, const T&>>;
    std::vector<W> out;
    out.reserve(es_->size());
    for (const T& x : *this) out.push_back(f(x));
    return BasicArray<I, W, Kind>(b_, std::move(out));
  }
  template <class A, class F>
  A foldl(F f, A z) const {
    for (const T& x : *this) z = f(std::move(z), x);
    return z;
  }
  template <class A, class F>
  A foldr(F f, A z) const {
    for (std::size_t k = es_->size(); k-- > 0;) z = f((*es_)[k], std::move(z));
    return z;
  }

  // Empty arrays are equal whatever their bounds; others need equal bounds
  // and equal elements.
  friend bool operator==(const BasicArray& a, const BasicArray& b) {
    if (a.null() || b.null()) return a.null() && b.null();
    return a.b_ == b.b_ && (a.es_ == b.es_ || *a.es_ == *b.es_);
  }
  // Lexicographic over the (index, element) pairs.
  friend bool operator<(const BasicArray& a, const BasicArray& b) {
    std::size_t n = std::min(a.es_->size(), b.es_->size());
    for (std::size_t k = 0; k < n; ++k) {
      I ia = IxI::fromOffset(a.b_.first, a.b_.second, k);
      I ib = IxI::fromOffset(b.b_.first, b.b_.second, k);
      if (ia < ib) return true;
      if (ib < ia) return false;
      if ((*a.es_)[k] < (*b.es_)[k]) return true;
      if ((*b.es_)[k] < (*a.es_)[k]) return false;
    }
    return a.size() < b.size();
  }
  friend bool operator>(const BasicArray& a, const BasicArray& b) { return b < a; }
  friend bool operator<=(const BasicArray& a, const BasicArray& b) { return !(b < a); }
  friend bool operator>=(const BasicArray& a, const BasicArray& b) { return !(a < b); }

 private:
  template <class, class, class>
  friend class BasicArray;
  BasicArray(Bounds b, std::vector<T> es)
      : b_(std::move(b)), es_(std::make_shared<const std::vector<T>>(std::move(es))) {}

  static std::size_t checkedOffset(const Bounds& b, const I& i) {
    if (!IxI::inRange(b.first, b.second, i)) {
      std::string msg = "Array.!: index ";
      platform::showsPrec(0, i, msg);
      msg += " out of range ";
      platform::showsPrec(0, b, msg);
      throw Error(msg);
    }
    return static_cast<std::size_t>(IxI::offset(b.first, b.second, i));
  }

  Bounds b_;
  std::shared_ptr<const std::vector<T>> es_;
};

template <class I, class T>
using Array = BasicArray<I, T, detail::BoxedArrayKind>;
template <class I, class T>
using UArray = BasicArray<I, T, detail::UnboxedArrayKind>;

// "array (0,2) [(0,5),(1,6),(2,7)]", parenthesised above precedence 10.
template <class I, class T, class K>
struct Show<BasicArray<I, T, K>> {
  static void showsPrec(int prec, const BasicArray<I, T, K>& a, std::string& out) {
    showParen(prec > appPrec, out, [&] {
      out += "array ";
      platform::showsPrec(appPrec1, a.bounds(), out);
      out.push_back(' ');
      platform::showsPrec(appPrec1, a.assocs(), out);
    });
  }
};

// Non-empty arrays: the bounds, then the elements, then the count; every
// empty array hashes alike (they are equal).
template <class I, class T, class K>
struct Hash<BasicArray<I, T, K>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const BasicArray<I, T, K>& a) {
    if (a.null()) return hashMix(salt, 0);
    std::uint64_t h = platform::hashWithSalt(salt, a.bounds());
    for (const T& x : a) h = platform::hashWithSalt(h, x);
    return hashMix(h, static_cast<std::uint64_t>(a.size()));
  }
};

// ---- small arrays ----------------------------------------------------------------------------

template <class T>
class SmallArray {
 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const T*;

  SmallArray() : a_(Array<long long, T>::listArray({0, -1}, std::vector<T>{})) {}
  explicit SmallArray(const std::vector<T>& xs)
      : a_(Array<long long, T>::listArray({0, static_cast<long long>(xs.size()) - 1}, xs)) {}
  template <class Range>
  static SmallArray fromList(const Range& xs) {
    return SmallArray(std::vector<T>(std::begin(xs), std::end(xs)));
  }

  long long size() const noexcept { return a_.size(); }
  bool null() const noexcept { return a_.null(); }
  bool empty() const noexcept { return a_.null(); }
  // Out of range raises platform::Error.
  const T& at(long long i) const { return a_.at(i); }
  const T& operator[](long long i) const { return a_.at(i); }
  const T* lookup(long long i) const { return a_.lookup(i); }
  const T* data() const noexcept { return a_.data(); }
  const T* begin() const noexcept { return a_.begin(); }
  const T* end() const noexcept { return a_.end(); }
  std::vector<T> toList() const { return a_.toList(); }
  // The boxed array of bounds (0, n - 1) it stands on.
  const Array<long long, T>& array() const noexcept { return a_; }

  friend bool operator==(const SmallArray& a, const SmallArray& b) { return a.a_ == b.a_; }
  friend bool operator<(const SmallArray& a, const SmallArray& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  Array<long long, T> a_;
};

// "fromListN 2 [5,6]", parenthesised above precedence 10.
template <class T>
void showFromListN(int prec, long long n, const std::vector<T>& xs, std::string& out) {
  showParen(prec > appPrec, out, [&] {
    out += "fromListN ";
    out += std::to_string(n);
    out.push_back(' ');
    platform::showsPrec(appPrec1, xs, out);
  });
}

template <class T>
struct Show<SmallArray<T>> {
  static void showsPrec(int prec, const SmallArray<T>& a, std::string& out) {
    showFromListN(prec, a.size(), a.toList(), out);
  }
};
template <class T>
struct Hash<SmallArray<T>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const SmallArray<T>& a) {
    std::uint64_t h = salt;
    for (const T& x : a) h = platform::hashWithSalt(h, x);
    return hashMix(h, static_cast<std::uint64_t>(a.size()));
  }
};

}  // namespace platform
