#pragma once
// Forwarding header: this header lives in <platform/system/exitcode.hpp>;
// the old path keeps working.
#include <platform/system/exitcode.hpp>
