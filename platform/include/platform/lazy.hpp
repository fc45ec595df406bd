#pragma once
// Forwarding header: this header lives in <platform/functional/lazy.hpp>;
// the old path keeps working.
#include <platform/functional/lazy.hpp>
