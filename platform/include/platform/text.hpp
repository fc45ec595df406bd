#pragma once
// Forwarding header: this header lives in <platform/text/text.hpp>;
// the old path keeps working.
#include <platform/text/text.hpp>
