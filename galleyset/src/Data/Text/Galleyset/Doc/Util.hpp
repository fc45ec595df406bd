#pragma once
// The older module name of <Galleyset/Util.hpp>: the same operations under the same namespace.
#include <Galleyset/Util.hpp>
