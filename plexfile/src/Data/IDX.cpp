#include "IDX.hpp"
