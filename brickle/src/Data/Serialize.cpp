#include "Serialize.hpp"
