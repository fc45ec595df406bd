#pragma once
// Forwarding header: this header lives in <platform/functional/functor.hpp>;
// the old path keeps working.
#include <platform/functional/functor.hpp>
