#pragma once
// The JSON instances of lists, sequences, sets and rose trees, beside
// <Data/Orvane.hpp>: std::list, std::deque, std::set, std::unordered_set,
// and the platform's NonEmpty, DList, DNonEmpty, Seq, Tree, OrdSet,
// HashSet and IntSet, both ways (ToJSON and FromJSON, lifted forms
// included). The umbrella keeps std::vector, std::array, std::optional,
// the maps (std::map, std::unordered_map, KeyMap, OrdMap, HashMap, IntMap)
// and the platform's vectors and arrays.
//
//   #include <Data/Orvane.hpp>
//   #include <Data/Orvane/Collections.hpp>
//   orvane::eitherDecodeStrict<std::set<int>>("[3,1,2]");

#include <Data/Orvane/Types/FromJSON/Sequences.hpp>
#include <Data/Orvane/Types/ToJSON/Sequences.hpp>
