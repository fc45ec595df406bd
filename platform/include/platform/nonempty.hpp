#pragma once
// Forwarding header: this header lives in <platform/containers/nonempty.hpp>;
// the old path keeps working.
#include <platform/containers/nonempty.hpp>
