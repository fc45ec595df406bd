// The generated codecs agree with the generic ones with sums encoded as
// objects with a single field.

#include "../mintcast_agreement.hpp"

namespace {

TEST(MintcastAgreement, ObjectWithSingleField) { agreeUnderSum<mc::ObjectWithSingleField>(); }

}  // namespace
