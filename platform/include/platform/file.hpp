#pragma once
// Forwarding header: this header lives in <platform/system/file.hpp>;
// the old path keeps working.
#include <platform/system/file.hpp>
