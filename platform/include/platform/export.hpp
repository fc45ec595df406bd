#pragma once
// Forwarding header: this header lives in <platform/core/export.hpp>;
// the old path keeps working.
#include <platform/core/export.hpp>
