// The generated codecs agree with the generic ones with sums encoded as
// tagged objects.

#include "../mintcast_agreement.hpp"

namespace {

TEST(MintcastAgreement, TaggedObject) { agreeUnderSum<mc::TaggedObject<"kind", "value">>(); }

}  // namespace
