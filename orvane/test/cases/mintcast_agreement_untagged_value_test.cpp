// The generated codecs agree with the generic ones with sums encoded as
// untagged values.

#include "../mintcast_agreement.hpp"

namespace {

TEST(MintcastAgreement, UntaggedValue) { agreeUnderSum<mc::UntaggedValue>(); }

}  // namespace
