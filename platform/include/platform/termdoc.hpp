#pragma once
// Forwarding header: this header lives in <platform/text/termdoc.hpp>;
// the old path keeps working.
#include <platform/text/termdoc.hpp>
