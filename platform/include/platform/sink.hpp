#pragma once
// Forwarding header: this header lives in <platform/text/sink.hpp>;
// the old path keeps working.
#include <platform/text/sink.hpp>
