#pragma once
// Forwarding header: this header lives in <platform/text/bewriter.hpp>;
// the old path keeps working.
#include <platform/text/bewriter.hpp>
