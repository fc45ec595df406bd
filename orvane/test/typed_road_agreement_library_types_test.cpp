// The typed roads agree with the value road on numbers, strings,
// containers, tuples and maps, one unit: the containers and maps hold the
// scalar types, whose entry points are then compiled once.

#include "cases/typed_road_agreement_numbers_test.cpp"
#include "cases/typed_road_agreement_containers_test.cpp"
#include "cases/typed_road_agreement_maps_test.cpp"
