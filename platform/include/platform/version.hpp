#pragma once
// Forwarding header: this header lives in <platform/values/version.hpp>;
// the old path keeps working.
#include <platform/values/version.hpp>
