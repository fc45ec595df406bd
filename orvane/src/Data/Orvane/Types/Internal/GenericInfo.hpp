#pragma once
// What the derived decoder and encoder of a described type need under one
// `Options`, worked out once: member labels after fieldLabelModifier,
// constructor tags after constructorTagModifier, the context names of
// messages, whether every constructor lacks fields, and the sorted known-key
// sets for rejectUnknownFields. A derived coder builds one GenericInfo when
// it is made and reads it for every value.
//
//   struct R { int a; std::optional<int> m; };  PLATFORM_RECORD(R, "Geometry", a, m)
//   const orvane::internal::GenericInfo& d = orvane::internal::defaultGenericInfo<R>();
//   d.context;                            // "Geometry.R"
//   d.constructors[0].context;            // "Geometry.R(R)"
//   d.constructors[0].labels[1];          // Key "m"
//   auto o = orvane::defaultOptions();  o.constructorTagModifier = lower;
//   orvane::internal::GenericInfo info = orvane::internal::genericInfo<Shape>(o);
//   info.findTag(Key("circle"));          // 0: the first constructor with that tag

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/KeyMap.hpp>
#include <Data/Orvane/Types/Internal/Options.hpp>
#include <platform/forms/describe.hpp>
#include <platform/forms/fieldtable.hpp>
#include <platform/core/export.hpp>

#include <array>
#include <platform/detail/atomic.hpp>
#include <cstddef>
#include <platform/detail/stdmemory.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {
class Sink;
}

namespace orvane {
struct EncodedNames;
}

namespace orvane::internal {

struct RecordLabels;

// The compile-time description of one constructor, as plain data.
struct ConstructorDescription {
  std::string_view name;  // as declared
  bool isRecord;          // named fields, at least one
  std::span<const std::string_view> fieldNames;  // "" for positional fields
};

// The compile-time description of a type, as plain data.
struct TypeDescription {
  std::string_view module;
  std::string_view name;
  std::span<const ConstructorDescription> constructors;
};

struct ConstructorInfo {
  std::string name;     // as declared
  std::string context;  // "Module.Type(Constructor)"
  Key tag;              // constructorTagModifier(name)
  bool isRecord = false;
  std::size_t fieldCount = 0;
  // fieldLabelModifier of each field name, in declaration order (records
  // only; empty for positional constructors).
  std::vector<Key> labels;
  // The labels sorted and without repeats; knownKeysTagged adds the tag field
  // name of a TaggedObject encoding. Filled only under rejectUnknownFields.
  std::vector<Key> knownKeys;
  std::vector<Key> knownKeysTagged;
};

struct ORVANE_API GenericInfo {
  GenericInfo(const TypeDescription& d, const Options& o);
  // Copied, moved and destroyed in the library: a user's unit that keeps
  // one (a static per type) does not compile the members' bodies.
  GenericInfo(const GenericInfo&);
  GenericInfo(GenericInfo&&) noexcept;
  GenericInfo& operator=(const GenericInfo&);
  GenericInfo& operator=(GenericInfo&&) noexcept;
  ~GenericInfo();

  Options options;
  std::string context;  // "Module.Type"
  bool allNullary = true;
  // Whether every record constructor has at most 64 fields with distinct
  // labels (the direct road reads such records member by member).
  bool labelsReadable = true;
  std::vector<ConstructorInfo> constructors;
  // Of a TaggedObject encoding; empty keys for the other encodings.
  Key tagField;
  Key contentsField;

  // The first constructor whose tag is t, or constructors.size().
  std::size_t findTag(std::string_view t) const noexcept;
  // ["A","B"]: the printed tags, for messages.
  std::string tagList() const;
};

// keyModifier of each constructor's declared name, in declaration order
// (the generic map-key forms of types whose constructors lack fields).
ORVANE_API std::vector<Key> constructorKeys(const TypeDescription& d, const JSONKeyOptions& o);

// The generic map-key forms' table of a type whose constructors lack fields:
// each constructor's key, looked up and written here; a type's own key
// functions only build constructor i and tell a value's index.
struct ORVANE_API ConstructorKeys {
  ConstructorKeys(const TypeDescription& d, const JSONKeyOptions& o);
  ~ConstructorKeys();
  std::vector<Key> keys;
  std::string_view module, name;
  // Constructor i's key; a CallError when i names no constructor.
  const Key& at(std::size_t i) const;
  void write(platform::Sink& s, std::size_t i) const;
  // The constructor whose key is `text`, or keys.size().
  std::size_t find(std::string_view text) const noexcept;
  // The failure text of a key that names no constructor.
  std::string invalid(std::string_view text) const;
};

// The printed list of keys, ["a","b"], with no spaces.
ORVANE_API std::string showKeyList(std::span<const Key> keys);
// The object keys not in the sorted list `known`, in ascending order.
template <class V>
DependentOn<V, std::vector<Key>> unknownKeys(const KeyMap<V>& m, DependentOn<V, std::span<const Key>> known) {
  DependentOn<V, std::vector<Key>> out;
  std::size_t j = 0;
  for (const auto& [k, v] : m) {
    while (j < known.size() && known[j] < k) ++j;
    if (j == known.size() || !(known[j] == k)) out.push_back(k);
  }
  return out;
}


template <class C>
struct FieldNamesOf {
  static constexpr std::array<std::string_view, platform::fieldCount<C>> value = platform::fieldNames<C>();
};

template <class T>
struct DescriptionOf {
  static constexpr std::size_t n = platform::constructorCount<T>;
  static constexpr std::array<ConstructorDescription, n> constructors =
      []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<ConstructorDescription, n>{ConstructorDescription{
            platform::constructorName<T, I>(), platform::isRecord<platform::ConstructorType<T, I>>,
            std::span<const std::string_view>(FieldNamesOf<platform::ConstructorType<T, I>>::value)}...};
      }(std::make_index_sequence<n>{});
  static constexpr TypeDescription value{platform::moduleName<T>(), platform::typeName<T>(),
                                         std::span<const ConstructorDescription>(constructors)};
};

// The plain-data description of a described type.
template <platform::Described T>
TypeDescription typeDescription() {
  return DescriptionOf<T>::value;
}

template <platform::Described T>
GenericInfo genericInfo(const Options& o) {
  return GenericInfo(typeDescription<T>(), o);
}

// Whether T is a described enumeration (PLATFORM_ENUM) of several
// enumerators: the engine codes it whole from its values (EnumValues).
template <class T>
inline constexpr bool describedEnumeration = [] {
  if constexpr (platform::Described<T>)
    return platform::typeKind<T> == platform::TypeKind::Enum && platform::constructorCount<T> >= 2;
  else
    return false;
}();
// Such an enumeration as the engine reaches it: its description, and
// enumerator i's value at values + i * size.
struct EnumValues {
  const TypeDescription* type;
  const void* values;
  std::size_t size;
};
template <class T>
struct EnumValuesOf {
  static constexpr auto values = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<T, sizeof...(I)>{boost::mp11::mp_at_c<platform::detail::Enumerators<T>, I>::value...};
  }(std::make_index_sequence<platform::constructorCount<T>>{});
  static constexpr EnumValues value{&DescriptionOf<T>::value, values.data(), sizeof(T)};
};

// ---- a type's tables under defaultOptions ------------------------------------------------------

struct GenericDecoding;
// The tables of one described type under defaultOptions, each made in the
// library on its first use and kept for the program's life (thread-safe):
// a type costs this constant object, no code and no guard of its own. The
// decoder's table is declared with the generic decoder, the byte road's
// names with the generic encoder.
// Where a record type's member plan for the byte road is kept once made
// (Engine.hpp, encodeDefaultRecord).
struct MemberPlan;
struct PlanCell {
  platform::detail::Atomic<const MemberPlan*> plan{nullptr};
};
struct TypeTables {
  const TypeDescription* description;
  platform::detail::Atomic<const GenericInfo*> info{nullptr};
  // The info once its labels are checked for collisions (the value road).
  platform::detail::Atomic<const GenericInfo*> checkedInfo{nullptr};
  platform::detail::Atomic<const GenericDecoding*> decoding{nullptr};
  platform::detail::Atomic<const EncodedNames*> names{nullptr};
  // The direct road's labels of a record.
  platform::detail::Atomic<const RecordLabels*> labels{nullptr};
  // The byte road's member plan of a record under defaultOptions.
  PlanCell plan{};
};
template <platform::Described T>
inline constinit TypeTables typeTables{&DescriptionOf<T>::value};

ORVANE_API const GenericInfo& makeDefaultInfo(TypeTables& t);
inline const GenericInfo& defaultInfo(TypeTables& t) {
  if (const GenericInfo* p = t.info.load(platform::detail::Order::acquire)) return *p;
  return makeDefaultInfo(t);
}

// The address of each field of a constructor object, in declaration order
// (the engine's way to reach the fields, Engine.hpp), and each field
// type's entry of a road (the address of E<F>::value, the entry of type F),
// one table per constructor and road: the platform's field-table form.
using platform::fieldAddresses;
template <class K, class Entry, template <class> class E>
using EntriesOf = platform::FieldEntryAddresses<K, Entry, E>;

// Under defaultOptions, made once per type (thread-safe).
template <platform::Described T>
const GenericInfo& defaultGenericInfo() {
  return defaultInfo(typeTables<T>);
}

}  // namespace orvane::internal

namespace orvane {

// A value coded by the generic implementation under defaultOptions, whatever
// FromJSON<T> and ToJSON<T> say.
template <class T>
struct Generically {
  T value;
};

}  // namespace orvane
