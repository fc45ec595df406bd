#pragma once
// Forwarding header: this header lives in <platform/time/utctime.hpp>;
// the old path keeps working.
#include <platform/time/utctime.hpp>
