#pragma once
// Forwarding header: this header lives in <platform/functional/dlist.hpp>;
// the old path keeps working.
#include <platform/functional/dlist.hpp>
