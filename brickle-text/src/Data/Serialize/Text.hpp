#pragma once
// Binary serialisation of text values as UTF-8 bytes.

#include <platform/export.hpp>

namespace brickle {}
