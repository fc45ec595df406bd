#pragma once
// Forwarding header: this header lives in <platform/time/zone.hpp>;
// the old path keeps working.
#include <platform/time/zone.hpp>
