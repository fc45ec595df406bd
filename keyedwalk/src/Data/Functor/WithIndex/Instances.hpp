#pragma once
// Position-aware map, fold and traversal for common containers.

#include <platform/export.hpp>

namespace keyedwalk {}
