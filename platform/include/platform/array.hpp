#pragma once
// Forwarding header: this header lives in <platform/containers/array.hpp>;
// the old path keeps working.
#include <platform/containers/array.hpp>
