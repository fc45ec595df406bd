#pragma once
// HashSet<K>: a persistent hash set, a HashMap from K to an empty marker.
// Same style, rvalue forms and traversal order as HashMap.

#include <platform/hashmap.hpp>
#include <platform/ordset.hpp>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace platform {

template <class K>
class HashSet {
  using Map = HashMap<K, SetMark>;

 public:
  using value_type = K;
  using key_type = K;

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
    friend class HashSet;
    explicit iterator(typename Map::iterator it) : it_(std::move(it)) {}
    typename Map::iterator it_;
  };
  using const_iterator = iterator;

  HashSet() = default;
  HashSet(std::initializer_list<K> xs) : HashSet(fromList(xs)) {}
  explicit HashSet(Map m) : m_(std::move(m)) {}

  static HashSet singleton(const K& k) { return HashSet(Map::singleton(k, SetMark{})); }
  template <class Range>
  static HashSet fromList(const Range& xs) {
    Map m;
    for (const auto& k : xs) m = std::move(m).insert(k, SetMark{});
    return HashSet(std::move(m));
  }
  static HashSet fromList(std::initializer_list<K> xs) { return fromList<std::initializer_list<K>>(xs); }
  template <class C>
  static HashSet fromOrdSet(const OrdSet<K, C>& s) {
    return fromList(s);
  }
  template <class C = std::less<K>>
  OrdSet<K, C> toOrdSet(C cmp = C()) const {
    return OrdSet<K, C>::fromList(toList(), std::move(cmp));
  }

  long long size() const noexcept { return m_.size(); }
  bool null() const noexcept { return m_.null(); }
  bool empty() const noexcept { return m_.null(); }
  bool member(const K& k) const { return m_.member(k); }
  bool contains(const K& k) const { return m_.member(k); }

  HashSet insert(const K& k) const& { return HashSet(m_.insert(k, SetMark{})); }
  HashSet insert(const K& k) && { return HashSet(std::move(m_).insert(k, SetMark{})); }
  HashSet delete_(const K& k) const& { return HashSet(m_.delete_(k)); }
  HashSet delete_(const K& k) && { return HashSet(std::move(m_).delete_(k)); }
  HashSet union_(const HashSet& o) const { return HashSet(m_.union_(o.m_)); }
  HashSet intersection(const HashSet& o) const { return HashSet(m_.intersection(o.m_)); }
  HashSet difference(const HashSet& o) const { return HashSet(m_.difference(o.m_)); }
  template <class P>
  HashSet filter(P p) const {
    return HashSet(m_.filterWithKey([&](const K& k, SetMark) { return static_cast<bool>(p(k)); }));
  }
  template <class F, class A>
  A foldl(F f, A z) const {
    return m_.foldlWithKey([&](A acc, const K& k, SetMark) { return f(std::move(acc), k); }, std::move(z));
  }
  std::vector<K> toList() const { return m_.keys(); }

  iterator begin() const { return iterator(m_.begin()); }
  iterator end() const { return iterator(m_.end()); }

  bool sameAs(const HashSet& o) const noexcept { return m_.sameAs(o.m_); }
  const Map& asMap() const noexcept { return m_; }

  friend bool operator==(const HashSet& a, const HashSet& b) { return a.m_ == b.m_; }

 private:
  Map m_;
};

template <class K>
bool identical(const HashSet<K>& a, const HashSet<K>& b) noexcept {
  return a.sameAs(b);
}

template <class K>
struct Hash<HashSet<K>> {
  static std::uint64_t hashWithSalt(std::uint64_t salt, const HashSet<K>& s) {
    return platform::hashWithSalt(salt, s.asMap());
  }
};

// fromList [a,b,...] in traversal order, in parentheses at precedence 11+.
template <class K>
struct Show<HashSet<K>> {
  static void showsPrec(int prec, const HashSet<K>& s, std::string& out) {
    showParen(prec > appPrec, out, [&] {
      out.append("fromList ");
      showList(s, out);
    });
  }
};

}  // namespace platform
