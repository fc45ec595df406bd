#pragma once
// Forwarding header: this header lives in <platform/values/tagged.hpp>;
// the old path keeps working.
#include <platform/values/tagged.hpp>
