#pragma once
// OrdSet<K, Compare>: a persistent ordered set, an OrdMap from K to an empty
// marker. Same style as OrdMap: const member functions returning new sets,
// shared structure, unchanged-argument returns (`identical`).

#include <platform/ordmap.hpp>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace platform {

// The value of every set entry.
struct SetMark {
  friend bool operator==(SetMark, SetMark) noexcept { return true; }
  friend bool operator<(SetMark, SetMark) noexcept { return false; }
};

template <>
struct Hash<SetMark> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, SetMark) { return salt; }
};

template <class K, class Compare = std::less<K>>
class OrdSet {
  using Map = OrdMap<K, SetMark, Compare>;

 public:
  using value_type = K;
  using key_type = K;
  using Node = typename Map::Node;

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = K;
    using difference_type = std::ptrdiff_t;
    using pointer = const K*;
    using reference = const K&;
    iterator() = default;
    const K& operator*() const { return it_->first; }
    const K* operator->() const { return &it_->first; }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    iterator operator++(int) {
      iterator old = *this;
      ++it_;
      return old;
    }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

   private:
    friend class OrdSet;
    explicit iterator(typename Map::iterator it) : it_(std::move(it)) {}
    typename Map::iterator it_;
  };
  using const_iterator = iterator;

  OrdSet() = default;
  OrdSet(std::initializer_list<K> xs) : OrdSet(fromList(xs)) {}
  explicit OrdSet(Map m) : m_(std::move(m)) {}

  static OrdSet singleton(K k) { return OrdSet(Map::singleton(std::move(k), SetMark{})); }
  template <class Range>
  static OrdSet fromList(const Range& xs, Compare cmp = Compare()) {
    return OrdSet(Map::fromVector(marked(xs), std::move(cmp)));
  }
  static OrdSet fromList(std::initializer_list<K> xs, Compare cmp = Compare()) {
    return OrdSet(Map::fromVector(marked(xs), std::move(cmp)));
  }
  template <class Range>
  static OrdSet fromAscList(const Range& xs, Compare cmp = Compare()) {
    return OrdSet(Map::fromAscVector(marked(xs), std::move(cmp)));
  }
  template <class Range>
  static OrdSet fromDescList(const Range& xs, Compare cmp = Compare()) {
    return OrdSet(Map::fromDescList(marked(xs), std::move(cmp)));
  }

  long long size() const noexcept { return m_.size(); }
  bool null() const noexcept { return m_.null(); }
  bool empty() const noexcept { return m_.null(); }
  bool member(const K& k) const { return m_.member(k); }
  bool contains(const K& k) const { return m_.member(k); }

  OrdSet insert(const K& k) const { return OrdSet(m_.insert(k, SetMark{})); }
  OrdSet delete_(const K& k) const { return OrdSet(m_.delete_(k)); }
  OrdSet union_(const OrdSet& o) const { return OrdSet(m_.union_(o.m_)); }
  OrdSet intersection(const OrdSet& o) const { return OrdSet(m_.intersection(o.m_)); }
  OrdSet difference(const OrdSet& o) const { return OrdSet(m_.difference(o.m_)); }
  template <class P>
  OrdSet filter(P p) const {
    return OrdSet(m_.filterWithKey([&](const K& k, SetMark) { return static_cast<bool>(p(k)); }));
  }
  template <class P>
  std::pair<OrdSet, OrdSet> partition(P p) const {
    auto [a, b] = m_.partitionWithKey([&](const K& k, SetMark) { return static_cast<bool>(p(k)); });
    return {OrdSet(std::move(a)), OrdSet(std::move(b))};
  }
  std::pair<OrdSet, OrdSet> split(const K& k) const {
    auto [a, b] = m_.split(k);
    return {OrdSet(std::move(a)), OrdSet(std::move(b))};
  }

  std::optional<K> lookupMin() const { return key(m_.lookupMin()); }
  std::optional<K> lookupMax() const { return key(m_.lookupMax()); }
  std::optional<K> lookupLT(const K& k) const { return key(m_.lookupLT(k)); }
  std::optional<K> lookupGT(const K& k) const { return key(m_.lookupGT(k)); }
  std::optional<K> lookupLE(const K& k) const { return key(m_.lookupLE(k)); }
  std::optional<K> lookupGE(const K& k) const { return key(m_.lookupGE(k)); }
  std::optional<long long> lookupIndex(const K& k) const { return m_.lookupIndex(k); }
  const K& elemAt(long long i) const { return m_.elemAt(i).first; }
  OrdSet take(long long n) const { return OrdSet(m_.take(n)); }
  OrdSet drop(long long n) const { return OrdSet(m_.drop(n)); }

  template <class F, class A>
  A foldr(F f, A z) const {
    return m_.foldrWithKey([&](const K& k, SetMark, A acc) { return f(k, std::move(acc)); }, std::move(z));
  }
  template <class F, class A>
  A foldl(F f, A z) const {
    return m_.foldlWithKey([&](A acc, const K& k, SetMark) { return f(std::move(acc), k); }, std::move(z));
  }
  std::vector<K> toList() const { return m_.keys(); }
  std::vector<K> toAscList() const { return m_.keys(); }
  std::vector<K> elems() const { return m_.keys(); }

  iterator begin() const { return iterator(m_.begin()); }
  iterator end() const { return iterator(m_.end()); }

  bool sameAs(const OrdSet& o) const noexcept { return m_.sameAs(o.m_); }
  const Map& asMap() const noexcept { return m_; }
  const Node* root() const noexcept { return m_.root(); }

  friend bool operator==(const OrdSet& a, const OrdSet& b) { return a.m_ == b.m_; }
  friend bool operator<(const OrdSet& a, const OrdSet& b) { return a.m_ < b.m_; }
  friend bool operator>(const OrdSet& a, const OrdSet& b) { return b.m_ < a.m_; }
  friend bool operator<=(const OrdSet& a, const OrdSet& b) { return !(b.m_ < a.m_); }
  friend bool operator>=(const OrdSet& a, const OrdSet& b) { return !(a.m_ < b.m_); }

 private:
  template <class Range>
  static std::vector<std::pair<K, SetMark>> marked(const Range& xs) {
    std::vector<std::pair<K, SetMark>> out;
    for (const auto& x : xs) out.emplace_back(x, SetMark{});
    return out;
  }
  static std::optional<K> key(const std::optional<std::pair<K, SetMark>>& e) {
    return e ? std::optional<K>(e->first) : std::nullopt;
  }

  Map m_;
};

template <class K, class C>
bool identical(const OrdSet<K, C>& a, const OrdSet<K, C>& b) noexcept {
  return a.sameAs(b);
}

// Mixes the size, then each element in order.
template <class K, class C>
struct Hash<OrdSet<K, C>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const OrdSet<K, C>& s) {
    std::uint64_t h = hashMix(salt, static_cast<std::uint64_t>(s.size()));
    for (const auto& k : s) h = platform::hashWithSalt(h, k);
    return h;
  }
};

// fromList [a,b,...], in parentheses at precedence 11 and above.
template <class K, class C>
struct Show<OrdSet<K, C>> {
  static void showsPrec(int prec, const OrdSet<K, C>& s, std::string& out) {
    showParen(prec > appPrec, out, [&] {
      out.append("fromList ");
      showList(s, out);
    });
  }
};

}  // namespace platform
