#pragma once
// The older module name of <Galleyset/Symbols/Ascii.hpp>: the same operations under the same namespace.
#include <Galleyset/Symbols/Ascii.hpp>
