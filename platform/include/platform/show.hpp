#pragma once
// Forwarding header: this header lives in <platform/forms/show.hpp>;
// the old path keeps working.
#include <platform/forms/show.hpp>
