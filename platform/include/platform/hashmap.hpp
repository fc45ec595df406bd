#pragma once
// Forwarding header: this header lives in <platform/containers/hashmap.hpp>;
// the old path keeps working.
#include <platform/containers/hashmap.hpp>
