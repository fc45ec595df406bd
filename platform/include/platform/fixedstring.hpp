#pragma once
// Forwarding header: this header lives in <platform/values/fixedstring.hpp>;
// the old path keeps working.
#include <platform/values/fixedstring.hpp>
