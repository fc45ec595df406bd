#pragma once
// Forwarding header: this header lives in <platform/numeric/ratio.hpp>;
// the old path keeps working.
#include <platform/numeric/ratio.hpp>
