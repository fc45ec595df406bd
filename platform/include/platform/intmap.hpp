#pragma once
// Forwarding header: this header lives in <platform/containers/intmap.hpp>;
// the old path keeps working.
#include <platform/containers/intmap.hpp>
