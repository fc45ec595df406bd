#include "Prunable.hpp"
