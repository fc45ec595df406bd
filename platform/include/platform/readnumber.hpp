#pragma once
// Forwarding header: this header lives in <platform/forms/readnumber.hpp>;
// the old path keeps working.
#include <platform/forms/readnumber.hpp>
