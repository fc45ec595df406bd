#pragma once
// Forwarding header: this header lives in <platform/containers/uvector.hpp>;
// the old path keeps working.
#include <platform/containers/uvector.hpp>
