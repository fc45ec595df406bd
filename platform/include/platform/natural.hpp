#pragma once
// Forwarding header: this header lives in <platform/numeric/natural.hpp>;
// the old path keeps working.
#include <platform/numeric/natural.hpp>
