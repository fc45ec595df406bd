#pragma once
// Re-keying of outside maps: every key through a function, optionally every
// value too. When several keys map to one new key, the entry that the source
// lists first wins (the smallest source key of an ordered map; the first in
// a hash map's own listing order).
//
// Each operation walks the source once in its listing order and inserts an
// entry only while its new key is still absent, which gives the result of
// inserting from the last entry to the first with replacement. The key
// function runs once per entry; mapKeyVal runs the value function once per
// entry (collision losers included), mapKeyValO only for the entries kept.

#include <platform/core/hash.hpp>
#include <platform/containers/hashmap.hpp>
#include <platform/containers/ordmap.hpp>

#include <functional>
#include <type_traits>
#include <utility>

namespace orvane::internal {

// New keys filed under platform::Hash of the new key type.
template <class FK, class FV, class K, class V>
auto mapKeyVal(FK fk, FV fv, const platform::HashMap<K, V>& m) {
  using K2 = std::decay_t<std::invoke_result_t<FK&, const K&>>;
  using V2 = std::decay_t<std::invoke_result_t<FV&, const V&>>;
  platform::HashMap<K2, V2> out;
  for (const auto& kv : m) {
    K2 k2 = fk(kv.first);
    V2 v2 = fv(kv.second);
    if (!out.member(k2)) out = out.insert(k2, v2);
  }
  return out;
}

template <class FK, class K, class V>
auto mapKey(FK fk, const platform::HashMap<K, V>& m) {
  using K2 = std::decay_t<std::invoke_result_t<FK&, const K&>>;
  platform::HashMap<K2, V> out;
  for (const auto& kv : m) {
    K2 k2 = fk(kv.first);
    if (!out.member(k2)) out = out.insert(k2, kv.second);
  }
  return out;
}

// New keys in the new key type's order (Compare2, std::less by default).
template <class Compare2 = void, class FK, class FV, class K, class V, class C>
auto mapKeyValO(FK fk, FV fv, const platform::OrdMap<K, V, C>& m) {
  using K2 = std::decay_t<std::invoke_result_t<FK&, const K&>>;
  using V2 = std::decay_t<std::invoke_result_t<FV&, const V&>>;
  using Cmp = std::conditional_t<std::is_void_v<Compare2>, std::less<K2>, Compare2>;
  platform::OrdMap<K2, V2, Cmp> out;
  for (const auto& kv : m) {
    K2 k2 = fk(kv.first);
    if (!out.find(k2)) out = out.insert(std::move(k2), fv(kv.second));
  }
  return out;
}

template <class Compare2 = void, class FK, class K, class V, class C>
auto mapKeyO(FK fk, const platform::OrdMap<K, V, C>& m) {
  using K2 = std::decay_t<std::invoke_result_t<FK&, const K&>>;
  using Cmp = std::conditional_t<std::is_void_v<Compare2>, std::less<K2>, Compare2>;
  platform::OrdMap<K2, V, Cmp> out;
  for (const auto& kv : m) {
    K2 k2 = fk(kv.first);
    if (!out.find(k2)) out = out.insert(std::move(k2), kv.second);
  }
  return out;
}

}  // namespace orvane::internal
