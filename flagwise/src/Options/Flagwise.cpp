#include "Flagwise.hpp"
