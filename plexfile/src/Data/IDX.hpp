#pragma once
// Reading and writing IDX array files.

#include <platform/export.hpp>

namespace plexfile {}
