#pragma once
// Forwarding header: this header lives in <platform/time/formattime.hpp>;
// the old path keeps working.
#include <platform/time/formattime.hpp>
