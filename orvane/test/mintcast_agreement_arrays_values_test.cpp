// The generated codecs agree with the generic ones with sums encoded as
// two-element arrays and as untagged values, one unit over the shared
// fixture.

#include "cases/mintcast_agreement_two_elem_array_test.cpp"
#include "cases/mintcast_agreement_untagged_value_test.cpp"
