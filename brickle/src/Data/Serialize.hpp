#pragma once
// Binary serialisation: the Serialize interface and the wire format.

#include <platform/export.hpp>

namespace brickle {}
