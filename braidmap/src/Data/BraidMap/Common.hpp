#pragma once
// Pieces shared by both map forms and the set: the library's error type, the
// unit value, and the value folds every map offers over its values in
// insertion order.

#include <platform/functional/effect.hpp>
#include <platform/core/error.hpp>
#include <platform/core/export.hpp>
#include <platform/core/hash.hpp>
#include <platform/core/inline.hpp>
#include <platform/core/relocate.hpp>
#include <platform/core/iterator.hpp>
#include <platform/functional/lazy.hpp>
#include <platform/detail/hamt.hpp>
#include <platform/forms/show.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace braidmap {

class BRAIDMAP_API BraidMapError : public platform::Error {
 public:
  using platform::Error::Error;
};

// Exact texts raised by the library.
BRAIDMAP_API extern const char* const seqKeyNotFound;     // Data.BraidMap.Seq.(!): key not found
BRAIDMAP_API extern const char* const intMapKeyNotFound;  // Data.BraidMap.IntMap.(!): key not found
BRAIDMAP_API extern const char* const seqInvariantViolated;
BRAIDMAP_API extern const char* const intMapMissingPosition;
BRAIDMAP_API extern const char* const foldr1Empty;
BRAIDMAP_API extern const char* const foldl1Empty;
BRAIDMAP_API extern const char* const maximumEmpty;
BRAIDMAP_API extern const char* const minimumEmpty;

// Throws BraidMapError with the given text.
[[noreturn]] BRAIDMAP_API void raise(const char* message);

// The value of the set's maps.
struct Unit {
  friend bool operator==(Unit, Unit) noexcept { return true; }
};

namespace seq {
template <class K, class V>
class MaybePair;
}  // namespace seq
namespace intmap {
template <class K, class V>
class BraidMap;
}  // namespace intmap
namespace internal {
template <class V, class Replace>
struct PlaceStep;
}  // namespace internal

// A stored value: either plain, or computed by a caller's function on first
// read (shared by every copy, so the key table and the order table share one
// computation). Reading a deferred value whose function failed rethrows that
// failure. Deferred values depend on one another without native recursion.
//
// The value or the one-word lazy handle share their storage beside a one-byte
// tag, so a deferred long long takes 16 bytes. A third state, no value at
// all, is made only by the sequence form's slots, whose holes it marks.
// Copies and moves test the tag inline: the tables copy and move stored
// values on every node they rebuild.
template <class V>
class Deferred {
  using L = platform::Lazy<V>;

 public:
  Deferred(V v) : tag_(kPlain) { ::new (static_cast<void*>(&plain_)) V(std::move(v)); }  // NOLINT: plain values convert
  explicit Deferred(L l) noexcept : tag_(kLazy) { ::new (static_cast<void*>(&lazy_)) L(std::move(l)); }
  Deferred(const Deferred& o) { make(o); }
  Deferred(Deferred&& o) noexcept(std::is_nothrow_move_constructible_v<V>) { make(std::move(o)); }
  Deferred& operator=(const Deferred& o) {
    if (this != &o) {
      Deferred t(o);
      *this = std::move(t);
    }
    return *this;
  }
  // A throwing move of the value leaves this holding none.
  Deferred& operator=(Deferred&& o) noexcept(std::is_nothrow_move_constructible_v<V>) {
    if (this != &o) {
      reset();
      make(std::move(o));
    }
    return *this;
  }
  ~Deferred() { reset(); }

  const V& get() const { return isPlain() ? plain() : lazy().get(); }
  bool isPlain() const noexcept { return tag_ == kPlain; }
  const L& lazy() const noexcept { return lazy_; }
  const V& plain() const noexcept { return plain_; }

 private:
  template <class, class>
  friend class seq::MaybePair;
  template <class, class>
  friend class intmap::BraidMap;
  template <class, class>
  friend struct internal::PlaceStep;
  // A replaced value: this takes a copy of o's state, a plain value over a
  // plain one by assignment where that cannot throw; otherwise the copy is
  // made before the old value goes, so a throwing copy leaves this as it was.
  SUITE_INLINE void assignCopy(const Deferred& o) requires std::is_nothrow_move_constructible_v<V> {
    if constexpr (std::is_nothrow_copy_assignable_v<V>) {
      if (tag_ == kPlain && o.tag_ == kPlain) {
        plain_ = o.plain_;
        return;
      }
    }
    Deferred w(o);
    *this = std::move(w);
  }
  static constexpr unsigned char kPlain = 0, kLazy = 1, kNone = 2;
  struct NoValue {};
  explicit Deferred(NoValue) noexcept {}
  bool hasValue() const noexcept { return tag_ != kNone; }
  // Inline for the plain values every update copies and drops; a lazy
  // handle's release stays out of line.
  SUITE_INLINE void reset() noexcept {
    if (tag_ == kPlain) {
      plain_.~V();
    } else if (tag_ == kLazy) {
      dropLazy();
    }
    tag_ = kNone;
  }
  SUITE_NOINLINE void dropLazy() noexcept { lazy_.~L(); }
  // Takes o's state; the tag is set once the value is made.
  template <class D>
  SUITE_INLINE void make(D&& o) {
    if (o.tag_ == kPlain)
      ::new (static_cast<void*>(&plain_)) V(std::forward<D>(o).plain_);
    else if (o.tag_ == kLazy)
      makeLazy(std::forward<D>(o).lazy_);
    tag_ = o.tag_;
  }
  template <class M>
  SUITE_NOINLINE void makeLazy(M&& l) {
    ::new (static_cast<void*>(&lazy_)) L(std::forward<M>(l));
  }

  union {
    V plain_;
    L lazy_;
  };
  unsigned char tag_ = kNone;
};

// The functions of the deferred values' steps: f with the arguments already
// known kept beside it. An f without state takes no room, so that the step
// of a pending combination with one known argument (a handle and a word)
// fits a lazy cell's contents: a pending `insertWith(plus, k, 1)` on a long long
// is one cell of 40 bytes.
namespace defer {
template <class W, class F, class X>
struct Applied {
  [[no_unique_address]] F f;
  X x;
  W operator()() const { return W(f(x)); }
};
template <class W, class F, class X, class Y>
struct Combined {
  [[no_unique_address]] F f;
  X x;
  Y y;
  W operator()() const { return W(f(x, y)); }
};
// f(kept, x) (first) or f(x, kept): the step's function after another cell.
template <class W, class F, class Kept, bool first>
struct WithKept {
  [[no_unique_address]] F f;
  Kept kept;
  template <class X>
  W operator()(const X& x) const {
    if constexpr (first)
      return W(f(kept, x));
    else
      return W(f(x, kept));
  }
};
}  // namespace defer

// f(x), computed when first read. f is kept by value.
template <class W, class V, class F>
Deferred<W> deferApply(const Deferred<V>& x, F f) {
  if (x.isPlain()) return Deferred<W>(platform::Lazy<W>(defer::Applied<W, F, V>{f, x.plain()}));
  return Deferred<W>(platform::Lazy<W>::after(x.lazy(), [f](const V& v) { return W(f(v)); }));
}

// f(a, b), computed when first read. f is kept by value.
template <class W, class A, class B, class F>
Deferred<W> deferCombine(const Deferred<A>& a, const Deferred<B>& b, F f) {
  using L = platform::Lazy<W>;
  if (a.isPlain() && b.isPlain()) return Deferred<W>(L(defer::Combined<W, F, A, B>{f, a.plain(), b.plain()}));
  if (b.isPlain()) return Deferred<W>(L::after(a.lazy(), defer::WithKept<W, F, B, false>{f, b.plain()}));
  if (a.isPlain()) return Deferred<W>(L::after(b.lazy(), defer::WithKept<W, F, A, true>{f, a.plain()}));
  return Deferred<W>(L::bind(a.lazy(), [lb = b.lazy(), f](const A& x) {
    return L::after(lb, defer::WithKept<W, F, A, true>{f, x});
  }));
}

namespace internal {

// A key's position and value in a key table (the value may be computed on
// first read); each map form names it `Entry`.
template <class V>
struct Entry {
  Entry(long long p, Deferred<V> v) : position(p), stored(std::move(v)) {}
  long long position = 0;
  Deferred<V> stored;
  const V& value() const { return stored.get(); }
  friend bool operator==(const Entry& a, const Entry& b) { return a.position == b.position && a.value() == b.value(); }
};

// How placeInTable bound a key: a new key, a present one whose entry took
// the new value together with the order structure (nothing left to do), or
// a present one whose order structure still waits for the value.
enum class Placed { added, replaced, present };

// placeInTable's function for the key table's walk. In a node the table
// owns alone, a present key's entry is handed over in place (inPlace):
// replace(position) changes the order structure first, and only then does
// the entry take v, so that a failing replace leaves both as they were and
// no copy of the old value is kept. Elsewhere the entry is made afresh, the
// old value kept in `was`. The table takes its function by value: the
// step's state is all references.
template <class V, class Replace>
struct PlaceStep : platform::detail::hamt::InPlaceUpdate {
  long long& p;
  const Deferred<V>& v;
  std::optional<Deferred<V>>& was;
  Replace& replace;
  Placed& placed;

  Entry<V> operator()(const Entry<V>* old) {
    if (old != nullptr) {
      was.emplace(old->stored);
      placed = Placed::present;
      p = old->position;
    }
    return Entry<V>(p, v);
  }
  void inPlace(Entry<V>& e) {
    p = e.position;
    if constexpr (std::is_nothrow_copy_assignable_v<V>) {
      if (e.stored.isPlain() && v.isPlain()) {
        replace(p);
        e.stored.plain_ = v.plain_;
        placed = Placed::replaced;
        return;
      }
    }
    Deferred<V> w(v);
    replace(p);
    e.stored = std::move(w);
    placed = Placed::replaced;
  }
};

// Binds k in the key table t (consumed) to the entry {position, v} in one
// walk: the position is k's own when k is present (then written to p), else
// p as given. A present key's entry in a node t alone owns takes v in place
// after replace(p) made the order structure's change (Placed::replaced);
// otherwise the value k held is copied to `was` first, so that the later
// step, should it fail, can put it back (Placed::present).
template <class Table, class K, class V, class Replace>
Placed placeInTable(Table& t, const K& k, long long& p, const Deferred<V>& v, std::optional<Deferred<V>>& was,
                    Replace replace) {
  Placed placed = Placed::added;
  PlaceStep<V, Replace> step{{}, p, v, was, replace, placed};
  if constexpr (!std::is_nothrow_move_constructible_v<V>) {
    // A throwing move leaves no in-place assignment that cannot fail.
    t = std::move(t).upsert([&](const Entry<V>* old) { return step(old); }, k);
  } else {
    t = std::move(t).upsert(step, k);
  }
  return placed;
}

// Runs step() after k's entry in the key table t took a new value; if step
// throws, the entry goes back to {p, *was} and the exception passes on.
// t's path to k is then t's alone (changed in place or made afresh by the
// update), so the entry's value is moved back in place and nothing is
// allocated: the map is left as it was.
template <class Table, class K, class V, class Step>
SUITE_INLINE inline void elseRestore(Table& t, const K& k, long long p, std::optional<Deferred<V>>& was, Step step) {
  try {
    step();
  } catch (...) {
    t = std::move(t).upsert([&](const Entry<V>*) { return Entry<V>(p, std::move(*was)); }, k);
    throw;
  }
}

// Runs step() after the new key k entered the key table t; if step throws,
// k leaves t again and the exception passes on. t's path to k is by then
// t's alone (changed in place or made afresh by the insert), so the removal
// changes it in place; it allocates only where k's entry had split another
// into a node of their own, which it then merges back.
template <class Table, class K, class Step>
SUITE_INLINE inline void elseRemove(Table& t, const K& k, Step step) {
  try {
    step();
  } catch (...) {
    t = std::move(t).delete_(k);
    throw;
  }
}

// The second walk of a build from pairs whose keys repeat: the key table t
// holds each key's entry at its first occurrence's index-based position; the
// walk gives the keys dense positions from `start` in order of first
// occurrence, moves each entry whose position changes, and calls
// place(position, key, stored value) once per key. Returns the position after
// the last one given; a key missing from t raises `missing`.
template <class Table, class Range, class Place>
long long placeFirstOccurrences(Table& t, const Range& xs, long long start, const char* missing, Place place) {
  long long next = start;
  for (const auto& kv : xs) {
    const auto* e = t.find(kv.first);
    if (e == nullptr) raise(missing);
    if (e->position < next) continue;  // placed at its first occurrence
    auto w = e->stored;
    if (e->position > next) t = std::move(t).insert(kv.first, std::remove_cvref_t<decltype(*e)>(next, w));
    place(next, kv.first, std::move(w));
    ++next;
  }
  return next;
}

// Live pairs as (key, value) references, for the iterators' operator->.
template <class K, class V>
struct PairRef {
  std::pair<const K&, const V&> p;
  const std::pair<const K&, const V&>* operator->() const { return &p; }
};

// The iterator of both map forms over their tables' iterators (Inner): the
// live pairs, read from the inner iterator by Derived's static pairAt.
template <class Derived, class Inner, class K, class V>
class PairIterator : public platform::IteratorAdaptor<Derived, Inner, std::pair<K, V>, std::pair<const K&, const V&>,
                                                      std::forward_iterator_tag, PairRef<K, V>> {
 public:
  using PairIterator::IteratorAdaptor::IteratorAdaptor;
  std::pair<const K&, const V&> operator*() const { return Derived::pairAt(this->inner()); }
};

// Operations both map forms define through their own: Derived gives
// mapWithKey, forEach (f(k, v) per pair in order), forEachStored (f(k,
// stored value) per pair in order), traverseWithKeyIn<E>, valueList, size,
// and to this class (a friend) fromDeferred (pairs of distinct keys with
// their stored values, at fresh dense positions), insertWithStored,
// unionKey(map, key, stored value) (union_'s step for one key of the other
// map) and intersectionValue<W>(stored value, other map's entry or nullptr,
// f) (intersectionWith's value, or nothing); Rebind<W> names the same form
// over W.
template <class Derived, class K, class V>
class DerivedOps {
 public:
  template <class P>
  Derived filter(P p) const {
    return filterWithKey([&](const K&, const V& v) { return p(v); });
  }
  template <class P>
  Derived filterWithKey(P p) const {
    return keptWhere([&](const K& k, const Deferred<V>& v) { return p(k, v.get()); });
  }
  // Keys of both get f(this map's value, o's value) in place, computed when
  // first read; o's other keys follow in o's order.
  template <class F>
  Derived unionWith(F f, const Derived& o) const {
    Derived r = self();
    auto swapped = [f](const V& nw, const V& old) { return f(old, nw); };
    o.forEachStored([&](const K& k, const Deferred<V>& b) { r = std::move(r).insertWithStored(swapped, k, b); });
    return r;
  }
  // This map, then the keys only in o in o's order, with their values; a
  // key of both keeps this map's value and place (Derived::unionKey takes
  // one key of o).
  Derived union_(const Derived& o) const { return unionIn(self(), o); }
  // Every key of every map in order of first appearance, with the value and
  // place the first map holding it gives; starts from the empty map.
  template <class Range>
  static Derived unions(const Range& maps) {
    Derived acc;
    for (const Derived& m : maps) acc = unionIn(std::move(acc), m);
    return acc;
  }
  static Derived unions(std::initializer_list<Derived> maps) { return unions(std::vector<Derived>(maps)); }
  // f(this map's value, o's value) for the keys of both, in this map's
  // order, at fresh dense positions; Derived::intersectionValue makes each
  // value (and says when f runs).
  template <class F, class O>
  auto intersectionWith(F f, const O& o) const {
    sameForm<O>();
    using W = std::decay_t<std::invoke_result_t<F&, const V&, const typename O::mapped_type&>>;
    std::vector<std::pair<K, Deferred<W>>> kept;
    self().forEachStored([&](const K& k, const Deferred<V>& v) {
      if (auto w = Derived::template intersectionValue<W>(v, o.keyTable().find(k), f)) kept.push_back({k, std::move(*w)});
    });
    return Derived::template Rebind<W>::fromDeferred(kept);
  }
  // The pairs whose keys o lacks (difference) or holds (intersection), in
  // order, at fresh dense positions; o is a map of the same form.
  template <class O>
  Derived difference(const O& o) const {
    sameForm<O>();
    return keptWhere([&](const K& k, const Deferred<V>&) { return !o.member(k); });
  }
  template <class O>
  Derived intersection(const O& o) const {
    sameForm<O>();
    return keptWhere([&](const K& k, const Deferred<V>&) { return o.member(k); });
  }
  std::vector<std::pair<K, V>> toList() const {
    std::vector<std::pair<K, V>> out;
    out.reserve(static_cast<std::size_t>(self().size()));
    self().forEach([&](const K& k, const V& v) { out.push_back({k, v}); });
    return out;
  }
  template <class F>
  auto map(F f) const {
    return self().mapWithKey([f](const K&, const V& v) { return f(v); });
  }
  template <class A, class F>
  A foldlWithKey_(F f, A z) const {
    self().forEach([&](const K& k, const V& v) { z = f(std::move(z), k, v); });
    return z;
  }
  // Runs f(k, v) once per pair in order, inside the effect that f returns.
  template <class F>
  auto traverseWithKey(F f) const {
    using E = platform::EffectTag<std::invoke_result_t<F&, const K&, const V&>>;
    return self().template traverseWithKeyIn<E>(std::move(f));
  }
  template <class F>
  auto traverse(F f) const {
    return traverseWithKey([&](const K&, const V& v) { return f(v); });
  }
  // Each value is itself an effect, run in order.
  auto sequence() const {
    return traverse([](const V& v) { return v; });
  }
  // The values in insertion order.
  std::vector<V> elems() const { return self().valueList(); }

 protected:
  // O is this form over some value type.
  template <class O>
  static constexpr void sameForm() {
    static_assert(std::is_same_v<O, typename Derived::template Rebind<typename O::mapped_type>>,
                  "a map of the same form");
  }
  static Derived unionIn(Derived r, const Derived& o) {
    o.forEachStored([&](const K& k, const Deferred<V>& b) { r = Derived::unionKey(std::move(r), k, b); });
    return r;
  }
  // The pairs for which keep(k, stored value) holds, in order, at fresh
  // dense positions.
  template <class P>
  Derived keptWhere(P keep) const {
    std::vector<std::pair<K, Deferred<V>>> kept;
    kept.reserve(static_cast<std::size_t>(self().size()));
    self().forEachStored([&](const K& k, const Deferred<V>& v) {
      if (keep(k, v)) kept.push_back({k, v});
    });
    return Derived::fromDeferred(kept);
  }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

// Value folds over a map D that provides
//   template <class F> bool walkValues(F f) const;  // f(const V&) -> bool (false: stop)
// visiting the values in insertion order.
// Key lookups, answered by both map forms from their key table (Derived
// gives keyTable() and keyNotFound(), the text `at` raises).
template <class Derived, class K, class V>
class KeyLookups {
 public:
  const V* find(const K& k) const {
    const auto* e = self().keyTable().find(k);
    return e ? &e->value() : nullptr;
  }
  std::optional<V> lookup(const K& k) const {
    const V* v = find(k);
    return v ? std::optional<V>(*v) : std::nullopt;
  }
  bool member(const K& k) const { return self().keyTable().member(k); }
  V lookupDefault(const V& def, const K& k) const {
    const V* v = find(k);
    return v ? *v : def;
  }
  // The map's `!`.
  const V& at(const K& k) const {
    const V* v = find(k);
    if (v == nullptr) raise(Derived::keyNotFound());
    return *v;
  }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }
};

template <class D, class V>
class Folding {
 public:
  // Left fold with the accumulator computed at every step.
  template <class A, class F>
  A foldl(F f, A z) const {
    self().walkValues([&](const V& x) {
      z = f(std::move(z), x);
      return true;
    });
    return z;
  }
  template <class A, class F>
  A foldl_(F f, A z) const {
    return foldl(std::move(f), std::move(z));
  }
  // f(x1, f(x2, ... f(xn, z))), applied from the last value back.
  template <class A, class F>
  A foldr(F f, A z) const {
    std::vector<const V*> xs = pointers();
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) z = f(**it, std::move(z));
    return z;
  }
  template <class A, class F>
  A foldr_(F f, A z) const {
    return foldr(std::move(f), std::move(z));
  }
  template <class F>
  V foldr1(F f) const {
    std::vector<const V*> xs = pointers();
    if (xs.empty()) raise(foldr1Empty);
    V acc = *xs.back();
    for (std::size_t i = xs.size() - 1; i-- > 0;) acc = f(*xs[i], std::move(acc));
    return acc;
  }
  template <class F>
  V foldl1(F f) const {
    std::optional<V> acc;
    self().walkValues([&](const V& x) {
      if (acc) {
        acc = f(std::move(*acc), x);
      } else {
        acc = x;
      }
      return true;
    });
    if (!acc) raise(foldl1Empty);
    return std::move(*acc);
  }
  // g(x1) <> (g(x2) <> (... <> (g(xn) <> e))), through platform::Monoid.
  template <class G>
  auto foldMap(G g) const {
    using C = std::decay_t<std::invoke_result_t<G&, const V&>>;
    std::vector<const V*> xs = pointers();
    C acc = platform::Monoid<C>::empty();
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) acc = platform::Monoid<C>::combine(g(**it), acc);
    return acc;
  }
  // ((e <> g(x1)) <> g(x2)) <> ... <> g(xn).
  template <class G>
  auto foldMap_(G g) const {
    using C = std::decay_t<std::invoke_result_t<G&, const V&>>;
    C acc = platform::Monoid<C>::empty();
    self().walkValues([&](const V& x) {
      acc = platform::Monoid<C>::combine(std::move(acc), g(x));
      return true;
    });
    return acc;
  }
  // The values themselves combined, right-nested.
  V fold() const {
    return foldMap([](const V& x) { return x; });
  }
  // The values in insertion order.
  std::vector<V> valueList() const {
    std::vector<V> out;
    self().walkValues([&](const V& x) {
      out.push_back(x);
      return true;
    });
    return out;
  }
  // Count slots only: no stored value is computed.
  bool nullValues() const { return self().null(); }
  long long length() const { return self().size(); }
  // y == x for some value x, tested in order until the first match.
  bool elem(const V& y) const {
    bool found = false;
    self().walkValues([&](const V& x) { return !(found = (y == x)); });
    return found;
  }
  // The first of equal largest values wins.
  V maximum() const {
    const V* best = nullptr;
    self().walkValues([&](const V& x) {
      if (best == nullptr || !(*best >= x)) best = &x;
      return true;
    });
    if (best == nullptr) raise(maximumEmpty);
    return *best;
  }
  // The first of equal smallest values wins.
  V minimum() const {
    const V* best = nullptr;
    self().walkValues([&](const V& x) {
      if (best == nullptr || !(*best <= x)) best = &x;
      return true;
    });
    if (best == nullptr) raise(minimumEmpty);
    return *best;
  }
  V sum() const {
    V acc = V(0);
    self().walkValues([&](const V& x) {
      acc = acc + x;
      return true;
    });
    return acc;
  }
  V product() const {
    V acc = V(1);
    self().walkValues([&](const V& x) {
      acc = acc * x;
      return true;
    });
    return acc;
  }

 private:
  const D& self() const { return static_cast<const D&>(*this); }
  std::vector<const V*> pointers() const {
    std::vector<const V*> xs;
    self().walkValues([&](const V& x) {
      xs.push_back(&x);
      return true;
    });
    return xs;
  }
};

// "fromList [(k,v),...]", parenthesised at precedence 11 and above: the
// platform's form of every map.
template <class Range>
void showPairs(int prec, const Range& pairs, std::string& out) {
  platform::detail::showMap(prec, pairs, out);
}


// The module operations that take a map, in their argument order, shared by
// both map forms (each brings them into its namespace).
template <class M>
concept BraidMapForm = M::isBraidMapForm;

template <BraidMapForm M>
auto toList(const M& m) { return m.toList(); }
template <BraidMapForm M>
auto keys(const M& m) { return m.keys(); }
template <BraidMapForm M>
auto elems(const M& m) { return m.elems(); }
template <BraidMapForm M>
auto lookup(const typename M::key_type& k, const M& m) { return m.lookup(k); }
template <BraidMapForm M>
bool member(const typename M::key_type& k, const M& m) { return m.member(k); }
template <BraidMapForm M>
auto lookupDefault(const typename M::mapped_type& def, const typename M::key_type& k, const M& m) {
  return m.lookupDefault(def, k);
}
template <BraidMapForm M>
decltype(auto) at(const M& m, const typename M::key_type& k) { return m.at(k); }
template <BraidMapForm M>
M insert(const typename M::key_type& k, const typename M::mapped_type& v, const M& m) { return m.insert(k, v); }
template <BraidMapForm M>
M delete_(const typename M::key_type& k, const M& m) { return m.delete_(k); }
template <BraidMapForm M>
M pack(const M& m) { return m.pack(); }
template <BraidMapForm M, class P>
M filter(P p, const M& m) { return m.filter(std::move(p)); }
template <BraidMapForm M, class P>
M filterWithKey(P p, const M& m) { return m.filterWithKey(std::move(p)); }
template <BraidMapForm M>
bool null(const M& m) { return m.null(); }
template <BraidMapForm M>
long long size(const M& m) { return m.size(); }
template <BraidMapForm M, class F>
M insertWith(F f, const typename M::key_type& k, const typename M::mapped_type& v, const M& m) {
  return m.insertWith(std::move(f), k, v);
}
template <BraidMapForm M, class F>
M adjust(F f, const typename M::key_type& k, const M& m) { return m.adjust(std::move(f), k); }
template <BraidMapForm M, class F>
M unionWith(F f, const M& a, const M& b) { return a.unionWith(std::move(f), b); }
template <BraidMapForm M>
M union_(const M& a, const M& b) { return a.union_(b); }
template <BraidMapForm M, BraidMapForm M2>
M difference(const M& a, const M2& b) { return a.difference(b); }
template <BraidMapForm M, BraidMapForm M2>
M intersection(const M& a, const M2& b) { return a.intersection(b); }
template <BraidMapForm M, BraidMapForm M2, class F>
auto intersectionWith(F f, const M& a, const M2& b) { return a.intersectionWith(std::move(f), b); }
template <BraidMapForm M, class F>
auto map(F f, const M& m) { return m.map(std::move(f)); }
template <BraidMapForm M, class F>
auto mapWithKey(F f, const M& m) { return m.mapWithKey(std::move(f)); }
template <BraidMapForm M, class A, class F>
A foldl_(F f, A z, const M& m) { return m.foldl_(std::move(f), std::move(z)); }
template <BraidMapForm M, class A, class F>
A foldr(F f, A z, const M& m) { return m.foldr(std::move(f), std::move(z)); }
template <BraidMapForm M, class A, class F>
A foldlWithKey_(F f, A z, const M& m) { return m.foldlWithKey_(std::move(f), std::move(z)); }
template <BraidMapForm M, class A, class F>
A foldrWithKey(F f, A z, const M& m) { return m.foldrWithKey(std::move(f), std::move(z)); }
template <BraidMapForm M, class F>
auto traverseWithKey(F f, const M& m) { return m.traverseWithKey(std::move(f)); }

}  // namespace internal
}  // namespace braidmap

// The module operations that build a map (`empty<K, V>()`, `singleton`,
// `fromList`, `fromListWith`, `unions`), over a form's map template `Map`:
// each form's namespace states them with this line. The form cannot be
// deduced from the arguments (a list of pairs is the same for both), so the
// free functions are written where the form is known.
#define BRAIDMAP_FORM_BUILDERS(Map)                                              \
  template <class K, class V>                                                    \
  Map<K, V> empty() {                                                            \
    return Map<K, V>();                                                          \
  }                                                                              \
  template <class K, class V>                                                    \
  Map<K, V> singleton(const K& k, const V& v) {                                  \
    return Map<K, V>::singleton(k, v);                                           \
  }                                                                              \
  template <class K, class V>                                                    \
  Map<K, V> fromList(const std::vector<std::pair<K, V>>& xs) {                   \
    return Map<K, V>::fromList(xs);                                              \
  }                                                                              \
  template <class K, class V, class F>                                           \
  Map<K, V> fromListWith(F f, const std::vector<std::pair<K, V>>& xs) {          \
    return Map<K, V>::fromListWith(std::move(f), xs);                            \
  }                                                                              \
  template <class K, class V>                                                    \
  Map<K, V> unions(const std::vector<Map<K, V>>& ms) {                           \
    return Map<K, V>::unions(ms);                                                \
  }

// A stored value moves by its bytes when its plain value does: the other
// state is the lazy handle, one counted pointer, whose count a move leaves
// as it was.
template <class V>
struct platform::RelocatesByBytes<braidmap::Deferred<V>> : std::bool_constant<platform::relocatesByBytes<V>> {};

template <class V>
struct platform::Show<braidmap::internal::Entry<V>> {
  static void showsPrec(int prec, const braidmap::internal::Entry<V>& e, std::string& out) {
    platform::ShowCon("Entry", prec, out).arg(e.position).arg(e.value()).done();
  }
};

template <>
struct platform::Show<braidmap::Unit> {
  static void showsPrec(int, braidmap::Unit, std::string& out) { out.append("()"); }
};

template <>
struct platform::Hash<braidmap::Unit> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, braidmap::Unit) { return salt; }
};
