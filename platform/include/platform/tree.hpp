#pragma once
// Forwarding header: this header lives in <platform/containers/tree.hpp>;
// the old path keeps working.
#include <platform/containers/tree.hpp>
