// The generated codecs agree with the generic ones with sums encoded as
// tagged objects and as objects with a single field, one unit over the
// shared fixture.

#include "cases/mintcast_agreement_tagged_object_test.cpp"
#include "cases/mintcast_agreement_single_field_test.cpp"
