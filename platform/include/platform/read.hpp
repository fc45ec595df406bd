#pragma once
// Forwarding header: this header lives in <platform/forms/read.hpp>;
// the old path keeps working.
#include <platform/forms/read.hpp>
