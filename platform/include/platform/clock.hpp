#pragma once
// Forwarding header: this header lives in <platform/time/clock.hpp>;
// the old path keeps working.
#include <platform/time/clock.hpp>
