#pragma once
// Forwarding header: this header lives in <platform/values/uuid.hpp>;
// the old path keeps working.
#include <platform/values/uuid.hpp>
