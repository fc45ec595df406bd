// De-duplication through a container's pruneM in a state effect whose state
// is the set of keys seen so far: the first element of each key, in the
// container's traversal order, stays. The key function runs once per
// element, dropped ones included.
//   ordNubOn(p, xs), ordNub(xs)     an OrdSet of keys (one search, and one
//                                   insertion for a new key)
//   hashNubOn(p, xs), hashNub(xs)   a HashMap of keys to Unit, altered once per
//                                   element: the alteration reports, as a
//                                   BoolPair, whether the key was there

// A part of <Prunable.hpp>, which includes it at its end. Included on its own, it
// brings that header whole with this part in its place among the others,
// so its guard comes after that include (#pragma once would leave the
// part out of its place, and a later part that needs it would not compile).
#include <Prunable.hpp>
#ifndef PRUNABLE_INTERNAL_NUB_HPP
#define PRUNABLE_INTERNAL_NUB_HPP

#include <platform/containers/hashmap.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/functional/state.hpp>

namespace prunable {

template <class P, class X>
auto ordNubOn(P&& p, const X& xs) {
  using A = internal::ElemFor<X>;
  using K = std::decay_t<std::invoke_result_t<P&, const A&>>;
  using S = platform::OrdSet<K>;
  auto step = [&p](const A& a) {
    return platform::State<S, std::optional<A>>([k = K(p(a)), a](S seen) {
      if (seen.member(k)) return std::pair<std::optional<A>, S>(std::nullopt, std::move(seen));
      S more = seen.insert(k);
      return std::pair<std::optional<A>, S>(std::optional<A>(a), std::move(more));
    });
  };
  return platform::evalState(pruneMIn<platform::StateEffect<S>>(step, xs), S());
}
template <class X>
auto ordNub(const X& xs) {
  return ordNubOn([](const auto& a) { return a; }, xs);
}

namespace internal {
// One alteration of `seen` at k: the flag tells whether k was present, the
// value is the map holding k.
template <class K>
BoolPair<platform::HashMap<K, platform::Unit>> alterSeen(platform::HashMap<K, platform::Unit> seen, const K& k) {
  bool present = false;
  auto updated = std::move(seen).alter(
      [&present](const std::optional<platform::Unit>& old) {
        present = old.has_value();
        return std::optional<platform::Unit>(platform::Unit{});
      },
      k);
  return BoolPair<platform::HashMap<K, platform::Unit>>(present, std::move(updated));
}
}  // namespace internal

template <class P, class X>
auto hashNubOn(P&& p, const X& xs) {
  using A = internal::ElemFor<X>;
  using K = std::decay_t<std::invoke_result_t<P&, const A&>>;
  using S = platform::HashMap<K, platform::Unit>;
  auto step = [&p](const A& a) {
    return platform::State<S, std::optional<A>>([k = K(p(a)), a](S seen) {
      auto r = internal::alterSeen(std::move(seen), k);
      return std::pair<std::optional<A>, S>(r.flag ? std::nullopt : std::optional<A>(a), std::move(r.value));
    });
  };
  return platform::evalState(pruneMIn<platform::StateEffect<S>>(step, xs), S());
}
template <class X>
auto hashNub(const X& xs) {
  return hashNubOn([](const auto& a) { return a; }, xs);
}

}  // namespace prunable

#endif  // PRUNABLE_INTERNAL_NUB_HPP
