#pragma once
// Forwarding header: this header lives in <platform/containers/vector.hpp>;
// the old path keeps working.
#include <platform/containers/vector.hpp>
