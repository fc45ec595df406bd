// The typed roads agree with the value road on records, sums and users'
// own decoders, and on every file of the JSON test suite, one unit over the
// shared fixture.

#include "cases/typed_road_agreement_records_test.cpp"
#include "cases/typed_road_agreement_test.cpp"
