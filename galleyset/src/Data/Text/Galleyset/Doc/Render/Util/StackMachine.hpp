#pragma once
// The older module name of <Galleyset/Render/Util/StackMachine.hpp>: the same operations under the same namespace.
#include <Galleyset/Render/Util/StackMachine.hpp>
