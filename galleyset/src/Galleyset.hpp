#pragma once
// Document layout: the document model, layout algorithms and the Pretty
// interface. The names of Galleyset.Internal are visible in `galleyset`.

#include "Galleyset/Internal.hpp"
#include "Galleyset/Internal/Pretty.hpp"
