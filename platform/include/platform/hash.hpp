#pragma once
// Forwarding header: this header lives in <platform/core/hash.hpp>;
// the old path keeps working.
#include <platform/core/hash.hpp>
