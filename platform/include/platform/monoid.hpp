#pragma once
// Forwarding header: this header lives in <platform/functional/monoid.hpp>;
// the old path keeps working.
#include <platform/functional/monoid.hpp>
