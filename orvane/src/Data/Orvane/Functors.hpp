#pragma once
// The JSON instances of containers made from containers and of the fixed
// points, beside <Data/Orvane.hpp>: Compose, the functor Sum, Product and
// These1 (platform/functional/functors.hpp) and Fix, Mu and Nu
// (platform/functional/fix.hpp), both ways, lifted forms included. The
// umbrella keeps the other wrappers (Identity, Const, Tagged, the monoid
// wrappers, Solo, Proxy, Recursive, Either, These).
//
//   #include <Data/Orvane.hpp>
//   #include <Data/Orvane/Functors.hpp>
//   orvane::eitherDecodeStrict<platform::Fix<platform::StdVectorTag>>("[[],[[]]]");

#include <Data/Orvane/Types/FromJSON/Functors.hpp>
#include <Data/Orvane/Types/ToJSON/Functors.hpp>
