#pragma once
// Forwarding header: this header lives in <platform/text/parser.hpp>;
// the old path keeps working.
#include <platform/text/parser.hpp>
