#pragma once
// The older module name of <Galleyset/Render/String.hpp>: the same operations under the same namespace.
#include <Galleyset/Render/String.hpp>
