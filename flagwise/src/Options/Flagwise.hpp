#pragma once
// Command-line option parsing.

#include <platform/export.hpp>

namespace flagwise {}
