#pragma once
// Forwarding header: this header lives in <platform/numeric/rational.hpp>;
// the old path keeps working.
#include <platform/numeric/rational.hpp>
