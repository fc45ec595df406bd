#pragma once
// Forwarding header: this header lives in <platform/forms/lift.hpp>;
// the old path keeps working.
#include <platform/forms/lift.hpp>
