#include "KeyMap.hpp"
