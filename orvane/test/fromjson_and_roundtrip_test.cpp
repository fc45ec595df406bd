// The typed decoders of scalars, records and library types, and the
// round trips through both encoding roads, one unit: the round trips decode
// the types the decoders' tests decode, whose decoders are then compiled
// once.

#include "cases/fromjson_test.cpp"
#include "cases/fromjson_roundtrip_test.cpp"
