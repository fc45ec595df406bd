#pragma once
// Forwarding header: this header lives in <platform/time/timeofday.hpp>;
// the old path keeps working.
#include <platform/time/timeofday.hpp>
