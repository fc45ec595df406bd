#pragma once
// Binary serialisation: the Serialize interface, the entry points and the
// implementations of the platform's and the standard library's types.
//
//   platform::Bytes b = brickle::encode(Point{1, 2});
//   auto back = brickle::decode<Point>(b);   // Either<std::string, Point>
//
// The pieces, each usable alone:
//   Serialize/Class.hpp       the interface, its direct forms, encode and decode
//   Serialize/Scalars.hpp     numbers, booleans, characters, clock times, byte strings
//   Serialize/Lists.hpp       lists, optionals, alternatives, tuples, arrays, wrappers
//   Serialize/Sums.hpp        constructor tags and std::variant
//   Serialize/Containers.hpp  sequences, sets, maps, trees and index arrays
//   Serialize/Generic.hpp     described types (GenericSerialize<T>)

// (in this order: each later piece may use the earlier ones)
#include <Data/Serialize/Class.hpp>
#include <Data/Serialize/Scalars.hpp>
#include <Data/Serialize/Lists.hpp>
#include <Data/Serialize/Sums.hpp>
#include <Data/Serialize/Containers.hpp>
#include <Data/Serialize/Generic.hpp>
