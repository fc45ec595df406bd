#pragma once
// Forwarding header: this header lives in <platform/values/either.hpp>;
// the old path keeps working.
#include <platform/values/either.hpp>
