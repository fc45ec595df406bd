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

#include <Data/Orvane/Types/ToJSON/Class.hpp>
#include <Data/Orvane/Types/ToJSON/Generic.hpp>
#include <Data/Orvane/Types/ToJSON/Instances.hpp>
#include <Data/Orvane/Types/ToJSON/Containers.hpp>
#include <Data/Orvane/Types/ToJSON/Wrappers.hpp>
#include <Data/Orvane/Types/ToJSON/Tuples.hpp>
