// The generated codecs agree with the generic ones with sums encoded as
// two-element arrays.

#include "../mintcast_agreement.hpp"

namespace {

TEST(MintcastAgreement, TwoElemArray) { agreeUnderSum<mc::TwoElemArray>(); }

}  // namespace
