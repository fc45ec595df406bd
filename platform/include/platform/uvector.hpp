#pragma once
// Unboxed and storable vectors: immutable, contiguous vectors of fixed-width
// (trivially copyable) elements, the shared vector of <platform/vector.hpp>
// under their own kind tags.

#include <platform/vector.hpp>

namespace platform {

namespace detail {
struct UnboxedKind {
  static constexpr const char* name = "UVector";
};
struct StorableKind {
  static constexpr const char* name = "SVector";
};
}  // namespace detail

template <class T>
using UVector = Vector<T, detail::UnboxedKind>;
template <class T>
using SVector = Vector<T, detail::StorableKind>;

}  // namespace platform
