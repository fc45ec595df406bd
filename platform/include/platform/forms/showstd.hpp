#pragma once
// The printed forms of the standard containers, in the forms of the
// platform's own (docs/design/containers.md):
//   std::array, std::deque, std::list      [1,2,3], as std::vector
//   std::map, std::unordered_map           fromList [(1,"a"),(2,"b")]
//   std::set, std::unordered_set           fromList [1,2]
// The "fromList" forms are in parentheses at precedence 11 and above; the
// elements are in the container's own order (for the hash containers, the
// order in which they iterate). std::variant is printed in
// <platform/forms/describe.hpp>, beside the described sums it may be.
//
// <platform/core/tags.hpp> includes this header, so every unit that has the
// tags (the derivations, the container interfaces, the libraries' umbrella
// headers) prints these containers. Only <array>, <map> and <unordered_map>
// are parsed here, which the tags include already; the other containers are
// only declared (<platform/detail/stdseqfwd.hpp>, <platform/detail/stdsetfwd.hpp>),
// and a unit that makes one includes its header.

#include <platform/detail/stdseqfwd.hpp>
#include <platform/detail/stdsetfwd.hpp>
#include <platform/forms/show.hpp>

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>

namespace platform {

template <class T, std::size_t N>
struct Show<std::array<T, N>> {
  static void showsPrec(int, const std::array<T, N>& xs, std::string& out) { showList(xs, out); }
};
template <class T, class A>
struct Show<std::deque<T, A>> {
  static void showsPrec(int, const std::deque<T, A>& xs, std::string& out) { showList(xs, out); }
};
template <class T, class A>
struct Show<std::list<T, A>> {
  static void showsPrec(int, const std::list<T, A>& xs, std::string& out) { showList(xs, out); }
};

template <class K, class V, class C, class A>
struct Show<std::map<K, V, C, A>> {
  static void showsPrec(int prec, const std::map<K, V, C, A>& m, std::string& out) { detail::showMap(prec, m, out); }
};
template <class K, class V, class H, class E, class A>
struct Show<std::unordered_map<K, V, H, E, A>> {
  static void showsPrec(int prec, const std::unordered_map<K, V, H, E, A>& m, std::string& out) {
    detail::showMap(prec, m, out);
  }
};

template <class K, class C, class A>
struct Show<std::set<K, C, A>> {
  static void showsPrec(int prec, const std::set<K, C, A>& s, std::string& out) { detail::showSet(prec, s, out); }
};
template <class K, class H, class E, class A>
struct Show<std::unordered_set<K, H, E, A>> {
  static void showsPrec(int prec, const std::unordered_set<K, H, E, A>& s, std::string& out) {
    detail::showSet(prec, s, out);
  }
};

}  // namespace platform
