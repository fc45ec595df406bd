#pragma once
// Forwarding header: this header lives in <platform/text/utf8.hpp>;
// the old path keeps working.
#include <platform/text/utf8.hpp>
