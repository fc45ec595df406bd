#pragma once
// HashSet<K>: a persistent hash set, a HashMap from K to an empty marker.
// Same style, rvalue forms and traversal order as HashMap.

#include <platform/containers/fwd.hpp>
#include <platform/containers/hashmap.hpp>
#include <platform/containers/ordset.hpp>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace platform {

template <class K>
class HashSet : public detail::SetCommon<HashSet<K>, HashMap<K, SetMark>, K> {
  using Map = HashMap<K, SetMark>;
  using Common = detail::SetCommon<HashSet, Map, K>;

 public:
  // The iterator over the keys, size, member, union_, filter, foldl, toList,
  // sameAs, == and the rest that follow from the map come from SetCommon.
  HashSet() = default;
  HashSet(std::initializer_list<K> xs) : HashSet(fromList(xs)) {}
  explicit HashSet(Map m) : Common(std::move(m)) {}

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
    return OrdSet<K, C>::fromList(this->toList(), std::move(cmp));
  }

  HashSet insert(const K& k) const& { return HashSet(this->m_.insert(k, SetMark{})); }
  HashSet insert(const K& k) && { return HashSet(std::move(this->m_).insert(k, SetMark{})); }
  HashSet delete_(const K& k) const& { return HashSet(this->m_.delete_(k)); }
  HashSet delete_(const K& k) && { return HashSet(std::move(this->m_).delete_(k)); }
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

// In traversal order.
template <class K>
struct Show<HashSet<K>> {
  static void showsPrec(int prec, const HashSet<K>& s, std::string& out) { detail::showSet(prec, s, out); }
};

}  // namespace platform
