#pragma once
// Forwarding header: this header lives in <platform/containers/ordset.hpp>;
// the old path keeps working.
#include <platform/containers/ordset.hpp>
