#pragma once
// The older module name of <Galleyset/Symbols/Unicode.hpp>: the same operations under the same namespace.
#include <Galleyset/Symbols/Unicode.hpp>
