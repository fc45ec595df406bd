#pragma once
// The older module name of <Galleyset/Render/Tutorials/TreeRenderingTutorial.hpp>: the same operations under the same namespace.
#include <Galleyset/Render/Tutorials/TreeRenderingTutorial.hpp>
