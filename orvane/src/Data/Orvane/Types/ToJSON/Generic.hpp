#pragma once
// The generic encoder of described types (<platform/forms/describe.hpp>) under
// Options, on both roads: records as objects (members in declaration order
// on the byte road), positional constructors as their one field or an
// array, sums under each SumEncoding, all-nullary types as tag strings.
//
//   orvane::genericToJSON(opts, x);          // Value
//   orvane::genericToEncoding(opts, sink, x);  // bytes, straight into the sink
//   orvane::genericToEncoding(opts, x);        // Encoding
//   orvane::Generically<T>{x}                  // the generic implementation
//                                              // under defaultOptions as a type
//
// Field keys and constructor tags come from the per-Options table of the
// type (internal::GenericInfo); two fields whose keys collide after
// fieldLabelModifier are refused with a CallError rather than written as a
// duplicate member.

#include <Data/Orvane/Internal/Dependent.hpp>
#include <Data/Orvane/Types/Internal/Engine.hpp>
#include <Data/Orvane/Types/Internal/GenericInfo.hpp>
#include <Data/Orvane/Types/ToJSON/Class.hpp>

#include <platform/forms/describe.hpp>
#include <platform/text/sink.hpp>

#include <array>
#include <cstddef>
#include <platform/detail/stdmemory.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

// The per-Options table of a type (GenericInfo) with the byte road's pieces
// escaped once: `"key":` per field, `"tag"` per constructor, `"tagField":`
// and `"contentsField":`. Made from the table, it refuses two fields of a
// constructor whose keys collide (CallError).
struct ORVANE_API EncodedNames {
  explicit EncodedNames(internal::GenericInfo i);
  EncodedNames(const EncodedNames&);
  EncodedNames(EncodedNames&&) noexcept;
  EncodedNames& operator=(const EncodedNames&);
  EncodedNames& operator=(EncodedNames&&) noexcept;
  ~EncodedNames();
  internal::GenericInfo info;
  std::vector<std::vector<std::string>> members;
  std::vector<std::string> quotedTags;
  std::string tagMember, contentsMember;
};

namespace internal {
// CallError when two fields of one constructor have the same key.
ORVANE_API void refuseCollidingLabels(const GenericInfo& info);

// Whether the fields of every record constructor have distinct names (the
// keys under defaultOptions, checked at compile time).
template <platform::Described T>
constexpr bool distinctFieldNames() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    auto distinct = [](auto names) {
      for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
          if (names[i] == names[j]) return false;
      return true;
    };
    return ((!platform::isRecord<platform::ConstructorType<T, I>> ||
             distinct(platform::fieldNames<platform::ConstructorType<T, I>>())) &&
            ...);
  }(std::make_index_sequence<platform::constructorCount<T>>{});
}

// The tables under defaultOptions, made and checked once per type
// (TypeTables): the value road's info with its labels checked, and the byte
// road's names.
ORVANE_API const GenericInfo& makeCheckedInfo(TypeTables& t);
ORVANE_API const EncodedNames& makeDefaultNames(TypeTables& t);
inline const GenericInfo& checkedInfo(TypeTables& t) {
  if (const GenericInfo* p = t.checkedInfo.load(platform::detail::Order::acquire)) return *p;
  return makeCheckedInfo(t);
}
inline const EncodedNames& defaultNames(TypeTables& t) {
  if (const EncodedNames* p = t.names.load(platform::detail::Order::acquire)) return *p;
  return makeDefaultNames(t);
}
template <platform::Described T>
const GenericInfo& defaultValueInfo() {
  static_assert(distinctFieldNames<T>(), "two fields of a described record have the same name");
  return checkedInfo(typeTables<T>);
}
template <platform::Described T>
const EncodedNames& defaultEncodedNames() {
  static_assert(distinctFieldNames<T>(), "two fields of a described record have the same name");
  return defaultNames(typeTables<T>);
}

// The encoding roads' entries of a field type F (Engine.hpp).
template <class F>
void encodeFrom(platform::Sink& s, const void* in) {
  toEncoding(s, *static_cast<const F*>(in));
}
template <class F>
Value valueFrom(const void* in) {
  return toJSON(*static_cast<const F*>(in));
}
template <class F>
bool isNothing(const void* in) {
  return !static_cast<const F*>(in)->has_value();
}
// Where the engine finds F's member plan (a record it writes by one), and
// F's elements (a std::vector each of whose elements it writes by their
// entry); null for any other type (defined below).
template <class F>
constexpr PlanCell* planCellOf();
template <class F>
constexpr const ListEntry* listEntryOf();
template <class F>
struct FieldEncoderOf {
  static constexpr FieldEncoder value = [] {
    if constexpr (platform::isOptional<F>)
      return FieldEncoder{&encodeFrom<F>, &isNothing<F>, inlineField<F>()};
    else
      return FieldEncoder{&encodeFrom<F>, nullptr, inlineField<F>(), nullptr, planCellOf<F>(), listEntryOf<F>()};
  }();
};
template <class E>
std::pair<const void*, std::size_t> vectorItems(const void* xs) {
  const auto& v = *static_cast<const std::vector<E>*>(xs);
  return {v.data(), v.size()};
}
template <class E>
struct ListEntryOf {
  static constexpr ListEntry value{&FieldEncoderOf<E>::value, sizeof(E), &vectorItems<E>};
};
template <class F>
constexpr const ListEntry* listEntryOf() {
  if constexpr (requires { typename ToJSON<F>::EngineElements; }) {
    using E = typename ToJSON<F>::EngineElements;
    // (A list of its own form is written by its list operation; doubles'
    // operation is the run writer, which the engine calls too.)
    if constexpr (std::is_same_v<F, std::vector<E>> && !std::is_same_v<E, bool> &&
                  (std::is_same_v<E, double> ||
                   !requires(platform::Sink& s, const F& xs) { ToJSON<E>::toEncodingList(s, xs); }))
      return &ListEntryOf<E>::value;
    else
      return nullptr;
  } else {
    return nullptr;
  }
}
template <class F>
struct FieldValueOf {
  static constexpr FieldValue value = [] {
    if constexpr (platform::isOptional<F>)
      return FieldValue{&valueFrom<F>, &isNothing<F>};
    else
      return FieldValue{&valueFrom<F>, nullptr};
  }();
};
template <class T>
Value engineListValue(const T* data, std::size_t n) {
  return elementsValue(FieldValueOf<T>::value, data, n, sizeof(T));
}
template <class T>
void engineEncodeList(platform::Sink& s, const T* data, std::size_t n) {
  encodeElements(s, FieldEncoderOf<T>::value, data, n, sizeof(T));
}
// The tables' types are named through K, so that they are instantiated with
// a record, not where these are parsed.
template <class K>
DependentOn<K, EncodeTable> encodeTable(const std::array<const void*, platform::fieldCount<K>>& at) {
  return {at, EntriesOf<K, FieldEncoder, FieldEncoderOf>::value};
}
template <class K>
DependentOn<K, ValueTable> valueTable(const std::array<const void*, platform::fieldCount<K>>& at) {
  return {at, EntriesOf<K, FieldValue, FieldValueOf>::value};
}
}  // namespace internal

namespace internal {

// How fields are written. The plain encoder uses each field type's own
// ToJSON; an absent std::optional field may be left out. A record's fields
// are written by the engine from the table of constructor CI.
struct PlainFields {
  template <std::size_t CI, class C>
  internal::DependentOn<C, EncodeTable> encodeTable(const std::array<const void*, platform::fieldCount<C>>& at) const {
    return internal::encodeTable<C>(at);
  }
  template <std::size_t CI, class C>
  internal::DependentOn<C, ValueTable> valueTable(const std::array<const void*, platform::fieldCount<C>>& at) const {
    return internal::valueTable<C>(at);
  }
  template <std::size_t CI, std::size_t J, class V>
  void enc(platform::Sink& s, const V& v) const {
    toEncoding(s, v);
  }
  template <std::size_t CI, std::size_t J, class V>
  Value val(const V& v) const {
    return toJSON(v);
  }
};

template <class U>
inline constexpr bool isApplied = false;
template <class G, class U>
inline constexpr bool isApplied<platform::Applied<G, U>> = true;

// A field that uses the parameter as `Use` says, on the value road (f the
// element encoder, fl the element-list encoder) and on the byte road.
template <class Use, class E, class EL, class V>
Value liftValue(const E& f, const EL& fl, const V& v) {
  if constexpr (std::is_same_v<Use, platform::NoParam>) {
    return toJSON(v);
  } else if constexpr (std::is_same_v<Use, platform::IsParam>) {
    return f(v);
  } else if constexpr (isApplied<Use>) {
    using G = typename Use::tag;
    using U = typename Use::inner;
    if constexpr (std::is_same_v<U, platform::IsParam>) {
      return liftToJSON<G>(f, fl, v);
    } else {
      auto g = [&](const auto& y) { return liftValue<U>(f, fl, y); };
      auto gl = [&](const auto& ys) { return listValue(g, ys); };
      return liftToJSON<G>(g, gl, v);
    }
  } else {
    static_assert(internal::alwaysFalse<Use>, "a field uses the parameter in a way no lifted encoder writes");
    return Value();
  }
}
template <class Use, class E, class EL, class V>
void liftEncode(platform::Sink& s, const E& f, const EL& fl, const V& v) {
  if constexpr (std::is_same_v<Use, platform::NoParam>) {
    toEncoding(s, v);
  } else if constexpr (std::is_same_v<Use, platform::IsParam>) {
    f(s, v);
  } else if constexpr (isApplied<Use>) {
    using G = typename Use::tag;
    using U = typename Use::inner;
    if constexpr (std::is_same_v<U, platform::IsParam>) {
      liftToEncoding<G>(s, f, fl, v);
    } else {
      auto g = [&](platform::Sink& o, const auto& y) { liftEncode<U>(o, f, fl, y); };
      auto gl = [&](platform::Sink& o, const auto& ys) { listEncoding(o, g, ys); };
      liftToEncoding<G>(s, g, gl, v);
    }
  } else {
    static_assert(internal::alwaysFalse<Use>, "a field uses the parameter in a way no lifted encoder writes");
  }
}

// The engine's entries of field J of constructor CI (of type C) that uses
// the parameter: the table's context is the lifted fields FW, whose
// encoders write it. Such a field is never left out.
template <class FW, std::size_t CI, class C, std::size_t J>
struct LiftedFieldEncoder {
  static void enc(const void* ctx, platform::Sink& s, const void* in) {
    static_cast<const FW*>(ctx)->template enc<CI, J>(s, *static_cast<const platform::FieldType<C, J>*>(in));
  }
  static constexpr FieldEncoder value{nullptr, nullptr, InlineField::None, &enc};
};
template <class FW, std::size_t CI, class C, std::size_t J>
struct LiftedFieldValue {
  static Value val(const void* ctx, const void* in) {
    return static_cast<const FW*>(ctx)->template val<CI, J>(*static_cast<const platform::FieldType<C, J>*>(in));
  }
  static constexpr FieldValue value{nullptr, nullptr, &val};
};
// Constructor CI's entries on one road: the plain ones (Plain<F>), but for
// the fields that use the parameter (Lifted<FW, CI, C, J>).
template <class FW, std::size_t CI, class C, class Entry, template <class> class Plain,
          template <class, std::size_t, class, std::size_t> class Lifted>
struct LiftedTable {
  template <std::size_t J>
  static constexpr const Entry* entry() {
    if constexpr (std::is_same_v<typename FW::template Use<CI, J>, platform::NoParam>)
      return &Plain<platform::FieldType<C, J>>::value;
    else
      return &Lifted<FW, CI, C, J>::value;
  }
  static constexpr auto value = []<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<const Entry*, sizeof...(J)>{entry<J>()...};
  }(std::make_index_sequence<platform::fieldCount<C>>{});
};

// The lifted encoder's fields: TP is the type with the marker in place of
// the parameter, from which each field's use of it is read. Only fields
// that do not mention the parameter may be left out.
template <class TP, class E, class EL>
struct LiftedFields {
  template <std::size_t CI, std::size_t J>
  using Use = platform::ParamUseOfType<platform::FieldType<platform::ConstructorType<TP, CI>, J>>;

  const E& f;
  const EL& fl;
  template <std::size_t CI, class C>
  internal::DependentOn<C, EncodeTable> encodeTable(const std::array<const void*, platform::fieldCount<C>>& at) const {
    return {at, LiftedTable<LiftedFields, CI, C, FieldEncoder, FieldEncoderOf, LiftedFieldEncoder>::value, this};
  }
  template <std::size_t CI, class C>
  internal::DependentOn<C, ValueTable> valueTable(const std::array<const void*, platform::fieldCount<C>>& at) const {
    return {at, LiftedTable<LiftedFields, CI, C, FieldValue, FieldValueOf, LiftedFieldValue>::value, this};
  }
  template <std::size_t CI, std::size_t J, class V>
  void enc(platform::Sink& s, const V& v) const {
    liftEncode<Use<CI, J>>(s, f, fl, v);
  }
  template <std::size_t CI, std::size_t J, class V>
  Value val(const V& v) const {
    return liftValue<Use<CI, J>>(f, fl, v);
  }
};

// The byte road of one constructor's contents.
template <std::size_t CI, class FW, class C>
void consToEncoding(const Options& o, const EncodedNames& n, const FW& fw, platform::Sink& s, const C& c) {
  constexpr std::size_t count = platform::fieldCount<C>;
  if constexpr (count == 0) {
    builder::emptyArray_(s);
  } else if constexpr (platform::isRecord<C>) {
    const auto at = internal::fieldAddresses<const void*>(c);
    internal::encodeRecord(o, n, CI, fw.template encodeTable<CI, C>(at), s, false);
  } else if constexpr (count == 1) {
    fw.template enc<CI, 0>(s, platform::getField<0>(c));
  } else {
    s.put('[');
    if (!o.omitNothingFields) {
      platform::forEachField(c, [&](auto j, std::string_view, const auto& v) {
        if (decltype(j)::value > 0) s.put(',');
        fw.template enc<CI, decltype(j)::value>(s, v);
      });
    } else {
      // Fields whose encoder writes no byte at all are left out.
      bool any = false;
      platform::forEachField(c, [&](auto j, std::string_view, const auto& v) {
        platform::Sink part;
        fw.template enc<CI, decltype(j)::value>(part, v);
        platform::Bytes b = part.finishStrict();
        if (b.empty()) return;
        if (any) s.put(',');
        any = true;
        s.append(b);
      });
    }
    s.put(']');
  }
}

// The value road of one constructor's contents.
template <std::size_t CI, class FW, class C>
Value consToJSON(const Options& o, const internal::GenericInfo& n, const FW& fw, const C& c) {
  constexpr std::size_t count = platform::fieldCount<C>;
  if constexpr (count == 0) {
    return emptyArray();
  } else if constexpr (platform::isRecord<C>) {
    const auto at = internal::fieldAddresses<const void*>(c);
    return internal::recordValue(o, n, CI, fw.template valueTable<CI, C>(at));
  } else if constexpr (count == 1) {
    return fw.template val<CI, 0>(platform::getField<0>(c));
  } else {
    internal::DependentOn<C, std::vector<Value>> elements;
    elements.reserve(count);
    platform::forEachField(c, [&](auto j, std::string_view, const auto& v) {
      elements.push_back(fw.template val<CI, decltype(j)::value>(v));
    });
    return Array(ValueVector(std::move(elements)));
  }
}

template <class T>
[[noreturn]] void noConstructor() {
  internal::noConstructor(platform::moduleName<T>(), platform::typeName<T>());
}

// A sum's value at hand, for the engine's calls back into its contents.
template <class T, class FW, class N>
struct SumAt {
  const Options& o;
  const N& n;
  const FW& fw;
  const T& x;
};

// The contents of the constructor that holds the value (internal::SumContents).
template <class T, class FW>
void sumContents(const void* p, platform::Sink& s, bool taggedRecord) {
  const auto& a = *static_cast<const SumAt<T, FW, EncodedNames>*>(p);
  platform::visitConstructor(a.x, [&](auto index, const auto& c) {
    constexpr std::size_t CI = decltype(index)::value;
    using C = std::remove_cvref_t<decltype(c)>;
    if constexpr (platform::isRecord<C>) {
      if (taggedRecord) {
        const auto at = internal::fieldAddresses<const void*>(c);
        internal::encodeRecord(a.o, a.n, CI, a.fw.template encodeTable<CI, C>(at), s, true);
        return;
      }
    }
    consToEncoding<CI>(a.o, a.n, a.fw, s, c);
  });
}
template <class T, class FW>
Value sumValueContents(const void* p, PairSeq* taggedMembers) {
  const auto& a = *static_cast<const SumAt<T, FW, internal::GenericInfo>*>(p);
  Value out;
  platform::visitConstructor(a.x, [&](auto index, const auto& c) {
    constexpr std::size_t CI = decltype(index)::value;
    using C = std::remove_cvref_t<decltype(c)>;
    if constexpr (platform::isRecord<C>) {
      if (taggedMembers) {
        const auto at = internal::fieldAddresses<const void*>(c);
        internal::recordMembers(a.o, a.n, CI, a.fw.template valueTable<CI, C>(at), *taggedMembers);
        return;
      }
    }
    out = consToJSON<CI>(a.o, a.n, a.fw, c);
  });
  return out;
}

// The sum forms for the constructor that holds the value: the tags by the
// engine, the contents of a constructor with fields by sumContents.
template <class T, class FW>
void sumToEncoding(const Options& o, const EncodedNames& n, const FW& fw, platform::Sink& s, const T& x) {
  const std::size_t ci = platform::constructorIndex(x);
  if (ci >= platform::constructorCount<T>) noConstructor<T>();
  const SumAt<T, FW, EncodedNames> at{o, n, fw, x};
  if constexpr (platform::allNullary<T>)
    internal::encodeSum(o, n, ci, s, nullptr, &at);
  else
    internal::encodeSum(o, n, ci, s, &sumContents<T, FW>, &at);
}

template <class T, class FW>
Value sumToJSON(const Options& o, const internal::GenericInfo& n, const FW& fw, const T& x) {
  const std::size_t ci = platform::constructorIndex(x);
  if (ci >= platform::constructorCount<T>) noConstructor<T>();
  const SumAt<T, FW, internal::GenericInfo> at{o, n, fw, x};
  if constexpr (platform::allNullary<T>)
    return internal::sumValue(o, n, ci, nullptr, &at);
  else
    return internal::sumValue(o, n, ci, &sumValueContents<T, FW>, &at);
}

// A type with one constructor, a record, a positional type or a sum of one
// alternative alike: written without a tag unless tagSingleConstructors.
template <class T>
inline constexpr bool singleConstructor = platform::constructorCount<T> == 1;

// A type that is one record: the engine writes it whole, tagged or not
// (encodeRecordType).
template <class T>
inline constexpr bool plainRecord = [] {
  // Asked in turn: a sum's type has no fields to ask about.
  if constexpr (singleConstructor<T>) {
    if constexpr (std::is_same_v<platform::ConstructorType<T, 0>, T>) return platform::isRecord<T>;
    else return false;
  } else {
    return false;
  }
}();

template <class F>
constexpr PlanCell* planCellOf() {
  if constexpr (!HasSinkOperation<F> && !HasEncodingOperation<F> && Generic<F>) {
    if constexpr (!describedEnumeration<F> && plainRecord<F>)
      return &typeTables<F>.plan;
    else
      return nullptr;
  } else if constexpr (requires { ToJSON<F>::planCell; }) {
    return ToJSON<F>::planCell;
  } else {
    return nullptr;
  }
}

template <class T, class FW = PlainFields>
void encodeWith(const Options& o, const EncodedNames& n, platform::Sink& s, const T& x, const FW& fw = {}) {
  const internal::EncodingLevel level;
  if constexpr (plainRecord<T>) {
    const auto at = internal::fieldAddresses<const void*>(x);
    internal::encodeRecordType(o, n, fw.template encodeTable<0, T>(at), s);
  } else {
    if constexpr (singleConstructor<T>) {
      if (!o.tagSingleConstructors) {
        const bool shown = platform::visitConstructor(
            x, [&](auto, const auto& c) { consToEncoding<0>(o, n, fw, s, c); });
        if (!shown) noConstructor<T>();
        return;
      }
    }
    sumToEncoding(o, n, fw, s, x);
  }
}
template <class T, class FW = PlainFields>
Value valueWith(const Options& o, const internal::GenericInfo& n, const T& x, const FW& fw = {}) {
  const internal::EncodingLevel level;
  if constexpr (plainRecord<T>) {
    const auto at = internal::fieldAddresses<const void*>(x);
    return internal::recordTypeValue(o, n, fw.template valueTable<0, T>(at));
  } else {
    if constexpr (singleConstructor<T>) {
      if (!o.tagSingleConstructors) {
        Value out;
        const bool shown =
            platform::visitConstructor(x, [&](auto, const auto& c) { out = consToJSON<0>(o, n, fw, c); });
        if (!shown) noConstructor<T>();
        return out;
      }
    }
    return sumToJSON(o, n, fw, x);
  }
}

}  // namespace internal

// ---- entry points ------------------------------------------------------------------------

template <platform::Described T>
Value genericToJSON(const Options& o, const T& x) {
  const internal::GenericInfo info = internal::genericInfo<T>(o);
  internal::refuseCollidingLabels(info);
  return internal::valueWith(o, info, x);
}
template <platform::Described T>
void genericToEncoding(const Options& o, platform::Sink& s, const T& x) {
  internal::encodeWith(o, EncodedNames(internal::genericInfo<T>(o)), s, x);
}
template <platform::Described T>
Encoding genericToEncoding(const Options& o, const T& x) {
  return Encoding(builder::Builder::writer([o, x](platform::Sink& s) { genericToEncoding(o, s, x); }));
}

// A described enumeration is written by the engine from its values (its
// tables taken as they are: it has no fields whose names could collide).
template <class T>
Value genericToJSONDefault(const T& x) {
  if constexpr (internal::describedEnumeration<T>)
    return internal::enumerationValue(defaultOptions(), internal::checkedInfo(internal::typeTables<T>),
                                      internal::EnumValuesOf<T>::value, &x);
  else
    return internal::valueWith(defaultOptions(), internal::defaultValueInfo<T>(), x);
}
template <class T>
void genericToEncodingDefault(platform::Sink& s, const T& x) {
  if constexpr (internal::describedEnumeration<T>)
    internal::encodeEnumeration(defaultOptions(), internal::defaultNames(internal::typeTables<T>),
                                internal::EnumValuesOf<T>::value, s, &x);
  else if constexpr (internal::plainRecord<T>) {
    static_assert(internal::distinctFieldNames<T>(), "two fields of a described record have the same name");
    internal::encodeDefaultRecord(internal::typeTables<T>,
                                  internal::encodeTable<T>(internal::fieldAddresses<const void*>(x)), &x, s);
  } else
    internal::encodeWith(defaultOptions(), internal::defaultEncodedNames<T>(), s, x);
}

// The one-parameter forms: F is the tag of a described template (X's
// TagOf), f and fl the element encoder and element-list encoder of the
// road. A field that is the parameter is written by f, a container of it by
// the container's lifted encoder, any other field by its own ToJSON.
template <class F, class E, class EL, class X>
Value genericLiftToJSON(const Options& o, const E& f, const EL& fl, const X& x) {
  using TP = typename F::template apply<platform::Param>;
  const internal::GenericInfo info = internal::genericInfo<X>(o);
  internal::refuseCollidingLabels(info);
  return internal::valueWith(o, info, x, internal::LiftedFields<TP, E, EL>{f, fl});
}
template <class F, class E, class EL, class X>
void genericLiftToEncoding(const Options& o, platform::Sink& s, const E& f, const EL& fl, const X& x) {
  using TP = typename F::template apply<platform::Param>;
  internal::encodeWith(o, EncodedNames(internal::genericInfo<X>(o)), s, x,
                            internal::LiftedFields<TP, E, EL>{f, fl});
}
template <class F, class E, class EL, class X>
Value genericLiftToJSONDefault(const E& f, const EL& fl, const X& x) {
  using TP = typename F::template apply<platform::Param>;
  return internal::valueWith(defaultOptions(), internal::defaultValueInfo<X>(), x,
                                  internal::LiftedFields<TP, E, EL>{f, fl});
}
template <class F, class E, class EL, class X>
void genericLiftToEncodingDefault(platform::Sink& s, const E& f, const EL& fl, const X& x) {
  using TP = typename F::template apply<platform::Param>;
  internal::encodeWith(defaultOptions(), internal::defaultEncodedNames<X>(), s, x,
                            internal::LiftedFields<TP, E, EL>{f, fl});
}

// Constructor names as map keys (all-nullary types): the name through
// keyModifier.
template <platform::Described T>
ToJSONKeyFunction<T> genericToJSONKey(const JSONKeyOptions& k) {
  static_assert(platform::allNullary<T>, "genericToJSONKey: constructors with fields cannot be keys");
  auto keys = std::make_shared<const internal::ConstructorKeys>(internal::typeDescription<T>(), k);
  return ToJSONKeyFunction<T>::ToJSONKeyText(
      [keys](const T& x) { return keys->at(platform::constructorIndex(x)); },
      [keys](platform::Sink& s, const T& x) { keys->write(s, platform::constructorIndex(x)); });
}

template <class T>
struct ToJSON<Generically<T>> {
  static Value toJSON(const Generically<T>& g) { return genericToJSONDefault(g.value); }
  static void toEncoding(platform::Sink& s, const Generically<T>& g) { genericToEncodingDefault(s, g.value); }
};

}  // namespace orvane
