#include "Colour.hpp"
