#pragma once
// The older module name of <Galleyset/Render/Text.hpp>: the same operations under the same namespace.
#include <Galleyset/Render/Text.hpp>
