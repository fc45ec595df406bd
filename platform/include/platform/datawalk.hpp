#pragma once
// Forwarding header: this header lives in <platform/forms/datawalk.hpp>;
// the old path keeps working.
#include <platform/forms/datawalk.hpp>
