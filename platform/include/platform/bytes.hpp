#pragma once
// Forwarding header: this header lives in <platform/text/bytes.hpp>;
// the old path keeps working.
#include <platform/text/bytes.hpp>
