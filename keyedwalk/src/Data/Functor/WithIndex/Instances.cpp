#include "Instances.hpp"
