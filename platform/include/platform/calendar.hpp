#pragma once
// Forwarding header: this header lives in <platform/time/calendar.hpp>;
// the old path keeps working.
#include <platform/time/calendar.hpp>
