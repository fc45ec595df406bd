#pragma once
// Forwarding header: this header lives in <platform/text/unicode.hpp>;
// the old path keeps working.
#include <platform/text/unicode.hpp>
