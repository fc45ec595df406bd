#pragma once
// Tag and container interfaces of Seq (see <platform/functor.hpp>), written
// against its public operations: every interface, positions from 0.

#include <platform/functor.hpp>
#include <platform/seq.hpp>

namespace platform {

struct SeqTag {
  template <class A>
  using apply = Seq<A>;
};

template <class A>
struct TagOf<Seq<A>> {
  using type = SeqTag;
  using arg = A;
};

PLATFORM_ALL_INTERFACES(SeqTag, SequenceInterfaces<SeqTag>)
template <>
struct Align<SeqTag> : SequenceInterfaces<SeqTag> {};

}  // namespace platform
