#include "Seq.hpp"
