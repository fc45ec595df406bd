#pragma once
// Forwarding header: this header lives in <platform/containers/seq.hpp>;
// the old path keeps working.
#include <platform/containers/seq.hpp>
