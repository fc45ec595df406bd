#pragma once
// Forwarding header: this header lives in <platform/containers/hashset.hpp>;
// the old path keeps working.
#include <platform/containers/hashset.hpp>
