#pragma once
// The generic encoder of described types (<platform/describe.hpp>) under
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
// Field keys and constructor tags come from the per-Options view of the
// type (internal::GenericInfo); two fields whose keys collide after
// fieldLabelModifier are refused with a CallError rather than written as a
// duplicate member.

#include <Data/Orvane/Types/Internal/GenericInfo.hpp>
#include <Data/Orvane/Types/ToJSON/Class.hpp>

#include <platform/describe.hpp>
#include <platform/sink.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

// The per-Options view of a type (GenericInfo) with the byte road's pieces
// escaped once: `"key":` per field, `"tag"` per constructor, `"tagField":`
// and `"contentsField":`. Made from the view, it refuses two fields of a
// constructor whose keys collide (CallError).
struct ORVANE_API EncodedNames {
  explicit EncodedNames(internal::GenericInfo i);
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

// The views under defaultOptions, made and checked once per type.
template <platform::Described T>
const GenericInfo& defaultValueInfo() {
  static_assert(distinctFieldNames<T>(), "two fields of a described record have the same name");
  static const GenericInfo& info = []() -> const GenericInfo& {
    refuseCollidingLabels(defaultGenericInfo<T>());
    return defaultGenericInfo<T>();
  }();
  return info;
}
template <platform::Described T>
const EncodedNames& defaultEncodedNames() {
  static_assert(distinctFieldNames<T>(), "two fields of a described record have the same name");
  static const EncodedNames e(defaultGenericInfo<T>());
  return e;
}
}  // namespace internal

namespace genenc_detail {

template <class T>
inline constexpr bool isStdOptional = platform::isOptional<std::remove_cv_t<T>>;

// The byte road of one constructor's contents.
template <class C>
void consToEncoding(const Options& o, const EncodedNames& n, std::size_t ci, platform::Sink& s, const C& c) {
  constexpr std::size_t count = platform::fieldCount<C>;
  if constexpr (count == 0) {
    builder::emptyArray_(s);
  } else if constexpr (platform::isRecord<C>) {
    if (count == 1 && o.unwrapUnaryRecords) {
      toEncoding(s, platform::getField<0>(c));
      return;
    }
    bool any = false;
    platform::forEachField(c, [&](auto j, std::string_view, const auto& v) {
      using F = std::remove_cvref_t<decltype(v)>;
      if constexpr (isStdOptional<F>) {
        if (o.omitNothingFields && !v.has_value()) return;
      }
      s.put(any ? ',' : '{');
      any = true;
      s.append(std::string_view(n.members[ci][decltype(j)::value]));
      toEncoding(s, v);
    });
    if (any)
      s.put('}');
    else
      builder::emptyObject_(s);
  } else if constexpr (count == 1) {
    toEncoding(s, platform::getField<0>(c));
  } else {
    s.put('[');
    if (!o.omitNothingFields) {
      platform::forEachField(c, [&](auto j, std::string_view, const auto& v) {
        if (decltype(j)::value > 0) s.put(',');
        toEncoding(s, v);
      });
    } else {
      // Fields whose encoder writes no byte at all are left out.
      bool any = false;
      platform::forEachField(c, [&](auto, std::string_view, const auto& v) {
        platform::Sink part;
        toEncoding(part, v);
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
template <class C>
Value consToJSON(const Options& o, const internal::GenericInfo& n, std::size_t ci, const C& c) {
  constexpr std::size_t count = platform::fieldCount<C>;
  if constexpr (count == 0) {
    return emptyArray();
  } else if constexpr (platform::isRecord<C>) {
    if (count == 1 && o.unwrapUnaryRecords) return toJSON(platform::getField<0>(c));
    PairSeq members;
    members.reserve(count);
    platform::forEachField(c, [&](auto j, std::string_view, const auto& v) {
      using F = std::remove_cvref_t<decltype(v)>;
      if constexpr (isStdOptional<F>) {
        if (o.omitNothingFields && !v.has_value()) return;
      }
      members.emplace_back(n.constructors[ci].labels[decltype(j)::value], toJSON(v));
    });
    return fromPairs(std::move(members));
  } else if constexpr (count == 1) {
    return toJSON(platform::getField<0>(c));
  } else {
    std::vector<Value> slots;
    slots.reserve(count);
    platform::forEachField(c, [&](auto, std::string_view, const auto& v) { slots.push_back(toJSON(v)); });
    return Array(ValueVector(std::move(slots)));
  }
}

template <class T>
[[noreturn]] void noConstructor() {
  throw CallError("genericToJSON: a value of " + platform::qualifiedName<T>() + " names no constructor");
}

// The sum forms for the constructor that holds the value.
template <class T>
void sumToEncoding(const Options& o, const EncodedNames& n, platform::Sink& s, const T& x) {
  const bool shown = platform::visitConstructor(x, [&](auto index, const auto& c) {
    constexpr std::size_t ci = decltype(index)::value;
    using C = std::remove_cvref_t<decltype(c)>;
    const std::string& tag = n.quotedTags[ci];
    if (platform::allNullary<T> && o.allNullaryToStringTag) {
      s.append(std::string_view(tag));
      return;
    }
    switch (o.sumEncoding.kind()) {
      case SumEncoding::Kind::TaggedObject: {
        s.put('{');
        s.append(std::string_view(n.tagMember));
        s.append(std::string_view(tag));
        if constexpr (platform::isRecord<C>) {
          platform::forEachField(c, [&](auto j, std::string_view, const auto& v) {
            using F = std::remove_cvref_t<decltype(v)>;
            if constexpr (isStdOptional<F>) {
              if (o.omitNothingFields && !v.has_value()) return;
            }
            s.put(',');
            s.append(std::string_view(n.members[ci][decltype(j)::value]));
            toEncoding(s, v);
          });
        } else if constexpr (platform::fieldCount<C> > 0) {
          s.put(',');
          s.append(std::string_view(n.contentsMember));
          consToEncoding(o, n, ci, s, c);
        }
        s.put('}');
        return;
      }
      case SumEncoding::Kind::ObjectWithSingleField:
        s.put('{');
        s.append(std::string_view(tag));
        s.put(':');
        consToEncoding(o, n, ci, s, c);
        s.put('}');
        return;
      case SumEncoding::Kind::TwoElemArray:
        s.put('[');
        s.append(std::string_view(tag));
        s.put(',');
        consToEncoding(o, n, ci, s, c);
        s.put(']');
        return;
      case SumEncoding::Kind::UntaggedValue:
        if constexpr (platform::fieldCount<C> == 0)
          s.append(std::string_view(tag));
        else
          consToEncoding(o, n, ci, s, c);
        return;
    }
  });
  if (!shown) noConstructor<T>();
}

template <class T>
Value sumToJSON(const Options& o, const internal::GenericInfo& n, const T& x) {
  Value out;
  const bool shown = platform::visitConstructor(x, [&](auto index, const auto& c) {
    constexpr std::size_t ci = decltype(index)::value;
    using C = std::remove_cvref_t<decltype(c)>;
    const Value tag = String(n.constructors[ci].tag.toText());
    if (platform::allNullary<T> && o.allNullaryToStringTag) {
      out = tag;
      return;
    }
    switch (o.sumEncoding.kind()) {
      case SumEncoding::Kind::TaggedObject: {
        PairSeq members;
        members.emplace_back(n.tagField, tag);
        if constexpr (platform::isRecord<C>) {
          platform::forEachField(c, [&](auto j, std::string_view, const auto& v) {
            using F = std::remove_cvref_t<decltype(v)>;
            if constexpr (isStdOptional<F>) {
              if (o.omitNothingFields && !v.has_value()) return;
            }
            members.emplace_back(n.constructors[ci].labels[decltype(j)::value], toJSON(v));
          });
        } else if constexpr (platform::fieldCount<C> > 0) {
          members.emplace_back(n.contentsField, consToJSON(o, n, ci, c));
        }
        out = fromPairs(std::move(members));
        return;
      }
      case SumEncoding::Kind::ObjectWithSingleField:
        out = Object(keymap::singleton(n.constructors[ci].tag, consToJSON(o, n, ci, c)));
        return;
      case SumEncoding::Kind::TwoElemArray: {
        std::vector<Value> two;
        two.reserve(2);
        two.push_back(tag);
        two.push_back(consToJSON(o, n, ci, c));
        out = Array(ValueVector(std::move(two)));
        return;
      }
      case SumEncoding::Kind::UntaggedValue:
        if constexpr (platform::fieldCount<C> == 0)
          out = tag;
        else
          out = consToJSON(o, n, ci, c);
        return;
    }
  });
  if (!shown) noConstructor<T>();
  return out;
}

template <class T>
inline constexpr bool singleConstructor =
    platform::typeKind<T> == platform::TypeKind::Record || platform::typeKind<T> == platform::TypeKind::Positional;

template <class T>
void encodeWith(const Options& o, const EncodedNames& n, platform::Sink& s, const T& x) {
  if constexpr (singleConstructor<T>) {
    if (!o.tagSingleConstructors) {
      consToEncoding(o, n, 0, s, x);
      return;
    }
  }
  sumToEncoding(o, n, s, x);
}
template <class T>
Value valueWith(const Options& o, const internal::GenericInfo& n, const T& x) {
  if constexpr (singleConstructor<T>) {
    if (!o.tagSingleConstructors) return consToJSON(o, n, 0, x);
  }
  return sumToJSON(o, n, x);
}

}  // namespace genenc_detail

// ---- entry points ------------------------------------------------------------------------

template <platform::Described T>
Value genericToJSON(const Options& o, const T& x) {
  const internal::GenericInfo info = internal::genericInfo<T>(o);
  internal::refuseCollidingLabels(info);
  return genenc_detail::valueWith(o, info, x);
}
template <platform::Described T>
void genericToEncoding(const Options& o, platform::Sink& s, const T& x) {
  genenc_detail::encodeWith(o, EncodedNames(internal::genericInfo<T>(o)), s, x);
}
template <platform::Described T>
Encoding genericToEncoding(const Options& o, const T& x) {
  return Encoding(builder::Builder::writer([o, x](platform::Sink& s) { genericToEncoding(o, s, x); }));
}

template <class T>
Value genericToJSONDefault(const T& x) {
  return genenc_detail::valueWith(defaultOptions(), internal::defaultValueInfo<T>(), x);
}
template <class T>
void genericToEncodingDefault(platform::Sink& s, const T& x) {
  genenc_detail::encodeWith(defaultOptions(), internal::defaultEncodedNames<T>(), s, x);
}

// Constructor names as map keys (all-nullary types): the name through
// keyModifier.
template <platform::Described T>
ToJSONKeyFunction<T> genericToJSONKey(const JSONKeyOptions& k) {
  static_assert(platform::allNullary<T>, "genericToJSONKey: constructors with fields cannot be keys");
  std::vector<Key> keys = internal::constructorKeys(internal::typeDescription<T>(), k);
  auto keyOf = [keys](const T& x) {
    const std::size_t i = platform::constructorIndex(x);
    if (i >= keys.size()) genenc_detail::noConstructor<T>();
    return keys[i];
  };
  return ToJSONKeyFunction<T>::ToJSONKeyText(
      keyOf, [keyOf](platform::Sink& s, const T& x) { builder::text(s, keyOf(x).toText()); });
}

// The generic implementation under defaultOptions, selected by type.
template <class T>
struct Generically {
  T value;
};
template <class T>
struct ToJSON<Generically<T>> {
  static Value toJSON(const Generically<T>& g) { return genericToJSONDefault(g.value); }
  static void toEncoding(platform::Sink& s, const Generically<T>& g) { genericToEncodingDefault(s, g.value); }
};

}  // namespace orvane
