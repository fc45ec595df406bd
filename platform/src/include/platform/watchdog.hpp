#pragma once
// Forwarding header: this header lives in <platform/system/watchdog.hpp>;
// the old path keeps working.
#include <platform/system/watchdog.hpp>
