#pragma once
// The decoders of maps: the platform's ordered and hash maps, the standard
// std::map and std::unordered_map, integer maps and key maps.
//
// A map whose key type reads its keys from text (FromJSONKey: Coerce, Text,
// TextParser) is an Object, members in ascending key order, each with its
// Key on the path; a key type read from JSON values (ValueParser) makes it
// an Array of [key, value] pairs, the later of two equal keys winning.
// Shape failures name "Map" (ordered) or "HashMap" (hashed), with " ~Text"
// when the member names are the keys unchanged. Integer maps are arrays of
// pairs; key maps are objects whose members are decoded on the object's
// own path.
//
//   orvane::fromJSON<std::map<long long, std::string>>(v);  // {"2":"a","10":"b"}
//   orvane::fromJSON<platform::IntMap<bool>>(v);            // [[-1,false],[3,true]]
//
// Keys whose order disagrees with the order of their texts are still
// placed correctly: the ascending build checks the order it is given.

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/FromJSON/Scalars.hpp>
#include <Data/Orvane/Types/Internal/EngineMaps.hpp>

#include <platform/containers/fwd.hpp>
#include <platform/containers/ordmap.hpp>
#include <platform/core/tags.hpp>

#include <platform/detail/stdalgo.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvane {

// How a decoded list of entries becomes a map of type M. Specialised for
// each map type: `name` (of its shape failures), `distinctAscending`
// (distinct keys, ascending by their texts: usually ascending in M's order
// too, checked), `firstWins` and `lastWins` (of equal keys the first or the
// last entry stays).
template <class M>
struct MapAssembly;

template <class K, class V, class Cmp>
struct MapAssembly<platform::OrdMap<K, V, Cmp>> {
  using M = platform::OrdMap<K, V, Cmp>;
  static constexpr std::string_view name = "Map";
  static M distinctAscending(std::vector<std::pair<K, V>>&& xs) { return M::fromAscVector(std::move(xs)); }
  static M firstWins(std::vector<std::pair<K, V>>&& xs) {
    const Cmp cmp;
    std::stable_sort(xs.begin(), xs.end(), [&](const auto& a, const auto& b) { return cmp(a.first, b.first); });
    auto last = std::unique(xs.begin(), xs.end(),
                            [&](const auto& a, const auto& b) { return !cmp(a.first, b.first) && !cmp(b.first, a.first); });
    xs.erase(last, xs.end());
    return M::fromAscVector(std::move(xs));
  }
  static M lastWins(std::vector<std::pair<K, V>>&& xs) { return M::fromVector(std::move(xs)); }
};
template <class K, class V>
struct MapAssembly<platform::HashMap<K, V>> {
  using M = platform::HashMap<K, V>;
  static constexpr std::string_view name = "HashMap";
  static M distinctAscending(std::vector<std::pair<K, V>>&& xs) { return lastWins(std::move(xs)); }
  static M firstWins(std::vector<std::pair<K, V>>&& xs) {
    M m;
    for (std::size_t i = xs.size(); i-- > 0;) m = std::move(m).insert(xs[i].first, xs[i].second);
    return m;
  }
  static M lastWins(std::vector<std::pair<K, V>>&& xs) {
    M m;
    for (const auto& kv : xs) m = std::move(m).insert(kv.first, kv.second);
    return m;
  }
};
template <class K, class V, class Cmp, class Al>
struct MapAssembly<std::map<K, V, Cmp, Al>> {
  using M = std::map<K, V, Cmp, Al>;
  static constexpr std::string_view name = "Map";
  // Hinted at the end: linear when the order agrees, still right when not.
  static M distinctAscending(std::vector<std::pair<K, V>>&& xs) {
    M m;
    for (auto& kv : xs) m.emplace_hint(m.end(), std::move(kv.first), std::move(kv.second));
    return m;
  }
  static M firstWins(std::vector<std::pair<K, V>>&& xs) {
    M m;
    for (auto& kv : xs) m.emplace(std::move(kv.first), std::move(kv.second));
    return m;
  }
  static M lastWins(std::vector<std::pair<K, V>>&& xs) {
    M m;
    for (auto& kv : xs) m.insert_or_assign(std::move(kv.first), std::move(kv.second));
    return m;
  }
};
template <class K, class V, class H, class Eq, class Al>
struct MapAssembly<std::unordered_map<K, V, H, Eq, Al>> {
  using M = std::unordered_map<K, V, H, Eq, Al>;
  static constexpr std::string_view name = "HashMap";
  static M distinctAscending(std::vector<std::pair<K, V>>&& xs) { return firstWins(std::move(xs)); }
  static M firstWins(std::vector<std::pair<K, V>>&& xs) {
    M m;
    m.reserve(xs.size());
    for (auto& kv : xs) m.emplace(std::move(kv.first), std::move(kv.second));
    return m;
  }
  static M lastWins(std::vector<std::pair<K, V>>&& xs) {
    M m;
    m.reserve(xs.size());
    for (auto& kv : xs) m.insert_or_assign(std::move(kv.first), std::move(kv.second));
    return m;
  }
};

namespace internal {

// "cannot unpack array of length " + n + " into a pair"
ORVANE_API std::string keyValueLengthMessage(long long n);

template <class K>
inline constexpr bool mapKeyDecodable = HasFromJSONKey<K>;

// `parseKeyValueElement` in direct form: element i of an array of pairs,
// Index i, then Index 0 for the key and Index 1 for the value.
template <class K, class V, class DK, class DV>
IResult<std::pair<K, V>> decodeKeyValueElement(const Value& e, const ParseContext& c, const DK& dk, const DV& dv) {
  using R = std::pair<K, V>;
  const ValueVector* a = e.asArray();
  if (!a) return failAt<R>(c, contextMessage("(k, v)", typeMismatchMessage("Array", e)));
  if (a->size() != 2) return failAt<R>(c, keyValueLengthMessage(a->size()));
  static const JSONPathElement first = JSONPathElement::Index(0), second = JSONPathElement::Index(1);
  IResult<K> k = entering(c, first, [&](const ParseContext& ci) { return dk((*a)[0], ci); });
  if (k.isFailure()) return passFailure<R>(k);
  IResult<V> x = entering(c, second, [&](const ParseContext& ci) { return dv((*a)[1], ci); });
  if (x.isFailure()) return passFailure<R>(x);
  return IResult<R>::pure(R(std::move(k).value(), std::move(x).value()));
}

// A map of M's key type K from v with the value decoder dv(value, context).
template <class M, class K, class V, class DV>
IResult<M> decodeMapWith(const FromJSONKeyFunction<K>& kf, const Value& v, const ParseContext& c, const DV& dv) {
  using A = MapAssembly<M>;
  using Entries = std::vector<std::pair<K, V>>;
  if (kf.isValue()) {
    const auto& f = std::get<typename FromJSONKeyFunction<K>::ValueParser>(kf.variant()).f;
    const ValueVector* a = v.asArray();
    if (!a) return failAt<M>(c, contextMessage(A::name, typeMismatchMessage("Array", v)));
    IResult<Entries> xs = decodeIndexedElements<std::pair<K, V>>(*a, c, [&](const Value& e, const ParseContext& ci) {
      return decodeKeyValueElement<K, V>(
          e, ci, [&](const Value& x, const ParseContext& cj) { return f(x).run(cj); }, dv);
    });
    if (xs.isFailure()) return passFailure<M>(xs);
    return IResult<M>::pure(A::lastWins(std::move(xs).value()));
  }
  const DependentOn<V, ValueMap>* o = v.asObject();
  if (!o) {
    if (kf.isCoerce()) return failAt<M>(c, contextMessage(DependentOn<V, std::string>(A::name) + " ~Text", typeMismatchMessage("Object", v)));
    return failAt<M>(c, contextMessage(A::name, typeMismatchMessage("Object", v)));
  }
  Entries xs;
  xs.reserve(static_cast<std::size_t>(o->size()));
  if (kf.isText()) {
    // Every value first; the total key function only once all decoded.
    std::vector<V> values;
    values.reserve(static_cast<std::size_t>(o->size()));
    for (const auto& kv : *o) {
      const Value& x = kv.second;
      const JSONPathElement e = JSONPathElement::Key(kv.first);
      IResult<V> r = entering(c, e, [&](const ParseContext& ci) { return dv(x, ci); });
      if (r.isFailure()) return passFailure<M>(r);
      values.push_back(std::move(r).value());
    }
    const auto& f = std::get<typename FromJSONKeyFunction<K>::Text>(kf.variant()).f;
    std::size_t i = 0;
    for (const auto& kv : *o) xs.emplace_back(f(kv.first.toText()), std::move(values[i++]));
    return IResult<M>::pure(A::firstWins(std::move(xs)));
  }
  for (const auto& kv : *o) {
    const Key& key = kv.first;
    const Value& x = kv.second;
    const JSONPathElement e = JSONPathElement::Key(key);
    IResult<std::pair<K, V>> r = entering(c, e, [&](const ParseContext& ci) -> IResult<std::pair<K, V>> {
      IResult<K> k = decodeKeyText(kf, key.toText(), ci);
      if (k.isFailure()) return passFailure<std::pair<K, V>>(k);
      IResult<V> y = dv(x, ci);
      if (y.isFailure()) return passFailure<std::pair<K, V>>(y);
      return IResult<std::pair<K, V>>::pure(std::pair<K, V>(std::move(k).value(), std::move(y).value()));
    });
    if (r.isFailure()) return passFailure<M>(r);
    xs.push_back(std::move(r).value());
  }
  if (kf.isCoerce()) return IResult<M>::pure(A::distinctAscending(std::move(xs)));
  return IResult<M>::pure(A::firstWins(std::move(xs)));
}

template <class K>
constexpr void requireMapKey() {
  static_assert(mapKeyDecodable<K>,
                "orvane: the key type of this map has no FromJSONKey: give it a key decoder (specialise "
                "orvane::FromJSONKey) or use a key type that has one");
}

// The value road's entry of a field type F (FromJSON/Generic.hpp).
template <class F>
struct FieldDecoderOf;

// The FromJSON and FromJSON1 of one map type M<K, V>; a map keyed by text
// runs the engine's member loop.
template <class M, class K, class V>
struct MapFromJSON {
  // The library's own (a record field of such a type is decoded by the
  // member loop straight into the field).
  static constexpr bool libraryMap = true;
  static IResult<M> decode(const Value& v, const ParseContext& c) {
    requireMapKey<K>();
    if constexpr (textKeyedMap<M>)
      return filledResult<IResult<M>>(
          [&](M& m) { return decodeMembersInto(v, c, FieldDecoderOf<V>::value, MapEntryOf<M>::value, &m); });
    else if constexpr (mapKeyDecodable<K>)
      return decodeMapWith<M, K, V>(fromJSONKey<K>(), v, c, decodeAt<V>);
  }
};
template <template <class> class MapOf, class K>
struct MapFromJSON1 {
  template <class V>
  static Parser<MapOf<V>> liftParseJSON(const Decoder<V>& p, const ListDecoder<V>&, const Value& v) {
    requireMapKey<K>();
    return Parser<MapOf<V>>::make([p, v](const ParseContext& c) {
      return decodeMapWith<MapOf<V>, K, V>(fromJSONKey<K>(), v, c,
                                           [&](const Value& x, const ParseContext& ci) { return p(x).run(ci); });
    });
  }
};
template <template <class, class> class Map2, class K>
struct With {
  template <class V>
  using type = Map2<K, V>;
};

}  // namespace internal

template <class K, class V, class Cmp>
struct FromJSON<platform::OrdMap<K, V, Cmp>> : internal::MapFromJSON<platform::OrdMap<K, V, Cmp>, K, V> {};
template <class K, class V>
struct FromJSON<platform::HashMap<K, V>> : internal::MapFromJSON<platform::HashMap<K, V>, K, V> {};
template <class K, class V, class Cmp, class Al>
struct FromJSON<std::map<K, V, Cmp, Al>> : internal::MapFromJSON<std::map<K, V, Cmp, Al>, K, V> {};
template <class K, class V, class H, class Eq, class Al>
struct FromJSON<std::unordered_map<K, V, H, Eq, Al>>
    : internal::MapFromJSON<std::unordered_map<K, V, H, Eq, Al>, K, V> {};

namespace internal {
template <class K, class V>
using OrdMapOf = platform::OrdMap<K, V>;
template <class K, class V>
using HashMapOf = platform::HashMap<K, V>;
template <class K, class V>
using StdMapOf = std::map<K, V>;
template <class K, class V>
using StdUnorderedMapOf = std::unordered_map<K, V>;
}  // namespace internal

template <class K>
struct FromJSON1<platform::OrdMapTag::With<K>>
    : internal::MapFromJSON1<internal::With<internal::OrdMapOf, K>::template type, K> {};
template <class K>
struct FromJSON1<platform::HashMapTag::With<K>>
    : internal::MapFromJSON1<internal::With<internal::HashMapOf, K>::template type, K> {};
template <class K>
struct FromJSON1<platform::StdMapTag::With<K>>
    : internal::MapFromJSON1<internal::With<internal::StdMapOf, K>::template type, K> {};
template <class K>
struct FromJSON1<platform::StdUnorderedMapTag::With<K>>
    : internal::MapFromJSON1<internal::With<internal::StdUnorderedMapOf, K>::template type, K> {};

// ---- integer maps and key maps ---------------------------------------------------------------

// Arrays of [Int, value] pairs, element i with Index i; the later of two
// equal keys wins.
template <class V>
struct FromJSON<platform::IntMap<V>> {
  static IResult<platform::IntMap<V>> decode(const Value& v, const ParseContext& c) {
    using R = platform::IntMap<V>;
    IResult<std::vector<std::pair<long long, V>>> xs = decodeListAt<std::pair<long long, V>>(v, c);
    if (xs.isFailure()) return passFailure<R>(xs);
    return IResult<R>::pure(R::fromList(*xs.success()));
  }
};
// The same without the index of the outer elements.
template <>
struct FromJSON1<platform::IntMapTag> {
  template <class V>
  static Parser<platform::IntMap<V>> liftParseJSON(const Decoder<V>& p, const ListDecoder<V>&, const Value& v) {
    using R = platform::IntMap<V>;
    return Parser<R>::make([p, v](const ParseContext& c) -> IResult<R> {
      const ValueVector* a = v.asArray();
      if (!a) return failAt<R>(c, contextMessage(listTypeName, typeMismatchMessage("Array", v)));
      IResult<std::vector<std::pair<long long, V>>> xs =
          decodeElements<std::pair<long long, V>>(*a, c, [&](const Value& x, const ParseContext& ci) {
            return internal::decodePairWith<long long, V>(
                x, ci, decodeAt<long long>, [&](const Value& y, const ParseContext& cj) { return p(y).run(cj); });
          });
      if (xs.isFailure()) return passFailure<R>(xs);
      return IResult<R>::pure(R::fromList(*xs.success()));
    });
  }
};

namespace internal {
// A key map's members decoded on the object's path (one level deeper for
// the depth limit).
template <class V, class DV>
IResult<KeyMap<V>> decodeKeyMap(const Value& v, const ParseContext& c, const DV& dv) {
  using R = KeyMap<V>;
  const DependentOn<V, ValueMap>* o = v.asObject();
  if (!o) return failAt<R>(c, contextMessage("KeyMap", typeMismatchMessage("Object", v)));
  return descending(c, [&](const ParseContext& ci) -> IResult<R> {
    std::vector<std::pair<Key, V>> xs;
    xs.reserve(static_cast<std::size_t>(o->size()));
    for (const auto& [key, x] : *o) {
      IResult<V> r = dv(x, ci);
      if (r.isFailure()) return passFailure<R>(r);
      xs.emplace_back(key, std::move(r).value());
    }
    return IResult<R>::pure(R(platform::OrdMap<Key, V>::fromAscVector(std::move(xs))));
  });
}
}  // namespace internal

template <class V>
struct FromJSON<KeyMap<V>> {
  static IResult<KeyMap<V>> decode(const Value& v, const ParseContext& c) {
    return internal::decodeKeyMap<V>(v, c, decodeAt<V>);
  }
};
template <>
struct FromJSON1<platform::TemplateTag<KeyMap>> {
  template <class V>
  static Parser<KeyMap<V>> liftParseJSON(const Decoder<V>& p, const ListDecoder<V>&, const Value& v) {
    return Parser<KeyMap<V>>::make([p, v](const ParseContext& c) {
      return internal::decodeKeyMap<V>(v, c, [&](const Value& x, const ParseContext& ci) { return p(x).run(ci); });
    });
  }
};

// `parseKeyValueElement`: element i of an array of [key, value] pairs,
// with Index i pushed, then Index 0 for the key and Index 1 for the value.
template <class K, class V>
Parser<std::pair<K, V>> parseKeyValueElement(Decoder<K> pk, Decoder<V> pv, std::int64_t i, const Value& e) {
  return Parser<std::pair<K, V>>::make([pk = std::move(pk), pv = std::move(pv), i, e](const ParseContext& c) {
    const JSONPathElement at = JSONPathElement::Index(i);
    return entering(c, at, [&](const ParseContext& ci) {
      return internal::decodeKeyValueElement<K, V>(
          e, ci, [&](const Value& x, const ParseContext& cj) { return pk(x).run(cj); },
          [&](const Value& x, const ParseContext& cj) { return pv(x).run(cj); });
    });
  });
}

}  // namespace orvane
