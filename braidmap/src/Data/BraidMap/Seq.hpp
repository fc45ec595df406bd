#pragma once
// Insertion-ordered hash map over a sequence of slots.

#include <platform/export.hpp>

namespace braidmap {}
