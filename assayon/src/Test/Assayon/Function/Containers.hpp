// Function tables of the standard and the platform's containers (a part of
// <Test/Assayon/Function.hpp>, which includes it). Each maps its argument
// onto a type with a table and back:
//   std::vector      empty on the left; the first element and the rest (a
//                    pair) on the right
//   std::set, OrdSet, Seq, std::list, std::deque    the elements (ascending,
//                                                   front to back)
//   std::map         the entries, ascending
//   OrdMap, IntMap, std::unordered_map    the entries in ascending key order
//   IntSet                                the elements as Ints, ascending
//   std::unordered_set                    the elements, ascending
//   Tree     the (label, child count) of every node in pre-order, the root's
//            apart (the nested form would need a new result type per level)

// A part of <Test/Assayon/Function.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Test/Assayon/Function.hpp>
#ifndef TEST_ASSAYON_FUNCTION_CONTAINERS_HPP
#define TEST_ASSAYON_FUNCTION_CONTAINERS_HPP

// Its declarations come from Function.hpp, which includes this part at its end.

#include <platform/containers/intmap.hpp>
#include <platform/containers/intset.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/containers/seq.hpp>
#include <platform/containers/tree.hpp>

#include <algorithm>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace assayon {

// ---- standard containers ------------------------------------------------------------------

// Lists: empty on the left (a unit), a first element and the rest on the
// right (a pair, the rest's table hanging under each element's entry).
template <class T, class Alloc>
struct Function<std::vector<T, Alloc>> {
  using V = std::vector<T, Alloc>;
  template <class C>
  static FunTable<V, C> function(std::function<C(const V&)> f) {
    using E = platform::Either<std::monostate, std::pair<T, V>>;
    return functionMap<E, V, C>(
        [](const V& xs) {
          if (xs.empty()) return E::makeLeft({});
          return E::makeRight(std::make_pair(xs.front(), V(xs.begin() + 1, xs.end())));
        },
        [](const E& e) {
          if (e.isLeft()) return V();
          V out;
          out.reserve(e.right().second.size() + 1);
          out.push_back(e.right().first);
          out.insert(out.end(), e.right().second.begin(), e.right().second.end());
          return out;
        },
        std::move(f));
  }
};

template <class T, class Cmp, class Al>
struct Function<std::set<T, Cmp, Al>> {
  using S = std::set<T, Cmp, Al>;
  template <class C>
  static FunTable<S, C> function(std::function<C(const S&)> f) {
    using V = std::vector<T>;
    return functionMap<V, S, C>([](const S& s) { return V(s.begin(), s.end()); }, [](const V& v) { return S(v.begin(), v.end()); },
                                std::move(f));
  }
};
template <class K, class W, class Cmp, class Al>
struct Function<std::map<K, W, Cmp, Al>> {
  using M = std::map<K, W, Cmp, Al>;
  template <class C>
  static FunTable<M, C> function(std::function<C(const M&)> f) {
    using V = std::vector<std::pair<K, W>>;
    return functionMap<V, M, C>([](const M& m) { return V(m.begin(), m.end()); },
                                [](const V& v) { return internal::MapFrom<M>{}(v); }, std::move(f));
  }
};
namespace internal {
// A container C through the std::vector of its elements in iteration order
// (or the order Order puts them in), rebuilt by Back.
template <class C, class V, class Back, class Order = ToVector<typename V::value_type>>
struct ThroughVector {
  template <class R>
  static FunTable<C, R> function(std::function<R(const C&)> f) {
    return functionMap<V, C, R>([](const C& c) { return Order{}(c); }, [](const V& v) { return Back{}(v); }, std::move(f));
  }
};
}  // namespace internal

template <class K, class Cmp>
struct Function<platform::OrdSet<K, Cmp>>
    : internal::ThroughVector<platform::OrdSet<K, Cmp>, std::vector<K>, internal::FromListOf<platform::OrdSet<K, Cmp>>> {};
template <class K, class V, class Cmp>
struct Function<platform::OrdMap<K, V, Cmp>>
    : internal::ThroughVector<platform::OrdMap<K, V, Cmp>, std::vector<std::pair<K, V>>,
                              internal::FromListOf<platform::OrdMap<K, V, Cmp>>> {};
template <class A>
struct Function<platform::Seq<A>>
    : internal::ThroughVector<platform::Seq<A>, std::vector<A>, internal::FromListOf<platform::Seq<A>>> {};
template <class A>
struct Function<std::list<A, std::allocator<A>>> : internal::ThroughVector<std::list<A, std::allocator<A>>, std::vector<A>, internal::RangeFrom<std::list<A, std::allocator<A>>>> {};
template <class A>
struct Function<std::deque<A, std::allocator<A>>> : internal::ThroughVector<std::deque<A, std::allocator<A>>, std::vector<A>, internal::RangeFrom<std::deque<A, std::allocator<A>>>> {};
template <class K, class V, class H, class Eq, class Al>
struct Function<std::unordered_map<K, V, H, Eq, Al>>
    : internal::ThroughVector<std::unordered_map<K, V, H, Eq, Al>, std::vector<std::pair<K, V>>,
                              internal::MapFrom<std::unordered_map<K, V, H, Eq, Al>>,
                              internal::SortedVector<std::pair<K, V>>> {};
template <class T, class H, class Eq, class Al>
struct Function<std::unordered_set<T, H, Eq, Al>>
    : internal::ThroughVector<std::unordered_set<T, H, Eq, Al>, std::vector<T>,
                              internal::RangeFrom<std::unordered_set<T, H, Eq, Al>>, internal::SortedVector<T>> {};

// The integer-keyed containers through Int keys.
template <class V>
struct Function<platform::IntMap<V>> {
  using M = platform::IntMap<V>;
  using E = std::vector<std::pair<long long, V>>;
  template <class C>
  static FunTable<M, C> function(std::function<C(const M&)> f) {
    return functionMap<E, M, C>(
        [](const M& m) {
          E out;
          for (const auto& [k, v] : m.toAscList()) out.emplace_back(static_cast<long long>(k), v);
          return out;
        },
        [](const E& es) {
          std::vector<std::pair<std::int64_t, V>> kv;
          kv.reserve(es.size());
          for (const auto& [k, v] : es) kv.emplace_back(static_cast<std::int64_t>(k), v);
          return M::fromList(kv);
        },
        std::move(f));
  }
};
template <>
struct Function<platform::IntSet> {
  using S = platform::IntSet;
  using E = std::vector<long long>;
  template <class C>
  static FunTable<S, C> function(std::function<C(const S&)> f) {
    return functionMap<E, S, C>(
        [](const S& s) {
          const std::vector<std::int64_t> ks = s.toList();
          return E(ks.begin(), ks.end());
        },
        [](const E& es) { return S::fromList(std::vector<std::int64_t>(es.begin(), es.end())); }, std::move(f));
  }
};

// ---- rose trees ---------------------------------------------------------------------------

namespace internal {
template <class A>
using TreeKey = std::pair<std::pair<A, long long>, std::vector<std::pair<A, long long>>>;

template <class A>
TreeKey<A> treeToKey(const platform::Tree<A>& t) {
  TreeKey<A> key{{t.rootLabel(), static_cast<long long>(t.subForest().size())}, {}};
  std::vector<const platform::Tree<A>*> stack;
  for (auto it = t.subForest().rbegin(); it != t.subForest().rend(); ++it) stack.push_back(&*it);
  while (!stack.empty()) {
    const platform::Tree<A>* n = stack.back();
    stack.pop_back();
    key.second.emplace_back(n->rootLabel(), static_cast<long long>(n->subForest().size()));
    for (auto it = n->subForest().rbegin(); it != n->subForest().rend(); ++it) stack.push_back(&*it);
  }
  return key;
}

// Reads the pre-order back; a key that no tree gives still reads as one: a
// node takes the children that remain (a negative count as none) and tokens
// after the root's last child are ignored.
template <class A>
platform::Tree<A> treeFromKey(const TreeKey<A>& key) {
  struct Frame {
    A label;
    long long remaining;
    std::vector<platform::Tree<A>> kids;
  };
  std::vector<Frame> stack;
  stack.push_back({key.first.first, std::max(key.first.second, 0LL), {}});
  std::size_t i = 0;
  for (;;) {
    while (stack.back().remaining == 0) {
      platform::Tree<A> done(std::move(stack.back().label), std::move(stack.back().kids));
      stack.pop_back();
      if (stack.empty()) return done;
      stack.back().kids.push_back(std::move(done));
    }
    if (i == key.second.size()) {
      for (Frame& fr : stack) fr.remaining = 0;
      continue;
    }
    const auto& [label, count] = key.second[i++];
    --stack.back().remaining;
    stack.push_back({label, std::max(count, 0LL), {}});
  }
}
}  // namespace internal

template <class A>
struct Function<platform::Tree<A>> {
  template <class C>
  static FunTable<platform::Tree<A>, C> function(std::function<C(const platform::Tree<A>&)> f) {
    using K = internal::TreeKey<A>;
    return functionMap<K, platform::Tree<A>, C>([](const platform::Tree<A>& t) { return internal::treeToKey(t); },
                                                [](const K& k) { return internal::treeFromKey(k); }, std::move(f));
  }
};

}  // namespace assayon

#endif  // TEST_ASSAYON_FUNCTION_CONTAINERS_HPP
