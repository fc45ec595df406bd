#pragma once
// Forwarding header: this header lives in <platform/containers/intset.hpp>;
// the old path keeps working.
#include <platform/containers/intset.hpp>
