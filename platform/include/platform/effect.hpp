#pragma once
// Forwarding header: this header lives in <platform/functional/effect.hpp>;
// the old path keeps working.
#include <platform/functional/effect.hpp>
