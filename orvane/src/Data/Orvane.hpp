#pragma once
// JSON values, parsing, encoding and typed decoding.

#include <platform/export.hpp>

namespace orvane {}
