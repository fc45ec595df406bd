/*
 * Wraps one sequence-form map and hands the set operations to it, passing Unit wherever the map
 * wants a value and rewrapping the map that comes back. Updates are const and return a new set, so
 * the receiver keeps its elements. Reads go through the map's keys, its folds, or an iterator that
 * shows just the key of each pair; the printer at the end walks that iterator.
 */
#pragma once
// Insertion-ordered hash set: a sequence-form map whose values are all Unit.
// It shares the map's order, slots, holes and compaction.

#include <Data/BraidMap/Seq.hpp>

#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace braidmap {

template <class A>
class BraidSet {
 public:
  using Map = seq::BraidMap<A, Unit>;
  using value_type = A;

  BraidSet() = default;
  explicit BraidSet(Map m) : map_(std::move(m)) {}

  static BraidSet empty_() { return BraidSet(); }
  static BraidSet singleton(const A& x) { return BraidSet(Map::singleton(x, Unit{})); }
  template <class Range>
  static BraidSet fromList(const Range& xs) {
    std::vector<std::pair<A, Unit>> pairs;
    // Repeats are passed on as they come; the map's fromList drops them, keeping the first place,
    // so b, a, b, c becomes b, a, c.
    for (const auto& x : xs) pairs.push_back({x, Unit{}});
    return BraidSet(Map::fromList(pairs));
  }
  // The copy into a vector makes the call pick the template above; passing xs itself would choose
  // this overload again and recurse without end.
  static BraidSet fromList(std::initializer_list<A> xs) { return fromList(std::vector<A>(xs)); }
  // Elements in order of first appearance across the sets, no holes.
  template <class Range>
  static BraidSet unions(const Range& sets) {
    Map acc;
    // The accumulated map stays on the left, so elements already seen keep their places: {a, b}
    // then {c, a} gives a, b, c. With no sets the result is the empty map.
    for (const BraidSet& s : sets) acc = acc.union_(s.map_);
    return BraidSet(std::move(acc));
  }
  static BraidSet unions(std::initializer_list<BraidSet> sets) { return unions(std::vector<BraidSet>(sets)); }

  const Map& asMap() const noexcept { return map_; }

  // Goes by live elements, not slots: a set emptied by deletion is null even while a hole remains.
  bool null() const noexcept { return map_.null(); }
  bool empty() const noexcept { return map_.null(); }
  long long size() const noexcept { return map_.size(); }
  bool member(const A& x) const { return map_.member(x); }
  // An element already present keeps its place; only deleting it first moves it to the end.
  BraidSet insert(const A& x) const { return BraidSet(map_.insert(x, Unit{})); }
  BraidSet delete_(const A& x) const { return BraidSet(map_.delete_(x)); }
  BraidSet erase(const A& x) const { return delete_(x); }
  BraidSet union_(const BraidSet& o) const { return BraidSet(map_.union_(o.map_)); }
  BraidSet difference(const BraidSet& o) const { return BraidSet(map_.difference(o.map_)); }
  BraidSet intersection(const BraidSet& o) const { return BraidSet(map_.intersection(o.map_)); }

  template <class B, class F>
  B foldl_(F f, B z) const {
    return map_.foldlWithKey_([&](B acc, const A& x, Unit) { return f(std::move(acc), x); }, std::move(z));
  }
  template <class B, class F>
  B foldr(F f, B z) const {
    // Starts from the last element: b, a, c is combined as f(b, f(a, f(c, z))). The accumulator is
    // moved through each step, so a growing string is not copied here.
    return map_.foldrWithKey([&](const A& x, Unit, B acc) { return f(x, std::move(acc)); }, std::move(z));
  }
  template <class P>
  BraidSet filter(P p) const {
    return BraidSet(map_.filterWithKey([&](const A& x, Unit) { return p(x); }));
  }
  // Equal results collapse to one element at the place of the first.
  template <class F>
  auto map(F f) const {
    using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
    // Results are gathered with their repeats, one per live element, and fromList then collapses
    // them.
    std::vector<B> out;
    out.reserve(static_cast<std::size_t>(size()));
    for (const A& x : *this) out.push_back(f(x));
    return BraidSet<B>::fromList(out);
  }
  template <class F>
  void forEach(F f) const {
    map_.forEach([&](const A& x, Unit) { f(x); });
  }

  std::vector<A> toList() const { return map_.keys(); }

  class iterator : public platform::IteratorAdaptor<iterator, typename Map::iterator, A> {
   public:
    using iterator::IteratorAdaptor::IteratorAdaptor;
    const A& operator*() const { return this->inner()->first; }
  };
  using const_iterator = iterator;
  iterator begin() const { return iterator(map_.begin()); }
  iterator end() const { return iterator(map_.end()); }

  friend bool operator==(const BraidSet& a, const BraidSet& b) { return a.map_ == b.map_; }

 private:
  Map map_;
};

}  // namespace braidmap

// "fromList " and the elements printed as the element type prints a list:
// a set of characters prints as a string.
template <class A>
struct platform::Show<braidmap::BraidSet<A>> {
  static void showsPrec(int prec, const braidmap::BraidSet<A>& s, std::string& out) {
    // Parentheses appear only above application precedence, so a set printed at precedence 11
    // reads (fromList [1,2]).
    platform::showParen(prec > platform::appPrec, out, [&] {
      out.append("fromList ");
      if constexpr (std::is_same_v<A, char32_t>) {
        std::u32string text;
        for (char32_t c : s) text.push_back(c);
        platform::showsPrec(0, text, out);
      } else {
        platform::showList(s, out);
      }
    });
  }
};
