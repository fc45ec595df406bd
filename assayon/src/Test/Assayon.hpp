#pragma once
// Property-based testing: generators, shrinking, properties and the runner.

#include <platform/export.hpp>

namespace assayon {}
