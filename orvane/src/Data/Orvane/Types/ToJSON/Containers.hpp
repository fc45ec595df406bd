#pragma once
// ToJSON of the collections: lists (std::vector elsewhere, std::array),
// KeyMap, maps (OrdMap, HashMap, std::map, std::unordered_map), the
// integer-keyed map, vectors (Vector, UVector, SVector) and arrays (Array,
// UArray, SmallArray, PrimArray). std::list, std::deque, the sets, the
// platform's non-empty and difference lists, sequences and rose trees are
// in ToJSON/Sequences.hpp, which <Data/Orvane/Collections.hpp> includes.
//
// Two ways to hand elements over: a list and an array give the whole run to
// the element type's list form (characters become one JSON string); every
// other collection writes each element by itself (an array of one-character
// strings). A map is an object when its key writer is a text key writer and
// an array of [key, value] pairs otherwise; on the byte road an object keeps
// the map's own order, through a Value it is in Key order (of entries with
// one key text the first in the map's order is kept).

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Types/Internal/EngineMaps.hpp>
#include <Data/Orvane/Types/ToJSON/Class.hpp>
#include <Data/Orvane/Types/ToJSON/Instances.hpp>

#include <platform/containers/fwd.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/core/tags.hpp>
#include <platform/containers/vector.hpp>

#include <platform/detail/stdalgo.hpp>
#include <array>
#include <cstddef>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvane {

namespace internal {

// A collection written through its element type's list form.
template <class C, class A>
struct ListForm {
  static Value toJSON(const C& xs) { return toJSONList<A>(xs); }
  static void toEncoding(platform::Sink& s, const C& xs) { toEncodingList<A>(s, xs); }
};
struct ListForm1 {
  template <class E, class EL, class X>
  static Value liftToJSON(const E&, const EL& fl, const X& xs) {
    return fl(xs);
  }
  template <class E, class EL, class X>
  static void liftToEncoding(platform::Sink& s, const E&, const EL& fl, const X& xs) {
    fl(s, xs);
  }
};

// A collection written as an array of its elements, each by itself.
template <class C, class A>
struct EachForm {
  static Value toJSON(const C& xs) { return listValue(ToJSONFn<A>{}, xs); }
  static void toEncoding(platform::Sink& s, const C& xs) { listEncoding(s, ToEncodingFn<A>{}, xs); }
};
struct EachForm1 {
  template <class E, class EL, class X>
  static Value liftToJSON(const E& f, const EL&, const X& xs) {
    return listValue(f, xs);
  }
  template <class E, class EL, class X>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const X& xs) {
    listEncoding(s, f, xs);
  }
};

// ---- maps --------------------------------------------------------------------------------

// The value road of a map over its entries in the map's order (k, v). A
// text-keyed map keeps, of entries with one Key, the first; `encodeAll`
// encodes the dropped values too (the hash maps' rule).
template <class K, bool encodeAll, class Map, class F>
Value mapValue(const Map& m, const F& f) {
  const ToJSONKeyFunction<K>& kf = orvane::toJSONKey<K>();
  if (kf.isText()) {
    using V = std::decay_t<decltype(m.begin()->second)>;
    internal::DependentOn<Map, std::vector<std::pair<Key, const void*>>> ks;
    for (const auto& kv : m) ks.emplace_back(kf.toKey(kv.first), &kv.second);
    return keyedMembersValue(
        ks, [](const void* p, const void* x) { return (*static_cast<const F*>(p))(*static_cast<const V*>(x)); }, &f,
        encodeAll);
  }
  internal::DependentOn<Map, std::vector<Value>> pairs;
  for (const auto& kv : m) pairs.push_back(pairValue(kf.toValue(kv.first), f(kv.second)));
  return Array(ValueVector(std::move(pairs)));
}

// The byte road: every entry in the map's order, as members or as pairs.
template <class K, class Map, class F>
void mapEncoding(platform::Sink& s, const Map& m, const F& f) {
  const ToJSONKeyFunction<K>& kf = orvane::toJSONKey<K>();
  const bool text = kf.isText();
  bool first = true;
  for (const auto& kv : m) {
    s.put(first ? (text ? '{' : '[') : ',');
    first = false;
    if (text) {
      kf.write(s, kv.first);
      s.put(':');
      f(s, kv.second);
    } else {
      s.put('[');
      kf.write(s, kv.first);
      s.put(',');
      f(s, kv.second);
      s.put(']');
    }
  }
  if (first)
    text ? builder::emptyObject_(s) : builder::emptyArray_(s);
  else
    s.put(text ? '}' : ']');
}

// The encoding roads' entries of a value type (ToJSON/Generic.hpp).
template <class F>
struct FieldEncoderOf;
template <class F>
struct FieldValueOf;

// A map keyed by text runs the engine's member loops (EngineMaps.hpp); on
// the byte road, so does a map keyed by platform::Text or Key, whose keys
// are written without a second UTF-8 check.
template <class K, class V, class Map, bool encodeAll>
struct MapForm {
  static Value toJSON(const Map& m) {
    if constexpr (textKeyedMap<Map>)
      return membersValue(FieldValueOf<V>::value, MapEntryOf<Map>::value, &m);
    else
      return mapValue<K, encodeAll>(m, ToJSONFn<V>{});
  }
  static void toEncoding(platform::Sink& s, const Map& m) {
    if constexpr (textKeyedMap<Map>)
      encodeMembers(s, FieldEncoderOf<V>::value, MapEntryOf<Map>::value, &m);
    else if constexpr (validKey<K>)
      encodeValidMembers(s, FieldEncoderOf<V>::value, ValidKeyedEntryOf<Map>::value, &m);
    else
      mapEncoding<K>(s, m, ToEncodingFn<V>{});
  }
};
template <class K, bool encodeAll>
struct MapForm1 {
  template <class E, class EL, class X>
  static Value liftToJSON(const E& f, const EL&, const X& m) {
    return mapValue<K, encodeAll>(m, f);
  }
  template <class E, class EL, class X>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const X& m) {
    mapEncoding<K>(s, m, f);
  }
};

// The integer-keyed map: [[k1,v1],[k2,v2],...] in ascending key order.
struct IntMapForm1 {
  template <class E, class EL, class V>
  static Value liftToJSON(const E& f, const EL&, const platform::IntMap<V>& m) {
    internal::DependentOn<V, std::vector<Value>> pairs;
    pairs.reserve(static_cast<std::size_t>(m.size()));
    for (const auto& kv : m) pairs.push_back(pairValue(Number(platform::Decimal(kv.first)), f(kv.second)));
    return Array(ValueVector(std::move(pairs)));
  }
  template <class E, class EL, class V>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const platform::IntMap<V>& m) {
    bool first = true;
    for (const auto& kv : m) {
      s.put(first ? '[' : ',');
      first = false;
      s.put('[');
      builder::int64Dec(s, kv.first);
      s.put(',');
      f(s, kv.second);
      s.put(']');
    }
    if (first)
      builder::emptyArray_(s);
    else
      s.put(']');
  }
};

// The key map: an object of its members in key order.
struct KeyMapForm1 {
  template <class E, class EL, class V>
  static Value liftToJSON(const E& f, const EL&, const KeyMap<V>& m) {
    if constexpr (std::is_same_v<V, Value> && std::is_same_v<E, ToJSONFn<Value>>) {
      return Object(m);
    } else {
      internal::DependentOn<V, std::vector<std::pair<Key, Value>>> members;
      members.reserve(static_cast<std::size_t>(m.size()));
      for (const auto& kv : m) members.emplace_back(kv.first, f(kv.second));
      return Object(ValueMap(platform::OrdMap<Key, Value>::fromAscVector(std::move(members))));
    }
  }
  template <class E, class EL, class V>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const KeyMap<V>& m) {
    bool first = true;
    for (const auto& kv : m) {
      s.put(first ? '{' : ',');
      first = false;
      memberName(s, kv.first);
      f(s, kv.second);
    }
    if (first)
      builder::emptyObject_(s);
    else
      s.put('}');
  }
};

}  // namespace internal

// ---- lists -------------------------------------------------------------------------------------

template <class T, std::size_t N>
struct ToJSON<std::array<T, N>> : internal::ListForm<std::array<T, N>, T> {};
// Arrays of numbers (coordinates): a contiguous list of them is one run of
// rows, written as each row's run would be; any other list row by row.
template <class F, std::size_t N>
  requires(std::same_as<F, double> || std::same_as<F, float>)
struct ToJSON<std::array<F, N>> : internal::ListForm<std::array<F, N>, F> {
  template <class Range>
  static void toEncodingList(platform::Sink& s, const Range& xs) {
    if constexpr (N > 0 && sizeof(std::array<F, N>) == N * sizeof(F) && requires {
                    { std::ranges::data(xs) } -> std::same_as<const std::array<F, N>*>;
                    { std::ranges::size(xs) } -> std::convertible_to<std::size_t>;
                  }) {
      const auto rows = static_cast<std::size_t>(std::ranges::size(xs));
      const F* const first = rows == 0 ? nullptr : std::ranges::data(xs)->data();
      if constexpr (std::is_same_v<F, double>)
        encoding::writeDoubleRows(s, first, rows, N);
      else
        encoding::writeFloatRows(s, first, rows, N);
    } else {
      listEncoding(s, ToEncodingFn<std::array<F, N>>{}, xs);
    }
  }
};
template <std::size_t N>
struct ToJSON1<platform::StdArrayTag<N>> : internal::ListForm1 {};

// ---- maps --------------------------------------------------------------------------------------

template <class K, class V, class C>
struct ToJSON<platform::OrdMap<K, V, C>> : internal::MapForm<K, V, platform::OrdMap<K, V, C>, false> {};
template <class K>
struct ToJSON1<platform::OrdMapTag::With<K>> : internal::MapForm1<K, false> {};
template <class K, class V>
struct ToJSON<platform::HashMap<K, V>> : internal::MapForm<K, V, platform::HashMap<K, V>, true> {};
template <class K>
struct ToJSON1<platform::HashMapTag::With<K>> : internal::MapForm1<K, true> {};
template <class K, class V, class C, class A>
struct ToJSON<std::map<K, V, C, A>> : internal::MapForm<K, V, std::map<K, V, C, A>, false> {};
template <class K>
struct ToJSON1<platform::StdMapTag::With<K>> : internal::MapForm1<K, false> {};
template <class K, class V, class H, class E, class A>
struct ToJSON<std::unordered_map<K, V, H, E, A>> : internal::MapForm<K, V, std::unordered_map<K, V, H, E, A>, true> {};
template <class K>
struct ToJSON1<platform::StdUnorderedMapTag::With<K>> : internal::MapForm1<K, true> {};

template <>
struct ToJSON1<platform::IntMapTag> : internal::IntMapForm1 {};
template <class V>
struct ToJSON<platform::IntMap<V>> {
  static Value toJSON(const platform::IntMap<V>& m) { return toJSON1(m); }
  static void toEncoding(platform::Sink& s, const platform::IntMap<V>& m) { toEncoding1(s, m); }
};

template <>
struct ToJSON1<platform::TemplateTag<KeyMap>> : internal::KeyMapForm1 {};
template <class V>
struct ToJSON<KeyMap<V>> {
  static Value toJSON(const KeyMap<V>& m) { return toJSON1(m); }
  static void toEncoding(platform::Sink& s, const KeyMap<V>& m) { toEncoding1(s, m); }
};

// ---- vectors and arrays ------------------------------------------------------------------------

// Every kind of vector is an array of its elements, each by itself; a
// boxed vector of Values is the Array of those very values.
template <class T, class Kind>
struct ToJSON<platform::Vector<T, Kind>> {
  static Value toJSON(const platform::Vector<T, Kind>& xs) {
    if constexpr (std::is_same_v<T, Value> && std::is_same_v<platform::Vector<T, Kind>, ValueVector>) {
      return Array(xs);
    } else {
      internal::DependentOn<T, std::vector<Value>> out;
      out.reserve(static_cast<std::size_t>(xs.size()));
      for (const T& x : xs) out.push_back(orvane::toJSON(x));
      return Array(ValueVector(std::move(out)));
    }
  }
  static void toEncoding(platform::Sink& s, const platform::Vector<T, Kind>& xs) {
    listEncoding(s, ToEncodingFn<T>{}, xs);
  }
};
template <>
struct ToJSON1<platform::VectorTag> : internal::EachForm1 {};

// Arrays hand their elements, in index order, to the element's list form.
template <class I, class T, class Kind>
struct ToJSON<platform::BasicArray<I, T, Kind>> : internal::ListForm<platform::BasicArray<I, T, Kind>, T> {};
template <class T>
struct ToJSON<platform::SmallArray<T>> : internal::ListForm<platform::SmallArray<T>, T> {};
template <class T>
struct ToJSON<platform::PrimArray<T>> : internal::ListForm<platform::PrimArray<T>, T> {};

}  // namespace orvane
