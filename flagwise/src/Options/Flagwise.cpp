// The umbrella header compiled once inside the library, so that it is checked to
// build on its own with the library's flags.
#include "Flagwise.hpp"
