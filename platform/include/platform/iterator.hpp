#pragma once
// Forwarding header: this header lives in <platform/core/iterator.hpp>;
// the old path keeps working.
#include <platform/core/iterator.hpp>
