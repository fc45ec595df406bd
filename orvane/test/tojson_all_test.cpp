// The typed encoders' tests, one unit: the scalars and records, the
// collections and the wrappers encode many of the same element types, whose
// encoders are then compiled once.

#include "cases/tojson_test.cpp"
#include "cases/tojson_containers_test.cpp"
#include "cases/tojson_wrappers_test.cpp"
