#pragma once
// Forwarding header: this header lives in <platform/functional/functors.hpp>;
// the old path keeps working.
#include <platform/functional/functors.hpp>
