#pragma once
// Forwarding header: this header lives in <platform/time/chronofwd.hpp>;
// the old path keeps working.
#include <platform/time/chronofwd.hpp>
