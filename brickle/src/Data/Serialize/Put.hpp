#pragma once
// The output computation `PutM` and the fixed-width and byte-string writers.
//
//   brickle::Put p = brickle::putWord16be(0x0102).then(brickle::putWord8(3));
//   platform::Bytes b = brickle::runPut(p);          // 01 02 03
//
// A `Builder` is an immutable tree of write steps (writes into a
// platform::Sink, concatenations, and deferred builders made by bind); it is
// run with an explicit stack, so long chains never recurse on the native
// stack. The result value of a `PutM` is a platform::Lazy made on demand.

#include <platform/containers/array.hpp>
#include <platform/text/bytes.hpp>
#include <platform/values/either.hpp>
#include <platform/core/export.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/intset.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/containers/seq.hpp>
#include <platform/containers/tree.hpp>
#include <platform/functional/lazy.hpp>
#include <platform/text/sink.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace brickle {

using Unit = std::monostate;

class BRICKLE_API Builder {
 public:
  struct Node;
  using Write = std::function<void(platform::Sink&)>;

  Builder() = default;  // the empty builder
  static Builder write(Write w);
  // A builder made only when the output reaches it.
  static Builder defer(std::function<Builder()> make);
  // Ends the chunk being filled.
  static Builder flush();
  friend BRICKLE_API Builder operator+(const Builder& a, const Builder& b);

  // Runs every step into the sink, in order.
  void run(platform::Sink& s) const;
  // The output as a lazy byte string, chunk by chunk as it is consumed.
  platform::LazyBytes toLazy() const;
  platform::Bytes toStrict() const;

  bool isEmpty() const noexcept { return node_ == nullptr; }

 private:
  explicit Builder(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
  std::shared_ptr<const Node> node_;
};

// A result made on demand and an output, always built.
template <class T>
struct PairS {
  platform::Lazy<T> value;
  Builder builder;
};

template <class T>
class PutM {
 public:
  using value_type = T;
  // The data constructor `Put`.
  explicit PutM(PairS<T> p) : unPut(std::move(p)) {}
  PairS<T> unPut;

  // Lift a value: no output.
  static PutM pure(T x) { return PutM(PairS<T>{platform::Lazy<T>::ready(std::move(x)), Builder()}); }

  template <class F>
  auto map(F f) const -> PutM<std::invoke_result_t<F&, const T&>> {
    using U = std::invoke_result_t<F&, const T&>;
    return PutM<U>(PairS<U>{platform::Lazy<U>::after(unPut.value, std::move(f)), unPut.builder});
  }
  template <class U>
  PutM<U> replace(U x) const {
    return PutM<U>(PairS<U>{platform::Lazy<U>::ready(std::move(x)), unPut.builder});
  }
  // Both outputs; the second's result.
  template <class U>
  PutM<U> then(const PutM<U>& b) const {
    return PutM<U>(PairS<U>{b.unPut.value, unPut.builder + b.unPut.builder});
  }
  // Both outputs; the first's result.
  template <class U>
  PutM keepFirst(const PutM<U>& b) const {
    return PutM(PairS<T>{unPut.value, unPut.builder + b.unPut.builder});
  }
  // Both outputs; f of both results, on demand.
  template <class U, class F>
  auto combine(const PutM<U>& b, F f) const -> PutM<std::invoke_result_t<F&, const T&, const U&>> {
    using R = std::invoke_result_t<F&, const T&, const U&>;
    platform::Lazy<T> va = unPut.value;
    platform::Lazy<U> vb = b.unPut.value;
    platform::Lazy<R> v([va, vb, f]() mutable { return f(va.get(), vb.get()); });
    return PutM<R>(PairS<R>{v, unPut.builder + b.unPut.builder});
  }
  // This output, then that of f(result); the further result. The further
  // computation is made when its output or result is first needed.
  template <class F>
  auto bind(F f) const -> std::invoke_result_t<F&, const T&> {
    using P = std::invoke_result_t<F&, const T&>;
    using U = typename P::value_type;
    // Resumable cells: long chains of binds are forced without recursion.
    platform::Lazy<P> next = platform::Lazy<P>::after(unPut.value, std::move(f));
    platform::Lazy<U> v = platform::Lazy<U>::bind(next, [](const P& p) { return p.unPut.value; });
    Builder rest = Builder::defer([next]() { return next.get().unPut.builder; });
    return P(PairS<U>{v, unPut.builder + rest});
  }
};

using Put = PutM<Unit>;

// Apply: the first result (a function) applied to the second, on demand.
template <class F, class A>
auto apPut(const PutM<F>& pf, const PutM<A>& pa) {
  return pf.combine(pa, [](const F& f, const A& a) { return f(a); });
}

BRICKLE_API Put emptyPut();
BRICKLE_API Put operator+(const Put& a, const Put& b);
// All outputs, left to right; an empty list gives the empty computation.
BRICKLE_API Put concatPuts(const std::vector<Put>& ps);
// `count` times the output of p; a count of zero or less raises platform::Error.
BRICKLE_API Put repeatPut(std::int64_t count, const Put& p);

BRICKLE_API Put tell(Builder b);
BRICKLE_API Put putBuilder(Builder b);
BRICKLE_API Put flush();

BRICKLE_API platform::Bytes runPut(const Put& p);
BRICKLE_API platform::LazyBytes runPutLazy(const Put& p);
template <class T>
std::pair<T, platform::Bytes> runPutM(const PutM<T>& p) {
  return {p.unPut.value.get(), p.unPut.builder.toStrict()};
}
template <class T>
std::pair<T, platform::LazyBytes> runPutMLazy(const PutM<T>& p) {
  return {p.unPut.value.get(), p.unPut.builder.toLazy()};
}
template <class T>
std::pair<T, Builder> runPutMBuilder(const PutM<T>& p) {
  return {p.unPut.value.get(), p.unPut.builder};
}
template <class T>
Builder execPut(const PutM<T>& p) {
  return p.unPut.builder;
}

// Fixed-width writers.
BRICKLE_API Put putWord8(std::uint8_t x);
BRICKLE_API Put putInt8(std::int8_t x);
BRICKLE_API Put putWord16be(std::uint16_t x);
BRICKLE_API Put putWord16le(std::uint16_t x);
BRICKLE_API Put putWord16host(std::uint16_t x);
BRICKLE_API Put putWord32be(std::uint32_t x);
BRICKLE_API Put putWord32le(std::uint32_t x);
BRICKLE_API Put putWord32host(std::uint32_t x);
BRICKLE_API Put putWord64be(std::uint64_t x);
BRICKLE_API Put putWord64le(std::uint64_t x);
BRICKLE_API Put putWord64host(std::uint64_t x);
BRICKLE_API Put putWordhost(std::uint64_t x);
BRICKLE_API Put putInt16be(std::int16_t x);
BRICKLE_API Put putInt16le(std::int16_t x);
BRICKLE_API Put putInt16host(std::int16_t x);
BRICKLE_API Put putInt32be(std::int32_t x);
BRICKLE_API Put putInt32le(std::int32_t x);
BRICKLE_API Put putInt32host(std::int32_t x);
BRICKLE_API Put putInt64be(std::int64_t x);
BRICKLE_API Put putInt64le(std::int64_t x);
BRICKLE_API Put putInt64host(std::int64_t x);
BRICKLE_API Put putInthost(std::int64_t x);

// Byte strings: copied up to 8160 bytes, longer ones spliced in as chunks.
BRICKLE_API Put putByteString(const platform::Bytes& b);
BRICKLE_API Put putLazyByteString(const platform::LazyBytes& b);
// The short kind is the platform's bytes too: always copied, whatever the
// length, continuing in fresh buffers.
BRICKLE_API Put putShortByteString(const platform::Bytes& b);

// The length of p's whole output, written by `len`, then that output.
BRICKLE_API Put putNested(std::function<Put(std::int64_t)> len, const Put& p);

// ---- container writers -------------------------------------------------------
//
// Each takes one writer (a callable from an element to a Put) per element
// type, leading; counts are 8-byte big-endian, ahead of the elements; tags
// are one byte, 00 for absent or left, 01 for present or right.

namespace internal {

inline constexpr std::size_t kPutBatch = 256;

// The builders of elements [i, n) of a shared listing, made a batch at a
// time as the output reaches them (a long list is never a long chain of
// nodes made up front, and deep trees are written without native
// recursion).
template <class V, class F>
Builder batches(std::shared_ptr<const V> xs, std::size_t i, F f) {
  if (i >= xs->size()) return Builder();
  return Builder::defer([xs, i, f]() {
    Builder b;
    const std::size_t e = std::min(xs->size(), i + kPutBatch);
    for (std::size_t j = i; j < e; ++j) b = b + f((*xs)[j]);
    return b + batches(xs, e, f);
  });
}
// The count of a listing, then each element by f (returning a Builder).
template <class V, class F>
Put counted(std::shared_ptr<const V> xs, F f) {
  const auto n = static_cast<std::uint64_t>(xs->size());
  Builder head = Builder::write([n](platform::Sink& s) { s.writeBe(n); });
  return tell(head + batches(std::move(xs), 0, std::move(f)));
}
template <class W>
auto builderOf(const W& w) {
  return [w](const auto& x) { return w(x).unPut.builder; };
}

template <class F, class T>
Builder treeBuilder(const F& f, const platform::Tree<T>& t) {
  auto sub = std::make_shared<const std::vector<platform::Tree<T>>>(t.subForest());
  const auto n = static_cast<std::uint64_t>(sub->size());
  return f(t.rootLabel()).unPut.builder + Builder::write([n](platform::Sink& s) { s.writeBe(n); }) +
         batches(std::move(sub), 0, [f](const platform::Tree<T>& k) { return treeBuilder(f, k); });
}

}  // namespace internal

template <class FA, class FB, class A, class B>
Put putTwoOf(FA fa, FB fb, const std::pair<A, B>& p) {
  return fa(p.first).then(fb(p.second));
}
template <class F, class T>
Put putMaybeOf(F f, const std::optional<T>& m) {
  if (!m) return putWord8(0);
  return putWord8(1).then(f(*m));
}
template <class FL, class FR, class L, class R>
Put putEitherOf(FL fl, FR fr, const platform::Either<L, R>& e) {
  if (e.isLeft()) return putWord8(0).then(fl(e.left()));
  return putWord8(1).then(fr(e.right()));
}
template <class F, class T>
Put putListOf(F f, const std::vector<T>& xs) {
  return internal::counted(std::make_shared<const std::vector<T>>(xs), internal::builderOf(f));
}
// The count is the sequence's own size.
template <class F, class T>
Put putSeqOf(F f, const platform::Seq<T>& xs) {
  return internal::counted(std::make_shared<const std::vector<T>>(xs.begin(), xs.end()), internal::builderOf(f));
}
// Ascending order; also for std::set.
template <class F, class S>
Put putSetOf(F f, const S& xs) {
  using K = typename S::value_type;
  return internal::counted(std::make_shared<const std::vector<K>>(xs.begin(), xs.end()), internal::builderOf(f));
}
template <class F>
Put putIntSetOf(F f, const platform::IntSet& xs) {
  return internal::counted(std::make_shared<const std::vector<std::int64_t>>(xs.begin(), xs.end()),
                           internal::builderOf(f));
}
// Ascending key order, each key followed by its value; also for std::map.
template <class FK, class FV, class M>
Put putMapOf(FK fk, FV fv, const M& m) {
  using E = std::pair<typename M::key_type, typename M::mapped_type>;
  auto xs = std::make_shared<std::vector<E>>();
  for (const auto& [k, v] : m) xs->emplace_back(k, v);
  return internal::counted(std::shared_ptr<const std::vector<E>>(std::move(xs)),
                           [fk, fv](const E& e) { return fk(e.first).unPut.builder + fv(e.second).unPut.builder; });
}
template <class FK, class FV, class V>
Put putIntMapOf(FK fk, FV fv, const platform::IntMap<V>& m) {
  using E = std::pair<std::int64_t, V>;
  auto xs = std::make_shared<const std::vector<E>>(m.toAscList());
  return internal::counted(std::move(xs),
                           [fk, fv](const E& e) { return fk(e.first).unPut.builder + fv(e.second).unPut.builder; });
}
// The label, the count of sub-trees, then each sub-tree in this form.
template <class F, class T>
Put putTreeOf(F f, const platform::Tree<T>& t) {
  return tell(internal::treeBuilder(f, t));
}
// Lower bound, upper bound, the count, then the elements in index order.
template <class FI, class FE, class I, class T, class K>
Put putIArrayOf(FI fi, FE fe, const platform::BasicArray<I, T, K>& a) {
  auto xs = std::make_shared<const std::vector<T>>(a.begin(), a.end());
  return fi(a.bounds().first).then(fi(a.bounds().second)).then(internal::counted(std::move(xs), internal::builderOf(fe)));
}

}  // namespace brickle
