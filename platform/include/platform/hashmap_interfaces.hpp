#pragma once
// Forwarding header: this header lives in <platform/functional/hashmap_interfaces.hpp>;
// the old path keeps working.
#include <platform/functional/hashmap_interfaces.hpp>
