#pragma once
// Forwarding header: this header lives in <platform/functional/fix.hpp>;
// the old path keeps working.
#include <platform/functional/fix.hpp>
