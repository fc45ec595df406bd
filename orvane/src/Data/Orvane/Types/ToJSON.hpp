#pragma once
// Typed encoding: the interfaces ToJSON, ToJSON1, ToJSON2 and ToJSONKey,
// the member builders, the key writers, the generic encoder of described
// types and the implementations for the standard and platform types, the
// collections, the wrappers and the tuples.
//
//   struct Point { int x; int y; };
//   PLATFORM_RECORD(Point, "Geometry", x, y)
//   orvane::toJSON(Point{1, 2});                 // Object {"x":1,"y":2}
//   platform::Sink s; orvane::toEncoding(s, p);  // {"x":1,"y":2}, declaration order
//   orvane::fromPairs(orvane::kv("a", 1) + orvane::kv("b", true));   // {"a":1,"b":true}
//   orvane::encode(Point{1, 2});                 // the bytes {"x":1,"y":2}

#include <Data/Orvane/Types/ToJSON/Class.hpp>
#include <Data/Orvane/Types/ToJSON/Generic.hpp>
#include <Data/Orvane/Types/ToJSON/Instances.hpp>
#include <Data/Orvane/Types/ToJSON/Containers.hpp>
#include <Data/Orvane/Types/ToJSON/Wrappers.hpp>
#include <Data/Orvane/Types/ToJSON/Tuples.hpp>

#include <platform/text/bytes.hpp>
#include <platform/text/sink.hpp>

#include <platform/detail/stdmemory.hpp>
#include <type_traits>

namespace orvane {

namespace internal {
// The bytes that `write` (a type's byte-road entry, encodeFrom) makes of
// the value at `in`, the sink made and finished in the library.
ORVANE_API platform::LazyBytes encodeBy(void (*write)(platform::Sink&, const void*), const void* in);
ORVANE_API platform::Bytes encodeStrictBy(void (*write)(platform::Sink&, const void*), const void* in);
// A Value's bytes made as they are read: the lazy bytes hold the value.
ORVANE_API platform::LazyBytes encodeValue(const Value& v);
}  // namespace internal

// The value's bytes (its toEncoding), nothing before or after them. A
// Value is shared and immutable: its bytes are made chunk by chunk as the
// consumer reads them. Any other type is borrowed for the call only, so its
// bytes are all written before the call returns.
template <class T>
platform::LazyBytes encode(const T& x) {
  if constexpr (std::is_same_v<T, Value>) {
    return internal::encodeValue(x);
  } else {
    return internal::encodeBy(&internal::encodeFrom<T>, std::addressof(x));
  }
}
// The same bytes in one piece.
template <class T>
platform::Bytes encodeStrict(const T& x) {
  return internal::encodeStrictBy(&internal::encodeFrom<T>, std::addressof(x));
}

}  // namespace orvane
