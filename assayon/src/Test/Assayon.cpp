#include "Assayon.hpp"
