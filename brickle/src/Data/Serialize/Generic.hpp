#pragma once
// The codecs of described types: GenericSerialize<T>, the tables the
// engine (Internal/Engine.hpp) walks, and the shims each field type gives.

#include <Data/Serialize/Class.hpp>
#include <Data/Serialize/Sums.hpp>
#include <Data/Serialize/Internal/Engine.hpp>

#include <platform/forms/describe.hpp>
#include <platform/forms/fieldtable.hpp>
#include <platform/core/export.hpp>
#include <platform/text/sink.hpp>

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace brickle {

// ---- generic derivation ------------------------------------------------------
//
// A record or positional type writes its fields in declaration order; a
// type of two or more constructors writes the constructor's tag (its
// position, see sumTagWidth), then its fields. Names are never written.

namespace internal {

template <class T, class Seq>
struct ConsDirect;
template <class T, std::size_t... I>
struct ConsDirect<T, std::index_sequence<I...>> {
  template <std::size_t K>
  using F = FieldsDirect<platform::ConstructorType<T, K>,
                         std::make_index_sequence<platform::fieldCount<platform::ConstructorType<T, K>>>>;
  static constexpr bool write = (F<I>::write && ...);
  static constexpr bool read = (F<I>::read && ...);
};
template <class T>
using AllDirect = ConsDirect<T, std::make_index_sequence<platform::constructorCount<T>>>;

// ---- the engine's entries, one per field type in the program ----

template <class F>
constexpr FieldKind fieldKind() {
  if constexpr (std::is_same_v<F, std::uint8_t> || std::is_same_v<F, std::int8_t>)
    return FieldKind::Be1;
  else if constexpr (std::is_same_v<F, std::uint16_t> || std::is_same_v<F, std::int16_t>)
    return FieldKind::Be2;
  else if constexpr (std::is_same_v<F, std::uint32_t> || std::is_same_v<F, std::int32_t> || std::is_same_v<F, float>)
    return FieldKind::Be4;
  else if constexpr (std::is_same_v<F, std::uint64_t> || std::is_same_v<F, std::int64_t> ||
                     std::is_same_v<F, unsigned long long> || std::is_same_v<F, long long> ||
                     std::is_same_v<F, double>)
    return FieldKind::Be8;
  else if constexpr (std::is_same_v<F, bool>)
    return FieldKind::Bool;
  else if constexpr (std::is_same_v<F, std::string>)
    return FieldKind::String;
  else
    return FieldKind::Other;
}

template <class F>
Put putField(const void* in) {
  return Serialize<F>::put(*static_cast<const F*>(in));
}

template <class F>
struct PutEntryOf {
  static constexpr PutField value = &putField<F>;
};

// A constructor's table on one road and the addresses of its fields are
// the platform's field-table form (<platform/forms/fieldtable.hpp>).
using platform::fieldAddresses;
template <class C, class Entry, template <class> class E>
using EntriesOf = platform::FieldEntries<C, Entry, E>;

// ---- reading in place ----
//
// A field that is a record (one constructor that reads in place), a list
// of such records or an optional one is read straight into the field, the
// record's fields by the engine through the record's own table: no value
// of the record is made aside and moved in, so a record type costs its
// table and these shims, not a reader, a move and an optional of its own
// per place it appears.

template <class F>
struct ReadEntryOf;
// The fields of the record at `out` (value-initialised) from held input.
// (The addresses are made inline: this runs per record of a list.)
template <class F>
bool readRecordInPlace(Cursor& c, F& out) {
  return readRecordFields(c, fieldAddresses<void*>(out), EntriesOf<F, ReadEntry, ReadEntryOf>::value.data());
}
// A vector of such records grows by a value-initialised element read in
// place; the loop (the list form's count, the checks of readListDirect,
// the budget of elements that take no input) is the library's.
template <class T>
void* growRecords(void* xs) {
  auto& v = *static_cast<std::vector<T>*>(xs);
  v.push_back(T());
  return &v.back();
}
template <class T>
void dropRecord(void* xs) noexcept {
  static_cast<std::vector<T>*>(xs)->pop_back();
}
template <class T>
struct InPlaceReadOf {
  static constexpr InPlaceRead value{EntriesOf<T, ReadEntry, ReadEntryOf>::value.data(),
                                     &platform::writeFieldAddresses<T>, platform::fieldCount<T>, &growRecords<T>,
                                     &dropRecord<T>};
};
template <class T>
struct RecordListOpsOf {
  static constexpr ListOps value = [] {
    ListOps o = ListOpsOf<T>::value;
    o.inPlace = &InPlaceReadOf<T>::value;
    return o;
  }();
};
template <class F>
struct InPlaceShape {
  static constexpr int value = recordReadsInPlace<F>() ? 1 : 0;
};
template <class T, class A>
struct InPlaceShape<std::vector<T, A>> {
  static constexpr int value = std::is_same_v<A, std::allocator<T>> && recordReadsInPlace<T>() ? 2 : 0;
};
template <class T>
struct InPlaceShape<std::optional<T>> {
  static constexpr int value = recordReadsInPlace<T>() ? 3 : 0;
};

// A field's value by its direct reader; nothing (the general reader
// decides) for a type without one, which only a type that holds itself,
// whose reader stands whatever its fields, may have among its fields.
template <class F>
std::optional<F> readDirectly([[maybe_unused]] Cursor& c) {
  if constexpr (DirectRead<F>)
    return Serialize<F>::read(c);
  else
    return std::nullopt;
}
// A field's output by its direct writer, or else by its output computation.
template <class F>
void writeDirectly(platform::Sink& s, const F& v) {
  if constexpr (DirectWrite<F>)
    Serialize<F>::write(s, v);
  else
    Serialize<F>::put(v).unPut.builder.run(s);
}

template <class F>
bool readField(Cursor& c, void* out) {
  F& f = *static_cast<F*>(out);
  if constexpr (InPlaceShape<F>::value == 1) {
    return readRecordInPlace(c, f);
  } else if constexpr (InPlaceShape<F>::value == 2) {
    // (The record starts from its default value, which may hold elements.)
    f.clear();
    return readRecordListInPlace(RecordListOpsOf<typename F::value_type>::value, &f, c);
  } else if constexpr (InPlaceShape<F>::value == 3) {
    if (c.p == c.end) return false;
    if (*c.p++ == 0) {
      f.reset();  // (the default value may hold one)
      return true;
    }
    return readRecordInPlace(c, f.emplace());
  } else {
    std::optional<F> v = readDirectly<F>(c);
    if (!v) return false;
    f = std::move(*v);
    return true;
  }
}
template <class F>
struct ReadEntryOf {
  static constexpr ReadEntry value = [] {
    if constexpr (fieldKind<F>() != FieldKind::Other)
      return ReadEntry{fieldKind<F>(), nullptr};
    else
      return ReadEntry{FieldKind::Other, &readField<F>};
  }();
};

template <class T>
struct RecordBuildOf {
  static constexpr RecordBuild value{&makeRecordIn<T>, &platform::writeFieldAddresses<T>,
                                     EntriesOf<T, AssignField, AssignEntryOf>::value.data()};
};
template <class C, class Seq>
struct FieldsAssignable;
template <class C, std::size_t... J>
struct FieldsAssignable<C, std::index_sequence<J...>> {
  static constexpr bool value =
      std::is_default_constructible_v<C> && (std::is_move_assignable_v<platform::FieldType<C, J>> && ...);
};

// Whether constructor I of T is a record that the library builds from
// its fields' values (RecordBuild): a default one, each field assigned.
template <class T, std::size_t I>
constexpr bool buildsInPlace() {
  using C = platform::ConstructorType<T, I>;
  constexpr std::size_t nf = platform::fieldCount<C>;
  if constexpr (nf != 0 && std::is_same_v<C, T>)
    return FieldsAssignable<C, std::make_index_sequence<nf>>::value;
  else
    return false;
}
// Constructor I of T from its fields' values, when the library does not
// build it: a default one with each field assigned by the engine, or, when
// it cannot be made so, built from the values as they are.
template <class T, std::size_t I>
std::any buildConstructor([[maybe_unused]] std::any* const* values) {
  using C = platform::ConstructorType<T, I>;
  constexpr std::size_t nf = platform::fieldCount<C>;
  if constexpr (nf != 0 && FieldsAssignable<C, std::make_index_sequence<nf>>::value) {
    // (a constructor of a sum: a record is built by the library)
    C k{};
    assignFields(values, fieldAddresses<void*>(k), EntriesOf<C, AssignField, AssignEntryOf>::value.data());
    return std::any(T(std::in_place_index<I>, std::move(k)));
  } else {
    return [&]<std::size_t... J>(std::index_sequence<J...>) {
      return std::any(platform::makeConstructor<T, I>(std::move(std::any_cast<platform::FieldType<C, J>&>(*values[J]))...));
    }(std::make_index_sequence<nf>{});
  }
}
template <class T, std::size_t I>
struct ConsGetOf {
  using C = platform::ConstructorType<T, I>;
  static constexpr ConsGet value = [] {
    if constexpr (buildsInPlace<T, I>())
      return ConsGet{platform::fieldCount<C>, EntriesOf<C, GetField, GetEntryOf>::value.data(), nullptr,
                     &RecordBuildOf<T>::value};
    else
      return ConsGet{platform::fieldCount<C>, EntriesOf<C, GetField, GetEntryOf>::value.data(),
                     &buildConstructor<T, I>, nullptr};
  }();
};

template <class T, std::size_t I>
std::optional<T> readConsDirect(Cursor& c) {
  using C = platform::ConstructorType<T, I>;
  using D = FieldsDirect<C, std::make_index_sequence<platform::fieldCount<C>>>;
  if constexpr (platform::fieldCount<C> == 0) {
    return platform::makeConstructor<T, I>();
  } else if constexpr (D::readInPlace && std::is_same_v<C, T>) {
    std::optional<T> out(std::in_place);
    if (!readRecordInPlace(c, *out)) return std::nullopt;
    return out;
  } else if constexpr (D::readInPlace) {
    C k{};
    if (!readRecordInPlace(c, k)) return std::nullopt;
    return T(std::in_place_index<I>, std::move(k));
  } else {
    return [&]<std::size_t... J>(std::index_sequence<J...>) -> std::optional<T> {
      std::tuple<std::optional<platform::FieldType<C, J>>...> fs;
      const bool ok =
          ((std::get<J>(fs) = readDirectly<platform::FieldType<C, J>>(c), std::get<J>(fs).has_value()) && ...);
      if (!ok) return std::nullopt;
      return platform::makeConstructor<T, I>(std::move(*std::get<J>(fs))...);
    }(std::make_index_sequence<platform::fieldCount<C>>{});
  }
}

[[noreturn]] BRICKLE_API void noConstructor();

}  // namespace internal

// The walks are the engine's (Serialize/Internal/Engine.hpp); a type
// gives its tables and builds its constructors.
//
// A type that holds itself (internal::holdsItself) always has the direct
// forms, which count its levels: its reader (on the decoder's fast paths)
// yields nothing past nestingLimit levels or near the end of the native
// stack, where the decoder's machine, which counts the levels too and
// nests on no native stack, decides; its writer raises platform::Error
// there, and its output computation writes by the writer. (Its direct
// forms are not asked of its fields, which would ask them of itself.)
template <platform::Described T>
struct GenericSerialize {
  static constexpr std::uint64_t n = platform::constructorCount<T>;
  static constexpr bool nests = internal::holdsItself<T>;

  static Put put(const T& x) {
    if constexpr (nests) {
      auto held = std::make_shared<const T>(x);
      return tell(Builder::write([held](platform::Sink& s) { write(s, *held); }));
    }
    Builder b;
    const bool found = platform::visitConstructor(x, [&](auto index, const auto& c) {
      using C = std::decay_t<decltype(c)>;
      b = internal::putRecordFields(n, decltype(index)::value, internal::fieldAddresses<const void*>(c),
                                    internal::EntriesOf<C, internal::PutField, internal::PutEntryOf>::value.data());
    });
    if (!found) internal::noConstructor();
    return tell(std::move(b));
  }
  static Get<T> get() {
    static constinit internal::NodeCell cell;
    return internal::getOnce<T>(cell, &make);
  }
  static void write(platform::Sink& s, const T& x)
    requires(nests || internal::AllDirect<T>::write)
  {
    if constexpr (nests) {
      const internal::WriteLevel level;
      writeConstructor(s, x);
    } else {
      writeConstructor(s, x);
    }
  }
  static std::optional<T> read(internal::Cursor& c)
    requires(nests || internal::AllDirect<T>::read)
  {
    if constexpr (nests) {
      const internal::ReadLevel level;
      if (!level) return std::nullopt;
      return readConstructor(c);
    } else {
      return readConstructor(c);
    }
  }

 private:
  static void writeConstructor(platform::Sink& s, const T& x) {
    // Inline, field by field: the writer runs per element of a list.
    const bool found = platform::visitConstructor(x, [&](auto index, const auto& c) {
      if constexpr (n >= 2) writeSumTag(s, n, decltype(index)::value);
      platform::forEachField(
          c, [&](auto, std::string_view, const auto& v) { internal::writeDirectly<std::decay_t<decltype(v)>>(s, v); });
    });
    if (!found) internal::noConstructor();
  }
  static std::optional<T> readConstructor(internal::Cursor& c) {
    if constexpr (n == 0) {
      return std::nullopt;
    } else if constexpr (n == 1) {
      return internal::readConsDirect<T, 0>(c);
    } else {
      static constexpr auto table = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<internal::FastRead<T>, n>{&internal::readConsDirect<T, I>...};
      }(std::make_index_sequence<n>{});
      const std::optional<std::uint64_t> t = readSumTag(c, n);
      if (!t) return std::nullopt;
      return table[*t](c);
    }
  }
  static internal::NodeP make() {
    if constexpr (nests) {
      // One level, counted; the level's decoder is made when a decode first
      // reaches it, so that a type whose first field holds it can make it
      // (that field's decoder asks for this one).
      return internal::nestNode(internal::bindNode(pureGet(Unit{}).takeNode(), [](const std::any&) {
        static constinit internal::NodeCell cell;
        return internal::nodeOnce(cell, &makeLevel);
      }));
    } else {
      return makeLevel();
    }
  }
  static internal::NodeP makeLevel() {
    if constexpr (n == 0) {
      return failDesc<T>("GSerializeGet.V1").takeNode();
    } else if constexpr (n == 1) {
      return internal::recordGetNode(internal::ConsGetOf<T, 0>::value);
    } else {
      return []<std::size_t... I>(std::index_sequence<I...>) {
        return internal::sumGetNode(n, {internal::recordGetNode(internal::ConsGetOf<T, I>::value)...});
      }(std::make_index_sequence<n>{});
    }
  }
};

template <class T>
struct Serialize<T, std::enable_if_t<platform::Described<T>>> : GenericSerialize<T> {};

}  // namespace brickle
