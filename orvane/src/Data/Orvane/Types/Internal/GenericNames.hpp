#pragma once
// The names of a described type under one Options: each constructor's
// tag (constructorTagModifier of its name) and each record field's key
// (fieldLabelModifier of its name), and the tag and contents keys of
// TaggedObject. Two fields of one constructor whose keys collide are
// refused with a CallError.

#include <Data/Orvane/Key.hpp>
#include <Data/Orvane/Types/Internal/CallError.hpp>
#include <Data/Orvane/Types/Internal/Options.hpp>

#include <platform/describe.hpp>
#include <platform/text.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct GenericNames {
  std::vector<platform::Text> tags;          // per constructor
  std::vector<std::vector<Key>> fieldKeys;   // per constructor, per field (records)
  Key tagKey, contentsKey;                   // TaggedObject only
};

template <platform::Described T>
GenericNames genericNames(const Options& o) {
  GenericNames n;
  const auto names = platform::constructorNames<T>();
  n.tags.reserve(names.size());
  for (std::string_view c : names) n.tags.emplace_back(o.constructorTagModifier(std::string(c)));
  n.fieldKeys.resize(names.size());
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (([&] {
       using C = platform::ConstructorType<T, I>;
       if constexpr (platform::isRecord<C>) {
         std::vector<Key>& keys = n.fieldKeys[I];
         for (std::string_view f : platform::fieldNames<C>()) {
           Key k(platform::Text(o.fieldLabelModifier(std::string(f))));
           if (std::find(keys.begin(), keys.end(), k) != keys.end())
             throw CallError("genericToJSON: two fields of " + std::string(names[I]) + " have the key \"" +
                             std::string(k.toText().view()) + "\" after fieldLabelModifier");
           keys.push_back(std::move(k));
         }
       }
     }()),
     ...);
  }(std::make_index_sequence<platform::constructorCount<T>>{});
  if (o.sumEncoding.isTaggedObject()) {
    n.tagKey = Key(platform::Text(o.sumEncoding.tagFieldName()));
    n.contentsKey = Key(platform::Text(o.sumEncoding.contentsFieldName()));
  }
  return n;
}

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

// The names under defaultOptions, made once per type.
template <platform::Described T>
const GenericNames& defaultGenericNames() {
  static_assert(distinctFieldNames<T>(), "two fields of a described record have the same name");
  static const GenericNames n = genericNames<T>(defaultOptions());
  return n;
}

}  // namespace orvane
