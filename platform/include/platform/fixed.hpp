#pragma once
// Forwarding header: this header lives in <platform/numeric/fixed.hpp>;
// the old path keeps working.
#include <platform/numeric/fixed.hpp>
