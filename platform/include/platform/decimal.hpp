#pragma once
// Forwarding header: this header lives in <platform/numeric/decimal.hpp>;
// the old path keeps working.
#include <platform/numeric/decimal.hpp>
