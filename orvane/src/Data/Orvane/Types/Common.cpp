// The codec entries of the common scalar, text and Value types instantiated
// once here, as Types/Common.hpp declares them for every other unit.
#include "Common.hpp"

namespace orvane {
#define ORVANE_COMMON_INSTANCE_(S) ORVANE_COMMON_ENTRIES(S, )
ORVANE_COMMON_SCALARS(ORVANE_COMMON_INSTANCE_)
#undef ORVANE_COMMON_INSTANCE_
}  // namespace orvane
