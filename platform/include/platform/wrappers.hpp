#pragma once
// Forwarding header: this header lives in <platform/functional/wrappers.hpp>;
// the old path keeps working.
#include <platform/functional/wrappers.hpp>
