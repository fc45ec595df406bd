#pragma once
// Forwarding header: this header lives in <platform/containers/lazylist.hpp>;
// the old path keeps working.
#include <platform/containers/lazylist.hpp>
