#pragma once
// Forwarding header: this header lives in <platform/system/process.hpp>;
// the old path keeps working.
#include <platform/system/process.hpp>
