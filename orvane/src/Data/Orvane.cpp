#include "Orvane.hpp"
