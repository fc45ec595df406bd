#pragma once
// Forwarding header: this header lives in <platform/core/tags.hpp>;
// the old path keeps working.
#include <platform/core/tags.hpp>
