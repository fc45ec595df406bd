#pragma once
// Types whose objects may be moved to another address by copying their
// bytes, the old place then counted as holding nothing (its destructor not
// run): every trivially copyable type, pairs of such types, and the types
// that say so by a specialisation of RelocatesByBytes (a type holding a
// counted pointer, say, whose count a move would leave unchanged anyway).
// A type holding a pointer into itself (libstdc++'s std::string) must not.
// The containers' leaves shift runs of such items with one memmove.

#include <type_traits>
#include <utility>

namespace platform {

template <class T>
struct RelocatesByBytes : std::bool_constant<std::is_trivially_copyable_v<T>> {};

template <class T>
inline constexpr bool relocatesByBytes = RelocatesByBytes<std::remove_cv_t<T>>::value;

template <class A, class B>
struct RelocatesByBytes<std::pair<A, B>> : std::bool_constant<relocatesByBytes<A> && relocatesByBytes<B>> {};

}  // namespace platform
