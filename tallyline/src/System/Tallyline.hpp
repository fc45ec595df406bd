#pragma once
// A terminal progress bar.

#include <platform/export.hpp>

namespace tallyline {}
