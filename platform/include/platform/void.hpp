#pragma once
// Forwarding header: this header lives in <platform/values/void.hpp>;
// the old path keeps working.
#include <platform/values/void.hpp>
