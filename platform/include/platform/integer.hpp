#pragma once
// Forwarding header: this header lives in <platform/numeric/integer.hpp>;
// the old path keeps working.
#include <platform/numeric/integer.hpp>
