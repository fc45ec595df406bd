#include "Tallyline.hpp"
