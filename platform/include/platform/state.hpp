#pragma once
// Forwarding header: this header lives in <platform/functional/state.hpp>;
// the old path keeps working.
#include <platform/functional/state.hpp>
