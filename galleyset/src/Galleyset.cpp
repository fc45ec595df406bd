#include "Galleyset.hpp"
