#pragma once
// ToJSON of the collections: lists (std::vector elsewhere, std::list,
// std::array), non-empty and difference lists, sequences (platform::Seq,
// std::deque), sets (OrdSet, HashSet, IntSet, std::set, std::unordered_set),
// KeyMap, maps (OrdMap, HashMap, std::map, std::unordered_map), the
// integer-keyed map, vectors (Vector, UVector, SVector), arrays (Array,
// UArray, SmallArray, PrimArray) and rose trees.
//
// Two ways to hand elements over: a list and an array give the whole run to
// the element type's list form (characters become one JSON string); every
// other collection writes each element by itself (an array of one-character
// strings). A map is an object when its key writer is a text key writer and
// an array of [key, value] pairs otherwise; on the byte road an object keeps
// the map's own order, through a Value it is in Key order (of entries with
// one key text the first in the map's order is kept).

#include <Data/Orvane/Types/ToJSON/Class.hpp>
#include <Data/Orvane/Types/ToJSON/Instances.hpp>

#include <platform/containers/array.hpp>
#include <platform/functional/dlist.hpp>
#include <platform/containers/hashmap.hpp>
#include <platform/containers/hashset.hpp>
#include <platform/containers/intmap.hpp>
#include <platform/containers/intset.hpp>
#include <platform/containers/nonempty.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/containers/ordset.hpp>
#include <platform/containers/seq.hpp>
#include <platform/core/tags.hpp>
#include <platform/containers/tree.hpp>
#include <platform/containers/uvector.hpp>
#include <platform/containers/vector.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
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
    std::vector<std::pair<Key, const std::decay_t<decltype(m.begin()->second)>*>> ks;
    for (const auto& kv : m) ks.emplace_back(kf.toKey(kv.first), &kv.second);
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(ks.begin(), ks.end(), byKey)) std::stable_sort(ks.begin(), ks.end(), byKey);
    std::vector<std::pair<Key, Value>> members;
    members.reserve(ks.size());
    for (std::size_t i = 0; i < ks.size(); ++i) {
      if (i > 0 && ks[i].first == ks[i - 1].first) {
        if constexpr (encodeAll) (void)f(*ks[i].second);
        continue;
      }
      members.emplace_back(std::move(ks[i].first), f(*ks[i].second));
    }
    return Object(ValueMap(platform::OrdMap<Key, Value>::fromAscVector(std::move(members))));
  }
  std::vector<Value> pairs;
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

template <class K, class V, class Map, bool encodeAll>
struct MapForm {
  static Value toJSON(const Map& m) { return mapValue<K, encodeAll>(m, ToJSONFn<V>{}); }
  static void toEncoding(platform::Sink& s, const Map& m) { mapEncoding<K>(s, m, ToEncodingFn<V>{}); }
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
    std::vector<Value> pairs;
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
      std::vector<std::pair<Key, Value>> members;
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

// ---- rose trees ------------------------------------------------------------------------------

// [label, [child, ...]] at every node; walked with an explicit stack.
struct TreeForm1 {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL&, const platform::Tree<A>& t) {
    return t.template foldTree<Value>([&](const A& label, std::vector<Value>&& kids) {
      return pairValue(f(label), Array(ValueVector(std::move(kids))));
    });
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const platform::Tree<A>& t) {
    struct Frame {
      const platform::Tree<A>* node;
      std::size_t next;
    };
    std::vector<Frame> stack;
    const auto open = [&](const platform::Tree<A>& n) {
      s.put('[');
      f(s, n.rootLabel());
      s.put(',');
      if (n.subForest().empty()) {
        s.append(std::string_view("[]]"));
        return false;
      }
      s.put('[');
      return true;
    };
    if (open(t)) stack.push_back({&t, 0});
    while (!stack.empty()) {
      Frame& top = stack.back();
      const auto& kids = top.node->subForest();
      if (top.next == kids.size()) {
        s.append(std::string_view("]]"));
        stack.pop_back();
        continue;
      }
      if (top.next > 0) s.put(',');
      const platform::Tree<A>& kid = kids[top.next++];
      if (open(kid)) stack.push_back({&kid, 0});
    }
  }
};

}  // namespace internal

// ---- lists -------------------------------------------------------------------------------------

template <class T>
struct ToJSON<std::list<T>> : internal::ListForm<std::list<T>, T> {};
template <>
struct ToJSON1<platform::StdListTag> : internal::ListForm1 {};
template <class T, std::size_t N>
struct ToJSON<std::array<T, N>> : internal::ListForm<std::array<T, N>, T> {};
template <std::size_t N>
struct ToJSON1<platform::StdArrayTag<N>> : internal::ListForm1 {};

// Non-empty and difference lists: arrays of their elements, each by itself.
template <>
struct ToJSON1<platform::NonEmptyTag> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL&, const platform::NonEmpty<A>& xs) {
    std::vector<Value> out;
    out.reserve(xs.size());
    out.push_back(f(xs.head));
    for (const A& x : xs.tail) out.push_back(f(x));
    return Array(ValueVector(std::move(out)));
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const platform::NonEmpty<A>& xs) {
    s.put('[');
    f(s, xs.head);
    for (const A& x : xs.tail) {
      s.put(',');
      f(s, x);
    }
    s.put(']');
  }
};
template <class T>
struct ToJSON<platform::NonEmpty<T>> {
  static Value toJSON(const platform::NonEmpty<T>& xs) { return toJSON1(xs); }
  static void toEncoding(platform::Sink& s, const platform::NonEmpty<T>& xs) { toEncoding1(s, xs); }
};
template <>
struct ToJSON1<platform::DListTag> {
  template <class E, class EL, class A>
  static Value liftToJSON(const E& f, const EL&, const platform::DList<A>& xs) {
    return listValue(f, xs.toList());
  }
  template <class E, class EL, class A>
  static void liftToEncoding(platform::Sink& s, const E& f, const EL&, const platform::DList<A>& xs) {
    listEncoding(s, f, xs.toList());
  }
};
template <class T>
struct ToJSON<platform::DList<T>> {
  static Value toJSON(const platform::DList<T>& xs) { return toJSON1(xs); }
  static void toEncoding(platform::Sink& s, const platform::DList<T>& xs) { toEncoding1(s, xs); }
};

// ---- sequences and sets ----------------------------------------------------------------------

template <class T>
struct ToJSON<platform::Seq<T>> : internal::EachForm<platform::Seq<T>, T> {};
template <>
struct ToJSON1<platform::SeqTag> : internal::EachForm1 {};
template <class T>
struct ToJSON<std::deque<T>> : internal::EachForm<std::deque<T>, T> {};
template <>
struct ToJSON1<platform::StdDequeTag> : internal::EachForm1 {};
template <class T>
struct ToJSON<platform::OrdSet<T>> : internal::EachForm<platform::OrdSet<T>, T> {};
template <>
struct ToJSON1<platform::OrdSetTag> : internal::EachForm1 {};
template <class T>
struct ToJSON<platform::HashSet<T>> : internal::EachForm<platform::HashSet<T>, T> {};
template <>
struct ToJSON1<platform::HashSetTag> : internal::EachForm1 {};
template <class T, class C, class A>
struct ToJSON<std::set<T, C, A>> : internal::EachForm<std::set<T, C, A>, T> {};
template <class T, class H, class E, class A>
struct ToJSON<std::unordered_set<T, H, E, A>> : internal::EachForm<std::unordered_set<T, H, E, A>, T> {};
// Members in ascending order, written as machine integers.
template <>
struct ToJSON<platform::IntSet> : internal::EachForm<platform::IntSet, platform::IntSet::Key> {};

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
      std::vector<Value> out;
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

// ---- rose trees --------------------------------------------------------------------------------

template <>
struct ToJSON1<platform::TreeTag> : internal::TreeForm1 {};
template <class T>
struct ToJSON<platform::Tree<T>> {
  static Value toJSON(const platform::Tree<T>& t) { return toJSON1(t); }
  static void toEncoding(platform::Sink& s, const platform::Tree<T>& t) { toEncoding1(s, t); }
};

}  // namespace orvane
