#pragma once
// The older module name of <Galleyset/Internal.hpp>: the same operations under the same namespace.
#include <Galleyset/Internal.hpp>
