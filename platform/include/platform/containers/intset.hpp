/*
 * Wraps a map whose values carry nothing, so lookup, set algebra and comparison are the map's work
 * and callers see only keys. An operation that changes the set wraps the resulting map in a new
 * IntSet and leaves the receiver as it was. Iteration narrows the map's iterator to its key;
 * foldl, Show and Hash run on it and so share its order.
 */
#pragma once
// Persistent set of 64-bit signed integers: an IntMap without values, walked
// in ascending signed order.

#include <platform/containers/intmap.hpp>
#include <platform/core/iterator.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class IntSet {
 public:
  using Key = std::int64_t;
  using value_type = Key;

 private:
  // All Units are equal and none is less than another, so values can never decide a comparison of
  // two maps; only keys can.
  struct Unit {
    friend bool operator==(Unit, Unit) noexcept { return true; }
    friend bool operator<(Unit, Unit) noexcept { return false; }
  };
  using Map = IntMap<Unit>;
  explicit IntSet(Map m) noexcept : m_(std::move(m)) {}

 public:
  IntSet() noexcept = default;
  IntSet(std::initializer_list<Key> xs) {
    for (Key k : xs) m_ = m_.insert(k, Unit{});
  }
  // A braced list cannot deduce Range, so the default lets fromList({3, 1, 3}) compile by building
  // a vector; the result holds 1 and 3.
  template <class Range = std::vector<Key>>
  static IntSet fromList(const Range& xs) {
    IntSet s;
    for (Key k : xs) s.m_ = s.m_.insert(k, Unit{});
    return s;
  }
  static IntSet singleton(Key k) { return IntSet(Map::singleton(k, Unit{})); }

  bool null() const noexcept { return m_.null(); }
  bool empty() const noexcept { return m_.null(); }
  long long size() const noexcept { return m_.size(); }
  bool member(Key k) const noexcept { return m_.member(k); }

  IntSet insert(Key k) const { return IntSet(m_.insert(k, Unit{})); }
  // The `delete` operation; an absent element gives back the same set.
  IntSet delete_(Key k) const { return IntSet(m_.delete_(k)); }
  IntSet erase(Key k) const { return delete_(k); }
  IntSet union_(const IntSet& o) const { return IntSet(m_.union_(o.m_)); }
  IntSet intersection(const IntSet& o) const { return IntSet(m_.intersection(o.m_)); }
  IntSet difference(const IntSet& o) const { return IntSet(m_.difference(o.m_)); }
  template <class P>
  IntSet filter(P p) const {
    // The cast also admits predicates whose result converts to bool only explicitly.
    return IntSet(m_.filterWithKey([&](Key k, Unit) { return static_cast<bool>(p(k)); }));
  }
  template <class F>
  IntSet map(F f) const {
    // f may reorder or merge keys, so the set is rebuilt by insertion and can shrink: halving {2,
    // 3} gives 1 twice, hence {1}.
    IntSet s;
    for (auto it = m_.begin(); it != m_.end(); ++it) s.m_ = s.m_.insert(static_cast<Key>(f(it.key())), Unit{});
    return s;
  }
  std::optional<Key> lookupMin() const {
    auto e = m_.lookupMin();
    return e ? std::optional<Key>(e->first) : std::nullopt;
  }
  std::optional<Key> lookupMax() const {
    auto e = m_.lookupMax();
    return e ? std::optional<Key>(e->first) : std::nullopt;
  }

  class iterator : public IteratorAdaptor<iterator, Map::iterator, Key, Key> {
   public:
    using IteratorAdaptor::IteratorAdaptor;
    // Returns the key by value, so a non-const `auto&` cannot bind to an element.
    Key operator*() const { return inner().key(); }
  };
  using const_iterator = iterator;
  iterator begin() const { return iterator(m_.begin()); }
  iterator end() const { return iterator(m_.end()); }

  template <class A, class F>
  A foldl(F f, A z) const {
    for (Key k : *this) z = f(std::move(z), k);
    return z;
  }
  template <class A, class F>
  A foldr(F f, A z) const {
    std::vector<Key> ks = toList();
    // Tests before decrementing, so the unsigned index never enters the body wrapped and an empty
    // set returns z. Subtracting over {1, 2, 3} from 0 gives 1-(2-(3-0)) = 2, where foldl gives
    // -6.
    for (auto i = ks.size(); i-- > 0;) z = f(ks[i], std::move(z));
    return z;
  }
  std::vector<Key> toList() const { return m_.keys(); }
  std::vector<Key> elems() const { return m_.keys(); }

  bool sameAs(const IntSet& o) const noexcept { return m_.sameAs(o.m_); }
  friend bool operator==(const IntSet& a, const IntSet& b) { return a.m_ == b.m_; }
  friend bool operator<(const IntSet& a, const IntSet& b) { return a.m_ < b.m_; }
  friend bool operator>(const IntSet& a, const IntSet& b) { return b < a; }
  friend bool operator<=(const IntSet& a, const IntSet& b) { return !(b < a); }
  friend bool operator>=(const IntSet& a, const IntSet& b) { return !(a < b); }

 private:
  Map m_;
};

// "fromList [-2,3]", parenthesised above precedence 10.
template <>
struct Show<IntSet> {
  static void showsPrec(int prec, const IntSet& s, std::string& out) {
    showParen(prec > appPrec, out, [&] {
      out += "fromList [";
      bool first = true;
      for (std::int64_t k : s) {
        if (!first) out.push_back(',');
        first = false;
        out += std::to_string(k);
      }
      out.push_back(']');
    });
  }
};

template <>
struct Hash<IntSet> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const IntSet& s) {
    std::uint64_t h = salt;
    // Each hash salts the next key, which makes the result depend on order; ascending iteration
    // keeps it independent of how the set was built.
    for (std::int64_t k : s) h = platform::hashWithSalt(h, k);
    return hashMix(h, static_cast<std::uint64_t>(s.size()));
  }
};

}  // namespace platform
