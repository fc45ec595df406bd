#pragma once
// The older module name of <Galleyset/Render/Tutorials/StackMachineTutorial.hpp>: the same operations under the same namespace.
#include <Galleyset/Render/Tutorials/StackMachineTutorial.hpp>
