#pragma once
// Container interfaces of Seq (see <platform/functor.hpp>), written
// against its public operations: every interface, positions from 0.

#include <platform/functor.hpp>
#include <platform/seq.hpp>

namespace platform {

PLATFORM_ALL_INTERFACES(SeqTag, SequenceInterfaces<SeqTag>)
PLATFORM_INTERFACES((), SeqTag, SequenceInterfaces<SeqTag>, Align)

}  // namespace platform
