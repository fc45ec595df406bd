#pragma once
// Forwarding header: this header lives in <platform/numeric/floatfmt.hpp>;
// the old path keeps working.
#include <platform/numeric/floatfmt.hpp>
