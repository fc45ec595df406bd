#pragma once
// Forwarding header: this header lives in <platform/forms/describe.hpp>;
// the old path keeps working.
#include <platform/forms/describe.hpp>
