#pragma once
// Forwarding header: this header lives in <platform/containers/ordmap.hpp>;
// the old path keeps working.
#include <platform/containers/ordmap.hpp>
