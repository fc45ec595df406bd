#pragma once
// Forwarding header: this header lives in <platform/forms/readfwd.hpp>;
// the old path keeps working.
#include <platform/forms/readfwd.hpp>
