#pragma once
// Filterable and prunable container interfaces.

#include <platform/export.hpp>

namespace prunable {}
