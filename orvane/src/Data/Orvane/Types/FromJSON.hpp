#pragma once
// Typed decoding: the interfaces FromJSON, FromJSON1, FromJSON2 and
// FromJSONKey with their defaults, running a decoder (fromJSON,
// ifromJSON), the field accessors and shape checks (Class.hpp), the
// decoders of scalars, pairs and lists (Scalars.hpp), of sequences, vectors,
// arrays and sets (Containers.hpp), of maps (Maps.hpp), of optional,
// alternative and wrapper types and fixed points (Wrappers.hpp), of tuples
// (Tuples.hpp) and the generic decoder of described types under Options
// (Generic.hpp).

#include <Data/Orvane/Types/FromJSON/Class.hpp>
#include <Data/Orvane/Types/FromJSON/Containers.hpp>
#include <Data/Orvane/Types/FromJSON/Generic.hpp>
#include <Data/Orvane/Types/FromJSON/Maps.hpp>
#include <Data/Orvane/Types/FromJSON/Scalars.hpp>
#include <Data/Orvane/Types/FromJSON/Tuples.hpp>
#include <Data/Orvane/Types/FromJSON/Wrappers.hpp>
