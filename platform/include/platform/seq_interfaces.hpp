#pragma once
// Forwarding header: this header lives in <platform/functional/seq_interfaces.hpp>;
// the old path keeps working.
#include <platform/functional/seq_interfaces.hpp>
