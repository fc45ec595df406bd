#pragma once
// Forwarding header: this header lives in <platform/core/error.hpp>;
// the old path keeps working.
#include <platform/core/error.hpp>
