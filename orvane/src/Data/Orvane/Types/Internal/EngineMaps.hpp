#pragma once
// The engine's member loops of maps keyed by text: the walk over an
// object's members on each of the four roads (from a Value, from the bytes,
// to the bytes, to a Value) is compiled once, in the library; a map type
// costs only its MapEntry (add a key, visit the entries) and its value
// type's codec entries (Engine.hpp).
//
//   std::map<std::string, long long> m;
//   internal::decodeMembersInto(v, c, FieldDecoderOf<long long>::value,
//                               MapEntryOf<std::map<std::string, long long>>::value, &m);
//
// The maps it takes are std::map and std::unordered_map of std::string
// keys under the standard order, hash and equality (two member names are
// then never one key), of values that can be made default and assigned;
// any other map keeps its own decoder.

#include <Data/Orvane/Types/Internal/Engine.hpp>

#include <platform/core/export.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvane::internal {

// A map keyed by text as the member loops reach it, made once per map type.
struct MapEntry {
  // Made empty, with room for n entries where the map keeps room.
  void (*start)(void* m, std::size_t n);
  // Key k added with a default value: the value's address; null when k is
  // there already (the first value of a name stays).
  void* (*insert)(void* m, std::string&& k);
  // Each entry in the map's order as visit(ctx, key, the value's address).
  using Visit = void (*)(void* ctx, const std::string& k, const void* v);
  void (*each)(const void* m, Visit visit, void* ctx);
  // A hash map: its failures name "HashMap", and of two entries of one Key
  // the value road still encodes the one it drops.
  bool hashed;
};

// An object's members decoded by e into the map at m, each member's value
// one path element Key deeper ("parsing Map ~Text failed, ..." or "HashMap
// ~Text" on another kind); the failure, if any.
ORVANE_API std::optional<IError> decodeMembersInto(const Value& v, const ParseContext& c, const FieldDecoder& e,
                                                   const MapEntry& m, void* out);
// The same from the bytes, the members one level deeper; a repeated name's
// value is passed over (false: refused).
ORVANE_API bool readMembersInto(Reader& r, const FieldReader& e, const MapEntry& m, void* out);
// The map's entries as an object in its own order (bytes), or in Key
// order, of entries with one Key the first in the map's order (a Value).
ORVANE_API void encodeMembers(platform::Sink& s, const FieldEncoder& e, const MapEntry& m, const void* in);
// (its members' loop, run by the plans' writer within the library)
void writeMembers(platform::Sink& s, const FieldEncoder& e, const MapEntry& m, const void* in);
ORVANE_API Value membersValue(const FieldValue& e, const MapEntry& m, const void* in);

// An object through a Value of entries (Key, the value's address) in a
// map's order: in Key order, of entries with one Key the first kept (the
// others still made when encodeAll, the hash maps' rule); each value made
// by value(ctx, its address). Every text-keyed map's value road shares it.
using EntryValue = Value (*)(const void* ctx, const void* v);
ORVANE_API Value keyedMembersValue(std::vector<std::pair<Key, const void*>>& entries, EntryValue value,
                                   const void* ctx, bool encodeAll);

// A map keyed by text known to be UTF-8 (platform::Text, Key) as the byte
// road's member loop reaches it: its keys are written escaped but not
// checked again (a std::string key is checked as it is written).
struct ValidKeyedEntry {
  // Each entry in the map's order as visit(ctx, the key's bytes, the value's address).
  using Visit = void (*)(void* ctx, std::string_view k, const void* v);
  void (*each)(const void* m, Visit visit, void* ctx);
};
// The map's entries as an object in its own order (bytes).
ORVANE_API void encodeValidMembers(platform::Sink& s, const FieldEncoder& e, const ValidKeyedEntry& m,
                                   const void* in);

// Whether the member loops take the map type M.
template <class M>
inline constexpr bool textKeyedMap = false;
template <class V, class Al>
inline constexpr bool textKeyedMap<std::map<std::string, V, std::less<std::string>, Al>> =
    std::is_default_constructible_v<V> && std::is_move_assignable_v<V>;
template <class V, class Al>
inline constexpr bool
    textKeyedMap<std::unordered_map<std::string, V, std::hash<std::string>, std::equal_to<std::string>, Al>> =
        std::is_default_constructible_v<V> && std::is_move_assignable_v<V>;

// Whether the byte road's member loop takes a map keyed by K as a map of
// keys known to be UTF-8.
template <class K>
inline constexpr bool validKey = std::is_same_v<K, platform::Text> || std::is_same_v<K, Key>;

template <class M>
void mapStart(void* m, std::size_t n) {
  M& x = *static_cast<M*>(m);
  x.clear();
  if constexpr (requires { x.reserve(n); }) x.reserve(n);
}
template <class M>
void* mapInsert(void* m, std::string&& k) {
  M& x = *static_cast<M*>(m);
  if constexpr (requires { x.reserve(0); }) {
    auto [at, added] = x.try_emplace(std::move(k));
    return added ? &at->second : nullptr;
  } else {
    // Hinted at the end: linear when the names come in order.
    const std::size_t n = x.size();
    auto at = x.try_emplace(x.end(), std::move(k));
    return x.size() != n ? &at->second : nullptr;
  }
}
template <class M>
void mapEach(const void* m, MapEntry::Visit visit, void* ctx) {
  for (const auto& kv : *static_cast<const M*>(m)) visit(ctx, kv.first, &kv.second);
}
template <class M>
void validKeyedEach(const void* m, ValidKeyedEntry::Visit visit, void* ctx) {
  for (const auto& kv : *static_cast<const M*>(m)) visit(ctx, kv.first.view(), &kv.second);
}
template <class M>
struct ValidKeyedEntryOf {
  static constexpr ValidKeyedEntry value{&validKeyedEach<M>};
};
template <class M>
struct MapEntryOf {
  static constexpr MapEntry value{&mapStart<M>, &mapInsert<M>, &mapEach<M>,
                                  requires(M& x) { x.reserve(0); }};
};

}  // namespace orvane::internal
