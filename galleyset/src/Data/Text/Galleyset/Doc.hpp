#pragma once
// The older module name of <Galleyset.hpp>: the same operations under the same namespace.
#include <Galleyset.hpp>
