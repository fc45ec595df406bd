#pragma once
// The field tables of a described constructor (<platform/forms/describe.hpp>),
// the one form in which the derived codecs and generators reach its fields
// from code compiled once: the address of each field of an object, and a
// table of each field type's entry on one road, in declaration order.
//
// A library's walk over the fields takes the addresses and the table and
// calls field j's entry on at[j]; an entry is made once per field TYPE in
// the whole program (E<F>::value), so a further record costs its tables and
// no copy of the walk.
//
//   struct R { std::string a; long long b; };  PLATFORM_RECORD(R, "M", a, b)
//   R r{};
//   std::array<void*, 2> at = platform::fieldAddresses(r);            // &r.a, &r.b
//   platform::FieldEntries<R, Entry, EntryOf>::value;                 // {EntryOf<std::string>::value, EntryOf<long long>::value}
//   platform::FieldEntryAddresses<R, Entry, EntryOf>::value;          // {&EntryOf<std::string>::value, ...}
//   void (*addresses)(void*, void**) = &platform::writeFieldAddresses<R>;  // the same addresses, type-erased
//   platform::assignFieldFrom<std::string>(at[0], &someString);       // r.a = someString

#include <platform/forms/describe.hpp>

#include <array>
#include <cstddef>
#include <new>
#include <platform/detail/stdmemory.hpp>
#include <type_traits>
#include <utility>

namespace platform {

// The address of each field of a constructor object, in declaration order
// (P: void* or const void*).
template <class P = void*, class K>
std::array<P, fieldCount<std::remove_const_t<K>>> fieldAddresses(K& k) {
  return [&]<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<P, sizeof...(J)>{static_cast<P>(std::addressof(getField<J>(k)))...};
  }(std::make_index_sequence<fieldCount<std::remove_const_t<K>>>{});
}

// The same addresses of the K at `k`, into at[0 .. fieldCount<K>): the form
// a table keeps as a function pointer.
template <class K>
void writeFieldAddresses(void* k, void** at) {
  [&]<std::size_t... J>(std::index_sequence<J...>) {
    ((at[J] = static_cast<void*>(std::addressof(getField<J>(*static_cast<K*>(k))))), ...);
  }(std::make_index_sequence<fieldCount<K>>{});
}

// Each field type's entry of a road (E<F>::value, an Entry), in declaration
// order: one table per constructor and road.
template <class K, class Entry, template <class> class E>
struct FieldEntries {
  static constexpr auto value = []<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<Entry, sizeof...(J)>{E<FieldType<K, J>>::value...};
  }(std::make_index_sequence<fieldCount<K>>{});
};

// The same table holding each entry's address (&E<F>::value), for entries
// too large to copy into every table.
template <class K, class Entry, template <class> class E>
struct FieldEntryAddresses {
  static constexpr auto value = []<std::size_t... J>(std::index_sequence<J...>) {
    return std::array<const Entry*, sizeof...(J)>{&E<FieldType<K, J>>::value...};
  }(std::make_index_sequence<fieldCount<K>>{});
};

// The field of type F at `out` given a copy of the F at `v`. Made by F's
// copy constructor in the field's place (the old value destroyed first)
// where F is copy-constructible and its default constructor cannot throw:
// a program that copies an F already has that constructor, so the entry
// adds no copy assignment of F (and of each of its fields) of its own. If
// the copy throws, the field is left default-made, a value of its type.
template <class F>
void assignFieldFrom(void* out, const void* v) {
  F* f = static_cast<F*>(out);
  const F& x = *static_cast<const F*>(v);
  if constexpr (!std::is_empty_v<F> && std::is_nothrow_default_constructible_v<F> && std::is_copy_constructible_v<F> &&
                std::is_nothrow_destructible_v<F>) {
    if (f == &x) return;
    f->~F();
    try {
      ::new (static_cast<void*>(f)) F(x);
    } catch (...) {
      ::new (static_cast<void*>(f)) F();
      throw;
    }
  } else {
    *f = x;
  }
}
// The field of type F at `out` given the F at `v`, moved out of it (left
// valid but unspecified).
template <class F>
void moveFieldFrom(void* out, void* v) {
  F* f = static_cast<F*>(out);
  F& x = *static_cast<F*>(v);
  if (f != &x) *f = std::move(x);
}

}  // namespace platform
