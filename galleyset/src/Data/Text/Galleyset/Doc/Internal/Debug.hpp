#pragma once
// The older module name of <Galleyset/Internal/Debug.hpp>: the same operations under the same namespace.
#include <Galleyset/Internal/Debug.hpp>
