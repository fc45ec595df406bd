#pragma once
// The platform's arrays by name, for the instance headers: their codecs
// are partial specializations whose bodies use the array only where a user
// instantiates them, in a unit that includes the array's own header
// (<platform/containers/array.hpp>, <platform/containers/uvector.hpp>).

#include <platform/containers/fwd.hpp>

namespace platform {

template <class I, class T, class Kind>
class BasicArray;
template <class T>
class SmallArray;
template <class T>
class PrimArray;

}  // namespace platform
