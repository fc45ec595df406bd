// The typed decoders of containers and of maps, one unit: both decode lists
// and maps of the same element types, whose decoders are then compiled once
// (cases/ holds the test files compiled inside the units of this folder).

#include "cases/fromjson_containers_test.cpp"
#include "cases/fromjson_maps_test.cpp"
