#pragma once
// Container interfaces of Seq (see <platform/functional/functor.hpp>), written
// against its public operations: every interface, positions from 0.

#include <platform/functional/functor.hpp>
#include <platform/containers/seq.hpp>

namespace platform {

PLATFORM_ALL_INTERFACES(SeqTag, SequenceInterfaces<SeqTag>)
PLATFORM_INTERFACES((), SeqTag, SequenceInterfaces<SeqTag>, Align)

}  // namespace platform
