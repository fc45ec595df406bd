#pragma once
// Colour spaces: sRGB, linear RGB, CIE XYZ and L*a*b*, HSL, HSV and named colours.

#include <platform/export.hpp>

namespace colour {}
